/*
 * Builds a small shirt pattern in memory and derives from it the two things a technical sheet
 * shows: the moulds with their measures, and the figures of a fabric marker. The draft is the
 * single source: the moulds and the marker pieces are both computed from it through a geometry
 * cache that lives for one call. The complete sheet is put together last, because its consumption
 * figures can be read only once the marker has been filled.
 */
#include "techsheet/testing/shirt_sheet.h"

#include "marker/document.h"
#include "pattern/model_fields.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "ui/pattern/model/piece_handoff.h"
#include "workflow/send_to_marker/send_to_marker.h"

#include <unordered_map>

namespace techsheet::testing {
namespace {

// Makes one piece from its corner polygon, then derives grain line and grading from the same
// corners. The list must not be empty, since corners[0] seeds the vertical range.
pattern::PatternPiece piece(const char* name, std::vector<core::Vec2> corners, int quantity,
                            bool pair)
{
    pattern::PatternPiece p = pattern::testing::polygonPiece(corners, 10);
    p.nome = name;
    p.quantidade = quantity;
    p.par = pair;
    core::Vec2 centre{0, 0};
    double minY = corners[0].y, maxY = corners[0].y;
    for (core::Vec2 c : corners) {
        // The centre is the mean of the corners, not the centroid of the area. For the cuff, 250
        // by 65, it is (125, 32.5).
        centre = centre + c * (1.0 / static_cast<double>(corners.size()));
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // The grain line stands on the centre's x and leaves 20 % of the height free at each end. On
    // the cuff it runs from y = 13 to y = 52.
    p.fio = {{centre.x, minY + 0.2 * (maxY - minY)},
             {centre.x, maxY - 0.2 * (maxY - minY)},
             pattern::GrainMode::Reto};
    for (const pattern::PieceVertex& v : p.vertices) {
        const core::Vec2 out = v.pos - centre;
        // Offsets are relative to the base size, so M gets no entry. A cuff vertex at (250, 65)
        // lies (125, 32.5) from the centre and moves by (5, 1.3) in G, which makes that cuff 260
        // by 67.6.
        p.graduacao.push_back({v.id, {{"P", out * -0.04}, {"G", out * 0.04}}});
    }
    return p;
}

// Geometry built once per piece, as the drafting canvas's cache hands it.
struct GeometryCache
{
    // Keyed by piece id, so pieces must have distinct ids or they would share one geometry.
    // References to entries of an unordered_map survive later insertions, which lets fn() hand
    // them out while the map still grows.
    std::unordered_map<std::string, drafting::PieceGeometry> entries;
    pattern_page::BaseGeometry fn()
    {
        // The lambda holds a pointer to this cache, so the cache must outlive each function made
        // by fn().
        return [this](const pattern::PatternPiece& p) -> const drafting::PieceGeometry& {
            auto it = entries.find(p.id);
            if (it == entries.end())
                it = entries.emplace(p.id, drafting::buildPieceGeometry(p)).first;
            return it->second;
        };
    }
};

} // namespace

pattern::Draft shirtDraft()
{
    pattern::Draft d;
    d.sizes = {"P", "M", "G"};
    d.baseSize = "M";
    d.addPiece(piece("Frente",
                     {{0, 0}, {280, 0}, {285, 470}, {230, 520}, {215, 700}, {80, 740}, {0, 690}}, 1,
                     true));
    d.addPiece(piece(
        "Costas",
        {{0, 0}, {560, 0}, {565, 480}, {510, 530}, {495, 720}, {65, 720}, {50, 530}, {-5, 480}}, 1,
        false));
    d.addPiece(piece("Manga",
                     {{30, 0}, {270, 0}, {300, 440}, {220, 560}, {150, 590}, {80, 560}, {0, 440}},
                     1, true));
    d.addPiece(
        piece("Gola", {{0, 0}, {420, 0}, {410, 60}, {300, 85}, {120, 85}, {10, 60}}, 1, false));
    d.addPiece(piece("Punho", {{0, 0}, {250, 0}, {250, 65}, {0, 65}}, 2, false));
    using pattern::modelKey;
    using enum pattern::ModelFieldId;
    d.model = {
        {modelKey(Reference), "CL-2041"},
        {modelKey(Description), "Camisa social masculina manga longa"},
        {modelKey(Collection), "Inverno 2027"},
        {modelKey(Client), "Loja Exemplo"},
        {modelKey(PatternMaker), "Ana Souza"},
        {modelKey(MainFabric), "Tricoline 100% algodão"},
        {modelKey(Trims), "8 botões 11 mm\n2 botões 9 mm (punhos)\nEntretela de gola e punhos\n"
                          "Etiqueta de composição e tamanho"},
        {modelKey(Assembly),
         "1. Fechar ombros\n2. Pregar gola\n3. Pregar mangas\n4. Fechar laterais\n"
         "5. Pregar punhos\n6. Barra e casas"},
        {modelKey(Notes), "Lavar a 30 °C. Conferir o sentido do fio no enfesto."},
    };
    return d;
}

std::vector<TechSheetMould> sheetMoulds(const pattern::Draft& draft)
{
    GeometryCache cache;
    return pattern_page::sheetPieces(draft, cache.fn());
}

void fillMarker(Document& marker, const pattern::Draft& draft)
{
    GeometryCache cache;
    // The base size and the graded sizes go through one cache, so a piece's geometry is built on
    // first request and reused for the other sizes.
    const auto ofSize = [&](const std::string& size) {
        return pattern_page::markerPiecesOfSize(draft, size, nullptr, cache.fn());
    };
    const std::map<std::string, int> grade = {{"P", 1}, {"M", 2}, {"G", 1}};
    const std::vector<MarkerPieceSpec> base = ofSize("");
    send_to_marker::SizedPieces graded;
    for (const std::string& size : send_to_marker::gradedSizes(grade))
        graded[size] = ofSize(size);
    send_to_marker::ModelPieces model =
        send_to_marker::buildModelPieces("Camisa", base, grade, graded);
    marker.setFabricWidth(1500);
    marker.replaceModel("Camisa", std::move(model.pieces), model.molds, model.copiesPerGarment,
                        model.properties, &model.grade);
}

TechSheet shirtSheet()
{
    // One draft feeds both the moulds and the marker, which keeps the two halves of the sheet
    // consistent.
    const pattern::Draft draft = shirtDraft();
    TechSheet sheet;
    sheet.dados = draft.model;
    sheet.tamanhos = draft.sizes;
    sheet.base = draft.baseSize;
    sheet.moldes = sheetMoulds(draft);
    // Only a text for the sheet to show; nothing is opened at this path.
    sheet.modelagem = QStringLiteral("/tmp/camisa CL-2041.mod");
    Document marker;
    fillMarker(marker, draft);
    sheet.hasMarker = true;
    sheet.nome = QStringLiteral("Encaixe camisa");
    sheet.largura = marker.fabricWidth();
    sheet.comprimento = marker.usedLength();
    sheet.aproveitamento = marker.efficiency();
    sheet.pecas = marker.madeGarmentCount();
    // Consumption per garment is asked for only when the marker holds at least one whole garment;
    // otherwise it stays 0.
    sheet.porPeca = sheet.pecas >= 1 ? marker.consumptionPerGarment() : 0;
    return sheet;
}

} // namespace techsheet::testing
