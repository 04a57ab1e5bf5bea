#include "io/import/piece_builder.h"

#include "core/sizes/size_names.h"
#include "io/import/piece_texts.h"
#include "io/import/size_deduction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>

namespace core::importer {
namespace {

constexpr double kMaxPlausibleMm = 5000.0; // no garment piece is longer than 5 m
constexpr double kCloseMm = 0.01;
constexpr double kNotchMaxMm = 15.0;
constexpr double kPlotterLineMinMm = 16.0;

double width(const geom::Bounds& b)
{
    return b.maxX - b.minX;
}
double height(const geom::Bounds& b)
{
    return b.maxY - b.minY;
}
double extent(const geom::Bounds& b)
{
    return std::max(width(b), height(b));
}

Vec2 scaled(Vec2 p, double mmPerUnit, bool flipY)
{
    Vec2 q = p * mmPerUnit;
    if (flipY)
        q.y = -q.y;
    return q;
}

bool insidePiece(const PieceCandidate& piece, Vec2 p)
{
    return boxContains(piece.bounds, p) && geom::contains(piece.points, p);
}

bool isGrainLayer(const std::string& layer)
{
    const std::string f = foldUpper(layer);
    return f.find("FIO") != std::string::npos || f.find("GRAIN") != std::string::npos;
}

std::string blockName(const std::string& block)
{
    return block.substr(0, block.find('#'));
}

// A unit stated only in a text of the drawing, as garment AAMA exports write it
// ("Units: METRIC", "Units: ENGLISH"): its unit code and the text, or -1.
int unitFromTexts(const dxf::File& drawing, std::string& text)
{
    static const std::vector<std::string> keyword = {"UNITS"};
    for (const dxf::Text& t : drawing.texts) {
        std::string value;
        if (!matchKeyword(foldUpper(t.text), keyword, value))
            continue;
        text = t.text;
        if (value == "METRIC")
            return 4;
        if (value == "ENGLISH")
            return 1;
    }
    return -1;
}

struct UnitChoice
{
    double mmPerUnit = 1.0;
    std::string name;
    bool assumed = false;
    std::string line;
};

UnitChoice chooseUnit(const dxf::File& drawing, const ImportOptions& options, double largest)
{
    UnitChoice c;
    if (options.unit != Auto) {
        c.mmPerUnit = unitMmFactor(options.unit);
        c.name = unitName(options.unit);
        c.line = "Unidade escolhida manualmente: " + c.name + ".";
        return c;
    }
    int code = drawing.headerUnit;
    std::string statedBy = "do cabeçalho do arquivo";
    std::string says = "O cabeçalho diz ";
    std::string text;
    if (code < 0) {
        const int fromText = unitFromTexts(drawing, text);
        if (fromText >= 0) {
            code = fromText;
            statedBy = "do texto \"" + text + "\" do arquivo";
            says = "O texto \"" + text + "\" do arquivo diz ";
        }
    }
    const double f = dxf::insUnitsToMm(code);
    if (!(f > 0.0)) {
        c.name = "mm";
        c.assumed = true;
        c.line = "O arquivo não informa unidade. Assumindo mm. Confira com uma "
                 "medida conhecida.";
    } else if (largest * f <= kMaxPlausibleMm) {
        c.mmPerUnit = f;
        c.name = dxf::insUnitsName(code);
        c.line = "Unidade lida " + statedBy + ": " + c.name + ".";
    } else {
        c.name = "mm";
        c.assumed = true;
        c.line = says + dxf::insUnitsName(code) + ", mas a maior peça teria " +
                 formatDecimal(largest * f / 1000.0, 1) + " m. Usando mm (maior peça com " +
                 formatDecimal(largest, 1) + " mm). Confira: se o molde estiver em cm, escolha cm.";
    }
    return c;
}

void turn(std::vector<Vec2>& points, double c, double s)
{
    for (Vec2& p : points)
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
}

void shift(std::vector<Vec2>& points, Vec2 d)
{
    for (Vec2& p : points)
        p -= d;
}

bool sameCopy(const ImportedPiece& a, double areaA, const ImportedPiece& b, double areaB,
              double reference)
{
    const geom::Bounds ba = geom::bbox(a.outline);
    const geom::Bounds bb = geom::bbox(b.outline);
    return std::abs(areaA - areaB) <= 0.005 * reference && std::abs(width(ba) - width(bb)) < 1.0 &&
           std::abs(height(ba) - height(bb)) < 1.0;
}

// Outlines of two different block instances are pieces of their own even where
// they are drawn over each other (an AAMA export inserts every size's block at
// the same place).
bool otherBlocks(const PieceCandidate& a, const PieceCandidate& b)
{
    return !a.source.block.empty() && !b.source.block.empty() && a.source.block != b.source.block;
}

double areaOf(const ImportedPiece& p)
{
    return std::abs(geom::signedArea(p.outline));
}

// Open lines outside blocks that belong to the piece: notches touching the
// outline, and lines lying inside it (short strokes of a plotter drawing are
// lettering, not lines).
void looseInternals(const dxf::File& drawing, const PieceCandidate& piece, double mmPerUnit,
                    bool flipY, bool plotter, std::vector<std::vector<Vec2>>& internals)
{
    for (const dxf::Contour& line : drawing.openLines) {
        if (!line.block.empty() || line.points.size() < 2 || isGrainLayer(line.layer))
            continue;
        dxf::Contour open = line;
        open.closed = false;
        std::vector<Vec2> m = scaledPolyline(open, mmPerUnit, flipY);
        if (m.size() == 2 && (m[1] - m[0]).length() <= kNotchMaxMm &&
            (nearOutline(piece.points, m[0]) || nearOutline(piece.points, m[1])) &&
            insidePiece(piece, (m[0] + m[1]) * 0.5)) {
            internals.push_back(std::move(m));
            continue;
        }
        if (plotter && extent(geom::bbox(m)) < kPlotterLineMinMm)
            continue;
        if (std::all_of(m.begin(), m.end(), [&](Vec2 p) { return insidePiece(piece, p); }))
            internals.push_back(std::move(m));
    }
}

// The turn that brings the piece's grain along X, from the first grain line of
// the file that belongs to it; nullopt-like: false when there is none.
bool grainAngle(const dxf::File& drawing, const PieceCandidate& piece, double mmPerUnit, bool flipY,
                double& angle)
{
    for (const dxf::Contour& line : drawing.openLines) {
        if (line.points.size() < 2)
            continue;
        const Vec2 first = line.points.front();
        const Vec2 last = line.points.back();
        const bool aamaGrain =
            !piece.source.block.empty() && line.block == piece.source.block && line.layer == "7";
        const bool layerGrain = isGrainLayer(line.layer) &&
                                insidePiece(piece, scaled((first + last) * 0.5, mmPerUnit, flipY));
        if (!aamaGrain && !layerGrain)
            continue;
        const double dx = last.x - first.x;
        const double dy = flipY ? -(last.y - first.y) : last.y - first.y;
        double a = -std::atan2(dy, dx);
        if (a > std::numbers::pi / 2)
            a -= std::numbers::pi;
        if (a <= -std::numbers::pi / 2)
            a += std::numbers::pi;
        angle = a;
        return true;
    }
    return false;
}

std::string ruleText(int grainRule)
{
    switch (grainRule) {
    case 0:
        return " sem linha de fio: fio assumido vertical no desenho (girada 90°)";
    case 1:
        return " sem linha de fio: fio assumido horizontal no desenho";
    default:
        return " sem linha de fio: mantidas como no desenho";
    }
}

} // namespace

std::string formatDecimal(double x, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    std::string s = buf;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::vector<Vec2> dropClosePoints(const std::vector<Vec2>& points, double tolerance)
{
    std::vector<Vec2> kept;
    kept.reserve(points.size());
    for (const Vec2& p : points) {
        if (kept.empty() || (p - kept.back()).length() > tolerance)
            kept.push_back(p);
    }
    while (kept.size() >= 4 && (kept.back() - kept.front()).length() <= tolerance)
        kept.pop_back();
    return kept;
}

bool boxContains(const geom::Bounds& box, Vec2 p)
{
    return p.x >= box.minX && p.x <= box.maxX && p.y >= box.minY && p.y <= box.maxY;
}

bool boxesOverlap(const geom::Bounds& a, const geom::Bounds& b)
{
    return geom::boxesMeet(a, b);
}

bool liesInside(const std::vector<Vec2>& outer, const geom::Bounds& outerBounds,
                const std::vector<Vec2>& inner)
{
    if (inner.empty() || outer.size() < 2)
        return false;
    const geom::Bounds ib = geom::bbox(inner);
    if (ib.minX < outerBounds.minX || ib.maxX > outerBounds.maxX || ib.minY < outerBounds.minY ||
        ib.maxY > outerBounds.maxY)
        return false;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const Vec2 a1 = inner[i];
        const Vec2 a2 = inner[(i + 1) % inner.size()];
        const geom::Bounds ea = geom::segmentBounds(a1, a2);
        for (std::size_t j = 0; j < outer.size(); ++j) {
            const Vec2 b1 = outer[j];
            const Vec2 b2 = outer[(j + 1) % outer.size()];
            if (geom::boxesMeet(ea, geom::segmentBounds(b1, b2)) &&
                geom::segmentsCross(a1, a2, b1, b2))
                return false;
        }
    }
    return geom::contains(outer, inner.front());
}

std::vector<Vec2> scaledPolyline(const dxf::Contour& line, double mmPerUnit, bool flipY)
{
    std::vector<Vec2> out;
    out.reserve(line.points.size() + 1);
    for (const Vec2& p : line.points)
        out.push_back(scaled(p, mmPerUnit, flipY));
    if (line.closed && out.size() >= 3 && (out.back() - out.front()).length() > 1e-9)
        out.push_back(out.front());
    return out;
}

bool nearOutline(const std::vector<Vec2>& outline, Vec2 p)
{
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (geom::segmentDistance(p, outline[i], outline[(i + 1) % outline.size()]) < 0.6)
            return true;
    }
    return false;
}

ImportResult buildPieces(const dxf::File& drawing, const std::string& baseName,
                         const ImportOptions& options)
{
    ImportResult result;
    result.closedContours = static_cast<int>(drawing.contours.size());
    result.report = drawing.notes;
    const bool plotter = drawing.formatTag.rfind("PLT", 0) == 0;
    int frames = 0;
    int copies = 0;
    int aligned = 0;
    int n = 0;

    // Candidates, and the internal lines of each AAMA piece block.
    const bool pieceBlocks =
        drawing.aama &&
        std::any_of(drawing.contours.begin(), drawing.contours.end(), [](const dxf::Contour& c) {
            return !c.block.empty() && c.layer == "1" && c.closed;
        });
    std::vector<const dxf::Contour*> raw;
    std::map<std::string, std::vector<const dxf::Contour*>> blockInternals;
    for (const dxf::Contour& c : drawing.contours) {
        if (!c.closed || c.points.size() < 3)
            continue;
        if (drawing.aama && !c.block.empty() && c.layer != "1") {
            blockInternals[c.block].push_back(&c);
            ++result.internalContours;
        } else if (!pieceBlocks || !c.block.empty()) {
            raw.push_back(&c);
        } else {
            ++frames;
        }
    }
    for (const dxf::Contour& line : drawing.openLines) {
        if (drawing.aama && !line.block.empty() &&
            (line.layer == "8" || line.layer == "11" || line.layer == "4"))
            blockInternals[line.block].push_back(&line);
    }

    double largest = 0.0;
    for (const dxf::Contour* c : raw)
        largest = std::max(largest, extent(geom::bbox(c->points)));

    const UnitChoice unit = chooseUnit(drawing, options, largest);
    result.mmPerUnit = unit.mmPerUnit;
    result.unitName = unit.name;
    result.unitAssumed = unit.assumed;
    result.report.push_back(unit.line);
    const double k = result.mmPerUnit;
    const bool flipY = options.flipY;

    std::vector<PieceCandidate> candidates;
    for (const dxf::Contour* c : raw) {
        std::vector<Vec2> pts;
        pts.reserve(c->points.size());
        for (const Vec2& p : c->points)
            pts.push_back(scaled(p, k, flipY));
        pts = dropClosePoints(pts, kCloseMm);
        if (pts.size() < 3)
            continue;
        PieceCandidate cand;
        cand.bounds = geom::bbox(pts);
        cand.area = std::abs(geom::signedArea(pts));
        if (options.noiseMm > extent(cand.bounds) || cand.area < 1e-6) {
            ++result.noiseContours;
            continue;
        }
        cand.points = std::move(pts);
        cand.source = *c;
        candidates.push_back(std::move(cand));
    }

    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const PieceCandidate& a, const PieceCandidate& b) { return a.area > b.area; });
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            const PieceCandidate& outer = candidates[j];
            if ((outer.source.gradeIndex >= 0 && candidates[i].source.gradeIndex >= 0) ||
                outer.nested || otherBlocks(outer, candidates[i]))
                continue;
            if (boxesOverlap(outer.bounds, candidates[i].bounds) &&
                liesInside(outer.points, outer.bounds, candidates[i].points)) {
                candidates[i].nested = true;
                ++result.internalContours;
                break;
            }
        }
    }

    for (const PieceCandidate& cand : candidates) {
        if (cand.nested)
            continue;
        std::vector<std::string> texts;
        for (const LabelText& t : collectPieceTexts(drawing.texts, cand, k, flipY))
            texts.push_back(t.text);
        const HeaderInfo info = parseHeaderText(texts);
        ImportedPiece piece;
        piece.name = info.name;
        piece.size = info.size;
        piece.style = info.style;
        piece.quantity = info.quantity >= 2 ? info.quantity : 1;
        piece.gradeGroup = cand.source.gradeGroup;
        ++n;

        const int g = cand.source.gradeIndex;
        if (piece.size.empty())
            piece.size = sizeFromSuffix(blockName(cand.source.block));
        if (piece.size.empty() && g >= 0) {
            const auto gi = static_cast<std::size_t>(g);
            piece.size = gi < options.gradeSizeNames.size() && !options.gradeSizeNames[gi].empty()
                             ? options.gradeSizeNames[gi]
                             : std::to_string(g + 1);
        }
        if (piece.size.empty())
            piece.size = sizeFromSuffix(cand.source.layer);
        if (piece.size.empty())
            piece.size = sizeFromSuffix(baseName);
        if (piece.name.empty()) {
            piece.name = piece.gradeGroup >= 0 ? "PEÇA " + std::to_string(piece.gradeGroup + 1)
                                               : baseName + " #" + std::to_string(n);
        }

        for (const PieceCandidate& inner : candidates) {
            if (inner.nested && !otherBlocks(inner, cand) &&
                boxesOverlap(inner.bounds, cand.bounds) &&
                liesInside(cand.points, cand.bounds, inner.points)) {
                std::vector<Vec2> closed = inner.points;
                closed.push_back(closed.front());
                piece.internals.push_back(std::move(closed));
            }
        }
        if (!cand.source.block.empty()) {
            const auto it = blockInternals.find(cand.source.block);
            if (it != blockInternals.end()) {
                for (const dxf::Contour* line : it->second)
                    piece.internals.push_back(scaledPolyline(*line, k, flipY));
            }
        } else {
            looseInternals(drawing, cand, k, flipY, plotter, piece.internals);
        }
        piece.internalCount = static_cast<int>(piece.internals.size());

        double angle = 0.0;
        if (grainAngle(drawing, cand, k, flipY, angle)) {
            piece.grainFromFile = true;
            ++aligned;
        } else {
            angle = options.grainRule == 0 ? -std::numbers::pi / 2 : 0.0;
        }
        piece.outline = cand.points;
        if (std::abs(angle) > 1e-9) {
            const double c = std::cos(angle);
            const double s = std::sin(angle);
            turn(piece.outline, c, s);
            for (auto& line : piece.internals)
                turn(line, c, s);
        }

        if (plotter && !info.name.empty() && !piece.size.empty()) {
            const double area = areaOf(piece);
            bool merged = false;
            for (ImportedPiece& built : result.pieces) {
                if (built.name == piece.name && built.size == piece.size &&
                    sameCopy(built, areaOf(built), piece, area, area)) {
                    built.quantity += 1;
                    ++copies;
                    merged = true;
                    break;
                }
            }
            if (merged)
                continue;
        }

        const geom::Bounds box = geom::bbox(piece.outline);
        const Vec2 centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
        shift(piece.outline, centre);
        for (auto& line : piece.internals)
            shift(line, centre);
        result.pieces.push_back(std::move(piece));
    }

    const bool hadSize = std::any_of(result.pieces.begin(), result.pieces.end(),
                                     [](const ImportedPiece& p) { return !p.size.empty(); });
    const int deduced = deduceSizesByArea(result);
    if (!hadSize && deduced > 0) {
        std::set<std::string> sizes;
        for (const ImportedPiece& p : result.pieces)
            sizes.insert(p.size);
        result.report.push_back(
            "O arquivo não traz o texto do tamanho: " + std::to_string(sizes.size()) +
            " tamanhos deduzidos pela área das peças (1 = "
            "menor). Renomeie em Propriedades > "
            "Grade (ex.: 1 → RN, 2 → P).");
    }

    if (plotter) {
        std::vector<ImportedPiece> kept;
        for (ImportedPiece& s : result.pieces) {
            bool merged = false;
            if (s.size.empty() && !s.name.empty() && s.gradeGroup < 0) {
                const double area = areaOf(s);
                for (ImportedPiece& kp : kept) {
                    if (kp.size.empty() && kp.name == s.name &&
                        sameCopy(kp, areaOf(kp), s, area, area)) {
                        kp.quantity += s.quantity;
                        ++copies;
                        merged = true;
                        break;
                    }
                }
            }
            if (!merged)
                kept.push_back(std::move(s));
        }
        result.pieces = std::move(kept);
    }

    std::vector<std::string>& out = result.report;
    const int count = static_cast<int>(result.pieces.size());
    out.push_back(std::to_string(count) + " peça(s) importada(s) de " +
                  std::to_string(result.closedContours) + " contorno(s).");
    if (count > 0) {
        std::map<std::string, int> bySize;
        int unsized = 0;
        for (const ImportedPiece& p : result.pieces) {
            if (p.size.empty())
                ++unsized;
            else
                ++bySize[p.size];
        }
        if (unsized == 0) {
            std::string line = "Tamanhos encontrados: ";
            bool first = true;
            for (const std::string& s : sortedSizeNames(bySize)) {
                line += (first ? "" : ", ") + s + " (" + std::to_string(bySize[s]) + ")";
                first = false;
            }
            out.push_back(line + ".");
        } else if (unsized < count) {
            out.push_back(std::to_string(unsized) + " peça(s) sem tamanho identificado.");
        } else {
            out.push_back("Nenhum tamanho encontrado no arquivo (texto \"Size: M\", \"TAM: M\" "
                          "ou \"M\" dentro da peça).");
        }
        std::string grain = "Fio no comprimento do tecido: ";
        if (aligned > 0)
            grain += std::to_string(aligned) + " peça(s) alinhada(s) pela linha de fio do arquivo";
        if (count - aligned > 0) {
            grain += (aligned > 0 ? "; " : "") + std::to_string(count - aligned) +
                     ruleText(options.grainRule);
        }
        out.push_back(grain + ".");
    }
    if (drawing.gradeCount > 0) {
        std::string names;
        for (int j = 0; j < drawing.gradeCount; ++j) {
            const auto ju = static_cast<std::size_t>(j);
            const bool named =
                ju < options.gradeSizeNames.size() && !options.gradeSizeNames[ju].empty();
            names +=
                (j > 0 ? ", " : "") + (named ? options.gradeSizeNames[ju] : std::to_string(j + 1));
        }
        out.push_back("Molde graduado: " + std::to_string(drawing.gradeCount) +
                      " tamanhos sobrepostos em cada peça, do menor ao maior: " + names +
                      ". Informe os nomes dos tamanhos se não forem esses.");
    }
    if (deduced > 0) {
        out.push_back(std::to_string(deduced) +
                      " peça(s) com tamanho ilegível ou faltando: tamanho deduzido "
                      "pela área (cada "
                      "nome tem uma peça por tamanho, do menor para o maior). "
                      "Confira na tela de "
                      "importação.");
    }
    if (copies > 0) {
        out.push_back(std::to_string(copies) +
                      " cópia(s) repetida(s) no risco agrupada(s): cada molde "
                      "aparece uma vez, "
                      "com a quantidade.");
    }
    if (frames > 0) {
        out.push_back("Moldura do risco (retângulo fora das peças) ignorada: " +
                      std::to_string(frames) + ".");
    }
    if (result.noiseContours > 0) {
        out.push_back(std::to_string(result.noiseContours) +
                      " contorno(s) ignorado(s) por terem menos de " +
                      formatDecimal(options.noiseMm, 0) + " mm (ruído ou texto da vetorização).");
    }
    if (count == 0 && result.noiseContours > 0) {
        out.push_back("Nenhum contorno tem tamanho de molde: o maior mede " +
                      formatDecimal(largest * result.mmPerUnit, 1) +
                      " mm. O arquivo parece conter só texto ou manchas da imagem.");
    }
    int internals = 0;
    for (const ImportedPiece& p : result.pieces)
        internals += p.internalCount;
    if (internals > 0) {
        out.push_back(std::to_string(internals) +
                      " linha(s)/contorno(s) interno(s) (bolso, pence, recortes) "
                      "ligados às peças; "
                      "aparecem no canvas e podem ir para o arquivo de saída.");
    }
    if (drawing.chainedContours > 0) {
        out.push_back(std::to_string(drawing.chainedContours) +
                      " contorno(s) montado(s) a partir de linhas soltas.");
    }
    if (drawing.looseOpenLines > 0) {
        out.push_back(std::to_string(drawing.looseOpenLines) +
                      " linha(s) aberta(s) não formam contorno fechado e foram ignoradas.");
    }
    if (drawing.blockOpenLines > 0) {
        out.push_back(std::to_string(drawing.blockOpenLines) +
                      " linha(s) interna(s) das peças (fio, costura, piques) "
                      "lidas; ainda não "
                      "usadas.");
    }
    for (const auto& [key, c] : drawing.problems)
        out.push_back("Ignorado: " + std::to_string(c) + "× " + key + ".");
    if (drawing.aama)
        out.push_back("Formato AAMA/ASTM detectado. Regras de gradação e piques "
                      "ainda não são lidas.");
    if (!flipY)
        out.push_back("Eixo Y mantido como no arquivo (peças podem aparecer espelhadas).");
    return result;
}

} // namespace core::importer
