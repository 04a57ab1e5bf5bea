// The values the piece tools of the drafting canvas work with, as the canvas holds them: what the
// painter shows of a piece, the finishing options of the piece box (seam allowance, hem, text
// notch), the notch style, the fan and dart values, the pleat and inner-dart settings; and the
// small rules that read them: the shape list of the notch rows, the fan's opening angle and the
// apex of a dart typed by its length.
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

// The finishing rows of the piece box; the defaults are those of a new canvas, the saved ones
// replace them when the rows are built (all but `fold`, which always starts off).
struct FinishOptions
{
    double margin = 10;     // allowance given to a clicked side (modelagem/fMargem)
    bool fold = false;      // a clicked side becomes a fold instead (not saved)
    int hemFolds = 2;       // 1 or 2 (modelagem/fBarraDobras)
    double hemWidth = 30;   // from the seam line to the cut (modelagem/fBarra)
    double hemTurn = 10;    // with two folds, the part that folds under (modelagem/fBarraVirada)
    bool hemNotches = true; // a notch at each fold (modelagem/fBarraPiques)
    QString text = QStringLiteral("1 cm para bainha"); // of a text notch (modelagem/fTexto)
    double textHeight = 8;                             // letter height (modelagem/fTextoAltura)
    double textInset = 6;   // from the seam line (modelagem/fTextoDentro)
    double notchInset = 15; // X and button notches, inside the seam line (modelagem/fPiqueDentro)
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

// The fan and dart rows of the piece box.
struct FanDartOptions
{
    double fanAngle = 10;     // degrees, negative closes (modelagem/lequeGraus)
    double fanOpening = 50;   // at the end of the cut (modelagem/lequeAbertura)
    bool byMeasure = false;   // the opening, not the angle, is given (modelagem/lequePorMedida)
    double dartWidth = 20;    // on the contour (modelagem/penceAbertura)
    double dartLength = 100;  // contour to apex (modelagem/penceComprimento)
    bool lengthTyped = false; // the user edited the length for this dart; not saved
};

// What the piece box's rows set for the tools that read them: the finishing rows, the fan and
// dart rows, and the seam allowance given to new pieces (by the Piece tool, or a shape drawn as
// a piece).
struct PieceBoxValues
{
    NotchStyle notch;
    FinishOptions finish;
    FanDartOptions fanDart;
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
double fanAngle(const FanDartOptions& options, core::Vec2 fixed, core::Vec2 at);

// The width of the opening at the end of a cut of length r opened by `radians`: 2·r·sin(|θ|/2).
double fanOpeningAt(double radians, double r);

// The apex of a dart whose length was typed: `at` moved by the length straight into the piece
// (along its inward normal at `at`).
core::Vec2 dartApexByLength(const pattern::PatternPiece& piece, core::Vec2 at, double length);

} // namespace drafting
