/*
 * Runs the program over a small searched tree and checks how sizes read on its pages with the
 * units option off, on and off again, then how the choice is kept in the settings file.
 * UnitsProgram searches and finds the copies while it is constructed, so a test starts with filled
 * pages and reads them through the cell helpers. The option is the shared state: triggering its
 * action changes the pages, and restore() takes the choice from the file. Because the tests write
 * settings, the configuration folder has to be redirected before a Program exists.
 */
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <string>

#include "DuplicateListView.h"
#include "DuplicatesPage.h"
#include "FolderSizePage.h"
#include "FolderTreeModel.h"
#include "KindTableModel.h"
#include "KindsPage.h"
#include "MapView.h"
#include "Program.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "RowText.h"
#include "SizeUnitsOption.h"
#include "TForm1.h"
#include "TestTree.h"

namespace lumbrix::test {

class SizeUnitsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theOptionReachesEveryPageButTheTwoLists();
    void theChoiceIsRememberedAndOnlyOursIsTaken();

private:
    // Holds the settings for the whole run and is removed with this object, so it has to be a
    // member and not a local of initTestCase().
    QTemporaryDir mConfig;
};

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// A searched tree with two copies, shown on every page, the copies found.
struct UnitsProgram : Program {
    TestTree tree;

    // The film differs in size from the copies, so the duplicate search finds one group. A failed
    // check here returns from the constructor alone; the test that made the object still goes on.
    UnitsProgram() {
        tree.file("copy1.bin", 3 * kMiB);
        tree.file("sub/copy2.bin", 3 * kMiB);
        tree.sparse("sub/film.mkv", 5 * kMiB);
        search(tree.path());
        form1.UpdateCommands();
        QVERIFY(form1.RunMenuDuplicates->isEnabled());
        form1.RunMenuDuplicates->trigger();
        QTRY_COMPARE(form1.duplicates().groups.size(), std::size_t(1));
    }

    QString folderCell(int column, int role = Qt::DisplayRole) const {
        return form1.FolderPage1->model()->index(0, column).data(role).toString();
    }
    // The kinds page's cell of `.mkv`.
    QString kindCell(int column, int role = Qt::DisplayRole) const {
        const KindTableModel& kinds = *form1.KindsPage1->model();
        // Searched by text, so the order of the rows does not matter; with no such row the empty
        // answer fails the comparison.
        for (int row = 0; row < kinds.rowCount(); ++row)
            if (kinds.index(row, KindTableModel::Extension).data().toString() == u".mkv")
                return kinds.index(row, column).data(role).toString();
        return {};
    }
    QString listCell(ResultListView* list, int role = Qt::DisplayRole) const {
        const ResultListModel& model = *list->resultModel();
        for (std::size_t column = 0; column < model.columns().size(); ++column)
            if (model.columns()[column].field == ResultColumns::Field::Size)
                return model.index(0, int(column)).data(role).toString();
        return {};
    }
    QString mapText() {
        form1.PageControl1->setCurrentWidget(form1.TabSheetMap);
        MapView* map = form1.MapView1;
        const ResultListModel& model = *form1.ListView1->resultModel();
        for (int place = 0; place < model.rowCount(); ++place)
            if (model.filePath(place) == tree / "sub/film.mkv") {
                // QTRY_VERIFY contains a plain return, which a function giving a QString cannot
                // have; the lambda takes it, and after a timeout mapText() goes on.
                [&] { QTRY_VERIFY(map->upToDate()); }();
                QTest::mouseMove(map, map->rowRect(model.rowId(place)).center());
                [&] { QTRY_VERIFY(form1.StatusBar1->text().contains(u"film.mkv")); }();
            }
        const QString text = form1.StatusBar1->text();
        // The pointer leaves after the text is read, so the next call enters the map afresh.
        QTest::mouseMove(map, QPoint(-5, -5));
        return text;
    }
};

QString settingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/lumbrix/lumbrix.conf");
}

}  // namespace

void SizeUnitsTest::initTestCase() {
    // The user's own settings, and those of any other test run, stay out of reach: before the
    // first settings file is opened, the configuration folder is one of this run's own.
    QVERIFY(mConfig.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
    QCOMPARE(settingsPath(), mConfig.filePath(QStringLiteral("lumbrix/lumbrix.conf")));
}

void SizeUnitsTest::theOptionReachesEveryPageButTheTwoLists() {
    UnitsProgram program;
    TForm1& form = program.form1;
    QAction* option = form.sizeUnits().action();
    QVERIFY(option->isCheckable());
    QVERIFY(!option->isChecked());
    // Folder entries count towards the total and their size depends on the file system, so the
    // number is read here and not written down. toULongLong() takes plain digits, with no
    // separators or unit.
    const QString wholeTotal = program.folderCell(FolderTreeModel::Size);
    bool whole = false;
    const std::uint64_t total = wholeTotal.toULongLong(&whole);
    QVERIFY2(whole, qPrintable(wholeTotal));

    option->trigger();
    QVERIFY(option->isChecked());
    // The folder page: its total in units, the exact count a hover away.
    QCOMPARE(program.folderCell(FolderTreeModel::Size), RowText::sizeInUnits(total));
    QCOMPARE(program.folderCell(FolderTreeModel::Size, Qt::ToolTipRole), RowText::byteCount(total));
    // The kinds page and the copies page.
    QCOMPARE(program.kindCell(KindTableModel::Size), QStringLiteral("5.0 MiB"));
    QCOMPARE(program.kindCell(KindTableModel::Size, Qt::ToolTipRole),
             QStringLiteral("5,242,880 ﾊﾞｲﾄ"));
    QCOMPARE(program.listCell(form.DuplicatesPage1->list()), QStringLiteral("3.0 MiB"));
    QCOMPARE(program.listCell(form.DuplicatesPage1->list(), Qt::ToolTipRole),
             QStringLiteral("3,145,728 ﾊﾞｲﾄ"));
    // Its group's header line too.
    QCOMPARE(form.DuplicatesPage1->groupList()->bands().front().text,
             QStringLiteral("ｸﾞﾙｰﾌﾟ 1: 2 ﾌｧｲﾙ × 3.0 MiB (1 つ残すと 3.0 MiB空きます)"));
    // The map says both.
    QVERIFY2(program.mapText().endsWith(u"film.mkv  5.0 MiB (5,242,880 ﾊﾞｲﾄ)"),
             qPrintable(program.mapText()));
    // The two lists keep their whole numbers, and no tooltip of units.
    QCOMPARE(program.listCell(form.ListView1), QStringLiteral("5242880"));
    // listCell() also gives an empty text when it finds no size column; the comparison above shows
    // that there is one.
    QCOMPARE(program.listCell(form.ListView1, Qt::ToolTipRole), QString());

    option->trigger();
    QVERIFY(!option->isChecked());
    QCOMPARE(program.folderCell(FolderTreeModel::Size), wholeTotal);
    QCOMPARE(program.folderCell(FolderTreeModel::Size, Qt::ToolTipRole), QString());
    QCOMPARE(program.kindCell(KindTableModel::Size), QStringLiteral("5242880"));
    QCOMPARE(program.listCell(form.DuplicatesPage1->list()), QStringLiteral("3145728"));
    QVERIFY(form.DuplicatesPage1->groupList()->bands().front().text.contains(
        u"3,145,728 ﾊﾞｲﾄ"));
    QVERIFY(program.mapText().endsWith(u"film.mkv  5,242,880 ﾊﾞｲﾄ"));
}

void SizeUnitsTest::theChoiceIsRememberedAndOnlyOursIsTaken() {
    {
        // A new program starts in bytes whatever the file says, so one trigger turns units on. The
        // block ends the program before its file is looked for.
        UnitsProgram program;
        program.form1.sizeUnits().action()->trigger();
    }
    QVERIFY(QFile::exists(settingsPath()));
    {
        // The next start takes the choice back and shows it on the pages and in the menu.
        UnitsProgram program;
        QVERIFY(!program.form1.sizeUnits().action()->isChecked());
        program.form1.sizeUnits().restore();
        QVERIFY(program.form1.sizeUnits().action()->isChecked());
        QCOMPARE(program.kindCell(KindTableModel::Size), QStringLiteral("5.0 MiB"));
        program.form1.sizeUnits().action()->trigger();
    }
    SizeUnitsOption option;
    option.restore();
    QVERIFY(!option.action()->isChecked());
    // The file says the choice; what the program does not write there is no choice.
    const std::pair<QVariant, bool> kept[] = {
        {QStringLiteral("true"), true},
        {QStringLiteral("yes"), false},
        {1, false},
        {QStringList{QStringLiteral("true"), QStringLiteral("true")}, false},
        {QStringLiteral("true"), true},
    };
    for (const auto& [value, inUnits] : kept) {
        {
            // QSettings writes to the file when it is destroyed, at the latest, so the block has
            // to close before restore() reads.
            QSettings settings(settingsPath(), QSettings::NativeFormat);
            settings.setValue(QStringLiteral("view/sizesInUnits"), value);
        }
        option.restore();
        QVERIFY2(option.action()->isChecked() == inUnits, qPrintable(value.toString()));
    }
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::SizeUnitsTest)
#include "SizeUnitsTest.moc"
