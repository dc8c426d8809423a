#include "WholeTitle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace lumbrix {

namespace {

// The title bar's icon, its buttons (minimize, maximize, close) and the margins around the title.
constexpr int kTitleBarButtons = 5;

}  // namespace

int WholeTitle::width(const QString& title, const QWidget& dialog) {
    QFont face = QApplication::font("QMdiSubWindowTitleBar");
    face.setBold(true);
    const int button = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
    return QFontMetrics(face).horizontalAdvance(title) + kTitleBarButtons * button;
}

void WholeTitle::fit(QWidget& dialog) {
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), width(dialog.windowTitle(), dialog)));
}

}  // namespace lumbrix
