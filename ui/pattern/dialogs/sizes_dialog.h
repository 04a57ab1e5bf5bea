// The sizes dialog "Tamanhos da gradação": the size list of the draft shown in the canvas
// (ready grades or typed, smallest first) and its base size, handed to DraftCanvas::setSizes as
// one undo step "Tamanhos" on OK. The base-size choice follows the field: it keeps the chosen
// base while the list holds it, else takes the middle size.
//
// Self test: with ZQ_TEST_TAMANHOS set, its value goes into the size field and the dialog
// accepts itself as soon as the event loop runs. GUI thread.
#pragma once

#include <QStringList>

class DraftCanvas;
class QLineEdit;
class QWidget;

namespace pattern_page {

// The sizes typed in the field (pattern_page::parseSizeList of its text).
QStringList parseSizeList(const QLineEdit* field);

// Runs the dialog modally over parent; true when confirmed (the draft has then been changed
// through the canvas), false when cancelled (nothing changed).
bool editSizes(QWidget* parent, DraftCanvas& canvas);

} // namespace pattern_page
