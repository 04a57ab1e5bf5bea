/*
 * Feeds whole command lines to parseStartupOptions and compares the resulting fields, covering
 * defaults, import lists, number reading, size grades and files to open. Many cases pin down which
 * arguments an option consumes, since that decides whether the next word is read as a value, an
 * option or a file.
 */
#include "app/startup/startup_options.h"

#include "core/units/testing/qt_printers.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>

namespace app {
namespace {

// Empty parts are skipped, so "" stands for a start without arguments; a single argument
// containing a space cannot be written this way.
StartupOptions parse(const QString& line)
{
    return parseStartupOptions(line.split(' ', Qt::SkipEmptyParts));
}

TEST(StartupOptions, Defaults)
{
    const StartupOptions o = parse("");
    EXPECT_TRUE(o.importPaths.isEmpty());
    EXPECT_FALSE(o.importReport);
    EXPECT_EQ(o.nestSeconds, -1.0);
    EXPECT_EQ(o.zoom, 0.0);
    EXPECT_EQ(o.fabricWidth, 0.0);
    EXPECT_FALSE(o.benchmark);
    EXPECT_EQ(o.benchmarkPieces, 2000);
    EXPECT_FALSE(o.noVsync);
}

TEST(StartupOptions, ImportLists)
{
    struct Row
    {
        QString line;
        QStringList paths;
        bool report;
    };
    // Both import options append to one list in command-line order, while the report flag follows
    // whichever came last.
    const Row rows[] = {
        {"--import a.dxf b.plt --grade P=2,M=3 --largura 1600", {"a.dxf", "b.plt"}, false},
        {"--import a.dxf --import-report b.plt", {"a.dxf", "b.plt"}, true},
        {"--import-report b.plt --import a.dxf", {"b.plt", "a.dxf"}, false},
        {"--import --encaixar", {}, false},
        {"--import-report", {}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line.toStdString());
        const StartupOptions o = parse(r.line);
        EXPECT_EQ(o.importPaths, r.paths);
        EXPECT_EQ(o.importReport, r.report);
    }
}

TEST(StartupOptions, ValuesAndNumbers)
{
    // Numbers read in the C locale even when the process runs in one with a decimal comma.
    const char* previous = std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
    const StartupOptions a = parse("--import a.dxf --encaixar --largura 1600.5mm --zoom -3");
    EXPECT_EQ(a.nestSeconds, 0.0);
    EXPECT_EQ(a.fabricWidth, 1600.5);
    EXPECT_EQ(a.zoom, -3.0);
    // setlocale returns null when pt_BR.UTF-8 is not installed. The locale was then left unchanged
    // and there is nothing to put back.
    if (previous)
        std::setlocale(LC_NUMERIC, "C");

    EXPECT_EQ(parse("--encaixar 12.5").nestSeconds, 12.5);
    EXPECT_EQ(parse("--encaixar abc").nestSeconds, 0.0);
    EXPECT_EQ(parse("--zoom").zoom, 0.0);
    EXPECT_EQ(parse("--benchmark 0").benchmarkPieces, 1);
    EXPECT_EQ(parse("--benchmark").benchmarkPieces, 2000);
    // "-5" begins with a dash, so --benchmark does not take it as its count. It is then passed
    // over as an unknown option and the default of 2000 stays, whereas --zoom above does take
    // "-3".
    const StartupOptions neg = parse("--benchmark -5");
    EXPECT_TRUE(neg.benchmark);
    EXPECT_EQ(neg.benchmarkPieces, 2000);
    EXPECT_EQ(parse("--benchmark 99999999999").benchmarkPieces, INT_MAX);
    EXPECT_TRUE(parse("--novsync").noVsync);
    const StartupOptions shots = parse("--screenshot a.png --import-shot --b.png");
    EXPECT_EQ(shots.screenshotPath, "a.png");
    EXPECT_EQ(shots.importShotPath, "--b.png"); // a consumed value is never an option
}

TEST(StartupOptions, SizeGrade)
{
    // M ends at 5 because the later entry overwrites 3, and "x" reads as 0 yet still makes an
    // entry. XX has the empty string as its canonical name, which is why 4 sits under "".
    const StartupOptions o = parse("--grade p=2,M=3,G,GG=x,XX=4,M=5,A=1=2");
    const std::map<std::string, int> expected = {{"P", 2}, {"M", 5}, {"GG", 0}, {"", 4}};
    EXPECT_EQ(o.sizeGrade, expected);
    // The value is taken whatever it is, even when it looks like an option.
    EXPECT_TRUE(parse("--grade --novsync").sizeGrade.empty());
    EXPECT_FALSE(parse("--grade --novsync").noVsync);
}

TEST(StartupOptions, FilesToOpen)
{
    // e.txt has no accepted ending and -f.mod begins with a dash. x.mod is consumed as the value
    // of --largura, so it never reaches the file check.
    const StartupOptions o = parse("a.MOD b.tlx c.zqmod d.ZQD e.txt -f.mod --largura x.mod");
    EXPECT_EQ(o.openPaths, (QStringList{"a.MOD", "b.tlx", "c.zqmod", "d.ZQD"}));
}

} // namespace
} // namespace app
