// The two groups of piece sides of the drafting canvas's measure comparison, and what is made of
// them: their lengths per size, the text of the comparison panel, and a seam link whose
// destination (group 2, sides of one piece) follows its origin (group 1).
//
// The groups live in the canvas only (not in the draft, not saved, not undone). An entry names a
// piece id and a side index; entries whose piece is gone or whose index is out of range stay in
// the groups and count as sides but add no length. Millimetres; GUI thread.
#pragma once

#include <QString>

#include <array>
#include <string>
#include <vector>

#include "pattern/draft.h"

namespace drafting {

struct CompareSide
{
    std::string piece;
    int side = -1; // edge from vertex side to vertex side + 1
    bool operator==(const CompareSide&) const = default;
};

struct ComparePick
{
    std::array<std::vector<CompareSide>, 2> groups; // in picking order
    int active = 0;                                 // 0 group 1, 1 group 2
};

// A click on a side: it leaves the other group; in the active group a second click takes it
// out, a first one appends it.
void pickCompareSide(ComparePick& pick, const CompareSide& side);

// Summed length of the group's valid sides in that size (the piece as stored for an empty size
// or the base size).
double groupLength(const pattern::Draft& draft, const std::vector<CompareSide>& group,
                   const std::string& size);

// The link that makes group 2 follow group 1 (see the canvas's linkFromGroups): false with the
// first reason in *error, `out` untouched, when the groups do not make one.
bool linkFromGroups(const pattern::Draft& draft, const ComparePick& pick, pattern::SeamLink& out,
                    QString* error);

// The comparison panel's rich text, in the dark theme's colours: each group's length and side
// count, their difference ("iguais" within 0.5 mm) and, when a picked piece is graded and the
// draft has sizes, the lengths per size, each marked in its size colour. Size names are escaped.
QString comparePanelText(const pattern::Draft& draft, const ComparePick& pick, bool darkPalette);

// The group toggle button's text for the active group.
QString groupToggleText(int active);

} // namespace drafting
