// Rigid motions with optional mirror image, in two forms:
// - DTransformation: rotation (radians, counter-clockwise about the origin), translation, and a
//   mirror flag; a point is mirrored in the x axis first ((x, y) -> (x, -y)), then rotated, then
//   translated. All three numbers are NaN-guarded.
// - Transformation: a 3x3 row-major matrix of NaN-guarded floats, composed, inverted and applied
//   to points. A NaN anywhere in guarded arithmetic ends the process.
#pragma once

#include <array>

#include "engine/varnel/src/geometry/primitives.h"
#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

class Transformation;

struct DTransformation
{
    NotNan rotation;                   // radians
    std::array<NotNan, 2> translation; // applied last
    bool reflected = false;            // mirror in the x axis first

    DTransformation() = default;
    DTransformation(NotNan rot, std::array<NotNan, 2> tr, bool refl)
        : rotation(rot), translation(tr), reflected(refl)
    {
    }
    // Ends the process when a value is NaN (callers check input first).
    DTransformation(float rot, Point tr, bool refl)
        : rotation(rot), translation{NotNan(tr.x), NotNan(tr.y)}, reflected(refl)
    {
    }

    static DTransformation identity() { return {}; }
    // Rotation atan2(m10, m00) in (-pi, pi], translation (m02, m12), reflected when the
    // determinant is negative.
    static DTransformation from_transformation(const Transformation& m);

    Point translation_point() const { return {translation[0].get(), translation[1].get()}; }

    friend bool operator==(const DTransformation&, const DTransformation&) = default;
};

class Transformation
{
  public:
    // Row-major m00, m01, m02, m10, m11, m12, m20, m21, m22.
    std::array<NotNan, 9> m;

    Transformation(); // identity
    explicit Transformation(const std::array<NotNan, 9>& entries) : m(entries) {}

    static Transformation identity() { return {}; }
    static Transformation from_dtransformation(const DTransformation& d);

    // The motion that applies *this first and t second (matrix product t * this).
    Transformation compose(const Transformation& t) const;
    Transformation inverse() const;
    // Negative determinant: m00 * m11 < m01 * m10.
    bool mirrors() const;

    // (x', y') = ((m00 x + m01 y) + m02, (m10 x + m11 y) + m12), plain 32-bit floats.
    Point apply(Point p) const
    {
        const float x = (m[0].get() * p.x + m[1].get() * p.y) + m[2].get();
        const float y = (m[3].get() * p.x + m[4].get() * p.y) + m[5].get();
        return {x, y};
    }

    friend bool operator==(const Transformation&, const Transformation&) = default;
};

} // namespace varnel
