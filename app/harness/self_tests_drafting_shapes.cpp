// The drafting self test's shapes: centimetres and the length field, rectangles with their
// piece and in every direction, circles, the grain line of a piece between two arcs, and the
// right button that first ends a sequence and then lets go of the tool.
#include "app/harness/self_tests_drafting.h"
#include "core/units/units.h"
#include "pattern/grain_line.h"
#include "ui/drafting/tools/circle_tool.h"
#include "ui/drafting/tools/rectangle_tool.h"

#include <QDoubleSpinBox>
#include <QLineEdit>

namespace harness {

// --- phase 13: centimetres and the length field --------------------------------------------------
void DraftingTest::centimetres()
{
    // Keeps the current draft for giveBack() at the end of rectanglesAndCircles(). The centimetre
    // unit and spin_ set here also live on until that method, so the two phases belong together
    // and run in this order.
    unitKept_ = keepDraft();
    canvas_->setZoom(1, {300, 300});
    units::setCurrent(units::Unit::Cm);
    canvas_->setTool(Tool::Line);
    // The typed forms are a point "0;0", a length and angle "50<0", and an offset from the last
    // point "@0;12,5". With centimetres current they give (0, 0), (500, 0) and (500, 125) in the
    // draft, which holds millimetres. The semicolon parts the coordinates because the comma is the
    // decimal mark.
    for (const char* text : {"0;0", "50<0", "@0;12,5"})
        type(QString::fromLatin1(text));
    canvas_->cancelStep();
    report(hasPoint(500, 0) && hasPoint(500, 125),
           QStringLiteral("em cm: 50 = 500 mm e 12,5 = 125 mm por dentro"));
    spin_ = std::make_unique<units::LengthSpin>();
    spin_->setRange(0, 5000);
    // The field's value is in millimetres whatever unit it shows, so 105 must read as 10.5 with
    // the local decimal mark and " cm".
    spin_->setValue(105);
    const QString t1 = spin_->text();
    const QString expected = localNumber(10.5, 2) + QStringLiteral(" cm");
    if (QLineEdit* edit = spin_->findChild<QLineEdit*>())
        edit->setText(QStringLiteral("12,5"));
    // Makes the spin box read the edited text now, without a key press or a loss of focus. "12,5"
    // shown in centimetres must come back as the value 125.
    spin_->interpretText();
    const QString t2 = spin_->text();
    report(t1 == expected && std::abs(spin_->value() - 125) < 1e-9,
           QStringLiteral("campo de medida: mostra ") + t2 + QStringLiteral(", guarda 125 mm"));
    units::setCurrent(units::Unit::Inch);
    // The text is captured while inches are current, then the unit returns to centimetres. The
    // value is compared after both switches, so any rounding through the shown text would show up
    // as a difference from 125.
    const QString t3 = spin_->text();
    units::setCurrent(units::Unit::Cm);
    report(t3.endsWith(QStringLiteral(" pol")) && std::abs(spin_->value() - 125) < 1e-9,
           QStringLiteral("trocar a unidade muda só o texto (valor continua 125 mm)"));
}

// --- phase 14: rectangles and circles ------------------------------------------------------------
void DraftingTest::rectanglesAndCircles()
{
    // The first part works on the draft left by centimetres(), while the other two start by
    // setting an empty one. The unit stays centimetres throughout and goes back to millimetres
    // after the draft is given back.
    rectangleWithPiece();
    rectangleDirections();
    circles();
    canvas_->setTool(Tool::Select);
    giveBack(unitKept_);
    units::setCurrent(units::Unit::Mm);
    spin_.reset();
}

void DraftingTest::rectangleWithPiece()
{
    canvas_->setDefaultAllowance(10);
    // With a fixed size of 500 × 500 the second click gives just the direction: from (1000, 0), a
    // click at (1100, 100) puts the far corner at (1500, 500). The last option makes a piece along
    // with the lines.
    canvas_->tool<drafting::RectangleTool>()->setOptions(500, 500, true, true);
    canvas_->setTool(Tool::Rectangle);
    canvas_->clickAt({1000, 0});
    const bool first = draft().lines.empty() || !hasPoint(1500, 500);
    canvas_->clickAt({1100, 100});
    report(first && hasPoint(1500, 500) && pieces() == 1,
           QStringLiteral("retângulo 50 × 50 cm com molde: ponto inicial, depois clique para "
                          "o lado"));
    // This pointer leads into the draft's piece list and is used before the undo below. After undo
    // and redo the piece is looked up by its id instead, since the list may have been rebuilt.
    const pattern::PatternPiece* last = draft().pieces.empty() ? nullptr : &draft().pieces.back();
    report(last != nullptr && last->arestas.size() == 4 &&
               std::abs(area(last->id, 0.05) - 250000) < 1e-6 &&
               canvas_->selectedPieceId() == QString::fromStdString(last->id),
           QStringLiteral("molde do retângulo criado junto e selecionado (50 × 50 cm)"));
    // The line count is taken before the undo and compared with the count after it, because the
    // draft may hold lines from the previous phase. One undo must remove the rectangle's four
    // lines and its piece as a single step.
    const int n = lines();
    canvas_->undo();
    report(pieces() == 0 && n == lines() + 4,
           QStringLiteral("um desfazer tira o retângulo e o molde juntos"));
    canvas_->redo();
    const std::string p = lastPieceId();
    const auto firstVertex = [this, &p]() {
        const pattern::PatternPiece* pp = piece(p);
        return pp != nullptr && !pp->vertices.empty() ? pp->vertices.front().pos
                                                      : core::Vec2{kFree, kFree};
    };
    const core::Vec2 start = firstVertex();
    canvas_->setTool(Tool::Select);
    // The selection is cleared so that the drag itself has to select the piece. It starts inside
    // the square at (1250, 250) and ends at (1550, 350), a shift of (300, 100).
    canvas_->selectPiece(QString(), -1);
    drag({1250, 250}, {{1300, 260}, {1550, 350}}, {1550, 350});
    const core::Vec2 moved = firstVertex();
    report(!p.empty() && canvas_->selectedPieceId() == QString::fromStdString(p) &&
               near(moved - start, {300, 100}, 1e-6),
           QStringLiteral("arrastar o molde: andou 30 × 10 cm junto com o mouse"));
    // A piece has its own vertices, so dragging it must leave the drawn corners at (1000, 0) and
    // (1500, 500).
    report(hasPoint(1000, 0) && hasPoint(1500, 500),
           QStringLiteral("as linhas do desenho ficaram no lugar"));
    canvas_->undo();
    report(near(firstVertex(), start, 1e-9), QStringLiteral("desfazer devolve o molde"));
}

void DraftingTest::rectangleDirections()
{
    canvas_->setDraft(pattern::Draft());
    // A fixed 300 × 200 without a piece. The pointer's side of the start point picks the signs:
    // hovering at (-40, -40) from (0, 0) gives the corner (-300, -200), and y grows upwards.
    canvas_->tool<drafting::RectangleTool>()->setOptions(300, 200, true, false);
    canvas_->setTool(Tool::Rectangle);
    canvas_->clickAt({0, 0});
    canvas_->hoverAt({-40, -40});
    const bool made = canvas_->commitShape();
    report(made && hasPoint(-300, -200) && hasPoint(0, 0),
           QStringLiteral("retângulo para a esquerda/baixo: vai de (0;0) a (-30;-20) cm"));
    canvas_->clickAt({1000, 0});
    canvas_->hoverAt({1050, -40});
    canvas_->commitShape();
    report(hasPoint(1300, -200), QStringLiteral("retângulo para a direita/baixo"));
    canvas_->clickAt({0, 1000});
    canvas_->hoverAt({-40, 1040});
    canvas_->commitShape();
    report(hasPoint(-300, 1200), QStringLiteral("retângulo para a esquerda/cima"));
    // The commit before this one used up the start point, so there is nothing to build from and
    // commitShape() must return false.
    report(!canvas_->commitShape(), QStringLiteral("Enter sem ponto inicial não cria nada"));
    auto* w = workspace_->findChild<QDoubleSpinBox*>(QStringLiteral("rectLargura"));
    auto* h = workspace_->findChild<QDoubleSpinBox*>(QStringLiteral("rectAltura"));
    // The panel's own values are remembered here and written back at the end, so that later use of
    // the panel finds its former size.
    const double keptW = w != nullptr ? w->value() : 0;
    const double keptH = h != nullptr ? h->value() : 0;
    if (w != nullptr && h != nullptr) {
        w->setValue(300);
        h->setValue(200);
    }
    canvas_->clickAt({3000, 0});
    canvas_->hoverAt({3050, 50});
    // The Enter key goes to the width field, not to the canvas, and must still finish the shape
    // begun there. The fields hold millimetres although centimetres are current: 300 × 200 from
    // (3000, 0), with the pointer up and to the right, ends at (3300, 200).
    if (w != nullptr)
        sendKey(w, Qt::Key_Return, QString());
    report(w != nullptr && hasPoint(3300, 200),
           QStringLiteral("Enter no campo de medida do painel cria o retângulo"));
    if (w != nullptr && h != nullptr) {
        w->setValue(keptW);
        h->setValue(keptH);
    }
}

void DraftingTest::circles()
{
    canvas_->setDraft(pattern::Draft());
    canvas_->tool<drafting::CircleTool>()->setOptions(100, true, true);
    canvas_->setTool(Tool::Circle);
    canvas_->clickAt({500, 500});
    canvas_->commitShape();
    double perimeter = 0;
    for (const pattern::DraftLine& l : draft().lines)
        perimeter += draft().lineLength(l);
    const std::string last = lastPieceId();
    const double a = last.empty() ? 0.0 : area(last, 0.05);
    // The exact figures for radius 100 are 2π · 100 = 628.32 for the perimeter and π · 100² =
    // 31415.93 for the area. The tolerances are needed because cubic curves only approximate a
    // circle and are flattened to be measured.
    report(lines() == 4 && std::abs(perimeter - 628.318530717958) < 0.2,
           QStringLiteral("círculo de raio 10 cm: 4 curvas, perímetro %1 mm")
               .arg(perimeter, 0, 'f', 2));
    report(!last.empty() && isLinked(last) && std::abs(a - 31415.9265358979) < 60,
           QStringLiteral("molde do círculo ligado ao desenho, área %1 mm²").arg(a, 0, 'f', 0));
    canvas_->tool<drafting::CircleTool>()->setOptions(100, false, false);
    canvas_->clickAt({2000, 0});
    canvas_->clickAt({2050, 0});
    // The radius is the distance between the clicks, 50. The point checked is the lowest of the
    // circle, which was not clicked, so it exists only if the circle was built with that radius.
    report(hasPoint(2000, -50), QStringLiteral("círculo sem raio fixo: o raio vai até o clique"));
}

// --- phase 15: the grain line of a piece between two arcs ----------------------------------------
void DraftingTest::grainInACurvedBand()
{
    const pattern::Draft kept = draft();
    pattern::Draft band;
    pattern::addRectangle(band, {0, 0}, 250, 250);
    const double h = std::sqrt(0.5);
    // The first arc has radius 100 around the corner (0, 250), and its middle point lies at 45
    // degrees, about (70.7, 179.3). The second has radius 200 around (250, 0), through about
    // (108.6, 141.4). The band between them is about 53.6 wide on the diagonal.
    pattern::addArcThrough(band, band.findOrAddPoint({0, 150}, 0.01), {100 * h, 250 - 100 * h},
                           band.findOrAddPoint({100, 250}, 0.01));
    pattern::addArcThrough(band, band.findOrAddPoint({50, 0}, 0.01), {250 - 200 * h, 200 * h},
                           band.findOrAddPoint({250, 200}, 0.01));
    canvas_->setDraft(band);
    canvas_->setZoom(2, {125, 125});
    canvas_->setDefaultAllowance(0);
    canvas_->setTool(Tool::Piece);
    // (40, 40) is about 213.8 from both arc centres, so it lies outside both circles and inside
    // the band. The centre of the square, (125, 125), is 176.8 from (250, 0) and thus outside the
    // piece: a grain line laid through the middle of the piece's box would not pass the check
    // below.
    canvas_->clickAt({40, 40});
    canvas_->setTool(Tool::Select);
    const pattern::PatternPiece* p = draft().pieces.empty() ? nullptr : &draft().pieces.back();
    report(p != nullptr && pattern::grainInside(pattern::pieceOutline(*p, 0.05), p->fio),
           QStringLiteral("faixa curva: fio dentro do molde"));
    canvas_->selectPiece(QString(), -1);
    canvas_->repaint();
    shotOf(canvas_, QStringLiteral("fio_dentro.png"));
    canvas_->setZoom(0.6, {125, 125});
    canvas_->repaint();
    shotOf(canvas_, QStringLiteral("fio_dentro_longe.png"));
    giveBack(kept);
    canvas_->setDefaultAllowance(10);
}

// --- phase 16: the right button ends a sequence, then lets go of the tool ------------------------
void DraftingTest::rightButton()
{
    // The line counts below are absolute, so they rely on keepDraft() leaving a draft without
    // lines.
    const pattern::Draft kept = keepDraft();
    canvas_->setTool(Tool::Rectangle);
    rightClickAt(canvas_, {50, 50});
    report(canvas_->tool() == Tool::Select,
           QStringLiteral("botão direito sem nada pela metade: solta o Retângulo"));
    canvas_->setTool(Tool::Line);
    canvas_->clickAt({0, 0});
    canvas_->clickAt({100, 0});
    rightClickAt(canvas_, {150, 0});
    // The first right click must end the chain without leaving the tool and without adding a line
    // to (150, 0). Only the second one, with nothing under way, goes back to Select.
    const bool ok1 = canvas_->tool() == Tool::Line && lines() == 1;
    rightClickAt(canvas_, {150, 0});
    report(ok1 && canvas_->tool() == Tool::Select,
           QStringLiteral("Reta: 1º botão direito termina a sequência, 2º solta a ferramenta"));
    canvas_->tool<drafting::RectangleTool>()->setOptions(300, 200, true, false);
    canvas_->setTool(Tool::Rectangle);
    canvas_->clickAt({500, 500});
    rightClickAt(canvas_, {520, 520});
    // The count is still 1, from the line drawn above: the right click dropped the rectangle's
    // start point and did not build the rectangle.
    const bool ok2 = canvas_->tool() == Tool::Rectangle && lines() == 1;
    rightClickAt(canvas_, {520, 520});
    report(ok2 && canvas_->tool() == Tool::Select,
           QStringLiteral("Retângulo com ponto inicial: 1º botão direito desmarca o ponto, 2º "
                          "solta a ferramenta"));
    canvas_->tool<drafting::RectangleTool>()->setOptions(500, 500, false, false);
    giveBack(kept);
}

} // namespace harness
