/*
 * Turns typed text into an absolute path, finds out on another thread what lies there, and words
 * the outcome for the dialog. The path goes from absolute() through check() to verdictOf(), and
 * the verdict comes back through mDelivery to the caller's function. The count gChecks is shared
 * by the whole program: check() adds to it, and the end of the work, or a failed start, takes the
 * place back.
 */
#include "TypedFolder.h"

#include <QFile>
#include <atomic>
#include <filesystem>
#include <string>

#include "FolderArgument.h"
#include "SearchReport.h"
#include "SystemErrorText.h"

namespace lumbrix {

namespace {

std::atomic<int> gChecks{0};

// Frees the check's place in the count however its work ends.
struct CountedCheck {
    CountedCheck() = default;
    // A copy would subtract a second time for a single check.
    CountedCheck(const CountedCheck&) = delete;
    CountedCheck& operator=(const CountedCheck&) = delete;
    ~CountedCheck() { gChecks.fetch_sub(1); }
};

// Asks the disk: may wait as long as the mount does.
TypedFolder::Verdict verdictOf(const std::string& path) {
    using State = TypedFolder::State;
    const std::string folder = FolderArgument::withoutDotDot(path);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (std::filesystem::is_directory(status))
        return {State::Folder, QByteArray::fromStdString(folder), 0};
    // Tested before `error`, which a missing path may set as well.
    if (status.type() == std::filesystem::file_type::not_found) {
        std::error_code linkError;
        // status() follows links and symlink_status() does not, so a link whose target is gone is
        // told apart here. Only the last step of the path counts: a dead link further up gives
        // Missing.
        const bool link =
            std::filesystem::is_symlink(std::filesystem::symlink_status(folder, linkError));
        return {link ? State::DanglingLink : State::Missing, {}, 0};
    }
    if (error) return {State::Failed, {}, error.value()};
    return {State::NotFolder, {}, 0};
}

}  // namespace

QByteArray TypedFolder::absolute(const QString& text, const QByteArray& base,
                                 const QByteArray& home) {
    QString typed = text;
    // The order matters for "\r\n": "/srv\r\n" loses "\n", then "\r". One of each is taken at
    // most.
    if (typed.endsWith(u'\n')) typed.chop(1);
    if (typed.endsWith(u'\r')) typed.chop(1);
    if (typed.isEmpty() || typed.contains(QChar(0))) return {};
    const QString shown =
        SearchReport::displayText(std::string_view(base.constData(), std::size_t(base.size())));
    // With base "/data", "/data/x" becomes "/data//x", while "/database" fails the test for
    // "/data/" and is encoded as typed.
    QByteArray bytes;
    if (!base.isEmpty() &&
        (typed == shown || typed.startsWith(shown.endsWith(u'/') ? shown : shown + u'/')))
        bytes = base + '/' + QFile::encodeName(typed.mid(shown.size()));
    else if (typed == u'~' || typed.startsWith(QStringLiteral("~/")))
        bytes = home + '/' + QFile::encodeName(typed.mid(1));
    else
        bytes = QFile::encodeName(typed);
    const QByteArray& current = base.isEmpty() ? home : base;
    return QByteArray::fromStdString(FolderArgument::absolute(
        std::string_view(bytes.constData(), std::size_t(bytes.size())),
        std::string_view(current.constData(), std::size_t(current.size()))));
}

QString TypedFolder::message(const Verdict& verdict) {
    switch (verdict.state) {
        case State::Folder:
            return {};
        case State::NotFolder:
            return QStringLiteral("ﾌｫﾙﾀﾞではありません");
        case State::Missing:
            return QStringLiteral("見つかりません");
        case State::DanglingLink:
            return QStringLiteral("ﾘﾝｸ先がありません");
        case State::Failed:
            return QStringLiteral("確かめられません(%1)")
                .arg(QString::fromStdString(SystemErrorText::text(verdict.error)));
    }
    return {};
}

bool TypedFolder::check(const QByteArray& path, std::function<void(const Verdict&)> checked) {
    if (gChecks.load() >= kMaxChecks) return false;
    // Counted before the start, as the work may finish and subtract before run() returns.
    gChecks.fetch_add(1);
    const bool started = mDelivery.run(
        [path = path.toStdString()](const std::atomic<bool>&) {
            const CountedCheck counted;
            return verdictOf(path);
        },
        std::move(checked));
    // A task that could not start never ran its work.
    if (!started) gChecks.fetch_sub(1);
    return started;
}

int TypedFolder::underWay() { return gChecks.load(); }

}  // namespace lumbrix
