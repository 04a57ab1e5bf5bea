// The values the piece tools of the drafting canvas work with: what the painter shows of a
// piece, the options each piece tool keeps (seam allowance, hem, text notch, fan, dart, pleat,
// inner dart), the notch style the tools and commands share; and the small rules that read them:
// the shape list of the notch rows, the fan's opening angle and the apex of a dart typed by its
// length.
//
// Lengths are millimetres, angles degrees unless stated. Plain values; GUI thread.
#pragma once

#include <QString>

#include <string>

#include "core/geometry/vec2.h"
#include "pattern/records.h"

namespace drafting {

// What the painter shows of the pieces, in the order the pattern page keeps them.
struct DisplayFlags
{
    bool name = true;       // name and details label (modelagem/mostrar/nome)
    bool seam = true;       // dashed seam line inside the cut line (modelagem/mostrar/costura)
    bool grain = true;      // grain line (modelagem/mostrar/fio)
    bool notches = true;    // notches, hem marks and texts (modelagem/mostrar/piques)
    bool inner = true;      // inner lines (modelagem/mostrar/internas)
    bool perimeter = false; // seam length in the label (modelagem/mostrar/perimetro)
    bool fold = true;       // fold axis of an opened piece (modelagem/mostrar/dobra)
};

// The SeamAllowance tool's options (piece box rows "Margem" and "O lado vira dobra"); the
// saved ones replace the defaults when the rows are built, all but `fold`, which always starts
// off.
struct AllowanceOptions
{
    double margin = 10; // allowance given to a clicked side (modelagem/fMargem)
    bool fold = false;  // a clicked side becomes a fold instead (not saved)
};

// The Hem tool's options.
struct HemOptions
{
    int hemFolds = 2;       // 1 or 2 (modelagem/fBarraDobras)
    double hemWidth = 30;   // from the seam line to the cut (modelagem/fBarra)
    double hemTurn = 10;    // with two folds, the part that folds under (modelagem/fBarraVirada)
    bool hemNotches = true; // a notch at each fold (modelagem/fBarraPiques)
};

// The TextNotch tool's options.
struct TextNotchOptions
{
    QString text = QStringLiteral("1 cm para bainha"); // of a text notch (modelagem/fTexto)
    double textHeight = 8;                             // letter height (modelagem/fTextoAltura)
    double textInset = 6; // from the seam line (modelagem/fTextoDentro)
};

// The style of the notches the Notch tool and the notch commands make.
struct NotchStyle
{
    int type = 2; // pattern::NotchKind: 0 V, 1 T, 2 I, 3 X, 4 button
    double width = 2;
    double depth = 5;
    bool doubled = false;
    double distance = 5; // between the two cuts of a doubled notch
};

// The Fan tool's options.
struct FanOptions
{
    double fanAngle = 10;   // degrees, negative closes (modelagem/lequeGraus)
    double fanOpening = 50; // at the end of the cut (modelagem/lequeAbertura)
    bool byMeasure = false; // the opening, not the angle, is given (modelagem/lequePorMedida)
};

// The Dart tool's options.
struct DartOptions
{
    double dartWidth = 20;    // on the contour (modelagem/penceAbertura)
    double dartLength = 100;  // contour to apex (modelagem/penceComprimento)
    bool lengthTyped = false; // the user edited the length for this dart; not saved
};

// The piece options that more than one tool and the canvas's commands share: the notch style
// and inset of the notch rows (the Notch tool, the walk's notches, the notch commands) and the
// seam allowance given to new pieces (by the Piece tool, or a shape drawn as a piece).
struct PieceBoxValues
{
    NotchStyle notch;
    double notchInset = 15; // X and button notches, inside the seam line (modelagem/fPiqueDentro)
    double newPieceAllowance = 10;
};

struct PleatOptions
{
    double depth = 15; // modelagem/pregaFundo
    bool box = false;  // box pleat ("macho"), else knife pleat ("faca") (modelagem/pregaMacho)
};

struct InnerDartOptions
{
    double width = 30;   // across (modelagem/penceIntLargura)
    double length = 140; // along the angle (modelagem/penceIntComprimento)
    double angle = 90;   // degrees; 90 is a vertical dart (modelagem/penceIntAngulo)
};

// The notch rows' shape list ("I", "T", "V", "X", button) and the notch kinds: index → kind
// (the index clamped to 0 … 4) and back (an unknown kind shows as the button).
int notchKindOfShape(int index);
int shapeOfNotchKind(int kind);

// A notch in the style on the edge with that id at `along` mm from its start, with the inset
// and no link.
pattern::PieceNotch styledNotch(const NotchStyle& style, double inset, const std::string& edgeId,
                                double along);

// Hem folds limited to 1 … 2.
int clampedHemFolds(int folds);

// The fan's opening angle in radians from the fixed point to `at`: the typed angle, or, when the
// fan goes by its opening o, 2·asin(min(1, |o| / (2r))) with the sign of o, r = |at − fixed|
// (0 when r is below 1e-6).
double fanAngle(const FanOptions& options, core::Vec2 fixed, core::Vec2 at);

// The width of the opening at the end of a cut of length r opened by `radians`: 2·r·sin(|θ|/2).
double fanOpeningAt(double radians, double r);

// The apex of a dart whose length was typed: `at` moved by the length straight into the piece
// (along its inward normal at `at`).
core::Vec2 dartApexByLength(const pattern::PatternPiece& piece, core::Vec2 at, double length);

} // namespace drafting
