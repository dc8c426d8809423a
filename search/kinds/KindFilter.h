#pragma once

#include "FileExtension.h"
#include "ResultStore.h"

namespace lumbrix {

// The files of one kind, as a kind selected on the kinds page stands for them: the size list
// shows only those and the map marks them. It reads a row's name alone, so it may be asked on
// any thread about a store no thread writes any more.
class KindFilter {
public:
    explicit KindFilter(const FileExtension& extension) : mExtension(extension) {}

    const FileExtension& extension() const { return mExtension; }
    // Whether the file of `row` is of the kind.
    bool admits(const ResultStore& store, RowId row) const;

private:
    FileExtension mExtension;
};

}  // namespace lumbrix
