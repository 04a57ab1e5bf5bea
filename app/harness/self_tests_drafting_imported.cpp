// The drafting self test's imported pattern: with ZQ_TEST_PLT naming a plotter file of
// trousers, the pattern imported with linked pieces, notches and sizes, saved and reopened;
// the back's opposite side, a box selection of every line, and the draft tabs.
#include "app/harness/self_tests_drafting.h"
#include "app/shell/modes.h"
#include "pattern/file/draft_file.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>

#include <cstdint>

namespace harness {

namespace {

// An empty source returns an empty id at once in effect: independent pieces have an empty
// ladoOpostoDe and would otherwise all match. With several opposites the last one is returned.
std::string oppositeOf(const pattern::Draft& d, const std::string& source)
{
    std::string id;
    for (const pattern::PatternPiece& p : d.pieces) {
        if (!source.empty() && p.ladoOpostoDe == source)
            id = p.id;
    }
    return id;
}

// The largest distance from a vertex of `source`, mirrored about the opposite side's axis
// and moved by its offset, to the nearest vertex of `opposite`.
double mirrorError(const pattern::PatternPiece& source, const pattern::PatternPiece& opposite)
{
    // Vertices are compared by nearness and not by index, because mirroring may change their
    // order. If the opposite has no vertices, the result stays at 1e9 and fails any tolerance.
    double worst = 0;
    for (const pattern::PieceVertex& v : source.vertices) {
        // With the axis at 100, a vertex at x 30 lands at 200 − 30 = 170 before the offset is
        // added.
        const core::Vec2 mirrored{2 * opposite.eixoLadoOposto - v.pos.x + opposite.deslocamento.x,
                                  v.pos.y + opposite.deslocamento.y};
        double nearest = 1e9;
        for (const pattern::PieceVertex& w : opposite.vertices)
            nearest = std::min(nearest, (w.pos - mirrored).length());
        worst = std::max(worst, nearest);
    }
    return worst;
}

} // namespace

// --- second half, phase 11: a plotter pattern, its opposite side, box selection, tabs ------------
// Runs only when ZQ_TEST_PLT names a plotter file of trousers (TRASEIRO, DIANTEIRO) in
// several sizes; the import takes the middle size without asking while ZQ_TEST_IMPORTAR is
// set. File paths are the folder's text followed by the name.
void DraftingTest::importedPattern()
{
    const QString plt = qEnvironmentVariable("ZQ_TEST_PLT");
    if (plt.isEmpty())
        return;
    // Set before the import, which would otherwise ask for the size, and unset once the file has
    // been reopened.
    qputenv("ZQ_TEST_IMPORTAR", "1");
    // An empty draft makes the counts below belong to the imported file alone.
    canvas_->setDraft(pattern::Draft());
    const bool imported = workspace_->importFiles({plt});
    int linked = 0;
    int notches = 0;
    bool upright = true;
    for (const pattern::PatternPiece& p : draft().pieces) {
        linked += p.ligado ? 1 : 0;
        notches += static_cast<int>(p.piques.size());
        // The upright check looks at the two trouser pieces by name; other pieces may be wider
        // than high.
        if (p.nome == "TRASEIRO" || p.nome == "DIANTEIRO") {
            const core::geom::Bounds b = boxOf(p.id);
            upright = upright && b.maxY - b.minY > b.maxX - b.minX;
        }
    }
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("importado.png"));
    // Kept for the comparison after saving and reopening.
    const int np = pieces();
    report(imported && np >= 8 && linked == np,
           QStringLiteral("importar PLT na modelagem: %1 moldes ligados às linhas").arg(np));
    report(notches >= 1, QStringLiteral("riscos de pique do PLT viraram piques (%1)").arg(notches));
    const int sizes = static_cast<int>(draft().sizes.size());
    report(sizes >= 2, QStringLiteral("tamanhos do arquivo foram para a tabela (%1)").arg(sizes));
    report(upright, QStringLiteral("calça importada em pé (comprimento na vertical)"));
    report(workspace_->saveTo(folder_ + QStringLiteral("/importado.zqmod")),
           QStringLiteral("salva a modelagem como .zqmod"));
    // The canvas is emptied before reopening, so finding np pieces again shows that they came from
    // the file.
    canvas_->setDraft(pattern::Draft());
    (void)workspace_->saveTo(folder_ + QStringLiteral("/vazio.zqmod"));
    // Starts from the marker mode, so that ending in drafting mode proves the opening switched it.
    window_.setMode(Mode::Encaixe);
    const bool opened = window_.openMarkerFile(folder_ + QStringLiteral("/importado.zqmod"));
    report(opened && window_.mode() == Mode::Modelagem && pieces() == np,
           QStringLiteral("abrir .zqmod (pelo mesmo caminho do encaixe/arrastar) cai na "
                          "Modelagem"));
    canvas_->undo();
    qunsetenv("ZQ_TEST_IMPORTAR");
    // These three build on one another: the box selection works on the draft with the opposite
    // side in it, and the tab test then takes that draft as the one to return to.
    oppositeSideOfTheBack();
    boxSelection();
    draftTabs();
    canvas_->setDraft(pattern::Draft());
    (void)workspace_->saveTo(folder_ + QStringLiteral("/vazio.zqmod"));
}

// Returns the last match when several pieces share the name, and an empty id when none has it.
std::string DraftingTest::lastPieceNamed(const std::string& name) const
{
    std::string id;
    for (const pattern::PatternPiece& p : draft().pieces) {
        if (p.nome == name)
            id = p.id;
    }
    return id;
}

// A missing piece or one without sides gives kFree in place of a margin, so the caller needs no
// null check.
double DraftingTest::firstSideAllowance(const std::string& id) const
{
    const pattern::PatternPiece* p = piece(id);
    return p != nullptr && !p->arestas.empty() ? p->arestas.front().margem : kFree;
}

// An empty text means either an independent piece or no such piece, so callers that need the
// difference test the id as well.
std::string DraftingTest::sourceOf(const std::string& id) const
{
    const pattern::PatternPiece* p = piece(id);
    return p != nullptr ? p->ladoOpostoDe : std::string();
}

void DraftingTest::oppositeSideOfTheBack()
{
    const std::string b = lastPieceNamed("TRASEIRO");
    report(!b.empty(), QStringLiteral("traseiro importado"));
    std::string o;
    if (!b.empty()) {
        // Edits act on the selected piece, so selecting comes first. The pair setting is edited
        // before the opposite side is made, because the check further down expects that step to
        // leave two pieces with quantity 1 each.
        canvas_->selectPiece(QString::fromStdString(b), -1);
        canvas_->editSelectedPiece("Par", setPairSingle(), QString());
        const int c1 = pieces();
        const int r = canvas_->addOppositeSide();
        o = oppositeOf(draft(), b);
        report(r == 1 && !o.empty() && pieces() == c1 + 1,
               QStringLiteral("Lado oposto cria um molde ligado ao original (%1 feito, %2 "
                              "moldes de %3)")
                   .arg(r)
                   .arg(pieces())
                   .arg(c1));
    }
    // Looked up after the new piece was added, so that both pointers refer to the draft as it now
    // stands.
    const pattern::PatternPiece* back = piece(b);
    const pattern::PatternPiece* opposite = o.empty() ? nullptr : piece(o);
    // Declared outside the block because the position of the opposite side is needed again after
    // it has been moved.
    core::geom::Bounds bB, bO;
    if (back != nullptr && opposite != nullptr) {
        report(!back->par && back->quantidade == 1 && opposite->quantidade == 1,
               QStringLiteral("o par virou dois moldes de 1 por roupa"));
        bB = boxOf(b);
        bO = boxOf(o);
    }
    const bool both = back != nullptr && opposite != nullptr;
    // Equal width, height and area do not prove mirroring, which the next check does; here the
    // opposite must also lie wholly to the right of the back.
    report(both && within(bB.maxX - bB.minX, bO.maxX - bO.minX, 0.05) &&
               within(bB.maxY - bB.minY, bO.maxY - bO.minY, 0.05) && bB.maxX < bO.minX &&
               within(area(b, 0.05), area(o, 0.05), 1),
           QStringLiteral("lado oposto do mesmo tamanho, à direita"));
    // With either piece missing the error is set to 1e9, so the check fails instead of reading a
    // null pointer.
    const double e = both ? mirrorError(*back, *opposite) : 1e9;
    report(e < 0.01, QStringLiteral("forma espelhada (erro %1 mm)").arg(e, 0, 'g', -1));
    report(both && opposite->piques.size() == back->piques.size() &&
               opposite->graduacao.size() == back->graduacao.size(),
           QStringLiteral("piques e gradação vão junto"));
    // The edit is made on the original. The margin of 12 must then show up on the opposite side,
    // which was not touched.
    if (!b.empty()) {
        canvas_->selectPiece(QString::fromStdString(b), -1);
        canvas_->editSelectedPiece("Margem", allowanceTwelve(), QString());
    }
    o = oppositeOf(draft(), b);
    report(!o.empty() && within(firstSideAllowance(o), 12, 1e-9),
           QStringLiteral("margem do original passa para o lado oposto"));
    // Moving is the one change made to the opposite side that must keep its link; its box has to
    // be 200 higher than when it was created.
    if (!o.empty()) {
        canvas_->selectPiece(QString::fromStdString(o), -1);
        canvas_->movePiece({0, 200});
    }
    report(!o.empty() && sourceOf(o) == b && within(boxOf(o).minY, bO.minY + 200, 0.05),
           QStringLiteral("arrastar o lado oposto mantém a ligação"));
    // The opposite side is still selected. Unlike the move, this edit must cut the link, and the 5
    // differs from the 12 inherited from the original.
    if (!o.empty())
        canvas_->editSelectedPiece("Margem", edgeAllowanceFive(), QString());
    report(!o.empty() && sourceOf(o).empty() && within(firstSideAllowance(o), 5, 1e-9),
           QStringLiteral("mexer direto no lado oposto o torna independente"));
    // One undo has to restore the link as well as the margin.
    if (!o.empty())
        canvas_->undo();
    report(!o.empty() && sourceOf(o) == b, QStringLiteral("Ctrl+Z religa"));
    const QString saved = folder_ + QStringLiteral("/lado_oposto.zqmod");
    (void)workspace_->saveTo(saved);
    pattern::Draft r5;
    // Read into a separate draft, so the check looks at the file's content and not at the pieces
    // still on the canvas.
    const bool read = pattern::readDraftFile(saved, r5, nullptr);
    const pattern::PatternPiece* kept = o.empty() ? nullptr : r5.findPiece(o);
    report(read && kept != nullptr && !b.empty() && kept->ladoOpostoDe == b,
           QStringLiteral("salvar/abrir mantém o lado oposto"));
}

void DraftingTest::boxSelection()
{
    const int np2 = pieces();
    // The pieces lie over the lines they are linked to. Moving them by the drawing's height plus
    // 300 clears the area: with a height of 1000 they move 1300, leaving a gap of 300, and the
    // boxes below meet lines alone.
    const core::geom::Bounds b = draft().bounds();
    QStringList all;
    for (const pattern::PatternPiece& p : draft().pieces)
        all << QString::fromStdString(p.id);
    canvas_->selectPieces(all);
    canvas_->movePiece({0, b.maxY - b.minY + 300});
    const int nl = lines();
    // One unit beyond the bounds, so that lines lying exactly on the edge still count as inside.
    const core::Vec2 low{b.minX - 1, b.minY - 1};
    const core::Vec2 half{(b.minX + b.maxX) / 2, b.maxY + 1};
    // The same left half is tried twice, first for lines wholly inside, then also for those the
    // box touches, so the second count cannot be smaller.
    const int inside = canvas_->selectInRect(low, half, false, false);
    const int touching = canvas_->selectInRect(low, half, true, false);
    // The full box comes last because its selection is the one checked and deleted below.
    canvas_->selectInRect(low, {b.maxX + 1, b.maxY + 1}, false, false);
    report(inside >= 1 && touching >= inside,
           QStringLiteral("caixa: %1 linhas dentro, %2 encostando").arg(inside).arg(touching));
    report(static_cast<int>(canvas_->selectedLines().size()) == nl &&
               canvas_->selectedPieces().isEmpty(),
           QStringLiteral("caixa em volta de tudo pega todas as linhas e nenhum molde"));
    // Both shortcut and label have to match, so another action sharing just one of them is not
    // picked.
    QAction* erase = nullptr;
    for (QAction* a : workspace_->findChildren<QAction*>()) {
        if (a->shortcut() == QKeySequence(QKeySequence::Delete) &&
            a->text() == QLatin1String("Apagar"))
            erase = a;
    }
    report(erase != nullptr && erase->isEnabled(),
           QStringLiteral("botão Apagar (Delete) ligado com linhas na caixa de seleção"));
    // Goes through the action when possible, as the key would. The fallback deletes directly, so
    // the checks on lines and undo still have a deletion to examine.
    if (erase != nullptr && erase->isEnabled())
        erase->trigger();
    else
        canvas_->deleteSelection();
    // Pieces survive the loss of their lines, so their number stays the same.
    report(lines() == 0 && pieces() == np2,
           QStringLiteral("Delete apaga todas as linhas de uma vez; os moldes ficam (soltos do "
                          "desenho)"));
    canvas_->undo();
    report(lines() == nl, QStringLiteral("Ctrl+Z traz as linhas de volta"));
}

void DraftingTest::draftTabs()
{
    const int d0 = workspace_->draftCount();
    const QString f0 = workspace_->currentFile();
    // The fingerprint stands for the draft's content, so the test can tell which draft is showing
    // after each change of tab.
    const std::uint64_t h0 = draft().fingerprint();
    workspace_->newDraft();
    report(workspace_->draftCount() == d0 + 1 && points() == 0 && lines() == 0 &&
               workspace_->currentFile().isEmpty(),
           QStringLiteral("Nova modelagem abre outra aba em branco (a anterior continua "
                          "aberta)"));
    // Gives the new tab content and an undo history of its own; h1 records it for the return
    // further down.
    canvas_->setTool(Tool::Line);
    type(QStringLiteral("0;0"));
    type(QStringLiteral("100<0"));
    canvas_->setTool(Tool::Select);
    const std::uint64_t h1 = draft().fingerprint();
    report((points() > 0 || lines() > 0) && canvas_->document()->canUndo(),
           QStringLiteral("desenha na aba nova"));
    // f0 is still open in the first tab, so the number of tabs must stay at d0 + 1 and the earlier
    // content must reappear.
    const bool switched = window_.openMarkerFile(f0);
    report(switched && draft().fingerprint() == h0 && workspace_->currentFile() == f0 &&
               workspace_->draftCount() == d0 + 1,
           QStringLiteral("abrir um arquivo que já está aberto só troca para a aba dele"));
    // The tabs are now the earlier draft, the drawn one and this blank one, which is current.
    workspace_->newDraft();
    const int d1 = workspace_->draftCount();
    report(d1 == d0 + 2, QStringLiteral("terceira aba"));
    QTabBar* first = workspace_->findChild<QTabBar*>();
    QTabBar* bar = nullptr;
    // The workspace may hold other tab bars, so the one with closable tabs is taken.
    for (QTabBar* t : workspace_->findChildren<QTabBar*>()) {
        if (t->tabsClosable())
            bar = t;
    }
    report(first != nullptr && bar != nullptr, QStringLiteral("barra de abas da Modelagem"));
    if (bar != nullptr) {
        // Sends the signal a click on the X would send. The current tab is the blank one, so there
        // is nothing to ask about.
        emit bar->tabCloseRequested(bar->currentIndex());
        report(workspace_->draftCount() == d1 - 1,
               QStringLiteral("X fecha a aba em branco sem perguntar"));
        // With the blank tab gone, the last tab is the one drawn in, which the fingerprint h1
        // confirms.
        bar->setCurrentIndex(bar->count() - 1);
    }
    report(bar != nullptr && draft().fingerprint() == h1 && canvas_->document()->canUndo(),
           QStringLiteral("voltar para a aba: desenho e desfazer de antes"));
    // Had the histories been mixed up, this undo would change another draft and the drawn tab
    // would keep its line.
    if (bar != nullptr)
        canvas_->undo();
    report(bar != nullptr && points() == 0 && lines() == 0,
           QStringLiteral("desfazer na aba certa"));
    // After the undo this tab is empty again, so it closes without a question and the count
    // returns to d0.
    if (bar != nullptr)
        emit bar->tabCloseRequested(bar->currentIndex());
    report(bar != nullptr && workspace_->draftCount() == d1 - 2,
           QStringLiteral("fecha aba (só tinha desfeito: nada a salvar)"));
}

} // namespace harness
