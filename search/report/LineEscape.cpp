/*
 * Turns bytes into single-line text and back, one byte at a time; appendUnescaped restores exactly
 * what append wrote. Both add to the caller's string without clearing it, so a line can be built
 * up in one buffer.
 */
#include "LineEscape.h"

namespace lumbrix {

void LineEscape::append(std::string& out, std::string_view bytes) {
    for (char c : bytes) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            // Escaping the backslash itself keeps a name holding a backslash and a "t" apart from
            // one holding a tab.
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
}

bool LineEscape::appendUnescaped(std::string& out, std::string_view escaped) {
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c == '\t' || c == '\n') return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the letter after the backslash, so the loop does not read it again as plain
        // text.
        if (++i == escaped.size()) return false;
        switch (escaped[i]) {
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace lumbrix
