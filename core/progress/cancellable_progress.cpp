/*
 * Sets the flag before emitting, so a slot already sees wasCanceled() true and a nested cancel()
 * returns at once.
 */
#include "core/progress/cancellable_progress.h"

namespace core {

CancellableProgress::~CancellableProgress() = default;

void CancellableProgress::cancel()
{
    if (canceled_)
        return;
    canceled_ = true;
    emit canceled();
}

} // namespace core
