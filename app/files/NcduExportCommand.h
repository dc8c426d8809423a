#pragma once

#include <QString>
#include <memory>

#include "SearchSettings.h"

class QWidget;

namespace lumbrix {

class NcduExportWriter;
class WalkObserver;

// The File menu's export in the format of ncdu and gdu. The shown results hold only the listed
// files, and an export holds every file, so the command searches the selected folder again with an
// observer that writes each entry as the walk meets it: the export is the run that is then shown.
// The file is written by the run's thread and put in place only when the run ends whole.
class NcduExportCommand {
public:
    explicit NcduExportCommand(QWidget* window) : mWindow(window) {}

    // Asks for the file to write a run with `settings` to; false when the user cancelled, or the
    // target is the whole computer (one folder's tree only: the user is told).
    bool prepare(const SearchSettings& settings);
    // The observer the run about to start is to have: the prepared export's, once; null when none.
    std::shared_ptr<WalkObserver> takeObserver();
    // Forgets a prepared export its run did not take (a run that could not start), so that no
    // later run takes it.
    void dropPrepared() { mPrepared.reset(); }
    // What the status bar says of the export once its run is over (`done`: ended by itself, not
    // cancelled nor failed); empty when the run had no export.
    QString runEnded(bool done);

private:
    QWidget* mWindow;
    QString mPath;
    std::shared_ptr<NcduExportWriter> mPrepared;
    std::shared_ptr<NcduExportWriter> mRunning;
};

}  // namespace lumbrix
