#include "NcduExportCommand.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include "Computer.h"
#include "FolderDialog.h"
#include "NcduExportWriter.h"
#include "ResultsFileCommands.h"

namespace lumbrix {

bool NcduExportCommand::prepare(const SearchSettings& settings) {
    if (!std::holds_alternative<SearchSettings::Folder>(settings.target)) {
        QMessageBox::information(mWindow, mWindow->windowTitle(),
                                 QStringLiteral("ncdu 形式には 1 つのﾌｫﾙﾀﾞの検索を書き出します。\n"
                                                "検索するﾌｫﾙﾀﾞを選んでから書き出してください。"));
        return false;
    }
    ResultsFacts facts;
    facts.settings = settings;
    facts.ended = QDateTime::currentDateTime();
    QString proposed = ResultsFileCommands::proposedName(facts);
    proposed = proposed.left(proposed.lastIndexOf(u'.')) + QStringLiteral(".json");
    const QByteArray folder = mPath.isEmpty()
                                  ? QByteArray::fromStdString(Computer::homeFolder())
                                  : QFile::encodeName(QFileInfo(mPath).path());
    const QByteArray path = FolderDialog::getFile(mWindow, QStringLiteral("ncdu 形式で書き出し"),
                                                  {"json", true}, folder, proposed);
    if (path.isEmpty()) return false;
    mPath = QFile::decodeName(path);
    mPrepared = NcduExportWriter::toFile(path.toStdString());
    return true;
}

std::shared_ptr<WalkObserver> NcduExportCommand::takeObserver() {
    mRunning = std::move(mPrepared);
    return mRunning;
}

QString NcduExportCommand::runEnded(bool done) {
    if (!mRunning) return {};
    const std::shared_ptr<NcduExportWriter> writer = std::move(mRunning);
    const QString name = QFileInfo(mPath).fileName();
    // A run that did not end by itself may still be on its thread: its writer is not read.
    if (!done) return QStringLiteral("検索が終わらなかったため、%1 には書き出していません").arg(name);
    if (writer->written()) return QStringLiteral("ncdu 形式で %1 に書き出しました").arg(name);
    const QString failed = QStringLiteral("%1 に書き出せません: %2")
                               .arg(mPath, QString::fromStdString(writer->failure()));
    QMessageBox::warning(mWindow, mWindow->windowTitle(), failed);
    return failed;
}

}  // namespace lumbrix
