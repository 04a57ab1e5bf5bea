// Engine primitives: Point, Edge, Rect, Circle (all 32-bit floats), approx_equal, and
// PolygonError, the reasons for which a shape or primitive is refused.
//
// All arithmetic is plain 32-bit float arithmetic in the order written (no fused multiply-add:
// the engine is built with -ffp-contract=off), because results are compared for exact equality.
// Coordinates are millimetres in the engine's frame; angles radians.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "engine/varnel/src/geometry/outcome.h"

namespace varnel {

// Approximate equality of two floats: equal, or within 2^-23 absolutely, or at most 4 ULPs apart
// (on bit patterns, so identical NaN patterns count as equal).
bool approx_equal(float a, float b);

struct Point
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

    float sq_distance(Point o) const; // dx * dx + dy * dy
    float distance(Point o) const;    // 32-bit square root of sq_distance
};

// "Point(x, y)" with both numbers in the debug float form, e.g. "Point(10.0, 0.5)".
std::string point_text(Point p);

class PolygonError;

struct Rect
{
    float x_min = 0.0f;
    float y_min = 0.0f;
    float x_max = 0.0f;
    float y_max = 0.0f;

    // Valid only when x_min < x_max and y_min < y_max (strict; NaN is invalid).
    static Outcome<Rect, PolygonError> try_new(float x_min, float y_min, float x_max, float y_max);
    // For values the caller has already ordered: an invalid rectangle ends the process.
    static Rect ordered(float x_min, float y_min, float x_max, float y_max);
    // Smallest rectangle holding a non-empty point list (NaN coordinates skipped); a degenerate
    // box ends the process.
    static Rect bounding(std::span<const Point> points);

    float width() const { return x_max - x_min; }
    float height() const { return y_max - y_min; }
    Point centre() const;   // midpoints computed in 64-bit, rounded to 32-bit
    float diagonal() const; // sqrt(width^2 + height^2) in 32-bit
    // Top right, top left, bottom left, bottom right, split at the centre; the centre must lie
    // strictly inside on both axes.
    std::array<Rect, 4> quadrants() const;
    // Whether the two closed rectangles share at least a point (touching counts).
    static bool closed_overlap(const Rect& a, const Rect& b);

    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Circle
{
    Point center;
    float radius = 0.0f;

    // Valid when the centre is finite and the radius finite and not negative (0 and -0 valid).
    static Outcome<Circle, PolygonError> try_new(Point center, float radius);

    friend bool operator==(const Circle&, const Circle&) = default;
};

class PolygonError
{
  public:
    enum class Kind : std::uint8_t {
        TooFewPoints,
        DuplicatePoints,
        IntersectingEdges,
        NoArea,
        InvalidRect,
        InvalidCircle,
        DegenerateEdge,
    };

    static PolygonError too_few_points(std::uint64_t n);
    static PolygonError duplicate_points(std::uint64_t i, std::uint64_t j);
    static PolygonError intersecting_edges(std::uint64_t i, std::uint64_t j);
    static PolygonError no_area();
    static PolygonError invalid_rect(float x_min, float y_min, float x_max, float y_max);
    static PolygonError invalid_circle(Point center, float radius);
    static PolygonError degenerate_edge(Point p);

    Kind kind() const { return kind_; }
    // Data accessors by kind: count() for TooFewPoints; first()/second() for the index pairs;
    // rect() for InvalidRect; center()/radius() for InvalidCircle; point() for DegenerateEdge.
    std::uint64_t count() const { return a_; }
    std::uint64_t first() const { return a_; }
    std::uint64_t second() const { return b_; }
    Rect rect() const { return {f_[0], f_[1], f_[2], f_[3]}; }
    Point center() const { return {f_[0], f_[1]}; }
    float radius() const { return f_[2]; }
    Point point() const { return {f_[0], f_[1]}; }

    // The user-facing text, e.g. "simple polygon must have at least 3 points, it has 2".
    std::string message() const;
    // The structural form, e.g. "TooFewPoints(2)", "NoArea",
    // "InvalidRect { x_min: 0.0, y_min: 0.0, x_max: 0.0, y_max: 1.0 }".
    std::string debug() const;

    friend bool operator==(const PolygonError&, const PolygonError&) = default;

  private:
    explicit PolygonError(Kind k) : kind_(k) {}
    Kind kind_;
    std::uint64_t a_ = 0;
    std::uint64_t b_ = 0;
    std::array<float, 4> f_{};
};

// The error of polygon construction and shape preparation: a PolygonError kind, or a plain
// message (pole search failure, empty offset).
class ShapeError
{
  public:
    ShapeError(PolygonError e) : v_(std::move(e)) {}
    explicit ShapeError(std::string message) : v_(std::move(message)) {}

    // The PolygonError, or nullptr for a plain message.
    const PolygonError* polygon_error() const { return std::get_if<PolygonError>(&v_); }
    std::string message() const;

    friend bool operator==(const ShapeError&, const ShapeError&) = default;

  private:
    std::variant<PolygonError, std::string> v_;
};

template <class T> using ShapeResult = Outcome<T, ShapeError>;

struct Edge
{
    Point start;
    Point end;

    // Refuses equal points with DegenerateEdge(start).
    static Outcome<Edge, PolygonError> try_new(Point start, Point end);
    // For points the caller guarantees distinct: equal points end the process.
    static Edge checked(Point start, Point end);

    // Whether two closed segments share a point; parallel and collinear segments never do.
    bool collides_with(const Edge& other) const;
    // Distance from p to the closed segment.
    float distance_to(Point p) const;

    friend bool operator==(const Edge&, const Edge&) = default;
};

} // namespace varnel
