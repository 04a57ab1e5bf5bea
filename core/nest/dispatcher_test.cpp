/*
 * Puts shell scripts in the external engine's place and checks which engine answers run(), with
 * what message and what layout. The fixture prepares a temporary folder, a three-piece job and a 2
 * s budget; a test then writes its script, which also points the engine path at it, and calls
 * run(). That path belongs to the whole process, so it is cleared after each test. Where no
 * internal run may follow, a `seconds` of 0 is taken as the proof. The marker's length limit is
 * checked both directly and through run().
 */
#include "core/nest/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/nest/engine_client.h"
#include "core/nest/testing/fixtures.h"
#include "core/nest/testing/layout_check.h"
#include "core/nest/testing/scoped_env.h"
#include "core/nest/testing/stand_in.h"

namespace core::nest {
namespace {

using testing::rectItem;
using testing::ScopedEnv;
using testing::ScratchDir;

// Three pieces on a 300 mm fabric, with the internal engine held to its greedy start so that
// a fallback ends at once.
class Dispatch : public ::testing::Test
{
  protected:
    // The folder must exist before run(): TMPDIR already names it, and a missing one would make
    // the external run fail for want of a temporary file instead of for the reason under test. 2 s
    // is the smallest budget externalEngineAccepts() takes.
    void SetUp() override
    {
        std::filesystem::create_directory(tmp);
        params.width = 300;
        params.seconds = 2;
        params.compact = false;
    }
    void TearDown() override { setEnginePath(""); }
    void engine(const std::string& body) { setEnginePath(dir.script("engine.sh", body)); }
    std::string faults(const Result& r) const
    {
        return testing::faultText(items, r.placements, params, r.length);
    }

    ScratchDir dir;
    // Members are built in the order written: this needs `dir`, and tmpEnv needs this.
    const std::string tmp = dir / "tmp";
    ScopedEnv tmpEnv{"TMPDIR", tmp.c_str()};
    ScopedEnv searchOnce{"ZQ_NEST_SEARCHN", "1"};
    // The last argument becomes Item::index; 4, 5 and 6 differ from the list positions 0, 1 and 2,
    // so a mix-up of the two shows.
    std::vector<Item> items{rectItem(100, 60, 4), rectItem(80, 50, 5), rectItem(40, 40, 6)};
    Params params;
};

TEST_F(Dispatch, AnEmptyJobWithoutExternalEngineIsAnEmptyInternalAnswer)
{
    const Result r = run({}, params);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.placements.empty());
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.efficiency, 0);
    EXPECT_EQ(r.engine, "interno");
    EXPECT_EQ(r.message, "");
}

TEST_F(Dispatch, TheExternalAnswerIsReturnedAsItIs)
{
    // Read as centres, the translations put the pieces at x 0 to 100, 110 to 190 and 200 to 240,
    // each resting on y 0. Nothing touches or leaves the fabric, so the contact repair moves no
    // piece and the length stays the strip width, 250.
    engine("cat <<'LINES'\n"
           "SOLUCAO {\"strip_width\":250,\"layout\":{\"placed_items\":["
           "{\"item_id\":0,\"transformation\":{\"rotation\":0,\"translation\":[50,30]}},"
           "{\"item_id\":1,\"transformation\":{\"rotation\":180,\"translation\":[150,25]}},"
           "{\"item_id\":2,\"transformation\":{\"rotation\":0,\"translation\":[220,20]}}]}}\n"
           "FIM\n"
           "LINES");
    const Result r = run(items, params);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.engine, "Quenby");
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.placed, 3);
    EXPECT_EQ(r.length, 250);
    EXPECT_EQ(r.placements[1].index, 5);
    EXPECT_TRUE(r.placements[1].rot180);
    EXPECT_EQ(r.placements[2].x, 220);
}

TEST_F(Dispatch, TheInternalEngineTakesOverWithTheExternalReason)
{
    struct Case
    {
        const char* what;
        const char* script; // null: the engine path names no file
        double tilt;
        std::string message;
    } cases[] = {
        {"no engine file", nullptr, 0, "motor de encaixe não encontrado: " + (dir / "engine.sh")},
        {"engine error", "echo 'ERRO item IDs must be unique'\nexit 1", 0,
         "item IDs must be unique"},
        {"no complete layout", "exit 0", 0, "o motor de encaixe não devolveu um risco completo"},
        {"job not accepted (tilt)", "exit 0", 0.02, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script of the case before would otherwise still be there; the path alone is not
        // enough to make the engine missing.
        std::filesystem::remove(dir / "engine.sh");
        if (c.script)
            engine(c.script);
        else
            setEnginePath(dir / "engine.sh");
        params.tiltDegrees = c.tilt;
        const Result r = run(items, params);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.engine, "interno");
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.placed, 3);
        EXPECT_EQ(faults(r), "");
        // The instance file goes to this folder, so an empty folder shows that failed runs delete
        // it too.
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }
}

TEST_F(Dispatch, AStopDuringAFailingExternalRunEndsWithoutInternalRun)
{
    // Waits for the stop request and ends without a layout.
    const std::string started = dir / "started";
    // `read` blocks until the stop line arrives, and the user thread waits for the `started` file,
    // so the stop cannot come before the engine runs.
    engine("touch '" + started + "'\nread -r line\nexit 0");
    std::atomic<bool> stop{false};
    params.stop = &stop;
    std::thread user([&] {
        testing::waitForFile(started);
        stop = true;
    });
    const Result r = run(items, params);
    user.join();
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.placed, 0);
    EXPECT_EQ(r.seconds, 0) << "the internal engine did not run";
    EXPECT_EQ(r.message, "");
    ASSERT_EQ(r.placements.size(), items.size());
    for (const Placement& p : r.placements) {
        EXPECT_EQ(p.index, -1);
        EXPECT_FALSE(p.placed);
    }
}

// An external run that failed after taking the budget leaves no time for the internal engine:
// the run ends with the external reason and keeps its clock.
TEST_F(Dispatch, AFailingExternalRunThatTookTheBudgetEndsWithItsReason)
{
    engine("sleep 5\nexit 0"); // nothing in the 2 s budget: it is ended soon after
    const Result r = run(items, params);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.message, "o motor de encaixe não montou um risco completo em 2 s");
    EXPECT_EQ(r.seconds, 0) << "the internal engine did not run";
    EXPECT_EQ(r.engine, "interno");
    EXPECT_EQ(r.placements.size(), items.size());
}

// Pieces that need more fabric than a marker keeps are not nested at all, whatever the engine.
TEST_F(Dispatch, PiecesBeyondTheLengthOfAMarkerAreSaidAtOnce)
{
    // n squares need n x 300 mm; the limit is 1,000,000 mm plus the piece's own length. 3334 need
    // 1,000,200 and pass, 3335 need 1,000,500 and do not. A width of 0 gives no length to compare.
    struct Case
    {
        int squares; // of 300 mm on a 300 mm fabric
        double width;
        std::string says;
    } cases[] = {
        {3334, 300, ""}, // 1000.2 m: the last piece's centre may still lie within 1000 m
        {3335, 300,
         "as 3335 peças precisam de pelo menos 1001 m de tecido nesta largura, mais que os 1000 "
         "m que um risco pode ter"},
        {4000, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.squares);
        const std::vector<Item> many(static_cast<size_t>(c.squares), rectItem(300, 300));
        EXPECT_EQ(beyondMarkerLength(many, c.width), c.says);
    }
    const std::string ran = dir / "ran";
    // The script leaves a file behind as soon as it starts, so the file's absence proves that the
    // length was checked first.
    engine("touch '" + ran + "'\nexit 0");
    params.width = 300;
    const Result r = run(std::vector<Item>(4000, rectItem(300, 300)), params);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "as 4000 peças precisam de pelo menos 1200 m de tecido nesta largura, "
                         "mais que os 1000 m que um risco pode ter");
    EXPECT_EQ(r.seconds, 0) << "the internal engine did not run";
    EXPECT_FALSE(std::filesystem::exists(ran)) << "nor the external one";
}

} // namespace
} // namespace core::nest
