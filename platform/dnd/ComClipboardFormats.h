#pragma once

#include <string>

#include "ComTypes.h"

// Clipboard formats of the process: the standard numbers, and names registered at run time, each
// name getting one number from 0xC000 up for the life of the process. Each format also has the
// MIME type under which a Qt drag carries it to other programs.
namespace lumbrix {

// The number registered for `name` (names compare exactly); the same name gives the same number
// every time. 0 for an empty name or when the 0x4000 registered numbers are used up.
CLIPFORMAT RegisterClipboardFormat(const std::string& name);
// The name a registered format was given, or "" for a standard or unknown number.
std::string clipboardFormatName(CLIPFORMAT format);
// The MIME type a drag carries the format under: text/uri-list for the file-drop format,
// text/plain for text, image/bmp for a device-independent bitmap, and
// "application/x-lumbrix-" plus the registered name (lower case, runs of other than letters and
// digits as one "-") for a registered one. "" for a format with none.
std::string mimeTypeForFormat(CLIPFORMAT format);

}  // namespace lumbrix
