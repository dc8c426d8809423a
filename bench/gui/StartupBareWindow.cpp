// The yardstick of the start-up benchmark: a bare Qt window with what the program's window has at
// its least, a menu bar, a tab widget and two table views, at the program's designed size.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    for (const char* title : {"File", "Edit", "View", "Run", "Options", "Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    auto* tabs = new QTabWidget;
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"),
                                     QStringLiteral("Location")});
    for (const char* title : {"First", "Second"}) {
        auto* view = new QTableView;
        view->setModel(&model);
        tabs->addTab(view, QString::fromLatin1(title));
    }
    window.setCentralWidget(tabs);
    window.resize(373, 298);
    window.show();
    return QApplication::exec();
}
