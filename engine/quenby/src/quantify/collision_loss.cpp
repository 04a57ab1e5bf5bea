#include "engine/quenby/src/quantify/collision_loss.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quenby {

namespace {

constexpr float kPi = 3.1415927f;

float rect_area(const varnel::Rect& r)
{
    return r.width() * r.height();
}

} // namespace

float shape_penalty(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b)
{
    const float ca = a.surrogate_ref().convex_hull_area;
    const float cb = b.surrogate_ref().convex_hull_area;
    return std::sqrt(std::sqrt(ca) * std::sqrt(cb));
}

namespace {

// Pole-pair terms min(r_p, r_q) * d of one pole p against n poles q given as separate x, y and
// radius arrays. The SSE lanes do exactly the scalar IEEE operations (distance as
// Point::distance computes it, the same division and selects), so results are bit-equal; only
// the sum, done by the caller in pole order, is sequential.
constexpr std::size_t kChunk = 64;

void pole_terms(const varnel::Circle& p, const float* qx, const float* qy, const float* qr,
                std::size_t n, float eps, float* term)
{
    const float eps2 = eps * eps;
    const float two_eps = 2.0f * eps;
    std::size_t j = 0;
#if defined(__SSE2__)
    const __m128 px = _mm_set1_ps(p.center.x);
    const __m128 py = _mm_set1_ps(p.center.y);
    const __m128 pr = _mm_set1_ps(p.radius);
    const __m128 veps = _mm_set1_ps(eps);
    const __m128 veps2 = _mm_set1_ps(eps2);
    const __m128 vtwo_eps = _mm_set1_ps(two_eps);
    const __m128 one = _mm_set1_ps(1.0f);
    for (; j + 4 <= n; j += 4) {
        const __m128 dx = _mm_sub_ps(px, _mm_loadu_ps(qx + j));
        const __m128 dy = _mm_sub_ps(py, _mm_loadu_ps(qy + j));
        const __m128 dist = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
        const __m128 r = _mm_loadu_ps(qr + j);
        const __m128 pd = _mm_sub_ps(_mm_add_ps(pr, r), dist);
        const __m128 deep = _mm_cmpge_ps(pd, veps);
        const __m128 den =
            _mm_or_ps(_mm_and_ps(deep, one), _mm_andnot_ps(deep, _mm_sub_ps(vtwo_eps, pd)));
        const __m128 shallow = _mm_div_ps(veps2, den);
        const __m128 d = _mm_or_ps(_mm_and_ps(deep, pd), _mm_andnot_ps(deep, shallow));
        // _mm_min_ps(a, b) is a < b ? a : b, the same pick as std::min(p.radius, q.radius).
        _mm_storeu_ps(term + j, _mm_mul_ps(_mm_min_ps(r, pr), d));
    }
#endif
    for (; j < n; ++j) {
        const float dx = p.center.x - qx[j];
        const float dy = p.center.y - qy[j];
        const float pd = (p.radius + qr[j]) - std::sqrt(dx * dx + dy * dy);
        // Below eps the depth is replaced by a curve that falls smoothly towards 0 as the poles
        // move apart (eps / 2 at contact), so near misses still pull items apart.
        const float d = pd >= eps ? pd : eps2 / (two_eps - pd);
        term[j] = std::min(p.radius, qr[j]) * d;
    }
}

// Up to kChunk poles as x, y and radius arrays, padded with copies of the last pole to a
// multiple of four so that pole_terms never takes its one-by-one tail; the padding's terms are
// computed and never summed.
struct PoleChunk
{
    static constexpr std::size_t kPadded = (kChunk + 3) / 4 * 4;
    float x[kPadded], y[kPadded], r[kPadded];
    std::size_t n = 0;      // poles held
    std::size_t padded = 0; // n rounded up to a multiple of four

    void load(const std::vector<varnel::Circle>& poles, std::size_t first, std::size_t count)
    {
        n = count;
        padded = (count + 3) / 4 * 4;
        for (std::size_t j = 0; j < padded; ++j) {
            const varnel::Circle& c = poles[first + std::min(j, count - 1)];
            x[j] = c.center.x;
            y[j] = c.center.y;
            r[j] = c.radius;
        }
    }
};

// The pole sum of pair_overlap, scaled: sqrt(eps^2 + pi * s) * penalty * weight. With a finite
// `limit` the sum stops after any outer pole whose partial result already exceeds it: every term
// is >= 0, so the running float sum never decreases, and every step after it is monotonic, so the
// whole result would exceed the limit too. The value returned then is that partial result.
float scaled_pole_sum(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b, float weight,
                      float limit)
{
    const auto& pa = a.surrogate_ref().poles;
    const auto& pb = b.surrogate_ref().poles;
    const float eps = 0.01f * std::max(a.diameter, b.diameter);
    const float penalty = shape_penalty(a, b);
    auto result = [&](float s) { return std::sqrt(eps * eps + kPi * s) * penalty * weight; };
    // Below `check_from` the partial result cannot pass the limit yet (the margin is far wider
    // than the rounding of result()), so the result is only worked out above it. The test made
    // then is the exact one, so this value only decides how often it is made.
    float check_from = std::numeric_limits<float>::infinity();
    if (limit != std::numeric_limits<float>::infinity()) {
        const double target = static_cast<double>(limit) /
                              (static_cast<double>(penalty) * static_cast<double>(weight));
        const double e = static_cast<double>(eps);
        check_from =
            static_cast<float>((target * target - e * e) / static_cast<double>(kPi) * (1.0 - 1e-4));
    }
    auto passed = [&](float s) { return s > check_from && limit < result(s); };
    if (pb.empty())
        return result(0.0f);
    PoleChunk q;
    float term[PoleChunk::kPadded];
    float s = 0.0f;
    if (pb.size() <= kChunk) {
        q.load(pb, 0, pb.size());
        for (const varnel::Circle& p : pa) {
            pole_terms(p, q.x, q.y, q.r, q.padded, eps, term);
            for (std::size_t j = 0; j < q.n; ++j)
                s += term[j];
            if (passed(s))
                break;
        }
    } else {
        for (const varnel::Circle& p : pa) {
            for (std::size_t first = 0; first < pb.size(); first += kChunk) {
                q.load(pb, first, std::min(kChunk, pb.size() - first));
                pole_terms(p, q.x, q.y, q.r, q.padded, eps, term);
                for (std::size_t j = 0; j < q.n; ++j)
                    s += term[j];
            }
            if (passed(s))
                break;
        }
    }
    return result(s);
}

} // namespace

float pair_overlap(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b)
{
    return scaled_pole_sum(a, b, 1.0f, std::numeric_limits<float>::infinity());
}

float weighted_pair_overlap_within(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b,
                                   float weight, float limit)
{
    return scaled_pole_sum(a, b, weight, limit);
}

float exterior_overlap(const varnel::SimplePolygon& shape, const varnel::Rect& container)
{
    const varnel::Rect& b = shape.bbox;
    // std::max / std::min return their first argument when the second is NaN.
    const float lo_x = std::max(b.x_min, container.x_min);
    const float lo_y = std::max(b.y_min, container.y_min);
    const float hi_x = std::min(b.x_max, container.x_max);
    const float hi_y = std::min(b.y_max, container.y_max);
    const float area = rect_area(b);
    float v;
    if (lo_x < hi_x && lo_y < hi_y) {
        v = (area - (hi_x - lo_x) * (hi_y - lo_y)) + 0.0001f * area;
    } else {
        // No common interior: the whole box is outside, plus how far it is from the container.
        v = area + b.centre().distance(container.centre());
    }
    return 2.0f * std::sqrt(v) * shape_penalty(shape, shape);
}

} // namespace quenby
