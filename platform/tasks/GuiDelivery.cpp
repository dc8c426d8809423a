/*
 * Numbers each request, and compares that number on the receiver's thread before delivering.
 */
#include "GuiDelivery.h"

namespace lumbrix {

GuiDelivery::~GuiDelivery() { drop(); }

std::function<void()> GuiDelivery::forward(std::function<void()> deliver) {
    drop();
    mPending = true;
    return [this, request = mRequest, deliver = std::move(deliver)] {
        QMetaObject::invokeMethod(
            &mReceiver,
            [this, request, deliver] {
                if (request != mRequest) return;
                // Cleared before deliver() runs, so that a new request made inside it is not wiped
                // out afterwards.
                mPending = false;
                mTask.reset();
                deliver();
            },
            Qt::QueuedConnection);
    };
}

void GuiDelivery::drop() {
    ++mRequest;
    mPending = false;
    mTask.reset();
}

}  // namespace lumbrix
