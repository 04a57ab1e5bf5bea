/*
 * Moves pieces between stored states for undo and redo. Each command keeps the states on both
 * sides of the change and hands the matching ones to the document, one by one or as a single
 * batch.
 */
#include "marker/set_piece_state_command.h"

#include "marker/document.h"

#include <utility>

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

SetPieceStatesCommand::SetPieceStatesCommand(Document* d, std::vector<StateChange> c,
                                             const QString& text)
    : document(d), changes(std::move(c))
{
    setText(text);
}

void SetPieceStatesCommand::undo()
{
    std::vector<std::pair<int, PieceState>> states;
    states.reserve(changes.size());
    // Backwards, so that a piece listed twice ends at its earliest state: after A to B and B to C,
    // undo applies B and then A.
    for (auto c = changes.rbegin(); c != changes.rend(); ++c)
        states.emplace_back(c->index, c->before);
    document->applyStates(states);
}

void SetPieceStatesCommand::redo()
{
    std::vector<std::pair<int, PieceState>> states;
    states.reserve(changes.size());
    for (const StateChange& c : changes)
        states.emplace_back(c.index, c.after);
    document->applyStates(states);
}
