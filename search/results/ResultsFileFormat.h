#pragma once

#include <cstddef>
#include <string_view>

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
};

}  // namespace lumbrix
