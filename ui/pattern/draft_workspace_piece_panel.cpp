// The piece panel's wiring: the panel (piece_panel.h) shows the canvas's selection, and what it
// announces runs on the canvas as edits of the selected piece, piece commands and the edge
// chosen. Also the notch style at start and "Converter em costura".
#include "ui/pattern/draft_workspace.h"
#include "ui/pattern/internal/panel_forms.h"

#include "core/settings/settings_store.h"
#include "pattern/ops/seam_link.h"
#include "ui/drafting/model/piece_tool_options.h"
#include "ui/pattern/model/page_rules.h"
#include "ui/pattern/piece_panel.h"

using pattern_page::key;

// The panel changes no piece itself: each announcement is turned into a canvas call here. canvas_
// must exist before this runs, since it is captured by the handlers and receives the notch style
// at the end.
void DraftWorkspace::buildPiecePanel(QVBoxLayout* layout)
{
    using pattern_page::PiecePanel;
    DraftCanvas* c = canvas_;
    piecePanel_ = new PiecePanel(layout, action(pattern_page::PageActionId::Opposite), c, this);
    // Hands over the starting value, as the signal below only reports later changes.
    c->setDefaultAllowance(piecePanel_->newPieceAllowance());
    connect(piecePanel_, &PiecePanel::newPieceAllowanceChanged, this,
            [c](double mm) { c->setDefaultAllowance(mm); });
    connect(piecePanel_, &PiecePanel::pieceEdited, this, [c](const pattern_page::PieceEdit& e) {
        // The edit is copied into the inner function, because e is a reference that need not
        // outlive the signal. The hash is reset inside the same edit, after the change, and only
        // when the panel asks for relink.
        c->editSelectedPiece(
            e.label,
            [c, e](pattern::PatternPiece& x) {
                e.change(x);
                if (e.relink)
                    c->setSyncedDrawingHash(0);
            },
            e.mergeKey);
    });
    // The request names its piece by id, so the rename doesn't depend on what is selected when it
    // arrives.
    connect(piecePanel_, &PiecePanel::renameRequested, this,
            [c](const std::string& id, const std::string& name) {
                c->runEdit("Nome do molde", [id, name](pattern::Draft& d, std::string&) {
                    return pattern::renamePiece(d, id, name);
                });
            });
    connect(piecePanel_, &PiecePanel::toContourClicked, this,
            [this] { runPieceCommand(&DraftCanvas::allowanceToContour); });
    connect(piecePanel_, &PiecePanel::closeFoldClicked, this,
            [this] { runPieceCommand(&DraftCanvas::closeOnFold); });
    connect(piecePanel_, &PiecePanel::openFoldClicked, this,
            [this] { runPieceCommand(&DraftCanvas::openOnFold); });
    connect(piecePanel_, &PiecePanel::rotateClicked, this,
            [c](double degrees) { c->rotatePiece(degrees); });
    connect(piecePanel_, &PiecePanel::mirrorClicked, this,
            [c](bool vertical) { c->mirrorPiece(vertical); });
    connect(piecePanel_, &PiecePanel::detachClicked, this, [c] { c->detachOppositeSide(); });
    // Keeps the selected piece and changes only its edge.
    connect(piecePanel_, &PiecePanel::edgeChosen, this,
            [c](int edge) { c->selectPiece(c->selectedPieceId(), edge); });
    // The panel is also given the current tool, so a change of tool has to refresh it even if the
    // selection stays the same.
    connect(canvas_, &DraftCanvas::toolChanged, this, &DraftWorkspace::refreshPiecePanel);
    applyNotchStyle();
}

// Collects the canvas's state into one value and shows it. The piece stays null when none is
// selected, and also when its id is not in the draft. It is a pointer rather than a copy, so the
// panel needs a new call after the draft changes.
void DraftWorkspace::refreshPiecePanel()
{
    const QString id = canvas_->selectedPieceId();
    pattern_page::PieceSelection s;
    s.piece = id.isEmpty() ? nullptr : canvas_->draft().findPiece(id.toStdString());
    s.edge = canvas_->selectedEdge();
    s.count = static_cast<int>(canvas_->selectedPieces().size());
    s.tool = canvas_->tool();
    piecePanel_->showSelection(s);
}

// Each setting has a default for the first start, and the values read go through
// clampedNotchSettings before they reach the canvas.
void DraftWorkspace::applyNotchStyle()
{
    pattern_page::NotchSettings s;
    s.typeIndex = settings::value(key("piqueTipo"), 0).toInt();
    s.width = settings::value(key("piqueLargura"), 3.0).toDouble();
    s.depth = settings::value(key("piqueProfundidade"), 5.0).toDouble();
    s.doubled = settings::value(key("piqueDuplo"), false).toBool();
    s.distance = settings::value(key("piqueDistancia"), 5.0).toDouble();
    s = pattern_page::clampedNotchSettings(s);
    canvas_->setNotchStyle(drafting::notchKindOfShape(s.typeIndex), s.width, s.depth, s.doubled,
                           s.distance);
    // Stores the style as read back from the canvas, not the settings above, so both hold the same
    // values.
    DraftCanvas::storeNotchStyle(canvas_->notchStyle());
}

// Needs a selected piece and an accepted dialog; otherwise it returns with the piece and the
// stored margin unchanged.
void DraftWorkspace::convertSelectedToSeam()
{
    if (canvas_->selectedPieceId().isEmpty()) {
        showMeasure(QStringLiteral("Selecione o molde primeiro."));
        return;
    }
    // Starts from the margin accepted last time, or 10 at first; askLength then puts the user's
    // answer in the same variable.
    double allowance = settings::value(key("converterCostura"), 10.0).toDouble();
    if (!askLength(this, QStringLiteral("Converter em costura"),
                   QStringLiteral("Margem de costura"), allowance))
        return;
    // Kept as soon as the dialog is accepted, even if the conversion then fails.
    settings::setValue(key("converterCostura"), allowance);
    QString message;
    if (!canvas_->convertToSeam(allowance, &message) && !message.isEmpty())
        showMeasure(message);
    // Runs after a failed conversion as well as a successful one.
    refreshSelectionInfo();
}
