// The seam-link editor: a modal dialog over `parent` in which the user sets one link up before
// it is stored (name, factor and ease, order and reading direction of the origin sides, notch
// matching, how the destination adapts, grading, automatic adjustment), with a result line of
// the lengths the settings give and a preview of the destination piece.
//
// A new link (isNew) gets the title "Vincular costura" and the button "Vincular", an existing
// one "Vínculo de costura" and "Salvar". The order buttons reorder `link`'s origin as they are
// pressed; the name field shows pattern::linkName. On confirmation the dialog's values go into
// `link` (the name trimmed; left empty, or as the pieces name the link, the link is named by its
// pieces: pattern::nameByPieces) and the result is true. Cancel returns false with `link`
// as it was (the origin order the buttons changed is put back). The draft is never changed: the
// caller stores the link with its own undoable operation. Texts translate in the context
// "SeamLinks". GUI thread.
#pragma once

#include <QWidget>

#include "pattern/draft.h"

namespace seamlinks {

bool editLink(QWidget* parent, const pattern::Draft& draft, pattern::SeamLink& link, bool isNew);

} // namespace seamlinks
