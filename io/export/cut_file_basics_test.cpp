/*
 * Checks the cutting-file helpers against worked values: cutting order, placement, clipped
 * internal lines and their kinds, number and name formatting, and file storage. The table-driven
 * tests name the failing row through SCOPED_TRACE. The storage tests work in temporary
 * directories; those that start from an existing file also list the directory, so a leftover
 * temporary file would show. The last test changes settings of the whole process and puts them
 * back before it checks the result.
 */
#include "io/export/cut_file_basics.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

#include "io/export/testing/export_fixtures.h"

namespace {

using core::Vec2;
using export_testing::box;
using export_testing::placed;

// Binary mode keeps line ends as stored, so the comparison is byte for byte. A file that cannot be
// opened reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CutOrder, KeepsPiecesOfThreePointsByLeftEdgeInMarkerOrderOnTies)
{
    // The left edges are 300, 100, 50, 100 and 0. The piece at 50 has only two points and drops
    // out, and A1 stays ahead of A2 at the shared edge 100.
    const std::vector<MarkerPiece> pieces{
        placed(box(300, 0, 400, 50), "C"),         placed(box(100, 0, 200, 50), "A1"),
        placed({{50, 0}, {90, 10}}, "TWO POINTS"), placed(box(100, 60, 150, 90), "A2"),
        placed(box(0, 0, 10, 10), "FIRST"),
    };
    std::vector<std::string> names;
    for (const MarkerPiece* p : core::cutOrder(pieces))
        names.push_back(p->piece);
    EXPECT_EQ(names, (std::vector<std::string>{"FIRST", "A1", "A2", "C"}));
    // The marker length counts every piece, also the one left out of the cut.
    EXPECT_EQ(core::markerLength(pieces), 400);
    // The largest right edge here is -10, so the starting value 0 wins.
    EXPECT_EQ(core::markerLength({placed({{-50, 0}, {-10, 5}, {-20, 9}})}), 0);
    EXPECT_EQ(core::markerLength({}), 0);
}

TEST(PlacedPolyline, MapsOwnPointsThroughTheState)
{
    MarkerPiece p = placed(box(-10, -5, 10, 5));
    // The third member set to true turns the piece by half a turn: (1, 2) lands at (100 - 1, 200 -
    // 2).
    p.state = {100, 200, true, false, 0, false};
    EXPECT_EQ(core::placedPolyline(p, {{1, 2}, {-3, 0}}),
              (std::vector<Vec2>{{99, 198}, {103, 200}}));
}

TEST(PlacedInternals, LinesEndAtTheOutlineAndKeepTheirKinds)
{
    using K = core::LineKind;
    using Line = std::vector<Vec2>;
    struct Case
    {
        const char* what;
        Line line;
        K kind;
        std::vector<Line> parts; // placed: the piece lies at (100, 200)
        K placedKind;
    };
    // The box spans -10 to 10 by -5 to 5, so once placed it covers x 90 to 110 and y 195 to 205;
    // clipped ends fall on those edges.
    const Case cases[] = {
        {"inside", {{-5, 0}, {5, 0}}, K::Drawn, {{{95, 200}, {105, 200}}}, K::Drawn},
        {"past the outline on one side",
         {{-108, 0}, {5, 0}},
         K::Drawn,
         {{{90, 200}, {105, 200}}},
         K::Drawn},
        {"out and in again",
         {{-20, 4}, {0, 4}, {0, -20}},
         K::Unknown,
         {{{90, 204}, {100, 204}, {100, 195}}},
         K::Unknown},
        {"wholly outside", {{20, 0}, {30, 0}}, K::CutOut, {}, K::CutOut},
        {"a closed loop inside stays closed",
         {{-2, -2}, {2, -2}, {2, 2}, {-2, -2}},
         K::CutOut,
         {{{98, 198}, {102, 198}, {102, 202}, {98, 198}}},
         K::CutOut},
        // Short lines at the outline: notches when their kind is unknown, by their shape.
        {"unknown, notch-shaped",
         {{-10, 1}, {-7, 1}},
         K::Unknown,
         {{{90, 201}, {93, 201}}},
         K::Notch},
        {"drawn, notch-shaped", {{-10, 1}, {-7, 1}}, K::Drawn, {{{90, 201}, {93, 201}}}, K::Drawn},
        {"a notch mark of any shape",
         {{0, -5}, {0, 5}},
         K::Notch,
         {{{100, 195}, {100, 205}}},
         K::Notch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkerPiece p = placed(box(-10, -5, 10, 5));
        p.addInternal(c.line, c.kind);
        p.state = {100, 200, false, false, 0, false};
        p.updateOutline();
        std::vector<Line> parts;
        for (const core::PlacedLine& l : core::placedInternals(p)) {
            parts.push_back(l.points);
            EXPECT_EQ(l.kind, c.placedKind);
        }
        // A line wholly outside yields no parts, so the kind check inside the loop never runs for
        // it; the isNotchMark check below still does.
        EXPECT_EQ(parts, c.parts);
        EXPECT_EQ(core::isNotchMark(p, 0), c.placedKind == K::Notch);
    }
}

TEST(FormatFixed, FixedDecimalsWithoutMinusZero)
{
    struct Case
    {
        double x;
        int decimals;
        const char* text;
    };
    // Decimals outside 0 to 6 are clamped: 9 gives six places for 1.5, and -3 gives none for 1.25.
    const Case cases[] = {
        {-0.00004, 4, "0.0000"}, {-0.00006, 4, "-0.0001"}, {-0.0, 4, "0.0000"},
        {-0.4, 0, "0"},          {1.5, 9, "1.500000"},     {1.25, -3, "1"},
        {1500, 2, "1500.00"},    {-12.345, 1, "-12.3"},    {1234567.891, 2, "1234567.89"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::formatFixed(c.x, c.decimals), c.text);
    }
    export_testing::CommaLocale comma;
    // Without an active comma locale the next check would pass without proving anything, so the
    // test stops here.
    ASSERT_TRUE(comma.active);
    EXPECT_EQ(core::formatFixed(1234.5, 2), "1234.50");
}

TEST(AsciiText, FoldsAccentsAndDropsWhatCuttingSoftwareCannotRead)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Only the accented letter turns into a capital, its neighbours keep their case: "ç" gives "C"
    // inside "CalCa". Each parenthesis becomes one space, hence the two spaces before "P".
    const Case cases[] = {
        {"Calça (P)", "CalCa  P "},
        {"\xc3\x81gua \xc3\xa9 \xc3\xa3o \xc3\x94", "Agua E Ao O"},
        {"10 \xe2\x82\xac", "10 "},     // euro sign: three bytes dropped together
        {"\xc3\x91", ""},               // N-tilde is not in the table
        {"fim\xc3", "fim"},             // a lead byte at the very end
        {"a\tb\nc\x1f\x7f", "abc\x7f"}, // control bytes go, DEL is kept
        {"\xbf\xbf"
         "x",
         "x"}, // stray continuation bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(core::asciiText(c.in), c.out);
    }
}

TEST(WriteTextFile, WritesTheExactBytesAndReplacesTheOldFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("risco.iso").toStdString();
    // The old content is far longer than the new eight bytes, so a file overwritten in place
    // without being cut short would show a tail of x.
    std::ofstream(path) << std::string(5000, 'x');
    std::string error;
    ASSERT_TRUE(
        core::writeTextFile(QString::fromStdString(path).toStdWString(), "G00\nM30\n", error));
    EXPECT_EQ(readFile(path), "G00\nM30\n");
    EXPECT_EQ(error, "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"risco.iso"});
}

TEST(WriteTextFile, AFileThatCannotBeCreatedIsReported)
{
    QTemporaryDir dir;
    // The first path lies in a folder that does not exist, the second is the directory itself;
    // both must fail at creation, before any writing.
    for (const QString& path : {dir.filePath("sem/pasta.iso"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        std::string error;
        EXPECT_FALSE(core::writeTextFile(path.toStdWString(), "x\n", error));
        EXPECT_EQ(error, "Não foi possível criar o arquivo.");
    }
}

// A write that fails half way (here: the file-size limit of the process) leaves the previous
// file as it was and says so.
TEST(WriteTextFile, AFailedWriteKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("risco.dxf").toStdString();
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the limit is lowered.
    std::ofstream(path) << "bom";
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit drops, far below the 100000 bytes to be written; with the hard limit
    // untouched the process may raise it again.
    small.rlim_cur = 4096;
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the writer can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The result is kept in a variable so that the limit and the signal handler are restored
    // before any expectation runs.
    const bool written = core::writeTextFile(QString::fromStdString(path).toStdWString(),
                                             std::string(100000, 'y'), error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "Não foi possível gravar o arquivo.");
    EXPECT_EQ(readFile(path), "bom");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"risco.dxf"});
}

} // namespace
