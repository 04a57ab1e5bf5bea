// The restore points dialog "Pontos de restauração": the canvas's named snapshots of the draft
// (in memory only), a new one taken now, and the draft brought back to a chosen one as one undo
// step "Voltar ao ponto de restauração" (Ctrl+Z undoes it; the point stays). GUI thread.
#pragma once

class DraftCanvas;
class QListWidget;
class QWidget;

namespace pattern_page {

// One row per restore point, oldest first, "HH:mm  ·  name  ·  N molde(s)"; the newest is the
// current row.
void fillRestorePointList(QListWidget* list, const DraftCanvas& canvas);

// Runs the dialog modally over parent; true when the draft went back to a point (the dialog
// then closed), false otherwise.
bool showRestorePoints(QWidget* parent, DraftCanvas& canvas);

} // namespace pattern_page
