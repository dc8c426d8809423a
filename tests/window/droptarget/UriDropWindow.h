#pragma once

#include <QDir>
#include <QWidget>

namespace lumbrix::test {

// A window of another program that files are dragged onto: it takes text/uri-list drops of
// local files and either moves them into its folder (answering with the move action, as a file
// manager does when it moved them) or copies them there (answering with the copy action). Each
// drop is reported on standard output as "moved N" or "copied N", N being the files it handled.
class UriDropWindow : public QWidget {
public:
    enum class Mode { Move, Copy };

    UriDropWindow(Mode mode, const QString& folder);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Qt::DropAction action() const;

    Mode mMode;
    QDir mFolder;
};

}  // namespace lumbrix::test
