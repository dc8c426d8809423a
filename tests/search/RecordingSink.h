#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "SearchSink.h"

namespace lumbrix::test {

// Keeps everything a search reports, in order, and can act when a folder is entered (to cancel
// there).
class RecordingSink : public SearchSink {
public:
    void folderEntered(std::string_view path) override {
        entered.emplace_back(path);
        if (onEnter) onEnter(path);
    }
    void reportLine(const QString& line) override { lines.append(line); }
    void finished(bool wasCancelled) override {
        ++finishedCalls;
        cancelled = wasCancelled;
    }

    std::vector<std::string> entered;
    QStringList lines;
    int finishedCalls = 0;
    bool cancelled = false;
    std::function<void(std::string_view)> onEnter;
};

}  // namespace lumbrix::test
