/*
 * Measures and compares two groups of piece sides that the user picked, and turns them into a seam
 * link in which group 2 follows group 1. pickCompareSide edits the pick, groupLength adds up a
 * group's sides, and comparePanelText and linkFromGroups read the result. No state is kept here.
 * Sides name their piece by id and are looked up at each use, so a pick may outlast its piece: the
 * sums skip such sides, and the link skips or refuses them.
 */
#include "ui/drafting/model/compare_groups.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/units/units.h"
#include "pattern/ops/seam_link.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/piece_paint_rules.h"

namespace drafting {

using internal::tr;

namespace {

// The side has to index both the edges and the vertices. A missing piece and a negative index are
// ruled out first, before anything is read through them.
bool validSide(const pattern::PatternPiece* piece, int side)
{
    return piece && side >= 0 && static_cast<size_t>(side) < piece->arestas.size() &&
           static_cast<size_t>(side) < piece->vertices.size();
}

// Always returns false, so that a caller can report and leave in one statement. A null error drops
// the message.
bool refuse(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

// Keeps each side in one group at most. With group 1 active, picking a side of group 2 moves it
// over, and picking it again leaves it in neither group.
void pickCompareSide(ComparePick& pick, const CompareSide& side)
{
    // The active index must be 0 or 1, so that 1 minus it names the other group.
    std::vector<CompareSide>& other = pick.groups[static_cast<size_t>(1 - pick.active)];
    other.erase(std::remove(other.begin(), other.end(), side), other.end());
    std::vector<CompareSide>& mine = pick.groups[static_cast<size_t>(pick.active)];
    const auto at = std::find(mine.begin(), mine.end(), side);
    if (at != mine.end())
        mine.erase(at);
    else
        mine.push_back(side);
}

double groupLength(const pattern::Draft& draft, const std::vector<CompareSide>& group,
                   const std::string& size)
{
    // An empty size means the piece as stored, which is also the base size; only other sizes need
    // a graded copy of the piece.
    const bool asStored = size.empty() || size == draft.baseSize;
    double total = 0;
    for (const CompareSide& s : group) {
        const pattern::PatternPiece* piece = draft.findPiece(s.piece);
        if (!validSide(piece, s.side))
            continue;
        total += asStored ? pattern::edgeLength(*piece, s.side)
                          : pattern::edgeLength(pattern::pieceInSize(*piece, size), s.side);
    }
    return total;
}

// Writes to out only on success; on a refusal it keeps its old value and error, if given, says
// why.
bool linkFromGroups(const pattern::Draft& draft, const ComparePick& pick, pattern::SeamLink& out,
                    QString* error)
{
    const std::vector<CompareSide>& origin = pick.groups[0];
    const std::vector<CompareSide>& destination = pick.groups[1];
    if (origin.empty())
        return refuse(error, tr("Escolha no grupo 1 os lados de origem (ex.: decote da frente e "
                                "das costas)."));
    if (destination.empty())
        return refuse(error,
                      tr("Escolha no grupo 2 o lado que vai acompanhar (ex.: o pé da gola)."));
    for (const CompareSide& s : destination)
        if (s.piece != destination.front().piece)
            return refuse(error, tr("O grupo 2 precisa ter lados de um molde só (o molde que se "
                                    "ajusta)."));
    const pattern::PatternPiece* piece = draft.findPiece(destination.front().piece);
    if (!piece)
        return refuse(error, tr("O molde do grupo 2 não existe mais."));
    // The set drops repeated sides and sorts them, whatever the order in which they were picked.
    std::set<int> sides;
    for (const CompareSide& s : destination)
        if (validSide(piece, s.side))
            sides.insert(s.side);
    if (sides.empty())
        return refuse(error,
                      tr("Escolha no grupo 2 o lado que vai acompanhar (ex.: o pé da gola)."));
    const int d = static_cast<int>(piece->arestas.size());
    // A run starts at a side whose predecessor on the closed contour was not picked. With 5 edges
    // and sides 0, 1 and 4, only 4 is a start, since 0 follows 4 across the seam of the numbering.
    // Sides 0 and 2 give two starts, so they are not adjacent.
    std::vector<int> starts;
    for (int s : sides)
        if (!sides.count((s + d - 1) % d))
            starts.push_back(s);
    if (starts.size() > 1)
        return refuse(error,
                      tr("Os lados do grupo 2 precisam ser seguidos (um encostado no outro)."));
    // With every side picked each one has a picked predecessor, so no start is found.
    if (starts.empty())
        return refuse(error, tr("O grupo 2 não pode ser o contorno inteiro do molde."));
    pattern::SeamLink link;
    link.destinoMolde = piece->id;
    bool curved = false;
    // Goes along the contour from the start, not in number order: 4, 0, 1 in the example above.
    // One curved edge is enough to choose the curve mode for the whole link.
    for (size_t j = 0; j < sides.size(); ++j) {
        const pattern::PieceEdge& e = piece->arestas[static_cast<size_t>((starts[0] + j) % d)];
        link.destinoLados.push_back(e.id);
        curved = curved || e.tipo == pattern::LineKind::Curva;
    }
    link.modo = curved ? pattern::LinkMode::Curva : pattern::LinkMode::Alongar;
    for (const CompareSide& s : origin) {
        const pattern::PatternPiece* from = draft.findPiece(s.piece);
        if (validSide(from, s.side))
            link.origem.push_back({from->id, from->arestas[static_cast<size_t>(s.side)].id, false});
    }
    // Comes after both ends are filled in, because the name is made from their pieces.
    pattern::nameByPieces(draft, link);
    std::string message;
    if (!pattern::validateLink(draft, link, &message))
        return refuse(error, QString::fromStdString(message));
    out = std::move(link);
    return true;
}

// Builds rich text for the panel. The groups are shown as 1 and 2 but stored as 0 and 1.
QString comparePanelText(const pattern::Draft& draft, const ComparePick& pick, bool darkPalette)
{
    const std::vector<CompareSide>& g1 = pick.groups[0];
    const std::vector<CompareSide>& g2 = pick.groups[1];
    const double l1 = groupLength(draft, g1, {});
    const double l2 = groupLength(draft, g2, {});
    QString text = tr("<span style='color:#2bb3a0'>■</span> Grupo 1: <b>%1</b> (%2 lados)<br>"
                      "<span style='color:#e8774a'>■</span> Grupo 2: <b>%3</b> (%4 lados)")
                       .arg(units::format(l1))
                       .arg(g1.size())
                       .arg(units::format(l2))
                       .arg(g2.size());
    // A difference needs both groups. Below 0.5 it is also called equal: 250.3 against 250 still
    // shows its 0.3, with the note added, while exactly 0.5 gets no note.
    if (!g1.empty() && !g2.empty())
        text +=
            tr("<br>Diferença (2 − 1): <b>%1</b>%2")
                .arg(units::format(l2 - l1),
                     std::abs(l2 - l1) < 0.5 ? tr(" · <span style='color:#3cc07a'>iguais</span>")
                                             : QString());
    bool graded = false;
    for (const auto* group : {&g1, &g2})
        for (const CompareSide& s : *group)
            if (const pattern::PatternPiece* piece = draft.findPiece(s.piece))
                graded = graded || !piece->graduacao.empty();
    // The table by size needs a graded piece in either group, at least two sizes and something in
    // group 1; a pick in group 2 alone gets no table.
    if (!graded || draft.sizes.size() < 2 || g1.empty())
        return text;
    text += tr("<br><br><b>Por tamanho</b> (grupo 1 / grupo 2 / diferença)");
    const int base = draft.baseSizeIndex();
    for (size_t i = 0; i < draft.sizes.size(); ++i) {
        // The name is filled in by the same arg call as the colour and the lengths, so a "%3"
        // inside a size name stays as it is.
        const std::string& size = draft.sizes[i];
        const double s1 = groupLength(draft, g1, size);
        const double s2 = groupLength(draft, g2, size);
        // Without a second group there is nothing to compare, so the row shows one length.
        const QString lengths =
            g2.empty() ? units::format(s1)
                       : tr("%1 / %2 / <b>%3</b>")
                             .arg(units::format(s1), units::format(s2), units::format(s2 - s1));
        // A size may be named with "<" or "&": the name is text, not markup.
        text += tr("<br><span style='color:%1'>■</span> %2: %3")
                    .arg(sizeColourName(static_cast<int>(i), base, darkPalette),
                         QString::fromStdString(size).toHtmlEscaped(), lengths);
    }
    return text;
}

QString groupToggleText(int active)
{
    return active == 0 ? tr("Agora: grupo 1 → passar ao grupo 2 (Espaço)")
                       : tr("Agora: grupo 2 → voltar ao grupo 1 (Espaço)");
}

} // namespace drafting
