/*
 * Redraws a progress line in place and gathers report lines, all under one mutex, so report() can
 * copy the list while the search is still adding to it.
 */
#include "ScanSink.h"

namespace lumbrix {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr std::size_t kShownPathBytes = 60;

}  // namespace

void ScanSink::folderEntered(std::string_view path) {
    const std::lock_guard lock(mMutex);
    if (!mTerminal || !mProgress) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < mNextDraw) return;
    // Folders entered before this time are not drawn later: after a draw at 0 ms, one at 40 ms is
    // skipped and one at 100 ms is drawn.
    mNextDraw = now + kRedrawInterval;
    // The tail of a long path says more than its head; control bytes would upset the terminal.
    std::string shown(path.size() > kShownPathBytes ? path.substr(path.size() - kShownPathBytes)
                                                    : path);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    // The line is erased first, so a shorter text leaves no remains of a longer one.
    std::fprintf(mTerminal, "\r\x1b[K%lldﾌｫﾙﾀﾞ, %lldﾌｧｲﾙ  %s%s",
                 static_cast<long long>(mProgress->FolderCount.value()),
                 static_cast<long long>(mProgress->FileCount.value()),
                 path.size() > kShownPathBytes ? "..." : "", shown.c_str());
    std::fflush(mTerminal);
}

void ScanSink::reportLine(const QString& line) {
    const std::lock_guard lock(mMutex);
    mReport.append(line);
}

void ScanSink::finished(bool) {
    const std::lock_guard lock(mMutex);
    if (!mTerminal) return;
    std::fputs("\r\x1b[K", mTerminal);
    std::fflush(mTerminal);
    // With the pointer null, a later folderEntered() returns before drawing.
    mTerminal = nullptr;
}

QStringList ScanSink::report() const {
    const std::lock_guard lock(mMutex);
    return mReport;
}

}  // namespace lumbrix
