// The commands that change whole pieces at the pattern page's request: opposite sides, seam and
// cut lines, folds, mirror, rotation and moves, one piece per size, pieces into drawing lines,
// imported outlines, and notch series, deletion and retyping. Each works on the selection and is
// one undo step; the geometry is the piece operations'.
#include "ui/drafting/draft_canvas.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/units/units.h"
#include "pattern/ops/opposite_side.h"
#include "pattern/ops/piece_allowance.h"
#include "pattern/ops/piece_cut.h"
#include "pattern/ops/piece_darts.h"
#include "pattern/ops/piece_edits.h"
#include "pattern/relink.h"
#include "ui/drafting/model/piece_command_rules.h"

namespace {

// Stores the message only if the caller passed a place for it. The constant false lets a command
// report and leave in one return statement.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// The counterpart of fail for commands that return a count, where 0 means nothing was done.
int none(QString* error, const QString& message)
{
    fail(error, message);
    return 0;
}

// Converts the ids in their order, from the selection's Qt strings to the strings the draft uses
// for lookup.
std::vector<std::string> toIds(const QStringList& ids)
{
    std::vector<std::string> out;
    for (const QString& id : ids)
        out.push_back(id.toStdString());
    return out;
}

} // namespace

// Null both when nothing is selected and when the draft has no piece with the selected id. The
// pointer refers to the draft's own record, so callers copy the id and whatever else they need
// before they edit the draft.
const pattern::PatternPiece* DraftCanvas::selectedPieceRecord() const
{
    return sel_.piece.isEmpty() ? nullptr : draft().findPiece(sel_.piece.toStdString());
}

// Takes the finished result by value and moves it into the draft. Commands compute the result
// first and call this only on success, so a failed operation leaves the draft and the undo history
// alone.
void DraftCanvas::replacePiece(const char* label, const std::string& id,
                               pattern::PatternPiece result)
{
    document_->runNamed(label, [&](pattern::Draft& d) {
        pattern::pieceops::replacePiece(d, id, std::move(result));
    });
}

// Makes a mirrored partner for each selected piece that has none yet, skipping the others, then
// selects the new pieces and reports. Returns how many were made; 0 comes with a message that says
// why.
int DraftCanvas::addOppositeSide()
{
    const QStringList ids = selectedPieces();
    if (ids.isEmpty()) {
        emit measured(tr("Lado oposto: selecione o molde (clique nele) e use de novo."));
        return 0;
    }
    // These four are filled inside the edit and read after it, to choose the message and the new
    // selection.
    QStringList made;
    bool alreadyPaired = false;
    bool pairTurned = false;
    int pairQuantity = 1;
    document_->runNamed("Lado oposto", [&](pattern::Draft& d) {
        for (const QString& qid : ids) {
            const std::string id = qid.toStdString();
            const pattern::PatternPiece* source = d.findPiece(id);
            if (!source)
                continue;
            // A piece counts as paired from either end: it is itself an opposite side, or some
            // other piece names it as its source. Both checks are needed, since the link is stored
            // only on the opposite side.
            const bool paired =
                !source->ladoOpostoDe.empty() ||
                std::any_of(d.pieces.begin(), d.pieces.end(),
                            [&](const pattern::PatternPiece& p) { return p.ladoOpostoDe == id; });
            if (paired) {
                alreadyPaired = true;
                continue;
            }
            pattern::PatternPiece opposite = pattern::makeOppositePiece(*source);
            opposite.nome = source->nome + " (oposto)";
            drafting::moveOppositeClear(d, id, opposite);
            // A piece marked as a pair stands for both sides at once. Once the opposite exists as
            // a piece of its own, the mark must go, or the side would be counted twice; the
            // opposite takes the same quantity. A pair with quantity 1 becomes two pieces with
            // quantity 1 each.
            if (source->par) {
                // The pair of the marker becomes the two pieces in sight.
                d.findPiece(id)->par = false;
                opposite.quantidade = source->quantidade;
                // The message has room for one number, so it keeps the quantity of the first pair
                // turned.
                if (!pairTurned)
                    pairQuantity = opposite.quantidade;
                pairTurned = true;
            }
            // The piece list grows here, so source must not be used after this line; the next
            // round looks its piece up afresh.
            made << QString::fromStdString(d.addPiece(std::move(opposite)));
        }
    });
    if (made.isEmpty()) {
        emit measured(alreadyPaired ? tr("Esse molde já tem o lado oposto (ou já é um lado "
                                         "oposto).")
                                    : tr("Nada a fazer."));
        return 0;
    }
    selectPieces(made);
    // The view is refitted only if a new piece sticks out of the visible area on some side. One
    // such piece is enough, as the fit covers the whole view, hence the break.
    const core::geom::Bounds seen = view_.visibleRect();
    for (const QString& id : made) {
        const PieceGeometry& g = pieceGeometry(*draft().findPiece(id.toStdString()));
        if (g.minX < seen.minX || g.maxX > seen.maxX || g.minY < seen.minY || g.maxY > seen.maxY) {
            fitToView();
            break;
        }
    }
    // Stays empty when no pair was turned, so that the last placeholder of the message below
    // vanishes.
    const QString pair =
        pairTurned ? tr("O “par” do original virou os dois moldes à vista: cada um sai %1 "
                        "vez(es) por roupa no encaixe.")
                         .arg(pairQuantity)
                   : QString();
    emit measured(tr("Lado oposto criado à direita, espelhado. Ele acompanha o original: mude o "
                     "original e ele muda junto (arrastar o lado oposto pode). %1")
                      .arg(pair));
    return static_cast<int>(made.size());
}

// Clears the source id and the fingerprint together, so no trace of the link is left on the piece;
// its outline is not touched. Selected pieces that are not opposite sides are passed over, and the
// result is true if at least one was detached.
bool DraftCanvas::detachOppositeSide()
{
    const QStringList ids = selectedPieces();
    int detached = 0;
    document_->runNamed("Soltar lado oposto", [&](pattern::Draft& d) {
        for (const QString& id : ids)
            if (pattern::PatternPiece* piece = d.findPiece(id.toStdString());
                piece && !piece->ladoOpostoDe.empty()) {
                piece->ladoOpostoDe.clear();
                piece->oppositeFingerprint.clear();
                ++detached;
            }
    });
    if (detached > 0)
        emit measured(tr("Lado oposto solto: agora é um molde independente."));
    return detached > 0;
}

// Treats the present contour as the cut line and moves the seam inwards by the allowance. The
// operation writes to a separate result, and its refusal is passed on through error before
// anything changes.
bool DraftCanvas::convertToSeam(double allowance, QString* error)
{
    const pattern::PatternPiece* piece = selectedPieceRecord();
    if (!piece)
        return fail(error, tr("Selecione o molde."));
    pattern::PatternPiece result;
    std::string message;
    if (!pattern::pieceops::removeAllowance(*piece, allowance, result, &message))
        return fail(error, QString::fromStdString(message));
    // Copied now because piece points into the draft, and its record is about to be replaced.
    const std::string id = piece->id;
    replacePiece("Converter em costura", id, std::move(result));
    // The side -1 means no side: an index from before the change could point at a different side
    // of the new contour.
    selectPiece(QString::fromStdString(id), -1);
    const QString a = units::format(allowance);
    emit measured(tr("O contorno virou a linha de corte: a costura entrou %1 e a margem ficou %2.")
                      .arg(a, a));
    return true;
}

// With nothing selected it returns false and leaves error as it was; a message is set only when
// the fold operation itself refuses.
bool DraftCanvas::closeOnFold(QString* error)
{
    const pattern::PatternPiece* piece = selectedPieceRecord();
    if (!piece)
        return false;
    pattern::PatternPiece result;
    std::string message;
    if (!pattern::pieceops::closeFold(*piece, result, &message))
        return fail(error, QString::fromStdString(message));
    const std::string id = piece->id;
    replacePiece("Fechar na dobra", id, std::move(result));
    selectPiece(QString::fromStdString(id), -1);
    return true;
}

// Needs a side as well as a piece, because the selected side becomes the fold. A negative side
// means none is chosen and must be turned away before the cast to an unsigned index.
bool DraftCanvas::openOnFold(QString* error)
{
    const pattern::PatternPiece* piece = selectedPieceRecord();
    if (!piece || sel_.side < 0)
        return fail(error, tr("Selecione o molde e clique no lado reto onde fica a dobra."));
    pattern::PatternPiece result;
    std::string message;
    if (!pattern::pieceops::unfold(*piece, static_cast<size_t>(sel_.side), result, &message))
        return fail(error, QString::fromStdString(message));
    const std::string id = piece->id;
    replacePiece("Abrir na dobra", id, std::move(result));
    selectPiece(QString::fromStdString(id), -1);
    emit measured(tr("Molde aberto na dobra (o meio fica tracejado). \"Fechar na dobra\" volta à "
                     "metade."));
    return true;
}

// Mirrors all selected pieces about one axis through the middle of their common bounds, so the
// group flips as a whole and keeps its place. With a vertical axis, pieces over x = 0 to 100 and
// 150 to 250 share the centre 125, and a point at x = 0 lands at 250.
bool DraftCanvas::mirrorPiece(bool vertical)
{
    const std::vector<std::string> ids = toIds(selectedPieces());
    if (ids.empty())
        return false;
    const core::geom::Bounds box = drafting::piecesBounds(draft(), ids);
    const core::Vec2 centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
    const core::Vec2 direction = vertical ? core::Vec2{0, 1} : core::Vec2{1, 0};
    bool linked = false;
    document_->runNamed("Espelhar molde", [&](pattern::Draft& d) {
        for (const std::string& id : ids)
            if (pattern::PatternPiece* piece = d.findPiece(id)) {
                // Read before the mirror, so the notice depends on the link the piece had on the
                // way in.
                linked = linked || piece->ligado;
                pattern::pieceops::mirror(*piece, centre, centre + direction);
            }
    });
    if (linked)
        emit measured(tr("Espelhado. Molde espelhado fica solto do desenho (não acompanha mais as "
                         "linhas)."));
    return true;
}

// Turns the selection about the middle of its common bounds, which keeps the pieces' arrangement.
// An angle below 1e-9 degrees counts as no turn and returns false before an edit is made. The
// operation takes radians, so 90 becomes π/2.
bool DraftCanvas::rotatePiece(double degrees)
{
    const std::vector<std::string> ids = toIds(selectedPieces());
    if (ids.empty() || std::abs(degrees) < 1e-9)
        return false;
    const core::geom::Bounds box = drafting::piecesBounds(draft(), ids);
    const core::Vec2 centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
    bool linked = false;
    document_->runNamed("Girar molde", [&](pattern::Draft& d) {
        for (const std::string& id : ids)
            if (pattern::PatternPiece* piece = d.findPiece(id)) {
                linked = linked || piece->ligado;
                pattern::pieceops::rotate(*piece, centre, degrees * std::numbers::pi / 180);
            }
    });
    if (linked)
        emit measured(tr("Girado %1°. Molde girado fica solto do desenho (não acompanha mais as "
                         "linhas).")
                          .arg(QLocale().toString(degrees, 'f', 1)));
    return true;
}

// Without a selection nothing happens; otherwise the shared move of the selected pieces does the
// work.
void DraftCanvas::movePiece(core::Vec2 delta)
{
    if (!selectedPieces().isEmpty())
        moveSelectedPieces(delta);
}

bool DraftCanvas::allowanceToContour(QString* error)
{
    const pattern::PatternPiece* piece = selectedPieceRecord();
    if (!piece)
        return fail(error,
                    tr("Selecione o molde primeiro (clique nele com a Seleção ou na lista)."));
    pattern::PatternPiece result;
    std::string message;
    if (!pattern::pieceops::allowanceToContour(*piece, result, &message))
        return fail(error, QString::fromStdString(message));
    // Must be read before the replacement, while the old record is still there; it decides whether
    // the message warns that the grading has to be redone.
    const bool graded = !piece->graduacao.empty();
    const std::string id = piece->id;
    replacePiece("Margem em contorno", id, std::move(result));
    selectPiece(QString::fromStdString(id), -1);
    emit measured(graded ? tr("A margem virou contorno (molde sem margem). A gradação deste molde "
                              "precisa ser refeita.")
                         : tr("A margem virou contorno: o molde agora está sem margem."));
    return true;
}

// Needs a selection and at least two sizes in the draft. The pieces are built from the unchanged
// draft first, so an empty result ends here without an edit.
int DraftCanvas::separateSizes(QString* error)
{
    const std::vector<std::string> ids = toIds(selectedPieces());
    if (ids.empty())
        return none(error, tr("Selecione o(s) molde(s) graduado(s)."));
    if (draft().sizes.size() < 2)
        return none(error, tr("A modelagem não tem tamanhos (Gradação › Tamanhos…)."));
    std::vector<pattern::PatternPiece> made = drafting::piecesPerSize(draft(), ids);
    if (made.empty())
        return none(error, tr("Nada para separar."));
    // Taken before the list is moved into the draft, after which its size no longer tells
    // anything.
    const int count = static_cast<int>(made.size());
    document_->runNamed("Separar tamanhos", [&](pattern::Draft& d) {
        // The empty list gives no ids to replace; the new pieces are only added.
        pattern::pieceops::replacePieces(d, {}, std::move(made));
    });
    fitToView();
    emit measured(tr("%1 molde(s), um por tamanho, à direita. Eles não estão ligados ao desenho "
                     "nem graduados.")
                      .arg(count));
    return count;
}

bool DraftCanvas::pieceToLines(QString* error)
{
    const pattern::PatternPiece* piece = selectedPieceRecord();
    if (!piece)
        return fail(error, tr("Selecione o molde."));
    const std::string id = piece->id;
    // Linking changes the draft's lines as well as the piece, so it is tried on a copy of the
    // whole draft. The copy takes the draft's place only if the operation succeeds; on failure it
    // is dropped.
    pattern::Draft copy = draft();
    std::string message;
    if (!pattern::linkPieceToLines(copy, id, &message))
        return fail(error, QString::fromStdString(message));
    document_->runNamed("Molde em linhas", [&](pattern::Draft& d) { d = std::move(copy); });
    selectPiece(QString::fromStdString(id), -1);
    emit measured(tr("O contorno do molde virou linhas do desenho. O molde ficou ligado: mexa nas "
                     "linhas e ele acompanha."));
    return true;
}

// Adds the outlines as pieces from an origin worked out on the draft before they are in it, and
// selects the first one made. The stats are filled by the import itself and returned even if no
// piece came out.
PieceImportStats DraftCanvas::importPieces(const std::vector<pattern::PieceOutline>& outlines,
                                           const std::vector<std::string>& sizes,
                                           const std::string& baseSize)
{
    const core::Vec2 origin = drafting::importOrigin(draft());
    PieceImportStats stats;
    const std::vector<std::string> ids =
        document_->runNamed("Importar moldes", [&](pattern::Draft& d) {
            std::vector<std::string> made = pattern::importPolylines(d, outlines, origin, &stats);
            // The file's sizes are adopted only if there are at least two and the draft has fewer
            // than two. A draft with a size range of its own keeps it.
            if (sizes.size() >= 2 && d.sizes.size() < 2)
                d.setSizes(sizes, baseSize);
            return made;
        });
    if (!ids.empty())
        selectPiece(QString::fromStdString(ids.front()), -1);
    // The import may have set the sizes, which the grading box depends on.
    refreshGradingBox();
    fitToView();
    update();
    return stats;
}

// Works on a copy of the piece, and the draft is edited only if at least one notch fitted. The
// side is checked at both ends of its range, because it is used as an index into the piece's
// sides.
int DraftCanvas::addNotchSeries(int count, double spacing, QString* error)
{
    const pattern::PatternPiece* piece = selectedPieceRecord();
    if (!piece || sel_.side < 0 || static_cast<size_t>(sel_.side) >= piece->arestas.size())
        return none(error, tr("Selecione o molde e clique no lado onde vão os piques."));
    pattern::PatternPiece copy = *piece;
    const int side = sel_.side;
    // The notch passed in is a pattern for the series: it carries the current style and inset,
    // with a blank side and position 0.
    const int added = pattern::pieceops::addNotchSeries(
        copy, static_cast<size_t>(side), count, spacing,
        drafting::styledNotch(boxValues_.notch, boxValues_.notchInset, {}, 0));
    if (added == 0)
        return none(error, tr("Não coube nenhum pique nesse lado."));
    const std::string id = piece->id;
    replacePiece("Piques em série", id, std::move(copy));
    // Sides are indexed from 0 but shown from 1, so side 0 reads as 1.
    emit measured(tr("%1 pique(s) no lado %2.").arg(added).arg(side + 1));
    return added;
}

// Without a selection it works on every piece of the draft. The two flags choose plain and text
// notches separately: on a piece with 3 plain and 2 text notches, the first flag alone removes and
// returns 3.
int DraftCanvas::removeNotches(bool notches, bool textNotches)
{
    std::vector<std::string> ids = toIds(selectedPieces());
    if (ids.empty())
        for (const pattern::PatternPiece& piece : draft().pieces)
            ids.push_back(piece.id);
    // Counted before the edit, so that a call with nothing to remove ends without an undo step.
    int count = 0;
    for (const std::string& id : ids)
        if (const pattern::PatternPiece* piece = draft().findPiece(id))
            count += static_cast<int>((notches ? piece->piques.size() : 0) +
                                      (textNotches ? piece->textos.size() : 0));
    if (count == 0)
        return 0;
    document_->runNamed("Apagar piques", [&](pattern::Draft& d) {
        for (const std::string& id : ids)
            if (pattern::PatternPiece* piece = d.findPiece(id)) {
                if (notches)
                    piece->piques.clear();
                if (textNotches)
                    piece->textos.clear();
            }
    });
    return count;
}

// Gives the existing notches of the selected pieces the current style. Unlike the removal, it
// never falls back to the whole draft when nothing is selected.
int DraftCanvas::retypeNotches()
{
    const std::vector<std::string> ids = toIds(selectedPieces());
    if (ids.empty()) {
        emit measured(tr("Selecione o(s) molde(s)."));
        return 0;
    }
    int count = 0;
    document_->runNamed("Trocar piques", [&](pattern::Draft& d) {
        for (const std::string& id : ids)
            if (pattern::PatternPiece* piece = d.findPiece(id))
                for (pattern::PieceNotch& n : piece->piques) {
                    // The styled notch is built with this notch's own inset, side and position,
                    // and just the five style fields are copied back. The notch therefore stays
                    // where it is, and its other fields are left alone.
                    const pattern::PieceNotch styled =
                        drafting::styledNotch(boxValues_.notch, n.dentro, n.aresta, n.pos);
                    n.tipo = styled.tipo;
                    n.largura = styled.largura;
                    n.profundidade = styled.profundidade;
                    n.duplo = styled.duplo;
                    n.distancia = styled.distancia;
                    ++count;
                }
    });
    emit measured(count > 0 ? tr("%1 pique(s) trocados para o tipo atual.").arg(count)
                            : tr("Esses moldes não têm piques."));
    return count;
}

// Stores the style for later notches and changes none in the draft; existing ones take it on
// through retypeNotches. The inset is a separate value and keeps its setting.
void DraftCanvas::setNotchStyle(int type, double width, double depth, bool doubled, double distance)
{
    boxValues_.notch = {type, width, depth, doubled, distance};
}
