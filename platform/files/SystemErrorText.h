#pragma once

#include <string>

namespace lumbrix {

// The meaning of an errno value in Japanese, for every message of the window and the scanner that
// names why a call on the file system failed. One table for both, so that a full disk reads the same
// wherever it is met, and the C library's own texts (English unless its Japanese catalogue happens to
// be installed) never mix into a Japanese sentence.
namespace SystemErrorText {

// A short phrase for `error` (UTF-8, no final punctuation), e.g. "ディスクに空きがありません" for
// ENOSPC. A value the table does not know reads "ｴﾗｰ番号 N".
std::string text(int error);

}  // namespace SystemErrorText
}  // namespace lumbrix
