/*
 * Turns the orientations an item allows into translation windows and draws placements from them.
 * For each angle, build rotates the collision shape about the origin, takes its bounding box and
 * intersects the translations that keep that box in the container with the sampling box. An
 * orientation whose range is empty on either axis is dropped. All fitting is settled there, so
 * draw needs no retry.
 */
#include "engine/quenby/src/sample/uniform_sampler.h"

#include <algorithm>
#include <cmath>

#include "engine/varnel/src/geometry/simple_polygon.h"

namespace quenby {

using varnel::DTransformation;
using varnel::Rect;
using varnel::RotationSet;
using varnel::Transformation;

std::vector<float> sampling_angles(const RotationSet& set)
{
    switch (set.kind) {
    case RotationSet::Kind::Fixed:
        return {0.0f};
    case RotationSet::Kind::Discrete:
        return set.angles;
    case RotationSet::Kind::Continuous: {
        constexpr float pi = 3.14159265358979f;
        std::vector<float> angles;
        angles.reserve(16);
        for (int k = 0; k < 16; ++k)
            angles.push_back(static_cast<float>(k) * pi / 8.0f);
        return angles;
    }
    }
    // Reached when kind matches none of the cases; the set then counts as fixed.
    return {0.0f};
}

namespace {

// The allowed range [out_min, out_max] of one coordinate, or false when there is none.
bool axis_range(float container_min, float container_max, float shape_min, float shape_max,
                float sampling_min, float sampling_max, float& out_min, float& out_max)
{
    // At translation 0 the shape spans shape_min to shape_max, so these ends put it flush with
    // either side. A shape from -5 to 5 in a container from 0 to 100 gives lo 5 and hi 95; lo ==
    // hi is a valid exact fit.
    const float lo = container_min - shape_min;
    const float hi = container_max - shape_max;
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi)
        return false;
    if (!std::isfinite(sampling_min) || !std::isfinite(sampling_max) ||
        sampling_min > sampling_max) {
        return false;
    }
    out_min = std::max(sampling_min, lo);
    out_max = std::min(sampling_max, hi);
    // A sampling range of 200 to 300 against 5 to 95 gives 200 to 95, which is refused here.
    return out_max >= out_min;
}

} // namespace

std::optional<UniformSampler>
UniformSampler::build(const Rect& sampling_box, const varnel::Item& item, const Rect& container_box)
{
    const varnel::SimplePolygon& reference = *item.shape_cd;
    varnel::SimplePolygon moved = reference.clone();
    std::vector<SampleWindow> windows;

    auto add_windows = [&](const RotationSet& set, bool reflected) {
        for (float angle : sampling_angles(set)) {
            const DTransformation dt(angle, varnel::Point{0.0f, 0.0f}, reflected);
            // Starts from the unrotated reference each time, so angles don't add up in the reused
            // polygon.
            moved.transform_from(reference, Transformation::from_dtransformation(dt));
            const Rect& b = moved.bbox;
            SampleWindow w;
            w.rotation = angle;
            w.reflected = reflected;
            if (!axis_range(container_box.x_min, container_box.x_max, b.x_min, b.x_max,
                            sampling_box.x_min, sampling_box.x_max, w.x_min, w.x_max)) {
                continue;
            }
            if (!axis_range(container_box.y_min, container_box.y_max, b.y_min, b.y_max,
                            sampling_box.y_min, sampling_box.y_max, w.y_min, w.y_max)) {
                continue;
            }
            windows.push_back(w);
        }
    };
    add_windows(item.rotations, false);
    if (item.reflected_rotations)
        add_windows(*item.reflected_rotations, true);

    if (windows.empty())
        return std::nullopt;
    return UniformSampler(std::move(windows));
}

DTransformation UniformSampler::draw(varnel::Rng& rng) const
{
    const SampleWindow& w = windows_[rng.choose_index(windows_.size())];
    // Equal ends skip the generator, so a degenerate axis uses up no random number.
    const float x = w.x_min == w.x_max ? w.x_min : rng.uniform_f32(w.x_min, w.x_max);
    const float y = w.y_min == w.y_max ? w.y_min : rng.uniform_f32(w.y_min, w.y_max);
    return DTransformation(w.rotation, varnel::Point{x, y}, w.reflected);
}

} // namespace quenby
