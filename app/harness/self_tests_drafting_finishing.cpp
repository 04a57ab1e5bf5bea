// The drafting self test's finishing: allowance, fold, hem, button and text notches from the
// finishing section, the file that keeps them, allowance turned into the contour, notches
// removed; then the tools that take the section bar along.
#include "app/harness/self_tests_drafting.h"
#include "pattern/file/draft_file.h"
#include "ui/drafting/tools/hem_tool.h"
#include "ui/drafting/tools/seam_allowance_tool.h"
#include "ui/drafting/tools/text_notch_tool.h"

#include <QAction>
#include <QApplication>

#include <vector>

namespace harness {

namespace {

// Matches the whole visible label, so the texts passed in must equal the interface's wording. Null
// entries are skipped.
bool hasActionText(const QList<QAction*>& actions, const QString& text)
{
    return std::any_of(actions.begin(), actions.end(),
                       [&text](const QAction* a) { return a != nullptr && a->text() == text; });
}

} // namespace

// --- second half, phase 7: the finishing section -------------------------------------------------
const pattern::PieceEdge* DraftingTest::edgeOf(const std::string& id, core::Vec2 a,
                                               core::Vec2 b) const
{
    // Finds the side by its two end points, so a test need not know side numbers. The result
    // points into the draft's own piece and is null when the piece or side is missing; fetch it
    // again after an edit.
    const int i = sideBetween(id, a, b);
    const pattern::PatternPiece* p = piece(id);
    return p != nullptr && i >= 0 ? &p->arestas[static_cast<size_t>(i)] : nullptr;
}

int DraftingTest::markCount(const std::string& id)
{
    // Counts the marks in the computed geometry, not the notches stored on the piece, so marks
    // produced by a hem are included. The −1 keeps a missing piece apart from one without marks.
    const pattern::PatternPiece* p = piece(id);
    return p != nullptr ? static_cast<int>(canvas_->pieceGeometry(*p).marks.size()) : -1;
}

void DraftingTest::finishingSection()
{
    // A copy of the draft, put back at the end so that this test leaves the user's drawing as it
    // was.
    const pattern::Draft kept = draft();
    newRectangles({{{0, 0}, {200, 300}}});
    canvas_->setZoom(1.2, {100, 150});
    canvas_->setDefaultAllowance(10);
    const std::string p = pieceAt({100, 150});
    workspace_->setSection(2);
    report(hasActionText(workspace_->contextActions(), QStringLiteral("Barra")),
           QStringLiteral("seção Acabamento mostra a Barra"));
    // A click applies whatever the tool is set to, so the values come before it. The 15 differs
    // from the default of 10, so the check on the right side cannot pass through the default.
    canvas_->tool<drafting::SeamAllowanceTool>()->setAllowance(15);
    canvas_->tool<drafting::SeamAllowanceTool>()->setFold(false);
    canvas_->setTool(Tool::SeamAllowance);
    canvas_->clickAt({200, 150});
    // The same tool now turns the clicked side into a fold, which shows as costura being false.
    canvas_->tool<drafting::SeamAllowanceTool>()->setFold(true);
    canvas_->clickAt({0, 150});
    const pattern::PieceEdge* right = edgeOf(p, {200, 0}, {200, 300});
    report(right != nullptr && within(right->margem, 15, 1e-9),
           QStringLiteral("Margem: clique no lado direito = 1,5 cm"));
    const pattern::PieceEdge* left = edgeOf(p, {0, 300}, {0, 0});
    report(left != nullptr && !left->costura, QStringLiteral("Margem: lado esquerdo virou dobra"));
    // The fold setting stays on the tool until changed, so it is switched off before moving on.
    canvas_->tool<drafting::SeamAllowanceTool>()->setFold(false);
    canvas_->tool<drafting::HemTool>()->setHem(30, 2, 10, true);
    // Taken before the hem is applied, so the later comparison measures what the hem adds: at
    // least 2 marks, for its 2 folds.
    const int s0 = markCount(p);
    canvas_->setTool(Tool::Hem);
    canvas_->clickAt({100, 0});
    const pattern::PieceEdge* hem = edgeOf(p, {0, 0}, {200, 0});
    report(hem != nullptr && hem->barraDobras == 2 && hem->barraPiques,
           QStringLiteral("Barra: 2 dobras com piques"));
    report(markCount(p) >= s0 + 2, QStringLiteral("piques nas dobras aparecem no molde"));
    // Style and inset are set before the click that places the notch. The check expects the button
    // kind and the 20 mm inset on the last entry, where the new notch is expected.
    canvas_->setNotchStyle(4, 12, 5, false, 5);
    canvas_->setNotchInset(20);
    canvas_->setTool(Tool::Notch);
    canvas_->clickAt({200, 200});
    const pattern::PatternPiece* pp = piece(p);
    report(pp != nullptr && !pp->piques.empty() &&
               pp->piques.back().tipo == pattern::NotchKind::Botao &&
               within(pp->piques.back().dentro, 20, 1e-9),
           QStringLiteral("pique botão a 2 cm para dentro"));
    canvas_->setNotchStyle(2, 2, 5, false, 5);
    canvas_->tool<drafting::TextNotchTool>()->setText(QStringLiteral("1 cm para bainha"));
    canvas_->setTool(Tool::TextNotch);
    // Moves the pointer over the side and lets pending events run before the click, in the order a
    // user would produce them.
    canvas_->hoverAt({100, 0});
    QCoreApplication::processEvents();
    canvas_->clickAt({100, 0});
    // Looked up again because the draft has changed since the last lookup.
    pp = piece(p);
    // The hem side is 200 mm long, so a click at x 100 should store a position of 100 along it,
    // give or take 1 mm.
    report(pp != nullptr && pp->textos.size() == 1 && within(pp->textos.front().pos, 100, 1),
           QStringLiteral("pique texto no meio da barra"));
    // The draft holds one rectangle, so the first piece specification is the one carrying the text
    // and the notches.
    const std::vector<MarkerPieceSpec> specs = workspace_->markerPieces(false);
    report(!specs.empty() && specs.front().innerLines.size() >= 11,
           QStringLiteral("texto e piques vão para o Encaixe como linhas"));
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("acabamento_033.png"));
    // Must run while the hem, button notch and text are still on the piece, since it checks that
    // they survive saving.
    finishingFileAndContour(p);
    // Paints once with names and grain hidden. repaint() draws at once, so this path has run
    // before both are switched on again.
    canvas_->setShowNames(false);
    canvas_->setShowGrain(false);
    canvas_->repaint();
    canvas_->setShowNames(true);
    canvas_->setShowGrain(true);
    canvas_->setTool(Tool::Select);
    workspace_->setSection(0);
    canvas_->setDraft(kept);
}

void DraftingTest::finishingFileAndContour(const std::string& p)
{
    const QString path = QDir(folder_).filePath(QStringLiteral("acabamento.zqmod"));
    QString m;
    // Reading is tried only after a successful write, and m carries any error text into the
    // report.
    const bool written = pattern::writeDraftFile(path, draft(), &m);
    pattern::Draft read;
    const bool ok = written && pattern::readDraftFile(path, read, &m);
    bool same = false;
    if (ok && !read.pieces.empty()) {
        const pattern::PatternPiece& last = read.pieces.back();
        // The hem is looked for on any side, so the check does not depend on the sides keeping
        // their numbers.
        same = last.textos.size() == 1 && !last.piques.empty() &&
               last.piques.back().tipo == pattern::NotchKind::Botao &&
               std::any_of(last.arestas.begin(), last.arestas.end(),
                           [](const pattern::PieceEdge& e) { return e.barraPiques; });
    }
    report(same, QStringLiteral("salvar e abrir: texto, botão e piques da barra voltam ") + m);
    canvas_->selectPiece(QString::fromStdString(p), -1);
    // The area inside the cut line, measured before the change. The sign of signedArea depends on
    // the direction of the outline, hence the absolute value in the comparison.
    double a0 = 0;
    if (const pattern::PatternPiece* pp = piece(p))
        a0 = core::geom::signedArea(canvas_->pieceGeometry(*pp).cut);
    m.clear();
    const bool contour = canvas_->allowanceToContour(&m);
    const pattern::PatternPiece* pp = piece(p);
    // The new outline must enclose the old cut area to within 1 mm². A piece margin of 0 shows
    // that the allowance was absorbed and would not be added a second time.
    report(contour && pp != nullptr && std::abs(area(p, 0.05) - std::abs(a0)) < 1 &&
               pp->margem == 0,
           QStringLiteral("margem em contorno: o contorno novo é a linha de corte de antes"));
    report(pp != nullptr && pp->textos.size() == 1, QStringLiteral("o texto continua no molde"));
    // At least two items go: the button notch and the text.
    const int k = canvas_->removeNotches(true, true);
    pp = piece(p);
    report(k >= 2 && pp != nullptr && pp->piques.empty() && pp->textos.empty(),
           QStringLiteral("apagar todos os piques e textos"));
    // A single undo has to be enough to bring the notches back.
    canvas_->undo();
    pp = piece(p);
    report(pp != nullptr && !pp->piques.empty(), QStringLiteral("Ctrl+Z traz os piques de volta"));
}

// --- second half, phase 8: the tools take the section bar along ----------------------------------
void DraftingTest::sectionSwitching()
{
    // Starting in section 3 makes the jump to section 0 below visible when the line tool is
    // chosen.
    workspace_->setSection(3);
    const QList<QAction*> grading = workspace_->contextActions();
    report(hasActionText(grading, QStringLiteral("Graduar")) &&
               !hasActionText(grading, QStringLiteral("Reta")),
           QStringLiteral("seção Gradação mostra Graduar e esconde a Reta"));
    canvas_->setTool(Tool::Line);
    report(workspace_->section() == 0,
           QStringLiteral("atalho da Reta volta a barra para a seção Traçado"));
    // The second tool belongs to another section, so the bar has to move from 0 to 4 without
    // setSection being called.
    canvas_->setTool(Tool::WalkPiece);
    report(workspace_->section() == 4, QStringLiteral("Caminhar leva a barra para Conferir"));
    canvas_->setTool(Tool::Select);
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("secoes_032.png"));
    workspace_->setSection(0);
}

} // namespace harness
