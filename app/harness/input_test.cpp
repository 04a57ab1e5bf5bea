#include "app/harness/input.h"

#include "app/harness/report.h"
#include "ui/testing/gui_app.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The dialog that the caller opens with exec() right after is the one answered, and the
// answer's choice ends the exec.
TEST(NextModalDialog, AnswersTheDialogOpenedRightAfter)
{
    testing_support::guiApp();
    QDialog dialog;
    QDialog* answered = nullptr;
    harness::onNextModalDialog([&answered](QDialog* d) {
        answered = d;
        d->done(7);
    });
    // Should the answer never come, the dialog ends by itself instead of hanging the test.
    QTimer::singleShot(60000, &dialog, [&dialog] { dialog.done(0); });
    EXPECT_EQ(dialog.exec(), 7);
    EXPECT_EQ(answered, &dialog);
}

// With no modal dialog when its time comes the answer is dropped: a dialog opened later is
// not answered.
TEST(NextModalDialog, NothingWithoutAModalDialogAndNoSecondTry)
{
    testing_support::guiApp();
    int calls = 0;
    harness::onNextModalDialog([&calls](QDialog* d) {
        ++calls;
        d->done(7);
    });
    harness::waitEvents(1000);
    QDialog late;
    QTimer::singleShot(800, &late, [&late] { late.done(0); });
    EXPECT_EQ(late.exec(), 0);
    EXPECT_EQ(calls, 0);
}

} // namespace
