// Random candidate transformations for one item: UniformSampler draws a rotation window
// uniformly, then a translation uniformly inside it.
//
// Angles are radians. Every window holds exactly the translations for which the item's
// rotated collision shape has its bounding box inside the container box and the translation
// lies inside the sampling box.
#pragma once

#include <optional>
#include <vector>

#include "engine/varnel/src/entities/item.h"
#include "engine/varnel/src/geometry/primitives.h"
#include "engine/varnel/src/geometry/transformation.h"
#include "engine/varnel/src/util/rng.h"

namespace quenby {

// The angles a rotation set offers to sampling: Fixed {0}, Discrete its list in stored order,
// Continuous the 16 angles k * pi / 8 (32-bit), k = 0..15.
std::vector<float> sampling_angles(const varnel::RotationSet& set);

struct SampleWindow
{
    float rotation = 0.0f; // radians
    float x_min = 0.0f, x_max = 0.0f;
    float y_min = 0.0f, y_max = 0.0f;
    bool reflected = false;
};

class UniformSampler
{
  public:
    // One window per allowed (angle, mirror) whose rotated box fits the container box and meets
    // the sampling box; unmirrored angles first. None when no window exists.
    static std::optional<UniformSampler> build(const varnel::Rect& sampling_box,
                                               const varnel::Item& item,
                                               const varnel::Rect& container_box);

    // A window chosen uniformly (whatever its size), then x and y uniform in [min, max) (a
    // degenerate range gives its single value).
    varnel::DTransformation draw(varnel::Rng& rng) const;

    const std::vector<SampleWindow>& windows() const { return windows_; }

  private:
    explicit UniformSampler(std::vector<SampleWindow> windows) : windows_(std::move(windows)) {}
    std::vector<SampleWindow> windows_; // never empty
};

} // namespace quenby
