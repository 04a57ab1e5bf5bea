// The drafting self test's piece tools: open and close on the fold, split, join, the fan and
// a dart transfer; the dart box, a typed dart length and the fan's opening; a dart at a
// corner, walking one piece along another, comparing lengths; several pieces selected and
// changed at once.
#include "app/harness/self_tests_drafting.h"
#include "ui/drafting/tools/fan_tool.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMouseEvent>

#include <vector>

namespace harness {

namespace {

// A 200 × 300 piece opened by 10° at the middle of its top.
const double kFanArea = 60000 + std::sin(10 * M_PI / 180) * 45000;

} // namespace

// --- second half, phase 2: open on the fold, close, split, join, fan, dart transfer --------------
void DraftingTest::foldSplitJoinFan()
{
    // The draft is kept before this phase replaces the drawing; nothing in this function puts it
    // back.
    shapesKept_ = draft();
    newRectangles({{{0, 0}, {200, 300}}});
    canvas_->setZoom(1, {200, 150});
    canvas_->setDefaultAllowance(10);
    std::string p = pieceAt({100, 150});
    canvas_->setTool(Tool::Select);
    // The side picked is the left one, from (0, 300) to (0, 0), and it becomes the fold. Opening
    // mirrors the piece over x = 0, so the area goes from 200 × 300 = 60000 to 120000 mm².
    canvas_->selectPiece(QString::fromStdString(p), sideBetween(p, {0, 300}, {0, 0}));
    QString m;
    const bool opened = canvas_->openOnFold(&m);
    report(opened && within(signedAreaOf(p), 120000, 1e-6),
           QStringLiteral("abrir na dobra: 200 × 300 vira 400 × 300 ") + m);
    // Side -1 selects the piece as a whole, so no single side stays chosen for the picture.
    canvas_->selectPiece(QString::fromStdString(p), -1);
    canvas_->setZoom(1.2, {0, 150});
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("dobra_030.png"));
    const std::vector<MarkerPieceSpec> specs = workspace_->markerPieces(true);
    // The fold survives as an inner line of the marker piece, so an empty list would mean the
    // middle was lost on the way.
    report(specs.size() == 1 && !specs.front().innerLines.empty(),
           QStringLiteral("molde aberto vai ao Encaixe com o meio marcado"));
    m.clear();
    const bool closed = canvas_->closeOnFold(&m);
    report(closed && within(signedAreaOf(p), 60000, 1e-6),
           QStringLiteral("fechar na dobra: volta a 200 × 300"));
    // The half must come back with its four corners only; a point left on the old fold line would
    // make the count higher.
    report(vertexCount(p) == 4, QStringLiteral("metade com 4 lados (um deles é a dobra)"));
    // Opening and closing are one undo step each, so two undos lead back to the piece as it was
    // first made.
    canvas_->undo();
    canvas_->undo();
    report(within(signedAreaOf(p), 60000, 1e-6) && pieces() == 1,
           QStringLiteral("Ctrl+Z desfaz abrir e fechar"));
    canvas_->setTool(Tool::SplitPiece);
    // The two clicks are the middles of the bottom and top sides, so the cut runs along x = 100
    // and each half is 100 × 300 = 30000 mm².
    canvas_->clickAt({100, 0});
    canvas_->clickAt({100, 300});
    report(pieces() == 2, QStringLiteral("dividir: dois moldes"));
    // The checks inside index pieces 0 and 1 directly, which is valid only if the split really
    // made two.
    if (pieces() == 2) {
        // The ids are copied as strings, because the list of pieces changes when the halves are
        // joined again.
        const std::string first = draft().pieces[0].id, second = draft().pieces[1].id;
        report(within(signedAreaOf(first), 30000, 1e-6) &&
                   within(signedAreaOf(second), 30000, 1e-6),
               QStringLiteral("metades de 100 × 300"));
        report(QString::fromStdString(draft().pieces[1].nome).contains(QStringLiteral("(2)")),
               QStringLiteral("o segundo ganha \"(2)\" no nome"));
        const bool firstRight =
            !draft().pieces[0].vertices.empty() && draft().pieces[0].vertices.front().pos.x > 50;
        const std::string right = firstRight ? first : second;
        canvas_->selectPiece(QString::fromStdString(right), -1);
        // The right half goes from x 100..200 to x 600..700. The two cut sides then lie apart at x
        // = 100 and x = 600, which is where the two join clicks land.
        canvas_->movePiece({500, 0});
        canvas_->setTool(Tool::JoinPieces);
        canvas_->clickAt({100, 150});
        canvas_->clickAt({600, 150});
        report(pieces() == 1 && within(signedAreaOf(lastPieceId()), 60000, 1e-6),
               QStringLiteral("unir: volta a um molde de 200 × 300 (o outro veio encostar)"));
    }
    // The fan needs the whole 200 × 300 piece, so it is tried only if the join left a single one.
    if (pieces() == 1) {
        p = lastPieceId();
        // The clicks are worked out from the joined piece's own box, so they do not depend on
        // where the join left it. The box is read once, before the first click.
        const core::geom::Bounds b = boxOf(p);
        canvas_->tool<drafting::FanTool>()->setAngle(10);
        // The opening is taken from the angle and not from a typed measure; dartBoxAndFanOpening
        // covers the other way.
        canvas_->tool<drafting::FanTool>()->setByMeasure(false);
        canvas_->update();
        canvas_->setTool(Tool::Fan);
        // The first click is the middle of the top, where the fan opens, and the second the middle
        // of the bottom, about which it turns.
        canvas_->clickAt({(b.minX + b.maxX) / 2, b.maxY});
        canvas_->clickAt({(b.minX + b.maxX) / 2, b.minY});
        const double gained = signedAreaOf(p) - 60000;
        // The added wedge is a triangle with two sides of 300 and 10° between them: 300 × 300 / 2
        // × sin 10° = 45000 × 0.17365, about 7814 mm². The expected area is therefore about 67814,
        // checked to within 1 mm².
        report(within(signedAreaOf(p), kFanArea, 1),
               QStringLiteral("leque 10°: ganhou %1 mm² (esperado %2)")
                   .arg(gained, 0, 'f', 1)
                   .arg(kFanArea - 60000, 0, 'f', 1));
    }
    // This rectangle is drawn with a dart already in its top side: the mouth runs from x = 90 to x
    // = 110 and the point is at (100, 200), so the outline has seven corners.
    pattern::Draft dart;
    const core::Vec2 ring[] = {{0, 0},     {200, 0},  {200, 300}, {110, 300},
                               {100, 200}, {90, 300}, {0, 300}};
    std::vector<int> ids;
    for (core::Vec2 q : ring)
        ids.push_back(dart.addPoint(q));
    // The remainder makes the last line run from the seventh point back to the first. Without it
    // the outline would stay open and there would be no region to make a piece from.
    for (size_t i = 0; i < ids.size(); ++i)
        dart.addLine(ids[i], ids[(i + 1) % ids.size()]);
    canvas_->setDraft(dart);
    p = pieceAt({50, 100});
    canvas_->setTool(Tool::Dart);
    // The first click takes the dart by its point and the second names the place on the right side
    // where it should open instead.
    canvas_->clickAt({100, 200});
    canvas_->clickAt({200, 150});
    // The right side had no corner at (200, 150) before, so finding one shows the new mouth; the
    // corner at (110, 300) must be gone because the old mouth has closed.
    report(hasVertex(p, {200, 150}) && !hasVertex(p, {110, 300}),
           QStringLiteral("transferir pence: a pence saiu da cintura e foi para a lateral"));
}

// --- second half, phase 3: the dart box, a typed dart length, the fan's opening ------------------
void DraftingTest::dartBoxAndFanOpening()
{
    newRectangles({{{0, 0}, {200, 300}}});
    canvas_->setZoom(1, {100, 150});
    std::string p = pieceAt({100, 150});
    canvas_->setTool(Tool::Dart);
    // Both boxes are found by object name and can be null, so each later use is guarded and a
    // missing box shows up as a failed report, not a crash.
    auto* width = canvas_->findChild<QDoubleSpinBox*>(QStringLiteral("penceAbertura"));
    auto* length = canvas_->findChild<QDoubleSpinBox*>(QStringLiteral("penceComprimento"));
    // isVisibleTo asks whether the boxes would show along with the canvas, so the answer does not
    // depend on the window itself being on screen.
    report(width != nullptr && length != nullptr && width->isVisibleTo(canvas_) &&
               length->isVisibleTo(canvas_),
           QStringLiteral("ferramenta Pence mostra a caixa flutuante"));
    if (width != nullptr)
        width->setValue(20);
    canvas_->clickAt({100, 300});
    // Hovering between the two clicks brings up the preview of the dart for the picture; the click
    // that follows at the same point creates it.
    canvas_->hoverAt({100, 200});
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("pence_previa.png"));
    canvas_->clickAt({100, 200});
    // The dart takes out a triangle 20 wide and 100 deep, 20 × 100 / 2 = 1000 mm², which leaves
    // 59000 of the 60000.
    report(within(signedAreaOf(p), 59000, 1e-6),
           QStringLiteral("criar pence no meio do lado: 2 cm × 10 cm (área %1)")
               .arg(signedAreaOf(p), 0, 'f', 0));
    // The second dart gets one click for its mouth only. Its length is typed and Return finishes
    // it, so the point lies straight in from the side: 300 - 80 = 220 at x = 40.
    canvas_->clickAt({40, 300});
    if (length != nullptr) {
        length->setValue(80);
        sendKey(length, Qt::Key_Return, QString());
    }
    report(hasVertex(p, {40, 220}),
           QStringLiteral("comprimento digitado + Enter: bico 8 cm reto para dentro"));
    // The first dart's point is still at (100, 200), so the tool takes this click as the start of
    // a transfer and not as a new dart.
    canvas_->clickAt({100, 200});
    canvas_->clickAt({200, 150});
    report(hasVertex(p, {200, 150}),
           QStringLiteral("pence criada pode ser transferida (clicando no bico laranja)"));
    newRectangles({{{0, 0}, {200, 300}}});
    // The drawing was replaced, so the earlier id no longer serves and the piece is made again.
    p = pieceAt({100, 150});
    canvas_->setTool(Tool::Fan);
    canvas_->clickAt({100, 300});
    // This is the straight distance between the two ends of a 10° opening at radius 300: 2 × 300 ×
    // sin 5°, about 52.29 mm. Typing it must give the same area as setting 10°.
    const double opening = std::sin(5 * M_PI / 180) * 600;
    if (auto* fan = canvas_->findChild<QDoubleSpinBox*>(QStringLiteral("lequeAbertura")))
        fan->setValue(opening);
    canvas_->hoverAt({100, 0});
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("leque_previa.png"));
    canvas_->clickAt({100, 0});
    report(within(signedAreaOf(p), kFanArea, 1),
           QStringLiteral("leque com %1 de abertura na barra = 10°").arg(opening, 0, 'f', 2));
    // The tool is left at 10° by angle, not by the opening typed above.
    canvas_->tool<drafting::FanTool>()->setAngle(10);
    canvas_->tool<drafting::FanTool>()->setByMeasure(false);
    canvas_->update();
}

// --- second half, phase 4: a dart at a corner, walking a piece, comparing lengths ----------------
void DraftingTest::cornerDartWalkCompare()
{
    newRectangles({{{0, 0}, {200, 300}}, {{500, 0}, {100, 300}}});
    canvas_->setZoom(0.9, {250, 150});
    const std::string a = pieceAt({100, 150});
    const std::string b = pieceAt({550, 150});
    canvas_->setTool(Tool::Dart);
    // A corner belongs to two sides, so the dart tool has no single side to open. The piece must
    // keep its four corners and no walk may begin.
    canvas_->clickAt({200, 300});
    report(!walk().walking() && vertexCount(a) == 4,
           QStringLiteral("pence no canto: avisa e não faz nada"));
    canvas_->setTool(Tool::WalkPiece);
    // The first click is the top left corner of the piece that stays, the second the top right
    // corner of the piece that walks. Those two corners are brought together.
    canvas_->clickAt({0, 300});
    canvas_->clickAt({600, 300});
    report(walk().walking(), QStringLiteral("caminhar: dois cliques e começa"));
    walk().setDistance(100);
    // The distance is counted along both sides from the starting corners, so one call puts a notch
    // at 100 mm on each piece. Going on to 150 passes them, and the box can then say whether they
    // match.
    report(walk().markNotches(), QStringLiteral("pique nos dois a 10 cm"));
    walk().setDistance(150);
    auto* info = canvas_->findChild<QLabel*>(QStringLiteral("caixaInfo"));
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("caminhar_031.png"));
    report(info != nullptr && info->text().contains(QStringLiteral("bate")),
           QStringLiteral("a caixa mostra que os piques batem"));
    report(walk().attach(), QStringLiteral("deixar o molde encostado"));
    const core::geom::Bounds bb = boxOf(b);
    // The walking piece moved by -600 in x and not at all in y, so x 500..600 became -100..0. It
    // lies outside the other piece, touching it along x = 0.
    report(within(bb.minX, -100, 1e-6) && within(bb.minY, 0, 1e-6) && within(bb.maxX, 0, 1e-6) &&
               within(bb.maxY, 300, 1e-6),
           QStringLiteral("molde encostado do lado de fora, lateral com lateral"));
    const auto notches = [this](const std::string& id) {
        const pattern::PatternPiece* p = piece(id);
        // A missing piece gives -1, so it can't be mistaken for a piece with no notches.
        return p != nullptr ? static_cast<int>(p->piques.size()) : -1;
    };
    report(notches(a) == 1 && notches(b) == 1, QStringLiteral("um pique em cada molde"));
    canvas_->setTool(Tool::CompareMeasures);
    compare().clearLinkGroups();
    // The bottom side of 200 and the right side of 300 go into the first group, 500 in all. After
    // the toggle the click at (-50, 300) puts the top of the attached piece, 100 long, into the
    // second.
    canvas_->clickAt({100, 0});
    canvas_->clickAt({200, 150});
    compare().toggleLinkGroup();
    canvas_->clickAt({-50, 300});
    report(within(compare().linkGroupLength(0, {}), 500, 1e-6) &&
               within(compare().linkGroupLength(1, {}), 100, 1e-6),
           QStringLiteral("comparar: grupo 1 = 50 cm, grupo 2 = 10 cm"));
    report(info != nullptr && info->text().contains(QStringLiteral("Diferen")),
           QStringLiteral("a caixa mostra a diferença"));
    canvas_->clickAt({-50, 300});
    QCoreApplication::processEvents();
    canvas_->setTool(Tool::Select);
    report(within(compare().linkGroupLength(1, {}), 0, 1e-6),
           QStringLiteral("clicar de novo tira o lado do grupo"));
}

// --- second half, phase 6: several pieces selected and changed at once ---------------------------
core::Vec2 DraftingTest::firstVertexOf(size_t index) const
{
    // An index past the end, or a piece without corners, gives the kFree pair instead of reading
    // out of bounds.
    if (index >= draft().pieces.size() || draft().pieces[index].vertices.empty())
        return {kFree, kFree};
    return draft().pieces[index].vertices.front().pos;
}

void DraftingTest::severalPiecesAtOnce()
{
    newRectangles({{{0, 0}, {100, 200}}, {{300, 0}, {100, 200}}});
    // The calls are made for the pieces they create; the ids are not needed here.
    pieceAt({50, 100});
    pieceAt({350, 100});
    canvas_->setTool(Tool::Select);
    // The selection is emptied first, so the two pieces found later can only come from the dragged
    // box.
    canvas_->selectPiece(QString(), -1);
    canvas_->setZoom(1, {200, 100});
    QCoreApplication::processEvents();
    // The box spans x -50..460 and y -60..260, which encloses both pieces, together 0..400 by
    // 0..200.
    drag({-50, 260}, {{460, -60}}, {460, -60});
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("varios_030.png"));
    const int selected = static_cast<int>(canvas_->selectedPieces().size());
    report(selected == 2, QStringLiteral("caixa seleciona os dois moldes (%1)").arg(selected));
    canvas_->rotatePiece(90);
    // The outlines are put together to measure the group. Turned as one, 400 × 200 becomes 200 ×
    // 400; if each piece turned about its own middle, the joint box would be 500 × 100.
    std::vector<core::Vec2> all;
    for (const pattern::PatternPiece& p : draft().pieces) {
        const std::vector<core::Vec2> outline = pattern::pieceOutline(p, 0.05);
        all.insert(all.end(), outline.begin(), outline.end());
    }
    const core::geom::Bounds joint = core::geom::bbox(all);
    report(within(joint.maxX - joint.minX, 200, 1e-6) && within(joint.maxY - joint.minY, 400, 1e-6),
           QStringLiteral("girar 90°: o grupo deitado fica em pé"));
    report(!draft().pieces.empty() && !draft().pieces.front().ligado,
           QStringLiteral("molde girado fica solto do desenho"));
    canvas_->mirrorPiece(true);
    report(canvas_->selectedPieces().size() == 2,
           QStringLiteral("espelhar mantém os dois selecionados"));
    // The positions are read after the turn and the mirror, so the check below sees the 10 mm move
    // alone.
    const core::Vec2 x0 = firstVertexOf(0), x1 = firstVertexOf(1);
    canvas_->movePiece({10, 0});
    report(within(firstVertexOf(0).x, x0.x + 10, 1e-6) &&
               within(firstVertexOf(1).x, x1.x + 10, 1e-6),
           QStringLiteral("setas movem os dois"));
    const QStringList chosen = canvas_->selectedPieces();
    const QString q = chosen.isEmpty() ? QString() : chosen.front();
    // The piece has been turned, mirrored and moved, so the point to click is taken from its
    // present box.
    const core::geom::Bounds b = boxOf(q.toStdString());
    controlClick({(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2});
    const QStringList after = canvas_->selectedPieces();
    report(after.size() == 1 && after.front() != q,
           QStringLiteral("Ctrl+clique tira um molde da seleção"));
    // Only the piece still selected goes; the one taken out by the Control click must remain.
    canvas_->deleteSelection();
    canvas_->setTool(Tool::Select);
    report(pieces() == 1, QStringLiteral("Delete apaga só o selecionado"));
}

// A left click with the Control key held at the model point.
void DraftingTest::controlClick(core::Vec2 p)
{
    // Model y grows upwards and widget y downwards, hence the subtraction. With scale 2 and origin
    // (50, 400), the point (100, 150) lands at (250, 100).
    const QPointF at(canvas_->scale() * p.x + canvas_->originX(),
                     canvas_->originY() - canvas_->scale() * p.y);
    const QPointF global = canvas_->mapToGlobal(at);
    // Qt gives the buttons held after the event, so the press carries the left button and the
    // release none.
    for (const auto& [type, buttons] :
         {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
          std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent e(type, at, global, Qt::LeftButton, buttons, Qt::ControlModifier);
        // sendEvent delivers at once, so the selection has already changed on return and the event
        // can live on the stack.
        QCoreApplication::sendEvent(canvas_, &e);
    }
}

} // namespace harness
