// The drafting self test's first phases: the page on its own, a rectangle typed as polar
// measures (on the canvas and through the floating input box), a curve through three points,
// the magnets, measuring, a point dragged and moved by a typed value, points by coordinate
// and the coordinate box, the guide circle with a locked ΔX and the live length, and a point
// put into a curve and taken out again.
#include "app/harness/self_tests_drafting.h"
#include "app/shell/action_table.h"
#include "app/shell/modes.h"
#include "app/shell/page_stack.h"
#include "core/units/units.h"
#include "ui/drafting/tools/measure_tool.h"
#include "ui/drafting/tools/rectangle_tool.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QStackedWidget>

namespace harness {

namespace {

// The first corner comes in as text and the rest are length<angle steps from the point before.
// From 0;0 they reach (500,0), (500,300), (0,300) and then (0,0) again, so the fifth measure has
// to land on the starting corner instead of adding a point.
QStringList rectangleMeasures(const QString& first)
{
    return {first, "500<0", "300<90", "500<180", "300<270"};
}

} // namespace

// --- phase 1: the page ---------------------------------------------------------------------------
void DraftingTest::pageAndStart()
{
    // The measures typed in these phases and the positions expected from them are in millimetres,
    // so the unit is fixed before anything is drawn.
    units::setCurrent(units::Unit::Mm);
    window_.setMode(Mode::Modelagem);
    QCoreApplication::processEvents();
    canvas_->tool<drafting::RectangleTool>()->setOptions(500, 500, false, false);
    QWidget* shown = window_.pages()->stack()->currentWidget();
    // isAncestorOf is false for a widget and itself, so the case where the stack shows the
    // workspace directly needs its own comparison.
    const bool onlyBoard = shown != nullptr && workspace_->isVisible() &&
                           (shown == workspace_ || shown->isAncestorOf(workspace_)) &&
                           !window_.markerTabs()->tabWidget()->isVisible();
    report(onlyBoard,
           QStringLiteral("Modelagem mostra só a prancheta (sem a lista de moldes do Encaixe)"));
    const bool markerOff = !window_.actions()->action(ActionId::Save)->isEnabled() &&
                           !window_.actions()->action(ActionId::Nest)->isEnabled();
    report(markerOff, QStringLiteral("atalhos do Encaixe desligados na Modelagem"));
}

// --- phase 2: a rectangle typed as relative polar measures ---------------------------------------
void DraftingTest::typedRectangle()
{
    canvas_->setTool(Tool::Line);
    bool allTaken = true;
    // type() stands before allTaken so that && can't skip it: after one refusal the remaining
    // measures are still typed, and the refusal is still remembered.
    for (const QString& text : rectangleMeasures("0;0"))
        allTaken = type(text) && allTaken;
    const core::Vec2 corners[] = {{0, 0}, {500, 0}, {500, 300}, {0, 300}};
    double e = 0;
    // The loop stops at the smaller of 4 and the number of points, so a drawing that came out
    // short is not read past its end. The point count is checked separately, because e only covers
    // the corners that exist. Points are compared in the order they were drawn.
    for (int i = 0; i < std::min(4, points()); ++i)
        e = std::max(e, (draft().points[static_cast<size_t>(i)].pos - corners[i]).length());
    QString error;
    // Bad text is tried once the rectangle has closed. It has to be refused and also fill in the
    // message that would explain why.
    const bool refused = !type(QStringLiteral("abc"), &error);
    report(allTaken && lines() == 4 && points() == 4 && canvas_->step() == 0,
           QStringLiteral("retângulo digitado fecha sozinho (4 retas, 4 pontos)"));
    report(e < 0.01, QStringLiteral("erro dos cantos %1 mm (< 0,01)").arg(e, 0, 'g', 3));
    report(refused && !error.isEmpty(), QStringLiteral("medida inválida recusada: ") + error);
}

// --- phase 3: the same measures through the floating input box -----------------------------------
void DraftingTest::floatingInputBox()
{
    // The count of 4 below needs a canvas without the first rectangle, and the curve phase needs
    // that rectangle back. Hence the draft is kept here and returned on the way out.
    const pattern::Draft kept = keepDraft();
    canvas_->setTool(Tool::Line);
    QWidget* box = canvas_->findChild<QWidget*>(QStringLiteral("DraftInput"));
    for (const QString& text : rectangleMeasures("0,0")) {
        // The first character goes to the canvas and the rest go to the box: for 500<0 the canvas
        // gets 5 and the box gets 00<0 followed by Return. If the box was not found, the rest is
        // skipped and the report fails on the null pointer.
        sendKey(canvas_, text.at(0).unicode(), text.left(1));
        if (box == nullptr)
            continue;
        for (int i = 1; i < text.size(); ++i)
            sendKey(box, text.at(i).unicode(), text.mid(i, 1));
        sendKey(box, Qt::Key_Return, QStringLiteral("\r"));
    }
    report(box != nullptr && points() == 4 && lines() == 4 && canvas_->step() == 0,
           QStringLiteral("digitando com Enter: cantos emendados (%1 pontos, %2 linhas; "
                          "esperado 4 e 4)")
               .arg(points())
               .arg(lines()));
    report(hasPoint(0, 0) && hasPoint(500, 300),
           QStringLiteral("\"0,0\" aceito como origem no primeiro ponto"));
    giveBack(kept);
}

// --- phase 4: a curve through three points on the rectangle --------------------------------------
void DraftingTest::curveThroughThree()
{
    canvas_->setTool(Tool::Curve);
    bool taken = true;
    // The first and last entries are absolute and fall on existing corners. The middle one is
    // relative, 250 across and 60 up from (0,300), which gives (250,360). A refusal ends the loop,
    // since the later points would no longer describe the same curve.
    for (const char* text : {"0;300", "@250;60", "500;300"}) {
        if (!type(QString::fromLatin1(text))) {
            taken = false;
            break;
        }
    }
    canvas_->finishCurve();
    const pattern::DraftLine* curve = nullptr;
    // The rectangle has straight lines only, so the single curve in the draft is the one just
    // finished. The pointer refers into the draft's own list and must not be used after the
    // drawing changes.
    for (const pattern::DraftLine& l : draft().lines) {
        if (l.tipo == pattern::LineKind::Curva)
            curve = &l;
    }
    // Five points means four corners plus the new middle one: had the ends not joined the corners,
    // there would be seven.
    report(taken && curve != nullptr && points() == 5 && hasPoint(250, 360) &&
               near(draft().lineMidpoint(*curve), {250, 360}, 0.5),
           QStringLiteral("curva por 3 pontos usa os cantos existentes e passa 60 mm acima "
                          "do meio"));
}

// --- phase 5: magnets ----------------------------------------------------------------------------
void DraftingTest::magnets()
{
    canvas_->setZoom(2, {250, 150});
    canvas_->setTool(Tool::Line);
    // The hover is about 1.8 mm away from the corner, so a cursor that merely stayed where it was
    // would fail the 1e-9 tolerance. The first argument of snapIs is the kind of magnet expected,
    // which tells an end from a middle at the same precision.
    canvas_->hoverAt({498.5, 1});
    report(snapIs(1, {500, 0}, 1e-9), QStringLiteral("ímã de ponta"));
    canvas_->hoverAt({252, 1.5});
    report(snapIs(3, {250, 0}, 1e-9), QStringLiteral("ímã de meio"));
    // A perpendicular needs a line already under way. Starting it at (120,150) puts the foot on
    // the base at (120,0), close to the next hover.
    type(QStringLiteral("120;150"));
    canvas_->hoverAt({121.5, 1});
    report(snapIs(4, {120, 0}, 1e-9), QStringLiteral("ímã perpendicular"));
    // Far from the corners and sides, the position goes to the nearest multiple of 10: 333.3
    // becomes 330 and 101.4 becomes 100.
    canvas_->hoverAt({333.3, 101.4});
    report(snapIs(6, {330, 100}, 1e-9), QStringLiteral("ímã de grade (10 mm)"));
}

// --- phase 6: measuring --------------------------------------------------------------------------
void DraftingTest::measure()
{
    // The line begun at 120;150 for the perpendicular magnet is still open and has to be dropped
    // before the tool changes.
    canvas_->cancelStep();
    canvas_->setTool(Tool::Measure);
    // Both clicks are slightly off the corners on purpose. Snapped, the diagonal is
    // hypot(500,300), or 583.1; measured between the raw clicks it would be about 581.0 and the
    // text would not match.
    canvas_->clickAt({0.5, 0.5});
    canvas_->clickAt({499, 299});
    const QString text = canvas_->tool<drafting::MeasureTool>()->measureText();
    report(text.contains(localNumber(std::hypot(500.0, 300.0), 1)),
           QStringLiteral("medir diagonal: ") + text);
}

// --- phase 7: a point dragged, moved by a typed value, undone ------------------------------------
void DraftingTest::dragAndTypedMove()
{
    canvas_->setTool(Tool::Select);
    const int corner = draft().nearestPoint({500, 300}, 1e-6);
    // The drag ends at (519.2,300.9), which the grid turns into (520,300). The point is followed
    // by the value found before the drag, so the check also shows that the same point moved and
    // was not replaced.
    drag({500, 300}, {{510, 301}, {519.2, 300.9}}, {519.2, 300.9});
    report(corner >= 0 && canvas_->selectedPoint() == corner &&
               near(pointAt(corner), {520, 300}, 1e-9),
           QStringLiteral("arrastar ponto (ímã de grade leva a 520;300)"));
    report(corner >= 0 && draft().linesAt(corner).size() == 3,
           QStringLiteral("o canto continua ligado às 3 linhas (2 retas e a curva)"));
    // With a point selected, a relative measure moves that point from where it stands: 520 − 20
    // gives 500.
    type(QStringLiteral("@-20;0"));
    report(near(pointAt(corner), {500, 300}, 1e-9),
           QStringLiteral("ponto selecionado: @-20;0 volta para 500;300"));
    // The typed move and the drag must be separate undo steps: the first undo returns to
    // (520,300), the second to (500,300).
    canvas_->undo();
    report(near(pointAt(corner), {520, 300}, 1e-9), QStringLiteral("desfazer (digitado)"));
    canvas_->undo();
    report(near(pointAt(corner), {500, 300}, 1e-9), QStringLiteral("desfazer (arrasto)"));
    // The redo is followed by an undo, so the phase leaves the corner at its original place for
    // the phases after it.
    canvas_->redo();
    canvas_->undo();
}

// --- phase 9: points by coordinate, the coordinate box -------------------------------------------
void DraftingTest::pointByCoordinate()
{
    canvas_->setTool(Tool::PointByCoord);
    // This click lands near the origin and sets the reference to the corner (0,0). The values
    // passed to setCoordValues are ΔX, ΔY, angle and distance, with kFree for those left open; 90
    // and 85 alone therefore give (0,85).
    canvas_->clickAt({0.4, 0.3});
    canvas_->setCoordValues(kFree, kFree, 90, 85);
    canvas_->applyCoordBox();
    report(hasPoint(0, 85), QStringLiteral("ponto por coordenada: ângulo 90° e distância 85 a "
                                           "partir da referência"));
    // The offset counts from the reference, not from the point just placed: from (0,85) the same
    // values would give (−20,50).
    canvas_->setCoordValues(-20, -35, kFree, kFree);
    canvas_->applyCoordBox();
    report(hasPoint(-20, -35), QStringLiteral("ponto por coordenada: ΔX −20 e ΔY −35 (a "
                                              "referência continua a mesma)"));
    canvas_->cancelStep();
    // Qt gives keyboard focus to a widget only in the active window, and the check below reads
    // focusWidget(). The window is made active and the events are processed before the click.
    window_.activateWindow();
    QApplication::setActiveWindow(&window_);
    QCoreApplication::processEvents();
    // The grid takes this click to (600,400), the new reference. The two hovers then carry the
    // mouse far away before typing starts, so fields that followed the cursor would spoil the
    // result.
    canvas_->clickAt({599.6, 399.7});
    canvas_->hoverAt({900, 650});
    canvas_->hoverAt({1200, 900});
    QCoreApplication::processEvents();
    // Focus is read before the first key, to show that the click and hovers alone put it in a
    // number field. Then 12 and −30 from (600,400) give (612,370).
    const bool spin = qobject_cast<QDoubleSpinBox*>(QApplication::focusWidget()) != nullptr;
    typeText(QStringLiteral("12"));
    pressKey(Qt::Key_Tab);
    typeText(QStringLiteral("-30"));
    pressKey(Qt::Key_Return);
    report(spin && hasPoint(612, 370),
           QStringLiteral("referência, mouse andando, digita 12 Tab -30 Enter: ponto em "
                          "(612;370) — campos não seguem o mouse"));
    // Nothing is clicked in between, so 0 and −50 still count from (600,400). Taken from the last
    // point they would give (612,320).
    typeText(QStringLiteral("0"));
    pressKey(Qt::Key_Tab);
    typeText(QStringLiteral("-50"));
    pressKey(Qt::Key_Return);
    report(hasPoint(600, 350), QStringLiteral("segundo ponto da mesma referência: (600;350)"));
    // The value is left unconfirmed while the mouse moves, so the picture catches the box in the
    // middle of typing. Escape and cancelStep follow so that the half-typed entry is not carried
    // into the next phase.
    typeText(QStringLiteral("-8,5"));
    canvas_->hoverAt({820, 560});
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("coord_digitando.png"));
    pressKey(Qt::Key_Escape);
    canvas_->cancelStep();
}

// --- phase 10: the guide circle, a locked ΔX, the live length ------------------------------------
void DraftingTest::guidesAndLiveLength()
{
    canvas_->setTool(Tool::Line);
    // From (0,400) a distance of 500 meets the base at x = √(500² − 400²) = 300. The hover at
    // (301,2) is near that crossing, and kind 2 is expected there rather than the grid, although
    // (300,0) is also a grid position.
    type(QStringLiteral("0;400"));
    canvas_->setCoordValues(kFree, kFree, kFree, 500);
    canvas_->hoverAt({301, 2});
    report(snapIs(2, {300, 0}, 1e-6),
           QStringLiteral("círculo-guia de 500: ímã no cruzamento com a base (300;0)"));
    // This call frees the distance again and fixes ΔX alone. The line starts at x = 0, so the
    // cursor is held at x = 250 while y follows the mouse to 330.
    canvas_->setCoordValues(250, kFree, kFree, kFree);
    canvas_->hoverAt({190, 330});
    report(snapIsExactly({250, 330}), QStringLiteral("ΔX travado em 250: o cursor só anda na "
                                                     "vertical"));
    // The lambda holds its own share of the string, so the text lives as long as the connection
    // does. Later signals overwrite earlier ones, leaving the text of the last hover.
    auto kept = std::make_shared<QString>();
    const QMetaObject::Connection c = QObject::connect(
        canvas_, &DraftCanvas::liveLength, &window_, [kept](const QString& text) { *kept = text; });
    // With ΔX still locked the cursor could not reach x = 0. Freed, it goes from (0,400) to
    // (0,700), a length of 300.
    canvas_->clearLocks();
    canvas_->hoverAt({0, 700});
    QObject::disconnect(c);
    report(kept->contains(localNumber(300, 1)),
           QStringLiteral("comprimento ao vivo na barra: ") + *kept);
}

// Compares the position on both axes and ignores the kind of magnet, which suits a cursor held by
// a lock.
bool DraftingTest::snapIsExactly(core::Vec2 p) const
{
    const core::Vec2 s = canvas_->snapHit().pos;
    return std::abs(s.x - p.x) < 1e-9 && std::abs(s.y - p.y) < 1e-9;
}

// --- phase 11: a point put into a curve by a double click, smoothed, taken out -------------------
void DraftingTest::pointOnACurve()
{
    canvas_->cancelStep();
    canvas_->setTool(Tool::Curve);
    for (const char* text : {"0;-100", "100;-40", "200;-100"})
        type(QString::fromLatin1(text));
    canvas_->finishCurve();
    canvas_->setTool(Tool::Select);
    const pattern::DraftLine* curve = nullptr;
    for (const pattern::DraftLine& l : draft().lines) {
        // The curve from the earlier phase may still be in the draft, with its ends at y = 300.
        // This one starts at y = −100, so the −50 limit tells them apart.
        if (l.tipo == pattern::LineKind::Curva && draft().pointPos(l.a).y < -50)
            curve = &l;
    }
    int q = -1;
    if (curve != nullptr) {
        // The position is copied out before the clicks: inserting a point changes the list of
        // lines, and the curve pointer may not survive it.
        const core::Vec2 p = draft().pointOnLine(*curve, 0.3);
        // Qt reports a double click as an ordinary click followed by a double click event, and the
        // test sends them in that order.
        click(p);
        mouseAt(canvas_, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        q = canvas_->selectedPoint();
    }
    report(q >= 0 && draft().linesAt(q).size() == 2,
           QStringLiteral("duplo clique na curva insere um ponto (duas curvas)"));
    report(canvas_->smoothSelectedPoint(), QStringLiteral("suavizar no ponto"));
    // Smoothing and joining both act on the selected point, so joining comes last: it removes the
    // point q that the earlier checks need.
    const bool joined = canvas_->joinSelectedPoint();
    report(joined && draft().findPoint(q) == nullptr,
           QStringLiteral("tirar o ponto: volta a uma curva só"));
}

} // namespace harness
