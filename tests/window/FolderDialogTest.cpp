#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItem>
#include <QTreeView>
#include <QtTest>

#include "FolderDialog.h"
#include "TestTree.h"
#include "TypedFolder.h"

namespace lumbrix::test {

namespace {

// A folder dialog over a small tree, open at its folder "a" with the tree chosen there, as the
// folder button leaves it: the field shows that folder.
//
//   a/b/c  a/file  a/link -> ../x/y  a/dangling -> nowhere  a/loop -> loop  x/y
struct OpenDialog {
    TestTree tree;
    std::unique_ptr<FolderDialog> dialog;

    OpenDialog() {
        tree.folder("a/b/c");
        tree.folder("x/y");
        tree.file("a/file", 1);
        tree.symlink("a/link", "../x/y");
        tree.symlink("a/dangling", "nowhere");
        tree.symlink("a/loop", "loop");
        dialog = std::make_unique<FolderDialog>(nullptr, std::vector<QByteArray>{bytes("")});
        dialog->show();
        dialog->goTo(bytes("a"));
    }
    QByteArray bytes(const std::string& relative) const {
        return QByteArray::fromStdString(relative.empty() ? tree.path() : tree / relative);
    }
    QLineEdit& field() const { return *dialog->nameField(); }
    QPushButton& ok() const {
        return *dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    // Pastes `text` over the field's whole text, as a user does with a path copied elsewhere.
    void paste(const QString& text) const {
        QApplication::clipboard()->setText(text);
        field().selectAll();
        QTest::keySequence(&field(), QKeySequence::Paste);
    }
};

}  // namespace

class FolderDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aTypedTextIsReadAsAPathByItsBytes_data();
    void aTypedTextIsReadAsAPathByItsBytes();
    void aTypedFolderIsTakenOnceKnownAndTheTreeFollows_data();
    void aTypedFolderIsTakenOnceKnownAndTheTreeFollows();
    void whatIsNoFolderIsRefusedWithItsReason_data();
    void whatIsNoFolderIsRefusedWithItsReason();
    void ctrlLTypingAndReturnTakeTheFolderAndAClickTakesTheTreeBack();
};

void FolderDialogTest::aTypedTextIsReadAsAPathByItsBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("path");
    const QByteArray base("/b");
    QTest::newRow("absolute") << QStringLiteral("/etc//x/./") << base << QByteArray("/etc/x");
    QTest::newRow("relative") << QStringLiteral("x/y") << base << QByteArray("/b/x/y");
    QTest::newRow("dot dot kept for the disk")
        << QStringLiteral("x/../y") << base << QByteArray("/b/x/../y");
    QTest::newRow("against the root")
        << QStringLiteral("etc") << QByteArray("/") << QByteArray("/etc");
    QTest::newRow("no base: home") << QStringLiteral("x") << QByteArray() << QByteArray("/h/x");
    QTest::newRow("home") << QStringLiteral("~") << base << QByteArray("/h");
    QTest::newRow("below home") << QStringLiteral("~/x") << base << QByteArray("/h/x");
    QTest::newRow("tilde in a name") << QStringLiteral("~x") << base << QByteArray("/b/~x");
    QTest::newRow("copied line") << QStringLiteral("/etc\r\n") << base << QByteArray("/etc");
    // The base as shown decodes its invalid byte to U+FFFD; typed on, it keeps the byte.
    const QByteArray odd("/b\xff");
    QTest::newRow("shown base keeps its bytes")
        << QStringLiteral("/b\uFFFD/sub") << odd << QByteArray("/b\xff/sub");
    QTest::newRow("only a whole name of the base")
        << QStringLiteral("/b\uFFFDz") << odd << QByteArray("/b\xef\xbf\xbdz");
    QTest::newRow("empty") << QString() << base << QByteArray();
    QTest::newRow("only a line break") << QStringLiteral("\n") << base << QByteArray();
    QTest::newRow("NUL") << QStringLiteral("/etc") + QChar(0) + QStringLiteral("x") << base
                         << QByteArray();
}

void FolderDialogTest::aTypedTextIsReadAsAPathByItsBytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, path);
    QCOMPARE(TypedFolder::absolute(text, base, "/h"), path);
}

void FolderDialogTest::aTypedFolderIsTakenOnceKnownAndTheTreeFollows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("taken");
    QTest::addColumn<QByteArray>("inTree");
    QTest::newRow("absolute") << QStringLiteral("%1/a/b/c") << QByteArray("a/b/c")
                              << QByteArray("a/b/c");
    QTest::newRow("steps and slashes")
        << QStringLiteral("%1//a/./b/") << QByteArray("a/b") << QByteArray("a/b");
    QTest::newRow("relative to the folder shown")
        << QStringLiteral("b/c") << QByteArray("a/b/c") << QByteArray("a/b/c");
    QTest::newRow("copied line") << QStringLiteral("%1/a/b\n") << QByteArray("a/b")
                                 << QByteArray("a/b");
    QTest::newRow("up") << QStringLiteral("..") << QByteArray() << QByteArray();
    // As on the command line: ".." after a link leaves the link's target, not the link's folder.
    QTest::newRow("through a link")
        << QStringLiteral("link/..") << QByteArray("x") << QByteArray("x");
    // A link to a folder is taken as named; the tree shows no links, so it stays at the link's
    // folder.
    QTest::newRow("link to a folder")
        << QStringLiteral("link") << QByteArray("a/link") << QByteArray("a");
}

void FolderDialogTest::aTypedFolderIsTakenOnceKnownAndTheTreeFollows() {
    QFETCH(QString, text);
    QFETCH(QByteArray, taken);
    QFETCH(QByteArray, inTree);
    OpenDialog open;
    FolderDialog& dialog = *open.dialog;
    QTRY_COMPARE(dialog.selectedFolder(), open.bytes("a"));
    const QString typed =
        text.contains(u'%') ? text.arg(QString::fromStdString(open.tree.path())) : text;
    open.paste(typed);
    QTRY_VERIFY(open.ok().isEnabled());
    QTRY_COMPARE(dialog.selectedFolder(), open.bytes(inTree.toStdString()));
    // The tree following the path leaves the field as typed.
    QCOMPARE(open.field().text(), typed);
    QVERIFY(dialog.message()->text().isEmpty());
    open.ok().click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.acceptedFolder(), open.bytes(taken.toStdString()));
}

void FolderDialogTest::whatIsNoFolderIsRefusedWithItsReason_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("inTree");
    QTest::newRow("file") << QStringLiteral("file") << QStringLiteral("ﾌｫﾙﾀﾞではありません")
                          << QByteArray("a");
    // The tree goes as far as the path is there.
    QTest::newRow("missing") << QStringLiteral("%1/a/b/gone/deeper")
                             << QStringLiteral("見つかりません") << QByteArray("a/b");
    QTest::newRow("below a file") << QStringLiteral("file/x") << QStringLiteral("見つかりません")
                                  << QByteArray("a");
    QTest::newRow("dangling link")
        << QStringLiteral("dangling") << QStringLiteral("ﾘﾝｸ先がありません") << QByteArray("a");
    QTest::newRow("link loop") << QStringLiteral("loop")
                               << QStringLiteral(
                                      "確かめられません(シンボリックリンクをたどれません)")
                               << QByteArray("a");
    QTest::newRow("NUL") << QStringLiteral("b") + QChar(0) << QStringLiteral("ﾊﾟｽとして読めません")
                         << QByteArray("a");
}

void FolderDialogTest::whatIsNoFolderIsRefusedWithItsReason() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QByteArray, inTree);
    OpenDialog open;
    FolderDialog& dialog = *open.dialog;
    QTRY_COMPARE(dialog.selectedFolder(), open.bytes("a"));
    open.paste(text.contains(u'%') ? text.arg(QString::fromStdString(open.tree.path())) : text);
    QTRY_COMPARE(dialog.message()->text(), message);
    QTRY_COMPARE(dialog.selectedFolder(), open.bytes(inTree.toStdString()));
    QVERIFY(!open.ok().isEnabled());
    // Return, or an accept from elsewhere, takes nothing.
    QTest::keyClick(&open.field(), Qt::Key_Return);
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.acceptedFolder().isEmpty());
}

void FolderDialogTest::ctrlLTypingAndReturnTakeTheFolderAndAClickTakesTheTreeBack() {
    OpenDialog open;
    FolderDialog& dialog = *open.dialog;
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_COMPARE(dialog.selectedFolder(), open.bytes("a"));
    dialog.tree()->setFocus();
    QTest::keyClick(dialog.tree(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), &open.field());
    QCOMPARE(open.field().selectedText(), QString::fromStdString(open.tree / "a"));

    // Typed on, a missing name is said to be missing; a click in the tree takes the field back.
    QTest::keyClicks(&open.field(), QStringLiteral("b/nothing"));
    QTRY_COMPARE(dialog.message()->text(), QStringLiteral("見つかりません"));
    QTRY_COMPARE(dialog.selectedFolder(), open.bytes("a/b"));
    dialog.tree()->setCurrentIndex(dialog.itemOf(open.bytes("x"))->index());
    QCOMPARE(open.field().text(), QString::fromStdString(open.tree / "x"));
    QVERIFY(dialog.message()->text().isEmpty());
    QVERIFY(open.ok().isEnabled());

    // Return at once, before the pause in typing: the folder is taken as soon as it is known.
    QTest::keyClick(dialog.tree(), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClicks(&open.field(), QStringLiteral("../a/b/c"));
    QVERIFY(!open.ok().isEnabled());
    QTest::keyClick(&open.field(), Qt::Key_Return);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.acceptedFolder(), open.bytes("a/b/c"));
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::FolderDialogTest)
#include "FolderDialogTest.moc"
