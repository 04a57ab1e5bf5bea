/*
 * Runs the notch series dialog three times in one test: confirmed as it opens, confirmed with a
 * spacing, and left without OK. Each handler is set before the call that opens its dialog, because
 * askNotchSeries blocks.
 */
#include "ui/pattern/dialogs/notch_series_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include "ui/pattern/dialogs/testing/dialog_test.h"

namespace {

using testing_support::formField;

// Adds nothing to the base fixture; these tests need no canvas of their own.
class NotchSeriesDialog : public testing_support::DialogTest
{
};

TEST_F(NotchSeriesDialog, EqualPartsOrASpacing)
{
    onNextDialog([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Piques em série"));
        auto* count = formField<QSpinBox>(d, QStringLiteral("Quantos piques"));
        auto* spacing = formField<QDoubleSpinBox>(d, QStringLiteral("Ou um a cada"));
        EXPECT_EQ(count->value(), 3);
        EXPECT_TRUE(count->isEnabled());
        EXPECT_FALSE(spacing->isEnabled());
        picture(d, "piques_em_serie.png");
        okOf(d)->click();
    });
    std::optional<pattern_page::NotchSeries> s = pattern_page::askNotchSeries(nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->count, 3);
    // The spacing box holds 50 at this point, but with equal parts ticked the result must be 0.
    EXPECT_EQ(s->spacing, 0);

    onNextDialog([](QDialog* d) {
        // Set before equal parts is unticked, to show that the count survives its box being
        // disabled.
        formField<QSpinBox>(d, QStringLiteral("Quantos piques"))->setValue(7);
        d->findChild<QCheckBox*>()->setChecked(false);
        auto* spacing = formField<QDoubleSpinBox>(d, QStringLiteral("Ou um a cada"));
        EXPECT_TRUE(spacing->isEnabled());
        EXPECT_FALSE(formField<QSpinBox>(d, QStringLiteral("Quantos piques"))->isEnabled());
        EXPECT_EQ(spacing->value(), 50);
        okOf(d)->click();
    });
    s = pattern_page::askNotchSeries(nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->count, 7);
    EXPECT_EQ(s->spacing, 50);

    // The empty handler confirms nothing, so no value may come back.
    onNextDialog([](QDialog*) {});
    EXPECT_FALSE(pattern_page::askNotchSeries(nullptr));
}

} // namespace
