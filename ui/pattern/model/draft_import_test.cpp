#include "ui/pattern/model/draft_import.h"

#include <gtest/gtest.h>

#include "core/geometry/geom.h"
#include "core/units/testing/qt_printers.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "ui/pattern/model/piece_handoff.h"
#include "ui/pattern/model/plt_row.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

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
    // The first outline is the file's first piece of that size, stood as drawn point by point.
    const core::importer::ImportedPiece* first = nullptr;
    for (const core::importer::ImportedPiece& p : loaded.files[0].result.pieces)
        if (!first && p.size == "56")
            first = &p;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(outlines[0].name, first->name);
    ASSERT_EQ(outlines[0].points.size(), first->outline.size());
    for (std::size_t i = 0; i < first->outline.size(); ++i)
        EXPECT_EQ(outlines[0].points[i], uprightPoint(first->outline[i], first->turn));
    EXPECT_EQ(outlines[0].innerLines.size(), first->internals.size());
    EXPECT_EQ(draftOutlines(loaded, "").size(), loaded.files[0].result.pieces.size());
}

TEST(DraftImport, PointsStandUpright)
{
    EXPECT_EQ(uprightPoint({10, 0}), (core::Vec2{0, -10}));
    EXPECT_EQ(uprightPoint({3, -4}), (core::Vec2{4, -3}));
}

// A left front as drawn in another system (y up): the centre front straight at x = 0, the
// neckline cut at the top left, the side slanting out towards the hem.
const std::vector<core::Vec2> kLeftFront{{0, 0}, {260, 0}, {220, 600}, {80, 600}, {0, 520}};

core::Vec2 meanOf(const std::vector<core::Vec2>& points)
{
    core::Vec2 sum;
    for (const core::Vec2& p : points)
        sum += p;
    return sum / static_cast<double>(points.size());
}

// Whether `got` is `drawn` turned by `degrees` (counter-clockwise) and moved, point for point
// in some order.
bool sameShape(const std::vector<core::Vec2>& got, const std::vector<core::Vec2>& drawn,
               double degrees, double tolerance)
{
    if (got.size() != drawn.size())
        return false;
    const double a = degrees * std::numbers::pi / 180;
    const core::Vec2 from = meanOf(drawn);
    const core::Vec2 to = meanOf(got);
    for (const core::Vec2& p : drawn) {
        const core::Vec2 d = p - from;
        const core::Vec2 want = to + core::Vec2{d.x * std::cos(a) - d.y * std::sin(a),
                                                d.x * std::sin(a) + d.y * std::cos(a)};
        bool found = false;
        for (const core::Vec2& q : got)
            found = found || (q - want).length() < tolerance;
        if (!found)
            return false;
    }
    return true;
}

TEST(DraftImport, APieceComesAsItWasDrawnWhateverItsGrainLine)
{
    struct Row
    {
        const char* what;
        double grainDegrees; // direction of the file's grain line; NaN: none
        double turnDegrees;  // of the piece in the draft against the drawing
    };
    const Row rows[] = {
        {"grain line drawn up", 90, 0},
        {"grain line drawn down", 270, 0},
        {"no grain line", std::nan(""), 0},
        {"grain line leaning right", 80, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        core::importer::LoadedDxf file;
        file.path = QStringLiteral("frente.dxf");
        file.baseName = QStringLiteral("frente");
        file.ok = true;
        core::dxf::Contour outline;
        outline.points = kLeftFront;
        outline.closed = true;
        file.drawing.headerUnit = 4; // mm
        file.drawing.contours = {outline};
        if (!std::isnan(row.grainDegrees)) {
            const double a = row.grainDegrees * std::numbers::pi / 180;
            core::dxf::Contour grain;
            grain.layer = "FIO";
            grain.points = {{120, 300},
                            core::Vec2{120, 300} + core::Vec2{std::cos(a), std::sin(a)} * 150};
            file.drawing.openLines = {grain};
        }
        DraftImportFiles loaded;
        loaded.files.push_back(std::move(file));
        core::importer::interpretFiles(loaded.files, core::importer::ImportOptions{});
        const std::vector<pattern::PieceOutline> outlines = draftOutlines(loaded, "");
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_TRUE(sameShape(outlines[0].points, kLeftFront, row.turnDegrees, 1e-6));
        // Not mirrored: a left front stays a left front, its contour running the same way.
        EXPECT_GT(core::geom::signedArea(outlines[0].points) * core::geom::signedArea(kLeftFront),
                  0);
    }
}

TEST(DraftImport, TheDraftsOwnPlotComesBackAsItWasDrawn)
{
    pattern::Draft d;
    pattern::PatternPiece piece = pattern::testing::polygonPiece(kLeftFront, 0);
    piece.fio = {{120, 100}, {120, 500}, pattern::GrainMode::Reto};
    d.addPiece(piece);
    const std::vector<MarkerPieceSpec> specs = markerPiecesOfSize(
        d, "", nullptr,
        [](const pattern::PatternPiece& p) -> const drafting::PieceGeometry& {
            static drafting::PieceGeometry g;
            g = drafting::buildPieceGeometry(p);
            return g;
        },
        FoldPieces::KeepOnFold);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moldes.plt"));
    ASSERT_TRUE(writePltRow(path, specs, std::string(), nullptr));
    const DraftImportFiles loaded = loadDraftImport({path});
    ASSERT_EQ(loaded.files.size(), 1u);
    const std::vector<pattern::PieceOutline> outlines = draftOutlines(loaded, "");
    ASSERT_FALSE(outlines.empty());
    EXPECT_TRUE(sameShape(outlines[0].points, kLeftFront, 0, 0.1));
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

TEST(DraftImport, TheSizeQuestionSaysWhichSizeTableTheDraftKeeps)
{
    const std::vector<std::string> file{"P", "M", "G"};
    for (const std::vector<std::string>& none :
         {std::vector<std::string>{}, std::vector<std::string>{"U"}}) {
        EXPECT_EQ(importSizeQuestion(3, none, "U"),
                  QString::fromUtf8("O arquivo tem 3 tamanhos. Qual tamanho vai para a "
                                    "modelagem?\n(Os outros tamanhos entram na tabela de "
                                    "tamanhos para você graduar.)"));
        EXPECT_TRUE(keptSizesNote(file, none, "U").isEmpty());
    }
    const std::vector<std::string> own{"36", "38", "40"};
    EXPECT_EQ(importSizeQuestion(3, own, "38"),
              QString::fromUtf8("O arquivo tem 3 tamanhos. Qual tamanho vai para a modelagem?\n(A "
                                "modelagem fica com a tabela de tamanhos dela, 36 38 40: o tamanho "
                                "escolhido entra como o tamanho base 38, e os outros tamanhos do "
                                "arquivo não entram.)"));
    EXPECT_EQ(keptSizesNote(file, own, "38"),
              QString::fromUtf8(" A tabela de tamanhos da modelagem (36 38 40) ficou como estava; "
                                "os moldes entraram no tamanho base 38."));
    EXPECT_TRUE(keptSizesNote({"M"}, own, "38").isEmpty()); // a file of one size changes nothing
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
