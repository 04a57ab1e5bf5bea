// The draft the tests of the draft document and of the canvas that shows it start from.
#pragma once

#include "pattern/draft.h"
#include "pattern/ops/testing/piece_fixture.h"

namespace testing_support {

// A draft with one free 100 × 60 mm piece "m1".
inline pattern::Draft onePieceDraft()
{
    pattern::Draft d;
    pattern::PatternPiece p =
        pattern::testing::polygonPiece({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    p.id = "m1";
    d.addPiece(p);
    return d;
}

} // namespace testing_support
