#pragma once

#include <string>
#include <string_view>

namespace lumbrix {

// The one escaping rule for byte strings written one record a line with tab-separated fields (the
// scanner's output, the results file): tab, newline, carriage return and backslash become \t, \n,
// \r and \\, every other byte stays as it is, so names keep their exact bytes whatever their
// encoding. A carriage return is escaped so that no line ever ends in one: a line that does was
// turned into CR LF by some other program, and readers refuse it.
class LineEscape {
public:
    // Appends `bytes` to `out` escaped.
    static void append(std::string& out, std::string_view bytes);
    // Appends the bytes that `escaped` stands for to `out`. Returns false, leaving `out` with a
    // part of them, when `escaped` holds a raw tab or newline, a backslash before anything but
    // "t", "n", "r" or "\", or a lone backslash at its end: text this rule never writes.
    static bool appendUnescaped(std::string& out, std::string_view escaped);
};

}  // namespace lumbrix
