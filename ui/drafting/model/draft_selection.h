// The drafting canvas's selection, which mixes drawing items (lines and loose points) and
// pattern pieces, and the rules by which each selection command changes it.
//
// Rules every command keeps: selecting drawing items clears the piece and its side; selecting
// pieces clears the single line and point; pieceIds is replaced only by the piece commands,
// the box, invert and the commands that select their result; selectPiece and selectPieces
// leave the box-selected lines and points alone. Ids may name items that no longer exist:
// they are kept as they are and the readers skip them.
//
// Box corners are in model millimetres (y up). Pure functions of their arguments.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"

namespace drafting {

struct DraftSelection
{
    int line = -1;                     // one line picked by a click
    int point = -1;                    // one point picked by a click
    std::vector<int> lineIds;          // lines picked by a box, invert or a line command
    std::vector<int> pointIds;         // loose points picked the same ways
    QString piece;                     // the selected piece; the first of a multi-selection
    int side = -1;                     // side or contour point picked on `piece`
    std::vector<std::string> pieceIds; // two or more pieces selected together
};

// The single line and point: empties the box lists and clears the piece. False (nothing done)
// when the lists were empty, the line and point are those selected already and no piece is.
bool selectItems(DraftSelection& s, int lineId, int pointId);

// One piece with a side (or -1); an empty id clears the piece selection.
void selectPiece(DraftSelection& s, const QString& id, int side);

// Two or more ids a multi-piece selection, one id a single piece, none no piece.
void selectPieces(DraftSelection& s, const QStringList& ids);

// The box-selected lines, then the single line when it exists and is not among them.
std::vector<int> selectedLines(const DraftSelection& s, const pattern::Draft& draft);

// The existing pieces of a multi-selection in order, else the single piece when it exists.
QStringList selectedPieces(const DraftSelection& s, const pattern::Draft& draft);

// Box selection of lines and loose points between the corners a and b: a window box takes
// what lies wholly inside (a curve also when its flattened points all do), a crossing box what
// it touches (a vertex or one of seven points along each flattened segment inside). Points that
// end a line are never taken. With `add` the earlier lines and points stay. Clears the single
// items and the pieces; returns the number of lines plus points selected.
int selectInRect(DraftSelection& s, const pattern::Draft& draft, core::Vec2 a, core::Vec2 b,
                 bool crossing, bool add);

// Every line not selected and every loose point not selected; clears the single items and the
// pieces. Returns the number of lines now selected.
int invertSelection(DraftSelection& s, const pattern::Draft& draft);

// Everything cleared.
void clearSelection(DraftSelection& s);

// Selects the given lines and points as the box lists (the result of a line command), clearing
// the single items and the pieces.
void selectResult(DraftSelection& s, std::vector<int> lines, std::vector<int> points);

} // namespace drafting
