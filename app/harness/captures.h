// The small captures of the launch table: pictures of the window, of the plotter-output
// dialog and of the properties dialog, the export of every drawn icon, and the scripted
// rubber-band selection with its wheel touches on the marker canvas.
//
// A picture is a grab of the whole widget saved in the format its suffix names; a failed save
// is not reported. GUI thread only.
#pragma once

#include <QString>

#include <vector>

#include "app/harness/launch.h"

class MainWindow;

namespace harness {

// The window saved at `path`; the run goes on.
void captureWindow(MainWindow& window, const QString& path);

// Shows the plotter-output dialog (1600 mm fabric, 10 mm labels); 600 ms later saves it at the
// path ZQ_TEST_OUTDLG holds then, prints "SAIDA: janela WxH" and ends the run with 0.
void captureOutputDialog(MainWindow& window);

// Every drawn icon with a name, in id order, as a 96-pixel PNG "<folder>/<name>.png"; then
// "ICONS: ok" and the end of the run with 0.
void exportIcons(const QString& folder);

// The active modal widget (the properties dialog) saved at `path` when there is one; then the
// end of the run with 0.
void saveModalAndQuit(const QString& path);

// The steps of the selection script from `delay` on (D): a rubber band from upper right to
// lower left on the first marker canvas, three wheel touches on the current piece's label with
// their reports, the selection suppressed, pictures "<prefix>_1_retangulo.png" ...
// "_4_suprimidas.png", and the quit at D + 5600 ms.
std::vector<Launch> selectionScript(MainWindow* window, const QString& prefix, int delay);

} // namespace harness
