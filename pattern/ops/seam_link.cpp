/*
 * Checks, measures, orders and applies links in which the length of origin edges sets the length
 * of a run of edges on another piece. validateLink decides whether a link can hold; linkStatus
 * builds on it and compares wanted and present length, first for the pieces as they stand and then
 * per graded size. linkLayout carries marks from the origins to the destination in proportion.
 * applyLinks takes its order from linkOrder, so that a piece is adjusted before it serves as an
 * origin, and hands active links to applyOne. The state lives in the Draft; measuring works on
 * graded copies.
 */
#include "pattern/ops/seam_link.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pattern/ops/internal/seam_link_steps.h"
#include "pattern/piece_geometry.h"

namespace pattern {

namespace {

// Stores the text when the caller gave a place for it and returns false, so a check can refuse a
// link in one return statement.
bool fail(std::string* message, std::string text)
{
    if (message)
        *message = std::move(text);
    return false;
}

std::string quoted(const std::string& name)
{
    return "“" + name + "”";
}

// Whether some active link other than the one under test already makes the destination drive,
// directly or down a chain, one of the link's origin pieces.
bool closesLoop(const Draft& draft, const SeamLink& link)
{
    std::map<std::string, std::set<std::string>> drives; // piece -> pieces it drives
    for (const SeamLink& other : draft.links) {
        // The link under test is left out by id because its stored copy may still hold the old
        // origins and destination, which must not count against the new ones.
        if (!other.ativo || other.id == link.id)
            continue;
        for (const LinkSide& side : other.origem)
            drives[side.molde].insert(other.destinoMolde);
    }
    std::set<std::string> origins;
    for (const LinkSide& side : link.origem)
        origins.insert(side.molde);
    // Walks down from the destination and looks for an origin. If a stored link makes A drive B
    // and the new one makes B drive A, the walk starts at A, reaches B, finds it among the origins
    // and returns true.
    std::vector<std::string> stack{link.destinoMolde};
    std::set<std::string> visited;
    while (!stack.empty()) {
        const std::string id = stack.back();
        stack.pop_back();
        // Skipping pieces already seen ends the walk even when the stored links form a loop among
        // themselves.
        if (!visited.insert(id).second)
            continue;
        if (origins.count(id))
            return true;
        const auto it = drives.find(id);
        if (it != drives.end())
            stack.insert(stack.end(), it->second.begin(), it->second.end());
    }
    return false;
}

// The geometry of a piece measured in a size: the piece itself for its own size or without
// grading, else its graded copy, made once per piece id and kept in `cache`.
const PatternPiece& pieceGeometry(const PatternPiece& piece, const std::string& size,
                                  std::map<std::string, PatternPiece>& cache)
{
    // The result refers either to the caller's piece or to an entry of the cache, so it must not
    // outlive them. Later insertions do not move std::map entries, so earlier references stay
    // valid. The key is the piece id without the size, so one cache may serve one size.
    if (size.empty() || size == piece.baseSize || piece.graduacao.empty())
        return piece;
    auto it = cache.find(piece.id);
    if (it == cache.end())
        it = cache.emplace(piece.id, pieceInSize(piece, size)).first;
    return it->second;
}

// Index of the edge with that id when it can be measured (a well-formed piece has as many
// vertices as edges), else -1.
int measurableEdge(const PatternPiece& piece, const std::string& edgeId)
{
    const int i = edgeIndexById(piece, edgeId);
    return i >= 0 && static_cast<std::size_t>(i) < piece.vertices.size() ? i : -1;
}

} // namespace

// The first failing check gives the message, and on success the message is left untouched. Order
// matters: the destination is looked up before its fields are read, and the destination edges are
// known to exist before destinationRun looks for a run among them.
bool validateLink(const Draft& draft, const SeamLink& link, std::string* message)
{
    if (link.origem.empty())
        return fail(message, "escolha pelo menos um lado de origem");
    const PatternPiece* dest = draft.findPiece(link.destinoMolde);
    if (!dest)
        return fail(message, "o molde de destino não existe mais");
    if (!dest->ladoOpostoDe.empty())
        return fail(message, quoted(dest->nome) +
                                 " é lado oposto (acompanha o original): vincule o original");
    for (const LinkSide& side : link.origem) {
        const PatternPiece* piece = draft.findPiece(side.molde);
        if (!piece)
            return fail(message, "um molde de origem não existe mais");
        if (edgeIndexById(*piece, side.lado) < 0)
            return fail(message,
                        "um lado de origem de " + quoted(piece->nome) + " não existe mais");
        // closesLoop would refuse this too, as its walk starts at the destination, but its message
        // would speak of a chain instead of the plain cause.
        if (side.molde == link.destinoMolde)
            return fail(message, "a origem e o destino são do mesmo molde");
    }
    if (link.destinoLados.empty())
        return fail(message, "escolha o lado de destino");
    for (const std::string& side : link.destinoLados)
        if (edgeIndexById(*dest, side) < 0)
            return fail(message,
                        "um lado de destino de " + quoted(dest->nome) + " não existe mais");
    // destinationRun needs somewhere to write the run; only its verdict matters here.
    int first = 0;
    int count = 0;
    if (!destinationRun(*dest, link.destinoLados, &first, &count))
        return fail(message, "os lados de destino precisam ser seguidos e não podem dar a volta "
                             "no molde inteiro");
    if (!(link.fator > 0)) // a NaN factor is refused too
        return fail(message, "o fator precisa ser maior que zero");
    if (closesLoop(draft, link))
        return fail(message, "fecharia um laço: " + quoted(dest->nome) +
                                 " já ajusta (direto ou em cadeia) um molde de origem");
    return true;
}

// Sides that cannot be measured are skipped and the rest still summed, so the result may be a
// partial length: rely on it only when `found` comes back true. An empty list gives 0 and false.
double linkSourceLength(const Draft& draft, const std::vector<LinkSide>& sides,
                        const std::string& size, bool* found)
{
    bool all = !sides.empty();
    double sum = 0.0;
    // One cache for the whole call, so a piece that gives several sides is graded once.
    std::map<std::string, PatternPiece> graded;
    for (const LinkSide& side : sides) {
        const PatternPiece* piece = draft.findPiece(side.molde);
        if (!piece) {
            all = false;
            continue;
        }
        const PatternPiece& geometry = pieceGeometry(*piece, size, graded);
        const int i = measurableEdge(geometry, side.lado);
        if (i < 0) {
            all = false;
            continue;
        }
        sum += edgeLength(geometry, i);
    }
    if (found)
        *found = all;
    return sum;
}

// Without a usable run the result is 0.0, which a caller that passes no `found` cannot tell from a
// real length.
double linkDestLength(const Draft& draft, const SeamLink& link, const std::string& size,
                      bool* found)
{
    const PatternPiece* dest = draft.findPiece(link.destinoMolde);
    int first = 0;
    int count = 0;
    const bool run = dest && destinationRun(*dest, link.destinoLados, &first, &count);
    if (found)
        *found = run;
    if (!run)
        return 0.0;
    std::map<std::string, PatternPiece> graded;
    // The run's indices come from the ungraded piece and are used on the graded copy, so grading
    // must keep the edges and their order.
    return runLength(pieceGeometry(*dest, size, graded), first, count);
}

// `folga` is added after the factor and is not scaled by it: sides of 200 and 100 with a factor of
// 1.5 and a `folga` of 10 give 460.
double linkTargetLength(const Draft& draft, const SeamLink& link, const std::string& size,
                        bool* found)
{
    return linkSourceLength(draft, link.origem, size, found) * link.fator + link.folga;
}

LinkStatus linkStatus(const Draft& draft, const SeamLink& link)
{
    LinkStatus status;
    if (!validateLink(draft, link, &status.message))
        return status;
    bool sourceFound = false;
    bool destFound = false;
    status.target = linkTargetLength(draft, link, "", &sourceFound);
    status.current = linkDestLength(draft, link, "", &destFound);
    // `ok` says here that both lengths could be measured, not that they agree; callers compare
    // `target` and `current` for that.
    status.ok = sourceFound && destFound;
    const bool grades = link.gradua && draft.sizes.size() >= 2 && !draft.baseSize.empty() &&
                        (link.modo == LinkMode::Alongar || link.modo == LinkMode::Curva);
    // Sizes are examined only once the base lengths agree, so a link that is already off is not
    // also reported per size. The negated comparison makes a NaN length return here as well.
    if (!status.ok || !grades || !(std::abs(status.current - status.target) <= kLinkHoldsWithin))
        return status;
    for (const std::string& size : draft.sizes) {
        if (size == draft.baseSize)
            continue;
        bool found = false;
        const double target = linkTargetLength(draft, link, size, &found);
        if (!found)
            continue; // the origin has no such size to follow
        const double current = linkDestLength(draft, link, size);
        if (std::abs(current - target) <= kLinkHoldsWithin) // false for a NaN length
            continue;
        // The first size that misses its length is recorded and ends the loop; later sizes are not
        // examined.
        status.ok = false;
        status.size = size;
        status.sizeTarget = target;
        status.sizeCurrent = current;
        status.message = (link.modo == LinkMode::Curva ? "a curva do tamanho " : "o tamanho ") +
                         size + " não chega no comprimento pedido";
        break;
    }
    return status;
}

std::vector<double> linkMarks(const Draft& draft, const SeamLink& link, LinkLayout& layout)
{
    // Origin sides are laid end to end and `t` is the length covered so far. With sides of 100 and
    // 80, the join is marked at 100, and a notch at 30 on a reversed second side lands at 100 +
    // (80 - 30) = 150. `isSeam` and `markNotches` run parallel to the returned marks, so the three
    // must grow together; `sideEnds` gets one entry per measured side.
    std::vector<double> marks;
    layout.isSeam.clear();
    layout.markNotches.clear();
    layout.sideEnds.clear();
    // A mark carries the look of what it comes from, never its place on the origin.
    const auto styleOf = [](PieceNotch notch) {
        notch.aresta.clear();
        notch.pos = 0.0;
        notch.vinculo.clear();
        return notch;
    };
    double t = 0.0;
    for (std::size_t i = 0; i < link.origem.size(); ++i) {
        const LinkSide& side = link.origem[i];
        const PatternPiece* piece = draft.findPiece(side.molde);
        const int edge = piece ? measurableEdge(*piece, side.lado) : -1;
        if (edge < 0)
            continue;
        const double length = edgeLength(*piece, edge);
        if (i != 0 && link.piques_emendas) {
            marks.push_back(t);
            layout.isSeam.push_back(true);
            layout.markNotches.push_back(PieceNotch{}); // a join has no notch of its own
        }
        std::vector<std::pair<double, const PieceNotch*>> notches;
        for (const PieceNotch& notch : piece->piques)
            if (notch.aresta == side.lado)
                notches.emplace_back(side.inverte ? length - notch.pos : notch.pos, &notch);
        // Sorting is by place along the walking direction, which a reversed side turns round. The
        // stable sort keeps notches at the same place in their stored order.
        std::stable_sort(notches.begin(), notches.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [p, notch] : notches) {
            marks.push_back(t + p);
            layout.isSeam.push_back(false);
            layout.markNotches.push_back(styleOf(*notch));
        }
        // Advances after the notches, because their places are counted from the start of this
        // side.
        t += length;
        layout.sideEnds.push_back(t);
    }
    layout.sourceLength = t;
    return marks;
}

LinkLayout linkLayout(const Draft& draft, const SeamLink& link)
{
    LinkLayout layout;
    // Must come before the scale is worked out, as linkMarks also fills layout.sourceLength.
    layout.sourceMarks = linkMarks(draft, link, layout);
    layout.destLength = linkDestLength(draft, link, "");
    // Marks keep their share of the length: with 200 at the origin and 300 at the destination, a
    // mark at 50 goes to 75. A source length near zero gives scale 0, so the division is avoided
    // and the marks fall at the start.
    const double scale = layout.sourceLength > 1e-9 ? layout.destLength / layout.sourceLength : 0.0;
    for (const double mark : layout.sourceMarks)
        layout.destMarks.push_back(mark * scale);
    return layout;
}

// Sides from Front, Front and Back into Collar give "Collar ← Front + Back": names follow the
// order of the sides and repeats are dropped. The comparison is by name, so two pieces that share
// a name appear once. A piece that no longer exists is shown by its id.
std::string describeLink(const Draft& draft, const SeamLink& link)
{
    const PatternPiece* dest = draft.findPiece(link.destinoMolde);
    std::string out = (dest ? dest->nome : link.destinoMolde) + " ← ";
    std::vector<std::string> names;
    for (const LinkSide& side : link.origem) {
        const PatternPiece* piece = draft.findPiece(side.molde);
        const std::string name = piece ? piece->nome : side.molde;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i ? " + " : "") + names[i];
    return out;
}

// An automatic name is built afresh, so it is right even when the stored one has not been
// refreshed since a piece changed its name.
std::string linkName(const Draft& draft, const SeamLink& link)
{
    return link.nome_automatico ? describeLink(draft, link) : link.nome;
}

void nameByPieces(const Draft& draft, SeamLink& link)
{
    link.nome_automatico = true;
    link.nome = describeLink(draft, link);
}

// Returns whether a stored name really changed; links with a name of their own are left alone.
bool refreshLinkNames(Draft& draft)
{
    bool changed = false;
    for (SeamLink& link : draft.links) {
        if (!link.nome_automatico)
            continue;
        std::string name = describeLink(draft, link);
        if (name != link.nome) {
            link.nome = std::move(name);
            changed = true;
        }
    }
    return changed;
}

bool renamePiece(Draft& draft, const std::string& pieceId, const std::string& name)
{
    PatternPiece* piece = draft.findPiece(pieceId);
    if (!piece)
        return false;
    // Has to run before the piece gets its new name: a link whose stored name equals its
    // description is made automatic so that it follows the change, and after the renaming that
    // match would be lost. A typed name that happens to equal the description becomes automatic
    // too.
    for (SeamLink& link : draft.links)
        if (link.nome == describeLink(draft, link))
            link.nome_automatico = true;
    piece->nome = name;
    refreshLinkNames(draft);
    return true;
}

// A topological sort: link i comes before link j when the piece that i drives is an origin of j.
// With A driving B and B driving C, the first link is ready at once and the second after it. Links
// in a loop, and those fed by one, never reach a count of zero and are missing from the result, so
// it can be shorter than draft.links.
std::vector<std::string> linkOrder(const Draft& draft)
{
    const std::size_t n = draft.links.size();
    std::vector<std::vector<std::size_t>> successors(n);
    std::vector<int> inDegree(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& driven = draft.links[i].destinoMolde;
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j)
                continue;
            const std::vector<LinkSide>& sides = draft.links[j].origem;
            // Adds at most one dependency per pair of links, even when j uses several sides of the
            // piece, so the count in `inDegree` matches the entries in `successors`.
            if (std::any_of(sides.begin(), sides.end(),
                            [&](const LinkSide& s) { return s.molde == driven; })) {
                successors[i].push_back(j);
                ++inDegree[j];
            }
        }
    }
    // Seeding by index and taking from the front keeps links that are ready from the start in
    // their stored order.
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < n; ++i)
        if (inDegree[i] == 0)
            queue.push_back(i);
    std::vector<std::string> order;
    while (!queue.empty()) {
        const std::size_t i = queue.front();
        queue.pop_front();
        order.push_back(draft.links[i].id);
        for (const std::size_t j : successors[i])
            if (--inDegree[j] == 0)
                queue.push_back(j);
    }
    return order;
}

namespace {

// The name a report gives the link: its id when it has no name.
std::string reportName(const Draft& draft, const SeamLink& link)
{
    std::string name = linkName(draft, link);
    return name.empty() ? link.id : name;
}

// Applies a copy of the link and adds its outcome to the report.
void applyAndReport(Draft& draft, const SeamLink& stored, double tolerance, LinkApplyReport& report)
{
    const SeamLink link = stored; // the application may rewrite the stored link
    std::string message;
    // Counting and messages are independent: an adjusted link may still leave a message, and one
    // that was not adjusted may leave none.
    if (applyOne(draft, link, tolerance, message) == 1)
        ++report.adjusted;
    if (!message.empty())
        report.messages.push_back(reportName(draft, link) + ": " + message);
}

} // namespace

// Takes the one link by id without looking at `ativo` or at the order of the others. An unknown id
// gives an empty report.
LinkApplyReport applyLink(Draft& draft, const std::string& linkId, double tolerance)
{
    LinkApplyReport report;
    if (const SeamLink* link = draft.findLink(linkId))
        applyAndReport(draft, *link, tolerance, report);
    return report;
}

LinkApplyReport applyLinks(Draft& draft, double tolerance)
{
    LinkApplyReport report;
    if (draft.links.empty())
        return report;
    const std::vector<std::string> order = linkOrder(draft);
    const std::unordered_set<std::string> ordered(order.begin(), order.end());
    // Links missing from the order are reported and not applied, whether active or not.
    for (const SeamLink& link : draft.links)
        if (!ordered.count(link.id))
            report.messages.push_back(linkName(draft, link) + ": faz parte de um laço de vínculos");
    for (const std::string& id : order) {
        // Looked up again by id on each turn, because applying an earlier link may rewrite what is
        // stored in the draft; an id that is no longer found is passed over.
        const SeamLink* link = draft.findLink(id);
        if (link && link->ativo)
            applyAndReport(draft, *link, tolerance, report);
    }
    return report;
}

} // namespace pattern
