// Seam links: one or more consecutive sides of a destination piece kept as long as an ordered
// chain of sides of other pieces (a collar as long as the necklines of front and back, a sleeve
// cap as long as the armhole), target = origin length × fator + folga. The solver brings the
// destination back to its target by stretching it across a cut line (LinkMode::Alongar) or by
// deepening or flattening the curve of its sides (LinkMode::Curva), grades it in every size
// when the link asks for it, and copies the origin's notches onto it, each with its own kind.
//
// A destination piece that follows the drawing (ligado set, detached clear) is not changed
// itself: the solver moves the drawing points and curve controls behind it and rebuilds the
// linked pieces with relinkPieces (pattern/relink.h). After every edit the drafting canvas
// runs applyLinks with the tolerance 0.05 between the two relinking passes described there.
//
// Applying is not transactional: a link that fails part way (status -1 inside applyOne, one
// line of the report here) keeps every change made before the failure, including the drawing
// moves and grading of that application. Callers that must not keep such a state apply links
// on a copy of the draft (the canvas does, inside the edit's undo snapshot) and decide from the
// report.
//
// An empty size name means each piece's stored geometry (its baseSize); any other name measures
// the pieces in that size (pieceInSize). Lengths in millimetres; messages are Portuguese, one
// line each. Everything runs on the caller's thread; nothing keeps state between calls.
#pragma once

#include <string>
#include <vector>

#include "pattern/draft.h"
#include "pattern/records.h"

namespace pattern {

// How far a destination run may miss its target and still count as holding it, mm.
inline constexpr double kLinkHoldsWithin = 0.5;

// What the link editor, the link list and the selection show of a link.
struct LinkStatus
{
    // The link validates, both lengths were found, and, when it grades (gradua, two sizes or
    // more, a base size, a mode it grades in), every other size whose origin is found holds its
    // own target within kLinkHoldsWithin. Sizes are looked at only while the base size holds:
    // until then its difference is what there is to tell.
    bool ok = false;
    double target = 0.0;  // origin length × fator + folga, base size
    double current = 0.0; // length of the destination run, base size
    // The validation message when the link does not validate; for a size that does not hold,
    // "o tamanho G não chega no comprimento pedido" ("a curva do tamanho G …" for a curve link).
    std::string message;
    std::string size;        // the first size, in the draft's order, that does not hold
    double sizeTarget = 0.0; // that size's target and run length
    double sizeCurrent = 0.0;
};

// The link preview: seams and notches along the chained origin and where they land on the
// destination run, all in the base size.
struct LinkLayout
{
    double sourceLength = 0.0;       // summed length of the origin sides that were found
    double destLength = 0.0;         // length of the destination run, 0 without a run
    std::vector<double> sourceMarks; // positions along the origin chain, 0 at its start
    std::vector<bool> isSeam;        // per mark: a seam between sides, else a notch
    std::vector<double> destMarks;   // sourceMarks scaled to the destination run
    std::vector<double> sideEnds;    // running total at the end of each origin side found
    // Per mark, the notch the destination gets for it: the origin notch's kind and attributes,
    // or the default single notch for a seam (aresta, pos and vinculo left empty).
    std::vector<PieceNotch> markNotches;
};

struct LinkApplyReport
{
    int adjusted = 0;                  // links whose application changed the draft
    std::vector<std::string> messages; // "<name>: <message>", one per link that had one
};

// True when the link can be applied; otherwise false and the reason in *message (may be null).
// Other active links of the draft with another id count in the test that refuses a loop.
[[nodiscard]] bool validateLink(const Draft& draft, const SeamLink& link, std::string* message);

// Summed length of the origin sides in that size. *found (may be null) is false when the list
// is empty or some side's piece or edge is missing; the sum of the others is still returned.
double linkSourceLength(const Draft& draft, const std::vector<LinkSide>& sides,
                        const std::string& size, bool* found = nullptr);
// Length of the destination run in that size; 0 and not found without a piece or a run.
double linkDestLength(const Draft& draft, const SeamLink& link, const std::string& size,
                      bool* found = nullptr);
// linkSourceLength of the origin × fator + folga; *found is that of the origin.
double linkTargetLength(const Draft& draft, const SeamLink& link, const std::string& size,
                        bool* found = nullptr);

LinkStatus linkStatus(const Draft& draft, const SeamLink& link);
LinkLayout linkLayout(const Draft& draft, const SeamLink& link);

// "Gola ← Frente + Costas": the destination piece's name, then the origin pieces' names once
// each in order of first appearance (a missing piece shows its id).
std::string describeLink(const Draft& draft, const SeamLink& link);

// The name every place shows for the link. A link named by its pieces (nome_automatico: every
// link made from the compare tool or left blank in the editor) is named by describeLink as its
// pieces are now, so the name follows every rename, cut and join; any other keeps the name the
// user typed, as typed.
std::string linkName(const Draft& draft, const SeamLink& link);

// The link becomes named by its pieces: nome_automatico set and nome its description now.
void nameByPieces(const Draft& draft, SeamLink& link);

// The stored name of every link named by its pieces becomes its description now, so that the
// file, which a version reading only the name text may open, names it as the pieces do. True
// when a name changed.
bool refreshLinkNames(Draft& draft);

// Renames the piece, and with it every link named by its pieces: "Molde 2 ← FRENTE SAIA" becomes
// "Cós ← FRENTE SAIA". A link whose name is its description counts as named by its pieces; a
// name the user gave stays. False when no piece has the id.
bool renamePiece(Draft& draft, const std::string& pieceId, const std::string& name);

// Applies the link with that id (active or not); an empty report when there is none.
LinkApplyReport applyLink(Draft& draft, const std::string& linkId, double tolerance);
// Applies every active link in dependency order; links on or behind a loop of links are not
// applied and are reported "<name>: faz parte de um laço de vínculos" (linkName). Every caller
// passes the tolerance 0.05 mm.
LinkApplyReport applyLinks(Draft& draft, double tolerance);

} // namespace pattern
