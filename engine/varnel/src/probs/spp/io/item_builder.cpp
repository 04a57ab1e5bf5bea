/*
 * Converts ExtItem descriptions into Item objects. For a single item, build_item checks and
 * measures the outline, derives the translation that centres it, normalises the allowed rotations
 * to sorted radian lists, and prepares the shape with its surrogate. build_items sits on top: it
 * groups items by a key made of everything that influences the build, builds one item per key in
 * parallel, and gives later equals a copy with their own ids. The key and build_item must stay in
 * step, otherwise different items would share one result.
 */
#include "engine/varnel/src/probs/spp/io/item_builder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <memory>

#include "engine/varnel/src/util/thread_pool.h"

namespace varnel {
namespace {

// Limits a single angle list and also the number of axis and rotation combinations. The step check
// and the message texts in rotation_degrees repeat the number literally, so a change has to be
// made there too.
constexpr std::size_t kMaxAngles = 65536;
constexpr float kDegToRad = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// x folded into [0, m): fmod, plus m when negative, fmod again.
float fold(float x, float m)
{
    float r = std::fmod(x, m);
    if (r < 0.0f)
        r = r + m;
    // Needed because a tiny negative remainder plus m can round up to m itself: with x = -1e-9 and
    // m = 360 the sum is 360 in 32-bit floats, and this second fmod turns it into 0.
    return std::fmod(r, m);
}

// Total order of floats (-0 before +0), as a key on the bit pattern.
std::int32_t total_order_key(float f)
{
    auto bits = std::bit_cast<std::int32_t>(f);
    // For a negative float the shifted sign yields 0x7FFFFFFF, so all bits but the sign flip and
    // larger magnitudes sort lower; non-negative floats are unchanged. For example, -0 becomes -1
    // and +0 stays 0, which puts them next to each other.
    return bits ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
}

void sort_and_merge(std::vector<float>& v)
{
    std::sort(v.begin(), v.end(),
              [](float a, float b) { return total_order_key(a) < total_order_key(b); });
    // Compares by value, so -0 and +0 merge, and the sort above guarantees that equal values are
    // neighbours. Angles that differ only by rounding are kept as separate entries.
    v.erase(std::unique(v.begin(), v.end(), [](float a, float b) { return a == b; }), v.end());
}

Error shape_error(const ShapeError& e)
{
    return Error(e.message());
}

// Reduces the four external shape kinds to one SimplePolygon. A polygon passes only when its hole
// list is empty, and a multipolygon is refused even if it has a single part.
Result<SimplePolygon> build_outline(const ExtItem& ext)
{
    const ExtShape& shape = ext.shape;
    auto from_list = [](const ExtPointList& list) -> Result<SimplePolygon> {
        std::vector<Point> points;
        points.reserve(list.size());
        for (const ExtPoint& p : list)
            points.emplace_back(p[0], p[1]);
        ShapeResult<SimplePolygon> poly = SimplePolygon::from_points(std::move(points));
        if (!poly)
            return shape_error(poly.error());
        return std::move(poly).value();
    };
    switch (shape.type) {
    case ExtShape::Type::Rectangle: {
        const ExtRectangle& r = shape.rectangle;
        const float x_max = r.x_min + r.width;
        const float y_max = r.y_min + r.height;
        // Written as a negated conjunction so that NaN fails as well. Comparing the computed
        // corners also catches sizes lost to rounding: with x_min = 1e8 and width = 1, x_max is
        // again 1e8 and the rectangle is refused.
        if (!(r.x_min < x_max && r.y_min < y_max)) {
            return Error(PolygonError::invalid_rect(r.x_min, r.y_min, x_max, y_max).message());
        }
        ShapeResult<SimplePolygon> poly = SimplePolygon::try_new(
            {{r.x_min, r.y_min}, {x_max, r.y_min}, {x_max, y_max}, {r.x_min, y_max}});
        if (!poly)
            return shape_error(poly.error());
        return std::move(poly).value();
    }
    case ExtShape::Type::SimplePolygon:
        return from_list(shape.simple_polygon);
    case ExtShape::Type::Polygon:
        if (!shape.polygon.inner.empty())
            return Error("item " + std::to_string(ext.id) + " has unsupported holes");
        return from_list(shape.polygon.outer);
    case ExtShape::Type::MultiPolygon:
        return Error("No support for multipolygons yet");
    }
    return Error("No support for multipolygons yet");
}

// Area centroid in 32-bit arithmetic, relative to the first vertex for accuracy.
Point centroid(const SimplePolygon& poly)
{
    const std::vector<Point>& v = poly.vertices;
    const Point p0 = v[0];
    float ax = 0.0f, ay = 0.0f;
    // Each edge forms a triangle with p0. c is twice its signed area and (u + w) / 3 its centroid,
    // so the sums must be divided by six times the area. For the square (0,0), (2,0), (2,2), (0,2)
    // both sums are 24 and the divisor is 24, giving (1,1). This holds only if poly.area has the
    // sign implied by the vertex order. A zero area gives a non-finite result, which build_item
    // rejects.
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Point u = v[i] - p0;
        const Point w = v[(i + 1) % v.size()] - p0;
        const float c = u.x * w.y - u.y * w.x;
        ax = ax + c * (u.x + w.x);
        ay = ay + c * (u.y + w.y);
    }
    const float divisor = 6.0f * poly.area;
    return {p0.x + ax / divisor, p0.y + ay / divisor};
}

// Degrees of a Stepped or Discrete rule -> the radian list for normalize_rotations, or none for
// Fixed.
Result<std::optional<std::vector<float>>> rotation_degrees(const ExtRotation& rot)
{
    // Must not be called for continuous mode, which would fall into the discrete branch;
    // build_rotations handles that mode itself.
    std::vector<float> degrees;
    if (rot.mode == ExtRotation::Mode::Stepped) {
        const float s = rot.step;
        if (!(std::isfinite(s) && s > 0.0f && s <= 360.0f))
            return Error("rotation step must be finite and in (0, 360]");
        const double n = std::round(360.0 / static_cast<double>(s));
        // The rounded count must reproduce a full turn within a small tolerance. Step 90 gives n =
        // 4; step 7 gives n = 51, which covers only 357 degrees and fails. The tolerance lets
        // through steps that a float cannot hold exactly: 0.1 gives 3600 steps that miss 360 by
        // about 0.000005. The bound on n also comes before the cast to an integer.
        if (!(n <= 65536.0 &&
              std::fabs(static_cast<double>(s) * n - 360.0) <= 4.291534423828125e-05)) {
            return Error("rotation step must divide 360 into at most 65536 angles");
        }
        const auto count = static_cast<std::size_t>(n);
        degrees.reserve(count);
        for (std::size_t j = 0; j < count; ++j) {
            // Computed from the index and the count, not by adding the step repeatedly, so
            // rounding errors do not build up and the step's own inexactness drops out.
            degrees.push_back(static_cast<float>(static_cast<double>(j) * 360.0 / n));
        }
    } else {
        if (rot.angles.empty() || rot.angles.size() > kMaxAngles)
            return Error("discrete rotation requires 1..=65536 angles");
        for (float a : rot.angles) {
            if (!std::isfinite(a))
                return Error("rotation angles must be finite");
        }
        degrees.reserve(rot.angles.size());
        for (float a : rot.angles)
            degrees.push_back(fold(a, 360.0f));
    }
    if (degrees.size() == 1 && degrees[0] == 0.0f)
        return std::optional<std::vector<float>>();
    if (degrees.size() > 1)
        sort_and_merge(degrees);
    // Tested again because merging can shrink the list to a lone zero: angles 0 and 360 both fold
    // to 0 and leave one entry, which means no rotation.
    if (degrees.size() == 1 && degrees[0] == 0.0f)
        return std::optional<std::vector<float>>();
    for (float& a : degrees)
        a = a * kDegToRad;
    return std::optional<std::vector<float>>(std::move(degrees));
}

} // namespace

// Brings radian angles into [0, 2*pi), sorted and without exact duplicates. An empty list and a
// lone zero both become the fixed set, so a discrete set made here holds at least one non-zero
// angle.
Result<RotationSet> normalize_rotations(std::vector<float> angles)
{
    if (angles.size() > kMaxAngles)
        return Error("rotation angle list exceeds the count limit");
    for (float a : angles) {
        if (!std::isfinite(a))
            return Error("rotations must be finite");
    }
    // Callers may pass angles beyond a full turn: the mirrored sums 2a + angle from
    // build_rotations can approach two turns.
    for (float& a : angles)
        a = fold(a, kTwoPi);
    if (angles.size() >= 2)
        sort_and_merge(angles);
    if (angles.empty() || (angles.size() == 1 && angles[0] == 0.0f))
        return RotationSet::fixed();
    return RotationSet::discrete(std::move(angles));
}

// Produces the rotations for the plain item and, if reflection axes are given, those for its
// mirror image. Without axes, reflected_rotations keeps its default value. Faults in the rotation
// rule are reported before faults in the axes.
Result<ItemRotations> build_rotations(const ExtOrientation& orientation)
{
    ItemRotations out;
    std::optional<std::vector<float>> radians;
    const bool continuous = orientation.rotation.mode == ExtRotation::Mode::Continuous;
    if (!continuous) {
        VARNEL_TRY(radians, rotation_degrees(orientation.rotation));
    }
    const std::vector<float>& axes_deg = orientation.reflection_axes;
    if (axes_deg.size() > kMaxAngles)
        return Error("orientation angle list exceeds the count limit");
    for (float a : axes_deg) {
        if (!std::isfinite(a))
            return Error("orientation angles must be finite");
    }
    // A reflection axis is a line, so turning it by 180 degrees changes nothing. Folding by 180
    // makes 270 equal to 90 and -45 equal to 135.
    std::vector<float> axes;
    axes.reserve(axes_deg.size());
    for (float a : axes_deg)
        axes.push_back(fold(a, 180.0f) * kDegToRad);

    if (continuous) {
        out.rotations = RotationSet::continuous();
    } else if (radians) {
        VARNEL_TRY(out.rotations, normalize_rotations(std::move(*radians)));
    } else {
        out.rotations = RotationSet::fixed();
    }
    if (axes.empty())
        return out;

    for (float& a : axes)
        a = fold(a, kPi);
    if (axes.size() >= 2)
        sort_and_merge(axes);
    switch (out.rotations.kind) {
    case RotationSet::Kind::Continuous:
        out.reflected_rotations = RotationSet::continuous();
        break;
    // Mirroring across an axis at angle a equals mirroring across the x axis and then turning by
    // 2a. An axis at 0 therefore needs no turn, and one at 90 degrees needs a half turn.
    case RotationSet::Kind::Fixed: {
        std::vector<float> mirrored;
        for (float a : axes)
            mirrored.push_back(2.0f * a);
        VARNEL_TRY(out.reflected_rotations, normalize_rotations(std::move(mirrored)));
        break;
    }
    case RotationSet::Kind::Discrete: {
        const std::vector<float>& r = out.rotations.angles;
        // Dividing avoids an overflowing product, and axes is known to be non-empty here. With 3
        // axes up to 21845 rotations are allowed. The limit applies before duplicates are merged.
        if (r.size() > kMaxAngles / axes.size()) {
            return Error("reflected orientation expansion exceeds the count limit");
        }
        std::vector<float> mirrored;
        mirrored.reserve(r.size() * axes.size());
        // Combines every axis with every rotation: rotations 0 and 90 with axes 0 and 90 degrees
        // give 0, 90, 180 and 270. normalize_rotations then folds, sorts and merges the sums.
        for (float a : axes) {
            for (float angle : r)
                mirrored.push_back(2.0f * a + angle);
        }
        VARNEL_TRY(out.reflected_rotations, normalize_rotations(std::move(mirrored)));
        break;
    }
    }
    return out;
}

// `index` becomes the id of the item, while the id from the input is kept as external_id. Any new
// field of `ext` read here must also go into build_key, unless build_items sets it anew for
// copies.
Result<Item> build_item(std::uint64_t index, const ExtItem& ext, const ItemBuildConfig& config)
{
    VARNEL_TRY(SimplePolygon outline, build_outline(ext));
    const Point c = centroid(outline);
    // Outlines whose area is finite can still overflow the centroid's moment sums; a
    // non-finite centring would turn into NaN in the first transformation.
    if (!std::isfinite(c.x) || !std::isfinite(c.y))
        return Error("simple polygon is too large to be measured: " + points_text(outline.vertices));
    // Moves the centroid to the origin: an outline centred at (3,2) is shifted by (-3,-2). The
    // stored outline itself keeps its input coordinates.
    const DTransformation pre_transform(0.0f, Point(-c.x, -c.y), false);
    VARNEL_TRY(ItemRotations rotations, build_rotations(ext.orientation));
    if (ext.min_quality && *ext.min_quality >= 10)
        return Error("Item minimum quality must be below 10");

    auto source = std::make_shared<ShapeSource>();
    // Takes the outline over by move, so the centroid and the error text that lists its vertices
    // have to come earlier.
    source->shape = std::make_shared<const SimplePolygon>(std::move(outline));
    source->pre_transform = pre_transform;
    source->config = config.shape;
    source->direction = ModifyDirection::Grow;

    // Reads from `source`, so shape, transformation, config and direction must all be set by now.
    ShapeResult<SimplePolygon> cd = prepare_cd_shape(*source);
    if (!cd)
        return shape_error(cd.error());
    SimplePolygon shape_cd = std::move(cd).value();
    // An empty optional means success here, the reverse of the results above. The surrogate has to
    // be generated before the shape is moved into a shared const object below.
    if (std::optional<ShapeError> e = shape_cd.generate_surrogate(config.surrogate))
        return shape_error(*e);

    Item item;
    item.id = index;
    item.external_id = ext.id;
    item.min_quality = ext.min_quality;
    item.rotations = std::move(rotations.rotations);
    item.reflected_rotations = std::move(rotations.reflected_rotations);
    item.shape_source = std::move(source);
    item.shape_cd = std::make_shared<const SimplePolygon>(std::move(shape_cd));
    item.surrogate_config = config.surrogate;
    return item;
}

namespace {

// What build_item reads of an item, apart from its id: two items with the same key bits build
// the same values.
void append_bits(std::vector<std::uint32_t>& key, float f)
{
    // Uses the exact bits, so NaN equals itself and the keys order cleanly in a map. Items that
    // differ only in -0 and +0 get different keys and are simply built separately.
    key.push_back(std::bit_cast<std::uint32_t>(f));
}

void append_points(std::vector<std::uint32_t>& key, const ExtPointList& points)
{
    // The length in front keeps neighbouring lists apart. Without it, lists of 3 and 1 points
    // would give the same key as lists of 2 and 2 holding the same points.
    key.push_back(static_cast<std::uint32_t>(points.size()));
    for (const ExtPoint& p : points) {
        append_bits(key, p[0]);
        append_bits(key, p[1]);
    }
}

void append_polygon(std::vector<std::uint32_t>& key, const ExtPolygon& polygon)
{
    append_points(key, polygon.outer);
    key.push_back(static_cast<std::uint32_t>(polygon.inner.size()));
    for (const ExtPointList& hole : polygon.inner)
        append_points(key, hole);
}

// Leaves out the id, which build_items replaces in copies, and the demand, which build_item never
// reads. Everything else that can change the built values has to be appended.
std::vector<std::uint32_t> build_key(const ExtItem& item)
{
    std::vector<std::uint32_t> key;
    key.push_back(static_cast<std::uint32_t>(item.shape.type));
    switch (item.shape.type) {
    case ExtShape::Type::Rectangle:
        for (float f : {item.shape.rectangle.x_min, item.shape.rectangle.y_min,
                        item.shape.rectangle.width, item.shape.rectangle.height})
            append_bits(key, f);
        break;
    case ExtShape::Type::SimplePolygon:
        append_points(key, item.shape.simple_polygon);
        break;
    case ExtShape::Type::Polygon:
        append_polygon(key, item.shape.polygon);
        break;
    case ExtShape::Type::MultiPolygon:
        key.push_back(static_cast<std::uint32_t>(item.shape.multi_polygon.size()));
        for (const ExtPolygon& p : item.shape.multi_polygon)
            append_polygon(key, p);
        break;
    }
    const ExtRotation& r = item.orientation.rotation;
    key.push_back(static_cast<std::uint32_t>(r.mode));
    key.push_back(static_cast<std::uint32_t>(r.angles.size()));
    for (float a : r.angles)
        append_bits(key, a);
    append_bits(key, r.step);
    key.push_back(static_cast<std::uint32_t>(item.orientation.reflection_axes.size()));
    for (float a : item.orientation.reflection_axes)
        append_bits(key, a);
    // The presence flag separates an item without a minimum quality from one whose minimum is 0.
    // The 64-bit value follows as two halves so that no bits are lost.
    key.push_back(item.min_quality ? 1u : 0u);
    if (item.min_quality) {
        key.push_back(static_cast<std::uint32_t>(*item.min_quality));
        key.push_back(static_cast<std::uint32_t>(*item.min_quality >> 32));
    }
    return key;
}

} // namespace

// Returns one pair per input item, in input order, with the item's own demand. The pointers in
// `items` must not be null, and the id of each returned item is its input position.
Result<std::vector<std::pair<SharedItem, std::uint64_t>>>
build_items(const std::vector<const ExtItem*>& items, const ItemBuildConfig& config)
{
    // The copies of one piece come as items of their own with equal outlines and orientations:
    // each distinct item is built once, its later equals share what it built. The first item
    // that fails in input order is always built, so its error is the one returned.
    std::map<std::vector<std::uint32_t>, std::size_t> seen;
    std::vector<std::size_t> distinct;      // input positions of the items built
    std::vector<std::size_t> built_as(items.size()); // position in `distinct` of each item's build
    for (std::size_t i = 0; i < items.size(); ++i) {
        // distinct.size() is taken before the push_back below, so it is the position that a new
        // item will get. For inputs A, B, A this gives distinct = {0, 1} and built_as = {0, 1, 0}.
        const auto [at, added] = seen.emplace(build_key(*items[i]), distinct.size());
        if (added)
            distinct.push_back(i);
        built_as[i] = at->second;
    }
    VARNEL_TRY(std::vector<SharedItem> built,
               parallel_try_map(distinct.size(), [&](std::size_t k) -> Result<SharedItem> {
                   const std::size_t i = distinct[k];
                   // Passes the input position i, not k, as the id; the comparison in the last
                   // loop relies on it to recognise the item that was really built.
                   VARNEL_TRY(Item item, build_item(i, *items[i], config));
                   return std::make_shared<const Item>(std::move(item));
               }));
    std::vector<std::pair<SharedItem, std::uint64_t>> out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SharedItem& first = built[built_as[i]];
        if (first->id == i) {
            out.emplace_back(first, items[i]->demand);
            continue;
        }
        // Copying an Item copies its shared pointers, so the prepared shapes are held once for all
        // equals. Only the two ids differ.
        Item copy = *first;
        copy.id = i;
        copy.external_id = items[i]->id;
        out.emplace_back(std::make_shared<const Item>(std::move(copy)), items[i]->demand);
    }
    return out;
}

} // namespace varnel
