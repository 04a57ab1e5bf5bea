/*
 * Keeps the records of a draft consistent while they are added, looked up, edited, removed and
 * restored. Points and lines are found by number through pointIndex and lineIndex, which hold
 * positions in the vectors, so code that erases from those vectors has to call rebuildIndex
 * afterwards. Pieces and links are found by scanning for their string id. New numbers come from
 * the one counter nextId, through takeId for points and lines and through freshId for pieces and
 * links. restore checks a whole drawing first, then replaces the points, lines and pieces and sets
 * the counter above the numbers in use.
 */
#include "pattern/draft.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <set>
#include <unordered_set>

namespace pattern {

namespace {

// False for NaN and for either infinity; restore uses it to keep such coordinates out.
bool finite(core::Vec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Reads the number of a piece id "m<N>" the way std::stoi reads the rest of the id: leading
// white space, a sign, the leading digits. False when there are no digits or the number is
// outside the int range.
bool pieceNumber(const std::string& id, long long& out)
{
    if (id.size() < 2 || id[0] != 'm')
        return false;
    std::size_t i = 1;
    while (i < id.size() && std::isspace(static_cast<unsigned char>(id[i])))
        ++i;
    bool negative = false;
    if (i < id.size() && (id[i] == '+' || id[i] == '-')) {
        negative = id[i] == '-';
        ++i;
    }
    long long value = 0;
    bool digits = false;
    for (; i < id.size() && std::isdigit(static_cast<unsigned char>(id[i])); ++i) {
        digits = true;
        value = value * 10 + (id[i] - '0');
        // Stopping here also keeps value from overflowing on a long run of digits. One more than
        // INT_MAX is let through because "m-2147483648" is still a valid int; the final range
        // check rejects the positive case.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return false; // outside the int range whatever the sign
    }
    if (!digits)
        return false;
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return false;
    // Written only on success, so the caller's value survives a false return. Characters after the
    // digits are ignored: "m12b" gives 12.
    out = value;
    return true;
}

// The record of `id` through its index map, or null. A map left stale by code that edited the
// vector directly must not hand out another record.
template <typename Record>
const Record* indexed(const std::vector<Record>& records,
                      const std::unordered_map<int, std::size_t>& index, int id)
{
    const auto it = index.find(id);
    // The range is tested before the record is read, since a stale position may lie past the end.
    // A record put straight into the vector is likewise not found until rebuildIndex has run.
    if (it == index.end() || it->second >= records.size() || records[it->second].id != id)
        return nullptr;
    return &records[it->second];
}

// The first record with this id, or null.
template <typename Record>
const Record* byId(const std::vector<Record>& records, const std::string& id)
{
    const auto it =
        std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == id; });
    return it == records.end() ? nullptr : &*it;
}

template <typename Record> bool idUsed(const std::vector<Record>& records, const std::string& id)
{
    return byId(records, id) != nullptr;
}

// The prefix followed by the counter, taking counter values until no record has the id. When
// the counter is exhausted the smallest free prefix + k (k >= 1) is used instead, without
// touching the counter.
template <typename Record>
std::string freshId(const std::string& prefix, int& nextId, const std::vector<Record>& records)
{
    // The counter advances even when the id turns out to be taken. With nextId 5 and an existing
    // "m5", the result is "m6" and nextId becomes 7.
    while (nextId < INT_MAX) {
        std::string id = prefix + std::to_string(nextId++);
        if (!idUsed(records, id))
            return id;
    }
    // This ends because the records are finite: with n of them, at least one of the values 1 to n
    // + 1 is free.
    for (long long k = 1;; ++k) {
        std::string id = prefix + std::to_string(k);
        if (!idUsed(records, id))
            return id;
    }
}

// An empty id, or one that a record already has, becomes a fresh one.
template <typename Record>
void fixId(std::string& id, const std::string& prefix, int& nextId,
           const std::vector<Record>& records)
{
    // The record being fixed must not be in records yet, otherwise its own id would count as used
    // and be replaced.
    if (id.empty() || idUsed(records, id))
        id = freshId(prefix, nextId, records);
}

} // namespace

// The largest number handed out is INT_MAX - 1. Callers test for -1 before they store anything, so
// a failed add leaves the vectors and maps alone.
int Draft::takeId()
{
    // The counter never wraps: once it reaches INT_MAX no id is handed out any more.
    if (nextId == INT_MAX)
        return -1;
    return nextId++;
}

// Positions are not compared, so two points may share one; findOrAddPoint is the variant that
// reuses a nearby point.
int Draft::addPoint(core::Vec2 pos)
{
    const int id = takeId();
    if (id < 0)
        return -1;
    points.push_back({id, pos});
    pointIndex[id] = points.size() - 1;
    return id;
}

int Draft::findOrAddPoint(core::Vec2 pos, double tol)
{
    // A negative tol matches nothing, so a new point is added even on top of an existing one.
    const int best = nearestPoint(pos, tol);
    return best >= 0 ? best : addPoint(pos);
}

int Draft::appendLine(int a, int b, LineKind tipo, core::Vec2 c1, core::Vec2 c2)
{
    // Checked before takeId, so a refused line costs no number. Only ids are compared: ends at the
    // same position, or a second line between the same two points, are accepted.
    if (a == b || !findPoint(a) || !findPoint(b))
        return -1;
    const int id = takeId();
    if (id < 0)
        return -1;
    DraftLine l;
    l.id = id;
    l.tipo = tipo;
    l.a = a;
    l.b = b;
    l.c1 = c1;
    l.c2 = c2;
    lines.push_back(l);
    lineIndex[id] = lines.size() - 1;
    return id;
}

int Draft::addLine(int a, int b)
{
    // The zero controls are placeholders; movePoint, setControl and restore look at tipo before
    // they touch controls.
    return appendLine(a, b, LineKind::Reta, {}, {});
}

int Draft::addCurve(int a, int b, core::Vec2 c1, core::Vec2 c2)
{
    return appendLine(a, b, LineKind::Curva, c1, c2);
}

std::string Draft::addPiece(PatternPiece piece)
{
    // Has to come before the piece is stored, as fixId searches the pieces already there.
    fixId(piece.id, "m", nextId, pieces);
    if (piece.nome.empty()) {
        // Counting starts after the current number of pieces and climbs past names in use: with
        // two pieces, one of them called "Molde 3", the new one becomes "Molde 4". A name supplied
        // by the caller is kept even if it repeats another.
        std::size_t n = pieces.size() + 1;
        auto named = [&](const std::string& name) {
            return std::any_of(pieces.begin(), pieces.end(),
                               [&](const PatternPiece& p) { return p.nome == name; });
        };
        while (named("Molde " + std::to_string(n)))
            ++n;
        piece.nome = "Molde " + std::to_string(n);
    }
    pieces.push_back(std::move(piece));
    // Read from the stored piece, because the parameter has been moved from and its id may have
    // been replaced.
    return pieces.back().id;
}

// The first piece with a given id keeps it. Since freshId searches the whole vector, a new id
// cannot clash with a later piece either. For example, "m1", "m1" and "" with nextId 2 become
// "m1", "m2" and "m3".
void Draft::fixPieceIds()
{
    std::set<std::string> seen;
    for (PatternPiece& p : pieces) {
        if (p.id.empty() || seen.count(p.id))
            p.id = freshId("m", nextId, pieces);
        seen.insert(p.id);
    }
}

// Notches name their link in vinculo, so callers need the id returned here, which can differ from
// the one passed in.
std::string Draft::addLink(SeamLink link)
{
    fixId(link.id, "v", nextId, links);
    links.push_back(std::move(link));
    return links.back().id;
}

// The non-const lookups hand out the const ones' records: the draft is not const there.
DraftPoint* Draft::findPoint(int id)
{
    return const_cast<DraftPoint*>(indexed(points, pointIndex, id));
}

const DraftPoint* Draft::findPoint(int id) const
{
    return indexed(points, pointIndex, id);
}

DraftLine* Draft::findLine(int id)
{
    return const_cast<DraftLine*>(indexed(lines, lineIndex, id));
}

const DraftLine* Draft::findLine(int id) const
{
    return indexed(lines, lineIndex, id);
}

PatternPiece* Draft::findPiece(const std::string& id)
{
    return const_cast<PatternPiece*>(byId(pieces, id));
}

const PatternPiece* Draft::findPiece(const std::string& id) const
{
    return byId(pieces, id);
}

SeamLink* Draft::findLink(const std::string& id)
{
    return const_cast<SeamLink*>(byId(links, id));
}

const SeamLink* Draft::findLink(const std::string& id) const
{
    return byId(links, id);
}

// A missing point cannot be told apart from one at the origin; use findPoint where that matters.
core::Vec2 Draft::pointPos(int id) const
{
    const DraftPoint* p = findPoint(id);
    return p ? p->pos : core::Vec2{};
}

int Draft::nearestPoint(core::Vec2 pos, double radius) const
{
    int best = -1;
    double r = radius;
    for (const DraftPoint& p : points) {
        const double dist = (p.pos - pos).length();
        // The radius shrinks to the best distance so far, and <= lets a later point replace an
        // equal one. With radius 5 and distances 4, 3, 3 the third point wins.
        if (dist <= r) {
            best = p.id;
            r = dist;
        }
    }
    return best;
}

std::vector<int> Draft::linesAt(int pointId) const
{
    std::vector<int> ids;
    for (const DraftLine& l : lines)
        if (l.a == pointId || l.b == pointId)
            ids.push_back(l.id);
    return ids;
}

// Gives -1 when baseSize is not in the list, and the first position if it is listed twice.
int Draft::baseSizeIndex() const
{
    const auto it = std::find(sizes.begin(), sizes.end(), baseSize);
    return it == sizes.end() ? -1 : static_cast<int>(it - sizes.begin());
}

// An end tied to a point follows that point when it moves. If the id is negative, or the point has
// since been removed, the position stored in the dimension is used. Any end other than 0 means the
// second one.
core::Vec2 Draft::dimensionEnd(const Dimension& d, int end) const
{
    const int id = end == 0 ? d.pa : d.pb;
    if (id >= 0)
        if (const DraftPoint* p = findPoint(id))
            return p->pos;
    return end == 0 ? d.a : d.b;
}

bool Draft::movePoint(int id, core::Vec2 pos)
{
    DraftPoint* p = findPoint(id);
    if (!p)
        return false;
    // Taken before the position is overwritten; afterwards the displacement would be lost.
    const core::Vec2 delta = pos - p->pos;
    p->pos = pos;
    for (DraftLine& l : lines) {
        if (l.tipo != LineKind::Curva)
            continue;
        // c1 belongs to the start and c2 to the end, so only the handle at the moved end shifts.
        // Moving the start from (0, 0) to (5, 0) takes a c1 of (0, 10) to (5, 10) and leaves c2 in
        // place.
        if (l.a == id)
            l.c1 += delta;
        if (l.b == id)
            l.c2 += delta;
    }
    return true;
}

bool Draft::setControl(int lineId, int which, core::Vec2 pos)
{
    DraftLine* l = findLine(lineId);
    // Straight lines are refused, as is any control number other than 1 or 2, and nothing is
    // written in those cases.
    if (!l || l->tipo != LineKind::Curva || (which != 1 && which != 2))
        return false;
    (which == 1 ? l->c1 : l->c2) = pos;
    return true;
}

bool Draft::setControls(int lineId, core::Vec2 c1, core::Vec2 c2)
{
    DraftLine* l = findLine(lineId);
    if (!l || l->tipo != LineKind::Curva)
        return false;
    l->c1 = c1;
    l->c2 = c2;
    return true;
}

bool Draft::setAuxiliary(int lineId, bool aux)
{
    DraftLine* l = findLine(lineId);
    if (!l)
        return false;
    l->auxiliar = aux;
    return true;
}

bool Draft::pointUsed(int id) const
{
    return std::any_of(lines.begin(), lines.end(),
                       [id](const DraftLine& l) { return l.a == id || l.b == id; });
}

// Leaves pointIndex out of date, because the points behind the erased one move down. The caller
// must run rebuildIndex once its removals are done.
void Draft::erasePoints(int id)
{
    std::erase_if(points, [id](const DraftPoint& p) { return p.id == id; });
}

bool Draft::reconnectLine(int lineId, int end, int pointId)
{
    DraftLine* l = findLine(lineId);
    if (!l || !findPoint(pointId))
        return false;
    // A reference into lines, which stays valid because only points are erased below.
    int& moved = end == 0 ? l->a : l->b;
    const int other = end == 0 ? l->b : l->a;
    // Would make the line start and end at the same point, which appendLine and restore also
    // refuse.
    if (pointId == other)
        return false;
    const int old = moved;
    moved = pointId;
    if (old != pointId && !pointUsed(old)) {
        erasePoints(old);
        rebuildIndex();
    }
    return true;
}

bool Draft::removePoint(int id)
{
    if (!findPoint(id))
        return false;
    // Far ends are kept even if this leaves them without a line, unlike in removeLine. Both
    // vectors may shrink, so a single rebuild at the end covers them.
    std::erase_if(lines, [id](const DraftLine& l) { return l.a == id || l.b == id; });
    erasePoints(id);
    rebuildIndex();
    return true;
}

bool Draft::removeLine(int id)
{
    const DraftLine* l = findLine(id);
    if (!l)
        return false;
    // Copied out first, because after the erase l no longer refers to the removed record.
    const int a = l->a;
    const int b = l->b;
    // findLine returns a pointer into lines, so its distance from data() is the position to erase.
    lines.erase(lines.begin() + (l - lines.data()));
    // The line is already gone, so pointUsed sees only the remaining ones.
    if (!pointUsed(a))
        erasePoints(a);
    if (!pointUsed(b))
        erasePoints(b);
    rebuildIndex();
    return true;
}

bool Draft::removePiece(const std::string& id)
{
    return std::erase_if(pieces, [&](const PatternPiece& p) { return p.id == id; }) > 0;
}

bool Draft::removeLink(const std::string& id)
{
    // When no link has this id the function stops here, and notches that carry it are left as they
    // are.
    if (std::erase_if(links, [&](const SeamLink& l) { return l.id == id; }) == 0)
        return false;
    for (PatternPiece& p : pieces)
        std::erase_if(p.piques, [&](const PieceNotch& n) { return n.vinculo == id; });
    return true;
}

bool Draft::removeDimension(std::size_t index)
{
    if (index >= dimensions.size())
        return false;
    // Dimensions have no id; the ones behind the removed entry move down by one, so indices held
    // by callers change.
    dimensions.erase(dimensions.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void Draft::setSizes(std::vector<std::string> newSizes, std::string newBase)
{
    sizes = std::move(newSizes);
    // The new base is looked up in the new list. The fallback sits at position size / 2: "M" for
    // S, M, L, and the third of four. An empty list gives an empty base size.
    if (std::find(sizes.begin(), sizes.end(), newBase) == sizes.end())
        newBase = sizes.empty() ? std::string() : sizes[sizes.size() / 2];
    baseSize = std::move(newBase);
    // Pieces hold their own copies of the list and the base, so they have to be refreshed whenever
    // these change.
    for (PatternPiece& p : pieces) {
        p.baseSize = baseSize;
        p.sizes = sizes;
    }
}

// Checks the arguments in full before the first member is assigned, which is what leaves the draft
// unchanged on failure. Sizes, dimensions, model and links are not replaced.
bool Draft::restore(std::vector<DraftPoint> newPoints, std::vector<DraftLine> newLines,
                    std::vector<PatternPiece> newPieces, std::string* message)
{
    auto fail = [message](const char* text) {
        if (message)
            *message = text;
        return false;
    };
    std::unordered_set<int> pointIds;
    long long maxId = 0;
    for (const DraftPoint& p : newPoints) {
        // Numbers start at 1; -1 serves elsewhere as the answer for no point or line, so zero and
        // negative ids are refused.
        if (p.id <= 0 || pointIds.count(p.id))
            return fail("ponto com número repetido ou inválido");
        // Ids past this bound would let the counter run into the int limit.
        if (p.id > kMaxRestoredId)
            return fail("ponto com número grande demais");
        if (!finite(p.pos))
            return fail("ponto com coordenada inválida");
        pointIds.insert(p.id);
        maxId = std::max<long long>(maxId, p.id);
    }
    std::unordered_set<int> lineIds;
    for (const DraftLine& l : newLines) {
        // Points and lines draw from the same counter, so a line may not reuse a point's number
        // either.
        if (l.id <= 0 || pointIds.count(l.id) || lineIds.count(l.id))
            return fail("linha com número repetido ou inválido");
        if (l.id > kMaxRestoredId)
            return fail("linha com número grande demais");
        if (!pointIds.count(l.a) || !pointIds.count(l.b) || l.a == l.b)
            return fail("linha liga pontos que não existem");
        // The controls of a straight line are not examined.
        if (l.tipo == LineKind::Curva && !(finite(l.c1) && finite(l.c2)))
            return fail("curva com controle inválido");
        lineIds.insert(l.id);
        maxId = std::max<long long>(maxId, l.id);
    }
    for (const PatternPiece& p : newPieces) {
        const bool curved = std::any_of(p.arestas.begin(), p.arestas.end(), [](const PieceEdge& e) {
            return e.tipo == LineKind::Curva;
        });
        // Two vertices can enclose an area if at least one edge is curved; with straight edges it
        // takes three. There must also be exactly one edge per vertex.
        const std::size_t minVertices = curved ? 2 : 3;
        if (p.vertices.size() < minVertices || p.arestas.size() != p.vertices.size())
            return fail("molde com contorno incompleto");
    }
    for (const PatternPiece& p : newPieces) {
        long long n = 0;
        // Piece numbers past the bound are not counted, like those outside the int range;
        // addPiece never hands out an id already in use, so they cannot collide.
        if (pieceNumber(p.id, n) && n <= kMaxRestoredId)
            maxId = std::max(maxId, n);
    }
    points = std::move(newPoints);
    lines = std::move(newLines);
    pieces = std::move(newPieces);
    nextId = static_cast<int>(maxId + 1);
    rebuildIndex();
    return true;
}

// Needed after points or lines are erased, reordered or edited directly, since lookups go through
// these maps. Clearing first drops the ids of removed records. If an id occurs twice, the later
// position is kept.
void Draft::rebuildIndex()
{
    pointIndex.clear();
    lineIndex.clear();
    pointIndex.reserve(points.size());
    lineIndex.reserve(lines.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        pointIndex[points[i].id] = i;
    for (std::size_t i = 0; i < lines.size(); ++i)
        lineIndex[lines[i].id] = i;
}

} // namespace pattern
