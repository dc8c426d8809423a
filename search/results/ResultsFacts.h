#pragma once

#include <QDateTime>
#include <string>

#include "SearchSettings.h"

namespace lumbrix {

// What a results file says about the run that made its lists: where, what and how it searched,
// when, and with which Lumbrix. Whether rows may be acted on depends on `computer`: paths only name
// the same files on the computer that listed them.
struct ResultsFacts {
    std::string computer;  // the host name, as the computer gave it
    // The target (the whole computer or a folder), the limit and the options; workers is not kept.
    SearchSettings settings;
    QDateTime started;
    QDateTime ended;
    std::string version;  // the Lumbrix version that wrote the file
    // The program and version whose export the results were read from ("ncdu 1.18"); empty for a
    // results file of ours. An export names no computer and holds no file's content.
    std::string exporter;
};

}  // namespace lumbrix
