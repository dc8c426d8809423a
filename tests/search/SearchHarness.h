#pragma once

#include <string>
#include <vector>

#include "FakeVolumes.h"
#include "RecordingSink.h"
#include "ResultStore.h"
#include "SearchRun.h"

namespace lumbrix::test {

// One search run wired to a recording sink and made-up volumes, with the rows read back as text.
struct SearchHarness {
    FakeVolumes volumes;
    ResultStore store;
    RecordingSink sink;
    SearchRun run{volumes, store, sink};

    static SearchSettings folderSettings(const std::string& folder, int limitMegabytes = 1) {
        SearchSettings settings;
        settings.target = SearchSettings::Folder{folder};
        settings.limitMegabytes = limitMegabytes;
        return settings;
    }

    // Runs the search and its closing lines.
    void search(const SearchSettings& settings) {
        run.search(settings);
        run.finish();
    }

    // "name size folder" per row of the size list, in walk order.
    std::vector<std::string> sizeRows() const {
        std::vector<std::string> rows;
        for (RowId row = 0; row < store.rowCount(); ++row)
            rows.push_back(std::string(store.name(row)) + ' ' + std::to_string(store.size(row)) +
                           ' ' + store.folderPath(store.folder(row)));
        return rows;
    }
    // "name compressed size" per row of the compressed-size list.
    std::vector<std::string> secondRows() const {
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < store.secondListCount(); ++i) {
            const RowId row = store.secondListRow(i);
            rows.push_back(std::string(store.name(row)) + ' ' +
                           std::to_string(store.diskSize(row)) + ' ' +
                           std::to_string(store.size(row)));
        }
        return rows;
    }
};

}  // namespace lumbrix::test
