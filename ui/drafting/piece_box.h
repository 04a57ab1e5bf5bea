// The drafting canvas's piece box: a floating frame with a header, the rows of the parts a tool
// may ask for, an information label, the fan and dart rows' "Aplicar (Enter)" and the buttons of
// the walk and of the comparison. The box builds the fan and dart rows and the finishing and
// notch rows, shows the values its owner gives it, reads and focuses the fan and dart fields and
// announces what the user changes, Enter and Esc in the fan and dart fields and the buttons; its
// owner adds the header, applies the changes to the tools' options and keeps them in the
// settings. showView shows what the current tool describes. GUI thread.
#pragma once

#include <QFrame>

#include <array>
#include <functional>

#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/tools/piece_box_view.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace drafting {

// What the finishing and notch rows show: the SeamAllowance, Hem and TextNotch tools' options,
// the notch style and the inset of X and button notches.
struct FinishValues
{
    AllowanceOptions allowance;
    HemOptions hem;
    TextNotchOptions textNotch;
    NotchStyle notch;
    double notchInset = 0;
};

// What a row the user changed does to its tool's options.
template <typename Options> using OptionsChange = std::function<void(Options&)>;

class PieceBox final : public QFrame
{
    Q_OBJECT

  public:
    explicit PieceBox(QWidget* parent);

    // Added below what the box holds, in this order: the header, the fan and dart rows, the
    // finishing rows (each row shown for its part), then addTail's information label and
    // buttons.
    void addHeader(QLabel* header);
    void addTail();

    // The fan and dart rows (angle, opening, dart width, dart length: the order of their parts
    // from FanAngle), showing `values`. Enter in one of their fields is applyRequested, Esc
    // cancelRequested.
    using FanDartValues = std::array<double, 4>;
    void addFanDartRows(const FanDartValues& values);
    const std::array<QDoubleSpinBox*, 4>& fanDartFields() const { return fanDartFields_; }
    // The fields show `values`; a field keeps what is being typed in it (it is written only when
    // its value differs).
    void showFanDartValues(const FanDartValues& values);
    // The texts typed in the fan and dart fields become their values.
    void readFanDartFields();
    // The keyboard focus on that fan or dart field, its text selected (other parts: nothing).
    void focusField(PieceBoxPart part);

    // The finishing and notch rows (margin, fold, convert, hem, notch style and inset, clear
    // marks, text notch), showing `values`.
    void addFinishRows(const FinishValues& values);
    // The rows show `values`, the notch style only while `view` has a finishing row; a field
    // being typed in keeps its text.
    void showFinishValues(const PieceBoxView& view, const FinishValues& values);
    // The inset field shows `mm`, announcing nothing.
    void showNotchInset(double mm);

    // The header, the parts and the texts of `view`, the texts recoloured for the current theme.
    void showView(const PieceBoxView& view);

  signals:
    // "Aplicar (Enter)", or Enter in a fan or dart field.
    void applyRequested();
    // Esc in a fan or dart field.
    void cancelRequested();
    // The user changed a finishing row, the notch style, the notch inset.
    void allowanceChanged(const drafting::OptionsChange<drafting::AllowanceOptions>& change);
    void foldToggled(bool fold);
    void hemChanged(const drafting::OptionsChange<drafting::HemOptions>& change);
    void textNotchChanged(const drafting::OptionsChange<drafting::TextNotchOptions>& change);
    void notchStyleChanged(const drafting::NotchStyle& style);
    void notchInsetChanged(double mm);
    void convertClicked();
    void clearMarksClicked();
    void invertWalkClicked();
    void notchesClicked();
    void attachClicked();
    void groupToggleClicked();
    void linkClicked();
    void clearGroupsClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A row shown for `part`: the label (none when empty) and the control, named `objectName`.
    QWidget* addControlRow(PieceBoxPart part, const QString& label, QWidget* control,
                           const QString& objectName);
    // The field shows `value`, announcing nothing; a field keeps what is being typed in it (it
    // is written only when its value differs).
    static void showValue(QDoubleSpinBox* field, double value);
    // The notch style the notch rows show.
    NotchStyle shownNotchStyle() const;
    void showNotchStyle(const NotchStyle& style);

    QVBoxLayout* layout_ = nullptr;
    QLabel* header_ = nullptr;
    std::array<QWidget*, static_cast<size_t>(PieceBoxPart::Apply)> rows_{};
    std::array<QDoubleSpinBox*, 4> fanDartFields_{};
    // The controls of the finishing and notch rows.
    QDoubleSpinBox* margin_ = nullptr;
    QCheckBox* fold_ = nullptr;
    QComboBox* hemFolds_ = nullptr;
    QDoubleSpinBox* hemWidth_ = nullptr;
    QDoubleSpinBox* hemTurn_ = nullptr;
    QCheckBox* hemNotches_ = nullptr;
    QComboBox* notchShape_ = nullptr;
    QDoubleSpinBox* notchWidth_ = nullptr;
    QDoubleSpinBox* notchDepth_ = nullptr;
    QCheckBox* notchDouble_ = nullptr;
    QDoubleSpinBox* notchDistance_ = nullptr;
    QDoubleSpinBox* notchInset_ = nullptr;
    QLineEdit* text_ = nullptr;
    QDoubleSpinBox* textHeight_ = nullptr;
    QDoubleSpinBox* textInset_ = nullptr;
    QLabel* info_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::array<QPushButton*, 3> walkButtons_{};
    QPushButton* groupToggle_ = nullptr;
    QPushButton* link_ = nullptr;
    QPushButton* clearGroups_ = nullptr;
};

} // namespace drafting
