// The drafting self test's operations: drawing lines copied, pasted, moved, mirrored, turned,
// scaled and the selection inverted; pleats, an inner dart, a dimension, the model data in
// the file, and the piece commands (notch series, notch kind, allowance to seam, separate
// sizes, piece to lines, restore points).
#include "app/harness/self_tests_drafting.h"
#include "pattern/file/draft_file.h"
#include "ui/drafting/tools/inner_dart_tool.h"
#include "ui/drafting/tools/pleat_tool.h"
#include "ui/drafting/tools/rectangle_tool.h"

#include <cstdint>
#include <vector>

namespace harness {

// --- second half, phase 12: operations on drawing lines ------------------------------------------
void DraftingTest::lineOperations()
{
    // The phase counts lines and looks for exact corners, so it starts from an empty draft with
    // nothing left over from before.
    canvas_->setDraft(pattern::Draft());
    canvas_->setTool(Tool::Select);
    report(canvas_->tool<drafting::RectangleTool>()->createRectangle({0, 0}, 400, 600, true),
           QStringLiteral("retângulo 400×600 com molde"));
    // The number of lines is the yardstick for the copies below: one copy of the drawing must
    // bring it to exactly twice nl.
    const int nl = lines();
    canvas_->selectAll();
    report(static_cast<int>(canvas_->selectedLines().size()) == nl,
           QStringLiteral("todas as linhas selecionadas"));
    const int copied = canvas_->copyLines();
    const int pasted = canvas_->pasteLines();
    report(copied == nl && pasted == nl && lines() == 2 * nl,
           QStringLiteral("copiar e colar linhas"));
    // Each operation is undone before the next, so the expected corners can be worked out from the
    // plain 400×600 rectangle. The selection is made again after the undo rather than relied on.
    canvas_->undo();
    canvas_->selectAll();
    // The copy of corner (400,600) must land on (1400,600), while twice the lines shows that the
    // originals stayed.
    const bool moved = canvas_->moveLines({1000, 0}, true);
    report(moved && lines() == 2 * nl && hasPoint(1400, 600),
           QStringLiteral("mover com cópia (+1000 em X)"));
    // Runs on the selection the move left behind. The mirror stands at the right edge, x = 1400,
    // so the side at x = 1000 comes out at 1800.
    const bool mirrored = canvas_->mirrorLines(true, true);
    report(mirrored && hasPoint(1800, 600), QStringLiteral("cópia espelhada encostada à direita"));
    // Two steps are taken back, the mirrored copy and then the moved one.
    canvas_->undo();
    canvas_->undo();
    canvas_->selectAll();
    // Turned about (200,300), the 400×600 outline becomes 600×400 and spans x from −100 to 500 and
    // y from 100 to 500, which puts a corner at (500,100).
    const bool turned = canvas_->rotateLines(90, false);
    report(turned && hasPoint(500, 100), QStringLiteral("girar 90° em volta do centro (200;300)"));
    canvas_->undo();
    canvas_->selectAll();
    // Half size about the same centre leaves 200×300, from (100,150) to (300,450).
    const bool scaled = canvas_->scaleLines(50, false);
    report(scaled && hasPoint(100, 150) && hasPoint(300, 450),
           QStringLiteral("dimensionar 50% em volta do centro"));
    canvas_->undo();
    const int l0 = draft().lines.empty() ? -1 : draft().lines.front().id;
    canvas_->selectPieces({});
    // The box encloses the bottom side completely, while the upright sides only have an end in it.
    // One line is selected, so inverting must leave nl − 1 and not include l0, the first line of
    // the rectangle.
    canvas_->selectInRect({-1, -1}, {401, 1}, false, false);
    canvas_->invertSelection();
    const std::vector<int> selected = canvas_->selectedLines();
    report(static_cast<int>(selected.size()) == nl - 1 &&
               std::find(selected.begin(), selected.end(), l0) == selected.end(),
           QStringLiteral("inverter seleção (%1 de %2)").arg(selected.size()).arg(nl));
}

// --- second half, phase 13: pleats, an inner dart, a dimension, piece commands -------------------
int DraftingTest::marksOf(const std::string& id) const
{
    // A missing piece gives −1 and not 0, so a lost piece can't be taken for one without marks.
    const pattern::PatternPiece* p = piece(id);
    return p != nullptr ? static_cast<int>(p->marcasInternas.size()) : -1;
}

void DraftingTest::pleatsDartsAndPieceCommands()
{
    canvas_->selectPieces({});
    // The id is copied as text because the pieces are edited and undone many times below; it is
    // used to look the piece up afresh. It stays empty if the rectangle made no piece, and the
    // lookups then fail the checks.
    const std::string q = draft().pieces.empty() ? std::string() : draft().pieces.front().id;
    const double a1 = area(q, 0.05);
    canvas_->tool<drafting::PleatTool>()->setOptions(15, false);
    canvas_->update();
    canvas_->setTool(Tool::Pleat);
    // The fold runs the full 600 height. A knife pleat 15 deep opens twice its depth, so 30 × 600
    // adds 18000 to the area.
    canvas_->clickAt({200, 600});
    canvas_->clickAt({200, 0});
    report(piece(q) != nullptr && within(area(q, 0.05), a1 + 18000, 1) && marksOf(q) >= 3,
           QStringLiteral("prega faca: área %1 (esperado %2) e marcas de dobra")
               .arg(area(q, 0.05), 0, 'g', -1)
               .arg(a1 + 18000, 0, 'g', -1));
    // The first pleat is undone so that the box pleat is also measured against a1. It opens four
    // times the depth: 60 × 600 adds 36000.
    canvas_->undo();
    canvas_->tool<drafting::PleatTool>()->setOptions(15, true);
    canvas_->update();
    canvas_->clickAt({200, 600});
    canvas_->clickAt({200, 0});
    report(piece(q) != nullptr && within(area(q, 0.05), a1 + 36000, 1),
           QStringLiteral("prega macho abre 4× o fundo"));
    canvas_->undo();
    canvas_->tool<drafting::InnerDartTool>()->setOptions(30, 140, 90);
    canvas_->setTool(Tool::InnerDart);
    // The dart is cut inside the piece, so it must add marks without changing the area. It is not
    // undone, because the save and open check below needs those marks.
    canvas_->clickAt({200, 300});
    report(marksOf(q) > 0 && within(area(q, 0.05), a1, 1e-6),
           QStringLiteral("pence interna: marcas dentro, contorno igual"));
    canvas_->setTool(Tool::Dimension);
    canvas_->clickAt({0, 0});
    canvas_->clickAt({400, 0});
    // The third click sets how far the dimension stands from the points it measures. Below the
    // base the offset is negative, hence −30.
    canvas_->clickAt({200, -30});
    report(draft().dimensions.size() == 1 && draft().dimensions.front().pa >= 0 &&
               within(draft().dimensions.front().afastamento, -30, 1e-6),
           QStringLiteral("cota presa aos dois pontos, 30 abaixo"));
    canvas_->setTool(Tool::Select);
    canvas_->document()->setModelInfo({{"referencia", "REF-123"}, {"colecao", "Verão"}});
    const QString path = folder_ + QStringLiteral("/v041.zqmod");
    workspace_->saveTo(path);
    // The file is read into a separate draft, so what is compared comes from the disk and not from
    // the canvas. Equal fingerprints cover the drawing as a whole; the other conditions point to
    // the part that was lost.
    pattern::Draft read;
    QString m;
    const bool ok = pattern::readDraftFile(path, read, &m);
    const pattern::PatternPiece* readQ = read.findPiece(q);
    const auto ref = read.model.find("referencia");
    report(ok && read.dimensions.size() == 1 && ref != read.model.end() &&
               ref->second == "REF-123" && readQ != nullptr && !readQ->marcasInternas.empty() &&
               read.fingerprint() == draft().fingerprint(),
           QStringLiteral("salvar/abrir: cotas, dados do modelo e marcas do molde ") + m);
    canvas_->setTool(Tool::Dimension);
    canvas_->hoverAt({200, -30});
    // With the same tool, a click on an existing dimension deletes it instead of starting another.
    // The dimension lies at y = −30, where it was placed.
    canvas_->clickAt({200, -30});
    report(draft().dimensions.empty(), QStringLiteral("clicar na cota apaga"));
    canvas_->setTool(Tool::Select);
    pieceCommands(q);
}

int DraftingTest::notchesOf(const std::string& id) const
{
    const pattern::PatternPiece* p = piece(id);
    return p != nullptr ? static_cast<int>(p->piques.size()) : -1;
}

void DraftingTest::pieceCommands(const std::string& q)
{
    const QString qid = QString::fromStdString(q);
    // The restore point is set first and the fingerprint taken right after, so h2 describes the
    // state that the revert at the end must bring back.
    canvas_->document()->addRestorePoint(QStringLiteral("antes"));
    const std::uint64_t h2 = draft().fingerprint();
    canvas_->selectPiece(qid, 0);
    const int n = notchesOf(q);
    QString m;
    const int c = canvas_->addNotchSeries(3, 0, &m);
    report(c == 3 && notchesOf(q) == n + 3, QStringLiteral("3 piques em série ") + m);
    canvas_->setNotchStyle(1, 3, 6, false, 5);
    // The series was put in with index 0 selected; −1 selects the piece as a whole, so the new
    // style must reach the n old notches as well as the 3 new ones.
    canvas_->selectPiece(qid, -1);
    const int k = canvas_->retypeNotches();
    const pattern::PatternPiece* p = piece(q);
    report(k == n + 3 && p != nullptr && !p->piques.empty() &&
               p->piques.back().tipo == pattern::NotchKind::T,
           QStringLiteral("trocar o tipo dos piques do molde"));
    const double a2 = area(q, 0.05);
    m.clear();
    // The 400×600 outline becomes the cut edge and the seam goes in by 10 on each side: 380 × 580
    // = 220400. The area must also be smaller than a2, taken just before.
    const bool seam = canvas_->convertToSeam(10, &m);
    const double converted = area(q, 0.05);
    report(seam && within(converted, 220400, 2) && converted < a2,
           QStringLiteral("converter em costura: costura 380×580 (área %1) %2")
               .arg(converted, 0, 'g', -1)
               .arg(m));
    canvas_->setSizes({"P", "M", "G"}, "M");
    canvas_->selectPiece(qid, -1);
    const int np = pieces();
    m.clear();
    // Only P and G get an offset, −10 and +10 in X, with M as the base size. Separating must
    // therefore add two pieces, not three.
    canvas_->setPointGrading(qid, 0, {{"P", {-10, 0}}, {"G", {10, 0}}}, m);
    const int separated = canvas_->separateSizes(&m);
    report(separated == 2 && pieces() == np + 2,
           QStringLiteral("separar tamanhos: P e G à direita ") + m);
    // The id is taken before the conversion, so the link is checked on the very piece that was
    // turned into lines.
    const std::string last = lastPieceId();
    const int nl = lines();
    canvas_->selectPiece(QString::fromStdString(last), -1);
    m.clear();
    const bool toLines = canvas_->pieceToLines(&m);
    report(toLines && lines() > nl && isLinked(last),
           QStringLiteral("molde → linhas (fica ligado) ") + m);
    // The revert has to wipe out the notches, seam, sizes, separated pieces and new lines in one
    // go. It is itself an undoable step, so the undo after it must bring the changed drawing back.
    const bool back = canvas_->revertToRestorePoint(0);
    report(back && draft().fingerprint() == h2, QStringLiteral("voltar ao ponto de restauração"));
    canvas_->undo();
    report(draft().fingerprint() != h2, QStringLiteral("Ctrl+Z desfaz a volta"));
    canvas_->setDraft(pattern::Draft());
}

} // namespace harness
