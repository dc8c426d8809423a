#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "FileTime.h"

namespace lumbrix {

// The words and marks of the results file that its writer and its reader must spell alike.
struct ResultsFileFormat {
    static constexpr std::string_view kSignature = "Lumbrix results ";
    // The lists field of a row: the size list, the compressed-size list, or both.
    static constexpr char kListsSize = '1';
    static constexpr char kListsSecond = '2';
    // The option words of the "options" line; each stands for a setting that is on.
    static constexpr std::string_view kAll = "all";
    static constexpr std::string_view kCompressed = "compressed";
    static constexpr std::string_view kRemovable = "removable";
    static constexpr std::string_view kNetwork = "network";
    static constexpr std::string_view kCdRom = "cdrom";
    // A modification time that is not known, where a number of nanoseconds would stand.
    static constexpr std::string_view kNoTime = "-";

    // `time` in decimal nanoseconds, or the mark of a time not known.
    static void appendTime(std::string& out, FileTime time) {
        if (time == kUnknownTime)
            out += kNoTime;
        else
            out += std::to_string(time);
    }
    // A time as appendTime() writes it. The number that stands for "not known" inside the
    // program is no time a file has.
    static bool parseTime(std::string_view text, FileTime& time) {
        if (text == kNoTime) {
            time = kUnknownTime;
            return true;
        }
        if (text.empty()) return false;
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), time);
        return failure == std::errc() && end == text.data() + text.size() && time != kUnknownTime;
    }
};

}  // namespace lumbrix
