/*
 * Lists the imported molds as cards, one per model and piece, each with an outline and a line of
 * placed and total counts for every size. Changes in the document restart a short timer in
 * MoldList, whose end makes the view rebuild its cards, lay them out and repaint. The card
 * rectangles set by the layout serve both painting and hit testing, so the offsets used in those
 * two places must agree. A click on a card emits the list's pieceRequested, while a longer pull
 * starts a drag whose payload readMoldDrop decodes on the receiving side.
 */
#include "ui/marker/mold_list.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/geometry/geom.h"
#include "core/sizes/size_names.h"
#include "marker/document.h"
#include "marker/size_colors.h"
#include "ui/foundation/theme.h"

namespace {

// Parts the three names in the drag payload. Nothing is escaped, so it must not occur in a model,
// piece or size name.
constexpr char kSeparator = 0x1F;
constexpr int kMargin = 6;

QString str(const std::string& s)
{
    return QString::fromStdString(s);
}

// The outline scaled by s about its box centre, then moved to (cx, cy).
QPolygonF fitted(const std::vector<core::Vec2>& outline, double s, double cx, double cy)
{
    // Works from the centre of the bounding box, not from the model's origin. With a box of 0..200
    // by 0..100 and s = 0.5, the point (0, 0) lands at (cx - 50, cy - 25).
    const core::geom::Bounds b = core::geom::bbox(outline);
    const double bx = (b.minX + b.maxX) / 2;
    const double by = (b.minY + b.maxY) / 2;
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(outline.size()));
    for (const core::Vec2& p : outline)
        poly << QPointF((p.x - bx) * s + cx, (p.y - by) * s + cy);
    return poly;
}

// Scale that fits the outline's box into w x h.
double fitScale(const std::vector<core::Vec2>& outline, double w, double h)
{
    const core::geom::Bounds b = core::geom::bbox(outline);
    // The smaller of the two ratios keeps the proportions: a 200 x 100 outline in 116 x 48 gets
    // min(0.48, 0.58) = 0.48. Sides below 1 count as 1, so a flat outline does not divide by zero.
    return std::min(h / std::max(b.maxY - b.minY, 1.0), w / std::max(b.maxX - b.minX, 1.0));
}

} // namespace

// --- drag payload ------------------------------------------------------------------------------

QByteArray moldDragPayload(const std::string& model, const std::string& piece,
                           const std::string& size)
{
    // Both separators are written even when a name is empty, so a mold without a size still splits
    // into three parts.
    QByteArray out;
    out.append(model.data(), static_cast<qsizetype>(model.size()));
    out.append(kSeparator);
    out.append(piece.data(), static_cast<qsizetype>(piece.size()));
    out.append(kSeparator);
    out.append(size.data(), static_cast<qsizetype>(size.size()));
    return out;
}

bool carriesMold(const QMimeData& data)
{
    return data.hasFormat(QString::fromLatin1(kMoldMimeType));
}

std::optional<MoldDrop> readMoldDrop(const QMimeData& data)
{
    if (!carriesMold(data))
        return std::nullopt;
    const QList<QByteArray> parts = data.data(QString::fromLatin1(kMoldMimeType)).split(kSeparator);
    // split keeps empty parts, so fewer than three means the data was not built by
    // moldDragPayload. Parts after the third are ignored.
    if (parts.size() < 3)
        return std::nullopt;
    return MoldDrop{parts[0].toStdString(), parts[1].toStdString(), parts[2].toStdString()};
}

// --- cards -------------------------------------------------------------------------------------

bool MoldCard::complete() const
{
    int placed = 0;
    int total = 0;
    for (const MoldSizeCount& s : sizes) {
        placed += s.placed;
        total += s.total;
    }
    // A card whose sizes all count 0 of 0 is not complete, although the two sums are equal. Within
    // a size the placed count cannot exceed the total, so equal sums mean that every size is
    // complete.
    return !sizes.empty() && total > 0 && placed == total;
}

// QDrag::exec runs until the drop or its cancellation. It is reached through a stored function, so
// the mouse code does not depend on how the drag is run. The cards stay empty until the first
// rebuild.
MoldListView::MoldListView(MoldList* list, Document* document)
    : QWidget(list), list_(list), document_(document),
      dragRunner_([](QDrag* drag) { drag->exec(Qt::CopyAction); })
{
}

// Gathers the counts from three sources, turns them into cards and lays those out. Everything is
// built anew, so pointers to cards from an earlier hitTest do not survive this call.
void MoldListView::rebuild()
{
    cards_.clear();
    using Key = std::pair<std::string, std::string>;
    // Cards by model, then piece, numbers by value: "#2" before "#10".
    std::map<Key, std::map<std::string, MoldSizeCount>, core::NaturalLess> lines;
    std::set<std::string> models;
    // Finds or creates the count of one size, starting at zero. The returned reference stays valid
    // while more lines are added, because map nodes do not move.
    const auto line = [&](const std::string& model, const std::string& piece,
                          const std::string& size) -> MoldSizeCount& {
        models.insert(model);
        MoldSizeCount& l = lines[{model, piece}][size];
        l.size = size;
        return l;
    };
    for (const MarkerPiece& p : document_->pieces()) {
        MoldSizeCount& l = line(p.model, p.piece, p.size);
        ++l.total;
        if (document_->isPieceOk(p))
            ++l.placed;
    }
    // A suppressed piece raises the total but not the placed count, so a size with two placed
    // pieces and one suppressed shows 2 : 3 and keeps its card from being complete.
    for (const MarkerPiece& p : document_->suppressed())
        ++line(p.model, p.piece, p.size).total;
    // Adds no counts; it makes sure a size of the garment has its line, shown as 0 : 0 when no
    // piece of it is in the marker.
    for (const auto& [key, count] : document_->copiesPerGarment())
        line(key.model, key.piece, key.size);
    multiModel_ = models.size() > 1;

    for (const auto& [key, bySize] : lines) {
        MoldCard card;
        card.model = key.first;
        card.piece = key.second;
        for (const auto& [size, count] : bySize)
            card.sizes.push_back(count);
        // The map holds the sizes in plain string order; the size order of sizeLess replaces it
        // for display.
        std::sort(card.sizes.begin(), card.sizes.end(),
                  [](const MoldSizeCount& a, const MoldSizeCount& b) {
                      return core::importer::sizeLess(a.size, b.size);
                  });
        // The mold's own contour comes first, then that of the first matching piece in the marker.
        // When neither exists the outline stays empty and the card is painted without a drawing.
        const auto& molds = document_->molds();
        const auto mold = std::find_if(molds.begin(), molds.end(), [&](const Mold& m) {
            return m.model == card.model && m.piece == card.piece;
        });
        if (mold != molds.end() && !mold->contour.empty()) {
            card.outline = mold->contour;
        } else {
            const auto& pieces = document_->pieces();
            const auto piece =
                std::find_if(pieces.begin(), pieces.end(), [&](const MarkerPiece& p) {
                    return p.model == card.model && p.piece == card.piece;
                });
            if (piece != pieces.end())
                card.outline = piece->contour;
        }
        cards_.push_back(std::move(card));
    }
    // New cards have no rectangle yet, so the layout must come before the repaint.
    relayout();
    update();
}

// Puts each card into the column that is shortest so far, the leftmost on a tie. With two columns
// the first card goes left, the second right and the third below the shorter of them. A view
// narrower than one column still gets one.
void MoldListView::relayout()
{
    const int columns = std::max(1, (width() - kMargin) / kColumnPitch);
    std::vector<int> heights(static_cast<size_t>(columns), kMargin);
    for (MoldCard& card : cards_) {
        const auto shortest = std::min_element(heights.begin(), heights.end());
        const int column = static_cast<int>(shortest - heights.begin());
        // The 78 pixels are the 72 above the first size line, the offset that painting and hit
        // testing use too, and 6 below the last.
        const int h = 78 + kLinePitch * static_cast<int>(card.sizes.size());
        card.rect = QRect(kColumnPitch * column + kMargin, *shortest, kCardWidth, h);
        *shortest += h + kMargin;
    }
    // The view sits in a scroll area that resizes it, so this minimum height is what makes a long
    // list scroll.
    setMinimumHeight(*std::max_element(heights.begin(), heights.end()) + kMargin);
}

// Returns the card under the point and the size of the line hit. A point on the drawing, the title
// or below the last line gives the first size, or an empty one when the card has no lines. `size`
// is left untouched when no card is hit.
const MoldCard* MoldListView::hitTest(QPoint p, std::string& size) const
{
    for (const MoldCard& card : cards_) {
        if (!card.rect.contains(p))
            continue;
        const int line = (p.y() - card.rect.top() - 72) / kLinePitch; // truncated toward zero
        if (line >= 0 && line < static_cast<int>(card.sizes.size()))
            size = card.sizes[static_cast<size_t>(line)].size;
        else
            size = card.sizes.empty() ? std::string() : card.sizes.front().size;
        return &card;
    }
    return nullptr;
}

// The drag takes ownership of the mime data and is itself a child of the view. The outline is
// fitted into 68 x 44, which leaves 2 pixels on each side of the 72 x 48 picture, and the hot spot
// is the picture's centre. With fewer than three points the picture stays transparent.
QDrag* MoldListView::makeDrag(const MoldCard& card, const std::string& size)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMoldMimeType),
                  moldDragPayload(card.model, card.piece, size));
    QPixmap image(72, 48);
    image.fill(Qt::transparent);
    if (card.outline.size() >= 3) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(30, 136, 229, 200));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawPolygon(fitted(card.outline, fitScale(card.outline, 68, 44), 36, 24));
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(36, 24));
    return drag;
}

// --- painting ----------------------------------------------------------------------------------

void MoldListView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const theme::Palette& palette = theme::palette();
    painter.fillRect(rect(), palette[theme::RaisedBg]);
    if (cards_.empty()) {
        painter.setPen(palette[theme::DimText]);
        painter.drawText(rect().adjusted(8, 8, -8, -8),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         tr("Os moldes importados aparecem aqui."));
        return;
    }
    QFont lineFont = font();
    lineFont.setPixelSize(11);
    const QFont title = titleFont();
    for (const MoldCard& card : cards_)
        paintCard(painter, card, lineFont, title);
}

void MoldListView::paintCard(QPainter& painter, const MoldCard& card, const QFont& lineFont,
                             const QFont& titleFont) const
{
    const theme::Palette& palette = theme::palette();
    const int left = card.rect.left();
    const int top = card.rect.top();
    const bool complete = card.complete();

    painter.setPen(complete ? QColor(96, 180, 110) : palette[theme::ControlBorder]);
    painter.setBrush(palette[theme::AlternateRowBg]);
    // The half-pixel inset puts the one-pixel border on pixel centres, so antialiasing does not
    // spread it over two rows.
    painter.drawRoundedRect(QRectF(card.rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    if (card.outline.size() >= 3) {
        const QRect box(left + 6, top + 6, 116, 48);
        // Takes 90% of the fitting scale to leave air around the drawing: a 200 x 100 outline gets
        // 0.9 * 0.48 = 0.432 and is drawn about 86 x 43 pixels large.
        const double s = 0.9 * fitScale(card.outline, box.width(), box.height());
        painter.setBrush(QColor(30, 136, 229));
        painter.setPen(QPen(QColor(40, 110, 220), 1));
        painter.drawPolygon(fitted(card.outline, s, box.center().x(), box.center().y()));
    }

    if (complete) {
        const QRect badge(left + 101, top + 32, 20, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(110, 160, 60));
        painter.drawEllipse(badge);
        QPainterPath tick;
        tick.moveTo(badge.left() + 5, badge.top() + 10);
        tick.lineTo(badge.left() + 9, badge.top() + 20 - 6);
        tick.lineTo(badge.left() + 20 - 4, badge.top() + 6);
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }

    const QRect titleRect(left + 6, top + 54, 116, 16);
    painter.setFont(titleFont);
    painter.setPen(palette[theme::Text]);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, shownTitle(card, titleFont));

    painter.setFont(lineFont);
    for (size_t i = 0; i < card.sizes.size(); ++i) {
        const MoldSizeCount& line = card.sizes[i];
        // The offset 72 and the pitch are the ones hitTest divides by; changing them here alone
        // would make clicks pick another size than the one shown.
        const QRect r(left + 6, top + 72 + kLinePitch * static_cast<int>(i), 116, 14);
        // A line of 0 : 0 is not highlighted, the same rule as for the whole card.
        const bool lineComplete = line.total > 0 && line.placed == line.total;
        painter.fillRect(r, lineComplete ? QColor(30, 110, 200) : palette[theme::HoverBg]);
        painter.fillRect(QRect(r.left(), r.top(), 4, r.height()),
                         sizeColour(*document_, line.size));
        painter.setPen(lineComplete ? QColor(Qt::white) : palette[theme::MutedText]);
        painter.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         line.size.empty() ? QStringLiteral("\u2014") : str(line.size));
        painter.drawText(r.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 : %2").arg(line.placed).arg(line.total));
    }
}

// --- mouse -------------------------------------------------------------------------------------

void MoldListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press decides nothing yet. The position is kept for measuring the pull and for finding the
    // card that a drag starts from.
    pressPos_ = event->position().toPoint();
    pressed_ = true;
}

void MoldListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - pressPos_).manhattanLength() <
        QApplication::startDragDistance())
        return;
    // Cleared before the drag runs, so the same press cannot also end as a click. The card is
    // looked up where the press was, since the pointer may have moved to another line by now.
    pressed_ = false;
    std::string size;
    if (const MoldCard* card = hitTest(pressPos_, size))
        dragRunner_(makeDrag(*card, size));
}

void MoldListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    // Getting here with pressed_ still set means no drag began, so the press counts as a click on
    // the line under the release.
    pressed_ = false;
    std::string size;
    if (const MoldCard* card = hitTest(event->position().toPoint(), size))
        emit list_->pieceRequested(card->model, card->piece, size);
}

void MoldListView::resizeEvent(QResizeEvent*)
{
    // The number of columns depends on the width, so the cards are placed again.
    relayout();
}

QString MoldListView::cardTitle(const MoldCard& card) const
{
    // The model is added when the list holds more than one, because cards of two models may have
    // the same piece name.
    return multiModel_ ? str(card.model) + QStringLiteral(" · ") + str(card.piece)
                       : str(card.piece);
}

QString MoldListView::shownTitle(const MoldCard& card, const QFont& titleFont) const
{
    // Elided in the middle: names of one garment share their start (REGULAR TEESL BK and
    // REGULAR TEESL FR) and differ at the end, which an elision at the right would hide.
    return QFontMetrics(titleFont).elidedText(cardTitle(card), Qt::ElideMiddle, 116);
}

QFont MoldListView::titleFont() const
{
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::Bold);
    return f;
}

QString MoldListView::toolTipAt(QPoint p) const
{
    std::string size;
    const MoldCard* card = hitTest(p, size);
    if (!card)
        return QString();
    // Gives the full title, which the card itself may show elided, followed by the list's general
    // help text.
    return cardTitle(*card) + QLatin1Char('\n') + list_->toolTip();
}

bool MoldListView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
    }
    // Tooltip events away from the cards go on to the base class, like all other events.
    return QWidget::event(event);
}

// --- the scroll area ---------------------------------------------------------------------------

MoldList::MoldList(Document* document, QWidget* parent)
    : QScrollArea(parent), document_(document), view_(new MoldListView(this, document)),
      refreshTimer_(new QTimer(this))
{
    setWidget(view_);
    // Lets the view follow the width of the list; its resizeEvent then redoes the columns.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(156);
    setToolTip(tr("Moldes: encaixadas : total por tamanho. Clique num tamanho para achar a peça no "
                  "encaixe; arraste o tamanho para o risco para encaixar à mão (a peça fica "
                  "fixada)."));
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(150);
    connect(refreshTimer_, &QTimer::timeout, this, &MoldList::refresh);
    // Starting a running timer begins its 150 ms again, so a burst of changes, such as a piece
    // being dragged, ends in one rebuild once the document has been quiet that long.
    const auto restart = [this] { refreshTimer_->start(); };
    connect(document_, &Document::piecesReset, refreshTimer_, restart);
    connect(document_, &Document::metricsChanged, refreshTimer_, restart);
    connect(document_, &Document::pieceChanged, refreshTimer_, restart);
    // Fills the list at once with what the document already holds, instead of waiting for its
    // first change.
    view_->rebuild();
}

void MoldList::refresh()
{
    view_->rebuild();
}
