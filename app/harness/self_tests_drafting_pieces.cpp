// The drafting self test's pieces: the closed regions of a drawing become pieces, one edge's
// allowance with a merged undo, a mirrored corner and a fold, notches of four kinds, the grain
// on the bias, the pattern file and the plot file with their notches, a piece without seam
// allowance, and the first drawing saved, reopened and refused from a newer version.
#include "app/harness/self_tests_drafting.h"
#include "app/shell/modes.h"
#include "pattern/file/draft_file.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <vector>

namespace harness {

namespace {

// Builds a drawing of 20 lines that encloses 10 regions, with overhangs, a repeated line and loose
// ends among them. The clicks and areas in regionsBecomePieces depend on these coordinates.
pattern::Draft twentyLines()
{
    pattern::Draft d;
    // A 600 × 400 frame is divided at x = 300 and y = 250. The dividing lines run past the frame,
    // so the regions have to be found from crossings and not from shared end points.
    const std::pair<core::Vec2, core::Vec2> straight[] = {
        {{0, 0}, {600, 0}}, {{600, 0}, {600, 400}},   {{600, 400}, {0, 400}},
        {{0, 400}, {0, 0}}, {{300, -20}, {300, 420}}, {{-30, 250}, {630, 250}}};
    for (const auto& [a, b] : straight)
        lineBetween(d, a, b);
    // This curve cuts the corner at (300, 250) off the upper right field, making two regions of
    // it.
    curveBetween(d, {300, 330}, {335, 280}, {380, 250});
    // The first two lines are dead ends that close nothing, the diagonal halves the lower left
    // field, and the fourth repeats the frame's base. The rest is a separate 100 × 100 square
    // divided at x = 725 and x = 775 into three strips.
    const std::pair<core::Vec2, core::Vec2> more[] = {
        {{50, 120}, {120, 140}},  {{600, 100}, {540, 120}}, {{0, 0}, {300, 250}},
        {{0, 0}, {600, 0}},       {{700, 0}, {800, 0}},     {{800, 0}, {800, 100}},
        {{800, 100}, {700, 100}}, {{700, 100}, {700, 0}},   {{725, -10}, {725, 110}},
        {{775, -10}, {775, 110}}};
    for (const auto& [a, b] : more)
        lineBetween(d, a, b);
    // Two curves with the same ends enclose a lens, a region with just two edges. The last curve
    // stands alone and encloses nothing.
    curveBetween(d, {1000, 0}, {1050, 40}, {1100, 0});
    curveBetween(d, {1000, 0}, {1050, -40}, {1100, 0});
    curveBetween(d, {1200, 0}, {1250, 30}, {1300, 10});
    return d;
}

// Whether two segments of the closed polygon that are not neighbours cross.
bool crossesItself(const std::vector<core::Vec2>& poly)
{
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        // Starting at i + 2 leaves out the next segment, which always shares a point with this
        // one.
        for (size_t j = i + 2; j < n; ++j) {
            // The first and last segments are neighbours too, through the closing corner.
            if (i == 0 && j == n - 1)
                continue;
            const core::Vec2 p = poly[i], p2 = poly[(i + 1) % n];
            const core::Vec2 q = poly[j], q2 = poly[(j + 1) % n];
            const double den = (q2.y - q.y) * (p2.x - p.x) - (q2.x - q.x) * (p2.y - p.y);
            // Parallel segments have no single crossing point and would divide by zero, so they
            // are passed over, even when they lie on each other.
            if (std::abs(den) < 1e-12)
                continue;
            // ua and ub say how far along each segment the crossing lies, from 0 to 1. For (0,
            // 0)-(2, 2) and (0, 2)-(2, 0), den is -8 and both come out as -4 / -8 = 0.5, the
            // middle of each.
            const double ua = ((q2.x - q.x) * (p.y - q.y) - (q2.y - q.y) * (p.x - q.x)) / den;
            const double ub = ((p2.x - p.x) * (p.y - q.y) - (p2.y - p.y) * (p.x - q.x)) / den;
            // The very ends are left out, so segments that merely touch at a point do not count as
            // crossing.
            const auto inside = [](double t) { return t > 1e-7 && t < 0.9999999; };
            if (inside(ua) && inside(ub))
                return true;
        }
    }
    return false;
}

} // namespace

// --- phase 19: the closed regions of a drawing become pieces -------------------------------------
double DraftingTest::cutArea(const std::string& id)
{
    // The sign of the area depends on the direction of the outline, so it is dropped. A piece that
    // can't be found gives 0, which fails the comparisons made with it.
    const pattern::PatternPiece* p = piece(id);
    return p != nullptr ? std::abs(core::geom::signedArea(canvas_->pieceGeometry(*p).cut)) : 0;
}

void DraftingTest::regionsBecomePieces()
{
    // Phases 19 to 24 all work on the drawing loaded next; the one kept here is given back at the
    // end of pieceWithoutAllowance.
    regionsKept_ = keepDraft();
    canvas_->setDraft(twentyLines());
    report(lines() == 20, QStringLiteral("desenho com 20 linhas carregado"));
    canvas_->setZoom(1.2, {600, 200});
    canvas_->setTool(Tool::Piece);
    // In order: the lower right rectangle, the half above the diagonal, the upper right field, the
    // corner cut off by the curve, the middle strip and the lens.
    for (core::Vec2 p : std::initializer_list<core::Vec2>{
             {450, 100}, {50, 150}, {500, 350}, {310, 260}, {750, 50}, {1050, 0}})
        canvas_->clickAt(p);
    const int regions = canvas_->regionCount();
    // The frame gives six regions (two triangles, the rectangle, the upper left field and two
    // parts of the upper right), the square three strips and the curves one lens, 10 in all. Six
    // of them were clicked.
    report(pieces() == 6 && regions == 10,
           QStringLiteral("6 cliques = 6 moldes (%1 regiões no desenho)").arg(regions));
    // This point lies in the same rectangle as (450, 100), which already has its piece.
    canvas_->clickAt({460, 110});
    report(pieces() == 6, QStringLiteral("clicar de novo na mesma área não duplica o molde"));
    canvas_->clickAt({-200, -200});
    report(pieces() == 6, QStringLiteral("clique fora de área fechada não cria nada"));
    // The rectangle is recognised by its four edges and its area, 300 × 250 = 75000, and not by
    // its place in the list. Its id stays in rect_, and the phases up to 24 rely on it.
    rect_.clear();
    for (const pattern::PatternPiece& p : draft().pieces) {
        if (p.arestas.size() == 4 && std::abs(area(p.id, 0.05) - 75000) < 0.01)
            rect_ = p.id;
    }
    report(!rect_.empty(), QStringLiteral("retângulo 300 × 250 virou molde de 4 lados"));
    // With 10 mm on each side the cut line is 320 × 270 = 86400 mm².
    report(std::abs(cutArea(rect_) - 86400) < 0.01,
           QStringLiteral("margem padrão de 10 mm em volta"));
    canvas_->setTool(Tool::Select);
    click({450, 120});
    report(!rect_.empty() && canvas_->selectedPieceId() == QString::fromStdString(rect_) &&
               canvas_->selectedSide() < 0,
           QStringLiteral("clique dentro seleciona o molde"));
    // The point is 0.8 mm inside the base, close enough to take the side instead of the whole
    // piece. The index found is kept in base_ for the allowance, corner and fold edits.
    click({450, 0.8});
    base_ = canvas_->selectedSide();
    bool onBase = false;
    if (const pattern::PatternPiece* r = piece(rect_); r != nullptr && base_ >= 0) {
        const std::vector<core::Vec2> edge = pattern::edgePolyline(*r, base_, 0.05);
        onBase = !edge.empty() && std::abs(edge.front().y) < 1e-9;
    }
    report(onBase, QStringLiteral("clique na base seleciona a aresta de baixo"));
}

// --- phase 20: one edge's allowance, merged undo, a mirrored corner and a fold -------------------
void DraftingTest::edgeAllowanceCornerAndFold()
{
    // The three edits carry the same key, so they merge into one undo step, as dragging a slider
    // would need.
    for (double v : {20.0, 25.0, 30.0})
        canvas_->editSelectedPiece("Margem da aresta", setEdgeAllowance(base_, v),
                                   QStringLiteral("t"));
    // The base now has 30 mm and the other sides 10, so the cut line is 320 × (250 + 30 + 10) =
    // 92800 mm².
    report(std::abs(cutArea(rect_) - 92800) < 0.01,
           QStringLiteral("barra com 30 mm: corte atualizado"));
    const double ms = canvas_->document()->lastGeometryMs();
    report(ms < 50, QStringLiteral("margem refeita em %1 ms (meta < 50)").arg(ms, 0, 'f', 3));
    // A single undo has to pass over 25 and 20 as well and land on the first 10 mm.
    canvas_->undo();
    report(std::abs(cutArea(rect_) - 86400) < 0.01,
           QStringLiteral("um desfazer volta a margem de 30 para a original (as 3 mudanças "
                          "seguidas viram uma)"));
    // The 30 mm hem is brought back first, because the mirrored corner and the fold are to be
    // tried on unequal allowances.
    canvas_->redo();
    canvas_->editSelectedPiece("Canto", mirrorPreviousCorner(base_), QString());
    canvas_->editSelectedPiece("Dobra", unsewNextEdge(base_), QString());
    // This stays false if the piece is gone. A plain rectangle would have four cut points, so at
    // least five are asked for as a sign of the mirrored corner, and the line may not cross
    // itself.
    bool valid = false;
    if (const pattern::PatternPiece* r = piece(rect_)) {
        const std::vector<core::Vec2>& cut = canvas_->pieceGeometry(*r).cut;
        valid = cut.size() >= 5 && !crossesItself(cut);
    }
    report(valid, QStringLiteral("bainha espelhada + lateral em dobra: linha de corte válida"));
}

// --- phase 21: notches of four kinds, one taken off again ----------------------------------------
int DraftingTest::notchCount() const
{
    // With no piece the count is -1, distinct from a piece without notches.
    const pattern::PatternPiece* r = piece(rect_);
    return r != nullptr ? static_cast<int>(r->piques.size()) : -1;
}

void DraftingTest::notchesOnTheRectangle()
{
    canvas_->setTool(Tool::Notch);
    canvas_->setNotchStyle(2, 3, 5, false, 5);
    // The base runs from x = 300 to 600, so its middle is at 450. The click is 2 mm to the side
    // and half a millimetre outside, and must still snap to exactly 150 along the edge.
    canvas_->clickAt({452, -0.5});
    canvas_->setNotchStyle(1, 4, 5, false, 5);
    canvas_->clickAt({300.4, 120});
    canvas_->setNotchStyle(0, 4, 6, false, 5);
    canvas_->clickAt({599.6, 60});
    canvas_->setNotchStyle(2, 3, 5, false, 5);
    canvas_->clickAt({400, 0.3});
    // The count is taken between the two clicks: the fourth notch is in place here, and the next
    // click, half a millimetre away, removes it instead of adding a fifth.
    const int before = notchCount();
    canvas_->clickAt({400.5, 0.2});
    report(before == 4 && notchCount() == 3,
           QStringLiteral("4 piques postos; clicar no último tira (sobram 3)"));
    const pattern::PatternPiece* r = piece(rect_);
    report(r != nullptr && !r->piques.empty() && std::abs(r->piques.front().pos - 150) < 1e-9 &&
               r->piques.front().tipo == pattern::NotchKind::I,
           QStringLiteral("pique I no meio exato da base (150 mm)"));
    // The marks count strokes, not notches: three notches remain, but the T needs two strokes,
    // which makes 1 + 2 + 1 = 4.
    report(r != nullptr && canvas_->pieceGeometry(*r).marks.size() == 4,
           QStringLiteral("desenho dos piques: I (1 traço) + T (2) + V (1)"));
}

// --- phase 22: the grain on the bias, the pattern file with its pieces ---------------------------
void DraftingTest::grainAndPatternFile()
{
    // editSelectedPiece works on the selection, so the rectangle is selected again before its
    // grain is changed.
    canvas_->selectPiece(QString::fromStdString(rect_), -1);
    canvas_->editSelectedPiece("Fio", biasGrain(), QString());
    // The fingerprint is taken before the save and compared with that of a separate draft read
    // from the file, so the drawing on the canvas plays no part in the comparison.
    const std::uint64_t fp = draft().fingerprint();
    const QString path = QDir(folder_).filePath(QStringLiteral("teste_moldes.zqd"));
    report(workspace_->saveTo(path), QStringLiteral("salvar com moldes"));
    pattern::Draft read;
    QString error;
    const bool ok = pattern::readDraftFile(path, read, &error);
    report(ok && read.fingerprint() == fp && read.pieces.size() == 6,
           QStringLiteral("reabrir: moldes, margens, cantos, piques e fio iguais ") + error);
}

// --- phase 23: notches in the plot file ----------------------------------------------------------
NotchStrokes DraftingTest::plotStrokes(const QString& name)
{
    // The member is copied to a local so that the lambda captures just this pointer and not the
    // whole test.
    DraftWorkspace* workspace = workspace_;
    return pltStrokeCount(QDir(folder_).filePath(name),
                          [workspace](const QString& path, QString* error) {
                              return workspace->exportPlt(path, error);
                          });
}

void DraftingTest::notchesInThePlotFile()
{
    // The same pieces are plotted with and without the rectangle's notches. Subtracting the two
    // counts leaves the notch strokes alone, whatever other strokes of that length the pieces
    // have.
    const NotchStrokes with = plotStrokes(QStringLiteral("moldes.plt"));
    canvas_->selectPiece(QString::fromStdString(rect_), -1);
    canvas_->editSelectedPiece("Sem piques", clearNotches(), QString());
    const NotchStrokes without = plotStrokes(QStringLiteral("moldes_sem_piques.plt"));
    // The notches come back as soon as the second file is written; the last report here checks
    // that there are three again.
    canvas_->undo();
    report(with.ok && without.ok, QStringLiteral("PLT dos moldes gravado"));
    const int straight = with.straight - without.straight;
    const int legs = with.vLegs - without.vLegs;
    report(straight == 2 && legs == 2,
           QStringLiteral("piques no PLT: +%1 traços de 5 mm (I e haste do T) e +%2 pernas do V")
               .arg(straight)
               .arg(legs));
    report(notchCount() == 3, QStringLiteral("desfazer devolve os piques"));
}

// --- phase 24: a piece without seam allowance ----------------------------------------------------
void DraftingTest::pieceWithoutAllowance()
{
    // The lens is the piece with two edges, one for each curve that bounds it.
    std::string lens;
    for (const pattern::PatternPiece& p : draft().pieces) {
        if (p.arestas.size() == 2)
            lens = p.id;
    }
    canvas_->selectPiece(QString::fromStdString(lens), -1);
    canvas_->editSelectedPiece("Sem margem", zeroAllowance(), QString());
    // Stays false when no such piece was found, so that a missing lens is reported as a failure.
    bool same = false;
    if (const pattern::PatternPiece* p = piece(lens)) {
        const PieceGeometry& g = canvas_->pieceGeometry(*p);
        // Each area is made positive before they are compared, so the direction of the two
        // outlines doesn't matter. With no allowance they must agree to within 0.01 mm².
        same = std::abs(std::abs(core::geom::signedArea(g.seam)) -
                        std::abs(core::geom::signedArea(g.cut))) < 0.01;
    }
    report(same, QStringLiteral("molde sem margem: linha de corte = linha do molde"));
    // The allowance returns, then the rectangle is selected with its base for the picture before
    // the earlier drawing is given back.
    canvas_->undo();
    canvas_->setTool(Tool::Select);
    canvas_->selectPiece(QString::fromStdString(rect_), base_);
    canvas_->fitToView();
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("moldes.png"));
    giveBack(regionsKept_);
}

// --- phase 25: the first drawing saved, reopened, and a file from a newer version ----------------
void DraftingTest::reopenFirstDrawing()
{
    const std::uint64_t fp = draft().fingerprint();
    const QString path = QDir(folder_).filePath(QStringLiteral("teste_modelagem.zqd"));
    const bool saved = workspace_->saveTo(path);
    report(saved && !workspace_->isModified(), QStringLiteral("salvar modelagem"));
    // The drawing is emptied and the mode changed, so the reopening has to restore both: the draft
    // from the file and the drafting mode from the kind of file.
    workspace_->newDraft();
    window_.setMode(Mode::Encaixe);
    const bool opened = window_.openMarkerFile(path);
    report(opened && window_.mode() == Mode::Modelagem && draft().fingerprint() == fp,
           QStringLiteral("reabrir: volta igual e na Modelagem"));
    QJsonObject object;
    QFile file(path);
    // If the file can't be opened the object stays empty, the format reads as an empty text and
    // the version as 0, and the next report fails.
    if (file.open(QIODevice::ReadOnly))
        object = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    report(object.value(QStringLiteral("formato")).toString() ==
                   QLatin1String("Talvora-modelagem") &&
               object.value(QStringLiteral("versao")).toInt(0) == 2,
           QStringLiteral("arquivo marcado com formato e versão"));
    // Inserting an existing key replaces its value, so the copy differs from the good file in its
    // version alone and can be refused for nothing else.
    object.insert(QStringLiteral("versao"), 99);
    const QString future = QDir(folder_).filePath(QStringLiteral("teste_modelagem_v99.zqd"));
    QFile out(future);
    if (out.open(QIODevice::WriteOnly))
        out.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    out.close();
    pattern::Draft read;
    QString error;
    const bool ok = pattern::readDraftFile(future, read, &error);
    // A failed read is not enough: the message must say that the file is newer, so that a general
    // reading error doesn't pass for the version check.
    report(!ok && error.contains(QStringLiteral("mais nova")),
           QStringLiteral("versão futura recusada: ") + error);
    canvas_->fitToView();
    canvas_->setTool(Tool::Line);
    // The typed point starts a line at the origin and the hover stretches its preview for the
    // picture. cancelStep then drops the line, so it never enters the draft.
    type(QStringLiteral("0;0"));
    canvas_->hoverAt({250.8, 1.2});
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("modelagem.png"));
    canvas_->cancelStep();
}

} // namespace harness
