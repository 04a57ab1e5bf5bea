// The darts that can be moved have their apex ringed in orange; a dart moves with the same angle
// and apex. The preview shows the piece as the second click would leave it.
#include "ui/drafting/tools/dart_tool.h"

#include <QPainter>

#include "core/units/units.h"
#include "pattern/ops/piece_darts.h"
#include "pattern/ops/piece_frame.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// What the second click will do. The enum is unscoped so that its values pass as the int that
// dartMode returns.
enum DartMode { NoDart = 0, Transferring = 1, Creating = 2 };

// The tool's steps over the options it keeps.
class DartSteps final : public DartTool
{
  public:
    int dartMode() const override { return mode_; }
    void cancel() override
    {
        ContourPickTool::cancel();
        vertex_ = -1;
        mode_ = NoDart;
        // Only the typed flag is dropped; the width and length stay in options_ for the next dart.
        options_.lengthTyped = false;
    }

    // The pick is the one under the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        // During the second pick this looks at the step's own piece only, so a neighbouring piece
        // cannot catch the click.
        const PiecePick pick = pickAt(host, host.mousePos());
        if (step_ == 0) {
            startOn(host, pick);
            return;
        }
        const pattern::PatternPiece* piece = pieceOrCancel(host);
        if (!piece)
            return;
        // Copied because cancel clears piece_, and the id is still needed after the step has
        // ended.
        const QString id = piece_;
        // Handled before the test for a missed contour: the apex of a new dart lies inside the
        // piece, where a contour pick may well be empty.
        if (mode_ == Creating) {
            const core::Vec2 apex = host.mousePos();
            // From the first point on the contour to the apex: (0,0) to (30,40) gives 50 mm.
            const double length = (apex - point_).length();
            if (createDart(host, *piece, apex))
                host.report(tr("Pence criada: %1 de abertura, %2 de comprimento. Para mudar de "
                               "lugar, clique no bico dela.")
                                .arg(units::format(options_.dartWidth), units::format(length)));
            return;
        }
        // The step stays open after a miss, so the user can simply click again.
        if (pick.piece.isEmpty()) {
            host.report(tr("Clique no contorno do mesmo molde, onde a pence nova vai sair."));
            return;
        }
        pattern::PatternPiece result;
        std::string error;
        // vertex_ is a valid index here, because startOn sets it together with Transferring. The
        // moved dart goes into result while the draft's piece stays as it is, so a refusal has
        // nothing to undo.
        if (!pattern::pieceops::moveDart(*piece, static_cast<size_t>(vertex_), pick.pos, result,
                                         &error)) {
            host.report(QString::fromStdString(error));
            return;
        }
        // From here on use the copied id, not the piece pointer, whose object has just been
        // replaced in the draft.
        replacePiece(host, "Transferir pence", id.toStdString(), std::move(result));
        endStep(host);
        host.selectPiece(id, -1);
        host.report(tr("Pence transferida (mesmo ângulo, mesmo bico)."));
    }
    // The box's Enter creates the dart with the typed length straight into the piece, or moves
    // the dart to the contour under the mouse.
    bool appliesPieceBox() const override { return step_ == 1; }
    void applyPieceBox(ToolHost& host) override
    {
        // Before the first pick there is no dart to apply, so the base class's behaviour stands.
        if (step_ != 1) {
            DraftingTool::applyPieceBox(host);
            return;
        }
        if (mode_ != Creating) {
            // click ignores the position and hit it is given and reads the mouse itself, so a
            // transfer from the box follows the same path as a real click. The focus returns to
            // the box even when the move is refused.
            click(host, host.mousePos(), {});
            takeFocus();
            return;
        }
        const pattern::PatternPiece* piece = pieceOrCancel(host);
        if (!piece)
            return;
        const DartOptions& options = options_;
        // The apex comes from the box's length, not from the mouse. createDart has already
        // reported any refusal, so this just returns, with the step still open for another value.
        if (!createDart(host, *piece, dartApexByLength(*piece, point_, options.dartLength)))
            return;
        host.report(tr("Pence criada: %1 de abertura, %2 de comprimento.")
                        .arg(units::format(options.dartWidth), units::format(options.dartLength)));
        takeFocus();
    }

    // The darts that can be moved are ringed while no dart is picked.
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                    QString* caption) const override
    {
        // The base goes first: it sets the caption and the empty brush that keeps the rings below
        // hollow.
        ContourPickTool::paintLayer(host, painter, layer, caption);
        if (layer != Layer::OverPoints || step_ == 1)
            return;
        painter.setPen(paint::pen(theme::DraftInkOrange, 2));
        for (const pattern::PatternPiece& piece : host.draft().pieces)
            for (size_t v = 0; v < piece.vertices.size(); ++v)
                if (pattern::pieceops::isDartApex(piece, v))
                    painter.drawEllipse(host.toScreen(piece.vertices[v].pos), 6, 6);
    }

    std::optional<PieceBoxView> pieceBox(const ToolHost&) const override
    {
        PieceBoxView view;
        // A transfer keeps the dart's angle and apex, so the width and length fields have no use
        // then and are hidden.
        view.show(PieceBoxPart::DartWidth, mode_ != Transferring)
            .show(PieceBoxPart::DartLength, mode_ != Transferring)
            .show(PieceBoxPart::Apply);
        if (mode_ == Transferring)
            view.header = tr("<b>Transferir pence</b> · 2/2<br><span style='color:#7f8a96'>clique "
                             "no contorno onde a pence vai sair. Mesmo ângulo, mesmo bico.</span>");
        else if (mode_ == Creating)
            view.header = tr("<b>Criar pence</b> · 2/2<br><span style='color:#7f8a96'>clique onde "
                             "fica o bico (dentro do molde), ou digite o comprimento e "
                             "Enter.</span>");
        else
            view.header = tr("<b>Pence</b> · 1/2<br><span style='color:#7f8a96'>clique num bico "
                             "(laranja) para transferir a pence, ou em qualquer ponto do contorno "
                             "para criar uma pence nova.</span>");
        return view;
    }

    QString hint(const HintContext& context) const override
    {
        if (context.step == 0)
            return tr("Pence: clique num bico (laranja) para mudar a pence de lugar, ou em "
                      "qualquer ponto do contorno para criar uma.");
        // Reads the mode from the context, not from mode_.
        return context.dartTransferring
                   ? tr("Transferir pence: clique no contorno onde a pence nova vai sair. Mesmo "
                        "ângulo, mesmo bico.")
                   : tr("Criar pence: clique onde fica o bico (dentro do molde) ou digite o "
                        "comprimento na caixa e Enter.");
    }

  protected:
    // The text fits the first pick only. During the second, paintLayer replaces it with the
    // preview's caption or the refusal while the pointer is inside.
    QString pickCaption(bool) const override { return tr("1/2 · bico ou contorno"); }
    bool previewsResult() const override { return true; }
    bool previewResult(const ToolHost&, const pattern::PatternPiece& piece, const PiecePick& pick,
                       core::Vec2 mouse, pattern::PatternPiece& result,
                       QString& caption) const override
    {
        if (mode_ == Transferring) {
            // Off the contour there is nowhere to move the dart; false makes paintLayer show
            // refusedCaption.
            if (pick.piece.isEmpty())
                return false;
            // Set before the outcome is known, which is harmless: the base drops this text when
            // the move returns false.
            caption = tr("pence sai daqui");
            return pattern::pieceops::moveDart(piece, static_cast<size_t>(vertex_), pick.pos,
                                               result, nullptr);
        }
        if (mode_ != Creating)
            return false;
        const DartOptions& options = options_;
        // Once a length is typed, the preview shows the dart that the box's Enter would make, and
        // the mouse no longer moves its apex.
        const core::Vec2 apex =
            options.lengthTyped ? dartApexByLength(piece, point_, options.dartLength) : mouse;
        caption =
            tr("pence %1 × %2")
                .arg(units::format(options.dartWidth), units::format((apex - point_).length()));
        // No error text is requested: while the mouse moves, a refusal shows as the caption only,
        // and the reason is reported on the click.
        return pattern::pieceops::addDart(piece, point_, apex, options.dartWidth, result, nullptr);
    }
    QString refusedCaption() const override
    {
        // For a new dart the usual cause is an apex outside the piece; a transfer keeps the base's
        // request to reach the contour.
        return mode_ == Creating ? tr("2/2 · bico dentro do molde")
                                 : ContourPickTool::refusedCaption();
    }

  private:
    // The first click: on a dart's apex it starts a transfer, elsewhere on a side a new dart; a
    // plain corner is refused.
    void startOn(ToolHost& host, const PiecePick& pick)
    {
        if (pick.piece.isEmpty()) {
            host.report(tr("Clique num bico de pence (laranja) ou no contorno de um molde."));
            return;
        }
        const pattern::PatternPiece* piece = host.draft().findPiece(pick.piece.toStdString());
        // The pick names a piece, but the apex test below needs the object itself.
        if (!piece)
            return;
        // Starts the step before the vertex is judged, so the corner branch below has to end it
        // again.
        start(pick);
        if (pick.vertex >= 0) {
            // A vertex that is no dart apex is a plain corner, without a side of its own to open a
            // new dart in.
            if (!pattern::pieceops::isDartApex(*piece, static_cast<size_t>(pick.vertex))) {
                endStep(host);
                host.report(tr("Isso é um canto: a pence precisa de espaço dos dois lados. "
                               "Clique no meio de um lado (ou num bico laranja para mudar uma "
                               "pence de lugar)."));
                return;
            }
            vertex_ = pick.vertex;
            mode_ = Transferring;
        } else {
            mode_ = Creating;
            // A new dart follows the mouse until a length is typed for it.
            options_.lengthTyped = false;
        }
        host.selectPiece(pick.piece, -1);
        host.refresh();
        // Only a new dart has a width to enter; in a transfer that field is hidden.
        if (mode_ == Creating)
            takeFocus(PieceBoxPart::DartWidth);
    }

    // A dart of the box's width from the first point to `apex` as one undo step; a refusal is
    // reported and leaves the step as it was.
    bool createDart(ToolHost& host, const pattern::PatternPiece& piece, core::Vec2 apex)
    {
        pattern::PatternPiece result;
        std::string error;
        // addDart writes to result, so a refusal changes neither the draft nor the step, and
        // another apex can be tried.
        if (!pattern::pieceops::addDart(piece, point_, apex, options_.dartWidth, result, &error)) {
            host.report(QString::fromStdString(error));
            return false;
        }
        // Taken before endStep, since cancel empties piece_ and the selection below needs the id.
        const QString id = piece_;
        // The piece reference must not be used after this call, because the draft's object is
        // replaced by result.
        replacePiece(host, "Criar pence", id.toStdString(), std::move(result));
        endStep(host);
        host.selectPiece(id, -1);
        return true;
    }

    // An index into the piece's vertices while mode_ is Transferring, otherwise -1.
    int vertex_ = -1; // the apex of the dart being moved
    // Set by startOn once the first pick is accepted and returned to NoDart by cancel, so it
    // differs from NoDart only during the second pick.
    int mode_ = NoDart;
};

} // namespace

std::unique_ptr<DraftingTool> makeDartTool()
{
    return std::make_unique<DartSteps>();
}

} // namespace drafting
