/*
 * Streams a folder tree as one nested JSON array while the walk reports it. The constructor puts
 * the opening bracket and metadata into the block writer, folderEntered and folderLeft open and
 * close one array per folder, and runEnded closes the outer array and settles whether the file is
 * put in place. The first failure is kept in mFailure, and from then on the walk's events add
 * nothing. Calls have to be balanced, since mDepth alone tells a starting folder from a nested
 * one.
 */
#include "NcduExportWriter.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "SystemErrorText.h"

namespace lumbrix {

namespace {

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

NcduExportWriter::NcduExportWriter()
    : mWriter([this](std::string_view text) -> int {
          // mFd is looked up at each call, so the factories can set it after construction. The
          // result is 0 or an error number, which runEnded turns into text.
          if (mFd < 0) return mSave.write(text.data(), text.size()) ? 0 : mSave.error();
          for (std::size_t done = 0; done < text.size();) {
              // A descriptor may take fewer bytes than offered: of 1000 with 600 taken, the next
              // turn offers the last 400. An interrupted call is repeated from the same place.
              const ssize_t wrote = ::write(mFd, text.data() + done, text.size() - done);
              if (wrote < 0 && errno == EINTR) continue;
              if (wrote < 0) return errno;
              done += std::size_t(wrote);
          }
          return 0;
      }) {
    std::string& text = mWriter.text();
    text += "[1,2,{\"progname\":\"lumbrix\",\"progver\":";
    appendString(text, LUMBRIX_VERSION);
    text += ",\"timestamp\":";
    BlockWriter::appendNumber(text, std::uint64_t(std::time(nullptr)));
    text += '}';
    mWriter.lineDone();
}

std::shared_ptr<NcduExportWriter> NcduExportWriter::toFile(const std::string& path) {
    std::shared_ptr<NcduExportWriter> writer(new NcduExportWriter());
    writer->mPath = path;
    return writer;
}

std::shared_ptr<NcduExportWriter> NcduExportWriter::toDescriptor(int fd) {
    std::shared_ptr<NcduExportWriter> writer(new NcduExportWriter());
    writer->mFd = fd;
    // Counts as opened from the start, so folderEntered never opens mSave for a descriptor.
    writer->mOpened = true;
    return writer;
}

void NcduExportWriter::appendString(std::string& out, std::string_view bytes) {
    out += '"';
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void NcduExportWriter::beginEntry(std::string_view opening, std::string_view name,
                                  const Entry& entry, bool withSizes) {
    std::string& text = mWriter.text();
    text += opening;
    text += "{\"name\":";
    appendString(text, name);
    // The object is left open on both ways out, so that callers can add their own keys before the
    // closing brace.
    if (!withSizes) return;
    text += ",\"asize\":";
    BlockWriter::appendNumber(text, entry.size);
    text += ",\"dsize\":";
    BlockWriter::appendNumber(text, entry.diskSize);
}

void NcduExportWriter::folderEntered(std::string_view name, const Entry& folder, bool unreadable) {
    if (mDepth == 0 && mHadRoot) fail("ﾌｫﾙﾀﾞ 1 つの検索しか書き出せません");
    // The file is opened by the run's thread, as it begins to write: never by a window's.
    if (!mOpened && mFailure.empty()) {
        mOpened = mSave.open(mPath);
        if (!mOpened) fail(mSave.reason());
    }
    // mDepth stays as it was after a failure; folderLeft returns early then too, so the two keep
    // in step.
    if (!mFailure.empty()) return;
    // A folder is an array whose first element is its own entry.
    beginEntry(",[", name, folder, true);
    std::string& text = mWriter.text();
    if (mDepth == 0) {
        text += ",\"dev\":";
        BlockWriter::appendNumber(text, folder.device);
    }
    if (unreadable) text += ",\"read_error\":true";
    text += '}';
    mWriter.lineDone();
    ++mDepth;
    mHadRoot = true;
}

void NcduExportWriter::file(std::string_view name, const Entry& file) {
    if (!mFailure.empty()) return;
    beginEntry(",", name, file, true);
    std::string& text = mWriter.text();
    if (file.links > 1) {
        text += ",\"ino\":";
        BlockWriter::appendNumber(text, file.inode);
        text += ",\"hlnkc\":true,\"nlink\":";
        BlockWriter::appendNumber(text, file.links);
    }
    text += '}';
    mWriter.lineDone();
}

void NcduExportWriter::folderSkipped(std::string_view name, const Entry& entry, bool mountPoint) {
    if (!mFailure.empty()) return;
    // A mount point gets no sizes. The array is closed at once and mDepth is untouched, so no
    // folderLeft may follow for this folder: it would close the parent's array.
    beginEntry(",[", name, entry, !mountPoint);
    mWriter.text() += mountPoint ? ",\"excluded\":\"othfs\"}]" : ",\"read_error\":true}]";
    mWriter.lineDone();
}

void NcduExportWriter::folderLeft() {
    if (!mFailure.empty() || mDepth == 0) return;
    --mDepth;
    mWriter.text() += ']';
}

void NcduExportWriter::runEnded(bool whole) {
    if (mFailure.empty() && !mHadRoot) fail("書き出すﾌｫﾙﾀﾞがありません");
    if (!mOpened) return;
    if (!whole || !mFailure.empty()) {
        mSave.cancel();
        return;
    }
    // Closes the outer array begun in the constructor. The flush has to come before commit, or the
    // text still held in the block would be missing from the file put in place.
    mWriter.text() += ']';
    mWriter.lineDone();
    if (const int error = mWriter.flush(); error != 0) {
        fail(SystemErrorText::text(error));
        mSave.cancel();
        return;
    }
    if (mFd < 0 && !mSave.commit()) {
        fail(mSave.reason());
        return;
    }
    mWritten = true;
}

void NcduExportWriter::fail(const std::string& why) {
    // The first reason stays, as later ones may only follow from it.
    if (mFailure.empty()) mFailure = why;
}

}  // namespace lumbrix
