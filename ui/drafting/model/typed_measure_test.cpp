/*
 * Checks the typed-value rules with tables of texts and their expected numbers, points or
 * messages. Cases whose result depends on the display unit choose it through useUnit before
 * parsing, because that unit is global state which both the bounds and the messages read. Contexts
 * and expected points are in millimetres while the texts are in the chosen unit, so 500 typed in
 * centimetres is expected as 5000. Outputs are often preset to a value no case expects, to reveal
 * whether the parser wrote them.
 */
#include "ui/drafting/model/typed_measure.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/drafting/model/testing/unit_sandbox.h"
#include "core/units/testing/qt_printers.h"

namespace drafting {
namespace {

TEST(TypedNumber, CommaOrPointAndLimits)
{
    struct Case
    {
        units::Unit unit;
        const char* text;
        bool ok;
        double value;
    };
    // The largest is what the pattern file holds, 10 000 000 mm, in the typed unit.
    const Case cases[] = {
        {units::Unit::Cm, "1,5", true, 1.5},         {units::Unit::Cm, "1.5", true, 1.5},
        {units::Unit::Cm, "  -2 ", true, -2},        {units::Unit::Mm, "1e7", true, 1e7},
        {units::Unit::Mm, "-1e7", true, -1e7},       {units::Unit::Mm, "10000000,5", false, 0},
        {units::Unit::Mm, "1e8", false, 0},          {units::Unit::Cm, "1e6", true, 1e6},
        {units::Unit::Cm, "1000000,01", false, 0},   {units::Unit::Cm, "1e7", false, 0},
        {units::Unit::Inch, "393700", true, 393700}, {units::Unit::Inch, "393701", false, 0},
        {units::Unit::Cm, "1.000,5", false, 0},      {units::Unit::Cm, "inf", false, 0},
        {units::Unit::Cm, "nan", false, 0},          {units::Unit::Cm, "", false, 0},
        {units::Unit::Cm, "12 cm", false, 0},        {units::Unit::Cm, "0", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set for each case because the bound follows the unit: "1e7" is accepted in millimetres
        // and refused in centimetres.
        testing_support::useUnit(c.unit);
        double v = -99;
        // An assertion, so a wrong verdict ends the test before a value that was never parsed is
        // compared.
        ASSERT_EQ(parseNumber(QString::fromUtf8(c.text), &v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

TEST(TypedNumber, PairsBySemicolonSpaceAndComma)
{
    struct Case
    {
        const char* text;
        bool allowComma;
        bool ok;
        double a, b;
    };
    // "100,50" shows what allowComma changes: a pair with it, the single number 100.5 without it.
    // "1,5.2" and "1,2,3" stay refused even with it, as a point or a second comma makes the split
    // ambiguous.
    const Case cases[] = {{"100;50", false, true, 100, 50}, {"100 50", false, true, 100, 50},
                          {"100,50", true, true, 100, 50},  {"100,50", false, false, 0, 0},
                          {"10,5;3", false, true, 10.5, 3}, {"1;2;3", true, false, 0, 0},
                          {";5", true, false, 0, 0},        {"1,5.2", true, false, 0, 0},
                          {"1,2,3", true, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double a = 0, b = 0;
        // No unit is chosen here: the numbers come back as typed, and these are far below the
        // bound in millimetres, centimetres or inches.
        ASSERT_EQ(parseNumberPair(QString::fromUtf8(c.text), c.allowComma, &a, &b), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(a, c.a);
            EXPECT_DOUBLE_EQ(b, c.b);
        }
    }
}

// Context of the Line tool. The mouse counts only for a bare length without an angle, so most
// cases leave it out.
MeasureContext lineStep(int step, core::Vec2 anchor, core::Vec2 mouse = {})
{
    MeasureContext c;
    c.tool = DraftTool::Line;
    c.step = step;
    c.anchor = anchor;
    c.mousePos = mouse;
    return c;
}

TEST(TypedMeasure, PointsOfTheGrammar)
{
    struct Case
    {
        const char* name;
        units::Unit unit;
        MeasureContext context;
        const char* text;
        core::Vec2 point;
    };
    MeasureContext measure;
    measure.tool = DraftTool::Measure;
    measure.step = 1;
    measure.measureA = {100, 100};
    // A decoy: Measure must start from measureA, so "50<180" gives 50;100. Starting from the
    // anchor would give -1049;-999.
    measure.anchor = {-999, -999};
    // "@20;-5" appears with the same anchor 10;10 at steps 1 and 0: the first adds the anchor and
    // gives 30;5, the second ignores it and gives 20;-5. "10,5;3" is absolute even in a relative
    // step, so its anchor 1;1 leaves no trace.
    const Case cases[] = {
        {"polar along x in mm", units::Unit::Mm, lineStep(1, {0, 0}), "500<0", {500, 0}},
        {"polar up in mm", units::Unit::Mm, lineStep(1, {0, 0}), "300<90", {0, 300}},
        {"polar in cm", units::Unit::Cm, lineStep(1, {0, 0}), "500<0", {5000, 0}},
        {"polar up in cm", units::Unit::Cm, lineStep(1, {0, 0}), "300<90", {0, 3000}},
        {"length towards the mouse",
         units::Unit::Mm,
         lineStep(1, {0, 0}, {0, 40}),
         "500",
         {0, 500}},
        {"length with the mouse on the anchor",
         units::Unit::Mm,
         lineStep(1, {7, 7}, {7, 7}),
         "500",
         {507, 7}},
        {"relative offset", units::Unit::Mm, lineStep(1, {10, 10}), "@20;-5", {30, 5}},
        {"offset without a base", units::Unit::Mm, lineStep(0, {10, 10}), "@20;-5", {20, -5}},
        {"first point with a comma", units::Unit::Mm, lineStep(0, {}), "100,50", {100, 50}},
        {"first point in cm", units::Unit::Cm, lineStep(0, {}), "0;0", {0, 0}},
        {"absolute point in a relative step",
         units::Unit::Mm,
         lineStep(1, {1, 1}),
         "10,5;3",
         {10.5, 3}},
        {"measure from its first point", units::Unit::Mm, measure, "50<180", {50, 100}},
        {"inches", units::Unit::Inch, lineStep(1, {0, 0}), "2<0", {50.8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::useUnit(c.unit);
        // No case expects -1;-1, so a success that forgot to write the point would fail below.
        core::Vec2 p{-1, -1};
        QString error;
        ASSERT_TRUE(tryParseMeasure(c.context, QString::fromUtf8(c.text), &p, &error))
            << error.toStdString();
        // The polar cases go through an angle, so a rounding error of up to 1e-9 mm is allowed.
        EXPECT_NEAR(p.x, c.point.x, 1e-9);
        EXPECT_NEAR(p.y, c.point.y, 1e-9);
    }
    // Exact on the axes, not merely near.
    testing_support::useUnit(units::Unit::Cm);
    core::Vec2 p;
    // The null error pointer is part of the check: callers that don't want the message may pass
    // it. 30 cm straight up from 5000;0 is 5000;300 mm.
    ASSERT_TRUE(tryParseMeasure(lineStep(1, {5000, 0}), "30<90", &p, nullptr));
    EXPECT_EQ(p, (core::Vec2{5000, 300}));
}

TEST(TypedMeasure, ALengthBeyondTheLargestIsRefusedWithTheLargest)
{
    struct Case
    {
        units::Unit unit;
        const char* text;
        const char* message; // empty: not too large
    };
    // The largest is the pattern file's 10 000 000 mm in the display unit, never rounded up.
    const Case cases[] = {
        {units::Unit::Cm, "99999999",
         "Medida grande demais: 99999999. A maior aceita é 1.000.000 cm."},
        {units::Unit::Inch, "99999999",
         "Medida grande demais: 99999999. A maior aceita é 393.700 pol."},
        {units::Unit::Mm, "@5;-1,5e9",
         "Medida grande demais: -1,5e9. A maior aceita é 10.000.000 mm."},
        {units::Unit::Cm, "2000000 5",
         "Medida grande demais: 2000000. A maior aceita é 1.000.000 cm."},
        {units::Unit::Cm, "9999999", // once taken in cm: 100 km, beyond what the file holds
         "Medida grande demais: 9999999. A maior aceita é 1.000.000 cm."},
        {units::Unit::Cm, "1000000", ""},
        {units::Unit::Mm, "10000000", ""},
        {units::Unit::Cm, "5<99999999", ""}, // an angle
        {units::Unit::Cm, "abc", ""},
        {units::Unit::Cm, "1e400", ""}, // no finite number: invalid, not too large
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing_support::useUnit(c.unit);
        // The message quotes the offending part as typed, comma and sign included, and not the
        // whole text: "@5;-1,5e9" reports "-1,5e9". In inches the exact bound is about 393 700.8,
        // shown as 393.700 so that the figure named is itself accepted.
        EXPECT_EQ(drafting::tooLargeRefusal(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.message));
    }
}

TEST(TypedMeasure, MessagesOfRefusedTexts)
{
    // The examples inside the messages are kept in millimetres and written in this unit, so the
    // 200 and -50 mm offset reads "@20;-5".
    testing_support::useUnit(units::Unit::Cm);
    struct Case
    {
        MeasureContext context;
        const char* text;
        const char* message;
    };
    // "1e8" comes out as merely invalid because parseNumber gives no reason for refusing; the
    // wording about the largest length belongs to tooLargeRefusal. The two far-out anchors are in
    // millimetres and the texts in centimetres: 9 000 000 + 2 000 000 mm is the 1.100.000,00 cm of
    // the message.
    const Case cases[] = {
        {lineStep(1, {}), "  ", "Digite uma medida."},
        {lineStep(1, {}), "@5", "Use @dx;dy (ex.: @20;-5)."},
        {lineStep(0, {}), "@1,5", "Use @dx;dy (ex.: @20;-5)."},
        {lineStep(1, {}), "1;x", "Use X;Y (ex.: 0;0 é a origem, a cruz verde)."},
        {lineStep(1, {}), "100,5;3,2;1", "Use X;Y (ex.: 0;0 é a origem, a cruz verde)."},
        {lineStep(1, {}), "3<", "Use comprimento<ângulo (ex.: 30<90)."},
        {lineStep(1, {}), "a<5", "Use comprimento<ângulo (ex.: 30<90)."},
        {lineStep(1, {}), "abc", "Medida inválida: abc"},
        {lineStep(1, {}), "-5", "O comprimento precisa ser maior que zero."},
        {lineStep(1, {}), "0<45", "O comprimento precisa ser maior que zero."},
        {lineStep(1, {}), "1e8", "Medida inválida: 1e8"},
        // Lengths within the bound that reach beyond it from a base point far out.
        {lineStep(1, {9000000, 0}), "@200000;0",
         "Medida grande demais: o ponto ficaria em 1.100.000,00; 0,00 cm. A maior posição aceita "
         "é 1.000.000 cm."},
        {lineStep(1, {-9000000, 0}), "200000<180",
         "Medida grande demais: o ponto ficaria em -1.100.000,00; 0,00 cm. A maior posição "
         "aceita é 1.000.000 cm."},
        {lineStep(0, {}), "500<0",
         "O primeiro ponto é uma posição X;Y. Ex.: 0;0 = origem (cruz verde na tela), 10;5 = "
         "10 à direita e 5 acima dela (em cm)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Compared again after the call, to prove that a refusal leaves the caller's point alone.
        core::Vec2 p{42, 42};
        QString error;
        EXPECT_FALSE(tryParseMeasure(c.context, QString::fromUtf8(c.text), &p, &error));
        EXPECT_EQ(error, QString::fromUtf8(c.message));
        EXPECT_EQ(p, (core::Vec2{42, 42}));
    }
    // The examples are lengths in the unit typed in.
    testing_support::useUnit(units::Unit::Inch);
    const std::pair<const char*, const char*> inInches[] = {
        {"@5", "Use @dx;dy (ex.: @8;-2)."},
        {"3<", "Use comprimento<ângulo (ex.: 12<90)."},
    };
    core::Vec2 unused;
    // Examples are rounded to whole inches here: 200 mm is 7.87 and reads 8, -50 mm is -1.97 and
    // reads -2, 300 mm is 11.8 and reads 12.
    for (const auto& [text, message] : inInches) {
        QString error;
        EXPECT_FALSE(tryParseMeasure(lineStep(1, {}), QString::fromUtf8(text), &unused, &error));
        EXPECT_EQ(error, QString::fromUtf8(message));
    }
    QString error;
    // A lone number names no position at step 0. Only the end of the sentence, which holds the
    // converted examples and the unit's name, is compared.
    EXPECT_FALSE(tryParseMeasure(lineStep(0, {}), QStringLiteral("7"), &unused, &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("4;2 = 4 à direita e 2 acima dela (em pol).")))
        << error.toStdString();
}

TEST(TypedMeasure, DivisionCounts)
{
    // A count of 0 marks a text that must be refused. 1 and 201 lie just outside the accepted
    // range, 2 and 200 on its ends.
    const std::pair<const char*, int> cases[] = {{"/2", 2}, {"/200", 200}, {" /4 ", 4},
                                                 {"/1", 0}, {"/201", 0},   {"/x", 0},
                                                 {"4", 0},  {"/2.5", 0}};
    for (const auto& [text, parts] : cases) {
        SCOPED_TRACE(text);
        int n = 0;
        EXPECT_EQ(parseDivision(text, &n), parts != 0);
        // For refused texts this also shows that n keeps its initial 0.
        EXPECT_EQ(n, parts);
    }
}

TEST(TypedMeasure, ArcMiddleBulgesTowardsTheMouse)
{
    core::Vec2 m;
    // The radius is exactly half the chord, the smallest possible: a half circle whose middle is
    // 50 from the chord.
    ASSERT_TRUE(arcMiddleForRadius({0, 0}, {100, 0}, 50, {30, 20}, &m));
    EXPECT_NEAR(m.x, 50, 1e-12);
    EXPECT_NEAR(m.y, 50, 1e-12);
    // One unit below the chord is enough to flip the bulge; how far away the mouse is does not
    // change the height.
    ASSERT_TRUE(arcMiddleForRadius({0, 0}, {100, 0}, 50, {30, -1}, &m));
    EXPECT_NEAR(m.y, -50, 1e-12);
    // sqrt(16900 - 2500) is 120, so the height is 10; the longer arc would give 250.
    ASSERT_TRUE(arcMiddleForRadius({0, 0}, {100, 0}, 130, {0, 5}, &m));
    EXPECT_NEAR(m.y, 130 - std::sqrt(130.0 * 130 - 2500), 1e-9); // the shorter arc
    // Half the chord is 50, so 49.9 is short by far more than the tolerance and no arc exists.
    EXPECT_FALSE(arcMiddleForRadius({0, 0}, {100, 0}, 49.9, {0, 5}, &m));
}

} // namespace
} // namespace drafting
