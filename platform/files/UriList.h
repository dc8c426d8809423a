#pragma once

#include <string>
#include <string_view>
#include <vector>

// text/uri-list (RFC 2483) of local files, made from and read into path bytes.
namespace lumbrix::UriList {

// The "file://" URI of an absolute path. Every byte of the path other than an unreserved character
// (letters, digits, "-", ".", "_", "~") or "/" is written as "%XX" from the path's exact bytes, so
// invalid UTF-8 survives and decodes back exactly.
std::string fileUri(std::string_view path);

// One fileUri per path, each line ended by CR LF.
std::string encode(const std::vector<std::string>& paths);

// The local paths a list names, its bytes taken as hostile. Lines end in LF or CR LF; empty lines
// and lines starting with "#" are skipped. A line is taken when it is a file URI ("file:" in any
// case) of the form file:///path, file:/path or file://host/path with host "localhost" or
// `localHost` (case-insensitive); any other host, another scheme, a malformed "%" escape, an
// escaped NUL, a raw control character or a path not starting with "/" refuses that line only.
// A query or fragment ("?", "#") ends the path.
std::vector<std::string> decode(std::string_view list, std::string_view localHost);

}  // namespace lumbrix::UriList
