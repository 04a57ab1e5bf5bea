/*
 * Checks the display unit's setting, its change signal, and the writing and reading of lengths.
 * The fixture starts each test with cleared settings, an unloaded cache and the Brazilian locale,
 * so a test begins in centimetres with a decimal comma. Table-driven tests switch the unit with
 * setCurrent for each row; the tests of loading write the setting directly, to tell what the store
 * holds from what the cache remembers.
 */
#include "core/units/units.h"

#include "core/settings/settings_store.h"
#include "core/settings/testing/settings_sandbox.h"
#include "core/testing/signal_count.h"
#include "core/units/internal/unit_cache.h"
#include "core/units/testing/qt_printers.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using units::Unit;

class UnitsTest : public ::testing::Test
{
  protected:
    // The cached unit and the default locale belong to the whole process, so without this reset
    // the unit or locale left by one test would decide the results of the next.
    void SetUp() override
    {
        testing_support::clearSettings();
        units::internal::forgetLoadedUnit();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // Runs fn and returns how often changed() was sent meanwhile. setCurrent emits before it
    // returns, so the count is complete when fn ends, without an event loop.
    template <typename Fn> static int changesDuring(Fn fn)
    {
        return testing_support::emissionsDuring(units::Notifier::instance(),
                                                &units::Notifier::changed, fn);
    }
};

TEST_F(UnitsTest, StoredValueSelectsTheUnit)
{
    struct Case
    {
        QVariant stored;
        Unit unit;
    };
    // Numbers outside 0 to 2 fall back to centimetres. The text "2" converts like the number,
    // while a word fails the conversion.
    const Case cases[] = {
        {QVariant(), Unit::Cm},
        {0, Unit::Cm},
        {1, Unit::Mm},
        {2, Unit::Inch},
        {7, Unit::Cm},
        {-1, Unit::Cm},
        {QStringLiteral("2"), Unit::Inch},
        {QStringLiteral("polegada"), Unit::Cm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(units::unitFromSetting(c.stored), c.unit);
    }
}

TEST_F(UnitsTest, FirstQueryReadsTheStoreAndLaterQueriesDoNot)
{
    settings::setValue(QStringLiteral("ui/unidade"), 2);
    EXPECT_EQ(units::current(), Unit::Inch);
    EXPECT_EQ(units::suffix(), QStringLiteral(" pol"));
    // This write goes past setCurrent, so the cache is not told: the unit stays Inch although the
    // store now says 1.
    settings::setValue(QStringLiteral("ui/unidade"), 1);
    EXPECT_EQ(units::current(), Unit::Inch);
}

TEST_F(UnitsTest, MissingOrOddSettingGivesCentimetres)
{
    EXPECT_EQ(units::current(), Unit::Cm);
    // The query above has loaded the cache. Without dropping it, "metro" would not be read and the
    // check below would pass on the remembered unit.
    units::internal::forgetLoadedUnit();
    settings::setValue(QStringLiteral("ui/unidade"), QStringLiteral("metro"));
    EXPECT_EQ(units::current(), Unit::Cm);
    EXPECT_DOUBLE_EQ(units::mmPerUnit(), 10.0);
}

TEST_F(UnitsTest, SettingTheUnitInForceWritesAndSendsNothing)
{
    const int changes = changesDuring([] { units::setCurrent(Unit::Cm); });
    EXPECT_EQ(changes, 0);
    // The store was cleared in SetUp, so a missing key, rather than a stored 0, proves that
    // nothing was written.
    EXPECT_FALSE(settings::value(QStringLiteral("ui/unidade")).isValid());
}

TEST_F(UnitsTest, SettingAnotherUnitWritesItAndSendsOneChange)
{
    const int changes = changesDuring([] { units::setCurrent(Unit::Mm); });
    EXPECT_EQ(changes, 1);
    // Store, cache and signal are checked separately, since setCurrent updates each with its own
    // statement.
    EXPECT_EQ(settings::value(QStringLiteral("ui/unidade")).toInt(), 1);
    EXPECT_EQ(units::current(), Unit::Mm);
    EXPECT_EQ(units::suffix(), QStringLiteral(" mm"));
}

TEST_F(UnitsTest, UnitOutsideTheListActsAsCentimetres)
{
    // The value 7 differs from the unit in force, so it is accepted and stored as it is; the
    // lookups are what turn it into centimetres.
    units::setCurrent(static_cast<Unit>(7));
    EXPECT_DOUBLE_EQ(units::mmPerUnit(), 10.0);
    EXPECT_EQ(units::format(125), QStringLiteral("12,50 cm"));
    EXPECT_DOUBLE_EQ(units::spinStepMm(static_cast<Unit>(7)), 1.0);
}

TEST_F(UnitsTest, FormatsInTheDisplayUnitWithBrazilianSeparators)
{
    struct Case
    {
        Unit unit;
        double mm;
        int decimals;
        int extra;
        const char* text;
        const char* formatted;
    };
    // Rows cover the default places, given places and extra places: 125 mm with one extra place
    // has 2 + 1 decimals, and with 0 decimals 12.5 is written as 13.
    const Case cases[] = {
        {Unit::Cm, 0, -1, 0, "0,00", "0,00 cm"},
        {Unit::Cm, 125, -1, 0, "12,50", "12,50 cm"},
        {Unit::Cm, 12345, -1, 0, "1.234,50", "1.234,50 cm"},
        {Unit::Cm, 1400, 1, 0, "140,0", "140,0 cm"},
        {Unit::Cm, 125, -1, 1, "12,500", "12,500 cm"},
        {Unit::Cm, 125, 0, 0, "13", "13 cm"},
        {Unit::Cm, -125, -1, 0, "-12,50", "-12,50 cm"},
        {Unit::Mm, 1234.5, -1, 0, "1.234,5", "1.234,5 mm"},
        {Unit::Mm, 3.14159, 3, 0, "3,142", "3,142 mm"},
        {Unit::Inch, 25.4, -1, 0, "1,000", "1,000 pol"},
        {Unit::Inch, 3.175, -1, 0, "0,125", "0,125 pol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formatted);
        units::setCurrent(c.unit);
        EXPECT_EQ(units::toText(c.mm, c.decimals, c.extra), QString::fromUtf8(c.text));
        EXPECT_EQ(units::format(c.mm, c.decimals, c.extra), QString::fromUtf8(c.formatted));
    }
}

// Examples of typed values name a round length in the unit the user types in.
TEST_F(UnitsTest, AreasOfPiecesInTheDisplayUnitsArea)
{
    struct Case
    {
        Unit unit;
        double mm2;
        const char* text;
    };
    // 293740 / 100 is 2937.4, and 293740 / 645.16 is 455.298, written 455,30. 645.16 mm² is
    // exactly one square inch, and the millimetre row expects square centimetres.
    const Case cases[] = {
        {Unit::Cm, 293740, "2.937,4 cm²"},
        {Unit::Mm, 293740, "2.937,4 cm²"},
        {Unit::Inch, 293740, "455,30 pol²"},
        {Unit::Inch, 645.16, "1,00 pol²"},
        {Unit::Cm, 0, "0,0 cm²"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        units::setCurrent(c.unit);
        EXPECT_EQ(units::formatArea(c.mm2), QString::fromUtf8(c.text));
    }
}

TEST_F(UnitsTest, ExamplesAreWholeNumbersOfTheDisplayUnit)
{
    // 500 / 25.4 is 19.69 and gives 20; -50 / 25.4 is -1.97 and gives -2. 12000 mm checks that
    // "1200" carries no group separator.
    const struct
    {
        Unit unit;
        double mm;
        const char* text;
    } cases[] = {
        {Unit::Cm, 500, "50"},     {Unit::Mm, 500, "500"},  {Unit::Inch, 500, "20"},
        {Unit::Cm, -50, "-5"},     {Unit::Mm, -50, "-50"},  {Unit::Inch, -50, "-2"},
        {Unit::Cm, 12000, "1200"}, {Unit::Inch, 300, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mm);
        units::setCurrent(c.unit);
        EXPECT_EQ(units::exampleText(c.mm), QString::fromLatin1(c.text));
    }
}

TEST_F(UnitsTest, FormatFollowsTheProgramLocaleNotTheSystemOne)
{
    // The test process runs under whatever LANG the machine has; only the default QLocale that
    // the program sets counts.
    EXPECT_EQ(units::format(12345), QStringLiteral("1.234,50 cm"));
    // Unit and length stay the same, so the new separators can come only from the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(units::format(12345), QStringLiteral("1,234.50 cm"));
}

TEST_F(UnitsTest, ReadsTypedTextAsMillimetres)
{
    struct Case
    {
        Unit unit;
        const char* text;
        const char* suffix;
        std::optional<double> mm;
    };
    // "2," becomes "2.", which still reads as 2 and gives 20 mm, while "1,2,3" becomes "1.2.3" and
    // is refused. The suffix is optional, as in "7", but a different one stays in the text and
    // makes it unreadable.
    const Case cases[] = {
        {Unit::Cm, "2,5", "", 25.0},
        {Unit::Cm, "2.5", "", 250.0}, // the dot is a group separator
        {Unit::Cm, "1.234,5", "", 12345.0},
        {Unit::Cm, "12,50 cm", " cm", 125.0},
        {Unit::Cm, "  -3,2  ", "", -32.0},
        {Unit::Cm, "2,", "", 20.0},
        {Unit::Mm, "7", " mm", 7.0},
        {Unit::Inch, "1 pol", " pol", 25.4},
        {Unit::Inch, "0,125", "", 3.175},
        {Unit::Cm, "", "", std::nullopt},
        {Unit::Cm, "abc", "", std::nullopt},
        {Unit::Cm, "2,5 mm", " cm", std::nullopt},
        {Unit::Cm, "nan", "", std::nullopt},
        {Unit::Cm, "inf", "", std::nullopt},
        {Unit::Cm, "1,2,3", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        units::setCurrent(c.unit);
        const std::optional<double> mm =
            units::parseLength(QString::fromUtf8(c.text), QString(), QString::fromUtf8(c.suffix));
        // A fatal check, because the comparison below reads both optionals: going on with only one
        // of them filled would dereference an empty one.
        ASSERT_EQ(mm.has_value(), c.mm.has_value());
        if (mm) {
            // Multiplying by 25.4 is not exact in binary, so the lengths are compared within a
            // tolerance.
            EXPECT_NEAR(*mm, *c.mm, 1e-9);
        }
    }
}

TEST_F(UnitsTest, ANumberAsItWasShownReadsAsTheLengthItWasWrittenFrom)
{
    struct Case
    {
        Unit unit;
        double number;
        int decimals;
        std::optional<double> mm;
    };
    const double held[] = {10, 1500};
    // 1500 / 25.4 is 59.0551: it shows as 59,055 with the default three places and as 59,1 with
    // one, so 59.1 matches only when the same number of decimals is passed.
    const Case cases[] = {
        {Unit::Inch, 0.394, -1, 10},    // "0,394" and not 10.0076 mm
        {Unit::Inch, 59.055, -1, 1500}, // the second held length
        {Unit::Inch, 59.1, 1, 1500},    // with the decimals it was written with
        {Unit::Inch, 59.1, -1, std::nullopt}, {Unit::Cm, 1, -1, 10}, {Unit::Mm, 10, -1, 10},
        {Unit::Inch, 0.4, -1, std::nullopt}, // another number: the caller converts it
        {Unit::Cm, 150.01, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.unit) << " " << c.number);
        units::setCurrent(c.unit);
        // Equality can be exact here, since the function returns the held value itself and not one
        // computed from the number.
        EXPECT_EQ(units::heldLengthShownAs(c.number, held, c.decimals), c.mm);
    }
}

TEST_F(UnitsTest, NumericTextCutsPrefixAndSuffixOnlyWhereTheyStand)
{
    // The suffix goes first, then the prefix, leaving "1.200,5"; the group dot is removed and the
    // comma becomes a dot.
    EXPECT_EQ(units::numericText(QStringLiteral("L: 1.200,5 cm"), QStringLiteral("L: "),
                                 QStringLiteral(" cm")),
              QStringLiteral("1200.5"));
    // The suffix is cut only at the end of the text, and below only when its letter case matches.
    EXPECT_EQ(units::numericText(QStringLiteral("cm 12"), QString(), QStringLiteral(" cm")),
              QStringLiteral("cm 12"));
    EXPECT_EQ(units::numericText(QStringLiteral("12 CM"), QString(), QStringLiteral(" cm")),
              QStringLiteral("12 CM"));
}

} // namespace
