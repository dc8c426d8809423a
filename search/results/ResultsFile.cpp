/*
 * Moves a run's results between memory and a results file. Writing formats everything through a
 * BlockWriter, which ends either in a SafeSave for a path or in the caller's open device, and its
 * success is judged by the final flush. Reading by path opens the file first and then hands it to
 * the parser for its format, while a device goes straight to the parser. Calls that take an Error
 * fill it on failure, and message() turns it into the sentence for the user.
 */
#include "ResultsFile.h"

#include <QFile>
#include <cerrno>

#include "BlockWriter.h"
#include "FileDescriptor.h"
#include "FileSystem.h"
#include "NcduExportReader.h"
#include "ResultsFileReader.h"
#include "ResultsFileWriter.h"
#include "SafeSave.h"
#include "ShownResults.h"
#include "SystemErrorText.h"

namespace lumbrix {

QString ResultsFile::Error::message() const {
    const QString where =
        column > 0 ? QStringLiteral("%1 (%2行目 %3桁目)")
                         .arg(file, QString::number(line), QString::number(column))
                   : QStringLiteral("%1 (%2行目)").arg(file, QString::number(line));
    // Each text is filled by a single arg() call, which replaces its markers in one pass, so a
    // "%1" inside a file name or a detail is not taken for a marker.
    switch (kind) {
        case Kind::CannotOpen:
            return QStringLiteral("%1 を読み込めません: %2").arg(file, detail);
        case Kind::CannotWrite:
            return QStringLiteral("%1 に保存できません: %2").arg(file, detail);
        case Kind::NotResults:
            return QStringLiteral("%1 は Lumbrix の結果ﾌｧｲﾙではありません").arg(where);
        case Kind::NewerVersion:
            return QStringLiteral("%1 はこの Lumbrix より新しい形式 (%2) の結果ﾌｧｲﾙです")
                .arg(where, detail);
        case Kind::Truncated:
            return QStringLiteral("%1 は途中で切れています").arg(where);
        case Kind::Malformed:
            return detail.isEmpty()
                       ? QStringLiteral("%1 の形式が正しくありません").arg(where)
                       : QStringLiteral("%1 の形式が正しくありません: %2").arg(where, detail);
    }
    return {};
}

bool ResultsFile::write(const QString& path, const ResultsFacts& facts, const QStringList& report,
                        const ResultStore& store, std::span<const RowId> sizeList,
                        std::span<const RowId> secondList, Error& error,
                        const DuplicateGroups* duplicates) {
    SafeSave file;
    const auto failed = [&] {
        error.kind = Error::Kind::CannotWrite;
        error.file = path;
        error.line = 0;
        // The reason is copied out before cancel() gives up the save.
        error.detail = QString::fromStdString(file.reason());
        file.cancel();
        return false;
    };
    if (!file.open(QFile::encodeName(path).toStdString())) return failed();
    BlockWriter writer([&file](std::string_view text) {
        return file.write(text.data(), text.size()) ? 0 : file.error();
    });
    ResultsFileWriter::write(writer, facts, report, store, sizeList, secondList, duplicates);
    // The formatting call reports nothing that is checked here, so the flush has to come before
    // commit(): it is where a refused write shows.
    if (writer.flush() != 0) return failed();
    return file.commit() || failed();
}

bool ResultsFile::write(QIODevice& device, const ResultsFacts& facts, const QStringList& report,
                        const ResultStore& store, std::span<const RowId> sizeList,
                        std::span<const RowId> secondList, const DuplicateGroups* duplicates) {
    BlockWriter writer(device);
    ResultsFileWriter::write(writer, facts, report, store, sizeList, secondList, duplicates);
    return writer.flush() == 0;
}

bool ResultsFile::write(QIODevice& device, const ResultsFacts& facts, const QStringList& report,
                        const ShownResults& shown) {
    BlockWriter writer(device);
    // The store is dereferenced at once, so `shown` must have one.
    ResultsFileWriter::write(writer, facts, report, *shown.store(), shown.sizeList(),
                             shown.secondList(), &shown.copies(), &shown);
    return writer.flush() == 0;
}

bool ResultsFile::read(const QString& path, ResultStore& store, Contents& contents, Error& error) {
    QFile file;
    return open(path, file, error) && read(file, path, store, contents, error);
}

bool ResultsFile::readAny(const QString& path, const SearchSettings& listing, ResultStore& store,
                          Contents& contents, Error& error) {
    QFile file;
    if (!open(path, file, error)) return false;
    // The same open file goes to whichever reader is chosen, so the look at its first bytes must
    // leave them to be read again.
    if (!NcduExportReader::recognises(file)) return read(file, path, store, contents, error);
    return NcduExportReader(file, path, listing, store, contents, error).run();
}

bool ResultsFile::open(const QString& path, QFile& file, Error& error) {
    // Opened by the system's call rather than QFile's, so that a failure is told by its errno in
    // the program's own words, and a folder is refused as one rather than read as nothing.
    const int fd = FileSystem::openFileToRead(QFile::encodeName(path).constData());
    // The call returns a descriptor or a negated errno: -2 for ENOENT becomes failure 2.
    FileDescriptor owned(fd < 0 ? -1 : fd);
    int failure = fd < 0 ? -fd : 0;
    if (failure == 0) {
        // Once QFile has taken the descriptor it closes it itself, so ownership is released only
        // then; if it refuses, `owned` closes it.
        if (file.open(owned.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            owned.release();
        else
            failure = EBADF;
    }
    if (failure != 0) {
        error.kind = Error::Kind::CannotOpen;
        error.file = path;
        error.line = 0;
        error.detail = QString::fromStdString(SystemErrorText::text(failure));
        return false;
    }
    return true;
}

bool ResultsFile::read(QIODevice& device, const QString& name, ResultStore& store,
                       Contents& contents, Error& error) {
    return ResultsFileReader(device, name, store, contents, error).run();
}

}  // namespace lumbrix
