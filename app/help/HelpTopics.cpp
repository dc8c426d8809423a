#include "HelpTopics.h"

#include <QFile>
#include <QStringView>
#include <QTextDocument>
#include <algorithm>

// Outside the namespace: the declaration that Q_INIT_RESOURCE makes must name the global symbol.
// Calling it pulls the compiled pages out of the static library into every program that asks for
// help, which the linker would otherwise drop as unreferenced; calling it twice does no harm.
static void initHelpResources() { Q_INIT_RESOURCE(help); }

namespace lumbrix {

namespace {

struct TopicPage {
    int context;
    QStringView file;
};

// In the order of the contents page.
constexpr TopicPage kTopicPages[] = {
    {10, u"main-window.html"},     {100, u"search-target.html"}, {110, u"size-list.html"},
    {120, u"disk-size-list.html"}, {130, u"report.html"},        {140, u"settings.html"},
    {150, u"results-open.html"},   {151, u"results-save.html"},  {152, u"results-compare.html"},
    {153, u"results-csv.html"},    {160, u"folder-size.html"},   {170, u"map.html"},
    {180, u"duplicates.html"},     {190, u"kinds.html"},
};

QUrl helpPage(QStringView file) { return QUrl(QStringLiteral("qrc:/help/").append(file)); }

// NFKC makes half-width katakana full-width; katakana then become hiragana, so that ごみ箱, ゴミ箱
// and ｺﾞﾐ箱 are one word, as a Japanese reader takes them.
QString folded(const QString& text) {
    QString result = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (QChar& c : result)
        if (c.unicode() >= u'ァ' && c.unicode() <= u'ヶ') c = QChar(c.unicode() - (u'ァ' - u'ぁ'));
    return result;
}

}  // namespace

HelpTopics::HelpTopics() {
    initHelpResources();
    for (const TopicPage& entry : kTopicPages) {
        const QUrl page = helpPage(entry.file);
        QFile file(QStringLiteral(":") + page.path());
        QTextDocument document;
        document.setBaseUrl(page);
        if (file.open(QIODevice::ReadOnly)) document.setHtml(QString::fromUtf8(file.readAll()));
        mTopics.append({entry.context, page, document.metaInformation(QTextDocument::DocumentTitle),
                        folded(document.toPlainText())});
    }
}

QUrl HelpTopics::contentsPage() { return helpPage(u"index.html"); }

QUrl HelpTopics::pageFor(int context) {
    for (const TopicPage& entry : kTopicPages) {
        if (entry.context == context) return helpPage(entry.file);
    }
    return contentsPage();
}

int HelpTopics::contextOf(const QUrl& page) {
    const QUrl withoutAnchor = page.adjusted(QUrl::RemoveFragment);
    for (const TopicPage& entry : kTopicPages) {
        if (helpPage(entry.file) == withoutAnchor) return entry.context;
    }
    return 0;
}

QList<HelpTopics::Topic> HelpTopics::find(const QString& words) const {
    const QStringList wanted = folded(words).simplified().split(u' ', Qt::SkipEmptyParts);
    QList<Topic> found;
    for (const Topic& topic : mTopics) {
        const bool holdsAll = std::ranges::all_of(
            wanted, [&topic](const QString& word) { return topic.foldedText.contains(word); });
        if (holdsAll) found.append(topic);
    }
    return found;
}

}  // namespace lumbrix
