// The drafting canvas's piece box: a floating frame with a header, the rows of the parts a tool
// may ask for, an information label, the fan and dart rows' "Aplicar (Enter)" and the buttons of
// the walk and of the comparison. The box builds the fan and dart rows and reads and focuses
// their fields; its owner adds the header and the other rows, whose controls hold the owner's
// values, and answers the buttons; showView shows what the current tool describes. GUI thread.
#pragma once

#include <QFrame>

#include <array>

#include "ui/drafting/tools/piece_box_view.h"

class QDoubleSpinBox;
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

    // The fan and dart rows (angle, opening, dart width, dart length: the order of their parts
    // from FanAngle), showing `values`; `keys` filters their fields' events (their Enter and Esc
    // are the owner's).
    using FanDartValues = std::array<double, 4>;
    void addFanDartRows(const FanDartValues& values, QObject* keys);
    const std::array<QDoubleSpinBox*, 4>& fanDartFields() const { return fanDartFields_; }
    // The fields show `values`; a field keeps what is being typed in it (it is written only when
    // its value differs).
    void showFanDartValues(const FanDartValues& values);
    // The texts typed in the fan and dart fields become their values.
    void readFanDartFields();
    // The keyboard focus on that fan or dart field, its text selected (other parts: nothing).
    void focusField(PieceBoxPart part);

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
    std::array<QDoubleSpinBox*, 4> fanDartFields_{};
    QLabel* info_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::array<QPushButton*, 3> walkButtons_{};
    QPushButton* groupToggle_ = nullptr;
    QPushButton* link_ = nullptr;
    QPushButton* clearGroups_ = nullptr;
};

} // namespace drafting
