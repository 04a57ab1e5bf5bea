// Test support of the page's dialogs: the drafting canvas fixture in the light theme with the
// display unit in centimetres, and the pictures the dialogs' tests leave for a person to look at.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include <functional>

#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/foundation/theme.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/widget_lookup.h"
#include "ui/testing/widget_pictures.h"

namespace testing_support {

class DialogTest : public CanvasTest
{
  protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        theme::apply(qApp, theme::Kind::Light);
        units::setCurrent(units::Unit::Cm);
    }

    // Answers the next modal dialog with `drive`, which ends it or leaves it to be closed.
    static void onNextDialog(const std::function<void(QDialog*)>& drive)
    {
        answerNext<QDialog>([drive](QDialog* d) {
            drive(d);
            if (d->isVisible())
                d->reject();
        });
    }
    static QPushButton* okOf(QDialog* d)
    {
        return d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    static void picture(QDialog* d, const char* name)
    {
        EXPECT_TRUE(d->grab().save(
            picturePath(QString::fromLatin1(name), QStringLiteral("ui/pattern/dialogs"))));
    }
};

} // namespace testing_support
