#include "FindAnimation.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace lumbrix {

namespace {

// Fast enough to read as motion, slow enough to cost nothing next to the walk.
constexpr int kFrameMilliseconds = 70;

}  // namespace

FindAnimation::FindAnimation(QWidget* parent) : QWidget(parent) {
    mTimer.setInterval(kFrameMilliseconds);
    connect(&mTimer, &QTimer::timeout, this, [this] {
        mFrame = (mFrame + 1) % kFrames;
        update();
    });
}

void FindAnimation::start() {
    mFrame = 0;
    mTimer.start();
    update();
}

void FindAnimation::stop() {
    mTimer.stop();
    mFrame = kStopFrame;
    update();
}

void FindAnimation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();

    // Two pages, the back one offset, with a few lines of text.
    const QRectF page(w * 0.12, h * 0.10, w * 0.55, h * 0.72);
    for (const QPointF offset : {QPointF(w * 0.18, h * 0.08), QPointF(0, 0)}) {
        const QRectF sheet = page.translated(offset);
        painter.setPen(QPen(QColor(96, 96, 96), 1));
        painter.setBrush(Qt::white);
        painter.drawRect(sheet);
        painter.setPen(QPen(QColor(150, 150, 150), 1));
        for (int line = 1; line <= 5; ++line) {
            const qreal y = sheet.top() + sheet.height() * line / 6.5;
            painter.drawLine(QPointF(sheet.left() + 4, y), QPointF(sheet.right() - 4, y));
        }
    }

    // The glass circles over the pages, one turn per cycle.
    const qreal angle = 2 * std::numbers::pi * mFrame / kFrames;
    const QPointF centre(w * 0.42 + std::cos(angle) * w * 0.14,
                         h * 0.40 + std::sin(angle) * h * 0.12);
    const qreal radius = w * 0.16;
    painter.setPen(QPen(QColor(0, 0, 160), 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF handle = centre + QPointF(radius * 0.7, radius * 0.7);
    painter.drawLine(handle, handle + QPointF(radius * 0.9, radius * 0.9));
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.setBrush(QColor(0, 200, 220, 110));
    painter.drawEllipse(centre, radius, radius);
}

}  // namespace lumbrix
