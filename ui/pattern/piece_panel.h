// The piece panel of the pattern page's side panel: five groups, placed in this order in the
// side panel's layout: the allowance of new pieces ("Molde novo", while the piece tool is on),
// the selected piece's fields ("Molde"), its selected edge ("Aresta"), the table of its edges
// ("Lados do molde") and the turn and mirror buttons ("Girar e espelhar", while the select tool
// is on). A group shows only while it has something to show. The groups stand in the side
// panel's own layout, beside its other groups, and not in a widget of their own: a layout level
// more would lay out their wrapping rows in another order, and the form of a group that grows
// (a refused name) could keep its rows where they were.
//
// The panel shows the selection its owner gives it (showSelection) and announces by signals what
// the user changes; it never writes the draft. Its owner runs each edit on the selected piece as
// an undo step, the commands on the canvas and an edge chosen in the table as the canvas's
// selection, and gives the panel the selection again after every change of the draft, the
// selection, the tool and the display unit, before the user can act on the panel again. A
// refresh blocks the signals of the fields it writes and leaves a field that has the keyboard
// focus as it is typed. The panel keeps its own fields in the settings (group modelagem/):
// margemPadrao at every change of the new pieces' allowance, margemAntes (the allowance they had)
// when their "Sem margem" is ticked, girarGraus when "Girar" turns the piece.
//
// Lengths are millimetres, shown in the display unit; angles are degrees, counter-clockwise.
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "pattern/draft.h"
#include "ui/drafting/model/draft_tool.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace units {
class LengthSpin;
}

namespace pattern_page {

// What the panel shows: the canvas's selection and tool.
struct PieceSelection
{
    // The selected piece (also while several are selected), null when none.
    const pattern::PatternPiece* piece = nullptr;
    int edge = -1; // its selected edge, -1 for none
    int count = 0; // the pieces selected
    drafting::DraftTool tool = drafting::DraftTool::Select;
};

// An edit of the selected piece that the panel announces: one undo step `label`, or a step shared
// with the previous edit of the same non-empty merge key made within 1.5 s.
struct PieceEdit
{
    const char* label = "";
    std::function<void(pattern::PatternPiece&)> change;
    QString mergeKey;
    // The piece is linked to the drawing again: the pass after the edit rebuilds it now.
    bool relink = false;
};

class PiecePanel final : public QObject
{
    Q_OBJECT

  public:
    // The groups, added to `layout`, all hidden. `opposite` is the page's "Lado oposto" command,
    // which a button of the panel runs; Enter in a field of the edge table gives the keyboard
    // focus to `focusTarget` (the canvas).
    PiecePanel(QVBoxLayout* layout, QAction* opposite, QWidget* focusTarget, QObject* parent);

    // The allowance that new pieces get (from the settings at first).
    double newPieceAllowance() const;

    // Shows `selection`: the groups it has, and the piece's and edge's values in them.
    void showSelection(const PieceSelection& selection);

  signals:
    // A field of the piece shown, of its selected edge or of a row of the edge table changed.
    void pieceEdited(const pattern_page::PieceEdit& edit);
    // A new name for the piece `pieceId` shown (an empty name is refused in the panel).
    void renameRequested(const std::string& pieceId, const std::string& name);
    void newPieceAllowanceChanged(double mm);
    // "Converter a margem em contorno", "Fechar na dobra", "Abrir o molde nesta aresta".
    void toContourClicked();
    void closeFoldClicked();
    void openFoldClicked();
    // A turn of the selection by `degrees`, counter-clockwise; a mirror (vertical: x mirrored).
    void rotateClicked(double degrees);
    void mirrorClicked(bool vertical);
    // "Soltar do original".
    void detachClicked();
    // A row of the edge table chose its edge of the piece shown (a focused row after the focus
    // event).
    void edgeChosen(int edge);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildNewPieceGroup(QVBoxLayout* layout);
    void buildPieceGroup(QVBoxLayout* layout);
    void connectPieceGroup();
    void buildEdgeGroup(QVBoxLayout* layout);
    void buildEdgeTable(QVBoxLayout* layout);
    void buildTurnGroup(QVBoxLayout* layout, QAction* opposite);
    void refreshPieceGroup(const pattern::PatternPiece& piece);
    void refreshEdgeGroup(const pattern::PatternPiece& piece, int edge);
    void refreshEdgeTable(const pattern::PatternPiece* piece);
    // The table's rows for `piece`, when it is another piece, edge count or display unit.
    void rebuildEdgeRows(const pattern::PatternPiece& piece);
    void renameShownPiece();
    // Announces an edit of the piece.
    void edit(const char* label, std::function<void(pattern::PatternPiece&)> change,
              const QString& mergeKey = QString(), bool relink = false);
    // Announces an edit of the selected edge (nothing when none is selected); a merge key made
    // of `mergeKind`, the piece and the edge when `mergeKind` is given.
    void editEdge(const char* label, const char* mergeKind,
                  std::function<void(pattern::PieceEdge&, const pattern::PatternPiece&)> change);
    // "kind:piece:edge": the edge group and the table's row of one edge share their key, so
    // typing in either continues the same undo step.
    static QString edgeMergeKey(const char* kind, const QString& pieceId, int edge);

    QWidget* focusTarget_ = nullptr;
    // The selection shown: the piece's id and name (empty when none) and the selected edge.
    std::string shownId_;
    std::string shownName_;
    int shownEdge_ = -1;

    QGroupBox* newPiece_ = nullptr;
    units::LengthSpin* newAllowance_ = nullptr;
    QCheckBox* newNoAllowance_ = nullptr;
    QGroupBox* piece_ = nullptr;
    QLineEdit* name_ = nullptr;
    // Says under the name that an empty one was refused, while that piece shows.
    QLabel* nameRefused_ = nullptr;
    std::string nameRefusedFor_; // the piece's id, empty when nothing was refused
    units::LengthSpin* allowance_ = nullptr;
    QCheckBox* noAllowance_ = nullptr;
    QSpinBox* quantity_ = nullptr;
    QCheckBox* pair_ = nullptr;
    QCheckBox* innerLines_ = nullptr;
    QCheckBox* linked_ = nullptr;
    QLabel* lostWarning_ = nullptr;
    QComboBox* grain_ = nullptr;
    QPushButton* toContour_ = nullptr;
    QPushButton* closeFold_ = nullptr;
    QGroupBox* edge_ = nullptr;
    QLabel* edgeHeader_ = nullptr;
    QCheckBox* edgeSameAsPiece_ = nullptr;
    units::LengthSpin* edgeAllowance_ = nullptr;
    QComboBox* edgeCorner_ = nullptr;
    QCheckBox* edgeFold_ = nullptr;
    QComboBox* edgeHem_ = nullptr;
    units::LengthSpin* edgeTurn_ = nullptr;
    QPushButton* openFold_ = nullptr;
    QGroupBox* sides_ = nullptr;
    QTableWidget* edgeTable_ = nullptr;
    QString edgeTableSignature_;
    QGroupBox* turn_ = nullptr;
    QLabel* turnLabel_ = nullptr;
    QDoubleSpinBox* turnAngle_ = nullptr;
    QPushButton* detach_ = nullptr;
};

} // namespace pattern_page
