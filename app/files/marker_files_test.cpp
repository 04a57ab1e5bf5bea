/*
 * Pins the marker file format and the rules around it by building documents in memory, turning
 * them into bytes and reading them back. Round trips compare markerHash instead of the documents
 * themselves, and the same hash serves as the saved state against which isModified judges a page.
 * The tests also fix the limits on fabrics and file size, the choice of a display name and the
 * texts shown for failed reads. JSON keys and messages are compared literally, so a changed key or
 * text must be changed here too.
 */
#include "app/files/marker_files.h"

#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace marker_file {
namespace {

using marker_testing::place;
using marker_testing::square;

// Bytes that are no JSON, or hold something other than an object, give an empty object, so a bad
// parse shows up as missing members in the expectations.
QJsonObject parse(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// The values differ from what a missing member reads as in MembersAndProgram, so a member that
// toJson drops fails its check. Fabric width and shrink keep their defaults for a test to set.
MarkerFileMeta metaNamed(const QString& name)
{
    MarkerFileMeta m;
    m.name = name;
    m.nest.gap = 4;
    m.sense = marker_nest::SenseOne;
    m.nest.tiltDegrees = 2.5;
    m.nest.compact = false;
    return m;
}

TEST(MarkerFileMeta, MembersAndProgram)
{
    // The application version is process-wide and ends up in "programa"; it stays set for tests
    // that run later.
    QCoreApplication::setApplicationVersion(QStringLiteral("2026"));
    MarkerFileMeta m = metaNamed(QStringLiteral("Camisa"));
    m.fabricWidth = 1600;
    QJsonObject o = m.toJson();
    EXPECT_EQ(o.value("nome").toString(), "Camisa");
    EXPECT_EQ(o.value("largura").toDouble(), 1600);
    EXPECT_EQ(o.value("espacamento").toDouble(), 4);
    EXPECT_EQ(o.value("sentido").toInt(), 1);
    EXPECT_EQ(o.value("toleranciaGiro").toDouble(), 2.5);
    // The fallback of true makes a missing member fail here; with false, absent and false would
    // look the same.
    EXPECT_FALSE(o.value("compactar").toBool(true));
    EXPECT_FALSE(o.contains("reducao")); // 0 is not written
    EXPECT_EQ(o.value("programa").toString(), "Talvora 2026");
    m.nest.shrink = 1.5;
    EXPECT_EQ(m.toJson().value("reducao").toDouble(), 1.5);
}

// One document per fabric, each with pieces of its own size.
class MarkerFileForms : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        place(a, {square(100, 60, 60), square(80, 200, 60)});
        place(b, {square(50, 40, 40, "FORRO")});
    }
    Document a;
    Document b;
};

TEST_F(MarkerFileForms, OnePageOfFabricZeroIsThePlainMarker)
{
    const QJsonObject meta = metaNamed("Saia").toJson();
    const QByteArray bytes = markerFileBytes({{0, &a, meta}});
    // A single page of fabric 0 gets no container: the bytes are exactly the document's own JSON.
    EXPECT_EQ(bytes, a.toJson(meta));
    const MarkerFileContents c = readMarkerFileContents(bytes);
    ASSERT_EQ(c.entries.size(), 1u);
    EXPECT_EQ(c.entries[0].fabric, 0);
    Document back;
    QJsonObject backMeta;
    ASSERT_TRUE(back.fromJson(c.entries[0].marker, false, &backMeta, nullptr));
    EXPECT_EQ(markerHash(back), markerHash(a));
    EXPECT_EQ(backMeta, meta);
    // The path would supply "arquivo" if neither meta gave a name.
    EXPECT_EQ(markerName(c.top, backMeta, "/x/arquivo.tlx"), "Saia");
}

TEST_F(MarkerFileForms, SplitPagesMakeAContainerInFabricOrder)
{
    const QJsonObject metaA = metaNamed("Camisa").toJson();
    const QJsonObject metaB = metaNamed("Camisa forro").toJson();
    // Given out of order: written in ascending fabric number, the first page's meta on top.
    const QByteArray bytes = markerFileBytes({{2, &b, metaB}, {1, &a, metaA}});
    const QJsonObject top = parse(bytes);
    EXPECT_EQ(top.value("formato").toString(), "Talvora-encaixe");
    EXPECT_EQ(top.value("versao").toInt(), 1);
    EXPECT_EQ(top.value("meta").toObject(), metaA);
    const MarkerFileContents c = readMarkerFileContents(bytes);
    ASSERT_EQ(c.entries.size(), 2u);
    const Document* expected[] = {&a, &b};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // Entry 0 must be fabric 1 with document a, entry 1 fabric 2 with document b, although b
        // was passed first.
        EXPECT_EQ(c.entries[k].fabric, int(k) + 1);
        Document back;
        ASSERT_TRUE(back.fromJson(c.entries[k].marker, false, nullptr, nullptr));
        EXPECT_EQ(markerHash(back), markerHash(*expected[k]));
    }
    // A single page of a fabric above 0 is still a container.
    EXPECT_TRUE(parse(markerFileBytes({{2, &b, metaB}})).contains("tecidos"));
    // Without pages there are no bytes at all, not a container with an empty list.
    EXPECT_TRUE(markerFileBytes({}).isEmpty());
}

TEST(MarkerFileContents, FabricNumbersAndEntryLimit)
{
    QJsonArray fabrics;
    // -3 and 14 lie outside the accepted range and come back as 0 and 9; 8 is the tenth entry and
    // falls off the end.
    const double numbers[] = {-3, 14, 2, 1.7, 3, 4, 5, 6, 7, 8};
    for (double n : numbers)
        fabrics.append(QJsonObject{{"tecido", n}, {"encaixe", QJsonObject{{"n", n}}}});
    // Takes the place of the 1.7 entry, so that number is not read; a fabric given as text comes
    // back as 0.
    fabrics[3] = QJsonObject{{"tecido", "dois"}, {"encaixe", QJsonObject{}}};
    const QByteArray bytes = QJsonDocument(QJsonObject{{"tecidos", fabrics}}).toJson();
    const MarkerFileContents c = readMarkerFileContents(bytes);
    ASSERT_EQ(c.entries.size(), size_t(kMaxFabrics)); // the tenth is ignored
    const int expected[] = {0, 9, 2, 0, 3, 4, 5, 6, 7};
    for (int k = 0; k < kMaxFabrics; ++k)
        EXPECT_EQ(c.entries[size_t(k)].fabric, expected[k]) << k;
    // The limit changes the entry's fabric number (14 became 9), not the marker inside it, whose n
    // is still 14.
    EXPECT_EQ(parse(c.entries[1].marker).value("n").toInt(), 14);

    EXPECT_TRUE(readMarkerFileContents(R"({"tecidos": []})").entries.empty());
    // Text that is no JSON is one entry for the marker reader to refuse.
    EXPECT_EQ(readMarkerFileContents("não é json").entries.size(), 1u);
}

TEST(MarkerFileContents, PatternFilesAreToldApart)
{
    // Either format name sets the pattern flag and leaves no entries, so a pattern file offers
    // nothing to load as a marker.
    for (const char* format : {"Talvora-modelagem", "Ferunda-modelagem"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = QJsonDocument(QJsonObject{{"formato", format}}).toJson();
        const MarkerFileContents c = readMarkerFileContents(bytes);
        EXPECT_TRUE(c.pattern);
        EXPECT_TRUE(c.entries.empty());
    }
    EXPECT_FALSE(readMarkerFileContents(R"({"formato": "Talvora-encaixe"})").pattern);
}

TEST(MarkerFileName, FromMetaOrFileName)
{
    const QString path = "/m/verão camisa.v2.tlx";
    struct Row
    {
        const char* top;
        const char* entryMeta;
        QString expected;
    };
    // A meta object at the top decides alone: in the third row it is empty, and the entry's name
    // is passed over for the file name. The entry's meta counts when the top has none, as in the
    // second row. A name that is not a string, like 3, is ignored. The file name loses just its
    // last suffix, so "verão camisa.v2.tlx" gives "verão camisa.v2".
    const Row rows[] = {
        {R"({"meta": {"nome": "Topo"}})", R"({"nome": "Entrada"})", "Topo"},
        {R"({})", R"({"nome": "Entrada"})", "Entrada"},
        {R"({"meta": {}})", R"({"nome": "Entrada"})", "verão camisa.v2"},
        {R"({"meta": {"nome": 3}})", R"({})", "verão camisa.v2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.top);
        EXPECT_EQ(markerName(parse(r.top), parse(r.entryMeta), path), r.expected);
    }
}

TEST(MarkerFileRead, LimitAndMessages)
{
    // 300 * 1024 * 1024 is 314572800: a file of exactly that size passes, one byte more does not.
    EXPECT_FALSE(isTooLarge(314572800));
    EXPECT_TRUE(isTooLarge(314572801));
    QTemporaryDir dir;
    const QString big = dir.filePath("grande.tlx");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxFileBytes + 1)); // sparse: nothing is read
    }
    // A known content, to show that a refused read leaves the caller's buffer as it was.
    QByteArray bytes = "antes";
    EXPECT_EQ(readMarkerFile(big, bytes), ReadFailure::TooLarge);
    EXPECT_EQ(bytes, "antes");
    EXPECT_EQ(readFailureText(ReadFailure::TooLarge, big),
              "Arquivo grande demais para um encaixe (mais de 300 MB):\n" + big);
    const QString missing = dir.filePath("nao.tlx");
    EXPECT_EQ(readMarkerFile(missing, bytes), ReadFailure::CannotOpen);
    EXPECT_EQ(readFailureText(ReadFailure::CannotOpen, missing),
              "Não foi possível abrir:\n" + missing);
    const QString small = dir.filePath("pequeno.tlx");
    {
        // The scope's end closes the file and flushes the two bytes; without that, they could
        // still sit in the write buffer when the file is read below.
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    EXPECT_EQ(readMarkerFile(small, bytes), ReadFailure::None);
    EXPECT_EQ(bytes, "{}");
    EXPECT_TRUE(readFailureText(ReadFailure::None, small).isEmpty());
}

TEST(MarkerChanges, ModifiedAgainstTheSavedHash)
{
    Document d;
    EXPECT_TRUE(isEmpty(d));
    EXPECT_FALSE(isModified(d, 0)); // an empty page never counts
    place(d, {square(100, 60, 60), square(80, 200, 60)});
    EXPECT_TRUE(isModified(d, 0)); // a new page with pieces
    const size_t saved = markerHash(d);
    // Computing the hash must not change the document or depend on earlier calls, or an untouched
    // page would count as modified.
    EXPECT_EQ(markerHash(d), saved);
    EXPECT_FALSE(isModified(d, saved));
    d.select(0);
    d.moveSelection({5, 0});
    EXPECT_TRUE(isModified(d, saved));
    // The hash follows the content and not the number of edits, so undoing the move makes the page
    // count as saved again.
    d.undoStack()->undo();
    EXPECT_FALSE(isModified(d, saved));
    // Only suppressed copies left: still a page that counts.
    d.selectAll();
    d.suppressSelection();
    EXPECT_TRUE(d.pieces().empty());
    EXPECT_FALSE(isEmpty(d));
    EXPECT_TRUE(isModified(d, saved));
}

// Moulds that came without copies are work: such a page counts until it is saved, and a file of
// its pages holds them.
TEST(MarkerChanges, MouldsWithoutPiecesCount)
{
    Document d;
    d.setMolds({{"CAMISA", "FRENTE", "M", {{0, 0}, {300, 0}, {300, 200}}, {}}},
               {{"CAMISA", {{"M", 1}}}}, {{{"CAMISA", "FRENTE", "M"}, 0}}, {}, false);
    EXPECT_FALSE(isEmpty(d));
    EXPECT_TRUE(isModified(d, 0));
    const size_t saved = markerHash(d);
    EXPECT_FALSE(isModified(d, saved));
    // Passes no moulds and changes just the number kept for the mould from 0 to 2. The hash must
    // notice that, and the mould set before must remain, which the single "moldes" entry below
    // confirms.
    d.setMolds({}, {}, {{{"CAMISA", "FRENTE", "M"}, 2}}, {}, true);
    EXPECT_TRUE(isModified(d, saved));
    const QJsonObject file = parse(markerFileBytes({{0, &d, QJsonObject{}}}));
    EXPECT_EQ(file["moldes"].toArray().size(), 1);
}

TEST(MarkerFileName, SuffixAdded)
{
    // The suffix is recognised in upper or lower case and kept as typed; any other suffix stays
    // part of the name, with ".tlx" added behind it.
    EXPECT_EQ(withMarkerSuffix("/a/camisa"), "/a/camisa.tlx");
    EXPECT_EQ(withMarkerSuffix("/a/CAMISA.TLX"), "/a/CAMISA.TLX");
    EXPECT_EQ(withMarkerSuffix("/a/camisa.zqd"), "/a/camisa.zqd.tlx");
}

} // namespace
} // namespace marker_file
