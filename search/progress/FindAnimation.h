#pragma once

#include <QTimer>
#include <QWidget>

namespace lumbrix {

// The small picture that moves while a search runs: a magnifying glass sweeping over a stack of
// pages, drawn by the program frame by frame. At rest it shows its last frame.
class FindAnimation : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrames = 24;
    static constexpr int kStopFrame = kFrames - 1;

    explicit FindAnimation(QWidget* parent = nullptr);

    void start();
    // Stops and shows the rest frame.
    void stop();
    bool isPlaying() const { return mTimer.isActive(); }
    int frame() const { return mFrame; }

    QSize sizeHint() const override { return {48, 50}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer mTimer;
    int mFrame = kStopFrame;
};

}  // namespace lumbrix
