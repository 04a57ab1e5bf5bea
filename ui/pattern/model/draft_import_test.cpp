#include "ui/pattern/model/draft_import.h"

#include <gtest/gtest.h>

#include "core/geometry/geom.h"
#include "core/units/testing/qt_printers.h"
#include "io/import/testing/dxf_text.h"
#include "pattern/grain_line.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "ui/pattern/model/piece_handoff.h"
#include "ui/pattern/model/plt_row.h"
#include "workflow/import_pieces/marker_pieces.h"
#include "workflow/send_to_marker/send_to_marker.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>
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

// --- sides: a file brought into a draft and sent to a marker cuts what the marker page's import
// of it cuts ---

// An ASTM file of size M whose pieces say "Quantity: n,m" (n copies, m mirrored): each piece a
// block with its boundary on layer 1 and its texts, an outline that is no mirror image of itself
// however it is turned (so that a copy shows its side), each piece 20 mm wider than the one
// before.
QByteArray astmFile(const std::vector<std::pair<std::string, std::string>>& pieces)
{
    using namespace core::dxf::testing;
    std::string blocks;
    std::string inserts;
    double w = 100;
    for (const auto& [name, quantity] : pieces) {
        const double h = 1.5 * w;
        const std::string body = line(0, 0, w, 0) + line(w, 0, w, 0.4 * h) +
                                 line(w, 0.4 * h, 0.4 * w, h) + line(0.4 * w, h, 0, h) +
                                 line(0, h, 0, 0) + text("Piece Name: " + name) + text("Size: M") +
                                 text("Quantity: " + quantity);
        blocks += block(name + "_M", body);
        inserts += insert(name + "_M", 0, 0);
        w += 20;
    }
    return QByteArray::fromStdString(
        groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$INSUNITS"}, {70, "4"}, {0, "ENDSEC"}}) +
        section("BLOCKS", blocks) + entities(inserts));
}

// A copy as a marker lays it: its outline as it lies (mirrored or not), and whether mirrored.
struct LaidCopy
{
    bool mirrored;
    std::vector<core::Vec2> outline;
};
using LaidPieces = std::map<std::string, std::vector<LaidCopy>>; // by piece name

void addCopy(LaidPieces& out, const MarkerPiece& copy)
{
    out[copy.piece].push_back({copy.state.mirrored, copy.outline});
}

// The marker page's import: every piece of the size, one garment.
LaidPieces markerPageImport(const DraftImportFiles& loaded, const std::string& size)
{
    LaidPieces out;
    for (const MarkerPiece& copy :
         import_pieces::listPieceCopies(loaded.files, {}, import_pieces::kPairsByDefault, {}))
        if (copy.size == size)
            addCopy(out, copy);
    return out;
}

// The same files brought into a draft in that size and sent to a marker, one garment.
LaidPieces throughTheDraft(const DraftImportFiles& loaded, const std::string& size,
                           pattern::ImportStats* stats = nullptr)
{
    pattern::Draft d;
    pattern::importPolylines(d, draftOutlines(loaded, size), {0, 0}, stats);
    const std::vector<MarkerPieceSpec> specs = markerPiecesOfSize(
        d, "", nullptr, [](const pattern::PatternPiece& p) -> const drafting::PieceGeometry& {
            static drafting::PieceGeometry g;
            g = drafting::buildPieceGeometry(p);
            return g;
        });
    LaidPieces out;
    for (const MarkerPiece& copy :
         send_to_marker::buildModelPieces("MODELO", specs, {{size, 1}}, {{size, specs}}).pieces)
        addCopy(out, copy);
    return out;
}

// Whether two outlines centred on their boxes are one shape as it lies, or after a half turn
// (which a marker may give any copy), every vertex of each within `tolerance` of the other.
bool sameSide(const std::vector<core::Vec2>& a, std::vector<core::Vec2> b, double tolerance)
{
    const auto within = [&](const std::vector<core::Vec2>& from,
                            const std::vector<core::Vec2>& to) {
        return std::all_of(from.begin(), from.end(), [&](core::Vec2 p) {
            return pattern::boundaryDistance(to, p) < tolerance;
        });
    };
    for (int turn = 0; turn < 2; ++turn) {
        if (within(a, b) && within(b, a))
            return true;
        for (core::Vec2& p : b)
            p = -p;
    }
    return false;
}

// Copies and sides per piece of both paths: as many copies, and as many of them mirrored or,
// where `shapes` is set, each copy of the one shape and side as its counterpart (a piece the
// file cuts only mirrored comes into the draft as its mirror image, cut plain).
void expectSameCut(const LaidPieces& marker, const LaidPieces& draft, bool shapes)
{
    ASSERT_EQ(marker.size(), draft.size());
    for (const auto& [name, copies] : marker) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(draft.contains(name));
        const std::vector<LaidCopy>& other = draft.at(name);
        ASSERT_EQ(other.size(), copies.size());
        int mirrored = 0;
        int otherMirrored = 0;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            SCOPED_TRACE(i);
            mirrored += copies[i].mirrored;
            otherMirrored += other[i].mirrored;
            if (shapes) {
                EXPECT_TRUE(sameSide(copies[i].outline, other[i].outline, 0.5));
            }
        }
        if (!shapes) {
            EXPECT_EQ(otherMirrored, mirrored);
        }
    }
}

TEST(DraftImportSides, AnAstmFileCutsTheSameThroughTheDraftAsOnTheMarkerPage)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "astm.dxf",
                                   astmFile({{"MANGA", "1,1"},
                                             {"BOLSO", "2,0"},
                                             {"FRENTE", "1,0"},
                                             {"PUNHO", "2,2"},
                                             {"VISTA", "0,1"}}));
    const DraftImportFiles loaded = loadDraftImport({path});
    ASSERT_EQ(loaded.files.size(), 1u) << loaded.problems.join('\n').toStdString();
    const struct
    {
        const char* name;
        int quantity;
        bool pair;
    } want[] = {{"MANGA", 1, true},
                {"BOLSO", 2, false},
                {"FRENTE", 1, false},
                {"PUNHO", 2, true},
                {"VISTA", 1, false}};
    const std::vector<pattern::PieceOutline> outlines = draftOutlines(loaded, "M");
    for (const auto& w : want) {
        SCOPED_TRACE(w.name);
        const auto it =
            std::find_if(outlines.begin(), outlines.end(),
                         [&](const pattern::PieceOutline& o) { return o.name == w.name; });
        ASSERT_NE(it, outlines.end());
        EXPECT_EQ(it->quantity, w.quantity);
        EXPECT_EQ(it->pair, w.pair);
    }
    pattern::ImportStats stats;
    const LaidPieces draft = throughTheDraft(loaded, "M", &stats);
    expectSameCut(markerPageImport(loaded, "M"), draft, true);
    EXPECT_EQ(stats.paired, (std::vector<std::string>{"PUNHO", "MANGA"})); // largest first
    // The piece the file cuts only mirrored comes as its mirror image, cut plain.
    EXPECT_FALSE(draft.at("VISTA").front().mirrored);
}

TEST(DraftImportSides, TheSampleFilesCutTheSameThroughTheDraftAsOnTheMarkerPage)
{
    for (const char* name : {"GLX4802S19_ASTM.DXF", "GLX4802S19_AAMA.DXF"}) {
        SCOPED_TRACE(name);
        const QString sample = QStringLiteral(TALVORA_SAMPLES_DIR "/") + QString::fromLatin1(name);
        if (!QFile::exists(sample))
            GTEST_SKIP() << "no sample files here";
        const DraftImportFiles loaded = loadDraftImport({sample});
        ASSERT_EQ(loaded.files.size(), 1u);
        const std::string size = proposedSize(importedSizes(loaded));
        pattern::ImportStats stats;
        const LaidPieces draft = throughTheDraft(loaded, size, &stats);
        const LaidPieces marker = markerPageImport(loaded, size);
        expectSameCut(marker, draft, false);
        // Every sleeve of the style is cut as a pair: one of each side per garment.
        ASSERT_EQ(draft.size(), 3u);
        for (const auto& [piece, copies] : draft) {
            SCOPED_TRACE(piece);
            ASSERT_EQ(copies.size(), 2u);
            EXPECT_FALSE(copies[0].mirrored);
            EXPECT_TRUE(copies[1].mirrored);
        }
        EXPECT_EQ(stats.paired.size(), 3u);
    }
}

TEST(DraftImportSides, SidesTheDraftCannotHoldAreReported)
{
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, "astm.dxf",
                  astmFile({{"MANGA", "1,1"}, {"ALCA", "2,1"}, {"VISTA", "0,2"}, {"GOLA", "1"}}));
    const DraftImportFiles loaded = loadDraftImport({path});
    ASSERT_EQ(loaded.files.size(), 1u);
    const std::vector<pattern::PieceOutline> outlines = draftOutlines(loaded, "");
    const auto outline = [&](const char* name) {
        return *std::find_if(outlines.begin(), outlines.end(),
                             [&](const pattern::PieceOutline& o) { return o.name == name; });
    };
    EXPECT_EQ(outline("ALCA").quantity, 3); // all three, plain: the report says so
    EXPECT_FALSE(outline("ALCA").pair);
    EXPECT_EQ(outline("VISTA").quantity, 2);
    EXPECT_FALSE(outline("VISTA").pair);
    EXPECT_TRUE(outline("MANGA").pair);
    EXPECT_FALSE(outline("GOLA").pair); // one per garment: no pair to make
    EXPECT_EQ(sidesNote(loaded, "M"),
              QString::fromUtf8(" Entraram espelhados, como o arquivo os corta: VISTA. Cópias e "
                                "espelhadas que a modelagem não guarda em par: ALCA 2+1 "
                                "(entraram todas sem espelhar; confira no Encaixe)."));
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
    // The pieces made in pairs, then what the draft could not keep of the sides.
    stats.notClosed.clear();
    stats.paired = {"MANGA", "PUNHO"};
    EXPECT_EQ(
        draftImportReport(stats, "", {}, QStringLiteral(" <lados>")),
        QStringLiteral("2 molde(s) importado(s)") + body +
            QString::fromUtf8(" Cortar em par (espelhado) marcado em: MANGA, PUNHO. <lados>"));
    stats.notClosed = {"Foto 2"};
    EXPECT_EQ(
        digitizeReport(stats),
        QString::fromUtf8("2 molde(s) digitalizado(s): 8 retas, 3 curvas, 4 piques. O "
                          "contorno da foto é a linha de corte (margem 0); se for a linha "
                          "de costura, dê a margem em Acabamento > Margem. Confira uma "
                          "medida com o Medir. Não fecharam (ficaram só as linhas): Foto 2."));
}

} // namespace
