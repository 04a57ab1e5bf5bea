// The display unit of lengths. Every length of the program is held, computed and stored in
// millimetres; only what the user reads or types is in the display unit: centimetres (the
// default), millimetres or inches ("pol"). The unit is one process-wide choice kept in the
// setting "ui/unidade" (0 cm, 1 mm, 2 inches); it is read once, on the first query, and changed
// afterwards only through units::setCurrent, which tells units::Notifier.
//
// Numbers are written and read with the default QLocale: the program sets Brazilian Portuguese
// at start-up (decimal ",", group "."), and a headless tool that prints lengths must set it too.
// In that locale a typed "2.5" reads as 25: the dot is a group separator there.
//
// This library needs Qt Core only; the entry box units::LengthSpin is in ui/foundation.
// GUI thread only: the cached unit has no lock.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <span>

namespace units {

enum class Unit : int {
    Cm = 0,
    Mm = 1,
    Inch = 2,
};

// Per-unit facts. Every lookup takes a value other than Mm and Inch as Cm.
double mmPerUnit(Unit u);    // 10, 1, 25.4
QString unitName(Unit u);    // "cm", "mm", "pol"
int defaultDecimals(Unit u); // 2, 1, 3
double spinStepMm(Unit u);   // one arrow press: 1 mm, 1 mm, 3.175 mm (1/8 inch)

// The unit a stored "ui/unidade" value stands for: 1 Mm, 2 Inch, anything else (missing, other
// numbers, words) Cm.
Unit unitFromSetting(const QVariant& stored);

// The display unit; the first call reads "ui/unidade".
Unit current();

// Makes u the display unit: writes "ui/unidade" and emits Notifier::changed, unless u is the
// unit in force already (then nothing is written or sent).
void setCurrent(Unit u);

// Facts of the display unit.
double mmPerUnit();
QString suffix(); // " cm", " mm", " pol"

// v in the display unit, in millimetres.
double toMm(double v);

// mm in the display unit as a number without unit, fixed notation with group separators, at
// decimals + extraDecimals places (a negative decimals takes the unit's default): 12345 mm in
// centimetres gives "1.234,50".
QString toText(double mm, int decimals = -1, int extraDecimals = 0);

// toText followed by suffix(): 125 mm in centimetres gives "12,50 cm".
QString format(double mm, int decimals = -1, int extraDecimals = 0);

// A limit of mm millimetres as format() writes it, but rounded towards zero at those decimals, so
// that the number shown, typed back, never lies beyond the limit: 10 000 000 mm in inches gives
// "393.700 pol" with 0 decimals, where format() would round up to "393.701 pol".
QString formatLimit(double mm, int decimals = -1);

// An area of mm2 square millimetres as pieces' areas are written in the display unit, with its
// unit: square centimetres with one decimal in centimetres and in millimetres, square inches with
// two decimals in inches. 293740 mm² gives "2.937,4 cm²" and "455,30 pol²".
QString formatArea(double mm2);

// mm as the whole number of display units nearest to it, without separators, the way an
// example of a typed value reads: 500 mm gives "50" in centimetres, "500" in millimetres and
// "20" in inches; -50 mm gives "-5", "-50" and "-2".
QString exampleText(double mm);

// Typed text reduced to a plain number text: the suffix and then the prefix cut off where they
// end and start the text (when not empty), white space trimmed, the locale's group separators
// removed and every "," turned into ".". "1.234,5 cm" gives "1234.5".
QString numericText(const QString& text, const QString& prefix = QString(),
                    const QString& suffix = QString());

// A plain number text (numericText's result) read as a finite number; none for anything else
// ("nan" and "inf" included, which no length can be).
std::optional<double> parseNumber(const QString& numeric);

// Typed text in the display unit read as millimetres: numericText, parseNumber, toMm.
std::optional<double> parseLength(const QString& text, const QString& prefix = QString(),
                                  const QString& suffix = QString());

// Of the lengths `held` (mm), the first whose text toText(mm, decimals, extraDecimals) reads as
// `number`, a number typed in the display unit; none when no held length shows as it. A number
// confirmed as a field showed it stands for the exact length the field was written from, not for
// the rounded number on the screen: 10 mm shows as "0,394" in inches, and 0.394 read back gives
// 10 mm again, where 0.394 × 25.4 would be 10.0076 mm.
std::optional<double> heldLengthShownAs(double number, std::span<const double> held,
                                        int decimals = -1, int extraDecimals = 0);

// Broadcasts changes of the display unit; connect to changed() to refresh what shows lengths.
// One instance, made on first use (from any thread) and kept until the process ends.
class Notifier : public QObject
{
    Q_OBJECT

  public:
    static Notifier* instance();

  signals:
    void changed();

  private:
    Notifier() = default;
};

} // namespace units
