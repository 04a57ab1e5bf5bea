/*
 * Exercises the grading rules through the real settings calls: the stored bytes, unreadable
 * values, applying a rule to a list of sizes and the display text. The fixture resets the
 * settings, locale and unit before each test, so the tests do not depend on their order.
 */
#include "ui/pattern/model/grading_rules.h"

#include <gtest/gtest.h>

#include "core/settings/settings_store.h"
#include "core/settings/testing/settings_sandbox.h"
#include "core/units/testing/qt_printers.h"
#include "core/units/units.h"

#include <QJsonArray>
#include <QLocale>

namespace {

using namespace pattern_page;

class GradingRules : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Without this, a rule saved by one test would still be there when another expects
        // loadGradingRules() to be empty.
        testing_support::clearSettings();
        // Locale and unit fix the expected text: a decimal comma, and 5 mm shown as 0,50.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        units::setCurrent(units::Unit::Cm);
    }
};

TEST_F(GradingRules, StoredAsOneCompactObject)
{
    EXPECT_TRUE(loadGradingRules().isEmpty());
    QJsonObject rules;
    rules.insert(QStringLiteral("Cintura frente"), gradingRuleOf({{"G", {5, 0}}, {"GG", {0, 10}}}));
    saveGradingRules(rules);
    // Compares raw bytes, so a change to indentation, key order or number format fails here even
    // if loading still worked.
    EXPECT_EQ(settings::value(QString::fromLatin1(kGradingRulesKey)).toByteArray(),
              QByteArray(R"({"Cintura frente":{"G":[5,0],"GG":[0,10]}})"));
    EXPECT_EQ(loadGradingRules(), rules);
}

TEST_F(GradingRules, UnreadableSettingReadsAsNoRules)
{
    // Three ways to be unreadable: no JSON at all, valid JSON whose top level is an array, and an
    // object cut off halfway.
    for (const char* stored : {"not json", "[1,2]", "{\"a\":"}) {
        SCOPED_TRACE(stored);
        settings::setValue(QString::fromLatin1(kGradingRulesKey), QByteArray(stored));
        EXPECT_TRUE(loadGradingRules().isEmpty());
    }
}

TEST_F(GradingRules, AppliedToTheDraftsSizesCountingTheMissingOnes)
{
    const QJsonObject rule = gradingRuleOf({{"P", {-4, -2}}, {"M", {0, 0}}, {"G", {4, 2}}});
    // PP P M G GG with base M: P and G come (M too: the canvas drops the base), PP and GG are
    // missing, the base is never counted.
    RuleApplication a = applyGradingRule(rule, {"PP", "P", "M", "G", "GG"}, "M");
    EXPECT_EQ(a.missing, 2);
    EXPECT_EQ(a.table.size(), 3u);
    EXPECT_EQ(a.table["G"], (core::Vec2{4, 2}));
    a = applyGradingRule(rule, {"36", "38", "40"}, "38");
    EXPECT_TRUE(a.table.empty());
    // None of the three sizes is in the rule, but 38 is the base, so only 36 and 40 count.
    EXPECT_EQ(a.missing, 2);
    // Values that are not arrays of numbers apply as zero offsets.
    QJsonObject odd;
    odd.insert(QStringLiteral("G"), QStringLiteral("x"));
    odd.insert(QStringLiteral("GG"), QJsonArray{QStringLiteral("a"), 3});
    // "x" is no array, so both its offsets read as 0; in ["a", 3] only the text becomes 0 and the
    // 3 is kept.
    a = applyGradingRule(odd, {"M", "G", "GG"}, "M");
    EXPECT_EQ(a.table["G"], (core::Vec2{0, 0}));
    EXPECT_EQ(a.table["GG"], (core::Vec2{0, 3}));
}

TEST_F(GradingRules, ListTextInKeyOrderAndDisplayUnit)
{
    // P is given first but listed last: the text follows the sorted JSON keys, not the order of
    // the draft's sizes.
    const QJsonObject rule = gradingRuleOf({{"P", {-5, 0}}, {"GG", {0, 10}}, {"G", {5, 0}}});
    EXPECT_EQ(
        gradingRuleText(QStringLiteral("Cintura frente"), rule),
        QString::fromUtf8("Cintura frente — G (0,50; 0,00), GG (0,00; 1,00), P (-0,50; 0,00)"));
}

} // namespace
