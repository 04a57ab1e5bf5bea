/*
 * Checks the export from the naming of a file down to the geometry inside it. The first tests
 * compare texts and paths row by row; those on the ExportWrite fixture write two known pieces to a
 * temporary folder and compare status lines and first bytes. The last group reads the files back:
 * writtenOutlines turns each format into paths in marker coordinates and isOutlineOf compares them
 * with the pieces as placed, which shows that none was moved or clipped. Status texts carry
 * decimal commas, so tests that compare lengths set the Brazilian locale first.
 */
#include "app/files/export_flow.h"

#include "app/files/import_flow.h"
#include "core/units/testing/qt_printers.h"
#include "io/export/iso_faca_writer.h"
#include "io/export/testing/hpgl_moves.h"
#include "io/import/dxf_reader.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace export_flow {
namespace {

using marker_testing::place;
using marker_testing::square;

TEST(ExportFlow, BaseName)
{
    struct Row
    {
        QString tab;
        int fabric;
        QString label;
        QString expected;
    };
    // In the first row only the "&" goes and the spaces on both sides of it stay, hence the two in
    // a row. The second finds the label "Tecido 2" in the tab text in spite of the small "t" and
    // adds nothing.
    const Row rows[] = {
        {"Camisa & Cia", 2, "Tecido 2", "Camisa  Cia - Tecido 2"},
        {"Camisa tecido 2", 2, "Tecido 2", "Camisa tecido 2"},
        {"Saia/Longa", 0, "", "Saia_Longa"},
        {"&", 0, "", "encaixe"},
        {"  a\\b:c*d?e\"f<g>h|i  ", 0, "", "a_b_c_d_e_f_g_h_i"},
        {"Calça", 3, "", "Calça - Tecido 3"},
        {"Calça", 1, "  Forro ", "Calça - Forro"},
        {"Calça", 0, "Tecido", "Calça"}, // an unsplit marker adds no label
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tab.toStdString());
        EXPECT_EQ(exportBaseName(r.tab, r.fabric, r.label), r.expected);
    }
}

TEST(ExportFlow, OnlyPiecesOnTheFabricGoOutAndTheOthersAreNamed)
{
    Document d;
    d.setFabricWidth(1000);
    // Squares of 100 mm: upper edges at 1000.005 (in), 1000.02 (out); one parked below; left
    // edges at -0.005 (in) and -0.02 (out).
    MarkerPiece copy = square(100, 1500, 1300, "F", "M", "G");
    // Copy 2 of 3 shows the suffix "(2/3)"; the other pieces keep their own copy numbers and are
    // expected without one.
    copy.copy = 2;
    copy.copies = 3;
    // The numbers are centres, and half a side is 50: A reaches 950.005 + 50 = 1000.005, which is
    // within the 0.01 mm allowed, and B reaches 1000.02, which is not. E and F do the same at x =
    // 0, and D at the lower edge of the width.
    place(d, {square(100, 60, 950.005, "A"), square(100, 200, 950.02, "B"),
              square(100, 60, 1300, "C", "M", "P"), square(100, 400, 49.995, "D"),
              square(100, 49.995, 300, "E"), square(100, 49.98, 500, "F", "M", "G"), copy});
    const ExportPieces out = exportedPieces(d);
    std::vector<std::string> names;
    for (const MarkerPiece& p : out.pieces)
        names.push_back(p.piece);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "D", "E"}));
    // The names follow the order of the marker, not the reason a piece is off. The size is added
    // only where there is one, so B stands alone and C becomes "C P".
    EXPECT_EQ(out.offFabric, (QStringList{"B", "C P", "F G", "F G (2/3)"}));
}

TEST(ExportFlow, TheQuestionCountsPiecesOffTheFabricAndOverlappingApart)
{
    struct Row
    {
        int off;
        int overlapping;
        QString question;
    };
    // The rows take each count through none, one and several, since the verb, the noun and the
    // ending change with the number. The last has nothing off the fabric and so lacks the
    // parenthesis, yet still asks because of the overlaps.
    const Row rows[] = {
        {0, 0, ""},
        {1, 0, "Há 1 peça fora do tecido (fica de fora) e 0 sobrepostas. Exportar mesmo assim?"},
        {2, 1, "Há 2 peças fora do tecido (ficam de fora) e 1 sobreposta. Exportar mesmo assim?"},
        {0, 2, "Há 0 peças fora do tecido e 2 sobrepostas. Exportar mesmo assim?"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question.toStdString());
        EXPECT_EQ(exportQuestion({r.off, r.overlapping}), r.question);
    }
}

TEST(ExportFlow, SaveTargets)
{
    struct Row
    {
        int format;
        SaveTarget expected;
    };
    const Row rows[] = {
        {kFormatHpgl, {"Exportar PLT", "HPGL (*.plt)", "plt", "PLT HP-GL"}},
        {kFormatHpgl2, {"Exportar PLT", "HPGL (*.plt)", "plt", "PLT HP-GL/2"}},
        {kFormatIso6983, {"Salvar arquivo de corte", "ISO 6983 (*.nc)", "nc", "ISO G-code"}},
        {kFormatDxfAama, {"Salvar arquivo de corte", "DXF-AAMA (*.dxf)", "dxf", "DXF-AAMA"}},
        {kFormatIsoFaca,
         {"Salvar arquivo de corte ISO Faca (M14/M15)", "ISO Faca (M14/M15) (*.cut)", "cut",
          "ISO Faca (M14/M15)"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        // Two different extensions are passed, so that a row taking the wrong one of them would
        // show: "nc" may turn up for ISO 6983 alone and "cut" for ISO Faca alone.
        const SaveTarget t = saveTarget(r.format, "nc", "cut");
        EXPECT_EQ(t.title, r.expected.title);
        EXPECT_EQ(t.filter, r.expected.filter);
        EXPECT_EQ(t.extension, r.expected.extension);
        EXPECT_EQ(t.formatName, r.expected.formatName);
    }
}

// The file takes the chosen format's extension: a name without one gets it, a name with the
// extension of another format's file is told apart for the window to ask.
TEST(ExportFlow, TheFileTakesTheExtensionOfTheFormat)
{
    struct Row
    {
        QString typed;
        QString extension;
        QString path;
        QString otherExtension;
    };
    // The rows go through the three ways out of pathForFormat: the right extension in either case,
    // another known one to be replaced, and none or an unknown one to be added to. The extension
    // replaced is reported as typed, so "PLT" keeps its capitals.
    const Row rows[] = {
        {"/riscos/saia.dxf", "dxf", "/riscos/saia.dxf", ""},
        {"/riscos/saia.DXF", "dxf", "/riscos/saia.DXF", ""},
        {"/riscos/saia", "txt", "/riscos/saia.txt", ""},
        {"/riscos/saia.dxf", "txt", "/riscos/saia.txt", "dxf"},
        {"/riscos/saia.PLT", "cut", "/riscos/saia.cut", "PLT"},
        {"/riscos/saia.tlx", "plt", "/riscos/saia.plt", "tlx"},
        {"/riscos/saia.v2", "plt", "/riscos/saia.v2.plt", ""},
        {"/riscos.2026/saia", "iso", "/riscos.2026/saia.iso", ""},
        {"/riscos/.plt", "dxf", "/riscos/.plt.dxf", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed.toStdString());
        const FormatPath p = pathForFormat(r.typed, r.extension);
        EXPECT_EQ(p.path, r.path);
        EXPECT_EQ(p.otherExtension, r.otherExtension);
    }
}

// A 300 x 200 mm piece with one 5 mm notch on its left edge, and a second plain piece.
class ExportWrite : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process and is read when a status is put
        // together, so it is set before any export; without it "2,35" could come out with a point.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        MarkerPiece a = marker_testing::rectangle(300, 200, 200, 300, "FRENTE");
        // In the piece's own coordinates, with the origin at its centre: the left edge of a 300 mm
        // piece lies at -150, and the notch runs 5 mm inwards from there to -145.
        a.internals = {{{-150, 0}, {-145, 0}}};
        // Called after the notch is added, so that the shape is prepared with it.
        a.prepareShape();
        // Centred at x = 2200, it ends at 2200 + 150 = 2350 mm; that is the used length which the
        // status lines give as "2,35 m".
        MarkerPiece b = marker_testing::rectangle(300, 200, 2200, 1200, "COSTAS");
        b.prepareShape();
        place(doc, {a, b});
        doc.setFabricWidth(1600);
        // Taken after the width is set, because the width decides which pieces lie on the fabric;
        // both do here, the higher one ending at y = 1300 of 1600.
        pieces = exportedPieces(doc);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    static QByteArray read(const QString& p)
    {
        QFile f(p);
        // A file that cannot be opened reads as empty, so one check for empty bytes covers a
        // missing file too.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    Document doc;
    ExportPieces pieces;
};

TEST_F(ExportWrite, EachFormatThroughItsWriter)
{
    struct Row
    {
        int format;
        bool notches;
        QString file;
        QString status;
        // Left empty for ISO Faca; every text starts with the empty one, so those rows check just
        // that something was written.
        QByteArray start; // the first bytes the writer puts out
    };
    const Row rows[] = {
        {kFormatHpgl, true, "a.plt", "PLT salvo: 2 peças, 2,35 m de comprimento.", "IN;"},
        {kFormatHpgl2, true, "b.plt", "PLT salvo: 2 peças, 2,35 m de comprimento.", "\x1b%-1BBP"},
        {kFormatIso6983, true, "c.iso", "Arquivo ISO salvo: 2 peças, 2,35 m de comprimento.", "%"},
        {kFormatDxfAama, true, "d.dxf", "DXF-AAMA salvo: 2 peças, 2,35 m de comprimento.",
         "0\nSECTION"},
        {kFormatIsoFaca, true, "e.txt",
         "Arquivo ISO Faca salvo: 2 peças, 1 piques, 2,35 m de comprimento.", ""},
        {kFormatIsoFaca, false, "f.txt",
         "Arquivo ISO Faca salvo: 2 peças, 0 piques, 2,35 m de comprimento.", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file.toStdString());
        ExportChoice c;
        c.format = r.format;
        // The format alone does not switch the language of a plot, so the flag is set along with
        // it, as any caller of writeExport must do.
        c.plt.hpgl2 = r.format == kFormatHpgl2;
        c.faca.notches = r.notches;
        const ExportOutcome o = writeExport(path(r.file), c, pieces, 1600, doc.usedLength());
        EXPECT_TRUE(o.ok) << o.error.toStdString();
        EXPECT_EQ(o.status, r.status);
        EXPECT_EQ(o.files, 1);
        const QByteArray bytes = read(path(r.file));
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(bytes.startsWith(r.start)) << bytes.left(20).toStdString();
    }
}

TEST_F(ExportWrite, PaperStripsInOneFileOrOnePerStrip)
{
    ExportChoice c;
    // A fabric of 1600 mm does not fit on paper of 914 mm but does on two widths of it (1828 mm),
    // hence two strips. The status rounds 914 mm to "0,91 m".
    c.plt.paper = 914;
    c.separateFiles = true;
    ExportOutcome o = writeExport(path("tiras.plt"), c, pieces, 1600, doc.usedLength());
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.files, 2);
    EXPECT_EQ(o.status, "PLT salvo: 2 peças, 2,35 m de comprimento, 2 faixas para papel de "
                        "0,91 m (2 arquivos).");
    // The typed name serves as a stem here: each strip's file gets "_faixa" and its number before
    // the extension.
    EXPECT_TRUE(QFileInfo::exists(path("tiras_faixa1.plt")));
    EXPECT_TRUE(QFileInfo::exists(path("tiras_faixa2.plt")));
    // The strips are planned as before and the status still counts two, but they now share the one
    // file at the typed path.
    c.separateFiles = false;
    o = writeExport(path("rolo.plt"), c, pieces, 1600, doc.usedLength());
    EXPECT_EQ(o.files, 1);
    EXPECT_EQ(o.status, "PLT salvo: 2 peças, 2,35 m de comprimento, 2 faixas para papel de "
                        "0,91 m (em sequência no rolo).");
}

TEST_F(ExportWrite, NotchMarksAwayFromTheOutlineAreNamedAsNotCut)
{
    // The notch of the left edge marked again on the seam line 10 mm inside, twice over.
    ExportPieces marked = pieces;
    for (MarkerPiece& p : marked.pieces) {
        if (p.piece != "FRENTE")
            continue;
        // The edge is at x = -150, so both marks start 10 mm inside it. The first lies at the
        // height of the real notch, y = 0, and the second 50 mm away, where the edge has none.
        p.addInternal({{-140, 0}, {-135, 0}}, core::LineKind::Notch);
        p.addInternal({{-140, 50}, {-135, 50}}, core::LineKind::Notch);
    }
    struct Row
    {
        bool notches;
        double depth;
        QString status;
    };
    // With depth 0 the edge notch is the one cut and both marks are reported. A depth of 12 mm is
    // more than the 10 mm to the marks: the one at y = 0 falls together with the edge notch and
    // the one at y = 50 adds a cut, which makes 2. With notches off the marks go unmentioned.
    const Row rows[] = {
        {true, 0,
         "Arquivo ISO Faca salvo: 2 peças, 1 piques (2 marca(s) de pique longe do contorno, não "
         "cortada(s)), 2,35 m de comprimento."},
        // Deep enough to reach them: the first repeats the edge notch, the second is one.
        {true, 12, "Arquivo ISO Faca salvo: 2 peças, 2 piques, 2,35 m de comprimento."},
        {false, 0, "Arquivo ISO Faca salvo: 2 peças, 0 piques, 2,35 m de comprimento."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.depth);
        ExportChoice c;
        c.format = kFormatIsoFaca;
        c.faca.notches = r.notches;
        c.faca.depth = r.depth;
        const ExportOutcome o = writeExport(path("m.txt"), c, marked, 1600, doc.usedLength());
        ASSERT_TRUE(o.ok) << o.error.toStdString();
        EXPECT_EQ(o.status, r.status);
    }
}

// The closed paths a file of each format cuts or draws, in marker coordinates: the plot's
// polylines, the G-code's moves from each rapid one, the DXF's layer-1 outlines, the ISO Faca
// knife's points from each lowering; a path's closing point is dropped.
std::vector<std::vector<core::Vec2>> writtenOutlines(int format, const QByteArray& bytes,
                                                     double width)
{
    const std::string text = bytes.toStdString();
    std::vector<std::vector<core::Vec2>> paths;
    // A plot has 40 units to the millimetre, and its y runs the other way with 10 mm added. At a
    // width of 1000, y = 300 is written as (1010 - 300) * 40 = 28400 and comes back as 1010 - 710
    // = 300.
    if (format == kFormatHpgl || format == kFormatHpgl2) {
        for (const std::vector<core::Vec2>& line : export_testing::parseHpgl(text).lines) {
            paths.emplace_back();
            for (const core::Vec2& q : line)
                paths.back().push_back({q.x / 40, width + 10 - q.y / 40});
        }
    } else if (format == kFormatIso6983) {
        for (const QByteArray& line : bytes.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            // Only lines of exactly a command, an X word and a Y word are moves to a point;
            // headers, knife commands and the rest are passed over.
            if (words.size() != 3 || !words[1].startsWith('X') || !words[2].startsWith('Y'))
                continue;
            // A rapid move travels without cutting and so starts a new path. The test for no paths
            // yet makes sure there is one to add to even if the first move is not rapid.
            if (words[0] == "G00" || paths.empty())
                paths.emplace_back();
            paths.back().push_back(
                {words[1].mid(1).toDouble(), width - words[2].mid(1).toDouble()});
        }
    } else if (format == kFormatDxfAama) {
        core::dxf::File drawing;
        std::string error;
        EXPECT_TRUE(core::dxf::readText(text, drawing, error)) << error;
        for (const core::dxf::Contour& c : drawing.contours) {
            // Outlines are looked for on layer 1 and inside blocks; contours on other layers, or
            // drawn outside any block, are not what is compared here.
            if (c.layer != "1" || c.block.empty())
                continue;
            paths.emplace_back();
            for (const core::Vec2& q : c.points)
                paths.back().push_back({q.x, width - q.y});
        }
    } else {
        // The knife's position is kept while it is up as well, because M14 carries no coordinates:
        // the point it is lowered at, the first of the path, is the last one given before it.
        core::Vec2 last;
        bool down = false;
        for (const QByteArray& word : bytes.split('*')) {
            const qsizetype y = word.indexOf('Y');
            if (word.startsWith('X') && y > 0) {
                // Coordinates are in tenths of a millimetre and y is mirrored: at a width of 1000,
                // "X500Y6000" is the point (50, 400).
                last = {word.mid(1, y - 1).toDouble() / 10,
                        width - word.mid(y + 1).toDouble() / 10};
                if (down)
                    paths.back().push_back(last);
            } else if (word == "M14") {
                down = true;
                paths.push_back({last});
            } else if (word == "M15") {
                down = false;
            }
        }
    }
    // The writers close an outline by returning to its start, and that extra point goes. The 0.1
    // mm leaves room for the rounding of the file's numbers.
    for (auto& path : paths)
        if (path.size() >= 2 && (path.front() - path.back()).length() < 0.1)
            path.pop_back();
    // Two points cannot enclose anything, so single strokes are dropped. This comes after the
    // closing point is removed, which also catches a stroke drawn there and back: its three points
    // have become two by now.
    std::erase_if(paths, [](const auto& path) { return path.size() < 3; });
    return paths;
}

// Whether a written path is the piece's placed outline: each point within `resolution` of one
// of its vertices, and each vertex within it of a written point.
bool isOutlineOf(const std::vector<core::Vec2>& path, const MarkerPiece& piece, double resolution)
{
    const auto near = [resolution](const std::vector<core::Vec2>& from,
                                   const std::vector<core::Vec2>& to) {
        return std::all_of(from.begin(), from.end(), [&](core::Vec2 p) {
            return std::any_of(to.begin(), to.end(),
                               [&](core::Vec2 q) { return (p - q).length() <= resolution; });
        });
    };
    // Both directions are needed: the first alone would accept a path that skips a corner, the
    // second alone one with a stray point added. A piece clipped at x = 0 fails, because the
    // corners it lost have no written point near them.
    return near(path, piece.outline) && near(piece.outline, path);
}

// Pieces that lie partly or wholly off the fabric go to no file, and no point of a piece that
// does is moved: a cutter given a piece clipped at the fabric's start cuts it reshaped.
TEST(ExportFlow, PiecesOffTheFabricGoToNoFileAndTheOthersAsTheyLie)
{
    QTemporaryDir dir;
    constexpr double kW = 1000;
    const MarkerPiece on = marker_testing::rectangle(300, 200, 400, 300, "FRENTE", "M", "P");
    // Spans x from -0.005 to 99.995 and y from 899.995 to 999.995, so it counts as on the fabric
    // although it starts a hair before it, and it has to be written unmoved.
    const MarkerPiece edge =
        marker_testing::rectangle(100, 100, 49.995, 949.995, "BOLSO", "M", "P"); // within 0.01
    // Spans x from -128 to 172: most of it is on the fabric, which is the case where clipping
    // would be tempting and would change its shape.
    const MarkerPiece partlyBefore =
        marker_testing::rectangle(300, 200, 22, 700, "COSTAS", "M", "G");
    const MarkerPiece wholly = marker_testing::rectangle(100, 50, -90, 300, "GOLA", "M", "G");
    // Reaches y = 1050 on a fabric of 1000 mm, while its x stays within 800 to 1000.
    const MarkerPiece beyond = marker_testing::rectangle(200, 200, 900, 950, "MANGA", "M", "G");
    struct Case
    {
        const char* what;
        std::vector<MarkerPiece> off;
        QString leftOut; // in the status, after the pieces written
    };
    const Case cases[] = {
        {"partly before x = 0",
         {partlyBefore},
         "2 peças; 1 fora do tecido ficou de fora: COSTAS G;"},
        {"wholly before x = 0", {wholly}, "2 peças; 1 fora do tecido ficou de fora: GOLA G;"},
        {"beyond the width", {beyond}, "2 peças; 1 fora do tecido ficou de fora: MANGA G;"},
        {"before the start and beyond the width",
         {partlyBefore, beyond},
         "2 peças; 2 fora do tecido ficaram de fora: COSTAS G, MANGA G;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        doc.setFabricWidth(kW);
        // The two good pieces come first in every case, so the count in the status stays at 2 and
        // only the names left out change.
        std::vector<MarkerPiece> all{on, edge};
        all.insert(all.end(), c.off.begin(), c.off.end());
        place(doc, all);
        for (int format = 0; format < kFormatCount; ++format) {
            SCOPED_TRACE(format);
            ExportChoice choice;
            choice.format = format;
            choice.plt.hpgl2 = format == kFormatHpgl2;
            // Plots take their contents from the PLT options and the cutter formats from the
            // choice itself; setting both lets one loop serve all the formats.
            for (PltContents* contents : {&choice.plt.contents, &choice.contents}) {
                *contents = isoDefaultContents();
                contents->contour = true;
            }
            // The name has no extension, and writeExport uses the path as it is given. Later cases
            // write over the files of earlier ones, each of which has been read by then.
            const QString file = dir.filePath(QStringLiteral("f%1").arg(format));
            const ExportOutcome o =
                writeExport(file, choice, exportedPieces(doc), kW, doc.usedLength());
            ASSERT_TRUE(o.ok) << o.error.toStdString();
            EXPECT_TRUE(o.status.contains(c.leftOut)) << o.status.toStdString();
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            const auto paths = writtenOutlines(format, bytes, kW);
            // A piece off the fabric that was written after all would show up as a third path.
            ASSERT_EQ(paths.size(), 2u);
            // Tenths of a millimetre in ISO Faca, hundredths in G-code, 1/40 mm in plots.
            const double resolution = 0.075;
            // Rounding to the nearest tenth moves a coordinate by up to 0.05 mm and so a point by
            // up to 0.0707 mm, just inside the limit. Each piece must match exactly one path, so
            // with two paths neither is left unexplained.
            for (const MarkerPiece& piece : {on, edge})
                EXPECT_EQ(std::count_if(paths.begin(), paths.end(),
                                        [&](const auto& path) {
                                            return isOutlineOf(path, piece, resolution);
                                        }),
                          1)
                    << piece.piece;
        }
    }
}

// The tee of another system, imported as the command line imports it (one garment of size
// 50), keeps the notches its file gives as points: the ISO Faca knife cuts each of them (7 on
// the opened back, 5 on the opened front, 2 on the collar and 1 on each of the two front
// sleeves), and the marker's own DXF-AAMA read back has them all again.
TEST(ExportFlow, TheNotchesOfAnImportedTeeAreCutAndWrittenAsTheFileGaveThem)
{
    const QString tee = QStringLiteral(TALVORA_SAMPLES_DIR "/MEN_CLASSIC_TEE.DXF");
    // The sample is not part of every checkout, so its absence skips the test instead of failing
    // it.
    if (!QFile::exists(tee))
        GTEST_SKIP() << "no sample files here";
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir dir;
    Document doc;
    doc.setFabricWidth(1500);
    doc.addPieces(import_flow::readCommandLineImport({tee}, {{"50", 1}}).copies, false);
    const ExportPieces pieces = exportedPieces(doc);
    // Checked before anything is written: if a piece lay off the fabric, its notches would be
    // missing from the totals below for a reason other than the writers.
    ASSERT_EQ(pieces.pieces.size(), 7u);
    ExportChoice choice;
    choice.format = kFormatIsoFaca;
    ExportOutcome o = writeExport(dir.filePath("tee.cut"), choice, pieces, 1500, doc.usedLength());
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    // The total of the notches listed above: 7 + 5 + 2 + 1 + 1 = 16.
    EXPECT_TRUE(o.status.startsWith("Arquivo ISO Faca salvo: 7 peças, 16 piques,"))
        << o.status.toStdString();

    choice.format = kFormatDxfAama;
    o = writeExport(dir.filePath("tee.dxf"), choice, pieces, 1500, doc.usedLength());
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    Document back;
    back.setFabricWidth(1500);
    // Read back through the same import, this time without asking for a size, since the file holds
    // just the one garment written.
    back.addPieces(import_flow::readCommandLineImport({dir.filePath("tee.dxf")}, {}).copies, false);
    size_t notches = 0;
    // Depth 0 leaves no reach for marks inside the piece, so a notch counts only if it came back
    // on the outline itself.
    for (const MarkerPiece& p : back.pieces())
        notches += core::iso::notchCuts(p, 0).cuts.size();
    EXPECT_EQ(notches, 16u);
}

TEST_F(ExportWrite, AFileThatCannotBeCreatedIsReported)
{
    // The folders in this path do not exist, and the writers are expected to report that instead
    // of creating them.
    const QString bad = path("nao/existe/x");
    // One format for each way of writing: plots, programs written as one text, and ISO Faca.
    // HP-GL/2 and DXF-AAMA share the first two and are not repeated.
    for (int format : {kFormatHpgl, kFormatIso6983, kFormatIsoFaca}) {
        SCOPED_TRACE(format);
        ExportChoice c;
        c.format = format;
        const ExportOutcome o = writeExport(bad, c, pieces, 1600, doc.usedLength());
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.errorTitle, format == kFormatHpgl ? "Exportar PLT" : "Salvar arquivo de corte");
        EXPECT_EQ(o.error, "Não foi possível criar o arquivo.");
    }
}

} // namespace
} // namespace export_flow
