// The drafting self test's skirt: a skirt drafted from a typed rectangle with points on its
// lines, a squared side, curved waists, trimmed lines and two pieces, its area and waist
// length, then a pocket with a rounded corner and its facing line.
#include "app/harness/self_tests_drafting.h"
#include "ui/drafting/tools/corner_tool.h"
#include "ui/drafting/tools/parallel_tool.h"

#include <QApplication>

#include <vector>

namespace harness {

namespace {

// The back piece's area against the polygon of its sides and its flattened waist curve.
double expectedSkirtArea()
{
    // Builds the left half's waist in a draft of its own from the same three points that skirt()
    // types, so the expected area does not depend on what the canvas made.
    pattern::Draft scratch;
    const std::vector<int> ids = {scratch.addPoint({0, 600}), scratch.addPoint({125, 607}),
                                  scratch.addPoint({250, 615})};
    const std::vector<int> curve = pattern::addCurveThrough(scratch, ids);
    std::vector<core::Vec2> waist;
    // Just the first curve is read, which suits a waist that is one line through its three points.
    // If no curve came back, the polygon below shrinks to a triangle of 250 · 615 / 2 = 76875,
    // about half the real area, and the comparison fails.
    if (!curve.empty()) {
        if (const pattern::DraftLine* l = scratch.findLine(curve.front()))
            scratch.lineToPolyline(*l, waist, 0.001);
    }
    std::vector<core::Vec2> polygon = {{0, 0}, {250, 0}, {250, 615}};
    // The waist runs from (0, 600) to (250, 615), so it is added backwards to carry on from the
    // top of the side and return to the centre line. The doubled point at (250, 615) adds no area.
    // The sign depends on the direction of the outline, hence the absolute value.
    polygon.insert(polygon.end(), waist.rbegin(), waist.rend());
    return std::abs(core::geom::signedArea(polygon));
}

} // namespace

// --- phase 17: a skirt ---------------------------------------------------------------------------
const pattern::DraftLine*
DraftingTest::lastLine(const std::function<bool(const pattern::DraftLine&)>& is) const
{
    // Goes through the whole list without stopping, so among several matches the last in the
    // draft's order wins; no match gives null. The pointer leads into the draft's own list, so it
    // must not be kept across an edit.
    const pattern::DraftLine* found = nullptr;
    for (const pattern::DraftLine& l : draft().lines) {
        if (is(l))
            found = &l;
    }
    return found;
}

bool DraftingTest::isVerticalAt(const pattern::DraftLine& l, double x) const
{
    // Compares the two end points and nothing between them, to within 1e-9, so a line that is
    // merely close to vertical does not count.
    return std::abs(draft().pointPos(l.a).x - x) < 1e-9 &&
           std::abs(draft().pointPos(l.b).x - x) < 1e-9;
}

void DraftingTest::hoverAndClick(core::Vec2 p)
{
    // Moves the pointer to the spot before the click, as a real mouse would, so a tool that works
    // from its hover position has the right one.
    canvas_->hoverAt(p);
    canvas_->clickAt(p);
}

int DraftingTest::curveCount() const
{
    return static_cast<int>(
        std::count_if(draft().lines.begin(), draft().lines.end(), [](const pattern::DraftLine& l) {
            return l.tipo == pattern::LineKind::Curva;
        }));
}

void DraftingTest::skirt()
{
    // The draft kept here is given back at the end of pocket(), which draws on top of this skirt.
    // The typed numbers are meant as millimetres, so that unit must be current.
    skirtKept_ = keepDraft();
    canvas_->setZoom(1, {250, 300});
    canvas_->setTool(Tool::Rectangle);
    type(QStringLiteral("0;0"));
    type(QStringLiteral("500;600"));
    report(lines() == 4 && points() == 4, QStringLiteral("saia: retângulo 500 × 600 digitado"));
    canvas_->setTool(Tool::PointOnLine);
    // The click at (480, 600) picks the top side near its right end, and the typed 250 is measured
    // along it, giving (250, 600). On the hem "/2" halves the 500 and gives (250, 0).
    canvas_->clickAt({480, 600});
    type(QStringLiteral("250"));
    canvas_->cancelStep();
    canvas_->clickAt({20, 0});
    type(QStringLiteral("/2"));
    canvas_->cancelStep();
    report(hasPoint(250, 600) && hasPoint(250, 0),
           QStringLiteral("saia: pontos no meio da cintura (250 da ponta) e da barra (/2)"));
    canvas_->setTool(Tool::Square);
    // The click is slightly off, at (250.4, 0.3), and must catch the point (250, 0). The pointer
    // at (262, 300) is not straight above it either, so an exact vertical at x = 250 shows that
    // both were corrected.
    canvas_->clickAt({250.4, 0.3});
    canvas_->hoverAt({262, 300});
    type(QStringLiteral("600"));
    const pattern::DraftLine* side =
        lastLine([this](const pattern::DraftLine& l) { return isVerticalAt(l, 250); });
    report(side != nullptr && std::abs(draft().lineLength(*side) - 600) < 1e-9,
           QStringLiteral("saia: lateral no esquadro, 600 mm"));
    canvas_->setTool(Tool::Extend);
    // Hovering near the upper end tells the tool which end to move: 600 + 15 = 615. That raised
    // end is where the two waist curves have to meet.
    canvas_->hoverAt({250, 596});
    type(QStringLiteral("15"));
    report(hasPoint(250, 615),
           QStringLiteral("saia: lateral esticada 15 mm (cintura sobe na lateral)"));
    canvas_->setTool(Tool::Curve);
    for (const char* text : {"0;600", "125;607", "250;615"})
        type(QString::fromLatin1(text));
    // Ends the first curve before the second starts at the same point (250, 615). Without this the
    // six typed points would run on as one curve.
    canvas_->finishCurve();
    for (const char* text : {"250;615", "375;607", "500;600"})
        type(QString::fromLatin1(text));
    canvas_->finishCurve();
    report(curveCount() == 2, QStringLiteral("saia: duas curvas de cintura"));
    canvas_->setTool(Tool::Trim);
    // The side line crosses the old straight waist at (250, 600), so one click on either side of
    // it removes one half. The check looks at straight lines alone, because the new curves also
    // have ends at y = 600.
    hoverAndClick({100, 600});
    hoverAndClick({400, 600});
    const bool waistLeft = lastLine([this](const pattern::DraftLine& l) {
                               return l.tipo == pattern::LineKind::Reta &&
                                      std::abs(draft().pointPos(l.a).y - 600) < 1e-9 &&
                                      std::abs(draft().pointPos(l.b).y - 600) < 1e-9;
                           }) != nullptr;
    report(!waistLeft, QStringLiteral("saia: cintura reta aparada nos dois lados"));
    canvas_->setTool(Tool::Piece);
    // One click inside an enclosed area makes a piece of it. The count of 2 also relies on the
    // typed rectangle not having made a piece of its own.
    canvas_->clickAt({125, 300});
    canvas_->clickAt({375, 300});
    report(pieces() == 2, QStringLiteral("saia: dois moldes (costas e frente) com um clique cada"));
    skirtAreaAndWaist();
}

void DraftingTest::skirtAreaAndWaist()
{
    const double expected = expectedSkirtArea();
    // The two halves mirror each other about x = 250, so either area may stand for the back piece,
    // and the larger is compared. Both sides are flattened at 0.001, which keeps the difference
    // well under the 0.5 allowed.
    double got = 0;
    for (const pattern::PatternPiece& p : draft().pieces)
        got = std::max(got, area(p.id, 0.001));
    report(std::abs(got - expected) < 0.5, QStringLiteral("saia: área do molde %1 mm² "
                                                          "(esperado %2)")
                                               .arg(got, 0, 'f', 1)
                                               .arg(expected, 0, 'f', 1));
    const bool fourSides =
        std::all_of(draft().pieces.begin(), draft().pieces.end(),
                    [](const pattern::PatternPiece& p) { return p.arestas.size() == 4; });
    report(fourSides, QStringLiteral("saia: cada molde com 4 lados (barra, lateral, cintura curva, "
                                     "centro)"));
    // Tells the two waist curves apart by their middle: the back one's lies near x = 125, the
    // front one's near 375.
    const pattern::DraftLine* back = lastLine([this](const pattern::DraftLine& l) {
        return l.tipo == pattern::LineKind::Curva &&
               std::abs(draft().pointOnLine(l, 0.5).x - 125) < 30;
    });
    if (back == nullptr) {
        report(false, QStringLiteral("saia: cintura das costas encontrada"));
        return;
    }
    canvas_->setTool(Tool::Select);
    canvas_->selectPiece(QString(), -1);
    // The length change acts on the selected line, so the curve is first picked by a click on it,
    // with the piece selection cleared.
    click(draft().pointOnLine(*back, 0.3));
    const double before = draft().lineLength(*back);
    QString message;
    const bool ok = canvas_->applyLineLength(before + 3, 0, &message);
    // The line is found again through the selection, because the edit may have moved the lines in
    // memory. The ends must stay at (0, 600) and (250, 615), so the extra 3 mm has to come from
    // the shape of the curve.
    const pattern::DraftLine* sel = draft().findLine(canvas_->selectedLine());
    report(ok && sel != nullptr && std::abs(draft().lineLength(*sel) - (before + 3)) < 1e-6 &&
               hasPoint(0, 600) && hasPoint(250, 615),
           QStringLiteral("saia: cintura de %1 para %2 mm, pontas no lugar %3")
               .arg(before, 0, 'f', 2)
               .arg(before + 3, 0, 'f', 2)
               .arg(message));
}

// --- phase 18: a pocket with a rounded corner and its facing line --------------------------------
void DraftingTest::pocket()
{
    canvas_->setTool(Tool::Rectangle);
    type(QStringLiteral("700;300"));
    // The second typed pair is the size, not a corner: from (700, 300), 160 × 180 ends at (860,
    // 480). This lies right of the skirt, which stops at x = 500.
    type(QStringLiteral("160;180"));
    canvas_->tool<drafting::CornerTool>()->setRadius(20);
    canvas_->setTool(Tool::Corner);
    // The corner is named by its two sides, the bottom one and then the left one. A radius of 20
    // at (700, 300) cuts them back to (720, 300) and (700, 320).
    hoverAndClick({760, 300});
    hoverAndClick({700, 400});
    const int rounded = static_cast<int>(
        std::count_if(draft().lines.begin(), draft().lines.end(), [this](const auto& l) {
            // The limit at 699 leaves out the skirt's waist curves, which start at 250 or less, so
            // just the pocket's arc is counted.
            return l.tipo == pattern::LineKind::Curva && draft().pointPos(l.a).x >= 699;
        }));
    report(rounded == 1 && hasPoint(720, 300) && hasPoint(700, 320),
           QStringLiteral("bolso: canto de baixo arredondado (raio 20)"));
    canvas_->setTool(Tool::Parallel);
    hoverAndClick({780, 480});
    canvas_->tool<drafting::ParallelTool>()->setDistance(25);
    canvas_->repaint();
    // This click chooses the side: it is 10 below the mouth at y = 480, but the line lands at the
    // set distance, 480 - 25 = 455.
    canvas_->clickAt({780, 470});
    const bool facing = lastLine([this](const pattern::DraftLine& l) {
                            return std::abs(draft().pointPos(l.a).y - 455) < 1e-9 &&
                                   std::abs(draft().pointPos(l.b).y - 455) < 1e-9;
                        }) != nullptr;
    report(facing, QStringLiteral("bolso: paralela a 25 mm da boca (vista do bolso)"));
    canvas_->setTool(Tool::Select);
    canvas_->fitToView();
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("saia.png"));
    giveBack(skirtKept_);
}

} // namespace harness
