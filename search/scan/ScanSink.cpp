/*
 * Gathers report lines in memory and repaints a single progress line on the terminal, throttled by
 * a steady clock and wiped when the search ends.
 */
#include "ScanSink.h"

namespace lumbrix {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr std::size_t kShownPathBytes = 60;

}  // namespace

void ScanSink::folderEntered(std::string_view path) {
    if (!mProgress || !mState) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < mNextDraw) return;
    mNextDraw = now + kRedrawInterval;
    // The tail of a long path says more than its head; control bytes would upset the terminal.
    std::string shown(path.size() > kShownPathBytes ? path.substr(path.size() - kShownPathBytes)
                                                    : path);
    // The cast matters where char is signed: UTF-8 bytes of 0x80 and above would be negative,
    // compare below 0x20 and turn into question marks.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    // Carriage return and ESC[K erase the previous text first, so a shorter line leaves no
    // remains.
    std::fprintf(mProgress, "\r\x1b[K%lld folders, %lld files  %s%s",
                 static_cast<long long>(mState->FolderCount),
                 static_cast<long long>(mState->FileCount),
                 path.size() > kShownPathBytes ? "..." : "", shown.c_str());
    std::fflush(mProgress);
}

void ScanSink::reportLine(const QString& line) { mReport.append(line); }

void ScanSink::finished(bool) {
    if (!mProgress) return;
    std::fputs("\r\x1b[K", mProgress);
    std::fflush(mProgress);
}

}  // namespace lumbrix
