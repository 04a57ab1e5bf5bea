// The drafting self test's way to the marker: a skirt with an auxiliary dart, its piece list
// and edge table, a double notch, and its pieces sent to the marker page, sent again, and sent
// to a new marker tab.
#include "app/harness/self_tests_drafting.h"
#include "marker/document.h"
#include "ui/marker/canvas_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QTableWidget>

#include <vector>

namespace harness {

// --- second half, phase 1: a skirt with an auxiliary dart, its finishing, to the marker ----------
DraftingTest::ModelCount DraftingTest::modelPieces() const
{
    ModelCount c;
    const Document* d = window_.currentDocument();
    if (d == nullptr)
        return c;
    const std::string model = workspace_->modelName().toStdString();
    // Counts by model name, so pieces that other models left in the same marker do not disturb the
    // result. Without an open document the counts keep their starting values.
    for (const MarkerPiece& p : d->pieces()) {
        if (p.model == model) {
            ++c.pieces;
            c.mirrored += p.state.mirrored ? 1 : 0;
        }
    }
    return c;
}

int DraftingTest::documentPieces() const
{
    // Looks at the current tab, whatever the model of its pieces. After a send to a new tab it
    // therefore counts in that new document.
    const Document* d = window_.currentDocument();
    return d != nullptr ? static_cast<int>(d->pieces().size()) : 0;
}

void DraftingTest::skirtToTheMarker()
{
    canvas_->cancelStep();
    // The copy is taken after the unfinished step is cancelled, and is set back at the end, once
    // the finishing and marker checks are done with this skirt.
    const pattern::Draft kept = draft();
    pattern::Draft d;
    lineBetween(d, {0, 0}, {400, 0});
    lineBetween(d, {400, 0}, {350, 600});
    lineBetween(d, {350, 600}, {50, 600});
    lineBetween(d, {50, 600}, {0, 0});
    // The dart's legs meet at (200, 450) and, with the top side, enclose a triangle. Marked as
    // auxiliary they do not bound an area, so the click at (200, 100) must give one undivided
    // piece.
    const int leg1 = lineBetween(d, {180, 600}, {200, 450});
    const int leg2 = lineBetween(d, {200, 450}, {220, 600});
    d.setAuxiliary(leg1, true);
    d.setAuxiliary(leg2, true);
    d.addPoint({120, 300});
    canvas_->setDraft(d);
    canvas_->setZoom(0.8, {200, 300});
    canvas_->setDefaultAllowance(10);
    const std::string skirt = pieceAt({200, 100});
    canvas_->setTool(Tool::Select);
    report(pieces() == 1, QStringLiteral("saia: um molde (a pence auxiliar não divide)"));
    auto* list = workspace_->findChild<QListWidget*>(QStringLiteral("listaMoldes"));
    report(list != nullptr && list->count() == 1 &&
               list->item(0)->text().startsWith(QStringLiteral("Molde")),
           QStringLiteral("lista de moldes mostra o molde novo"));
    // Clearing the selection first makes the check mean something: the piece was just created and
    // could still be selected. The list's signal is emitted directly instead of sending a mouse
    // click.
    canvas_->selectPiece(QString(), -1);
    if (list != nullptr && list->count() > 0)
        emit list->itemClicked(list->item(0));
    report(!skirt.empty() && canvas_->selectedPieceId() == QString::fromStdString(skirt),
           QStringLiteral("clicar na lista seleciona o molde no desenho"));
    skirtFinishing(skirt);
    skirtSentToTheMarker(skirt);
    canvas_->setDraft(kept);
}

void DraftingTest::skirtFinishing(const std::string& skirt)
{
    auto* table = workspace_->findChild<QTableWidget*>(QStringLiteral("tabelaArestas"));
    report(table != nullptr && table->rowCount() == 4,
           QStringLiteral("tabela com os 4 lados do molde"));
    int hem = -1;
    if (const pattern::PatternPiece* p = piece(skirt)) {
        const size_t n = p->vertices.size();
        // Side i runs from vertex i to the next one, and the modulo closes the outline for the
        // last side. The hem is the side with both ends at y = 0, here from (0, 0) to (400, 0) in
        // one direction or the other. The same index serves as the table row and in arestas.
        for (size_t i = 0; i < n; ++i) {
            if (std::abs(p->vertices[i].pos.y) < 1e-6 &&
                std::abs(p->vertices[(i + 1) % n].pos.y) < 1e-6)
                hem = static_cast<int>(i);
        }
    }
    if (table != nullptr && hem >= 0 && hem < table->rowCount()) {
        if (auto* allowance = qobject_cast<QDoubleSpinBox*>(table->cellWidget(hem, 1)))
            allowance->setValue(30);
        if (auto* folds = qobject_cast<QComboBox*>(table->cellWidget(hem, 3)))
            folds->setCurrentIndex(2);
    }
    // The piece is fetched again because the edits made through the table may have replaced it. It
    // is fetched once more after the notch for the same reason.
    const pattern::PatternPiece* p = piece(skirt);
    const bool hemSet = p != nullptr && hem >= 0 &&
                        p->arestas[static_cast<size_t>(hem)].margem == 30 &&
                        p->arestas[static_cast<size_t>(hem)].barraDobras == 2;
    report(hemSet, QStringLiteral("tabela: margem 3 cm e barra com 2 dobras no lado de baixo"));
    double lowest = kFree;
    if (p != nullptr) {
        // Starts at infinity so that the first cut point replaces it. The hem is sewn at y = 0
        // with an allowance of 30, so the lowest cut point must be at -30.
        lowest = std::numeric_limits<double>::infinity();
        for (core::Vec2 q : canvas_->pieceGeometry(*p).cut)
            lowest = std::min(lowest, q.y);
    }
    report(within(lowest, -30, 1e-6), QStringLiteral("corte da barra 3 cm abaixo da costura"));
    // Acts on the selected piece, so it depends on the skirt still being selected from the click
    // on the list.
    canvas_->editSelectedPiece("Par", setPairFlag(), QString());
    canvas_->setNotchStyle(2, 3, 5, true, 6);
    canvas_->setTool(Tool::Notch);
    // (25, 300) is the middle of the left side, which runs from (0, 0) to (50, 600). The style is
    // set back to a single notch afterwards, and the placed notch must stay double: one entry in
    // piques, two marks in the geometry.
    canvas_->clickAt({25, 300});
    canvas_->setTool(Tool::Select);
    canvas_->setNotchStyle(2, 3, 5, false, 5);
    p = piece(skirt);
    report(p != nullptr && !p->piques.empty() && p->piques.back().duplo &&
               canvas_->pieceGeometry(*p).marks.size() == 2,
           QStringLiteral("pique duplo: um pique com duas marcas"));
}

void DraftingTest::skirtSentToTheMarker(const std::string& skirt)
{
    const std::vector<MarkerPieceSpec> specs = workspace_->markerPieces(false);
    report(specs.size() == 1 && specs.front().count == 2 && specs.front().paired,
           QStringLiteral("molde para o Encaixe: 1 por roupa + par = 2 peças"));
    const int inner = specs.empty() ? 0 : static_cast<int>(specs.front().innerLines.size());
    report(!specs.empty() && inner == 7,
           QStringLiteral("internas no Encaixe: costura, piques, pence e furo (%1)").arg(inner));
    if (!specs.empty()) {
        // In the draft the skirt stands about 600 tall and 400 wide. A box wider than it is tall
        // shows that it was turned so that its grain follows the length of the fabric.
        const core::geom::Bounds b = core::geom::bbox(specs.front().outline);
        report(b.maxX - b.minX > b.maxY - b.minY,
               QStringLiteral("fio no comprimento do tecido (molde deitado)"));
    }
    // The starting count is taken first, so the marker may already hold other pieces. The sums
    // below are all relative to it.
    const int c0 = documentPieces();
    const int r1 = window_.sendPiecesToMarker(false, 1);
    const ModelCount first = modelPieces();
    report(r1 == 2 && first.pieces == 2 && first.mirrored == 1 && documentPieces() == c0 + 2 &&
               window_.mode() == 2,
           QStringLiteral("enviado: 2 peças no Encaixe, uma espelhada, e a tela foi para o "
                          "Encaixe"));
    // The pieces just sent are at the end of the list, so the last one is looked at. It must carry
    // the same 7 inner lines as the spec above, which shows that none were lost on the way.
    const Document* d = window_.currentDocument();
    report(d != nullptr && !d->pieces().empty() && d->pieces().back().internals.size() == 7,
           QStringLiteral("peça no Encaixe com as linhas internas"));
    QCoreApplication::processEvents();
    if (CanvasWidget* markerCanvas = window_.currentCanvas())
        markerCanvas->zoomToFit();
    waitEvents(300);
    shotOf(&window_, QStringLiteral("encaixe_029.png"));
    window_.setMode(0);
    // A quantity of 2 with the pair flag gives 2 · 2 = 4 pieces. Sending again must replace the 2
    // sent before: the total is c0 + 4, where adding would have given c0 + 6.
    canvas_->editSelectedPiece("Quantidade", setQuantityTwo(), QString());
    const int r2 = window_.sendPiecesToMarker(false, 1);
    report(r2 == 4 && modelPieces().pieces == 4 && documentPieces() == c0 + 4,
           QStringLiteral("enviar de novo atualiza (4 peças, sem duplicar)"));
    const int t0 = markerTabCount();
    window_.setMode(0);
    // The 2 asks for a new tab, where the 1 above used the open one. The count is now the plain 4,
    // without c0, because the new tab is current and holds nothing else.
    const int r3 = window_.sendPiecesToMarker(false, 2);
    report(r3 == 4 && markerTabCount() == t0 + 1 && documentPieces() == 4,
           QStringLiteral("encaixe novo: aba nova só com os moldes"));
    closeCurrentMarkerTabUnasked();
    report(markerTabCount() == t0, QStringLiteral("aba do encaixe novo fechada"));
    window_.setMode(0);
    // Selects the skirt again, as editSelectedPiece() needs it after the trips to the marker, and
    // moves it off its drawing lines for the pictures.
    canvas_->selectPiece(QString::fromStdString(skirt), -1);
    canvas_->editSelectedPiece("Mover", shiftRight800(), QString());
    canvas_->setZoom(0.6, {600, 300});
    QCoreApplication::processEvents();
    canvas_->repaint();
    shotOf(canvas_, QStringLiteral("saia_barra.png"));
    shotOf(&window_, QStringLiteral("modelagem_029.png"));
}

} // namespace harness
