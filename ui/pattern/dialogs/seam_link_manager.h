// The seam-link manager "Vínculos de costura": every seam link of the canvas's draft in a table
// (object name "tabelaVinculos": Ativo, Vínculo, Origem, Destino, Situação) with its state; a
// link's automatic adjustment switched on and off, a link edited in the editor, adjusted at once
// or deleted, each through the canvas's undoable seam-link operations (one undo step each). The
// dialog keeps no copy of the links: it reads them again after every action. Texts translate
// in the context "SeamLinks". GUI thread.
#pragma once

#include <functional>

class DraftCanvas;

namespace seamlinks {

// Runs the dialog modally as a child of canvas. "Novo vínculo…" closes it and then calls
// startNewLink (may be empty).
void showLinks(DraftCanvas* canvas, std::function<void()> startNewLink);

} // namespace seamlinks
