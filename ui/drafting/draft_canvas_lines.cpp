// Commands on the selected lines and points: copy, cut, paste and delete; move, rotate, scale
// and mirror, each optionally as a copy; join, smooth and insert at a point; length, auxiliary
// flag, the point position dialog and clearing the dimensions.
#include "ui/drafting/draft_canvas.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pattern/ops/line_construction.h"
#include "pattern/ops/line_reshape.h"
#include "core/units/units.h"

namespace {

// Ids that no longer name a line are skipped. When no line is found the box stays as it was
// constructed, which the callers test with empty().
core::geom::Bounds linesBox(const pattern::Draft& draft, const std::vector<int>& lines)
{
    core::geom::Bounds box;
    for (int id : lines)
        if (const pattern::DraftLine* line = draft.findLine(id))
            box = box.united(draft.lineBounds(*line));
    return box;
}

// A box of zero size, so that a lone point can be merged by united() in the same way as the box of
// a line.
core::geom::Bounds pointBox(core::Vec2 p)
{
    return {p.x, p.y, p.x, p.y};
}

// Takes ids and is called inside a single runNamed, so the lines and points leave the draft as one
// named edit.
void removeItems(pattern::Draft& draft, const std::vector<int>& lines,
                 const std::vector<int>& points)
{
    for (int id : lines)
        draft.removeLine(id);
    for (int id : points)
        draft.removePoint(id);
}

} // namespace

// The return value counts lines alone: a selection of points fills the clipboard and still returns
// 0. With nothing selected the clipboard keeps what it held before.
int DraftCanvas::copyLines()
{
    const std::vector<int> lines = selectedLines();
    if (lines.empty() && sel_.pointIds.empty()) {
        emit measured(tr("Nada para copiar: selecione linhas (clique ou caixa)."));
        return 0;
    }
    lineClipboard_ = pattern::copyLines(draft(), lines, sel_.pointIds);
    // pasteLines() raises the count before using it, so the first paste after a copy lands one
    // step away from the originals and not on top of them.
    pasteCount_ = 0;
    const int n = static_cast<int>(lineClipboard_.lines.size());
    emit measured(tr("%1 linha(s) copiadas. Ctrl+V cola ao lado.").arg(n));
    return n;
}

// Copies first and removes afterwards, so the clipboard is filled while the lines still exist. The
// removal is a single named edit; the copy is not part of it.
int DraftCanvas::cutLines()
{
    const std::vector<int> lines = selectedLines();
    const std::vector<int> points = sel_.pointIds;
    const int n = copyLines();
    // The test looks at the selection itself. The count n is 0 for points alone too, and the
    // clipboard may still hold an earlier copy. The message for this case has already come from
    // copyLines().
    if (lines.empty() && points.empty())
        return 0;
    document_->runNamed("Recortar linhas",
                        [&](pattern::Draft& d) { removeItems(d, lines, points); });
    // The next paste raises this to 0, which gives a zero offset, so cut lines come back exactly
    // where they were. It has to follow copyLines(), which sets the count to 0.
    pasteCount_ = -1;
    select(-1, -1);
    emit measured(tr("%1 linha(s) recortadas. Ctrl+V cola.").arg(n));
    return n;
}

int DraftCanvas::pasteLines()
{
    if (lineClipboard_.lines.empty() && lineClipboard_.points.empty()) {
        emit measured(tr("Nada copiado ainda (Ctrl+C nas linhas selecionadas)."));
        return 0;
    }
    ++pasteCount_;
    // The step is 20 screen pixels turned into model units, but at least 10. At scale 0.5 it is 20
    // / 0.5 = 40; at scale 4 it would be 5 and is raised to 10. The inner limit keeps a zero scale
    // from dividing by zero.
    const double d = std::max(20 / std::max(view_.scale, 1e-6), 10.0);
    // Model y grows upwards, so the negative y moves each paste down and to the right on screen.
    // At scale 0.5 the third paste lies at (120, -120) from the originals.
    const core::Vec2 offset{pasteCount_ * d, -pasteCount_ * d};
    pattern::PasteResult pasted = document_->runNamed("Colar linhas", [&](pattern::Draft& d) {
        return pattern::pasteLines(d, lineClipboard_, offset);
    });
    // Counted here because the list is moved into the selection on the next line.
    const int n = static_cast<int>(pasted.lines.size());
    drafting::selectResult(sel_, std::move(pasted.lines), std::move(pasted.points));
    update();
    emit selectionChanged();
    emit measured(tr("%1 linha(s) coladas (selecionadas: dá para mover pelo painel).").arg(n));
    return n;
}

// Deletes one kind of thing per call, in a fixed order of preference: the multiple selection, the
// single line, the single point, then the pieces. A piece that is selected together with drawing
// items therefore survives the first call.
void DraftCanvas::deleteSelection()
{
    if (!sel_.lineIds.empty() || !sel_.pointIds.empty()) {
        const std::vector<int> lines = sel_.lineIds;
        const std::vector<int> points = sel_.pointIds;
        // The plural goes by lines and points together: one line and one point give 2 and so
        // "Apagar linhas", while one point alone is still labelled "Apagar linha".
        document_->runNamed(lines.size() + points.size() > 1 ? "Apagar linhas" : "Apagar linha",
                            [&](pattern::Draft& d) { removeItems(d, lines, points); });
        emit measured(tr("%1 linha(s) e %2 ponto(s) apagados. Ctrl+Z desfaz.")
                          .arg(lines.size())
                          .arg(points.size()));
        select(-1, -1);
    } else if (draft().findLine(sel_.line)) {
        // The edit reads sel_.line while it runs, so the selection may be cleared only after it.
        // The point branch below depends on the same order.
        document_->runNamed("Apagar linha", [&](pattern::Draft& d) { d.removeLine(sel_.line); });
        select(-1, -1);
    } else if (draft().findPoint(sel_.point)) {
        document_->runNamed("Apagar ponto", [&](pattern::Draft& d) { d.removePoint(sel_.point); });
        select(-1, -1);
    } else if (!sel_.piece.isEmpty()) {
        const QStringList ids = selectedPieces();
        document_->runNamed(ids.size() > 1 ? "Apagar moldes" : "Apagar molde",
                            [&](pattern::Draft& d) {
                                for (const QString& id : ids)
                                    d.removePiece(id.toStdString());
                            });
        select(-1, -1);
    }
}

// The middle of the box around the selection, not the average of its points. A line from (0, 0) to
// (100, 0) with a point at (50, 50) gives (50, 25). With nothing selected the result is the
// origin.
core::Vec2 DraftCanvas::selectionCentre() const
{
    core::geom::Bounds box = linesBox(draft(), selectedLines());
    for (int id : sel_.pointIds)
        if (draft().findPoint(id))
            box = box.united(pointBox(draft().pointPos(id)));
    if (draft().findPoint(sel_.point))
        box = box.united(pointBox(draft().pointPos(sel_.point)));
    if (box.empty())
        return {0, 0};
    return {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
}

// Shared path of move, rotate, scale and mirror: f maps a model position to its new one, and the
// whole selection goes through it in one edit. What comes out becomes the selection, so a
// following command acts on the result, or on the copies when copy is set. It returns false, with
// a message and without an edit, when nothing is selected.
bool DraftCanvas::transformSelectedLines(const char* label,
                                         const std::function<core::Vec2(core::Vec2)>& f, bool copy)
{
    const std::vector<int> lines = selectedLines();
    std::vector<int> points = sel_.pointIds;
    // The single selected point takes part only when there are no lines to transform.
    if (lines.empty() && draft().findPoint(sel_.point))
        points.push_back(sel_.point);
    if (lines.empty() && points.empty()) {
        emit measured(tr("Selecione as linhas primeiro (clique numa linha ou faça uma caixa em "
                         "volta)."));
        return false;
    }
    std::vector<int> outPoints;
    std::vector<int> outLines = document_->runNamed(label, [&](pattern::Draft& d) {
        return pattern::transformLines(d, lines, points, f, copy, &outPoints);
    });
    const int n = static_cast<int>(outLines.size());
    drafting::selectResult(sel_, std::move(outLines), std::move(outPoints));
    update();
    emit selectionChanged();
    emit measured(
        copy ? tr("%1 linha(s) copiadas. As cópias ficaram selecionadas. Ctrl+Z desfaz.").arg(n)
             : tr("%1 linha(s) mudadas. Ctrl+Z desfaz.").arg(n));
    return true;
}

bool DraftCanvas::moveLines(core::Vec2 delta, bool copy)
{
    return transformSelectedLines(
        copy ? "Copiar linhas" : "Mover linhas", [delta](core::Vec2 p) { return p + delta; }, copy);
}

bool DraftCanvas::rotateLines(double degrees, bool copy)
{
    // The centre is fixed before the edit starts and captured by value. Reading it again inside
    // the function would let it wander as points move.
    const core::Vec2 c = selectionCentre();
    const double a = degrees * std::numbers::pi / 180;
    const double ca = std::cos(a), sa = std::sin(a);
    return transformSelectedLines(
        copy ? "Copiar girando" : "Girar linhas",
        [=](core::Vec2 p) {
            // Positive angles turn counterclockwise, since model y points up. For 90 degrees about
            // (50, 0), the point (100, 0) has d = (50, 0), which turns to (0, 50) and ends at (50,
            // 50).
            const core::Vec2 d = p - c;
            return core::Vec2{ca * d.x - sa * d.y + c.x, sa * d.x + ca * d.y + c.y};
        },
        copy);
}

bool DraftCanvas::scaleLines(double percent, bool copy)
{
    // Zero would collapse the selection into its centre and a negative value would turn it over,
    // so both are refused before any edit. 100 keeps the size; 50 about (50, 0) takes (0, 0) to
    // (25, 0).
    if (percent <= 0)
        return false;
    const core::Vec2 c = selectionCentre();
    const double k = percent / 100;
    return transformSelectedLines(
        copy ? "Copiar dimensionando" : "Dimensionar linhas",
        [=](core::Vec2 p) { return (p - c) * k + c; }, copy);
}

// With vertical set the axis is vertical and x changes; otherwise y does. Without a copy the axis
// passes through the centre, so the selection turns over in place.
bool DraftCanvas::mirrorLines(bool vertical, bool copy)
{
    core::Vec2 c = selectionCentre();
    if (copy) {
        // A mirrored copy lands beside the lines, sharing their right (or bottom) edge.
        const core::geom::Bounds box = linesBox(draft(), selectedLines());
        // For a line from x = 0 to 100 the axis is x = 100, and the copy covers 100 to 200. The
        // bottom is minY because y grows upwards. With points alone the box is empty and the axis
        // stays at the centre.
        if (!box.empty())
            c = {box.maxX, box.minY};
    }
    return transformSelectedLines(
        copy ? "Copiar espelhando" : "Espelhar linhas",
        [=](core::Vec2 p) {
            return vertical ? core::Vec2{2 * c.x - p.x, p.y} : core::Vec2{p.x, 2 * c.y - p.y};
        },
        copy);
}

bool DraftCanvas::joinSelectedPoint()
{
    // A full copy of the draft from before the edit. It is needed afterwards to recognise the new
    // line and to measure how far it strays from the old ones.
    const pattern::Draft before = draft();
    const int point = sel_.point;
    if (!runEdit("Juntar linhas", [point](pattern::Draft& d, std::string& e) {
            return pattern::joinLines(d, point, &e);
        }))
        return false;
    // The edit hands back no id, so the joined line is found as one whose id the earlier draft did
    // not have. If there is none, joined stays -1 and the selection is left alone.
    int joined = -1;
    for (auto it = draft().lines.rbegin(); it != draft().lines.rend() && joined < 0; ++it)
        if (!before.findLine(it->id))
            joined = it->id;
    double deviation = 0;
    if (const pattern::DraftLine* line = draft().findLine(joined)) {
        for (int id : before.linesAt(point)) {
            const pattern::DraftLine* old = before.findLine(id);
            // Samples 25 positions on each old line, from 0 to 1 in steps of 1/24, and keeps the
            // largest distance to the new line. The figure in the message is thus a sampled
            // maximum. The divisor must stay a floating point number, or integer division would
            // give 0 for all but the last sample.
            for (int i = 0; i <= 24; ++i) {
                double d = 0;
                pattern::nearestOnLine(draft(), *line, before.pointOnLine(*old, i / 24.0), nullptr,
                                       &d);
                deviation = std::max(deviation, d);
            }
        }
    }
    emit measured(tr("Linhas juntadas numa curva só (desvio máximo %1). Ctrl+Z desfaz.")
                      .arg(units::format(deviation)));
    if (joined >= 0)
        select(joined, -1);
    return true;
}

bool DraftCanvas::smoothSelectedPoint()
{
    return runEdit("Suavizar", [point = sel_.point](pattern::Draft& d, std::string& e) {
        return pattern::smoothPoint(d, point, &e);
    });
}

void DraftCanvas::insertPointAt(core::Vec2 p)
{
    if (!draft().findLine(sel_.line))
        return;
    // Filled in from inside the edit. A negative id makes the edit report failure, and then the
    // selected line stays selected; on success the new point takes its place.
    int made = -1;
    if (runEdit("Inserir ponto", [&, line = sel_.line](pattern::Draft& d, std::string&) {
            made = pattern::insertPoint(d, line, p);
            return made >= 0;
        }))
        select(-1, made);
}

// The length is tried on a copy of the draft, so a refusal leaves the draft and its undo history
// as they were. The error pointer may be null and is written only on failure.
bool DraftCanvas::applyLineLength(double length, int mode, QString* error)
{
    if (!draft().findLine(sel_.line)) {
        if (error)
            *error = tr("Selecione uma linha.");
        return false;
    }
    pattern::Draft copy = draft();
    std::string message;
    if (!pattern::setLineLength(copy, sel_.line, length, mode, &message)) {
        if (error)
            *error = QString::fromStdString(message);
        return false;
    }
    // The finished copy replaces the whole draft in one edit. Nothing may use the copy after this,
    // as it has been moved from.
    document_->runNamed("Comprimento", [&](pattern::Draft& d) { d = std::move(copy); });
    emit selectionChanged();
    return true;
}

void DraftCanvas::setLineAuxiliary(bool auxiliary)
{
    const pattern::DraftLine* line = draft().findLine(sel_.line);
    // Setting the value it already has would add an undo step that changes nothing.
    if (!line || line->auxiliar == auxiliary)
        return;
    document_->runNamed(auxiliary ? "Linha auxiliar" : "Linha normal",
                        [&](pattern::Draft& d) { d.setAuxiliary(sel_.line, auxiliary); });
    emit selectionChanged();
}

void DraftCanvas::editPointPosition(int pointId)
{
    if (!draft().findPoint(pointId))
        return;
    const core::Vec2 at = draft().pointPos(pointId);
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Posição do ponto"));
    auto* form = new QFormLayout(&dialog);
    auto field = [&](const char* name, double value) {
        auto* spin = new QDoubleSpinBox(&dialog);
        spin->setObjectName(QString::fromLatin1(name));
        // The range has to be set before the value. A QDoubleSpinBox starts with 0 to 99.99 and
        // would clamp a negative coordinate or one such as 120.25.
        spin->setRange(-1000000, 1000000);
        spin->setDecimals(2);
        spin->setSuffix(QStringLiteral(" mm"));
        spin->setValue(value);
        return spin;
    };
    QDoubleSpinBox* x = field("pontoX", at.x);
    QDoubleSpinBox* y = field("pontoY", at.y);
    form->addRow(QStringLiteral("X"), x);
    form->addRow(QStringLiteral("Y"), y);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // exec() runs its own event loop, in which the draft can change, so the point is looked up
    // again before it is moved.
    if (dialog.exec() != QDialog::Accepted || !draft().findPoint(pointId))
        return;
    document_->runNamed("Mover ponto", [&](pattern::Draft& d) {
        d.movePoint(pointId, {x->value(), y->value()});
    });
}

void DraftCanvas::clearDimensions()
{
    // With no dimensions there is nothing to clear, and an edit would only add an empty undo step.
    if (draft().dimensions.empty())
        return;
    document_->runNamed("Apagar cotas", [](pattern::Draft& d) { d.dimensions.clear(); });
    update();
}
