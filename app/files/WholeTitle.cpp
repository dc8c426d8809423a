#include "WholeTitle.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace lumbrix {

namespace {

// The title bar's icon, its buttons (minimize, maximize, close) and the room around the title,
// each as wide as the bar is high.
constexpr int kTitleBarButtons = 6;

}  // namespace

int WholeTitle::width(const QString& title, const QWidget& dialog) {
    // Window managers draw titles in a bold face of the desktop's own: Qt's face for title bars
    // where the platform names one, else the window's; a bold sans serif is measured too, as
    // the wider of the two.
    int widest = 0;
    for (QFont face :
         {QApplication::font("QMdiSubWindowTitleBar"), QFont(QStringLiteral("Sans Serif"))}) {
        face.setPixelSize(
            std::max(12, QFontInfo(QApplication::font("QMdiSubWindowTitleBar")).pixelSize()));
        face.setBold(true);
        widest = std::max(widest, QFontMetrics(face).horizontalAdvance(title));
    }
    const int button = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
    return widest + kTitleBarButtons * button;
}

void WholeTitle::fit(QWidget& dialog) {
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), width(dialog.windowTitle(), dialog)));
}

}  // namespace lumbrix
