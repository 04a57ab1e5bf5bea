// The undo commands of the marker document: one piece going from one state to another, or many
// pieces at once. Pushing one on the document's undo stack applies `after`; undo applies
// `before`. No merging.
#pragma once

#include <QString>
#include <QUndoCommand>

#include <cstdint>
#include <vector>

#include "marker/piece/marker_piece.h"

class Document;
struct StateChange;

class SetPieceStateCommand : public QUndoCommand
{
  public:
    // `d` is not owned and must outlive the command (the document owns its undo stack).
    SetPieceStateCommand(Document* d, int index, const PieceState& before, const PieceState& after,
                         const QString& text);

    void undo() override;
    void redo() override;

    Document* document;
    int32_t index;
    PieceState before;
    PieceState after;
};

// Many pieces at once (a move of the selection, an automatic nest): redo applies every `after`
// in order and undo every `before` in reverse order, each through Document::applyStates, so the
// marker's figures are worked out once per step and not once per piece.
class SetPieceStatesCommand : public QUndoCommand
{
  public:
    // `d` is not owned and must outlive the command.
    SetPieceStatesCommand(Document* d, std::vector<StateChange> changes, const QString& text);

    void undo() override;
    void redo() override;

    Document* document;
    std::vector<StateChange> changes;
};
