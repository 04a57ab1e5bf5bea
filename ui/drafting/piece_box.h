// The drafting canvas's piece box: a floating frame with a header, the rows of the parts a tool
// may ask for, an information label, the fan and dart rows' "Aplicar (Enter)" and the buttons of
// the walk and of the comparison. Its owner adds the header and the rows, whose controls hold
// the owner's values, and answers the buttons; showView shows what the current tool describes.
// GUI thread.
#pragma once

#include <QFrame>

#include <array>

#include "ui/drafting/tools/piece_box_view.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace drafting {

class PieceBox final : public QFrame
{
    Q_OBJECT

  public:
    explicit PieceBox(QWidget* parent);

    // Added below what the box holds, in this order: the header, the rows (each shown for its
    // part: a finishing, fan or dart part), then addTail's information label and buttons.
    void addHeader(QLabel* header);
    void addRow(PieceBoxPart part, QWidget* row);
    void addTail();

    // The header, the parts and the texts of `view`, the texts recoloured for the current theme.
    void showView(const PieceBoxView& view);

  signals:
    void applyClicked();
    void invertWalkClicked();
    void notchesClicked();
    void attachClicked();
    void groupToggleClicked();
    void linkClicked();
    void clearGroupsClicked();

  private:
    QVBoxLayout* layout_ = nullptr;
    QLabel* header_ = nullptr;
    std::array<QWidget*, static_cast<size_t>(PieceBoxPart::Apply)> rows_{};
    QLabel* info_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::array<QPushButton*, 3> walkButtons_{};
    QPushButton* groupToggle_ = nullptr;
    QPushButton* link_ = nullptr;
    QPushButton* clearGroups_ = nullptr;
};

} // namespace drafting
