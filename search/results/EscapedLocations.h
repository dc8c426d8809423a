#pragma once

#include <string>

#include "ResultStore.h"

namespace lumbrix {

// A row's location, escaped by LineEscape for a line of text. Locations repeat for every row of a
// folder and rows of one folder mostly follow each other, so the last folder's text is kept and
// only a change of folder costs an escape.
class EscapedLocations {
public:
    // `store` must outlive this object.
    explicit EscapedLocations(const ResultStore& store) : mStore(store) {}
    // The escaped path of `folder`; valid until the next call.
    const std::string& of(FolderId folder);

private:
    const ResultStore& mStore;
    FolderId mFolder = kNoFolder;
    std::string mText;
};

}  // namespace lumbrix
