// The undo command of the marker document: one piece going from one state to another. Pushing
// it on the document's undo stack applies `after`; undo applies `before`. No merging.
#pragma once

#include <QString>
#include <QUndoCommand>

#include <cstdint>

#include "marker/piece/marker_piece.h"

class Document;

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
