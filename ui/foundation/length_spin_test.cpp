/*
 * Drives the length box from outside, through its conversion hooks and through simulated keys, and
 * compares the stored millimetres with the text shown in the display unit. Most tests walk a table
 * of cases: set the unit, build a fresh box, act, then check value, text or signals. The unit is
 * shared by the whole process, so the fixture resets it before each test, and tests that never
 * choose a unit count on centimetres as the result. Expected texts use a decimal comma and a
 * grouping dot.
 */
#include "ui/foundation/length_spin.h"

#include "core/units/internal/unit_cache.h"
#include "core/units/testing/qt_printers.h"
#include "core/units/units.h"
#include "ui/testing/gui_app.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

using units::LengthSpin;
using units::Unit;

class LengthSpinTest : public ::testing::Test
{
  protected:
    // The application object comes first because widgets can't be built without one. Settings and
    // the loaded unit are both reset, so a unit chosen by one test doesn't carry over into the
    // next.
    void SetUp() override
    {
        testing_support::guiApp();
        testing_support::clearSettings();
        units::internal::forgetLoadedUnit();
    }

    // Takes the text by value because validate wants a reference it may change. The cursor
    // position is a dummy, which LengthSpin::validate ignores.
    static QValidator::State check(const LengthSpin& box, QString text)
    {
        int pos = 0;
        return box.validate(text, pos);
    }
};

// The range is set before the value because a double spin box starts with a maximum of 99.99 and
// would clamp 125. The value is rounded to four decimals of a millimetre (12.34567 becomes
// 12.3457), while the shown decimals depend on the unit and on extraDecimals.
TEST_F(LengthSpinTest, ShowsMillimetresInTheDisplayUnit)
{
    LengthSpin box;
    box.setRange(0, 10000);
    box.setValue(125);
    EXPECT_EQ(box.suffix(), QStringLiteral(" cm"));
    EXPECT_EQ(box.text(), QStringLiteral("12,50 cm"));
    EXPECT_EQ(box.decimals(), 4);
    box.setValue(12.34567);
    EXPECT_DOUBLE_EQ(box.value(), 12.3457);

    LengthSpin fine(nullptr, 1);
    fine.setRange(0, 10000);
    fine.setValue(125);
    EXPECT_EQ(fine.text(), QStringLiteral("12,500 cm"));
}

TEST_F(LengthSpinTest, ValidatesTypedText)
{
    struct Case
    {
        Unit unit;
        const char* text;
        QValidator::State state;
    };
    // Intermediate means that more typing could still make the text valid, Invalid that the
    // keystroke is refused. The long fractions probe the slack of 1e-9 mm at the bounds: 5e-10 mm
    // beyond a bound still passes, 2e-9 mm beyond does not. A lone comma is Intermediate because
    // validate receives it as a lone dot. "auto" fails because the special text is compared with
    // its case.
    const Case cases[] = {
        {Unit::Cm, "2,5 cm", QValidator::Acceptable},
        {Unit::Cm, "2,5", QValidator::Acceptable},
        {Unit::Cm, "1.234,5", QValidator::Acceptable},
        {Unit::Cm, "", QValidator::Intermediate},
        {Unit::Cm, " cm", QValidator::Intermediate},
        {Unit::Cm, "-", QValidator::Intermediate},
        {Unit::Cm, ",", QValidator::Intermediate},
        {Unit::Cm, "abc", QValidator::Invalid},
        {Unit::Cm, "2x", QValidator::Invalid},
        {Unit::Cm, "nan", QValidator::Invalid},
        {Unit::Cm, "-1", QValidator::Intermediate},       // below the minimum of 0
        {Unit::Cm, "2.000,01", QValidator::Intermediate}, // 20000.1 mm, above 20000
        {Unit::Mm, "20.000,0000000005", QValidator::Acceptable},
        {Unit::Mm, "20000,000000002", QValidator::Intermediate},
        {Unit::Mm, "-0,0000000005", QValidator::Acceptable},
        {Unit::Cm, "Auto", QValidator::Acceptable}, // the special-value text
        {Unit::Cm, "auto", QValidator::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        units::setCurrent(c.unit);
        LengthSpin box;
        box.setRange(0, 20000);
        box.setSpecialValueText(QStringLiteral("Auto"));
        EXPECT_EQ(check(box, QString::fromUtf8(c.text)), c.state);
    }
}

// Calls the conversion directly, so nothing is clamped or stored. The dot in "2.5" is dropped as a
// group separator, which leaves 25 cm, or 250 mm. Unreadable text falls back to the held 40, and
// the special text stands for the minimum, 5.
TEST_F(LengthSpinTest, ReadsTextAsMillimetres)
{
    LengthSpin box;
    box.setRange(5, 1000);
    box.setValue(40);
    EXPECT_DOUBLE_EQ(box.valueFromText(QStringLiteral("2,5 cm")), 25.0);
    EXPECT_DOUBLE_EQ(box.valueFromText(QStringLiteral("2.5")), 250.0);
    EXPECT_DOUBLE_EQ(box.valueFromText(QStringLiteral("abc")), 40.0);
    box.setSpecialValueText(QStringLiteral("Auto"));
    EXPECT_DOUBLE_EQ(box.valueFromText(QStringLiteral("Auto")), 5.0);
}

TEST_F(LengthSpinTest, FixupClampsToTheNearestBoundInTheDisplayUnit)
{
    struct Case
    {
        Unit unit;
        const char* typed;
        const char* fixed;
    };
    // The bounds are 5 and 1000 mm. 500 cm is 5000 mm and drops to 1000, shown as "100,00 cm"; 100
    // inches are 2540 mm and also drop to 1000, shown as "39,370 pol". Text that is no number is
    // left as typed.
    const Case cases[] = {
        {Unit::Cm, "500", "100,00 cm"},    {Unit::Cm, "-3", "0,50 cm"},
        {Unit::Cm, "42,5 cm", "42,50 cm"}, {Unit::Inch, "100", "39,370 pol"},
        {Unit::Cm, "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        units::setCurrent(c.unit);
        LengthSpin box;
        box.setRange(5, 1000);
        QString text = QString::fromUtf8(c.typed);
        box.fixup(text);
        EXPECT_EQ(text, QString::fromUtf8(c.fixed));
    }
}

TEST_F(LengthSpinTest, TypingAValueSetsMillimetres)
{
    LengthSpin box;
    box.setRange(0, 10000);
    box.show();
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("2,5"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), 25.0);

    // Editing ends with an out-of-range number: the box takes the nearest bound.
    box.selectAll();
    // 2000 cm is 20000 mm, above the maximum, so validate calls the text Intermediate and the box
    // doesn't take it while typing. On Enter, interpretText runs fixup, which clamps it to 10000
    // mm.
    QTest::keyClicks(&box, QStringLiteral("2000"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), 10000.0);
    EXPECT_EQ(box.text(), QStringLiteral("1.000,00 cm"));
}

TEST_F(LengthSpinTest, ConfirmingTheShownTextChangesNothing)
{
    // A click into the box and Enter: the box keeps the exact millimetres it holds, sends no
    // change, and calls its text acceptable even where the rounded number lies a hair outside
    // the range. The number typed again as it was shown ends at the same exact value (on the way
    // the box follows the keys, as it does for every typed number).
    struct Case
    {
        Unit unit;
        double mm;
        const char* typed; // nullptr: Enter without typing
    };
    // At three decimals, 1 mm shows as "0,039", which reads back as 0.9906 mm, below the minimum
    // of 1; only the held-value check keeps it acceptable. "0,3940" must match the shown "0,394"
    // because numbers are compared, not texts.
    const Case cases[] = {
        {Unit::Mm, 10, nullptr},     {Unit::Cm, 10, nullptr},   {Unit::Inch, 10, nullptr},
        {Unit::Inch, 15, nullptr},   {Unit::Inch, 40, nullptr}, {Unit::Inch, 1, nullptr},
        {Unit::Cm, 12.345, nullptr}, {Unit::Inch, 10, "0,394"}, {Unit::Inch, 10, "0,3940"},
        {Unit::Cm, 1500, "150,00"},  {Unit::Cm, 1500, "150,0"}, {Unit::Inch, 1500, "59,055"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.unit) << " " << c.mm << " "
                                        << (c.typed ? c.typed : "(Enter)"));
        units::setCurrent(c.unit);
        LengthSpin box;
        box.setRange(1, 2000);
        box.setValue(c.mm);
        box.show();
        // A widget gets the keyboard focus only in the active window. The focus must arrive after
        // setValue, since focusInEvent records the value that retyped text is matched against.
        QApplication::setActiveWindow(&box);
        box.setFocus();
        QSignalSpy changes(&box, &QDoubleSpinBox::valueChanged);
        QSignalSpy finished(&box, &QAbstractSpinBox::editingFinished);
        if (c.typed) {
            box.selectAll();
            QTest::keyClicks(&box, QString::fromUtf8(c.typed));
        }
        EXPECT_EQ(check(box, box.text()), QValidator::Acceptable);
        QTest::keyClick(&box, Qt::Key_Return);
        // Compared exactly, not nearly: 0,394 inch converts to 10.0076 mm, yet the box must end at
        // 10. By the last key the box has already moved to 9.906 (from "0,39"), so the match comes
        // from the value recorded at focus-in.
        EXPECT_EQ(box.value(), c.mm);
        // Typed cases are left out because the box follows the keys and reports values on the way,
        // such as 7.62 mm for "0,3".
        if (!c.typed) {
            EXPECT_EQ(changes.count(), 0);
        }
        EXPECT_EQ(finished.count(), 1);
    }
}

TEST_F(LengthSpinTest, AValueTypedInAnyUnitIsKeptAsTyped)
{
    struct Case
    {
        Unit unit;
        const char* typed;
        double mm;
    };
    // The box starts at 10 mm, shown in inches as "0,394". "0,3937" is a different number, so it
    // is converted to 9.99998 mm instead of matching the held value, and then rounded to four
    // decimals.
    const Case cases[] = {
        {Unit::Inch, "0,4", 10.16},   {Unit::Inch, "0,375", 9.525}, {Unit::Inch, "0,3937", 9.99998},
        {Unit::Cm, "1,5875", 15.875}, {Unit::Cm, "1", 10},          {Unit::Mm, "9,99", 9.99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        units::setCurrent(c.unit);
        LengthSpin box;
        box.setRange(0, 200);
        box.setValue(10);
        box.show();
        box.setFocus();
        QSignalSpy changes(&box, &QDoubleSpinBox::valueChanged);
        box.selectAll();
        QTest::keyClicks(&box, QString::fromUtf8(c.typed));
        QTest::keyClick(&box, Qt::Key_Return);
        // The box keeps four decimals of a millimetre.
        EXPECT_NEAR(box.value(), c.mm, 5e-5);
        // Only "1" in centimetres leaves the spy empty, since its single key already reads as the
        // held 10 mm. The other cases pass through different values while they are typed.
        EXPECT_EQ(changes.isEmpty(), c.mm == 10);
        if (!changes.isEmpty()) {
            EXPECT_EQ(changes.last().at(0).toDouble(), box.value());
        }
    }
}

TEST_F(LengthSpinTest, StepsByTheUnitsStep)
{
    struct Case
    {
        Unit unit;
        double step;
        const char* after;
    };
    // Steps are in millimetres whatever the unit. The inch step of 3.175 mm is an eighth of an
    // inch: 100 + 3.175 = 103.175 mm, which shows as "4,062 pol".
    const Case cases[] = {
        {Unit::Cm, 1.0, "10,10 cm"},
        {Unit::Mm, 1.0, "101,0 mm"},
        {Unit::Inch, 3.175, "4,062 pol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        units::setCurrent(c.unit);
        LengthSpin box;
        box.setRange(0, 1000);
        box.setValue(100);
        EXPECT_DOUBLE_EQ(box.singleStep(), c.step);
        box.stepUp();
        EXPECT_DOUBLE_EQ(box.value(), 100 + c.step);
        EXPECT_EQ(box.text(), QString::fromUtf8(c.after));
    }
}

TEST_F(LengthSpinTest, OpenBoxesFollowAUnitChangeAtOnce)
{
    LengthSpin a;
    LengthSpin b;
    a.setRange(0, 10000);
    b.setRange(0, 10000);
    a.setValue(125);
    b.setValue(254);
    // Nothing is called on the boxes themselves; both must follow through their connection to the
    // notifier's changed signal. The held 125 mm must survive, although the shown "4,921 pol"
    // would read back as about 124.99 mm.
    units::setCurrent(Unit::Inch);
    EXPECT_EQ(a.text(), QStringLiteral("4,921 pol"));
    EXPECT_EQ(b.text(), QStringLiteral("10,000 pol"));
    EXPECT_DOUBLE_EQ(a.value(), 125.0);
    EXPECT_DOUBLE_EQ(a.singleStep(), 3.175);
    units::setCurrent(Unit::Mm);
    EXPECT_EQ(a.text(), QStringLiteral("125,0 mm"));
    EXPECT_EQ(a.suffix(), QStringLiteral(" mm"));
}

} // namespace
