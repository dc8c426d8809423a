// Writes our own results file of the rows and folders that opening an export of ncdu or gdu
// gives, so that bench/ncdu.sh can open the same scan in both formats where no tree of that many
// files fits the disk:
//
//   export_to_results EXPORT FILE [LIMIT_MB]     LIMIT_MB as lumbrix-scan's --limit (default 2)
//
// The export is read as `lumbrix-scan --compare` reads it (ResultsFile::readAny: every folder's
// totals, the rows above the limit), then written as `--save` writes a run (ResultsFile::write:
// the store's rows marked with their lists, the folders' totals, the facts and report). An export
// without a timestamp gets the export file's modification time, as our file needs one.

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ResultStore.h"
#include "ResultsFile.h"
#include "SearchSettings.h"

int main(int argc, char** argv) {
    using namespace lumbrix;
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: export_to_results EXPORT FILE [LIMIT_MB]\n");
        return 2;
    }
    SearchSettings listing;
    if (argc == 4) listing.limitMegabytes = std::max(1, std::atoi(argv[3]));
    const QString from = QFile::decodeName(argv[1]);
    const QString to = QFile::decodeName(argv[2]);
    ResultStore store;
    ResultsFile::Contents contents;
    ResultsFile::Error error;
    if (!ResultsFile::readAny(from, listing, store, contents, error)) {
        std::fprintf(stderr, "export_to_results: %s\n", error.message().toLocal8Bit().constData());
        return 1;
    }
    if (!contents.facts.started.isValid() || !contents.facts.ended.isValid())
        contents.facts.started = contents.facts.ended = QFileInfo(from).lastModified();
    const QStringList report =
        contents.report.isEmpty() ? QStringList() : contents.report.split(u'\n');
    if (!ResultsFile::write(to, contents.facts, report, store, contents.sizeList,
                            contents.secondList, error)) {
        std::fprintf(stderr, "export_to_results: %s\n", error.message().toLocal8Bit().constData());
        return 1;
    }
    std::printf("%zu rows, %zu folders\n", store.rowCount(), store.folderCount());
    return 0;
}
