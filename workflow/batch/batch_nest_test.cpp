/*
 * Runs the batch nesting on real files in a temporary folder and judges it by what is left there:
 * the names present, the bytes of the input and the written marker read back. The NestFile fixture
 * supplies the folder, the run's template and small helpers to write, nest, read and list, while
 * markerText and containerText make the inputs. The output names, guarded and batchPlotOptions are
 * tested apart, without the folder. Two things are shared across tests and so set explicitly: the
 * default locale, by the fixture, and the stored settings, by the plot options test.
 */
#include "workflow/batch/batch_nest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/nest/testing/scoped_env.h"
#include "core/settings/settings_store.h"
#include "core/settings/testing/settings_sandbox.h"
#include "io/export/output_settings.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"

namespace {

using core::nest::testing::ScopedEnv;
using marker_testing::place;
using marker_testing::rectangle;

// A marker of `count` rectangles parked off a 400 mm fabric, as the marker file's text.
QByteArray markerText(int count, const QJsonObject& meta = {}, double width = 400)
{
    Document d;
    std::vector<MarkerPiece> pieces;
    // The last coordinate is beyond the fabric for every width, so a piece found lying correctly
    // later was put there by the nest. For i = 4 and width 400 the numbers are 100, 60, 580 and
    // 600.
    for (int i = 0; i < count; ++i)
        pieces.push_back(
            rectangle(90 + 10 * (i % 3), 60, 100 + 120 * i, width + 200, "P" + std::to_string(i)));
    place(d, pieces);
    d.setFabricWidth(width);
    return d.toJson(meta);
}

// Adds a "nome" key beside the fabrics, so that a test can see whether keys the nesting does not
// use survive. A marker text of "{}" goes in as an empty object, which makes an entry that fails.
QByteArray containerText(const std::vector<std::pair<int, QByteArray>>& fabrics)
{
    QJsonArray array;
    for (const auto& [fabric, marker] : fabrics)
        array.append(
            QJsonObject{{"tecido", fabric}, {"encaixe", QJsonDocument::fromJson(marker).object()}});
    return QJsonDocument(QJsonObject{{"tecidos", array}, {"nome", "camisa"}})
        .toJson(QJsonDocument::Compact);
}

// Every piece lies on the fabric and none overlaps another.
void expectAllOnFabric(const QByteArray& marker, int count)
{
    // The ASSERT lines leave this helper alone, not the calling test, which goes on to its next
    // statement.
    Document d;
    QString error;
    ASSERT_TRUE(d.fromJson(marker, false, nullptr, &error)) << error.toStdString();
    ASSERT_EQ(d.pieces().size(), static_cast<size_t>(count));
    EXPECT_EQ(d.conflictCount(), 0);
    for (const MarkerPiece& p : d.pieces())
        EXPECT_TRUE(d.isPieceOk(p)) << p.name;
    EXPECT_TRUE(d.lastNest().valid);
}

// Each test gets a new fixture and with it an empty folder, so names such as m.tlx can be used
// again from test to test. params is the template handed to every run; a test that needs another
// one changes it before calling nest.
class NestFile : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(dir.isValid());
        params.seconds = 0; // one greedy pass: the tests stay quick
        // Differs from every gap the meta cases save or expect after clamping, so a 7 in the
        // output can be traced to the template.
        params.gap = 7;
        // The summary is formatted in the default locale; this one gives the decimal comma that
        // the single-marker test looks for.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    // The default locale belongs to the whole process, so the C locale is put back for tests that
    // run later.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Replaces an earlier file of the same name, which lets the case loops write m.tlx again.
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // A file that cannot be opened reads as empty, so compare with known, non-empty bytes to prove
    // that it is there.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Lists folders as well as files, so anything left behind shows. The order is by name, and the
    // expected lists have to follow it.
    QStringList files() const
    {
        return QDir(dir.path())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Goes straight to nestFile without guarded, so an exception from the run would fail the test
    // instead of becoming a result.
    BatchFileResult nest(const QString& path, bool overwrite = false, bool plt = false) const
    {
        return batch::nestFile(path, params, overwrite, plt, PltOptions{});
    }

    QTemporaryDir dir;
    core::nest::Params params;
};

TEST_F(NestFile, SingleMarkerGoesBesideTheInputWithItsOwnPlot)
{
    const QByteArray input = markerText(5);
    const QString path = write("camisa.tlx", input);
    // A plot the user imported the pattern from: the queue must not touch it.
    const QString ownPlot = write("camisa.plt", "IN;PU0,0;PD100,0;");

    // Plots are asked for, so a plot named after the bare stem would replace camisa.plt; the
    // listing and the bytes below rule that out.
    const BatchFileResult r = nest(path, false, true);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_EQ(r.outputPath, dir.filePath("camisa - encaixado.tlx"));
    EXPECT_EQ(files(), (QStringList{"camisa - encaixado.plt", "camisa - encaixado.tlx",
                                    "camisa.plt", "camisa.tlx"}));
    EXPECT_EQ(read(path), input);
    EXPECT_EQ(read(ownPlot), "IN;PU0,0;PD100,0;");
    EXPECT_TRUE(read(dir.filePath("camisa - encaixado.plt")).startsWith("IN;"));
    // "%1 m · %2% · %3/%4 peças" in the default locale.
    EXPECT_TRUE(r.text.startsWith("0,")) << r.text.toStdString();
    EXPECT_TRUE(r.text.endsWith("% · 5/5 peças")) << r.text.toStdString();
    // The separator would appear if a second line had been joined, such as the one for a plot that
    // was not saved.
    EXPECT_FALSE(r.text.contains('|'));

    const QByteArray output = read(r.outputPath);
    expectAllOnFabric(output, 5);
    const QJsonObject meta = QJsonDocument::fromJson(output).object()["meta"].toObject();
    EXPECT_TRUE(meta["programa"].toString().startsWith("Talvora "));
}

// The input ends in .zqd, and the listing shows that overwriting keeps that name: no .tlx is made
// beside it, and no plot when none is asked for.
TEST_F(NestFile, OverwriteWritesTheMarkerBackIntoTheInput)
{
    const QString path = write("calca.zqd", markerText(3));
    const BatchFileResult r = nest(path, true, false);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_EQ(r.outputPath, path);
    EXPECT_EQ(files(), QStringList{"calca.zqd"});
    expectAllOnFabric(read(path), 3);
}

TEST_F(NestFile, ContainerNestsEveryFabricIntoOneFileWithAPlotEach)
{
    // Fabrics 1 and 3 leave a gap in the numbers, so using the position in the list as the number
    // would show. The second is also narrower, 300 against 400, and each has its own piece count.
    const QString path =
        write("jaqueta.tlx", containerText({{1, markerText(4)}, {3, markerText(2, {}, 300)}}));
    const BatchFileResult r = nest(path, false, true);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    // One line per fabric and none for a plot, so two parts also mean that both plots were saved.
    const QStringList lines = r.text.split(" | ");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("tecido 1: ") && lines[0].endsWith("4/4 peças"));
    EXPECT_TRUE(lines[1].startsWith("tecido 3: ") && lines[1].endsWith("2/2 peças"));
    EXPECT_EQ(files(), (QStringList{"jaqueta - encaixado - Tecido 1.plt",
                                    "jaqueta - encaixado - Tecido 3.plt", "jaqueta - encaixado.tlx",
                                    "jaqueta.tlx"}));

    const QJsonObject top = QJsonDocument::fromJson(read(r.outputPath)).object();
    EXPECT_EQ(top["nome"].toString(), "camisa"); // other top-level keys stay as read
    const QJsonArray fabrics = top["tecidos"].toArray();
    ASSERT_EQ(fabrics.size(), 2);
    EXPECT_EQ(fabrics[0].toObject()["tecido"].toInt(), 1);
    EXPECT_EQ(fabrics[1].toObject()["tecido"].toInt(), 3);
    const std::vector<int> counts{4, 2};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // Each "encaixe" is written out as a text of its own, because expectAllOnFabric reads a
        // complete marker.
        expectAllOnFabric(QJsonDocument(fabrics[k].toObject()["encaixe"].toObject()).toJson(),
                          counts[k]);
    }
}

// The gap and shrink each run used come back in the written marker's last-nest record.
TEST_F(NestFile, MetaValuesAreClampedAndMissingOnesFallBack)
{
    struct Case
    {
        const char* name;
        QJsonObject meta;
        double gap;
        double shrink;
    };
    // The limits show in the expected values: a gap of 45 comes back as 30 and a shrink of 9 as 5,
    // while negative ones become 0. A value of the wrong type counts as absent, so "x" gives the
    // template's 7 and true gives no shrink.
    const std::vector<Case> cases{
        {"within range", {{"espacamento", 4.5}, {"reducao", 1.5}}, 4.5, 1.5},
        {"too large", {{"espacamento", 45}, {"reducao", 9}}, 30, 5},
        {"negative", {{"espacamento", -3}, {"reducao", -1}}, 0, 0},
        {"absent: the template's gap, no shrink", {}, 7, 0},
        {"not numbers", {{"espacamento", "x"}, {"reducao", true}}, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Input and output names are the same in each case; the save replaces the marker of the
        // case before.
        const QString path = write("m.tlx", markerText(3, c.meta));
        const BatchFileResult r = nest(path);
        ASSERT_TRUE(r.ok) << r.text.toStdString();
        const QJsonObject out = QJsonDocument::fromJson(read(r.outputPath)).object();
        EXPECT_DOUBLE_EQ(out["ultimoEncaixe"].toObject()["espacamento"].toDouble(), c.gap);
        // A missing key reads as 0 here, so a marker that records no shrink and one that records 0
        // both pass.
        EXPECT_DOUBLE_EQ(out["reducaoEncaixe"].toDouble(0), c.shrink);
    }
}

// Every failure leaves the folder as it was: the input unchanged, nothing written beside it.
TEST_F(NestFile, FailuresLeaveNoOutputAndTheInputUnchanged)
{
    // The document still holds its piece, but a suppressed piece is not offered for nesting, so
    // the item list is empty.
    Document onlySuppressed;
    place(onlySuppressed, {rectangle(50, 50, 100, 100)});
    onlySuppressed.select(0);
    onlySuppressed.suppressSelection();

    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // Between them the cases stop nestFile at different stages: the entry count, the marker
    // reader, the item list and, for the second fabric, after the first has already been nested.
    // Ten entries are one more than kMaxFabrics allows.
    const std::vector<Case> cases{
        {"no fabric entries", R"({"tecidos":[]})", "arquivo sem encaixe"},
        {"fabrics not an array", R"({"tecidos":5})", "arquivo sem encaixe"},
        {"not JSON", "PU0,0;PD10,10;", "O arquivo não é um encaixe válido ("},
        {"not a marker", R"({"formato":"outro"})", "Este arquivo não é um encaixe do Talvora."},
        {"nothing to nest", onlySuppressed.toJson({}), "nenhuma peça para encaixar"},
        {"second fabric fails", containerText({{1, markerText(2)}, {2, "{}"}}),
         "Este arquivo não é um encaixe do Talvora."},
        {"ten fabrics",
         containerText(std::vector<std::pair<int, QByteArray>>(10, {1, markerText(1)})),
         "arquivo com mais de 9 tecidos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write("m.tlx", c.bytes);
        const BatchFileResult r = nest(path, false, true);
        EXPECT_FALSE(r.ok);
        // Compared by its start because the message for text that is not JSON goes on after the
        // bracket.
        EXPECT_TRUE(r.text.startsWith(c.text)) << r.text.toStdString();
        EXPECT_TRUE(r.outputPath.isEmpty());
        EXPECT_EQ(files(), QStringList{"m.tlx"});
        EXPECT_EQ(read(path), c.bytes);
        // Here the output path is the input itself, so a save made too early would destroy the
        // user's file.
        EXPECT_FALSE(nest(path, true, true).ok); // overwriting the input
        EXPECT_EQ(read(path), c.bytes);
    }
}

TEST_F(NestFile, UnreadableTooLargeAndUnwritableFiles)
{
    BatchFileResult r = nest(dir.filePath("falta.tlx"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.startsWith("não abriu: ")) << r.text.toStdString();
    // Something must follow the fixed words: the system's reason for the failure.
    EXPECT_GT(r.text.size(), QString("não abriu: ").size());

    {
        // The inner block closes the file before nestFile opens it. One byte over the limit is the
        // smallest size refused: 314572801 against 314572800.
        QFile big(dir.filePath("grande.tlx"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(batch::kMaxFileBytes + 1)); // sparse: nothing is really written
    }
    r = nest(dir.filePath("grande.tlx"));
    EXPECT_EQ(r.text, "arquivo grande demais");
    // Removed so that the listing at the end of the test holds just the names of the next step.
    QFile::remove(dir.filePath("grande.tlx"));

    // The output name is taken by a folder: the save fails and nothing else is written.
    const QByteArray input = markerText(2);
    const QString path = write("m.tlx", input);
    ASSERT_TRUE(QDir(dir.path()).mkdir("m - encaixado.tlx"));
    r = nest(path, false, true);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.startsWith("não salvou: ")) << r.text.toStdString();
    // A plot was asked for and is absent, since plots are written after the marker is saved.
    EXPECT_EQ(files(), (QStringList{"m - encaixado.tlx", "m.tlx"}));
    EXPECT_EQ(read(path), input);
}

TEST_F(NestFile, AStopBeforeTheFirstLayoutFailsTheFile)
{
    const QByteArray input = markerText(3);
    const QString path = write("m.tlx", input);
    // params keeps a pointer, so the flag has to outlive the run. It is set beforehand, which
    // leaves the run no time for a first layout.
    std::atomic<bool> stop{true};
    params.stop = &stop;
    const BatchFileResult r = nest(path, false, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "interrompido antes do primeiro encaixe");
    EXPECT_EQ(files(), QStringList{"m.tlx"});
    EXPECT_EQ(read(path), input);
}

TEST_F(NestFile, CheckLinesOnStandardErrorWhenAsked)
{
    const QString path = write("m.tlx", markerText(3));
    // The same input is nested twice, without and with the variable; ScopedEnv keeps each setting
    // to its own pass.
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        const ScopedEnv debug("ZQ_DEBUG_FILA", asked ? "1" : nullptr);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(nest(path).ok);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.empty(), !asked);
        if (asked) {
            // Comparing the whole text also proves that no piece line came before it: the three
            // pieces read back where they were written, with the same names and turns.
            EXPECT_EQ(err, "fila: depois do encaixe 3/3 sobrepostas=0 | relido 3 sobrepostas=0 | "
                           "itens=3 r.placed=3\n");
        }
    }
}

// "camisa.v2.zqd" checks that only the last suffix goes, and "camisa.plt" that a plot used as
// input does not get its own name back. The paths are plain text here; no such files are needed.
TEST(NestFileNames, OutputsAreNamedAfterTheInputStem)
{
    EXPECT_EQ(batch::nestedMarkerPath("/a/camisa.tlx"), "/a/camisa - encaixado.tlx");
    EXPECT_EQ(batch::nestedMarkerPath("/a/camisa.v2.zqd"), "/a/camisa.v2 - encaixado.tlx");
    EXPECT_EQ(batch::nestedPlotPath("/a/camisa.plt", false, 0), "/a/camisa - encaixado.plt");
    EXPECT_EQ(batch::nestedPlotPath("/a/camisa.tlx", true, 3),
              "/a/camisa - encaixado - Tecido 3.plt");
}

// The int 42 is not a std::exception and so reaches the catch-all. The last call throws nothing
// and must keep its own result.
TEST(NestFileGuard, EverythingThrownBecomesAFailedResult)
{
    BatchFileResult r =
        batch::guarded([]() -> BatchFileResult { throw std::runtime_error("sem memória"); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "erro: sem memória");
    r = batch::guarded([]() -> BatchFileResult { throw 42; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "erro: falha desconhecida");
    r = batch::guarded([] { return BatchFileResult{true, "ok", "/x"}; });
    EXPECT_TRUE(r.ok);
}

// The queue's plots carry what an HP-GL plot carries, whatever format was exported last.
TEST(BatchPlotOptions, HpglContentsWhateverFormatWasUsedLast)
{
    // Values stored by an earlier test would otherwise decide what this one loads.
    testing_support::clearSettings();
    // Each format gets a different mark: a 12 mm label for HP-GL, no frame for HP-GL/2, no grain
    // under "matriz". Whichever shows up in the options tells where the contents were loaded from.
    settings::setValues({{"out/hpgl/labelMm", 12},
                         {"out/hpgl2/frame", false},
                         {"out/matriz/grain", false},
                         {"plt/paper", 900}});
    struct Case
    {
        int format;
        bool hpgl2;
        bool frame;
    };
    // Only the HP-GL/2 case may lose its frame; the cutter and DXF cases must give the same
    // contents as plain HP-GL.
    for (const Case c : {Case{kFormatIsoFaca, false, true}, Case{kFormatDxfAama, false, true},
                         Case{kFormatHpgl, false, true}, Case{kFormatHpgl2, true, false}}) {
        SCOPED_TRACE(c.format);
        settings::setValue("out/format", c.format);
        const PltOptions o = batch::batchPlotOptions(15);
        EXPECT_EQ(o.hpgl2, c.hpgl2);
        EXPECT_EQ(o.contents.frame, c.frame);
        EXPECT_TRUE(o.contents.grain);
        EXPECT_TRUE(o.contents.type);
        // No label size is stored for HP-GL/2, so it falls back to the 15 passed in, while the
        // others take the stored 12.
        EXPECT_DOUBLE_EQ(o.contents.labelMm, c.hpgl2 ? 15 : 12);
        EXPECT_DOUBLE_EQ(o.paper, 900);
        EXPECT_TRUE(o.infoLines.empty());
    }
}

} // namespace
