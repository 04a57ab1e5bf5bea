// The marker commands on the pieces of the current fabric page: fix or release the selection,
// take it off the marker, take every unfixed piece off the fabric, bring the deleted pieces
// back, step through the copies of a mould chosen in the mould list, lay a mould by hand where
// it was dropped, turn, mirror and push the selection, and the canvas's piece menu. Each is a
// thin layer over one Document operation (which makes the undo step): it chooses the pieces,
// adjusts the view and the side panel, and reports in the status bar.
//
// While a nesting run is in progress every command does nothing (mould drops are refused then
// too). Millimetres.
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "core/geometry/vec2.h"

class ActionTable;
struct MarkerPiece;
class Document;
class MarkerTabs;
class QMimeData;
class QPoint;
class QPointF;
class QWidget;

class PieceCommands : public QObject
{
    Q_OBJECT

  public:
    PieceCommands(MarkerTabs* tabs, ActionTable* actions, std::function<bool()> busy,
                  QWidget* window);

    // Gives the table's piece commands (fix, off the fabric, restore, magnet, turn, mirror, the
    // four pushes, remove, clear the selection) and the marker page's mould clicks and piece
    // menu their handlers here.
    void wireActions();

    void toggleFixed();
    void removeSelectionFromMarker();
    void removeUnfixedFromFabric();
    void restoreDeleted();
    // From the mould list of `from`'s page; nothing unless that is the current page.
    void findMouldPiece(const Document* from, const std::string& model, const std::string& piece,
                        const std::string& size);
    void placeManually(const std::string& model, const std::string& piece, const std::string& size,
                       core::Vec2 position);
    void showPieceMenu(const QPoint& globalPos);
    // A mould dragged from a mould list, at a point of the window: whether it may drop there
    // (on the shown current canvas, no nesting run), and laying it there by hand (false when
    // it may not or the data holds no mould).
    bool acceptsMouldAt(const QPointF& windowPos) const;
    bool dropMould(const QMimeData& data, const QPointF& windowPos);

  signals:
    void statusMessage(const QString& text, int ms);

  private:
    // Keeps a piece whose box, relative to its state, is `box` inside the fabric band.
    core::Vec2 clampedPosition(const MarkerPiece& piece, core::Vec2 position) const;
    // The current canvas's point under a window point, when the canvas shows and holds it.
    bool canvasPointAt(const QPointF& windowPos, QPoint& canvasPoint) const;
    void pinIfReNestingAll();
    void repaint();

    MarkerTabs* tabs_;
    ActionTable* actions_;
    std::function<bool()> busy_;
    QWidget* window_;
};
