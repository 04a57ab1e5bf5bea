// What the self tests read back from the window and from files: the fabric pages of the
// current marker tab as report lines, the positions of a marker's pieces, and the notch strokes
// of a written plotter file.
//
// Millimetres; plotter files have 40 units per millimetre. GUI thread only (the window).
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

#include "core/geometry/vec2.h"

class Document;
class MainWindow;

namespace harness {

// One line per fabric page of the current marker tab, in fabric order:
// "<label> aba=<tab text> (de <tabs>) tecido <n>: <count> pecas [<names>]", the names distinct
// in order of first appearance, joined by ", "; UTF-8, not flushed.
void printFabricPages(MainWindow& window, const QString& label);

// The (x, y) of every piece's state, in the document's piece order.
std::vector<core::Vec2> piecePositions(const Document& document);

// The notch strokes drawn with the pen down in an HP-GL text (read as Latin-1): strokes of
// 5 mm (straight notches) and of sqrt(2² + 6²) mm (the legs of V notches), each within
// 0.05 mm. PU and PD set the pen, PA moves without changing it; every coordinate pair becomes
// the current point.
struct NotchStrokes
{
    int straight = 0;
    int vLegs = 0;
    bool ok = false; // the file was written and is not empty
};
NotchStrokes countNotchStrokes(const QByteArray& plotText);

// Writes the pattern's pieces as a plotter file with `exportPlt` (path, error) and counts its
// notch strokes; ok only when the export succeeded and the file is not empty.
NotchStrokes pltStrokeCount(const QString& path,
                            const std::function<bool(const QString&, QString*)>& exportPlt);

} // namespace harness
