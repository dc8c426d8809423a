#pragma once

#include <QAbstractButton>
#include <QStyleOptionTab>
#include <optional>

namespace lumbrix {

// One page's tab on the window's PageTabBar, drawn as the style draws a tab of a tab bar. It is
// checked while its page is shown; a press shows the page (PageTabBar connects it). It takes no
// keyboard focus of its own: the bar does, and marks the current tab as focused while it has it.
class PageTab : public QAbstractButton {
    Q_OBJECT
public:
    PageTab(const QString& text, QWidget* parent = nullptr);

    // Where the tab stands in its row and beside the checked one, for the style's drawing.
    void setPlace(QStyleOptionTab::TabPosition position,
                  QStyleOptionTab::SelectedPosition selected);
    // Draws the keyboard focus on this tab (the bar has the focus and this tab is current).
    void setFocusShown(bool shown);
    // The tab's look for the style, as it is now.
    QStyleOptionTab styleOption() const;

    // The size the style gives a tab of this text: the text whole, with the style's spacing. The
    // bar asks for it many times as it lays its rows out; the text is measured once per font.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Only another page being shown unchecks a tab; a click on the current one leaves it.
    void nextCheckState() override {}

private:
    QStyleOptionTab::TabPosition mPosition = QStyleOptionTab::OnlyOneTab;
    QStyleOptionTab::SelectedPosition mSelected = QStyleOptionTab::NotAdjacent;
    bool mFocusShown = false;
    // The size of the text in the tab's font, once measured.
    mutable std::optional<QSize> mTextSize;
};

}  // namespace lumbrix
