/*
 * Exercises the ways of giving a tool exact numbers: text handed to the current step, the
 * coordinate box with its locks, and the small input box opened over the canvas. Typed text goes
 * through the current tool, which may change the draft, keep a setting or refuse with a message,
 * and the tests check the draft, the undo label and the message together. The coordinate box tests
 * follow the reference point, from which the locked values are measured, through hovering,
 * clicking and Enter. Later tests cover when the input box closes and which hint goes with a step.
 */
#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/tools/corner_tool.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>

namespace {

using testing_support::CanvasTest;
using Tool = DraftCanvas::Tool;
using TypedValues = CanvasTest;

void horizontal(pattern::Draft& d)
{
    d.addLine(d.addPoint({0, 0}), d.addPoint({100, 0}));
}

// One typed value for a tool step, from a drawing and the clicks that open the step.
struct TypedCase
{
    const char* name;
    Tool tool;
    std::function<void(pattern::Draft&)> drawing;
    std::vector<core::Vec2> clicks;
    core::Vec2 mouse; // where the mouse rests while typing
    const char* text;
    bool taken;
    const char* error;  // the refusal, when not taken
    std::size_t lines;  // afterwards
    std::size_t points; // afterwards
    const char* label;  // of the last undo step
};

// Each case opens a step by clicks, rests the mouse and types one text. A refusal must leave the
// counts and the undo label as they were, not merely return false.
TEST_F(TypedValues, EachToolStepTakesItsValue)
{
    // Dividing a line by /4 adds three inner points to its two ends, giving 5, and keeps a single
    // line. The arc's ends are 100 mm apart, so a radius of 50 is the smallest that reaches both
    // and 49 is refused. The corner radius is taken without any drawing, since it is a setting and
    // records no undo step. In the too-large cases typeValue replaces the tool's own refusal, and
    // the message quotes just the offending number: 1e8 out of 1e8<90, or -99999999 out of a pair.
    const TypedCase cases[] = {
        {"parallel distance",
         Tool::Parallel,
         horizontal,
         {{50, 1}},
         {50, -20},
         "15",
         true,
         "",
         2,
         4,
         "Paralela"},
        {"parallel without distance",
         Tool::Parallel,
         horizontal,
         {{50, 1}},
         {50, -20},
         "-1",
         false,
         "Digite a distância em mm.",
         1,
         2,
         ""},
        {"division",
         Tool::PointOnLine,
         horizontal,
         {{10, 1}},
         {10, 1},
         "/4",
         true,
         "",
         1,
         5,
         "Dividir"},
        {"division into one part",
         Tool::PointOnLine,
         horizontal,
         {{10, 1}},
         {10, 1},
         "/1",
         false,
         "Use /N para dividir em N partes (ex.: /4).",
         1,
         2,
         ""},
        {"distance from the marked end",
         Tool::PointOnLine,
         horizontal,
         {{90, 1}},
         {90, 1},
         "30",
         true,
         "",
         1,
         3,
         "Ponto"},
        {"square length",
         Tool::Square,
         horizontal,
         {{40, 0}},
         {60, 10},
         "25",
         true,
         "",
         2,
         4,
         "Esquadro"},
        {"arc radius", Tool::Arc, {}, {{0, 0}, {100, 0}}, {50, 10}, "50", true, "", 2, 3, "Arco"},
        {"arc radius below half the chord",
         Tool::Arc,
         {},
         {{0, 0}, {100, 0}},
         {50, 10},
         "49",
         false,
         "Raio menor que metade da distância entre as pontas (50,0 mm).",
         0,
         0,
         ""},
        {"corner radius", Tool::Corner, {}, {}, {0, 0}, "5", true, "", 0, 0, ""},
        {"select without a point",
         Tool::Select,
         {},
         {},
         {0, 0},
         "1;1",
         false,
         "Selecione um ponto para digitar a posição.",
         0,
         0,
         ""},
        // A number beyond the largest one taken is refused with that largest length.
        {"line length too large",
         Tool::Line,
         {},
         {{0, 0}},
         {50, 0},
         "99999999",
         false,
         "Medida grande demais: 99999999. A maior aceita é 10.000.000 mm.",
         0,
         0,
         ""},
        {"polar length too large",
         Tool::Line,
         {},
         {{0, 0}},
         {50, 0},
         "1e8<90",
         false,
         "Medida grande demais: 1e8. A maior aceita é 10.000.000 mm.",
         0,
         0,
         ""},
        {"circle radius too large",
         Tool::Circle,
         {},
         {{0, 0}},
         {0, 0},
         "99999999,5",
         false,
         "Medida grande demais: 99999999,5. A maior aceita é 10.000.000 mm.",
         0,
         0,
         ""},
        {"rectangle height too large",
         Tool::Rectangle,
         {},
         {{0, 0}},
         {0, 0},
         "50;-99999999",
         false,
         "Medida grande demais: -99999999. A maior aceita é 10.000.000 mm.",
         0,
         0,
         ""},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin(c.drawing, c.tool, c.clicks);
        // Hovering comes after the clicks because some steps read the mouse while a value is
        // typed, for instance to choose the side on which a parallel goes.
        canvas->hoverAt(c.mouse);
        QString error;
        EXPECT_EQ(type(QString::fromUtf8(c.text), &error), c.taken);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_EQ(draft().lines.size(), c.lines);
        EXPECT_EQ(draft().points.size(), c.points);
        EXPECT_EQ(lastLabel(), c.label);
        canvas->setTool(Tool::Select);
    }
}

TEST_F(TypedValues, PanelValuesAreTakenAndAnnounced)
{
    canvas->setTool(Tool::Corner);
    QSignalSpy radius(canvas.get(), &DraftCanvas::cornerRadiusChanged);
    ASSERT_TRUE(type("5"));
    // The radius stays in the tool and is also signalled and announced; zero is accepted and means
    // a sharp corner.
    EXPECT_DOUBLE_EQ(canvas->tool<drafting::CornerTool>()->radius(), 5);
    ASSERT_EQ(radius.count(), 1);
    EXPECT_EQ(messages.back(), QString("Canto redondo com raio 5,0 mm."));
    ASSERT_TRUE(type("0"));
    EXPECT_EQ(messages.back(), QString("Canto vivo."));
    pattern::Draft d;
    horizontal(d);
    canvas->setDraft(d);
    canvas->setTool(Tool::Parallel);
    canvas->clickAt({50, 0.5});
    QSignalSpy distance(canvas.get(), &DraftCanvas::parallelDistChanged);
    // The mouse is above the line, so the parallel is expected at y = +2.5. The comma in the typed
    // text is the decimal mark.
    canvas->hoverAt({50, 30});
    ASSERT_TRUE(type("2,5"));
    ASSERT_EQ(distance.count(), 1);
    EXPECT_DOUBLE_EQ(distance.at(0).at(0).toDouble(), 2.5);
    EXPECT_NEAR(draft().pointPos(draft().lines.back().a).y, 2.5, 1e-9) << "on the mouse's side";
}

TEST_F(TypedValues, ASelectedPointMovesToOrByTheTypedValue)
{
    // Typed numbers are read in the current unit while the draft stays in millimetres: 12,5;-3
    // becomes {125, -30}. With @ the pair is added to the present position, so @1;1 adds 10 mm
    // each way and gives {135, -20}.
    units::setCurrent(units::Unit::Cm);
    pattern::Draft d;
    horizontal(d);
    canvas->setDraft(d);
    const int p = draft().lines[0].b;
    canvas->select(-1, p);
    ASSERT_TRUE(type("12,5;-3"));
    EXPECT_EQ(draft().pointPos(p), (core::Vec2{125, -30}));
    ASSERT_TRUE(type("@1;1"));
    EXPECT_EQ(draft().pointPos(p), (core::Vec2{135, -20}));
    EXPECT_EQ(undoCount(), 2u);
    EXPECT_EQ(lastLabel(), "Mover ponto");
    QString error;
    // A comma does not separate coordinates, so this is the single number 1.5 with its second part
    // absent, and it is refused.
    EXPECT_FALSE(type("@1,5", &error));
    EXPECT_EQ(error, QString("Use x;y ou @dx;dy."));
}

TEST_F(TypedValues, AValueWhoseEditFailsIsNotTakenAndKeepsTheMessage)
{
    pattern::Draft d;
    horizontal(d);
    canvas->setDraft(d);
    canvas->setTool(Tool::PointOnLine);
    canvas->clickAt({10, 0.5});
    QString error;
    // The text is a valid distance, so the failure comes from the edit and not from reading the
    // number. typeValue notices that the document's failure count rose, and returns false with the
    // document's last error.
    EXPECT_FALSE(type("150", &error)) << "the line is 100 mm long";
    EXPECT_EQ(error, QString::fromUtf8("A distância passa do comprimento da linha."));
    // The failure is announced exactly once, with the same words that the caller receives.
    EXPECT_EQ(messages, QStringList{error});
    EXPECT_EQ(undoCount(), 0u);
    // The step is still open, so another distance can be typed for the same line.
    EXPECT_EQ(canvas->step(), 1);
}

using CoordBox = CanvasTest;

TEST_F(CoordBox, LocksSteerTheCursorAndEnterPlacesThePoint)
{
    canvas->setTool(Tool::PointByCoord);
    // Without a reference applyCoordBox returns before it looks at the locks, so even the prompt
    // to fill in the box is not sent.
    canvas->applyCoordBox(); // no reference yet: nothing
    EXPECT_TRUE(messages.isEmpty());
    canvas->clickAt({10, 10});
    EXPECT_TRUE(canvas->coordBoxShown());
    EXPECT_TRUE(canvas->coordFieldsEnabled());
    canvas->applyCoordBox();
    EXPECT_EQ(messages.back(), QString::fromUtf8("Digite ΔX e ΔY (ou ângulo e distância) na caixa "
                                                 "de coordenadas e tecle Enter."));
    // NaN means that a field is left unlocked. With dx locked at 30 from the reference {10, 10}, x
    // is held at 40 while y follows the mouse to 77.
    canvas->setCoordValues(30, std::nan(""), std::nan(""), std::nan(""));
    EXPECT_TRUE(canvas->coordLocks().lockDx);
    EXPECT_FALSE(canvas->coordLocks().lockDy);
    canvas->hoverAt({90, 77});
    EXPECT_EQ(canvas->cursorPos(), (core::Vec2{40, 77}));
    // With both offsets locked the mouse no longer matters: {10 + 30, 10 - 5} is {40, 5}.
    canvas->setCoordValues(30, -5, std::nan(""), std::nan(""));
    canvas->applyCoordBox();
    ASSERT_EQ(draft().points.size(), 1u);
    EXPECT_EQ(draft().points[0].pos, (core::Vec2{40, 5}));
    EXPECT_FALSE(canvas->anyLockOn()) << "the box is reset after a point";
    EXPECT_EQ(canvas->step(), 1) << "the reference stays for the next points";
    canvas->setTool(Tool::Line);
    EXPECT_FALSE(canvas->coordFieldsEnabled()) << "no reference before the first click";
    EXPECT_TRUE(
        canvas->coordBoxHeader().contains(QString::fromUtf8("clique o ponto de referência")));
}

TEST_F(CoordBox, AClickedPointUnticksTheLocksAndKeepsTheirValues)
{
    canvas->setTool(Tool::PointByCoord);
    canvas->clickAt({10, 10}); // the reference
    canvas->setCoordValues(30, std::nan(""), std::nan(""), std::nan(""));
    // A click that changes the document unticks the locks through clearLocks, which keeps the
    // numbers in their fields. Enter in the box goes on to resetCoordBox, which replaces the
    // values as well. The reference has not moved here, so refreshCoordBox does not reset them
    // either.
    canvas->clickAt({90, 77});
    ASSERT_EQ(draft().points.size(), 1u);
    EXPECT_EQ(draft().points[0].pos, (core::Vec2{40, 77})) << "the lock steered the click";
    EXPECT_FALSE(canvas->anyLockOn()) << "the next point starts unlocked";
    EXPECT_DOUBLE_EQ(canvas->coordLocks().dx, 30);
}

TEST_F(CoordBox, TheHeaderFollowsTheCursorFromTheReference)
{
    units::setCurrent(units::Unit::Cm);
    canvas->setTool(Tool::Line);
    canvas->clickAt({0, 0});
    // The offsets 30 and 40 mm form a 3-4-5 triangle, which gives a distance of 5,00 cm in the
    // header.
    canvas->hoverAt({30, 40});
    EXPECT_TRUE(
        canvas->coordBoxHeader().contains(QString::fromUtf8("mouse: ΔX 3,00 · ΔY 4,00 · 5,00 cm")))
        << canvas->coordBoxHeader().toStdString();
    canvas->setTool(Tool::Trim);
    EXPECT_FALSE(canvas->coordBoxShown());
}

using TypedBox = CanvasTest;

TEST_F(TypedBox, EnterAppliesAFailureStaysOpenAndEscCloses)
{
    canvas->setTool(Tool::Line);
    auto* box = canvas->findChild<QLineEdit*>("DraftInput");
    // This text is no position, so Enter keeps the box open with the reason in its tooltip and the
    // text selected, ready to be typed over.
    canvas->showTypedInput("abc");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->toolTip().startsWith(QString::fromUtf8("O primeiro ponto é uma posição X;Y")));
    EXPECT_EQ(box->selectedText(), QString("abc"));
    EXPECT_EQ(messages.size(), 1);
    box->setText("0;0");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(canvas->step(), 1);
    canvas->showTypedInput("1");
    // Esc drops the typed 1 without handing it to the tool, so no line is drawn from the first
    // point.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(draft().lines.empty());
}

TEST_F(TypedBox, TheHintFollowsToolStepAndSelection)
{
    EXPECT_TRUE(canvas->hintText().startsWith("Selecionar: clique"));
    canvas->setTool(Tool::Arc);
    canvas->clickAt({0, 0});
    canvas->clickAt({100, 0});
    // Two clicks have set the arc's ends; the hint and the prompt must now speak of the third
    // step, where a click or a radius finishes it.
    EXPECT_EQ(canvas->hintText(), QString("Arco: clique por onde ele passa ou digite o raio."));
    EXPECT_EQ(canvas->inputPrompt(), QString("Raio em mm (o arco fica do lado do mouse)"));
}

} // namespace
