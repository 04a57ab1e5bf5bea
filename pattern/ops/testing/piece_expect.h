// Test support for the piece operations (tests of pattern/ops only): point comparisons with a
// tolerance, the vertex positions of a piece or ring, a notch at a place, and the check of a
// refusal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "pattern/records.h"

namespace pattern::testing {

inline void expectNear(core::Vec2 got, core::Vec2 want, double tol = 1e-9)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

inline void expectPoints(const std::vector<core::Vec2>& got, const std::vector<core::Vec2>& want,
                         double tol = 1e-9)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        expectNear(got[i], want[i], tol);
    }
}

inline std::vector<core::Vec2> positions(const PatternPiece& piece)
{
    std::vector<core::Vec2> out;
    for (const PieceVertex& v : piece.vertices)
        out.push_back(v.pos);
    return out;
}

inline std::vector<core::Vec2> positions(const pieceops::NodeRing& nodes)
{
    std::vector<core::Vec2> out;
    for (const pieceops::ContourNode& n : nodes)
        out.push_back(n.pos);
    return out;
}

inline PieceNotch notchAt(const std::string& edge, double pos)
{
    PieceNotch n;
    n.aresta = edge;
    n.pos = pos;
    return n;
}

// Runs `op(out, &err)`, an operation that writes a piece, and expects a refusal with `message`
// that leaves `out` as it was.
template <class Op> void expectRefused(const Op& op, const std::string& message)
{
    PatternPiece out;
    out.nome = "untouched";
    std::string err;
    EXPECT_FALSE(op(out, &err));
    EXPECT_EQ(err, message);
    EXPECT_EQ(out.nome, "untouched");
}

} // namespace pattern::testing
