/*
 * Builds the surrogate of a polygon in three steps: hull indices and area, then the list of poles,
 * then the number of leading poles for fail-fast use. Each pole search gets all poles found so
 * far, so generation order matters and poles[0] is the polygon's own pole.
 */
#include "engine/varnel/src/geometry/surrogate.h"

#include <limits>
#include <optional>

#include "engine/varnel/src/geometry/internal/measures.h"
#include "engine/varnel/src/geometry/internal/pole_search.h"
#include "engine/varnel/src/geometry/simple_polygon.h"
#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

namespace {

constexpr float kPi = 3.1415927f;
// The failure message in try_new spells this number out too.
constexpr std::size_t kMaxPoles = 1000;

float circle_area(const Circle& c)
{
    return c.radius * c.radius * kPi;
}

} // namespace

ShapeResult<SPSurrogate> SPSurrogate::try_new(const SimplePolygon& polygon,
                                              const SPSurrogateConfig& config)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused.
    if (!(config.ff_pole_area_ratio >= 0.0f && config.ff_pole_area_ratio <= 1.0f))
        return ShapeError("fail-fast pole area ratio must be between 0.0 and 1.0");

    SPSurrogate s;
    const std::vector<Point> hull = convex_hull_from_points(polygon.vertices);
    std::vector<Point> hull_points;
    for (const Point& h : hull) {
        for (std::size_t k = 0; k < polygon.vertices.size(); ++k) {
            // The hull holds points, so each is matched back by exact equality to its index.
            if (polygon.vertices[k] == h) {
                s.convex_hull_indices.push_back(k);
                hull_points.push_back(polygon.vertices[k]);
                break;
            }
        }
    }
    s.convex_hull_area = internal::signed_area(hull_points);

    internal::PoleMemo memo; // the searches below share most of their cells
    s.poles.push_back(polygon.pole);
    float covered = circle_area(polygon.pole);
    for (;;) {
        const float coverage = covered / polygon.area;
        std::optional<std::uint64_t> limit;
        // The smallest max_poles among entries with exceeded coverage wins. All-zero entries give
        // limit 0 and stop at one pole.
        for (const auto& [max_poles, cov] : config.pole_limits)
            if (cov < coverage && (!limit || max_poles < *limit))
                limit = max_poles;
        if (limit && s.poles.size() >= *limit)
            break;
        const std::optional<Circle> next = internal::compute_pole_memo(polygon, s.poles, 10, &memo);
        // With no limit in force, the search ends here once no further pole is found.
        if (!next)
            break;
        s.poles.push_back(*next);
        if (s.poles.size() == kMaxPoles)
            invariant_failure(
                "More than 1000 poles were generated, please check the SPSurrogateConfig");
        covered += circle_area(*next);
    }

    // Handled apart because the loop below would count one pole for a zero target.
    if (config.ff_pole_area_ratio == 0.0f) {
        s.ff_pole_count = 0;
    } else {
        const float target = config.ff_pole_area_ratio * polygon.area;
        float total = 0.0f;
        // Stays at all poles if their sum never reaches the target.
        s.ff_pole_count = s.poles.size();
        for (std::size_t k = 0; k < s.poles.size(); ++k) {
            total += circle_area(s.poles[k]);
            if (target <= total) {
                s.ff_pole_count = k + 1;
                break;
            }
        }
    }
    s.config = config;
    s.hull_mirrored = false;
    return s;
}

} // namespace varnel
