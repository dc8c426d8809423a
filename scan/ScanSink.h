#pragma once

#include <QStringList>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "RunProgress.h"
#include "SearchSink.h"

namespace lumbrix {

// The scanner's end of a search: keeps the report lines for printing at the end and, when
// `terminal` is given, redraws one line of progress (counts and the folder being entered) at most
// ten times a second, so that drawing never costs the walk noticeable time. The search calls it
// from its own thread while the scanner's main thread may take the report so far (after a Ctrl+C),
// so every call takes a short lock; once finished() the progress line is gone for good.
class ScanSink : public SearchSink {
public:
    // `terminal` is null when no progress is to be shown; the sink does not own it.
    explicit ScanSink(std::FILE* terminal) : mTerminal(terminal) {}
    // The run whose counters the progress line shows.
    void watch(const RunProgress& progress) { mProgress = &progress; }

    void folderEntered(std::string_view path) override;
    void reportLine(const QString& line) override;
    void finished(bool cancelled) override;

    // The report lines so far.
    QStringList report() const;

private:
    mutable std::mutex mMutex;
    const RunProgress* mProgress = nullptr;
    std::FILE* mTerminal;
    QStringList mReport;
    std::chrono::steady_clock::time_point mNextDraw{};
};

}  // namespace lumbrix
