#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <string>

#include "ProgramForms.h"
#include "ResultListModel.h"
#include "ResultListView.h"

namespace lumbrix::test {

// The program's forms, made as the program makes them, with the main window shown and the
// pages it builds after its first frame built.
struct Program : ProgramForms {
    Program() {
        form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1));
        QTRY_VERIFY(form1.FolderPage1 != nullptr);
    }
    // The forms with the main window not shown yet: it draws no first frame, so the pages it builds
    // after that frame wait until one of their tabs or a command needs them.
    struct NotShown {};
    explicit Program(NotShown) {}

    // Runs a search through the Run command, as F5 would, and presses the progress dialog's button
    // once (to cancel, when `cancel`) and then OK when the run is over.
    void run(bool cancel = false) {
        bool cancelled = false;
        QTimer watcher;
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (!form5.isVisible() || !form5.ButtonOKCan->isEnabled()) return;
            if (form5.ButtonOKCan->text() == QStringLiteral("&OK")) {
                QTest::keyClick(&form5, Qt::Key_Return);
            } else if (cancel && !cancelled) {
                cancelled = true;
                QTest::keyClick(&form5, Qt::Key_Escape);
            }
        });
        watcher.start();
        form1.RunMrenuRun->trigger();
    }

    // Searches `folder` as the selected target, as a user who chose it and pressed F5.
    void search(const std::string& folder) {
        form1.selectSearchFolder(QByteArray::fromStdString(folder));
        run();
    }

    QStringList report() const { return form1.Memo1->toPlainText().split(u'\n'); }
    std::string row(ResultListView* list, int row) const {
        const ResultListModel* model = list->resultModel();
        return model->store().filePath(model->rowId(row));
    }
};

}  // namespace lumbrix::test
