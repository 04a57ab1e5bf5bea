#include "engine/quenby/src/quantify/collision_loss.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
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

// The pole sum s runs over eight lanes: the term of outer pole p and inner pole j goes to lane
// j mod 8, each lane adds its terms in pole order (outer, then inner), and the lanes are summed
// by the fixed tree ((l0 + l4) + (l2 + l6)) + ((l1 + l5) + (l3 + l7)). The vector loops below
// and the scalar loop do exactly these operations, so the sum is the same on every path; each
// term is computed with the scalar IEEE operations (distance as Point::distance computes it,
// the same division and selects).
constexpr std::size_t kLanes = 8;
// Eight lane sums; total() adds them as the fixed tree.
struct Lanes
{
    float v[kLanes] = {};

    float total() const
    {
        return ((v[0] + v[4]) + (v[2] + v[6])) + ((v[1] + v[5]) + (v[3] + v[7]));
    }
};

// The kernels below add the terms of the outer poles, one after the other, against the inner
// poles to the lane sums. When `passed` is given, after each outer pole they ask
// passed(total) and stop when it says so, returning true.

// The scalar form, also the reference the vector forms are tested against.
template <class Passed>
bool add_rows_scalar(std::span<const varnel::Circle> outer, const PoleLanes& q, float eps,
                     Lanes& lanes, const Passed* passed)
{
    const float eps2 = eps * eps;
    const float two_eps = 2.0f * eps;
    for (const varnel::Circle& p : outer) {
        for (std::size_t j = 0; j < q.n; ++j) {
            const float dx = p.center.x - q.x[j];
            const float dy = p.center.y - q.y[j];
            const float pd = (p.radius + q.r[j]) - std::sqrt(dx * dx + dy * dy);
            // Below eps the depth is replaced by a curve that falls smoothly towards 0 as the
            // poles move apart (eps / 2 at contact), so near misses still pull items apart.
            const float d = pd >= eps ? pd : eps2 / (two_eps - pd);
            lanes.v[j % kLanes] += std::min(p.radius, q.r[j]) * d;
        }
        if (passed != nullptr && (*passed)(lanes.total()))
            return true;
    }
    return false;
}

#if defined(__SSE2__)
// ((l0 + l4) + (l2 + l6)) + ((l1 + l5) + (l3 + l7)) of lanes 0 - 3 in lo and 4 - 7 in hi.
inline float lanes_total(__m128 lo, __m128 hi)
{
    const __m128 r = _mm_add_ps(lo, hi);
    const __m128 h = _mm_add_ps(r, _mm_movehl_ps(r, r));
    return _mm_cvtss_f32(_mm_add_ss(h, _mm_shuffle_ps(h, h, 1)));
}

// Four lanes at a time: every lane does the scalar operations (the distance as
// Point::distance computes it, the same division and selects); padding lanes are masked to 0.
template <class Passed>
bool add_rows_sse(std::span<const varnel::Circle> outer, const PoleLanes& q, float eps,
                  Lanes& lanes, const Passed* passed)
{
    const __m128 veps = _mm_set1_ps(eps);
    const __m128 veps2 = _mm_set1_ps(eps * eps);
    const __m128 vtwo_eps = _mm_set1_ps(2.0f * eps);
    const __m128 one = _mm_set1_ps(1.0f);
    __m128 lo = _mm_loadu_ps(lanes.v);
    __m128 hi = _mm_loadu_ps(lanes.v + 4);
    bool stopped = false;
    for (const varnel::Circle& p : outer) {
        const __m128 px = _mm_set1_ps(p.center.x);
        const __m128 py = _mm_set1_ps(p.center.y);
        const __m128 pr = _mm_set1_ps(p.radius);
        auto terms = [&](std::size_t j) {
            const __m128 dx = _mm_sub_ps(px, _mm_loadu_ps(q.x.data() + j));
            const __m128 dy = _mm_sub_ps(py, _mm_loadu_ps(q.y.data() + j));
            const __m128 dist = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
            const __m128 r = _mm_loadu_ps(q.r.data() + j);
            const __m128 pd = _mm_sub_ps(_mm_add_ps(pr, r), dist);
            const __m128 deep = _mm_cmpge_ps(pd, veps);
            const __m128 den =
                _mm_or_ps(_mm_and_ps(deep, one), _mm_andnot_ps(deep, _mm_sub_ps(vtwo_eps, pd)));
            const __m128 shallow = _mm_div_ps(veps2, den);
            const __m128 d = _mm_or_ps(_mm_and_ps(deep, pd), _mm_andnot_ps(deep, shallow));
            // _mm_min_ps(a, b) is a < b ? a : b, the same pick as std::min(p.radius, q.radius).
            const __m128 t = _mm_mul_ps(_mm_min_ps(r, pr), d);
            return _mm_and_ps(t, _mm_loadu_ps(reinterpret_cast<const float*>(q.keep.data() + j)));
        };
        for (std::size_t j = 0; j < q.x.size(); j += kLanes) {
            lo = _mm_add_ps(lo, terms(j));
            hi = _mm_add_ps(hi, terms(j + 4));
        }
        if (passed != nullptr && (*passed)(lanes_total(lo, hi))) {
            stopped = true;
            break;
        }
    }
    _mm_storeu_ps(lanes.v, lo);
    _mm_storeu_ps(lanes.v + 4, hi);
    return stopped;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// All eight lanes in one instruction each, where the processor has AVX (no fused operations:
// the target adds AVX alone).
template <class Passed>
__attribute__((target("avx"))) bool add_rows_avx(std::span<const varnel::Circle> outer,
                                                 const PoleLanes& q, float eps, Lanes& lanes,
                                                 const Passed* passed)
{
    const __m256 veps = _mm256_set1_ps(eps);
    const __m256 veps2 = _mm256_set1_ps(eps * eps);
    const __m256 vtwo_eps = _mm256_set1_ps(2.0f * eps);
    const __m256 one = _mm256_set1_ps(1.0f);
    __m256 acc = _mm256_loadu_ps(lanes.v);
    bool stopped = false;
    for (const varnel::Circle& p : outer) {
        const __m256 px = _mm256_set1_ps(p.center.x);
        const __m256 py = _mm256_set1_ps(p.center.y);
        const __m256 pr = _mm256_set1_ps(p.radius);
        for (std::size_t j = 0; j < q.x.size(); j += kLanes) {
            const __m256 dx = _mm256_sub_ps(px, _mm256_loadu_ps(q.x.data() + j));
            const __m256 dy = _mm256_sub_ps(py, _mm256_loadu_ps(q.y.data() + j));
            const __m256 dist =
                _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)));
            const __m256 r = _mm256_loadu_ps(q.r.data() + j);
            const __m256 pd = _mm256_sub_ps(_mm256_add_ps(pr, r), dist);
            const __m256 deep = _mm256_cmp_ps(pd, veps, _CMP_GE_OS); // as _mm_cmpge_ps
            const __m256 den = _mm256_or_ps(_mm256_and_ps(deep, one),
                                            _mm256_andnot_ps(deep, _mm256_sub_ps(vtwo_eps, pd)));
            const __m256 shallow = _mm256_div_ps(veps2, den);
            const __m256 d = _mm256_or_ps(_mm256_and_ps(deep, pd), _mm256_andnot_ps(deep, shallow));
            const __m256 t = _mm256_mul_ps(_mm256_min_ps(r, pr), d);
            acc = _mm256_add_ps(
                acc, _mm256_and_ps(
                         t, _mm256_loadu_ps(reinterpret_cast<const float*>(q.keep.data() + j))));
        }
        if (passed != nullptr &&
            (*passed)(lanes_total(_mm256_castps256_ps128(acc), _mm256_extractf128_ps(acc, 1)))) {
            stopped = true;
            break;
        }
    }
    _mm256_storeu_ps(lanes.v, acc);
    return stopped;
}

// Whether the processor runs AVX instructions.
bool have_avx()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}
#endif

// The widest kernel this build and processor run, unless a test asked for another one.
std::atomic<int> g_forced_kernel{-1};

template <class Passed>
bool add_rows(std::span<const varnel::Circle> outer, const PoleLanes& q, float eps, Lanes& lanes,
              const Passed* passed)
{
    const int forced = g_forced_kernel.load(std::memory_order_relaxed);
#if defined(__x86_64__) && defined(__GNUC__)
    if (forced < 0 ? have_avx() : forced == static_cast<int>(internal::LossKernel::Avx))
        return add_rows_avx(outer, q, eps, lanes, passed);
#endif
#if defined(__SSE2__)
    if (forced != static_cast<int>(internal::LossKernel::Scalar))
        return add_rows_sse(outer, q, eps, lanes, passed);
#endif
    return add_rows_scalar(outer, q, eps, lanes, passed);
}

// The pole sum of pair_overlap, scaled: sqrt(eps^2 + pi * s) * penalty * weight, with the poles
// of b laid out in `lanes_b`. With a finite `limit` the sum stops after any outer pole whose
// partial result already exceeds it: every term is >= 0, so no lane sum ever decreases, the tree
// of the lanes is monotonic in each of them and so is every step after it; the whole result would
// exceed the limit too. The value returned then is that partial result.
float scaled_pole_sum(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b,
                      const PoleLanes& lanes_b, float weight, float limit)
{
    const auto& pa = a.surrogate_ref().poles;
    const float eps = 0.01f * std::max(a.diameter, b.diameter);
    const float penalty = shape_penalty(a, b);
    auto result = [&](float s) { return std::sqrt(eps * eps + kPi * s) * penalty * weight; };
    if (lanes_b.n == 0)
        return result(0.0f);
    const bool bounded = limit != std::numeric_limits<float>::infinity();
    // Below `check_from` the partial result cannot pass the limit yet (the margin is far wider
    // than the rounding of result()), so the result is only worked out above it. The test made
    // then is the exact one, so this value only decides how often it is made.
    float check_from = std::numeric_limits<float>::infinity();
    if (bounded) {
        const double target = static_cast<double>(limit) /
                              (static_cast<double>(penalty) * static_cast<double>(weight));
        const double e = static_cast<double>(eps);
        check_from =
            static_cast<float>((target * target - e * e) / static_cast<double>(kPi) * (1.0 - 1e-4));
    }
    const auto passed = [&](float s) { return s > check_from && limit < result(s); };
    Lanes lanes;
    add_rows(std::span<const varnel::Circle>(pa), lanes_b, eps, lanes, bounded ? &passed : nullptr);
    return result(lanes.total());
}

// For the callers that meet a shape once: its poles laid out in this thread's scratch.
const PoleLanes& scratch_lanes(const varnel::SimplePolygon& b)
{
    thread_local PoleLanes lanes;
    lanes.load(b);
    return lanes;
}

} // namespace

void PoleLanes::load(const varnel::SimplePolygon& shape)
{
    const std::vector<varnel::Circle>& poles = shape.surrogate_ref().poles;
    const std::size_t count = poles.size();
    const std::size_t padded = (count + kLanes - 1) / kLanes * kLanes;
    if (count != n || x.size() != padded) { // the same shape again keeps sizes and masks
        n = count;
        x.resize(padded);
        y.resize(padded);
        r.resize(padded);
        keep.assign(padded, 0u);
        std::fill_n(keep.begin(), count, ~std::uint32_t{0});
    }
    for (std::size_t j = 0; j < count; ++j) {
        x[j] = poles[j].center.x;
        y[j] = poles[j].center.y;
        r[j] = poles[j].radius;
    }
    // The padding repeats the last pole: finite values, whose terms the masks drop.
    for (std::size_t j = count; j < padded; ++j) {
        x[j] = x[count - 1];
        y[j] = y[count - 1];
        r[j] = r[count - 1];
    }
}

float pair_overlap(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b)
{
    return scaled_pole_sum(a, b, scratch_lanes(b), 1.0f, std::numeric_limits<float>::infinity());
}

float weighted_pair_overlap_within(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b,
                                   float weight, float limit)
{
    return scaled_pole_sum(a, b, scratch_lanes(b), weight, limit);
}

float weighted_pair_overlap_within(const varnel::SimplePolygon& a, const varnel::SimplePolygon& b,
                                   const PoleLanes& b_lanes, float weight, float limit)
{
    return scaled_pole_sum(a, b, b_lanes, weight, limit);
}

void internal::force_loss_kernel(std::optional<LossKernel> kernel)
{
    g_forced_kernel.store(kernel ? static_cast<int>(*kernel) : -1, std::memory_order_relaxed);
}

bool internal::loss_kernel_available(LossKernel kernel)
{
    switch (kernel) {
    case LossKernel::Scalar:
        return true;
    case LossKernel::Sse:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case LossKernel::Avx:
#if defined(__x86_64__) && defined(__GNUC__)
        return have_avx();
#else
        return false;
#endif
    }
    return false;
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
