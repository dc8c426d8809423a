#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

namespace lumbrix::test {

// Answers the message boxes the window puts up, as a person would: each box is recorded with its
// texts and default button, `before` runs while the box is up, and then the button is pressed.
class Answerer : public QObject {
public:
    struct Seen {
        QString title;
        QString text;
        QString details;
        QMessageBox::StandardButton defaultButton;
    };
    std::vector<Seen> seen;
    std::function<void()> before;

    explicit Answerer(std::vector<QMessageBox::StandardButton> answers)
        : mAnswers(std::move(answers)) {
        connect(&mTimer, &QTimer::timeout, this, &Answerer::look);
        mTimer.start(5);
    }

private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        seen.push_back({box->windowTitle(), box->text() + u'\n' + box->informativeText(),
                        box->detailedText(), box->standardButton(box->defaultButton())});
        if (before) std::exchange(before, nullptr)();
        const QMessageBox::StandardButton answer =
            seen.size() <= mAnswers.size() ? mAnswers[seen.size() - 1] : QMessageBox::Ok;
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->close();
    }

    std::vector<QMessageBox::StandardButton> mAnswers;
    QTimer mTimer;
};

}  // namespace lumbrix::test
