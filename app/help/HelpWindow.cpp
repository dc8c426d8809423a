#include "HelpWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ColourContrast.h"
#include "UiFont.h"

namespace lumbrix {

namespace {

constexpr int kPageRole = Qt::UserRole;
const QString kNoMatch = QStringLiteral("該当するﾄﾋﾟｯｸはありません");

QPushButton* makeButton(const QString& text, const QString& accessibleName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(accessibleName);
    button->setAutoDefault(false);
    return button;
}

// The pages' colours, from the palette the pages are shown in: the headings' dark blue and the
// tints of table headings and examples where the palette's text stands out on them, as on a light
// palette, and otherwise as near them as that allows, toward the palette's own text and background
// colours (on a dark palette, a light blue heading on a dark tint). The pages are read at length,
// so text is held to the stricter of the two levels of contrast the guidelines name, 7.
QString colourStyleSheet(const QPalette& palette) {
    constexpr double kLeast = 7.0;
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const auto on = [&](const QColor& wanted, const QColor& other, const QColor& fallback) {
        return ColourContrast::readable(wanted, other, fallback, kLeast).name();
    };
    return QStringLiteral(
               "h1, h2 { color: %1; }\na { color: %2; }\nth { background-color: %3; }\n"
               "pre { background-color: %4; }\n")
        .arg(on(QColor(0x1f, 0x3f, 0x7a), base, text),
             on(palette.color(QPalette::Link), base, text),
             on(QColor(0xdd, 0xe4, 0xf0), text, base), on(QColor(0xf2, 0xf2, 0xf2), text, base));
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      mSearchField(new QLineEdit(this)),
      mMatches(new QListWidget(this)),
      mContentsButton(makeButton(QStringLiteral("目次(&C)"), QStringLiteral("目次"), this)),
      mBackButton(makeButton(QStringLiteral("戻る(&B)"), QStringLiteral("戻る"), this)),
      mForwardButton(makeButton(QStringLiteral("進む(&F)"), QStringLiteral("進む"), this)),
      mBrowser(new QTextBrowser(this)) {
    setWindowTitle(QStringLiteral("Lumbrix ﾍﾙﾌﾟ"));
    setFont(UiFont::gothic(12));
    resize(640, 480);

    auto* searchLabel = new QLabel(QStringLiteral("ﾄﾋﾟｯｸの検索(&S):"), this);
    searchLabel->setBuddy(mSearchField);
    mSearchField->setAccessibleName(QStringLiteral("ﾄﾋﾟｯｸの検索"));
    mSearchField->setClearButtonEnabled(true);
    mMatches->setAccessibleName(QStringLiteral("見つかったﾄﾋﾟｯｸ"));
    mBrowser->setAccessibleName(QStringLiteral("ﾍﾙﾌﾟの本文"));
    mBrowser->document()->setDefaultStyleSheet(colourStyleSheet(mBrowser->palette()));
    mBackButton->setEnabled(false);
    mForwardButton->setEnabled(false);

    auto* searchPane = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchPane);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(mSearchField);
    searchLayout->addWidget(mMatches);

    auto* pagePane = new QWidget(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mContentsButton);
    buttons->addWidget(mBackButton);
    buttons->addWidget(mForwardButton);
    buttons->addStretch();
    auto* pageLayout = new QVBoxLayout(pagePane);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addLayout(buttons);
    pageLayout->addWidget(mBrowser);

    auto* splitter = new QSplitter(this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(searchPane);
    splitter->addWidget(pagePane);
    splitter->setSizes({180, 460});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    connect(mSearchField, &QLineEdit::textChanged, this, &HelpWindow::listMatches);
    connect(mSearchField, &QLineEdit::returnPressed, this, &HelpWindow::openChosenMatch);
    connect(mMatches, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showPage(item->data(kPageRole).toUrl()); });
    connect(mContentsButton, &QPushButton::clicked, this,
            [this] { showPage(HelpTopics::contentsPage()); });
    connect(mBackButton, &QPushButton::clicked, mBrowser, &QTextBrowser::backward);
    connect(mForwardButton, &QPushButton::clicked, mBrowser, &QTextBrowser::forward);
    connect(mBrowser, &QTextBrowser::backwardAvailable, mBackButton, &QPushButton::setEnabled);
    connect(mBrowser, &QTextBrowser::forwardAvailable, mForwardButton, &QPushButton::setEnabled);
    connect(mBrowser, &QTextBrowser::sourceChanged, this, &HelpWindow::markShownTopic);

    listMatches(QString());
}

void HelpWindow::showPage(const QUrl& page) { mBrowser->setSource(page); }

void HelpWindow::focusSearch() {
    mSearchField->setFocus(Qt::OtherFocusReason);
    mSearchField->selectAll();
}

QUrl HelpWindow::currentPage() const { return mBrowser->source(); }

QString HelpWindow::currentTitle() const { return mBrowser->documentTitle(); }

void HelpWindow::listMatches(const QString& words) {
    mMatches->clear();
    for (const HelpTopics::Topic& topic : mTopics.find(words)) {
        auto* item = new QListWidgetItem(topic.title, mMatches);
        item->setData(kPageRole, topic.page);
    }
    if (mMatches->count() == 0) {
        // Said in the list, where the user looks for the topics; it cannot be chosen, but it is a
        // message, drawn in the colour of text rather than the faint one of what is disabled.
        auto* none = new QListWidgetItem(kNoMatch, mMatches);
        none->setFlags(Qt::NoItemFlags);
        none->setForeground(mMatches->palette().brush(QPalette::Active, QPalette::Text));
        return;
    }
    mMatches->setCurrentRow(0);
}

void HelpWindow::markShownTopic(const QUrl& page) {
    // Rows hold pages without an anchor, so report.html#top has to become report.html to be found.
    const QUrl shown = page.adjusted(QUrl::RemoveFragment);
    for (int row = 0; row < mMatches->count(); ++row) {
        if (mMatches->item(row)->data(kPageRole).toUrl() == shown) {
            mMatches->setCurrentRow(row);
            return;
        }
    }
    // Reached for the contents page, which is no topic, and for topics the current words filter
    // out. With no current row, Enter in the search field opens nothing.
    mMatches->setCurrentRow(-1);
}

// Enter in the search field opens the topic chosen in the list, which is the first match until
// the user chooses another, so typing a word and pressing Enter is enough.
void HelpWindow::openChosenMatch() {
    // Null when nothing matched or no row is marked.
    if (const QListWidgetItem* item = mMatches->currentItem()) {
        showPage(item->data(kPageRole).toUrl());
    }
}

}  // namespace lumbrix
