// A paint device that keeps what is painted on it instead of rasterising it: every rectangle,
// line, polygon, image and text item with the pen, brush, font and transform in force, in
// painter coordinates (the transform maps them onto the page). Tests read the geometry of a page
// exactly, without comparing pixels.
#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <vector>

namespace print_testing {

// One call on the engine as a snapshot: what was passed in, plus copies of the painter state at
// that moment. Fields that do not belong to the kind keep their defaults. RecordingEngine::make
// fills it by position, so a change in the order of the fields must be made there too.
struct Drawn
{
    enum Kind { Rect, Line, Polygon, Polyline, Image, Text } kind;
    QPolygonF points;     // rectangle corners, line ends, polygon points, image rectangle corners
    QRectF rect;          // rectangles and images
    QString text;         // text items
    QPointF position;     // text items: baseline start
    QSize imageSize;      // images
    bool oddEven = false; // polygons filled by the odd-even rule
    QPen pen;
    QBrush brush;
    QFont font;
    QTransform transform; // painter coordinates to the page
};

class RecordingEngine : public QPaintEngine
{
  public:
    // Claiming every feature stops QPainter from emulating any, such as transforming the shapes
    // itself, so the geometry arrives in painter coordinates with the transform beside it.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // Does not clear the list, so a second painter on the same device appends to what the first
    // one left.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Qt calls this before a drawing call when state has changed. Only the parts flagged dirty are
    // copied; the others keep their last value, which later items still need.
    void updateState(const QPaintEngineState& s) override
    {
        if (s.state() & DirtyPen)
            pen_ = s.pen();
        if (s.state() & DirtyBrush)
            brush_ = s.brush();
        if (s.state() & DirtyFont)
            font_ = s.font();
        if (s.state() & DirtyTransform)
            transform_ = s.transform();
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            Drawn d = make(Drawn::Rect);
            d.rect = rects[i];
            // QPolygonF closes a rectangle by repeating its first corner: 10 x 5 at the origin
            // gives the five points (0,0), (10,0), (10,5), (0,5), (0,0).
            d.points = QPolygonF(rects[i]);
            items.push_back(d);
        }
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            Drawn d = make(Drawn::Line);
            d.points << lines[i].p1() << lines[i].p2();
            items.push_back(d);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        // Only PolylineMode is an open line. The other modes become Polygon, with oddEven telling
        // odd-even filling from winding and convex; the closing edge is implied, as no point is
        // added for it.
        Drawn d = make(mode == PolylineMode ? Drawn::Polyline : Drawn::Polygon);
        for (int i = 0; i < count; ++i)
            d.points << points[i];
        d.oddEven = mode == OddEvenMode;
        items.push_back(d);
    }
    // Accepts a path without leaving an item in the list.
    void drawPath(const QPainterPath&) override {}
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF&) override
    {
        Drawn d = make(Drawn::Image);
        // The target rectangle in painter coordinates; the source rectangle and the pixels are not
        // kept, only the size of the pixmap.
        d.rect = r;
        d.imageSize = pm.size();
        items.push_back(d);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF&,
                   Qt::ImageConversionFlags) override
    {
        Drawn d = make(Drawn::Image);
        d.rect = r;
        d.imageSize = image.size();
        items.push_back(d);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        Drawn d = make(Drawn::Text);
        d.text = item.text();
        d.position = p;
        // The text item carries the font it was laid out with, which replaces the one make() took
        // from the painter state.
        d.font = item.font();
        items.push_back(d);
    }

    std::vector<Drawn> items;

  private:
    Drawn make(Drawn::Kind kind) const
    {
        // Aggregate initialisation in the field order of Drawn: the five empty braces stand for
        // points, rect, text, position and imageSize.
        Drawn d{kind, {}, {}, {}, {}, {}, false, pen_, brush_, font_, transform_};
        return d;
    }
    QPen pen_;
    QBrush brush_;
    QFont font_;
    QTransform transform_;
};

class RecordingDevice : public QPaintDevice
{
  public:
    RecordingDevice(int width, int height) : width_(width), height_(height) {}
    ~RecordingDevice() override = default;

    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<Drawn>& items() const { return engine_.items; }

    // Returns copies in painting order, so the result stays valid when more is painted, unlike a
    // reference or iterator into items().
    std::vector<Drawn> of(Drawn::Kind kind) const
    {
        std::vector<Drawn> out;
        for (const Drawn& d : engine_.items)
            if (d.kind == kind)
                out.push_back(d);
        return out;
    }

  protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return width_;
        case PdmHeight:
            return height_;
        case PdmWidthMM:
            // Millimetres at 300 dots per inch, in whole numbers rounded down: 3000 dots give 254
            // mm, 2480 give 209. It must agree with the resolution reported below.
            return width_ * 254 / 3000;
        case PdmHeightMM:
            return height_ * 254 / 3000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 300;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio in fixed point, so a ratio of 1 is the scale factor itself.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

  private:
    int width_;
    int height_;
    // Mutable because paintEngine() is const yet must hand out an engine that records.
    mutable RecordingEngine engine_;
};

} // namespace print_testing
