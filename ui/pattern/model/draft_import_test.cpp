#include "ui/pattern/model/draft_import.h"

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace pattern_page;

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A 100 × 50 mm rectangle and a 5 mm square (noise) as plotter files.
const QByteArray kRectanglePlt = "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU;";
const QByteArray kNoisePlt = "IN;SP1;PU0,0;PD200,0,200,200,0,200,0,0;PU;";

TEST(DraftImport, MultiSizeFileProposesTheMiddleSize)
{
    const QString sample = QStringLiteral(TALVORA_SAMPLES_DIR "/MEN_CLASSIC_TEE.DXF");
    if (!QFile::exists(sample))
        GTEST_SKIP() << "no sample files here";
    const DraftImportFiles loaded = loadDraftImport({sample});
    ASSERT_EQ(loaded.files.size(), 1u);
    EXPECT_TRUE(loaded.problems.isEmpty());
    const std::vector<std::string> sizes = importedSizes(loaded);
    ASSERT_EQ(sizes.size(), 15u);
    EXPECT_EQ(sizes.front(), "42");
    EXPECT_EQ(sizes.back(), "70");
    EXPECT_EQ(proposedSize(sizes), "56");
    EXPECT_EQ(sizeCensus(loaded).at("56"), 7);

    const std::vector<pattern::PieceOutline> outlines = draftOutlines(loaded, "56");
    ASSERT_EQ(outlines.size(), 7u);
    // The first outline is the file's first piece of that size, stood upright point by point.
    const core::importer::ImportedPiece* first = nullptr;
    for (const core::importer::ImportedPiece& p : loaded.files[0].result.pieces)
        if (!first && p.size == "56")
            first = &p;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(outlines[0].name, first->name);
    ASSERT_EQ(outlines[0].points.size(), first->outline.size());
    for (std::size_t i = 0; i < first->outline.size(); ++i) {
        EXPECT_EQ(outlines[0].points[i].x, -first->outline[i].y);
        EXPECT_EQ(outlines[0].points[i].y, -first->outline[i].x);
    }
    EXPECT_EQ(outlines[0].innerLines.size(), first->internals.size());
    EXPECT_EQ(draftOutlines(loaded, "").size(), loaded.files[0].result.pieces.size());
}

TEST(DraftImport, PointsStandUpright)
{
    EXPECT_EQ(uprightPoint({10, 0}), (core::Vec2{0, -10}));
    EXPECT_EQ(uprightPoint({3, -4}), (core::Vec2{4, -3}));
}

TEST(DraftImport, FilesThatGiveNoPieceAreListedWithTheirReason)
{
    QTemporaryDir dir;
    const QString good = writeFile(dir, "retangulo.plt", kRectanglePlt);
    const QString broken = writeFile(dir, "quebrado.dxf", "isto não é um desenho");
    const QString noise = writeFile(dir, "pequeno.plt", kNoisePlt);
    const QString missing = dir.filePath(QStringLiteral("sumiu.plt"));
    const DraftImportFiles loaded = loadDraftImport({broken, good, noise, missing});
    ASSERT_EQ(loaded.files.size(), 1u);
    EXPECT_EQ(loaded.files[0].baseName, QStringLiteral("retangulo"));
    ASSERT_EQ(loaded.problems.size(), 3);
    EXPECT_TRUE(loaded.problems[0].startsWith(QStringLiteral("quebrado.dxf: ")));
    EXPECT_GT(loaded.problems[0].size(), QStringLiteral("quebrado.dxf: ").size());
    EXPECT_EQ(loaded.problems[1], QStringLiteral("pequeno.plt: nenhum molde encontrado"));
    EXPECT_TRUE(loaded.problems[2].startsWith(QStringLiteral("sumiu.plt: ")));
    // Without sizes nothing is proposed and every piece comes.
    EXPECT_TRUE(importedSizes(loaded).empty());
    EXPECT_EQ(proposedSize({}), "");
    const std::vector<pattern::PieceOutline> outlines = draftOutlines(loaded, "");
    ASSERT_EQ(outlines.size(), 1u);
    const core::geom::Bounds box = core::geom::bbox(outlines[0].points);
    // The import turns the file's vertical grain along x; standing upright, the piece is as wide
    // and as high as it was drawn.
    EXPECT_NEAR(box.maxX - box.minX, 100, 1e-6);
    EXPECT_NEAR(box.maxY - box.minY, 50, 1e-6);
}

TEST(DraftImport, Report)
{
    pattern::ImportStats stats;
    stats.pieces = 2;
    stats.straightLines = 8;
    stats.curves = 3;
    stats.notches = 4;
    stats.innerLines = 1;
    const QString body = QString::fromUtf8(
        ": 8 retas, 3 curvas, 4 piques, 1 linhas de dentro. O contorno do arquivo entrou como "
        "linha de corte (margem 0); se ele for a linha de costura, dê a margem em Acabamento > "
        "Margem.");
    EXPECT_EQ(draftImportReport(stats, "", {}), QStringLiteral("2 molde(s) importado(s)") + body);
    stats.notClosed = {"GOLA", "BOLSO"};
    EXPECT_EQ(
        draftImportReport(stats, "M", {QStringLiteral("a.dxf: x"), QStringLiteral("b.plt: y")}),
        QStringLiteral("2 molde(s) importado(s) no tamanho M") + body +
            QString::fromUtf8(" Não fecharam (ficaram só as linhas): GOLA, BOLSO. Arquivos "
                              "com problema: a.dxf: x; b.plt: y"));
    stats.notClosed = {"Foto 2"};
    EXPECT_EQ(
        digitizeReport(stats),
        QString::fromUtf8("2 molde(s) digitalizado(s): 8 retas, 3 curvas, 4 piques. O "
                          "contorno da foto é a linha de corte (margem 0); se for a linha "
                          "de costura, dê a margem em Acabamento > Margem. Confira uma "
                          "medida com o Medir. Não fecharam (ficaram só as linhas): Foto 2."));
}

} // namespace
