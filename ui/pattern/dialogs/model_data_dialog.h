// The model data dialog "Propriedades do modelo": reference, description, collection, client,
// pattern maker, main fabric and notes of the draft shown in the canvas, written back through
// DraftDocument::setModelInfo as one undo step "Dados do modelo" (none when nothing changed). The
// map's other keys (the technical sheet's) are kept. GUI thread.
#pragma once

class DraftCanvas;
class QWidget;

namespace pattern_page {

// Runs the dialog modally over parent; true when confirmed (the draft may still be unchanged).
bool editModelData(QWidget* parent, DraftCanvas& canvas);

} // namespace pattern_page
