// Seeded random drafts put through random line operations with ordinary, degenerate and hostile
// arguments (NaN, infinities, huge values, coincident points, zero-length lines). After every
// operation the drawing must stay sound, and a refusal with a message must leave it exactly as
// it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "pattern/ops/line_clipboard.h"
#include "pattern/ops/line_construction.h"
#include "pattern/ops/line_editing.h"
#include "pattern/ops/line_reshape.h"
#include "pattern/ops/testing/line_fixture.h"

namespace pattern {
namespace {

using core::Vec2;

// Single source of randomness for a run: the draft, the choice of operation and the arguments all
// draw from one generator. Adding or removing a draw therefore shifts everything that follows it
// for the same seed.
class Dice
{
  public:
    explicit Dice(std::uint64_t seed) : rng_(seed) {}

    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The
    // result can be 0 but stays below 1.
    double unit() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Gives 0 to n - 1. n must be positive, since a remainder by zero is undefined, so callers
    // test a list for emptiness first.
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    bool chance(double p) { return unit() < p; }

    // Mostly ordinary drawing sizes, sometimes a value that breaks careless arithmetic.
    double value(double typical)
    {
        // Six of the fourteen outcomes are special and the other eight fall to the default, so
        // about 57 % of the values are ordinary ones between 0 and typical.
        switch (below(14)) {
        case 0:
            return NAN;
        case 1:
            return below(2) ? INFINITY : -INFINITY;
        case 2:
            return below(2) ? 1e300 : -1e300;
        case 3:
            return 0;
        case 4:
            return range(-1e-6, 1e-6);
        case 5:
            return -range(0, typical);
        default:
            return range(0, typical);
        }
    }
    Vec2 position()
    {
        // The two coordinates are drawn separately, so a position may have a NaN x beside an
        // ordinary y.
        if (chance(0.1))
            return {value(500), value(500)};
        // Reaches 50 beyond the 0 to 500 square that randomDraft fills at its normal scale, so
        // some clicks fall outside the drawing.
        return {range(-50, 550), range(-50, 550)};
    }

  private:
    std::mt19937_64 rng_;
};

Draft randomDraft(Dice& dice)
{
    Draft d;
    // Gives 6 to 35 points, so the picks from ids below have something to choose from.
    const int n = 6 + dice.below(30);
    const bool far = dice.chance(0.15); // a drawing far beyond the usual sheet
    const double scale = far ? 1e12 : 1;
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
        Vec2 p{dice.range(0, 500) * scale, dice.range(0, 500) * scale};
        if (!ids.empty() && dice.chance(0.1)) // coincident with an earlier point
            p = d.pointPos(ids[dice.below(static_cast<int>(ids.size()))]);
        // Doubles near 5e14 are 0.0625 apart, so on a far drawing this offset mostly rounds away
        // and the two points coincide.
        if (!ids.empty() && dice.chance(0.05)) // a hair away from one
            p = d.pointPos(ids.back()) + Vec2{0.004, 0};
        ids.push_back(d.addPoint(p));
    }
    // Gives from n to 3n - 1 lines, for example 6 to 17 for six points, so many points carry
    // several lines.
    const int lines = n + dice.below(2 * n);
    for (int i = 0; i < lines; ++i) {
        // Both ends may pick the same point, or two points at the same place. The second case
        // yields a zero-length line with distinct ends.
        const int a = ids[dice.below(n)], b = ids[dice.below(n)];
        const int id =
            dice.chance(0.4)
                ? d.addCurve(a, b, {dice.range(0, 500) * scale, dice.range(0, 500) * scale},
                             {dice.range(0, 500) * scale, dice.range(0, 500) * scale})
                : d.addLine(a, b);
        // A negative id is taken to mean that no line was added, so there is nothing to mark as
        // auxiliary.
        if (id >= 0 && dice.chance(0.1))
            d.setAuxiliary(id, true);
    }
    return d;
}

// Invariants of a sound drawing.
::testing::AssertionResult sound(const Draft& d)
{
    // Points and lines go into one set, so a line that carries the id of a point counts as a
    // duplicate too.
    std::set<int> ids;
    for (const DraftPoint& p : d.points) {
        if (!std::isfinite(p.pos.x) || !std::isfinite(p.pos.y))
            return ::testing::AssertionFailure() << "point " << p.id << " is not finite";
        // Compares addresses, not contents: the lookup must lead to this very element. An index
        // left stale after points were erased or moved in the list fails here.
        if (d.findPoint(p.id) != &p)
            return ::testing::AssertionFailure() << "point " << p.id << " is not indexed";
        // Besides being unique, ids must lie from 1 to nextId - 1, so that nextId itself is still
        // free.
        if (!ids.insert(p.id).second || p.id <= 0 || p.id >= d.nextId)
            return ::testing::AssertionFailure() << "point id " << p.id << " is not unique";
    }
    for (const DraftLine& l : d.lines) {
        if (!std::isfinite(l.c1.x) || !std::isfinite(l.c1.y) || !std::isfinite(l.c2.x) ||
            !std::isfinite(l.c2.y))
            return ::testing::AssertionFailure() << "line " << l.id << " has a non-finite control";
        // Only the ids of the two ends must differ. Two ends at the same position are allowed,
        // because the random drafts contain such lines on purpose.
        if (!d.findPoint(l.a) || !d.findPoint(l.b) || l.a == l.b)
            return ::testing::AssertionFailure() << "line " << l.id << " has a broken end";
        if (d.findLine(l.id) != &l)
            return ::testing::AssertionFailure() << "line " << l.id << " is not indexed";
        if (!ids.insert(l.id).second || l.id <= 0 || l.id >= d.nextId)
            return ::testing::AssertionFailure() << "line id " << l.id << " is not unique";
    }
    return ::testing::AssertionSuccess();
}

// Returns an id meant to match no line for an empty draft, and otherwise in one draw out of
// twenty, so that the operations also meet missing lines.
int anyLine(Dice& dice, const Draft& d)
{
    if (d.lines.empty() || dice.chance(0.05))
        return 123456789;
    return d.lines[dice.below(static_cast<int>(d.lines.size()))].id;
}

int anyPoint(Dice& dice, const Draft& d)
{
    if (d.points.empty() || dice.chance(0.05))
        return 123456789;
    return d.points[dice.below(static_cast<int>(d.points.size()))].id;
}

// Near a line (most clicks are), or anywhere.
Vec2 clickOn(Dice& dice, const Draft& d, int lineId)
{
    // The id may come from the missing-line draw of anyLine, in which case there is no line to aim
    // at and a free position is used.
    const DraftLine* l = d.findLine(lineId);
    if (!l || dice.chance(0.2))
        return dice.position();
    return d.pointOnLine(*l, dice.range(0, 1)) + Vec2{dice.range(-1, 1), dice.range(-1, 1)};
}

// One random operation; returns the message it wrote and whether it reported failure.
struct Outcome
{
    std::string name;
    bool failed = false;
    std::string message;
};

Outcome runOne(Dice& dice, Draft& d)
{
    Outcome o;
    // The operations write their message straight into the returned record. Operations whose
    // result is not examined leave failed at false, so the caller checks only soundness after
    // them.
    std::string& m = o.message;
    const int line = anyLine(dice, d);
    // Seventeen operations have a case of their own, 0 to 16, and the remaining value 17 falls to
    // transformLines.
    switch (dice.below(18)) {
    case 0:
        o.name = "addArcThrough";
        o.failed =
            addArcThrough(d, anyPoint(dice, d), dice.position(), anyPoint(dice, d), &m).empty();
        break;
    case 1:
        o.name = "addCircle";
        addCircle(d, dice.position(), dice.value(100));
        break;
    case 2:
        o.name = "addRectangle";
        addRectangle(d, dice.position(), dice.value(100), dice.value(100));
        break;
    case 3: {
        o.name = "addCurveThrough";
        std::vector<int> ids;
        // Takes 0 to 6 points, possibly repeated or missing, so lists too short for a curve occur
        // as well.
        for (int i = dice.below(7); i > 0; --i)
            ids.push_back(anyPoint(dice, d));
        addCurveThrough(d, ids);
        break;
    }
    case 4:
        o.name = "parallelLine";
        o.failed = parallelLine(d, line, dice.value(40), clickOn(dice, d, line), &m).empty();
        break;
    case 5:
        o.name = "perpendicularLine";
        o.failed = perpendicularLine(d, line, clickOn(dice, d, line), dice.value(60),
                                     dice.position(), &m) < 0;
        break;
    case 6:
        o.name = "pointAtDistance";
        o.failed = pointAtDistance(d, line, dice.value(200), dice.chance(0.5), &m) < 0;
        break;
    case 7:
        o.name = "divideLine";
        // Ordinary requests are for 0 to 8 parts. One in twenty asks for 1 << 30, about a thousand
        // million, which could not be built piece by piece within a test run.
        divideLine(d, line, dice.chance(0.05) ? 1 << 30 : dice.below(9));
        break;
    case 8:
        o.name = "insertPoint";
        insertPoint(d, line, clickOn(dice, d, line));
        break;
    case 9: {
        o.name = "filletCorner";
        // The second line is drawn independently and may be the first one again. A zero radius is
        // forced in 40 % of the cases so that sharp corners get their share.
        const int other = anyLine(dice, d);
        o.failed = !filletCorner(d, line, clickOn(dice, d, line), other, clickOn(dice, d, other),
                                 dice.chance(0.4) ? 0 : dice.value(30), &m);
        break;
    }
    case 10:
        o.name = "trimLine";
        o.failed = !trimLine(d, line, clickOn(dice, d, line), &m);
        break;
    case 11:
        o.name = "extendLine";
        o.failed = !extendLine(d, line, clickOn(dice, d, line), dice.value(50), &m);
        break;
    case 12:
        o.name = "extendToNext";
        o.failed = !extendToNext(d, line, clickOn(dice, d, line), &m);
        break;
    case 13:
        o.name = "joinLines";
        o.failed = !joinLines(d, anyPoint(dice, d), &m);
        break;
    case 14:
        o.name = "smoothPoint";
        o.failed = !smoothPoint(d, anyPoint(dice, d), &m);
        break;
    case 15:
        o.name = "setLineLength";
        o.failed = !setLineLength(d, line, dice.value(300), dice.below(3), &m);
        break;
    case 16: {
        o.name = "pasteLines";
        // The list may name the same line twice or a line that does not exist. Most pastes shift
        // by at most 5 sideways, which puts the copies close to their originals.
        const LineClipboard clip = copyLines(d, {line, anyLine(dice, d)}, {anyPoint(dice, d)});
        pasteLines(d, clip, dice.chance(0.7) ? Vec2{dice.range(-5, 5), 0} : dice.position());
        break;
    }
    default: {
        o.name = "transformLines";
        const double angle = dice.value(7);
        const double scale = dice.chance(0.7) ? 1 : dice.value(3);
        const Vec2 centre = dice.position();
        // Turns p about centre and then scales the offset. With centre (0, 0), an angle of a
        // quarter turn and scale 1, (1, 0) goes to (0, 1). A NaN or infinite angle makes both
        // coordinates NaN, so the mapping itself can return unusable points.
        const std::function<Vec2(Vec2)> mapping = [=](Vec2 p) {
            const Vec2 r = p - centre;
            return centre + scale * Vec2{r.x * std::cos(angle) - r.y * std::sin(angle),
                                         r.x * std::sin(angle) + r.y * std::cos(angle)};
        };
        std::vector<int> out;
        transformLines(d, {line, anyLine(dice, d)}, {anyPoint(dice, d)}, mapping, dice.chance(0.5),
                       &out);
        break;
    }
    }
    return o;
}

TEST(LineOperationsProperty, DrawingStaysSoundAndRefusalsChangeNothing)
{
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        Dice dice(seed);
        Draft d = randomDraft(dice);
        // Checking the starting draft first means that a later failure comes from an operation and
        // not from the generator.
        ASSERT_TRUE(sound(d));
        for (int step = 0; step < 40; ++step) {
            // The draft carries over from step to step, so later operations work on the results of
            // earlier ones. The copy has to be taken anew before each of them.
            const Draft before = d;
            const Outcome o = runOne(dice, d);
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) + " " +
                         o.name);
            ASSERT_TRUE(sound(d));
            // A failure without a message is not held to the unchanged rule; such a draft has only
            // passed the soundness check.
            if (o.failed && !o.message.empty()) {
                ASSERT_TRUE(testing::sameDrawing(d, before)) << o.message;
            }
            if (d.points.size() > 3000)
                break; // keep the run short when hostile sizes piled up points
        }
    }
}

} // namespace
} // namespace pattern
