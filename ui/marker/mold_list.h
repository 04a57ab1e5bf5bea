// The mould list at the left of a marker page: one card per piece of a model, with a small
// drawing of the piece and one line per size reading placed : total (copies lying correctly
// on the fabric : all copies, suppressed ones included). A click on a size line asks for that
// piece on the marker (pieceRequested); a drag from it carries the mould to the canvas, where
// the main window lays one copy by hand.
//
// The cards are a snapshot of the document, rebuilt 150 ms after the last of a burst of its
// signals; the list never changes the document. The document must outlive the list.
// GUI thread only.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"

class Document;
class QDrag;
class QMimeData;
class QTimer;

// --- drag payload ------------------------------------------------------------------------------

// MIME type of a dragged mould.
inline constexpr char kMoldMimeType[] = "application/x-talvora-molde";

// The payload bytes: model, 0x1F, piece, 0x1F, size, copied byte for byte, no terminator.
QByteArray moldDragPayload(const std::string& model, const std::string& piece,
                           const std::string& size);

// A dragged mould as the drop side reads it.
struct MoldDrop
{
    std::string model;
    std::string piece;
    std::string size;
};

// Whether a drag carries a mould (the drop side accepts it then).
bool carriesMold(const QMimeData& data);

// The first three parts of the payload split at every 0x1F byte; none without the MIME type or
// with fewer than three parts.
std::optional<MoldDrop> readMoldDrop(const QMimeData& data);

// --- the list ----------------------------------------------------------------------------------

// One size line of a card.
struct MoldSizeCount
{
    std::string size; // may be empty
    int placed = 0;   // copies of this piece and size lying within the fabric without conflict
    int total = 0;    // every copy in the marker's piece list plus the suppressed ones
};

// One card: a piece of a model.
struct MoldCard
{
    std::string model;
    std::string piece;
    std::vector<core::Vec2> outline;  // contour for the drawing, mm; may be empty
    std::vector<MoldSizeCount> sizes; // garment-size order
    QRect rect;                       // place in the view, set by the layout

    // Has size lines, copies, and every copy placed.
    bool complete() const;
};

class MoldList;

// The cards, laid out as a masonry of 128-pixel columns.
class MoldListView : public QWidget
{
    Q_OBJECT

  public:
    static constexpr int kCardWidth = 128;
    static constexpr int kColumnPitch = 134; // card width + 6
    static constexpr int kLinePitch = 15;

    MoldListView(MoldList* list, Document* document);

    // Cards from the document, then the layout and a repaint.
    void rebuild();
    // Places the cards in columns for the current width; sets the minimum height.
    void relayout();
    // The first card containing p, null when none. On a card, size = the size of the line
    // under p, or the card's first size (empty without lines) off the lines.
    const MoldCard* hitTest(QPoint p, std::string& size) const;

    const std::vector<MoldCard>& cards() const { return cards_; }
    // The card's title in full: the piece name, after the model and " · " when the list holds
    // several models. The card shows it elided in the middle to its width.
    QString cardTitle(const MoldCard& card) const;
    // The title as the card draws it in titleFont: elided in the middle to 116 pixels.
    QString shownTitle(const MoldCard& card, const QFont& titleFont) const;
    // The bold 11-pixel font of the titles.
    QFont titleFont() const;
    // The tooltip over p: the full title of the card there and the list's explanation; empty
    // off the cards (the list's own tooltip shows then).
    QString toolTipAt(QPoint p) const;
    bool multiModel() const { return multiModel_; }

    // The drag of a card's size line: the payload, a 72 x 48 image of the outline, the hot
    // spot at its centre. The caller runs it.
    QDrag* makeDrag(const MoldCard& card, const std::string& size);
    // Runs a drag that a mouse move started; by default QDrag::exec with the copy action.
    // Tests replace it to look at the drag without running one.
    void setDragRunner(std::function<void(QDrag*)> runner) { dragRunner_ = std::move(runner); }

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void paintCard(QPainter& painter, const MoldCard& card, const QFont& lineFont,
                   const QFont& titleFont) const;

    MoldList* list_;
    Document* document_;
    std::vector<MoldCard> cards_;
    bool multiModel_ = false;
    QPoint pressPos_;
    bool pressed_ = false;
    std::function<void(QDrag*)> dragRunner_;
};

class MoldList : public QScrollArea
{
    Q_OBJECT

  public:
    MoldList(Document* document, QWidget* parent = nullptr);

    // Rebuilds the cards now.
    void refresh();

    MoldListView* view() const { return view_; }

  signals:
    // Model, piece name and size of the size line that was clicked.
    void pieceRequested(std::string model, std::string type, std::string size);

  private:
    Document* document_;
    MoldListView* view_;
    QTimer* refreshTimer_;
};
