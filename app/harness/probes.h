// What the self tests read back from the window and from files: the fabric pages of the
// current marker tab as report lines, the positions of a marker's pieces, the notch strokes
// of a written plotter file, a command of the pattern page found by its text and the check of
// the seam-link list.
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
class QAction;
class QWidget;

namespace harness {

// One line per fabric page of the current marker tab, in fabric order:
// "<label> aba=<tab text> (de <tabs>) tecido <n>: <count> pecas [<names>]", the names distinct
// in order of first appearance, joined by ", "; UTF-8, not flushed.
void printFabricPages(MainWindow& window, const QString& label);

// The (x, y) of every piece's state, in the document's piece order.
std::vector<core::Vec2> piecePositions(const Document& document);
// The pieces lying on the fabric (Document::isPieceOk).
int placedPieces(const Document& document);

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

// The first action among all descendants of `workspace` whose text is exactly `text` (case,
// "&" and the ellipsis character included); null when none is.
QAction* findWorkspaceAction(const QWidget* workspace, const QString& text);

// While the seam-link dialog is the active modal widget (nothing otherwise): the check
// "lista: 1 vínculo, situação ok" (UTF-8, not flushed) passes when its table "tabelaVinculos"
// has exactly one row whose situation (column 4) starts with "ok"; then the dialog is saved as
// folder/vinculos_lista.png and accepted.
void checkLinkList(int& failures, const QString& folder);

} // namespace harness
