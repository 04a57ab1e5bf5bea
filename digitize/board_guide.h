// What each digitizing board looks like and what its photo must show, told with the measures
// board detection works with: the texts of the digitize dialog's board help and of the manual,
// and a drawing of each board from above with its measures.
//
// The measures come from Options (the semicircle board's reference rectangle and half-discs,
// the plain panel's size as typed) and from the limits of detection and segmentation (where
// the straightened photo begins, where a piece touches its edge, how far inside its edges the
// panel must be dark). Numbers are written as in Brazil (132,02 × 74,4 cm).
//
// GUI thread (fonts); no state.
#pragma once

#include "digitize/records.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace digitize {

enum class BoardKind { Semicircle, Plain };

// Light floor, table or wall the photo of a plain panel shows around the whole panel, in cm:
// the panel is found by its edge between dark and light, and on a mid-grey floor a narrower
// band of it is taken for part of the panel.
inline constexpr double plainFloorCm = 5.0;

// How far inside the board's edge lines (the line of the half-discs, the panel's edge) the
// pieces must stay, in whole centimetres: off the part of the photo that detection cuts away
// and off the photo's edge, and on the plain panel off the band where the panel must be dark.
int pieceClearanceCm(BoardKind kind, const Options& options);

// The part of the board where pieces are digitized, in cm: what stays of the board inside the
// clearance.
QSizeF usableAreaCm(BoardKind kind, const Options& options);

// "Quadro com semicírculos", "Quadro liso (só o painel preto)".
QString boardTitle(BoardKind kind);
// One paragraph: what the board looks like, its measures, what the photo must show and where
// the pieces go.
QString boardDescription(BoardKind kind, const Options& options);
// The title in bold and the description, as rich text for a tooltip.
QString boardTip(BoardKind kind, const Options& options);

// The board seen from above inside `area`, its measures written beside it, with two paper
// pieces in the usable area, the frame the photo must show and, for the semicircle board, a
// close view of its half-discs. Fixed colours, the painter's font family.
void drawBoardGuide(QPainter& painter, const QRectF& area, BoardKind kind, const Options& options);
// The same on a white picture of the given size (device pixels).
QImage boardGuidePicture(BoardKind kind, const Options& options, QSize size);

} // namespace digitize
