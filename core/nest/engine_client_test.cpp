/*
 * Checks the client's separate steps without starting an engine: whether a job is accepted, the
 * instance text and command line, the parsing of a solution, its publication and the contact
 * repair. Most tests walk a table of cases, each named in a trace so that a failure shows which
 * one it was. The engine path and the clearance variable ZQ_MOTOR_FOLGA belong to the whole
 * process, so tests that depend on them set them first. The repair tests share a helper that keeps
 * items, placements, outlines and boxes in step.
 */
#include "core/nest/engine_client.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/nest/testing/scoped_env.h"
#include "core/nest/testing/stand_in.h"

namespace core::nest {
namespace {

using testing::ScopedEnv;

// Centred on the origin, so a placement's x and y are the square's centre and a half turn does not
// change the ground it covers. The points run counter-clockwise, the direction the instance needs.
Item square(double side, int32_t index = 0)
{
    Item item;
    item.index = index;
    const double h = side / 2;
    item.polygon = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    return item;
}

TEST(ExternalEngineAccepts, OnlyFreeItemsWithoutStripesTiltOrShrink)
{
    // The program need not exist at this path. Acceptance looks only at whether a path is set; the
    // file itself is tested by the run.
    setEnginePath("/opt/talvora/talvora-motor");
    const std::vector<Item> base{square(100), square(50)};
    Params good;
    good.gap = 3;
    good.seconds = 2;
    struct Case
    {
        const char* what;
        bool accepted;
        // The functions capture nothing, so they fit a plain function pointer. Each changes a
        // fresh copy of a job that is otherwise accepted, so a refusal can only come from that one
        // change. The cases sit close to the limits: a repeat of 0.5 counts as none and 0.6 as a
        // repeat, and group 0 is already a group.
        void (*change)(std::vector<Item>&, Params&);
    } cases[] = {
        {"plain job", true, [](std::vector<Item>&, Params&) {}},
        {"no items", false, [](std::vector<Item>& i, Params&) { i.clear(); }},
        {"stripe repeat 1 mm", false, [](std::vector<Item>&, Params& p) { p.repeatLength = 1; }},
        {"width repeat 0.6", false, [](std::vector<Item>&, Params& p) { p.repeatWidth = 0.6; }},
        {"repeat 0.5 is none", true, [](std::vector<Item>&, Params& p) { p.repeatLength = 0.5; }},
        {"tilt 0.02", false, [](std::vector<Item>&, Params& p) { p.tiltDegrees = 0.02; }},
        {"tilt 0.01", true, [](std::vector<Item>&, Params& p) { p.tiltDegrees = 0.01; }},
        {"shrink 0.02", false, [](std::vector<Item>&, Params& p) { p.shrink = 0.02; }},
        {"1.9 seconds", false, [](std::vector<Item>&, Params& p) { p.seconds = 1.9; }},
        {"NaN seconds", false,
         [](std::vector<Item>&, Params& p) {
             // Comparisons with NaN are false, so a check written as "seconds below 2" would let
             // this job through. The condition has to be one that NaN fails.
             p.seconds = std::numeric_limits<double>::quiet_NaN();
         }},
        {"fixed item", false, [](std::vector<Item>& i, Params&) { i[1].fixed = true; }},
        {"stripe-matched item", false,
         [](std::vector<Item>& i, Params&) { i[0].matchStripe = true; }},
        {"grouped item", false, [](std::vector<Item>& i, Params&) { i[1].group = 0; }},
        {"own gap 5 against 3", false, [](std::vector<Item>& i, Params&) { i[0].ownGap = 5; }},
        {"own gap equal to the gap", true,
         [](std::vector<Item>& i, Params&) { i[0].ownGap = 3 + 5e-7; }},
        {"own gap 0 against 3", false, [](std::vector<Item>& i, Params&) { i[0].ownGap = 0; }},
        {"item of two points", false,
         [](std::vector<Item>& i, Params&) { i[1].polygon.resize(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Item> items = base;
        Params params = good;
        c.change(items, params);
        EXPECT_EQ(externalEngineAccepts(items, params), c.accepted);
    }
    setEnginePath("");
    EXPECT_FALSE(externalEngineAccepts(base, good)) << "no engine path";
}

TEST(EngineInstance, IsTheOneLineTheEngineReads)
{
    ScopedEnv clearance("ZQ_MOTOR_FOLGA", nullptr);
    Item turnable = square(100, 10);
    Item clockwise;
    clockwise.index = 11;
    clockwise.allow180 = false;
    // These points run clockwise, so the instance lists them in reverse, starting from the last
    // one and repeating it at the end. Ten significant digits turn 25.123456789 into 25.12345679
    // and -1234.5678901 into -1234.56789. The ids are the list positions 0 and 1, not the indexes
    // 10 and 11.
    clockwise.polygon = {{-25, -25}, {-25, 25}, {25.123456789, 25}, {25, -1234.5678901}};
    Params params;
    params.width = 1500.25;
    EXPECT_EQ(engineInstanceText({turnable, clockwise}, params),
              "{\"name\":\"encaixe\",\"strip_height\":1500.25,\"min_item_separation\":0.05,"
              "\"items\":["
              "{\"id\":0,\"demand\":1,\"orientation\":{\"rotation\":{\"mode\":\"discrete\","
              "\"angles\":[0,180]}},\"shape\":{\"type\":\"simple_polygon\",\"data\":"
              "[[-50,-50],[50,-50],[50,50],[-50,50],[-50,-50]]}},"
              "{\"id\":1,\"demand\":1,\"orientation\":{\"rotation\":{\"mode\":\"discrete\","
              "\"angles\":[0]}},\"shape\":{\"type\":\"simple_polygon\",\"data\":"
              "[[25,-1234.56789],[25.12345679,25],[-25,25],[-25,-25],[25,-1234.56789]]}}"
              "]}");
    // An empty list still gives a complete record with an empty "items" array.
    EXPECT_EQ(engineInstanceText({}, params),
              "{\"name\":\"encaixe\",\"strip_height\":1500.25,\"min_item_separation\":0.05,"
              "\"items\":[]}");
}

TEST(EngineInstance, SeparationIsTheGapOrTheClearanceWhicheverIsLarger)
{
    // A variable that is set replaces the default of 0.05 even when it holds no number: "abc" with
    // no gap gives 0. Reading stops at the first character that does not belong to the number, so
    // "+2.5mm" gives 2.5, and "0,7" gives 0 because the comma is no decimal separator.
    struct Case
    {
        const char* clearance; // null: unset
        double gap;
        double separation;
    } cases[] = {
        {nullptr, 0, 0.05}, {nullptr, 3, 3},   {"0.5", 0.2, 0.5},
        {"  1e-1", 0, 0.1}, {"abc", 0.2, 0.2}, {"abc", 0, 0},
        {"", 0, 0},         {"0,7", 0, 0},     {"+2.5mm", 1, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clearance ? c.clearance : "(unset)");
        ScopedEnv clearance("ZQ_MOTOR_FOLGA", c.clearance);
        Params params;
        params.gap = c.gap;
        EXPECT_DOUBLE_EQ(engineSeparation(params), c.separation);
    }
}

TEST(EngineArguments, TempoNucleosSementeAsTheEngineReadsThem)
{
    // The cases cover the limits: 1 s is raised to 2, 0 threads become 1, and the seed -1 is
    // written as an unsigned 32-bit number, 2^32 - 1 = 4294967295.
    struct Case
    {
        double seconds;
        int32_t threads;
        int32_t seed;
        std::vector<std::string> tail;
    } cases[] = {
        {5, 4, 7, {"--tempo", "5.000000", "--nucleos", "4", "--semente", "7"}},
        {2.5, 0, 1, {"--tempo", "2.500000", "--nucleos", "1", "--semente", "1"}},
        {1, 1, -1, {"--tempo", "2.000000", "--nucleos", "1", "--semente", "4294967295"}},
        {60, 2, 0, {"--tempo", "60.000000", "--nucleos", "2", "--semente", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Params params;
        params.seconds = c.seconds;
        params.threads = c.threads;
        params.seed = c.seed;
        std::vector<std::string> expected{"/bin/motor", "/tmp/i.json"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(engineArguments("/bin/motor", "/tmp/i.json", params), expected);
    }
}

TEST(ParseEngineSolution, ReadsTheEnginesRecord)
{
    // As the engine writes it (one item reflected, which the client never asks for).
    const std::string line =
        "{\"strip_width\":1234.5,\"layout\":{\"container_id\":0,\"placed_items\":["
        "{\"item_id\":1,\"transformation\":{\"rotation\":180.0,\"translation\":[10.5,-2e-3]}},"
        "{\"item_id\":0,\"transformation\":{\"reflected\":true,\"rotation\":-0.0,"
        "\"translation\":[1e+3,7]}}],\"density\":0.8},\"density\":0.75,\"run_time_sec\":3}";
    EngineSolution s;
    // The entries keep the order of the record, so item 1 comes first; matching them to the item
    // list is left to publishSolution. Keys the reader does not use, such as "reflected" and
    // "density", are passed over.
    ASSERT_TRUE(parseEngineSolution(line, s));
    EXPECT_EQ(s.stripWidth, 1234.5);
    ASSERT_EQ(s.placements.size(), 2u);
    EXPECT_EQ(s.placements[0].item, 1);
    EXPECT_EQ(s.placements[0].rotation, 180);
    EXPECT_EQ(s.placements[0].x, 10.5);
    EXPECT_EQ(s.placements[0].y, -0.002);
    EXPECT_EQ(s.placements[1].item, 0);
    EXPECT_EQ(s.placements[1].x, 1000);
    EXPECT_EQ(s.placements[1].y, 7);

    // Spaces around the separators, and an item number that is not whole.
    ASSERT_TRUE(parseEngineSolution("{\"strip_width\" : 9, \"item_id\": 2.9, \"rotation\" : 90,"
                                    " \"translation\" : [ 1.5 , -2 ] }",
                                    s));
    // The same object is read into twice, and one entry remains: a successful read replaces the
    // old placements and does not add to them. The item number 2.9 is cut to 2.
    ASSERT_EQ(s.placements.size(), 1u);
    EXPECT_EQ(s.placements[0].item, 2);
    EXPECT_EQ(s.placements[0].x, 1.5);
    EXPECT_EQ(s.placements[0].y, -2);
}

TEST(ParseEngineSolution, RefusesBrokenRecords)
{
    const char* cases[] = {
        "",
        "{\"a\":12345}",
        "{\"width\":10,\"item_id\":0,\"rotation\":0,\"translation\":[1,2]}",
        "{\"strip_width\":null,\"item_id\":0,\"rotation\":0,\"translation\":[1,2]}",
        "{\"strip_width\":10,\"layout\":{\"placed_items\":[]}}",
        "{\"strip_width\":10,\"item_id\":0,\"translation\":[1,2]}",
        "{\"strip_width\":10,\"item_id\":0,\"rotation\":0}",
        "{\"strip_width\":10,\"item_id\":0,\"rotation\":0,\"translation\":[1]}",
        "{\"strip_width\":10,\"item_id\":0,\"rotation\":0,\"translation\":[1,2]},"
        "{\"item_id\":1,\"rotation\":0,\"translation\":[",
        // Numbers a marker cannot take: not finite, or beyond its bounds.
        "{\"strip_width\":nan,\"item_id\":0,\"rotation\":0,\"translation\":[1,2]}",
        "{\"strip_width\":inf,\"item_id\":0,\"rotation\":0,\"translation\":[1,2]}",
        "{\"strip_width\":0,\"item_id\":0,\"rotation\":0,\"translation\":[1,2]}",
        "{\"strip_width\":-5,\"item_id\":0,\"rotation\":0,\"translation\":[1,2]}",
        "{\"strip_width\":1000000.5,\"item_id\":0,\"rotation\":0,\"translation\":[1,2]}",
        "{\"strip_width\":10,\"item_id\":nan,\"rotation\":0,\"translation\":[1,2]}",
        "{\"strip_width\":10,\"item_id\":0,\"rotation\":nan,\"translation\":[1,2]}",
        "{\"strip_width\":10,\"item_id\":0,\"rotation\":360.5,\"translation\":[1,2]}",
        "{\"strip_width\":10,\"item_id\":0,\"rotation\":0,\"translation\":[nan,nan]}",
        "{\"strip_width\":10,\"item_id\":0,\"rotation\":0,\"translation\":[1e300,5]}",
        "{\"strip_width\":10,\"item_id\":0,\"rotation\":0,\"translation\":[5,-inf]}",
        "{\"strip_width\":10,\"item_id\":0,\"rotation\":0,\"translation\":[1,2]},"
        "{\"item_id\":1,\"rotation\":0,\"translation\":[-1000000.5,2]}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EngineSolution s;
        // A value no accepted record could give. Some records break only at their second item,
        // after a first good one, and even then the caller's solution must keep what it held
        // before.
        s.stripWidth = -7;
        EXPECT_FALSE(parseEngineSolution(text, s));
        EXPECT_EQ(s.stripWidth, -7) << "untouched on failure";
    }
}

TEST(ParseEngineSolution, TakesNumbersUpToTheMarkersBounds)
{
    EngineSolution s;
    // The bounds themselves are allowed, and only numbers beyond them are refused: 1000000 mm
    // passes here while 1000000.5 fails in the test above, and likewise 360 and 360.5 degrees.
    ASSERT_TRUE(parseEngineSolution("{\"strip_width\":1000000,\"item_id\":0,\"rotation\":-360,"
                                    "\"translation\":[1000000,-1000000]}",
                                    s));
    EXPECT_EQ(s.stripWidth, 1000000);
    ASSERT_EQ(s.placements.size(), 1u);
    EXPECT_EQ(s.placements[0].rotation, -360);
    EXPECT_EQ(s.placements[0].x, 1000000);
    EXPECT_EQ(s.placements[0].y, -1000000);
}

TEST(PublishSolution, HalfTurnsAndItemsOutsideTheList)
{
    const std::vector<Item> items{square(10, 7), square(20, 3), square(30, 9)};
    struct Case
    {
        // A rotation close to an odd multiple of 180 degrees counts as a half turn: 179.5 is half
        // a degree off and passes, 178.9 is 1.1 off and does not. 540.2 is one full turn plus
        // 180.2, so it is a half turn as well.
        double rotation;
        bool rot180;
    } turns[] = {{0, false},     {180, true},   {179.5, true},  {-180.4, true},
                 {178.9, false}, {540.2, true}, {-1e-5, false}, {359.9, false}};
    for (const Case& c : turns) {
        SCOPED_TRACE(c.rotation);
        EngineSolution s;
        s.stripWidth = 100;
        s.placements = {{1, c.rotation, 40, 60}};
        Result r;
        publishSolution(items, 1400, Params{}, s, r);
        ASSERT_EQ(r.placements.size(), 3u);
        EXPECT_EQ(r.placements[1].rot180, c.rot180);
        // The small remainder of the rotation is dropped, so 179.5 degrees becomes an exact half
        // turn with no extra angle.
        EXPECT_EQ(r.placements[1].angle, 0);
    }

    EngineSolution s;
    s.stripWidth = 200;
    // Items 2 and 0 are named out of order, and 5 and -1 lie outside the list of three. The
    // placements must still come out by list position, with the two strangers skipped and item 1
    // left unplaced.
    s.placements = {{2, 0, 15, 25}, {5, 0, 1, 1}, {-1, 0, 1, 1}, {0, 180, 5, 6}};
    std::atomic<int> best{0};
    LiveView live;
    Params params;
    params.width = 10;
    params.bestEfficiency = &best;
    params.live = &live;
    Result r;
    publishSolution(items, 1400, params, s, r);
    ASSERT_EQ(r.placements.size(), 3u);
    EXPECT_EQ(r.placed, 2);
    EXPECT_EQ(r.placements[0].index, 7);
    EXPECT_TRUE(r.placements[0].placed);
    EXPECT_TRUE(r.placements[0].rot180);
    EXPECT_EQ(r.placements[0].x, 5);
    EXPECT_EQ(r.placements[0].y, 6);
    EXPECT_EQ(r.placements[1].index, -1) << "not named: left unplaced";
    EXPECT_FALSE(r.placements[1].placed);
    EXPECT_EQ(r.placements[2].index, 9);
    EXPECT_EQ(r.placements[2].x, 15);
    EXPECT_EQ(r.length, 200);
    // The area 1400 is 10 x 10 + 20 x 20 + 30 x 30. On a strip of 200 by 10 that is 0.7, which the
    // counter holds in thousandths as 700.
    EXPECT_DOUBLE_EQ(r.efficiency, 1400.0 / (200 * 10));
    EXPECT_EQ(best.load(), 700);
    EXPECT_EQ(live.version, 1);
    EXPECT_EQ(live.placed, 2);
    EXPECT_FALSE(live.building);
    EXPECT_EQ(live.current, -1);
    EXPECT_EQ(live.length, 200);
    EXPECT_EQ(live.placements[2].index, 9);
}

TEST(PublishSolution, AnItemNamedTwiceCountsOnce)
{
    const std::vector<Item> items{square(10, 0), square(10, 1)};
    EngineSolution s;
    s.stripWidth = 50;
    // Both entries name item 0, so item 1 gets no place. Had the repeat been counted, placed would
    // be 2 and the layout would look complete.
    s.placements = {{0, 0, 5, 5}, {0, 0, 30, 5}};
    Result r;
    publishSolution(items, 200, Params{}, s, r);
    EXPECT_EQ(r.placed, 1);
    EXPECT_EQ(r.placements[0].x, 5) << "the first placement stands";
    EXPECT_FALSE(r.placements[1].placed);
}

TEST(PlacesEveryItemOnce, CountsDistinctItems)
{
    // The list has three items. {0, 0, 1} has the right number of entries but leaves out item 2,
    // and {0, 0, 1, 2} names every item but one of them twice, so neither the count nor the
    // coverage is enough alone.
    struct Case
    {
        std::vector<int32_t> ids;
        bool complete;
    } cases[] = {
        {{0, 1, 2}, true},     {{2, 0, 1}, true},  {{0, 0, 1}, false},  {{0, 1}, false},
        {{0, 0, 1, 2}, false}, {{0, 1, 3}, false}, {{0, -1, 2}, false},
    };
    for (const Case& c : cases) {
        EngineSolution s;
        for (int32_t id : c.ids)
            s.placements.push_back({id, 0, 0, 0});
        EXPECT_EQ(placesEveryItemOnce(s, 3), c.complete) << ::testing::PrintToString(c.ids);
    }
}

// Holds the four lists repairContacts works on, where entry k of each belongs to the same 100 mm
// square. The outlines and boxes are worked out from the starting placements, because the repair
// expects them to match and updates them as it moves pieces. After run() the members show the
// repaired state.
struct Repair
{
    std::vector<Item> items;
    std::vector<Placement> placements;
    std::vector<std::vector<core::Vec2>> outlines;
    std::vector<core::geom::Bounds> boxes;

    explicit Repair(std::vector<Placement> at) : placements(std::move(at))
    {
        for (size_t k = 0; k < placements.size(); ++k)
            items.push_back(square(100, static_cast<int32_t>(k)));
        for (size_t k = 0; k < placements.size(); ++k) {
            outlines.push_back(placedOutline(items[k], placements[k]));
            boxes.push_back(core::geom::bbox(outlines.back()));
        }
    }
    int run(double width) { return repairContacts(items, width, placements, outlines, boxes); }
};

Placement at(double x, double y)
{
    Placement p;
    // The repair looks only at placed items, so without this flag the squares would be passed over
    // and no contact found.
    p.placed = true;
    p.x = x;
    p.y = y;
    return p;
}

TEST(RepairContacts, TheFirstPieceOfAnOverlappingPairMovesByTheFirstFreeOffset)
{
    // 0.03 mm of overlap across, the second square 30 mm higher: the first square's right
    // side crosses the second's bottom. No step of 0.02 mm frees it; at 0.05 mm the first
    // free direction is 135 degrees (up and left).
    Repair r({at(200, 150), at(299.97, 180)});
    EXPECT_EQ(r.run(400), 0);
    // A diagonal step of 0.05 mm moves the square 0.0354 mm to the left, just more than the
    // overlap of 0.03. A step of 0.02 leaves 0.01 of overlap even when it goes straight left.
    const double d = 0.05 * std::sqrt(0.5);
    EXPECT_NEAR(r.placements[0].x, 200 - d, 1e-9);
    EXPECT_NEAR(r.placements[0].y, 150 + d, 1e-9);
    EXPECT_EQ(r.placements[1].x, 299.97) << "free once the first has moved";
    EXPECT_EQ(r.placements[1].y, 180);
    // The box has moved with the piece. Later checks in the same repair compare against these
    // boxes, so a stale one would give wrong contacts.
    EXPECT_NEAR(r.boxes[0].maxX, 250 - d, 1e-9);
}

TEST(RepairContacts, PiecesTheStepsCannotFreeStayAndAreCounted)
{
    Repair r({at(200, 150), at(201, 150), at(600, 150)});
    // The first two squares overlap by 99 mm, far beyond the longest step of 0.5 mm, and both are
    // counted. The third covers 550 to 650 and touches nothing. The pieces that could not be freed
    // keep their exact positions, with no trial step left behind.
    EXPECT_EQ(r.run(400), 2);
    EXPECT_EQ(r.placements[0].x, 200);
    EXPECT_EQ(r.placements[1].x, 201);
}

TEST(RepairContacts, APieceOverTheSelvageComesBackInside)
{
    // 0.01 mm over the far selvage: the first offset that brings it within 0.005 mm is the
    // step of 0.02 mm at 225 degrees.
    Repair r({at(60, 350.01)});
    EXPECT_EQ(r.run(400), 0);
    // The top edge stands at 400.01. The directions before 225 degrees move the piece sideways or
    // up, so none of them helps; at 225 the step lowers it by 0.0141 mm, to about 399.996.
    const double d = 0.02 * std::sqrt(0.5);
    EXPECT_NEAR(r.placements[0].x, 60 - d, 1e-9);
    EXPECT_NEAR(r.placements[0].y, 350.01 - d, 1e-9);
    EXPECT_LE(r.boxes[0].maxY, 400.005);
}

} // namespace
} // namespace core::nest
