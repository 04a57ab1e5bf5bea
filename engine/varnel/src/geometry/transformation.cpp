/*
 * Converts between a rotation, translation and reflection record and a 3x3 matrix, combines and
 * inverts matrices, and moves polygons with them. Matrices are stored row by row, with the
 * translation in m[2] and m[5]. Moving a polygon keeps its vertices counter-clockwise, so a
 * mirroring matrix also reverses the vertex list and renumbers the hull indices that point into
 * it.
 */
#include "engine/varnel/src/geometry/transformation.h"

#include <algorithm>
#include <cmath>

#include "engine/varnel/src/geometry/simple_polygon.h"

namespace varnel {

Transformation::Transformation()
    : m{NotNan(1.0f), NotNan(0.0f), NotNan(0.0f), NotNan(0.0f), NotNan(1.0f),
        NotNan(0.0f), NotNan(0.0f), NotNan(0.0f), NotNan(1.0f)}
{
}

Transformation Transformation::from_dtransformation(const DTransformation& d)
{
    const float r = d.rotation.get();
    const float s_raw = std::sin(r);
    const float c_raw = std::cos(r);
    const NotNan c(c_raw, "cos is NaN");
    const NotNan s(s_raw, "sin is NaN");
    const NotNan tx(d.translation[0].get(), "tx is NaN");
    const NotNan ty(d.translation[1].get(), "ty is NaN");
    const NotNan zero(0.0f), one(1.0f);
    if (!d.reflected)
        return Transformation({c, -s, tx, s, c, ty, zero, zero, one});
    // The second column changes sign, which means y is flipped first and the rotation and
    // translation follow.
    return Transformation({c, s, tx, s, -c, ty, zero, zero, one});
}

DTransformation DTransformation::from_transformation(const Transformation& t)
{
    const auto& m = t.m;
    // The first column is (cos, sin) with or without reflection, so the angle can be read from it
    // either way. Scale or shear would be lost here.
    const NotNan rotation(std::atan2(m[3].get(), m[0].get()), "rotation is NaN");
    const NotNan tx(m[2].get(), "translation.0 is NaN");
    const NotNan ty(m[5].get(), "translation.1 is NaN");
    const bool reflected = m[0] * m[4] < m[3] * m[1];
    return DTransformation(rotation, {tx, ty}, reflected);
}

Transformation Transformation::compose(const Transformation& t) const
{
    const auto& p = m;
    const auto& q = t.m;
    std::array<NotNan, 9> r;
    // Computes t times this matrix, so this one acts first. Moving by (1, 0) and then turning a
    // quarter gives the translation (0, 1).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = (q[i * 3 + 0] * p[0 * 3 + j] + q[i * 3 + 1] * p[1 * 3 + j]) +
                           q[i * 3 + 2] * p[2 * 3 + j];
    return Transformation(r);
}

Transformation Transformation::inverse() const
{
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8] = m;
    // The cofactors below are divided by this determinant, so the matrix must be invertible; a
    // rotation gives 1, a reflection -1.
    const NotNan det =
        (((((m0 * m4) * m8 + (m1 * m5) * m6) + (m2 * m3) * m7) - m6 * (m4 * m2)) - m8 * (m1 * m3)) -
        (m0 * m5) * m7;
    return Transformation(
        {(m4 * m8 - m5 * m7) / det, (m2 * m7 - m8 * m1) / det, (m1 * m5 - m4 * m2) / det,
         (m5 * m6 - m8 * m3) / det, (m8 * m0 - m2 * m6) / det, (m2 * m3 - m0 * m5) / det,
         (m3 * m7 - m4 * m6) / det, (m1 * m6 - m0 * m7) / det, (m0 * m4 - m1 * m3) / det});
}

bool Transformation::mirrors() const
{
    // A negative determinant of the upper left 2x2 part means orientation flips.
    return m[0] * m[4] < m[1] * m[3];
}

// ---- moving polygons ------------------------------------------------------------------------

namespace {

// Hull indices of the mirrored vertex list: reversed, and i becomes n - 1 - i.
void renumber_hull(std::vector<std::uint64_t>& idx, std::size_t n)
{
    // With n = 5, hull 0, 1, 3 becomes 1, 3, 4. Doing it twice restores the list.
    std::reverse(idx.begin(), idx.end());
    for (auto& i : idx)
        i = n - 1 - i;
}

} // namespace

void SimplePolygon::transform(const Transformation& t)
{
    const bool mirrored = t.mirrors();
    for (Point& v : vertices)
        v = t.apply(v);
    if (mirrored)
        std::reverse(vertices.begin(), vertices.end());
    // Only the centre moves: radius, area and diameter stay, so t must preserve distances.
    pole.center = t.apply(pole.center);
    if (surrogate) {
        for (Circle& c : surrogate->poles)
            c.center = t.apply(c.center);
        if (mirrored) {
            renumber_hull(surrogate->convex_hull_indices, vertices.size());
            surrogate->hull_mirrored = !surrogate->hull_mirrored;
        }
    }
    bbox = Rect::bounding(vertices);
}

void SimplePolygon::transform_from(const SimplePolygon& reference, const Transformation& t)
{
    const bool mirrored = t.mirrors();
    const std::size_t n = vertices.size();
    if (reference.vertices.size() != n)
        invariant_failure("vertex count mismatch in transform_from");
    // Writes while reading the reference, which must therefore be another polygon when t mirrors.
    for (std::size_t k = 0; k < n; ++k)
        vertices[k] = t.apply(reference.vertices[mirrored ? n - 1 - k : k]);
    pole.center = t.apply(reference.pole.center);
    if (surrogate) {
        const SPSurrogate& ref = reference.surrogate_ref();
        const std::size_t count = std::min(surrogate->poles.size(), ref.poles.size());
        for (std::size_t k = 0; k < count; ++k)
            surrogate->poles[k].center = t.apply(ref.poles[k].center);
        // The parity should equal the reference's, flipped if t mirrors. Renumbering happens only
        // when it does not, so repeated calls do not flip the indices back and forth.
        if (mirrored == (surrogate->hull_mirrored == ref.hull_mirrored)) {
            renumber_hull(surrogate->convex_hull_indices, n);
            surrogate->hull_mirrored = !surrogate->hull_mirrored;
        }
    }
    // Taken from the moved vertices, as turning the old box would not give a tight one.
    bbox = Rect::bounding(vertices);
}

} // namespace varnel
