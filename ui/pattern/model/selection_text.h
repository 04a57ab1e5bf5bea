// What the "Seleção" group of the pattern page says about the canvas's selection: a rich-text
// summary of the selected line, curve, point, loose selection or pieces (with their measures in
// the display unit, the seam length per size and the state of the seam links of a piece), and
// the counts of the drawing.
//
// Pure functions of the draft and the selection; GUI thread, as the display unit is.
#pragma once

#include "pattern/draft.h"
#include "ui/pattern/model/piece_handoff.h"

#include <QString>

#include <string>
#include <vector>

namespace pattern_page {

// The canvas's selection as the panel reads it.
struct SelectionState
{
    int lineId = -1;          // the single selected line
    int pointId = -1;         // the single selected point
    std::vector<int> lineIds; // the loose multi-selection
    std::vector<int> pointIds;
    std::vector<std::string> pieceIds; // the selected pieces (several, or the single one)
    std::string pieceId;               // the single selected piece
};

// The first case that applies: a line or curve, a point, loose lines and points, several
// pieces, one piece, or "Nada selecionado.". The colour spans of a piece's seam links are in
// the dark theme's colours (the label recolours them).
QString selectionText(const pattern::Draft& draft, const SelectionState& selection,
                      const BaseGeometry& geometry);

// "%1 pontos · %2 linhas · %3 moldes".
QString statisticsText(const pattern::Draft& draft);

// The point buttons show for a single selected point that exactly two lines meet at.
bool pointJoinsTwoLines(const pattern::Draft& draft, int pointId);

// The status of a seam link as the piece summary writes it: a warning with the message (the
// validation's, or the graded size that does not hold), "desligado", "ok" within 0.5 mm of the
// target in every size the link grades, else the signed difference (current − target).
QString linkStatusText(const pattern::Draft& draft, const pattern::SeamLink& link);

} // namespace pattern_page
