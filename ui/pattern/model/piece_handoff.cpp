/*
 * Turns the pieces of a draft into two kinds of records. For a marker or plot, a piece passes the
 * selection, is graded when the size calls for it, gets its geometry, is opened on its fold if
 * asked, and has its lines mapped through one MarkerFrame. For the technical sheet it keeps draft
 * coordinates and base-size geometry, and the other sizes add only measures. Both paths drop a
 * piece with too few cut points before building its record.
 */
#include "ui/pattern/model/piece_handoff.h"

#include "core/geometry/geom.h"
#include "pattern/ops/notch_strokes.h"
#include "pattern/ops/piece_allowance.h"
#include "pattern/piece_from_faces.h"
#include "pattern/piece_geometry.h"
#include "pattern/piece_measures.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace pattern_page {

namespace {

using Polyline = std::vector<core::Vec2>;

// The base-size geometry from the caller, a graded copy's afresh (kept in `scratch`).
const drafting::PieceGeometry& geometryIn(const pattern::PatternPiece& piece, bool graded,
                                          const BaseGeometry& baseGeometry,
                                          drafting::PieceGeometry& scratch)
{
    if (!graded)
        return baseGeometry(piece);
    // The result points into scratch, so the next graded piece overwrites it. That works because
    // markerPiecesOfSize finishes one spec, which holds its own copies, before it asks for the
    // next geometry.
    scratch = drafting::buildPieceGeometry(piece);
    return scratch;
}

bool isBaseSize(const pattern::Draft& draft, const std::string& size)
{
    return size.empty() || size == draft.baseSize;
}

// Grain along +x, y negated, then centred on the cut outline's box.
class MarkerFrame
{
  public:
    MarkerFrame(const pattern::GrainLine& grain, const Polyline& cut)
    {
        const core::Vec2 d = grain.b - grain.a;
        // turned() rotates by phi and then negates y, so phi is minus the grain's angle. A grain
        // of (100, 100) gives phi = -45° and maps to about (141.4, 0). Without a usable grain phi
        // stays 0 and only y flips.
        const double phi = d.length() > 1e-9 ? std::atan2(-d.y, d.x) : 0.0;
        c_ = std::cos(phi);
        s_ = std::sin(phi);
        // Needs c_ and s_ already set, and cannot go through map(), which subtracts the centre
        // still being worked out here.
        const core::geom::Bounds box = core::geom::bbox(turned(cut));
        centre_ = {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
    }

    Polyline map(const Polyline& points) const
    {
        // A line is shifted by the cut outline's centre, not its own, which keeps seam, marks and
        // fold axis in register with the outline.
        Polyline out = turned(points);
        for (core::Vec2& p : out)
            p -= centre_;
        return out;
    }

  private:
    Polyline turned(const Polyline& points) const
    {
        Polyline out;
        out.reserve(points.size());
        for (core::Vec2 p : points)
            out.push_back({c_ * p.x - s_ * p.y, -(s_ * p.x + c_ * p.y)});
        return out;
    }

    double c_ = 1;
    double s_ = 0;
    core::Vec2 centre_;
};

Polyline foldAxisOf(const pattern::PatternPiece& piece)
{
    return {piece.dobraA, piece.dobraB};
}

// The lines mirrored in the line through a and b.
std::vector<Polyline> mirrored(const std::vector<Polyline>& lines, core::Vec2 a, core::Vec2 b)
{
    const core::Vec2 u = core::unit(b - a);
    std::vector<Polyline> out;
    for (const Polyline& line : lines) {
        Polyline image;
        // The image is twice the foot of p on the line, less p. For the line (0, 0)-(0, 100), the
        // point (60, 200) has its foot at (0, 200) and its image at (-60, 200).
        for (const core::Vec2 p : line)
            image.push_back((a + u * core::dot(p - a, u)) * 2.0 - p);
        out.push_back(std::move(image));
    }
    return out;
}

// A piece as the marker or the plot takes it: opened on its fold for open fabric, when it has a
// fold and opens, with the drawing's lines inside the half on both halves.
struct HandedPiece
{
    std::optional<pattern::PatternPiece> opened;
    drafting::PieceGeometry openedGeometry;
    std::vector<Polyline> inner;
};

HandedPiece handedPiece(const pattern::Draft& draft, const pattern::PatternPiece& piece,
                        FoldPieces folds)
{
    HandedPiece h;
    // Taken from the half, before opening, so it is the mirrored copies below that put these lines
    // on the other half.
    h.inner = pattern::pieceInnerLines(draft, piece);
    pattern::PatternPiece whole;
    if (folds == FoldPieces::Open && pattern::pieceops::openOnFold(piece, whole)) {
        // mirrored() has returned its new lines before the loop starts, so appending to h.inner
        // does not disturb what is being walked.
        for (Polyline& line : mirrored(h.inner, whole.dobraA, whole.dobraB))
            h.inner.push_back(std::move(line));
        h.openedGeometry = drafting::buildPieceGeometry(whole);
        h.opened = std::move(whole);
    }
    return h;
}

MarkerPieceSpec markerSpec(const pattern::Draft& draft, const pattern::PatternPiece& half,
                           const drafting::PieceGeometry& halfGeometry, FoldPieces folds)
{
    const HandedPiece h = handedPiece(draft, half, folds);
    const pattern::PatternPiece& piece = h.opened ? *h.opened : half;
    const drafting::PieceGeometry& g = h.opened ? h.openedGeometry : halfGeometry;
    const MarkerFrame frame(piece.fio, g.cut);
    MarkerPieceSpec spec;
    spec.name = piece.nome;
    spec.outline = frame.map(g.cut);
    auto addLine = [&](const Polyline& line) {
        if (line.size() >= 2)
            spec.innerLines.push_back(frame.map(line));
    };
    // With an allowance of 0 the seam line would only repeat the outline. The test for an empty
    // seam guards front(). The seam goes in first and with a kind, while the lines after it get
    // none, so innerKinds can be shorter than innerLines.
    if (hasSeamAllowance(g.cut, g.seam) && !g.seam.empty()) {
        Polyline closed = g.seam;
        closed.push_back(g.seam.front());
        core::addLine(spec.innerLines, spec.innerKinds, frame.map(closed), core::LineKind::Seam);
    }
    for (const Polyline& mark : g.marks)
        addLine(mark);
    for (const Polyline& inner : h.inner)
        addLine(inner);
    for (const Polyline& mark : pattern::foldMarks(piece, 0.05))
        addLine(mark);
    if (piece.dobraAberta)
        spec.centreLine = frame.map(foldAxisOf(piece));
    // Quantities below 1 count as 1 before the doubling: -2 as a pair gives 2, and 3 as a pair
    // gives 6.
    spec.count = std::max(1, piece.quantidade) * (piece.par ? 2 : 1);
    spec.paired = piece.par;
    // The piece's own half-turn permission: not kept in the draft, so always granted.
    spec.turn180 = true;
    return spec;
}

// The allowances of the sewn edges, as the cut line gives them: an edge's own, else the
// piece's; a fold adds none.
std::vector<MouldAllowance> edgeAllowances(const pattern::PatternPiece& piece)
{
    std::vector<MouldAllowance> out;
    for (const pattern::PieceEdge& e : piece.arestas) {
        if (!e.costura)
            continue;
        // 0 is an allowance of the edge's own; only a negative value falls back to the piece's.
        const double allowance = e.margem >= 0 ? e.margem : piece.margem;
        const bool hem = e.barraDobras > 0 && allowance > 0;
        // Edges merge when allowance and hem flag both match exactly. With 10 on the piece, two
        // sewn edges at -1 and one hem of 30 give 10 with lados 2 and 30 with lados 1.
        const auto same = std::find_if(out.begin(), out.end(), [&](const MouldAllowance& a) {
            return a.margem == allowance && a.barra == hem;
        });
        if (same != out.end())
            ++same->lados;
        else
            out.push_back({allowance, hem, 1});
    }
    std::sort(out.begin(), out.end(), [](const MouldAllowance& a, const MouldAllowance& b) {
        // Plain allowances come first, then hems, each group ascending. Merging left no two
        // entries equal, so the order is fully determined.
        return a.barra != b.barra ? b.barra : a.margem < b.margem;
    });
    return out;
}

} // namespace

bool hasSeamAllowance(const std::vector<core::Vec2>& cut, const std::vector<core::Vec2>& seam)
{
    // The sign of an area depends on the direction of the contour, so only sizes are compared.
    // Allowance on a single edge is enough to make the areas differ.
    return std::abs(std::abs(core::geom::signedArea(cut)) - std::abs(core::geom::signedArea(seam))) >
           0.01;
}

std::vector<MarkerPieceSpec> markerPiecesOfSize(const pattern::Draft& draft,
                                                const std::string& size,
                                                const std::vector<std::string>* selectedIds,
                                                const BaseGeometry& baseGeometry, FoldPieces folds)
{
    const bool base = isBaseSize(draft, size);
    std::vector<MarkerPieceSpec> specs;
    drafting::PieceGeometry scratch;
    for (const pattern::PatternPiece& original : draft.pieces) {
        // A null list takes all the pieces, an empty one takes none.
        if (selectedIds &&
            std::find(selectedIds->begin(), selectedIds->end(), original.id) == selectedIds->end())
            continue;
        std::optional<pattern::PatternPiece> graded;
        if (!base)
            graded = pattern::pieceInSize(original, size);
        const pattern::PatternPiece& piece = graded ? *graded : original;
        const drafting::PieceGeometry& g = geometryIn(piece, !base, baseGeometry, scratch);
        if (g.cut.size() < 3)
            continue;
        specs.push_back(markerSpec(draft, piece, g, folds));
    }
    return specs;
}

std::vector<TechSheetMould> sheetPieces(const pattern::Draft& draft,
                                        const BaseGeometry& baseGeometry)
{
    std::vector<TechSheetMould> moulds;
    for (const pattern::PatternPiece& piece : draft.pieces) {
        const drafting::PieceGeometry& g = baseGeometry(piece);
        if (g.cut.size() < 3)
            continue;
        TechSheetMould m;
        m.id = piece.id;
        m.nome = piece.nome;
        m.tecido = piece.tecido;
        // Not doubled for a pair, unlike the marker's count: 3 as a pair stays 3 here, with par
        // telling the rest.
        m.porPeca = std::max(1, piece.quantidade);
        m.par = piece.par;
        m.margem = piece.margem;
        m.margens = edgeAllowances(piece);
        m.corte = g.cut;
        m.costura = g.seam.size() >= 3 ? g.seam : g.cut;
        m.linhas = g.marks;
        for (Polyline& inner : pattern::pieceInnerLines(draft, piece))
            m.linhas.push_back(std::move(inner));
        if (piece.dobraAberta)
            m.linhas.push_back(foldAxisOf(piece));
        for (Polyline& mark : pattern::foldMarks(piece, 0.05))
            m.linhas.push_back(std::move(mark));
        m.naDobra = !pattern::pieceops::foldEdges(piece).empty();
        m.fio = {piece.fio.a, piece.fio.b};
        // A shorter grain line counts as none, and lengthAxis below then gets nullopt in place of
        // a direction.
        m.hasGrain = (piece.fio.b - piece.fio.a).length() > 1e-6;
        m.straightGrain = piece.fio.modo == pattern::GrainMode::Reto;
        m.vies = piece.fio.modo == pattern::GrainMode::Vies45;
        m.openFold = piece.dobraAberta;
        m.foldAxis = {piece.dobraA, piece.dobraB};
        // Every size along the base size's axis: grading moves the contour, not the grain.
        const core::Vec2 axis = pattern::lengthAxis(
            m.costura, m.hasGrain ? std::optional(m.fio.b - m.fio.a) : std::nullopt, m.vies);
        if (draft.sizes.empty()) {
            m.medidas[draft.baseSize] = pattern::measureAlong(m.costura, axis);
        } else {
            for (const std::string& size : draft.sizes) {
                // The base size reuses the contour at hand; another size is graded afresh for its
                // outline. A base size absent from the list gets no entry.
                m.medidas[size] =
                    size == draft.baseSize
                        ? pattern::measureAlong(m.costura, axis)
                        : pattern::measureAlong(
                              pattern::pieceOutline(pattern::pieceInSize(piece, size), 0.05), axis);
            }
        }
        moulds.push_back(std::move(m));
    }
    return moulds;
}

} // namespace pattern_page
