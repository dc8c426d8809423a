#include "CancelToken.h"

#include <thread>

namespace lumbrix {

// enter() and abandon() each store their own flag before they look at the other's, both in one
// total order (sequentially consistent): either the searching thread sees the abandon and stays
// out, or the owner sees it inside and waits for its leave().
bool CancelToken::enter() {
    mInside.store(true, std::memory_order_seq_cst);
    if (!mAbandoned.load(std::memory_order_seq_cst)) return true;
    mInside.store(false, std::memory_order_relaxed);
    return false;
}

void CancelToken::abandon() {
    cancel();
    mAbandoned.store(true, std::memory_order_seq_cst);
    while (mInside.load(std::memory_order_seq_cst)) std::this_thread::yield();
}

}  // namespace lumbrix
