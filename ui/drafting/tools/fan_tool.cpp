// The preview shows the piece opened before the click.
#include "ui/drafting/tools/fan_tool.h"

#include <QLocale>

#include <numbers>

#include "core/units/units.h"
#include "pattern/ops/piece_spread.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// Turns radians into degrees with one decimal in the default locale, so an angle of pi / 6 reads
// 30.0, or 30,0 where the locale writes a decimal comma.
QString degrees(double radians)
{
    return QLocale().toString(radians * 180 / std::numbers::pi, 'f', 1);
}

// The tool's steps over the options it keeps.
class FanSteps final : public FanTool
{
  public:
    // The pick is the one under the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        // The same position decides both where the cut ends and, through fanAngle, how far it
        // opens, so the two can't disagree.
        const PiecePick pick = pickAt(host, host.mousePos());
        // A null piece ends the click here, so the cut below is made only with a piece in hand.
        const pattern::PatternPiece* piece = pointOnContour(host, pick);
        if (!piece)
            return;
        // The id is copied because piece points into the draft, which replacePiece changes; the
        // selection afterwards needs the id and must not read through that pointer.
        const std::string id = piece->id;
        const double angle = fanAngle(options_, point_, pick.pos);
        pattern::PatternPiece result;
        std::string error;
        // The opened piece is built in result, apart from the draft. When spread refuses, its
        // message is reported and the method returns before endStep, so the fixed point stays and
        // another end can be clicked.
        if (!pattern::pieceops::spread(*piece, point_, pick.pos, angle, result, &error)) {
            host.report(QString::fromStdString(error));
            return;
        }
        replacePiece(host, "Abrir em leque", id, std::move(result));
        endStep(host);
        host.selectPiece(QString::fromStdString(id), -1);
        host.report(tr("Aberto %1° no corte. Para abrir mais, corte de novo (ou Ctrl+Z e mude a "
                       "abertura).")
                        .arg(degrees(angle)));
    }
    // The box's Enter opens the cut at the mouse with the values just typed.
    bool appliesPieceBox() const override { return step_ == 1; }
    void applyPieceBox(ToolHost& host) override
    {
        // Enter during the first step must not count as a click, or the mouse's place would be
        // taken for the fixed point.
        if (step_ != 1) {
            host.report(tr("Primeiro clique o ponto fixo no molde."));
            return;
        }
        // The position and the empty snap hit are only fillers: click ignores both and reads the
        // mouse from the host.
        click(host, host.mousePos(), {});
        takeFocus();
    }

    std::optional<PieceBoxView> pieceBox(const ToolHost&) const override
    {
        PieceBoxView view;
        view.show(PieceBoxPart::FanAngle).show(PieceBoxPart::FanOpening).show(PieceBoxPart::Apply);
        view.header =
            step_ == 0 ? tr("<b>Abrir em leque</b> · 1/2<br><span style='color:#7f8a96'>clique o "
                            "ponto que fica parado (ex.: cintura)</span>")
                       : tr("<b>Abrir em leque</b> · 2/2<br><span style='color:#7f8a96'>mova até "
                            "onde o corte chega (ex.: barra) e clique, ou Enter. A prévia mostra "
                            "como fica.</span>");
        return view;
    }

    QString hint(const HintContext& context) const override
    {
        if (context.step == 0)
            return tr("Abrir em leque: clique o ponto que fica parado (ex.: na cintura).");
        return tr("Abrir em leque: clique onde o corte chega (ex.: na barra); a prévia mostra o "
                  "resultado. Abertura na caixa.");
    }

  protected:
    // The box shows the fan's second step, its opening ready to be typed.
    void started(ToolHost& host) override
    {
        host.refresh();
        // The focus goes to the value the angle is taken from: the opening when byMeasure is set,
        // the angle otherwise.
        takeFocus(options_.byMeasure ? PieceBoxPart::FanOpening : PieceBoxPart::FanAngle);
    }
    QString pickCaption(bool) const override { return tr("1/2 · ponto fixo"); }
    bool previewsResult() const override { return true; }
    bool previewResult(const ToolHost&, const pattern::PatternPiece& piece, const PiecePick& pick,
                       core::Vec2, pattern::PatternPiece& result, QString& caption) const override
    {
        // Without a piece under the pick there is no end for the cut, so there is no result to
        // show.
        if (pick.piece.isEmpty())
            return false;
        // The angle and the spread are computed as in click, so the preview matches what a click
        // at this pick makes. A refusal is silent here, since the null error pointer asks for no
        // message.
        const double theta = fanAngle(options_, point_, pick.pos);
        if (!pattern::pieceops::spread(piece, point_, pick.pos, theta, result, nullptr))
            return false;
        // The opening grows with the distance from the fixed point, so the caption gives it at the
        // cut's end, r away from point_.
        const double r = (pick.pos - point_).length();
        caption =
            tr("abre %1° · %2 no fim").arg(degrees(theta), units::format(fanOpeningAt(theta, r)));
        return true;
    }
};

} // namespace

void FanTool::setAngle(double degrees)
{
    // The false makes the angle the given value, while the opening is kept: setAngle(20) over an
    // opening of 50 stores 20, 50, false.
    setOptions({degrees, options_.fanOpening, false});
}

void FanTool::setByMeasure(bool byOpening)
{
    // Only the choice changes; both numbers stay, so switching back finds the earlier value again.
    setOptions({options_.fanAngle, options_.fanOpening, byOpening});
}

std::unique_ptr<DraftingTool> makeFanTool()
{
    return std::make_unique<FanSteps>();
}

} // namespace drafting
