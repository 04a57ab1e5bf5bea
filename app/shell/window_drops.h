// What the window does with a drag over it: a mould from a mould list is laid by hand on the
// current canvas where it is dropped (PieceCommands); files the program reads are opened
// (marker and pattern files, by the marker file commands) or imported, into the current draft
// while the pattern page takes them, else into a marker with the import dialog. Files open once
// the drop has been answered, so no dialog runs inside the drag.
//
// GUI thread only.
#pragma once

#include <QObject>

#include <functional>

class DraftWorkspace;
class ImportCommands;
class MarkerFileCommands;
class PieceCommands;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QWidget;

class WindowDrops : public QObject
{
    Q_OBJECT

  public:
    // patternImports: the draft that takes imported files now, null when a marker does.
    WindowDrops(PieceCommands* pieces, MarkerFileCommands* files, ImportCommands* imports,
                std::function<DraftWorkspace*()> patternImports, QWidget* window);

    void enter(QDragEnterEvent* event);
    // False when the drag holds no mould (the window's own handling applies then).
    bool move(QDragMoveEvent* event);
    void drop(QDropEvent* event);

  private:
    PieceCommands* pieces_;
    MarkerFileCommands* files_;
    ImportCommands* imports_;
    std::function<DraftWorkspace*()> patternImports_;
};
