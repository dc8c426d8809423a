#pragma once

#include <QStringList>
#include <chrono>
#include <cstdio>

#include "RunState.h"
#include "SearchSink.h"

namespace lumbrix {

// The scanner's end of a search: keeps the report lines for printing at the end and, when
// `progress` is a terminal, redraws one line of progress (counts and the folder being entered) at
// most ten times a second, so that drawing never costs the walk noticeable time.
class ScanSink : public SearchSink {
public:
    // `progress` is null when no progress is to be shown; the sink does not own it.
    explicit ScanSink(std::FILE* progress) : mProgress(progress) {}
    // The run whose counters the progress line shows.
    void watch(const RunState& state) { mState = &state; }

    void folderEntered(std::string_view path) override;
    void reportLine(const QString& line) override;
    void rowAdded(RowId, bool) override {}
    void finished(bool cancelled) override;

    const QStringList& report() const { return mReport; }

private:
    const RunState* mState = nullptr;
    std::FILE* mProgress;
    QStringList mReport;
    std::chrono::steady_clock::time_point mNextDraw{};
};

}  // namespace lumbrix
