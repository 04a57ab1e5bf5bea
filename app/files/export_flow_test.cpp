#include "app/files/export_flow.h"

#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

TEST(ExportFlow, OnlyPiecesAcrossTheFabricGoOut)
{
    Document d;
    d.setFabricWidth(1000);
    // Squares of 100 mm: upper edges at 1000.005 (in), 1000.02 (out); one parked below.
    place(d, {square(100, 60, 950.005, "A"), square(100, 200, 950.02, "B"),
              square(100, 60, 1300, "C"), square(100, 400, 49.995, "D")});
    const std::vector<MarkerPiece> out = exportedPieces(d);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].piece, "A");
    EXPECT_EQ(out[1].piece, "D");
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
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        MarkerPiece a = marker_testing::rectangle(300, 200, 200, 300, "FRENTE");
        a.internals = {{{-150, 0}, {-145, 0}}};
        a.prepareShape();
        MarkerPiece b = marker_testing::rectangle(300, 200, 2200, 1200, "COSTAS");
        b.prepareShape();
        place(doc, {a, b});
        doc.setFabricWidth(1600);
        pieces = exportedPieces(doc);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    static QByteArray read(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    Document doc;
    std::vector<MarkerPiece> pieces;
};

TEST_F(ExportWrite, EachFormatThroughItsWriter)
{
    struct Row
    {
        int format;
        bool notches;
        QString file;
        QString status;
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
    c.plt.paper = 914;
    c.separateFiles = true;
    ExportOutcome o = writeExport(path("tiras.plt"), c, pieces, 1600, doc.usedLength());
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.files, 2);
    EXPECT_EQ(o.status, "PLT salvo: 2 peças, 2,35 m de comprimento, 2 faixas para papel de "
                        "0,91 m (2 arquivos).");
    EXPECT_TRUE(QFileInfo::exists(path("tiras_faixa1.plt")));
    EXPECT_TRUE(QFileInfo::exists(path("tiras_faixa2.plt")));
    c.separateFiles = false;
    o = writeExport(path("rolo.plt"), c, pieces, 1600, doc.usedLength());
    EXPECT_EQ(o.files, 1);
    EXPECT_EQ(o.status, "PLT salvo: 2 peças, 2,35 m de comprimento, 2 faixas para papel de "
                        "0,91 m (em sequência no rolo).");
}

TEST_F(ExportWrite, NotchMarksAwayFromTheOutlineAreNamedAsNotCut)
{
    // The notch of the left edge marked again on the seam line 10 mm inside, twice over.
    std::vector<MarkerPiece> marked = pieces;
    for (MarkerPiece& p : marked) {
        if (p.piece != "FRENTE")
            continue;
        p.addInternal({{-140, 0}, {-135, 0}}, core::LineKind::Notch);
        p.addInternal({{-140, 50}, {-135, 50}}, core::LineKind::Notch);
    }
    struct Row
    {
        bool notches;
        double depth;
        QString status;
    };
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

TEST_F(ExportWrite, AFileThatCannotBeCreatedIsReported)
{
    const QString bad = path("nao/existe/x");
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
