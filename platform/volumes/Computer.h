#pragma once

#include <string>
#include <vector>

namespace lumbrix {

// Facts about this computer and the user that the search-target list starts from.
class Computer {
public:
    // The host name; empty when the system will not tell.
    static std::string name();
    // The user's home folder without a trailing "/": $HOME when set, else the password database.
    static std::string homeFolder();
    // The search-target entries in list order: "\\" + host name (the whole computer), "/" (the
    // system volume), "/usr" (system programs), "/opt" (add-on programs), the home folder.
    static std::vector<std::string> searchTargets();
};

}  // namespace lumbrix
