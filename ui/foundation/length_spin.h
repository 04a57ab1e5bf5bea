// Entry box for a length. Its value, minimum, maximum and single step are millimetres (rounded
// to 0.0001 mm); it shows and reads the number in the display unit with the unit's suffix, and
// follows a change of the display unit at once (suffix, step and shown number change, the value
// in millimetres stays). The range is left to the code that creates the box.
//
// Typed text: "2,5" in a centimetre box gives 25 mm; the locale's group separators are dropped,
// so "1.234,5" gives 12345 mm and "2.5" gives 250 mm. A text that still reads as the number the
// box showed for the value it holds, or held when it took the focus, gives that exact value:
// Enter in a box nobody typed into, or the shown number typed again, changes nothing, in every
// unit (10 mm shown as "0,394 pol" stays 10 mm). Enter sends valueChanged only for a value that
// changed. GUI thread only.
#pragma once

#include <QDoubleSpinBox>

#include <optional>

namespace units {

class LengthSpin : public QDoubleSpinBox
{
    Q_OBJECT

  public:
    // extraDecimals is added to the display unit's default decimals when the box shows its
    // value.
    explicit LengthSpin(QWidget* parent = nullptr, int extraDecimals = 0);

    // Takes the single step and the suffix of the display unit.
    void applyUnit();

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double mm) const override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    QString numericText(const QString& text) const;
    // The value held now or at focus-in whose shown number is `number`.
    std::optional<double> heldValueShownAs(double number) const;

    int extraDecimals_;
    std::optional<double> valueAtFocusIn_;
};

} // namespace units
