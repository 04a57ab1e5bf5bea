#include "marker/set_piece_state_command.h"

#include "marker/document.h"

SetPieceStateCommand::SetPieceStateCommand(Document* d, int i, const PieceState& from,
                                           const PieceState& to, const QString& text)
    : document(d), index(i), before(from), after(to)
{
    setText(text);
}

void SetPieceStateCommand::undo()
{
    document->applyState(index, before);
}

void SetPieceStateCommand::redo()
{
    document->applyState(index, after);
}
