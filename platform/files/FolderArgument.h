#pragma once

#include <string>
#include <string_view>

namespace lumbrix {

// A folder the user named (a command-line argument, a folder dropped on the window) in the form a
// search takes as its target, the same for the window and the scanner: an absolute path without
// "." steps, repeated or trailing "/", and with its ".." steps resolved as the kernel resolves
// them, through the symbolic link before them ("a/link/.." is the folder holding the link's
// target, not "a"). Rows' locations then never hold "..", which a results file refuses.
namespace FolderArgument {

// `folder` made absolute against `currentFolder` (an absolute path) by its bytes alone: "." steps
// and repeated or trailing "/" dropped, ".." kept as given (a symbolic link may stand before it),
// "/" for the root. Empty for an empty `folder`. Asks nothing of the disk.
std::string absolute(std::string_view folder, std::string_view currentFolder);

// `folder`, a path from absolute(), with its ".." steps resolved: the part up to the last ".." is
// resolved with its links, the rest kept as given. A path whose part cannot be resolved (it does
// not exist) is returned as it is, for the search to report. Asks the disk, so it may wait on a
// mount that stopped answering: never on the GUI thread.
std::string withoutDotDot(const std::string& folder);

// absolute() and then withoutDotDot(): the target.
std::string target(std::string_view folder, std::string_view currentFolder);

}  // namespace FolderArgument

}  // namespace lumbrix
