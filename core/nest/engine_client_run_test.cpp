// Runs of the engine client against stand-in engines (shell scripts that print chosen lines)
// and against the talvora-motor built in this tree.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "core/nest/engine_client.h"
#include "core/nest/testing/fixtures.h"
#include "core/nest/testing/layout_check.h"
#include "core/nest/testing/scoped_env.h"
#include "core/nest/testing/stand_in.h"

namespace core::nest {
namespace {

using testing::processExists;
using testing::readFile;
using testing::ScopedEnv;
using testing::ScratchDir;

// The square is centred on the origin, so the translation of a layout is the square's centre and a
// half turn leaves its outline where it was. A side of 100 at (50, 50) covers 0 to 100 both ways.
// The points run counter-clockwise.
Item square(double side, int32_t index)
{
    Item item;
    item.index = index;
    const double h = side / 2;
    item.polygon = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    return item;
}

// One entry of "placed_items". The id is the position in the item list, not Item::index: the
// fixture's squares are 0 and 1 here although their indexes are 10 and 11.
struct Laid
{
    int id;
    double rotation;
    double x;
    double y;
};

// A solution record as the engine prints it.
std::string solution(double width, const std::vector<Laid>& laid)
{
    // The classic locale keeps the point as decimal separator. Twelve significant digits are
    // needed as well: 4800.0000005 has eleven, and the stream's default of six would print it as
    // 4800 and hide the tiny difference a test depends on.
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s.precision(12);
    s << "SOLUCAO {\"strip_width\":" << width << ",\"layout\":{\"container_id\":0,"
      << "\"placed_items\":[";
    for (size_t k = 0; k < laid.size(); ++k)
        s << (k ? "," : "") << "{\"item_id\":" << laid[k].id << ",\"transformation\":{"
          << "\"rotation\":" << laid[k].rotation << ",\"translation\":[" << laid[k].x << ","
          << laid[k].y << "]}}";
    s << "],\"density\":0.5},\"density\":0.5,\"run_time_sec\":0}";
    return s.str();
}

// Shell lines printing `lines` verbatim.
std::string printing(const std::vector<std::string>& lines)
{
    // The quoted delimiter stops the shell from expanding anything in the lines, so the braces,
    // quotes and brackets of a record arrive unchanged. Every line ends with a line feed, and the
    // text can be followed directly by further shell commands.
    std::string body = "cat <<'LINES'\n";
    for (const std::string& l : lines)
        body += l + "\n";
    return body + "LINES\n";
}

// Two squares on a 300 mm fabric: 100 mm (index 10) and 50 mm (index 11).
class ClientRun : public ::testing::Test
{
  protected:
    // The temporary folder must exist before a run, because tmpEnv has already pointed TMPDIR at
    // it. It is kept apart from the script and the files the script writes, so tmpEmpty() speaks
    // of the client's instance file alone.
    void SetUp() override
    {
        std::filesystem::create_directory(tmp);
        items = {square(100, 10), square(50, 11)};
        params.width = 300;
        params.seconds = 5;
        params.progress = &progress;
        params.combinations = &combinations;
        params.bestEfficiency = &best;
        params.live = &live;
    }
    // The engine path is shared by the whole process, so it is cleared to keep one test's script
    // from being taken as the engine by the next test.
    void TearDown() override { setEnginePath(""); }

    // Writes the body as the engine script and runs the client on it with a fresh result and
    // error. Params, the counters and the live view are not reset, so a test that runs several
    // cases sees live.version carry over unless it sets it back itself.
    bool run(const std::string& body, ExternalTimings timings = {})
    {
        setEnginePath(dir.script("engine.sh", body));
        result = Result();
        error.clear();
        return runExternal(items, params, result, error, timings);
    }
    bool tmpEmpty() const { return std::filesystem::is_empty(tmp); }

    // The order of these members matters: tmp is built from dir, and tmpEnv takes its value from
    // tmp, so each must be declared after the one it uses.
    ScratchDir dir;
    const std::string tmp = dir / "tmp";
    ScopedEnv tmpEnv{"TMPDIR", tmp.c_str()};
    std::vector<Item> items;
    std::atomic<int> progress{0};
    std::atomic<int> combinations{0};
    std::atomic<int> best{0};
    LiveView live;
    Params params;
    Result result;
    std::string error;
    // The first square covers 0 to 100 in x, the second 105 to 155, so they do not touch, and the
    // strip width of 160 lies beyond their reach of 155. The second is given a half turn to show
    // that the turn reaches the result.
    const std::string good = solution(160, {{0, 0, 50, 50}, {1, 180, 130, 30}});
};

TEST_F(ClientRun, WritesTheInstanceAndCommandLineTheEngineReads)
{
    ScopedEnv clearance("ZQ_MOTOR_FOLGA", nullptr);
    params.threads = 3;
    params.seed = 7;
    // The script copies its arguments, the instance and the file's mode while it runs, since the
    // client removes the instance file before it returns and nothing could be inspected
    // afterwards.
    const std::string record = "d='" + dir.path() +
                               "'\n"
                               "printf '%s\\n' \"$@\" > \"$d/args\"\n"
                               "cp \"$1\" \"$d/instance\"\n"
                               "stat -c '%a' \"$1\" > \"$d/mode\"\n";
    ASSERT_TRUE(run(record + printing({"FASE explorar", good, "FASE comprimir", good, "FIM"})))
        << error;

    // "$@" leaves out the program's own name, so argv[0] here is the instance path and the six
    // option words follow it.
    std::istringstream args(readFile(dir / "args"));
    std::vector<std::string> argv;
    for (std::string a; std::getline(args, a);)
        argv.push_back(a);
    ASSERT_EQ(argv.size(), 7u);
    const std::string prefix = tmp + "/talvora_encaixe_";
    EXPECT_EQ(argv[0].substr(0, prefix.size()), prefix);
    EXPECT_TRUE(argv[0].ends_with(".json"));
    EXPECT_EQ(
        std::vector<std::string>(argv.begin() + 1, argv.end()),
        (std::vector<std::string>{"--tempo", "5.000000", "--nucleos", "3", "--semente", "7"}));
    EXPECT_EQ(readFile(dir / "instance"), engineInstanceText(items, params));
    EXPECT_EQ(readFile(dir / "mode"), "600\n");
    EXPECT_TRUE(tmpEmpty()) << "the instance file is removed after the run";

    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.engine, "Quenby");
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.message, "");
    ASSERT_EQ(result.placements.size(), 2u);
    EXPECT_EQ(result.placed, 2);
    EXPECT_EQ(result.placements[0].index, 10);
    EXPECT_EQ(result.placements[1].index, 11);
    EXPECT_TRUE(result.placements[1].rot180);
    EXPECT_EQ(result.placements[1].x, 130);
    EXPECT_EQ(result.length, 160);
    // The squares' area is 100 x 100 + 50 x 50 = 12500 and the marker's 160 x 300 = 48000, which
    // gives 0.2604. The counter checked below holds the same value in thousandths, 260.
    EXPECT_DOUBLE_EQ(result.efficiency, 12500.0 / (160 * 300));
    // The same record is sent twice and counts twice: a solution as wide as the best is accepted
    // and published again, which is also why the live view reaches version 2.
    EXPECT_EQ(result.combinations, 2);
    EXPECT_EQ(combinations.load(), 2);
    EXPECT_EQ(progress.load(), 1000);
    EXPECT_EQ(best.load(), 260);
    EXPECT_EQ(live.version, 2);
    EXPECT_GT(result.seconds, 0);
}

TEST_F(ClientRun, AcceptsEachSolutionNoWiderThanTheBestAndSkipsNoise)
{
    // The first square's x (50, 60, 70, 80) tells which record became the answer. 5000 and 4800
    // are accepted, 4900 is wider than the best and dropped, and 4800.0000005 is still taken
    // because so small an excess counts as equal. That makes three, with the two broken records
    // uncounted.
    ASSERT_TRUE(run(printing({
        "FASE explorar",
        solution(5000, {{0, 0, 50, 50}, {1, 0, 200, 50}}),
        "SOLUCAO {\"strip_width\":10",                            // broken record
        "SOLUCAO ",                                               // empty record
        solution(4800, {{0, 0, 60, 50}, {1, 0, 200, 50}}) + "\r", // CRLF line end
        "a stray line",
        solution(4900, {{0, 0, 70, 50}, {1, 0, 200, 50}}),
        "FASE comprimir",
        solution(4800.0000005, {{0, 0, 80, 50}, {1, 0, 200, 50}}),
        "FIM",
    }))) << error;
    EXPECT_EQ(result.combinations, 3);
    EXPECT_EQ(live.version, 3);
    EXPECT_EQ(result.placements[0].x, 80) << "the last accepted solution is the answer";
    EXPECT_DOUBLE_EQ(result.length, 4800.0000005);
}

// The search is timed from the start layout's line to the end of the run: the engine's set-up
// before it belongs to the run's time only.
TEST_F(ClientRun, SearchTimeRunsFromTheStartLayoutToTheEnd)
{
    // One sleep comes before the first layout and one between it and the end, so the run lasts at
    // least 0.4 s while the search excludes the first 0.2 s. Only the order of the two times is
    // compared, so a slow machine does not upset the test.
    ASSERT_TRUE(run("sleep 0.2\n" + printing({"FASE explorar", good}) + "sleep 0.2\n" +
                    printing({good, "FIM"})))
        << error;
    EXPECT_GT(result.searchSeconds, 0);
    EXPECT_LT(result.searchSeconds, result.seconds);
}

TEST_F(ClientRun, PiecesLeftInContactAreNamedInTheMessage)
{
    // The small square covers 26 to 76 by 25 to 75, wholly inside the large one, and the longest
    // repair step of 0.5 mm cannot free it. Both pieces are counted, hence 2, and the run still
    // succeeds: contact leads to a message, not to a failure.
    ASSERT_TRUE(run(printing({solution(160, {{0, 0, 50, 50}, {1, 0, 51, 50}}), "FIM"})));
    EXPECT_EQ(result.message, "2 peça(s) com contato para conferir");
    EXPECT_TRUE(result.ok);
}

TEST_F(ClientRun, FailsWithTheEnginesReasonOrAsIncomplete)
{
    const std::string incomplete = "o motor de encaixe não devolveu um risco completo";
    // The answer when no complete layout came and the engine gave no reason of its own. An ERRO
    // text takes its place, the last one if there are several. In the case without a line feed the
    // record is whole, but it does not count because its line was never ended.
    struct Case
    {
        const char* what;
        std::string body;
        std::string error;
    } cases[] = {
        {"error line", "echo 'ERRO strip height must be positive'\nexit 1",
         "strip height must be positive"},
        {"the last error line counts",
         printing({"ERRO first", solution(160, {{0, 0, 50, 50}}), "ERRO second"}) + "exit 1",
         "second"},
        {"exits at once", "exit 0", incomplete},
        {"malformed records only",
         printing({"SOLUCAO {\"strip_width\":}", "SOLUCAO [1,2,3", "FIM"}), incomplete},
        {"an item outside the list",
         printing({solution(160, {{0, 0, 50, 50}, {5, 0, 1, 1}}), "FIM"}), incomplete},
        {"the same item twice", printing({solution(160, {{0, 0, 50, 50}, {0, 0, 200, 50}}), "FIM"}),
         incomplete},
        {"no line feed after the record", "printf '%s' '" + good + "'", incomplete},
        {"a complete record, then an incomplete narrower one",
         printing({good, solution(150, {{0, 0, 50, 50}}), "FIM"}), incomplete},
        {"layouts longer than a marker keeps",
         printing({solution(2.5e6, {{0, 0, 50, 50}, {1, 0, 130, 30}}),
                   solution(2e6, {{0, 0, 50, 50}, {1, 0, 130, 30}}), "FIM"}),
         "o risco do motor de encaixe teria 2500 m, mais que os 1000 m que um risco pode ter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(run(c.body));
        EXPECT_EQ(error, c.error);
        // The instance file has to go on the failing paths too, whether the engine exited with an
        // error or printed nothing of use.
        EXPECT_TRUE(tmpEmpty());
    }
}

TEST_F(ClientRun, RefusesBeforeWritingAnInstance)
{
    // The path is set directly because run() would create a script. The missing program is noticed
    // by runExternal itself, before it writes anything to the temporary folder.
    setEnginePath(dir / "no-such-engine");
    EXPECT_FALSE(runExternal(items, params, result, error));
    EXPECT_EQ(error, "motor de encaixe não encontrado: " + (dir / "no-such-engine"));
    EXPECT_TRUE(tmpEmpty());

    // This piece is 300.5 mm tall on a fabric of 300 mm. The script would print a complete layout,
    // so the failure can only come from the client's own height check.
    items[1].polygon = {{0, 0}, {10, 0}, {10, 300.5}, {0, 300.5}};
    EXPECT_FALSE(run(printing({good, "FIM"})));
    EXPECT_EQ(error, "peça mais alta que a largura do tecido");
    EXPECT_TRUE(tmpEmpty());

    // Only the height check matters here. The layout puts this square's centre at y 30, so it
    // covers -120 to 180 and leaves the fabric, but pieces in contact do not make a run fail.
    items[1] = square(300, 11); // exactly the fabric width
    EXPECT_TRUE(run(printing({good, "FIM"}))) << error;
}

TEST_F(ClientRun, TheTemporaryFolderMissingIsReported)
{
    // TMPDIR still names the folder that is removed here, so the instance file cannot be created.
    // The client reports that and does not start the engine with a path to nothing.
    std::filesystem::remove(tmp);
    EXPECT_FALSE(run(printing({good, "FIM"})));
    EXPECT_EQ(error, "não foi possível gravar o arquivo temporário do encaixe");
}

TEST_F(ClientRun, AnEngineThatNeverEndsIsKilledSoonAfterItsBudget)
{
    // With a budget of 0 s the request to stop goes out after 300 ms and the kill follows 200 ms
    // later, so the run lasts about half a second. The command line would still say two seconds,
    // its lowest value; the client's own clock is what ends the run.
    params.seconds = 0;
    ExternalTimings quick;
    quick.budgetSlackMs = 300;
    quick.stopGraceMs = 200;
    // The script notes its process number, prints one complete layout, then ignores TERM and INT
    // and never reads its input. Neither PARAR nor a polite signal can end it, so the run returns
    // only if the client kills it outright.
    const std::string body = "echo $$ > '" + (dir / "pid") + "'\n" + printing({good}) +
                             "trap '' TERM INT\nwhile :; do sleep 1; done";
    EXPECT_TRUE(run(body, quick)) << "the solution it gave counts: " << error;
    const pid_t pid = std::stoi(readFile(dir / "pid"));
    EXPECT_FALSE(processExists(pid)) << "killed and reaped";
    EXPECT_TRUE(tmpEmpty());

    // Without any layout the same timing is a failure, and the message names the budget the user
    // gave, 0 s, not the time the run really took.
    EXPECT_FALSE(run("while :; do sleep 1; done", quick));
    EXPECT_EQ(error, "o motor de encaixe não montou um risco completo em 0 s");
}

TEST_F(ClientRun, StopRequestsSendPararOnceAndKeepTheBest)
{
    // Prints a layout of efficiency 0.81, records its input in the background, and ends
    // once something has arrived.
    const std::string in = dir / "stdin";
    // A shell without job control gives a background command an empty input, so the script's own
    // input is first copied to descriptor 3 and cat reads from there. The width of about 51.44 mm
    // makes the efficiency 12500 / (51.44 x 300) = 0.81, just above the target of 0.8.
    const std::string body =
        printing({solution(12500 / (0.81 * 300), {{0, 0, 50, 50}, {1, 0, 130, 30}})}) +
        "exec 3<&0\ncat <&3 > '" + in + "' &\nwhile [ ! -s '" + in + "' ]; do sleep 0.02; done\n" +
        printing({solution(50, {{0, 0, 50, 50}, {1, 0, 130, 30}}), "FIM"});
    struct Case
    {
        const char* what;
        bool userStop;
        double target;
    } cases[] = {{"user", true, 0}, {"target efficiency", false, 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left from the previous case would already have content and could end the script's
        // waiting loop before PARAR arrived.
        std::filesystem::remove(in);
        // The flag belongs to this pass of the loop and params keeps only its address, so each
        // case must set params.stop again before it runs. The user's stop is already raised when
        // the run begins.
        std::atomic<bool> stop{c.userStop};
        params.stop = &stop;
        params.targetEfficiency = c.target;
        ASSERT_TRUE(run(body)) << error;
        // Comparing the whole content shows that PARAR was sent once and with its line feed; a
        // repeated request would appear as a second line.
        EXPECT_EQ(testing::waitForFile(in), "PARAR\n");
        EXPECT_EQ(result.stopped, c.userStop);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.combinations, 2);
        // The last record claims a strip of 50 mm, but the second square is centred at 130 and
        // ends at 155. The result's length is therefore the reach of the pieces.
        EXPECT_EQ(result.length, 155) << "the pieces reach beyond the strip width";
    }
}

// The engine reads no stop while it builds its start layout, which on a large marker takes a
// while: a stop request, or the end of the budget, still ends the run soon after, and the
// engine is killed before it could finish that start.
TEST_F(ClientRun, AStopOrTheBudgetEndsAnEngineStillBuildingItsStart)
{
    const std::string late = dir / "late";
    const std::string pid = dir / "pid";
    // The script creates the file "late" only after its ten seconds of pretended set-up. With the
    // default waits the budget case ends after about 2 + 0.25 + 1 = 3.25 s and the stop case after
    // about one second, so the file must not exist afterwards.
    const std::string body =
        "echo $$ > '" + pid + "'\nsleep 10\ntouch '" + late + "'\n" + printing({good, "FIM"});
    struct Case
    {
        const char* what;
        bool stop;
        double seconds;
        std::string error;
    } cases[] = {
        {"stopped by the user", true, 60, "o motor de encaixe não devolveu um risco completo"},
        {"the budget", false, 2, "o motor de encaixe não montou um risco completo em 2 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> stop{c.stop};
        params.stop = &stop;
        // The stop case has a budget of 60 s so that only the stop can end it in time. Its error
        // is the general one, while the budget case names its 2 s.
        params.seconds = c.seconds;
        EXPECT_FALSE(run(body));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(std::filesystem::exists(late)) << "the run waited for the engine's start";
        EXPECT_FALSE(processExists(std::stoi(readFile(pid))));
        EXPECT_TRUE(tmpEmpty());
    }
}

// Outputs of broken engines, kept beside the tests, for the six rectangles of their instance.
std::string engineLines(const std::string& name)
{
    return std::string(TALVORA_ENGINE_LINES_DIR) + "/" + name;
}

// Shell words that quote a path.
std::string quoted(const std::string& path)
{
    // This holds only for paths without a single quote, which would end the quoting early.
    return "'" + path + "'";
}

class BrokenEngine : public ClientRun
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first because it creates the temporary folder and connects the
        // channels; its items and width are then replaced. The rectangles start at their lower
        // left corner, so a translation here is that corner and not the centre.
        ClientRun::SetUp();
        items.clear();
        for (int32_t j = 0; j < 6; ++j) {
            Item item;
            item.index = 20 + j;
            const double w = 100 + 10 * j;
            const double h = 50 + 5 * j;
            item.polygon = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            items.push_back(item);
        }
        params.width = 1000;
    }
    // The sound layout of the findings: the six side by side at y 5, 810 mm long.
    void expectTheSoundLayout()
    {
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.message, "");
        EXPECT_EQ(result.combinations, 1);
        EXPECT_EQ(result.length, 810);
        ASSERT_EQ(result.placements.size(), 6u);
        // Each x is the previous one plus that piece's width and 10 mm: 360 + 130 + 10 = 500. The
        // last piece ends at 650 + 150 = 800, so the length of 810 is the strip width and not the
        // pieces' reach.
        const double x[] = {0, 110, 230, 360, 500, 650};
        for (size_t j = 0; j < 6; ++j) {
            EXPECT_EQ(result.placements[j].index, static_cast<int32_t>(20 + j));
            EXPECT_EQ(result.placements[j].x, x[j]);
            EXPECT_EQ(result.placements[j].y, 5);
        }
    }

    // The clearance variable must be unset while these tests run, since it would otherwise change
    // the separation in the instance text compared with the stored file.
    ScopedEnv clearance{"ZQ_MOTOR_FOLGA", nullptr};
    const std::string soundLine =
        "sed -n 1p " + quoted(engineLines("engine-lines-solution-after-fim.txt"));
};

TEST_F(BrokenEngine, TheFindingsWereMadeForThisInstance)
{
    // No engine runs here. The stored output lines make sense only for the items built in SetUp,
    // so a change to those items or to the instance format shows up in this test first.
    EXPECT_EQ(engineInstanceText(items, params),
              readFile(engineLines("engine-lines-instance.json")));
}

TEST_F(BrokenEngine, SolutionsWithNumbersAMarkerCannotTakeAreMalformed)
{
    struct Case
    {
        const char* file;
        bool thenSound; // a sound layout follows the broken one
    } cases[] = {
        {"engine-lines-nan-translation.txt", false}, {"engine-lines-huge-translation.txt", false},
        {"engine-lines-nan-strip-width.txt", false}, {"engine-lines-nan-translation.txt", true},
        {"engine-lines-huge-translation.txt", true}, {"engine-lines-nan-strip-width.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.thenSound ? ", then a sound layout" : ""));
        const std::string broken = "sed -n 1p " + quoted(engineLines(c.file)) + "\n";
        // The view lives through all the cases, so its version is set back here; otherwise a
        // layout published by an earlier case would be counted in this one.
        live.version = 0;
        const bool ok = run(broken + (c.thenSound ? soundLine + "\n" : "") + "echo FIM");
        if (c.thenSound) {
            ASSERT_TRUE(ok) << error;
            expectTheSoundLayout();
            EXPECT_EQ(live.version, 1);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, "o motor de encaixe não devolveu um risco completo");
            EXPECT_EQ(live.version, 0) << "nothing was published";
        }
    }
}

TEST_F(BrokenEngine, NothingAfterFimCounts)
{
    // The first line of this file is the sound layout. A combination count of 1 and an unchanged
    // layout show that whatever follows the end line was ignored, be it another layout or an
    // error.
    const std::string file = quoted(engineLines("engine-lines-solution-after-fim.txt"));
    const std::string cases[] = {
        "cat " + file,                                   // a forged layout in the same read
        "sed -n 1,2p " + file + "\necho 'ERRO forjado'", // an error after the end
    };
    for (const std::string& body : cases) {
        SCOPED_TRACE(body);
        ASSERT_TRUE(run(body)) << error;
        expectTheSoundLayout();
    }
}

TEST_F(BrokenEngine, AHelperLeftInTheEnginesGroupEndsWithTheRun)
{
    // A budget and slack far longer than the run may take: a run that waited for them would
    // show here as one that took more than a minute.
    ExternalTimings timings;
    timings.budgetSlackMs = 120000;
    const std::string pidFile = dir / "pid";
    // The shell's process number is noted because the test later uses it as the number of the
    // engine's process group. The first case then uses exec, which replaces the shell but keeps
    // that number.
    const std::string record = "echo $$ > " + quoted(pidFile) + "\n";
    struct Case
    {
        const char* what;
        std::string body;
    } cases[] = {
        {"the engine ends after FIM",
         record + "exec /bin/sh " + quoted(engineLines("engine-helper-keeps-running.sh"))},
        {"the engine ends without FIM while the helper holds the pipe",
         record + "sleep 300 &\n" + soundLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit of 60 s lies well below both the slack of 120 s and the helper's sleep of 300
        // s, so a run that waited for either of them fails the check. In the second case the
        // helper inherits the output pipe, so the end of the output alone cannot tell the client
        // that the engine has gone.
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(run(c.body, timings)) << error;
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        expectTheSoundLayout();
        EXPECT_LT(took, 60) << "the run waited for the helper";
        const pid_t group = std::stoi(readFile(pidFile));
        EXPECT_EQ(testing::waitForGroupToEnd(group), std::vector<pid_t>{});
    }
}

// The talvora-motor of this build.
std::string builtEngine()
{
#ifdef TALVORA_MOTOR_PATH
    return TALVORA_MOTOR_PATH;
#else
    return "";
#endif
}

// Copies the live view whenever a new layout is published, until `done`.
std::map<int, std::vector<Placement>> watchLive(LiveView& live, const std::atomic<bool>& done,
                                                std::atomic<bool>* stopAfterFirst)
{
    // The copies are kept by version and taken under the view's mutex, so each is a whole layout.
    // The view is polled every 2 ms, so a layout replaced between two looks is missed: the map is
    // a sample, not a full record.
    std::map<int, std::vector<Placement>> seen;
    while (!done) {
        {
            std::lock_guard<std::mutex> lock(live.mutex);
            if (live.version > 0 && !seen.count(live.version))
                seen[live.version] = live.placements;
        }
        // The stop is raised only once a layout has been seen, so the run that is being stopped
        // already has a complete layout to return.
        if (stopAfterFirst && !seen.empty())
            stopAfterFirst->store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return seen;
}

// Faults of a client layout by the independent checker; its length check uses the reach of
// the outlines, since the client's length also covers the engine's strip width.
std::vector<std::string> faults(const std::vector<Item>& items,
                                const std::vector<Placement>& placements, const Params& params)
{
    // Item k is paired with placement k, so the placements must be in item order. The outlines
    // come from the test library's own function, so an error in the client's placedOutline cannot
    // hide itself here.
    double reach = 0;
    for (size_t k = 0; k < items.size(); ++k)
        for (const testing::P2& p : testing::placedOutline(items[k], placements[k]))
            reach = std::max(reach, p.x);
    return testing::layoutFaults(items, placements, params, reach);
}

class RealEngine : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so a build without the engine
        // reports these tests as skipped and not as failed.
        if (builtEngine().empty())
            GTEST_SKIP() << "talvora-motor is not part of this build";
        setEnginePath(builtEngine());
        params.width = 800;
        params.gap = 2;
        params.threads = 2;
        params.live = &live;
        params.combinations = &combinations;
        params.progress = &progress;
    }
    void TearDown() override { setEnginePath(""); }

    std::vector<Item> items = testing::generatedItems(12);
    LiveView live;
    std::atomic<int> combinations{0};
    std::atomic<int> progress{0};
    Params params;
};

TEST_F(RealEngine, NestsAGeneratedMarkerAndEveryLayoutIsSound)
{
    // Two seconds is the shortest budget externalEngineAccepts allows, which keeps this test as
    // quick as a real run can be.
    params.seconds = 2;
    ASSERT_TRUE(externalEngineAccepts(items, params));
    std::atomic<bool> done{false};
    std::map<int, std::vector<Placement>> seen;
    std::thread watcher([&] { seen = watchLive(live, done, nullptr); });
    Result result;
    std::string error;
    const bool ok = runExternal(items, params, result, error);
    // The watcher loops until done is set, so this must come before the join. The join in turn
    // comes before the first assertion that could leave the test, because destroying a thread that
    // is still joinable ends the program, and before seen is read, which the watcher writes on
    // returning.
    done = true;
    watcher.join();
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(result.engine, "Quenby");
    EXPECT_EQ(result.placed, static_cast<int>(items.size()));
    EXPECT_EQ(result.message, "");
    EXPECT_FALSE(result.stopped);
    // Each accepted solution is published once, and this fixture's view starts at version 0, so
    // the two counts must agree.
    EXPECT_EQ(result.combinations, live.version);
    EXPECT_EQ(progress.load(), 1000);
    EXPECT_EQ(faults(items, result.placements, params), std::vector<std::string>{});
    for (const auto& [version, placements] : seen) {
        SCOPED_TRACE(version);
        EXPECT_EQ(faults(items, placements, params), std::vector<std::string>{});
    }
    double reach = 0;
    for (size_t k = 0; k < items.size(); ++k)
        reach =
            std::max(reach, core::geom::bbox(placedOutline(items[k], result.placements[k])).maxX);
    EXPECT_GE(result.length, reach);
    EXPECT_GT(result.efficiency, 0);
    EXPECT_LE(result.efficiency, 1);
}

TEST_F(RealEngine, StopEndsTheRunEarlyWithTheBestLayoutKept)
{
    // The budget is far longer than the 30 s allowed below, so a run that ended by its budget
    // could not pass for one ended by the stop.
    params.seconds = 60;
    std::atomic<bool> stop{false};
    params.stop = &stop;
    std::atomic<bool> done{false};
    std::thread watcher([&] { watchLive(live, done, &stop); });
    Result result;
    std::string error;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = runExternal(items, params, result, error);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    done = true;
    watcher.join();
    ASSERT_TRUE(ok) << error;
    EXPECT_TRUE(result.stopped);
    EXPECT_LT(took, 30) << "ended by the stop request, not by its budget";
    EXPECT_EQ(result.placed, static_cast<int>(items.size()));
    EXPECT_EQ(faults(items, result.placements, params), std::vector<std::string>{});
    RecordProperty("seconds", std::to_string(took));
}

} // namespace
} // namespace core::nest
