// Black-box tests of the run: the built talvora-motor on small instance files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/src/main/testing/run_motor.h"

namespace motor {
namespace {

using testing::run_motor;

// The inside of an instance object, to which write_instance adds the name and the braces. The
// demands 2, 1 and 0 ask for three placed copies. Item 5, with demand 0, is there so that a
// carried layout can name an item that the file lists but the run does not know.
const char* const kItems =
    R"("min_item_separation":0,"strip_height":100,"items":[)"
    R"({"id":1,"demand":2,"shape":{"type":"rectangle","data":{"x_min":0,"y_min":0,"width":40,"height":30}},)"
    R"("orientation":{"rotation":{"mode":"discrete","angles":[0,90]}}},)"
    R"({"id":2,"demand":1,"shape":{"type":"simple_polygon","data":[[10,10],[60,10],[10,50],[10,10]]},)"
    R"("orientation":{"rotation":{"mode":"discrete","angles":[0,180]},"reflection_axes":[0]}},)"
    R"({"id":5,"demand":0,"shape":{"type":"rectangle","data":{"x_min":0,"y_min":0,"width":5,"height":5}},)"
    R"("orientation":{"rotation":{"mode":"continuous"}}}])";

// One placed item of a carried layout, with the rotation in degrees. std::to_string writes six
// decimals, so 75 goes in as 75.000000, while the engine prints 75.0. The reflected key is written
// only when it is true.
std::string placed(int id, float rotation, float x, float y, bool reflected = false)
{
    return std::string(R"({"item_id":)") + std::to_string(id) + R"(,"transformation":{)" +
           (reflected ? R"("reflected":true,)" : "") + R"("rotation":)" + std::to_string(rotation) +
           R"(,"translation":[)" + std::to_string(x) + "," + std::to_string(y) + "]}}";
}

// A carried layout record. The densities and the run time are plain zeros, but run_time_sec has to
// be present for the layout to be read at all.
std::string solution(float width, const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& i : items)
        list += (list.empty() ? "" : ",") + i;
    return R"({"strip_width":)" + std::to_string(width) +
           R"(,"layout":{"container_id":0,"placed_items":[)" + list +
           R"(],"density":0},"density":0,"run_time_sec":0})";
}

// A feasible carried layout of the three copies on a strip 100 wide.
// A SOLUCAO line without its run_time_sec value, the whole seconds since the start: a slow
// start (a sanitizer build on a busy machine) may cross a second where a quick one does not.
std::string without_run_time(std::string line)
{
    const std::string key = "\"run_time_sec\":";
    const std::size_t at = line.find(key);
    if (at == std::string::npos)
        return line;
    // Only the digits after the key are cut, so the key itself stays and two lines still differ if
    // one of them lacks it.
    std::size_t end = at + key.size();
    while (end < line.size() && line[end] >= '0' && line[end] <= '9')
        ++end;
    return line.erase(at + key.size(), end - at - key.size());
}

// The rectangle at (1, 1) covers x 1 to 41 and y 1 to 31. Turned by 90 degrees and moved to (75,
// 1), its copy covers x 45 to 75 and y 1 to 41. The reflected triangle has its y values negated
// before the move, which puts its corners at (1, 89), (51, 89) and (1, 49). The three stay apart
// and clear of the strip's edges.
std::vector<std::string> feasible_items()
{
    return {placed(1, 0, 1, 1), placed(1, 90, 75, 1), placed(2, 0, -9, 99, true)};
}

class RunTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        for (const std::string& p : files_)
            std::remove(p.c_str());
    }
    std::string write_instance(const std::string& solution_json = "")
    {
        // mkstemp replaces the X characters in place and creates the file, so the array must be
        // writable. The descriptor is closed because the stream opens the file again by name.
        char name[] = "/tmp/talvora_run_testXXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        std::ofstream f(name);
        f << "{\"name\":\"t\"," << kItems;
        if (!solution_json.empty())
            f << ",\"solution\":" << solution_json;
        f << "}";
        // Recorded for TearDown, since one test may write several files.
        files_.push_back(name);
        return name;
    }

  private:
    std::vector<std::string> files_;
};

// Text after the last line feed is dropped, so a line that was never finished shows up as a
// missing line in the counts.
std::vector<std::string> lines_of(const std::string& out)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        if (end == std::string::npos)
            break;
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Returns the width as it is spelled, up to the next comma, so callers compare text such as 100.0.
// The line must contain the key.
std::string width_of(const std::string& solucao_line)
{
    const std::string key = "\"strip_width\":";
    const std::size_t p = solucao_line.find(key) + key.size();
    return solucao_line.substr(p, solucao_line.find(',', p) - p);
}

TEST_F(RunTest, ClosedInputGivesTheStopSequence)
{
    const auto run = run_motor(TALVORA_MOTOR_PATH, {write_instance(), "--tempo", "2"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    const auto lines = lines_of(run.out);
    // Six is the shortest normal run: two phase lines, the start layout, the final layout twice
    // and FIM. With no narrower layout found, both final lines repeat the start line in full.
    ASSERT_EQ(lines.size(), 6u) << run.out;
    EXPECT_EQ(lines[0], "FASE explorar");
    EXPECT_EQ(lines[1].rfind("SOLUCAO {\"strip_width\":", 0), 0u);
    EXPECT_EQ(lines[2], "FASE comprimir");
    EXPECT_EQ(lines[3], lines[1]);
    EXPECT_EQ(lines[4], lines[1]);
    EXPECT_EQ(lines[5], "FIM");
}

TEST_F(RunTest, StartLayoutDependsOnTheSeedOnly)
{
    const std::string path = write_instance();
    // Gives the start layout's line for one worker count and seed, or an empty string when the run
    // printed too little. The check on the first result keeps two empty strings from passing as
    // equal.
    auto start = [&](const char* workers, const char* seed) {
        const auto run =
            run_motor(TALVORA_MOTOR_PATH, {path, "--nucleos", workers, "--semente", seed});
        EXPECT_EQ(run.exit_status, 0);
        const auto lines = lines_of(run.out);
        return lines.size() > 1 ? without_run_time(lines[1]) : std::string();
    };
    const std::string one = start("1", "9");
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(start("4", "9"), one);
    EXPECT_EQ(start("2", "9"), one);
}

TEST_F(RunTest, CarriedLayoutIsTheStart)
{
    const auto run =
        run_motor(TALVORA_MOTOR_PATH, {write_instance(solution(100, feasible_items()))});
    EXPECT_EQ(run.exit_status, 0);
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out;
    // The file's width of 100 comes back unchanged, and the next check finds the turned rectangle
    // where the file put it, so no new start layout was built.
    EXPECT_EQ(width_of(lines[1]), "100.0");
    EXPECT_NE(lines[1].find(
                  R"({"item_id":1,"transformation":{"rotation":90.0,"translation":[75.0,1.0]}})"),
              std::string::npos)
        << lines[1];
}

TEST_F(RunTest, UnreadableCarriedLayoutIsIgnored)
{
    // `run_time_sec` missing: the file reads as a plain instance and the start layout is built.
    std::string broken = solution(100, feasible_items());
    // Cuts the key together with the comma before it, so the text stays valid JSON and only the
    // record is incomplete.
    broken.erase(broken.find(",\"run_time_sec\":0"), std::string(",\"run_time_sec\":0").size());
    const auto run = run_motor(TALVORA_MOTOR_PATH, {write_instance(broken)});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out;
    // A width other than the carried 100 shows that the start layout was built anew.
    EXPECT_NE(width_of(lines[1]), "100.0");
}

TEST_F(RunTest, BadCarriedLayoutsEndWithOneErroLine)
{
    struct Case
    {
        const char* name;
        std::string solution;
        std::string line;
    };
    // Entries 0 and 1 are the two rectangles and entry 2 is the triangle; the cases below replace
    // one of them or change the width.
    auto items = feasible_items();
    // In the overlap case the second rectangle covers x 20 to 60 and y 20 to 50. It meets the
    // first one but stays below the triangle's slanted side, hence 2 of 3. At width 60 only the
    // turned rectangle, which reaches x 75, crosses the edge. In the last case the first rectangle
    // starts at x 0, and touching the edge already counts as a collision.
    const Case cases[] = {
        {"item of demand 0", solution(100, {placed(5, 0, 50, 50)}), "ERRO unknown item ID 5"},
        {"unknown item", solution(100, {placed(99, 0, 50, 50)}), "ERRO unknown item ID 99"},
        {"beyond demand", solution(100, {placed(2, 0, 0, 0), placed(2, 0, 50, 0)}),
         "ERRO solution places item 2 more often than its demand"},
        {"zero width", solution(0, {}), "ERRO strip width must be positive"},
        {"overlap", solution(100, {items[0], placed(1, 0, 20, 20), items[2]}),
         "ERRO carried solution is not free of overlap: 2 of 3 placed items overlap or lie outside "
         "the strip"},
        {"outside the strip", solution(60, items),
         "ERRO carried solution is not free of overlap: 1 of 3 placed items overlap or lie outside "
         "the strip"},
        {"touching the strip's edge", solution(100, {placed(1, 0, 0, 1), items[1], items[2]}),
         "ERRO carried solution is not free of overlap: 1 of 3 placed items overlap or lie outside "
         "the strip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = run_motor(TALVORA_MOTOR_PATH, {write_instance(c.solution)});
        EXPECT_EQ(run.exit_status, 1);
        // The whole output is compared, so a phase line before the error or any line after it
        // would fail the case.
        EXPECT_EQ(run.out, c.line + "\n");
        EXPECT_EQ(run.err, "");
    }
}

} // namespace
} // namespace motor
