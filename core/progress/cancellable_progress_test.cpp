/*
 * Presses a display's cancel twice and checks that the flag stays set while the signal arrives
 * once.
 */
#include "core/progress/cancellable_progress.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// A display whose cancel button the test presses.
class PressedProgress : public CancellableProgress
{
  public:
    void press() { cancel(); }
};

TEST(CancellableProgress, CancelsOnceAndTellsOnce)
{
    PressedProgress progress;
    int told = 0;
    // The lambda runs directly inside press(), so told is current without an event loop.
    QObject::connect(&progress, &CancellableProgress::canceled, [&] { ++told; });
    EXPECT_FALSE(progress.wasCanceled());
    progress.press();
    EXPECT_TRUE(progress.wasCanceled());
    progress.press();
    EXPECT_TRUE(progress.wasCanceled());
    EXPECT_EQ(told, 1);
}

} // namespace
} // namespace core
