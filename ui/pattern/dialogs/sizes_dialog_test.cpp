/*
 * Runs editSizes() with a scripted handler in the user's place and checks the sizes, the base and
 * the undo history it leaves. The handlers change the field or the ready grade and read the
 * dependent widgets straight away, as the dialog's connections run at once. A handler that does
 * not end the dialog leaves it to onNextDialog(), which rejects it. The self test needs no
 * handler, because the dialog accepts itself.
 */
#include "ui/pattern/dialogs/sizes_dialog.h"

#include <QComboBox>
#include <QLineEdit>

#include "ui/pattern/dialogs/testing/dialog_test.h"
#include "ui/testing/text_fit.h"

namespace {

using Sizes = std::vector<std::string>;

class SizesDialog : public testing_support::DialogTest
{
  protected:
    static QLineEdit* field(QDialog* d) { return d->findChild<QLineEdit*>("listaTamanhos"); }
    static QComboBox* base(QDialog* d) { return d->findChild<QComboBox*>("tamanhoBase"); }
    // This choice has no object name, so it is found by the label of its form row.
    static QComboBox* grades(QDialog* d)
    {
        return testing_support::formField<QComboBox>(d, QStringLiteral("Grade pronta"));
    }
    // On a choice that cannot be typed into, setCurrentText() selects the entry with that text and
    // does nothing if there is none, so the text must match exactly.
    static void choose(QComboBox* c, const char* text) { c->setCurrentText(QString::fromUtf8(text)); }
};

TEST_F(SizesDialog, DraftWithoutSizesStoresAnEmptyList)
{
    onNextDialog([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Tamanhos da gradação"));
        EXPECT_TRUE(field(d)->text().isEmpty());
        EXPECT_EQ(base(d)->count(), 0);
        okOf(d)->click();
    });
    EXPECT_TRUE(pattern_page::editSizes(nullptr, *canvas));
    EXPECT_TRUE(draft().sizes.empty());
    EXPECT_EQ(draft().baseSize, "");
    // Confirming is recorded as a step even when the list is empty.
    EXPECT_EQ(lastLabel(), "Tamanhos");
}

TEST_F(SizesDialog, ReadyGradesKeepTheBaseOrTakeTheMiddle)
{
    canvas->setSizes({"P", "M", "G", "GG"}, "M");
    onNextDialog([](QDialog* d) {
        EXPECT_EQ(field(d)->text(), QStringLiteral("P M G GG"));
        EXPECT_EQ(base(d)->currentText(), QStringLiteral("M"));
        choose(grades(d), "P M G GG XG");
        EXPECT_EQ(field(d)->text(), QStringLiteral("P M G GG XG"));
        // The new list still holds M, so the base stays.
        EXPECT_EQ(base(d)->currentText(), QStringLiteral("M"));
        choose(grades(d), "34 a 46");
        EXPECT_EQ(base(d)->currentText(), QStringLiteral("40")); // index 3 of 7
        // Back on the first entry, which has no sizes: the field keeps the last grade.
        grades(d)->setCurrentIndex(0);
        EXPECT_EQ(field(d)->text(), QStringLiteral("34 36 38 40 42 44 46"));
        d->resize(460, d->sizeHint().height());
        picture(d, "tamanhos.png");
        okOf(d)->click();
    });
    EXPECT_TRUE(pattern_page::editSizes(nullptr, *canvas));
    EXPECT_EQ(draft().sizes, (Sizes{"34", "36", "38", "40", "42", "44", "46"}));
    EXPECT_EQ(draft().baseSize, "40");
}

TEST_F(SizesDialog, TypedListAndBaseThatLeavesIt)
{
    canvas->setSizes({"P", "M", "G"}, "P");
    onNextDialog([](QDialog* d) {
        field(d)->setText(QStringLiteral("M G GG"));
        // M G GG has three sizes, so the middle is index 1.
        EXPECT_EQ(base(d)->currentText(), QStringLiteral("G")); // P is gone: the middle size
        field(d)->setText(QStringLiteral("P M G GG"));
        // The size kept is the one now shown in the choice, not the base the draft had when the
        // dialog opened.
        EXPECT_EQ(base(d)->currentText(), QStringLiteral("G")); // P typed back stays unchosen
        // Semicolon, comma and space all separate; the empty part and the second P are dropped.
        field(d)->setText(QStringLiteral("P;M,,G P"));
        okOf(d)->click();
    });
    EXPECT_TRUE(pattern_page::editSizes(nullptr, *canvas));
    EXPECT_EQ(draft().sizes, (Sizes{"P", "M", "G"}));
    EXPECT_EQ(draft().baseSize, "G");
}

TEST_F(SizesDialog, CancelChangesNothing)
{
    canvas->setSizes({"P", "M"}, "M");
    const std::size_t steps = undoCount();
    // Neither button is pressed, so onNextDialog() rejects the dialog.
    onNextDialog([](QDialog* d) { field(d)->setText(QStringLiteral("36 38")); });
    EXPECT_FALSE(pattern_page::editSizes(nullptr, *canvas));
    EXPECT_EQ(draft().sizes, (Sizes{"P", "M"}));
    EXPECT_EQ(undoCount(), steps);
}

// At the size it opens with, the dialog shows its placeholder and its first ready grade whole
// (both had been cut: "ex.: P M G GG (separe por es…", "Escolha uma grade pronta…").
TEST_F(SizesDialog, OpensWithItsTextsWhole)
{
    onNextDialog([](QDialog* d) {
        // Qt opens a window at its size hint, but at most two thirds of the screen, and the
        // offscreen screen is 800 px wide.
        d->resize(d->sizeHint());
        // Lets the new size reach the layout before the texts are measured.
        QCoreApplication::processEvents();
        EXPECT_TRUE(field(d)->text().isEmpty());
        EXPECT_EQ(grades(d)->currentIndex(), 0);
        EXPECT_EQ(testing_support::cutTexts(d), QStringList());
        picture(d, "tamanhos_abertura.png");
    });
    EXPECT_FALSE(pattern_page::editSizes(nullptr, *canvas));
}

TEST_F(SizesDialog, SelfTestTypesTheListAndAccepts)
{
    qputenv("ZQ_TEST_TAMANHOS", "PP P M G GG");
    const bool confirmed = pattern_page::editSizes(nullptr, *canvas);
    // Removed before the checks, since dialogs opened later in the same process would otherwise
    // accept themselves too.
    qunsetenv("ZQ_TEST_TAMANHOS");
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(draft().sizes, (Sizes{"PP", "P", "M", "G", "GG"}));
    // There was no base to keep, so the middle is taken: index 2 of 5.
    EXPECT_EQ(draft().baseSize, "M");
}

} // namespace
