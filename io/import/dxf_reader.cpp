/*
 * Turns the text of a DXF file into closed contours, open lines, texts, marks and counts of what
 * could not be used. The sections are walked first, and entities and blocks are kept as byte
 * ranges. The top-level entities are interpreted after that walk, because they need the version
 * from the header and the blocks they insert. Inserts run a block's entities through a combined
 * transform, and open strokes wait until the end to be joined. Limits on entities, scanned bytes
 * and output can stop the work early, and what was produced until then is kept.
 */
#include "io/import/dxf_reader.h"

#include "io/import/curve_tessellation.h"
#include "io/import/internal/dxf_groups.h"
#include "io/import/internal/dxf_limits.h"
#include "io/import/internal/file_input.h"
#include "io/import/stroke_chaining.h"

#include "core/geometry/geom.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <set>
#include <system_error>

namespace core::dxf {

namespace {

// Key of the problem entry for a file that went past a limit. It is added with emplace, so its
// count stays 1 however often a limit is met.
constexpr const char* kCut = "arquivo grande demais (cortado)";
// The angles of ARC and INSERT are multiplied by this. The ELLIPSE parameters are already in
// radians and must not be.
constexpr double kDegree = std::numbers::pi / 180.0;

// A collected entity: its kind, its layer (first code 8) and the byte ranges of its own groups
// and, for a POLYLINE, of its VERTEX entities, all in the file text.
struct Entity
{
    // Kind and layer are views, not copies, so the characters they refer to must outlive the
    // entity.
    std::string_view kind;
    std::string_view layer;
    // The range begins after the entity's own code-0 pair and ends before the next one. The child
    // range is empty unless a POLYLINE has VERTEX entities; it includes their code-0 pairs, which
    // polyline() needs to tell them apart.
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t childBegin = 0;
    std::size_t childEnd = 0;
};

// The base is the point of the block that lands on the insertion point, so insert() subtracts it
// before scaling and turning.
struct Block
{
    Vec2 base;
    std::vector<Entity> entities;
};

// (x, y) ↦ (a·x + b·y + e, c·x + d·y + f).
struct Affine
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + b * p.y + e, c * p.x + d * p.y + f}; }

    // This transform first, then `o`.
    Affine then(const Affine& o) const
    {
        // The matrix product with `o` on the left. For a scale by 2 followed by a move by 5 along
        // x, a is 2 and e is 5, so x = 3 goes to 11.
        return {o.a * a + o.b * c, o.a * b + o.b * d,       o.c * a + o.d * c,
                o.c * b + o.d * d, o.a * e + o.b * f + o.e, o.c * e + o.d * f + o.f};
    }
};

// The first values of a few codes among an entity's groups, found in one pass.
class Fields
{
  public:
    Fields(std::string_view text, std::size_t begin, std::size_t end,
           std::initializer_list<int> codes)
    {
        // There is room for eight codes. The longest list here, that of ELLIPSE, has seven; a
        // longer one needs a larger slots_.
        assert(codes.size() <= std::size(slots_));
        for (const int code : codes)
            slots_[count_++].code = code;
        PairCursor cursor(text, begin, end);
        GroupPair p;
        while (cursor.next(p))
            for (std::size_t i = 0; i < count_; ++i)
                if (slots_[i].code == p.code && !slots_[i].found) {
                    slots_[i].value = p.value;
                    slots_[i].found = true;
                }
    }

    // A code that is absent and one with an empty value both give an empty view.
    std::string_view text(int code) const
    {
        const Slot* s = find(code);
        return s ? s->value : std::string_view();
    }
    // The fallback stands in for an absent code, not for a bad value: a scale that is present but
    // unreadable comes back as 0 from parseNumber, not as 1.
    double number(int code, double fallback = 0.0) const
    {
        const Slot* s = find(code);
        return s ? parseNumber(s->value) : fallback;
    }
    int integer(int code, int fallback = 0) const
    {
        const Slot* s = find(code);
        return s ? parseInt(s->value) : fallback;
    }
    Vec2 point(int xCode, int yCode) const { return {number(xCode), number(yCode)}; }

  private:
    struct Slot
    {
        int code = 0;
        std::string_view value;
        bool found = false;
    };

    // A code missing from the constructor's list also gives null and so reads as absent. Whatever
    // is asked for must have been listed there.
    const Slot* find(int code) const
    {
        for (std::size_t i = 0; i < count_; ++i)
            if (slots_[i].code == code)
                return slots_[i].found ? &slots_[i] : nullptr;
        return nullptr;
    }

    Slot slots_[8];
    std::size_t count_ = 0;
};

// A piece block's closed boundary on layer 1, or a "Piece Name" text: the AAMA/ASTM convention.
bool isAama(const File& f);

// Reads one text into `drawing` and holds the text as a view, so both must outlive it. Collecting
// fills entities_ and blocks_; processing then only reads them, which keeps references into a
// block valid during nested inserts.
class Reader
{
  public:
    Reader(std::string_view text, File& drawing, const ReadLimits& limits)
        : text_(text), drawing_(drawing), limits_(limits),
          scanBudget_(2 * text.size() + limits.extraScanBytes)
    {
    }

    // Meant for one call per Reader, since the counters, budgets and stopped_ are not reset.
    void readSections();

  private:
    // Reads the groups after a code-0 group up to the next code-0 group, which stays unread;
    // returns its position.
    template <class F> std::size_t readBody(PairCursor& c, F&& onPair)
    {
        GroupPair p;
        for (;;) {
            // The position is noted before each read, so that a code-0 pair can be put back for
            // the caller, who needs it to recognise the next entity.
            const std::size_t at = c.position();
            if (!c.next(p))
                return c.position();
            if (p.code == 0) {
                c.seek(at);
                return at;
            }
            onPair(p);
        }
    }
    std::size_t skipBody(PairCursor& c)
    {
        return readBody(c, [](const GroupPair&) {});
    }

    // How a list of entities ended: at its section's or block's end code, or with the text,
    // which a file cut short leaves in the middle of its last entity.
    enum class Ending { Closed, TextEnded };

    void readHeader(PairCursor& c);
    void readBlocks(PairCursor& c);
    void skipSection(PairCursor& c);
    // Stops before ENDSEC, ENDBLK or EOF. When the text ends first, the last entity (which the
    // text may end inside) is left out and handed back in `cut`.
    Ending collectEntities(PairCursor& c, std::vector<Entity>& into, bool inBlock, Entity& cut);
    void leaveOutCutEntity(const Entity& e);
    void placeUninsertedBlocks();

    void processEntity(const Entity& e, const Affine& t, const std::string& path, int depth);
    void polyline(const Entity& e, const Affine& t, const std::string& path);
    void lwpolyline(const Entity& e, const Affine& t, const std::string& path);
    void spline(const Entity& e, const Affine& t, const std::string& path);
    void text(const Entity& e, const Affine& t, const std::string& path, bool multiline);
    void insert(const Entity& e, const Affine& t, const std::string& path, int depth);
    void notchPoint(const Entity& e, const Affine& t, const std::string& path);
    void expand(std::string_view name, const Block& block, const Affine& m, const std::string& path,
                int depth);
    void bulged(const Entity& e, const std::vector<Vec2>& vertices,
                const std::vector<double>& bulges, bool closed, const Affine& t,
                const std::string& path);
    void emitPolyline(const std::vector<Vec2>& points, bool closed, std::string_view layer,
                      const Affine& t, const std::string& path);
    void chainLooseStrokes();

    // Budgets: past either, the rest of the file is dropped with the "cut" problem entry.
    bool chargeScan(const Entity& e);
    bool reserveOutput(std::size_t bytes);
    // Cannot wrap below zero, because reserveOutput adds to output_ only what still fits.
    std::size_t outputLeft() const { return limits_.outputBytes - output_; }
    void cut();

    std::string_view text_;
    File& drawing_;
    ReadLimits limits_;
    // Set once the sections have been walked. Texts are cleaned after that, so the header's
    // version decides their encoding wherever its section stands.
    bool unicode_ = false;
    std::vector<Entity> entities_;
    std::map<std::string_view, Block> blocks_;
    std::vector<std::string_view> blockOrder_; // block names as the file defines them
    // Numbers the outermost insertions of a block, so that two of them get separate paths such as
    // "A#1" and "A#2".
    std::map<std::string_view, int> instanceCounts_;
    std::vector<std::string_view> expanding_; // the current INSERT chain, at most 9 deep
    // Counts entities as they are processed. Those in a block count again with each insertion, so
    // a short file can still reach the limit.
    std::uint64_t entityCounter_ = 0;
    // Open contours, already in drawing coordinates, waiting for chainLooseStrokes to join them.
    std::vector<Contour> looseStrokes_;
    std::size_t blockEntities_ = 0;
    std::size_t scanned_ = 0;
    // Twice the text size plus the extra bytes from the limits. Bytes are charged whenever an
    // entity is processed, so a block inserted many times uses up this budget even though the file
    // is small.
    std::size_t scanBudget_;
    std::size_t output_ = 0;
    // Set by cut() and not cleared. The loops over entities test it, and strokes gathered before
    // it was set are still chained.
    bool stopped_ = false;
};

void Reader::cut()
{
    drawing_.problems.emplace(kCut, 1);
    stopped_ = true;
}

bool Reader::chargeScan(const Entity& e)
{
    scanned_ += (e.end - e.begin) + (e.childEnd - e.childBegin);
    if (scanned_ > scanBudget_) {
        cut();
        return false;
    }
    return true;
}

// Compares with what is left instead of adding first, so a huge request cannot overflow the sum. A
// refused request reserves nothing, and callers ask before they build the output.
bool Reader::reserveOutput(std::size_t bytes)
{
    if (bytes > outputLeft()) {
        cut();
        return false;
    }
    output_ += bytes;
    return true;
}

bool isCode0(const GroupPair& p, std::string_view value)
{
    return p.code == 0 && p.value == value;
}

// The next pair of a section; false at its ENDSEC (read), at an EOF (left for the walk over the
// sections to end the file) or at the end of the text.
bool nextInSection(PairCursor& c, GroupPair& p)
{
    const std::size_t at = c.position();
    if (!c.next(p) || isCode0(p, "ENDSEC"))
        return false;
    if (isCode0(p, "EOF")) {
        c.seek(at);
        return false;
    }
    return true;
}

void Reader::readHeader(PairCursor& c)
{
    // A header variable is a code-9 name followed by its value under another code, so the name is
    // remembered until the next code 9 replaces it.
    std::string_view variable;
    GroupPair p;
    while (nextInSection(c, p)) {
        if (p.code == 9)
            variable = p.value;
        else if (p.code == 1 && variable == "$ACADVER")
            drawing_.version = p.value;
        else if (p.code == 70 && variable == "$INSUNITS")
            drawing_.headerUnit = parseInt(p.value);
    }
}

// Reads past the section's ENDSEC, so the pairs inside a section that is not used are not examined
// by the walk over the sections.
void Reader::skipSection(PairCursor& c)
{
    GroupPair p;
    while (nextInSection(c, p)) {
    }
}

void Reader::readBlocks(PairCursor& c)
{
    GroupPair p;
    while (nextInSection(c, p)) {
        if (!isCode0(p, "BLOCK"))
            continue;
        Vec2 base;
        // Flags, because a coordinate of 0 or an empty name can be a real first value. Later
        // repeats of the same code are ignored.
        bool hasX = false, hasY = false, hasName = false;
        std::string_view name;
        readBody(c, [&](const GroupPair& g) {
            if (g.code == 10 && !hasX) {
                base.x = parseNumber(g.value);
                hasX = true;
            } else if (g.code == 20 && !hasY) {
                base.y = parseNumber(g.value);
                hasY = true;
            } else if (g.code == 2 && !hasName) {
                name = g.value;
                hasName = true;
            }
        });
        std::vector<Entity> contents;
        Entity cut;
        if (collectEntities(c, contents, true, cut) == Ending::TextEnded) {
            // The file ends inside the block: the piece it holds is not whole.
            drawing_.unfinished.push_back(
                "bloco " + (name.empty() ? std::string("sem nome") : std::string(name)));
            return;
        }
        const std::size_t at = c.position();
        // collectEntities stops before the end code. ENDBLK is consumed here with its groups,
        // while an ENDSEC or EOF is put back so that nextInSection can end the section on it.
        if (c.next(p) && isCode0(p, "ENDBLK"))
            skipBody(c);
        else
            c.seek(at);
        // In DXF a leading '*' marks layouts such as *Model_Space and generated blocks. They are
        // not stored, so an INSERT of one is counted as having no block.
        if (!name.empty() && name.front() != '*') {
            // Tested before the assignment below creates the key. A name defined twice keeps its
            // first place in the order but takes the last definition.
            if (blocks_.find(name) == blocks_.end())
                blockOrder_.push_back(name);
            blocks_[name] = Block{base, std::move(contents)};
        }
    }
}

Reader::Ending Reader::collectEntities(PairCursor& c, std::vector<Entity>& into, bool inBlock,
                                       Entity& cut)
{
    GroupPair p;
    for (;;) {
        const std::size_t at = c.position();
        if (!c.next(p))
            return Ending::TextEnded;
        if (p.code != 0)
            continue; // groups before the first entity
        if (p.value == "ENDSEC" || p.value == "ENDBLK" || p.value == "EOF") {
            c.seek(at);
            return Ending::Closed;
        }
        Entity e;
        e.kind = p.value;
        e.begin = c.position();
        bool hasLayer = false;
        e.end = readBody(c, [&](const GroupPair& g) {
            if (g.code == 8 && !hasLayer) {
                e.layer = g.value;
                hasLayer = true;
            }
        });
        // Whole only when another entity, or the end of the list, follows it.
        bool whole = e.end < text_.size();
        e.childBegin = e.childEnd = e.end;
        // The vertices of a POLYLINE are entities of their own that follow it up to SEQEND, so
        // they are gathered here instead of being listed as separate entities.
        if (e.kind == "POLYLINE" && whole) {
            for (;;) {
                const std::size_t vertex = c.position();
                // The text ended after the last VERTEX without another entity or SEQEND, so that
                // vertex may be incomplete and the whole polyline is treated as cut.
                if (!c.next(p)) {
                    whole = false;
                    break;
                }
                if (p.value == "VERTEX") {
                    e.childEnd = skipBody(c);
                    continue;
                }
                // SEQEND belongs to the polyline and is swallowed. Another kind ends the polyline
                // as well, but is put back for the outer loop.
                if (p.value == "SEQEND")
                    skipBody(c);
                else
                    c.seek(vertex);
                break;
            }
        }
        if (!whole) {
            cut = e;
            return Ending::TextEnded;
        }
        if (inBlock) {
            // The count runs over all blocks together. Past the limit entities are still read but
            // not stored, and stopped_ is not set, so the sections that follow are found and
            // processed.
            if (blockEntities_ >= limits_.blockEntities) {
                drawing_.problems.emplace(kCut, 1);
                continue;
            }
            ++blockEntities_;
        } else if (into.size() > limits_.entities) {
            // One entity beyond the limit is stored on purpose. With a limit of 100 the list grows
            // to 101, and processEntity then counts past the limit and records the cut.
            continue; // never processed: the limit is reached before it
        }
        into.push_back(e);
    }
}

// If the text ended between entities, the one passed in is still default-made with an empty kind,
// and nothing is recorded.
void Reader::leaveOutCutEntity(const Entity& e)
{
    // A polyline the file ends inside would be closed, or ended, where the file breaks off; the
    // other kinds are left out without a name (the missing end says the file is damaged).
    if (e.kind == "POLYLINE" || e.kind == "LWPOLYLINE")
        drawing_.unfinished.push_back(std::string(e.kind) + " na camada " + std::string(e.layer));
}

// Callers pass points in the entity's own coordinates and the transform is applied here once.
// Curves are already chords by then, so a circle inserted with unequal scales becomes an ellipse.
// Lists of fewer than two points are dropped, so a stored contour has a first point.
void Reader::emitPolyline(const std::vector<Vec2>& points, bool closed, std::string_view layer,
                          const Affine& t, const std::string& path)
{
    if (points.size() < 2 || stopped_)
        return;
    if (!reserveOutput(sizeof(Contour) + points.size() * sizeof(Vec2) + layer.size() + path.size()))
        return;
    Contour c;
    c.points.reserve(points.size());
    for (const Vec2 p : points)
        c.points.push_back(t.apply(p));
    c.closed = closed;
    c.layer = layer;
    c.block = path;
    (closed ? drawing_.contours : looseStrokes_).push_back(std::move(c));
}

void Reader::bulged(const Entity& e, const std::vector<Vec2>& vertices,
                    const std::vector<double>& bulges, bool closed, const Affine& t,
                    const std::string& path)
{
    std::vector<Vec2> points;
    // The remaining bytes are turned into a number of points, so the expansion gives up before it
    // outgrows the budget. With 1600 bytes left and 16 to a point, 100 points fit.
    if (!expandBulges(vertices, bulges, closed, outputLeft() / sizeof(Vec2), points)) {
        cut();
        return;
    }
    emitPolyline(points, closed, e.layer, t, path);
}

void Reader::lwpolyline(const Entity& e, const Affine& t, const std::string& path)
{
    std::vector<Vec2> vertices;
    std::vector<double> bulges;
    PairCursor c(text_, e.begin, e.end);
    GroupPair p;
    while (c.next(p)) {
        // Code 10 opens a vertex, and the 20 and 42 after it belong to the latest one. Those that
        // come before the first 10 are ignored.
        if (p.code == 10) {
            vertices.push_back({parseNumber(p.value), 0.0});
            // Added together with the vertex, so both lists stay equally long. A vertex without a
            // code 42 starts a straight segment.
            bulges.push_back(0.0);
        } else if (p.code == 20 && !vertices.empty()) {
            vertices.back().y = parseNumber(p.value);
        } else if (p.code == 42 && !vertices.empty()) {
            bulges.back() = parseNumber(p.value);
        }
    }
    const bool closed = (Fields(text_, e.begin, e.end, {70}).integer(70) & 1) != 0;
    bulged(e, vertices, bulges, closed, t, path);
}

void Reader::polyline(const Entity& e, const Affine& t, const std::string& path)
{
    const int flags = Fields(text_, e.begin, e.end, {70}).integer(70);
    // These bits mark meshes, whose vertices do not form one outline, so the entity is counted as
    // a problem and not drawn.
    if (flags & (16 | 64)) {
        ++drawing_.problems["POLYLINE 3D/malha"];
        return;
    }
    std::vector<Vec2> vertices;
    std::vector<double> bulges;
    // Each VERTEX child: the first 70, 10, 20 and 42 of its groups.
    const auto keep = [&](std::size_t begin, std::size_t end) {
        const Fields v(text_, begin, end, {70, 10, 20, 42});
        if (v.integer(70) & 16)
            return; // spline frame control point
        vertices.push_back(v.point(10, 20));
        bulges.push_back(v.number(42));
    };
    PairCursor c(text_, e.childBegin, e.childEnd);
    GroupPair p;
    std::size_t vertexBegin = 0;
    bool inVertex = false;
    // A code-0 pair closes the vertex before it and opens the next, and the end of the range
    // closes the last. For two vertices, the first pair just opens, the second keeps vertex one,
    // and the end keeps vertex two.
    for (;;) {
        const std::size_t at = c.position();
        const bool more = c.next(p);
        if (!more || p.code == 0) {
            if (inVertex)
                keep(vertexBegin, at);
            if (!more)
                break;
            vertexBegin = c.position();
            inVertex = true;
        }
    }
    bulged(e, vertices, bulges, (flags & 1) != 0, t, path);
}

void Reader::spline(const Entity& e, const Affine& t, const std::string& path)
{
    const Fields f(text_, e.begin, e.end, {70, 71});
    Spline s;
    s.closedFlag = (f.integer(70) & 1) != 0;
    // A spline without a code 71 is taken as cubic.
    s.degree = f.integer(71, 3);
    PairCursor c(text_, e.begin, e.end);
    GroupPair p;
    while (c.next(p)) {
        // Parsed before the code is examined. Groups that are not numbers give a value that no
        // branch uses.
        const double v = parseNumber(p.value);
        if (p.code == 40)
            s.knots.push_back(v);
        else if (p.code == 41)
            s.weights.push_back(v);
        else if (p.code == 10)
            s.controlPoints.push_back({v, 0.0});
        else if (p.code == 20 && !s.controlPoints.empty())
            s.controlPoints.back().y = v;
        else if (p.code == 11)
            s.fitPoints.push_back({v, 0.0});
        else if (p.code == 21 && !s.fitPoints.empty())
            s.fitPoints.back().y = v;
    }
    // Tested on an upper bound, before evaluation, so that a spline too large for the remaining
    // output is not computed at all.
    if (splinePointBound(s) > outputLeft() / sizeof(Vec2)) {
        cut();
        return;
    }
    bool closed = false;
    // `closed` is set here by the flag or by fit points whose ends meet, so the flag in the file
    // alone does not decide it.
    const std::vector<Vec2> points = splinePoints(s, closed);
    emitPolyline(points, closed, e.layer, t, path);
}

void Reader::text(const Entity& e, const Affine& t, const std::string& path, bool multiline)
{
    // MTEXT: every code-3 chunk in file order, then the code-1 value.
    std::string raw;
    if (multiline) {
        PairCursor c(text_, e.begin, e.end);
        GroupPair p;
        while (c.next(p))
            if (p.code == 3)
                raw += p.value;
    }
    const Fields f(text_, e.begin, e.end, {1, 10, 20});
    raw += f.text(1);
    const Vec2 at = f.point(10, 20);
    // Latin-1 at most doubles the bytes.
    if (!reserveOutput(sizeof(Text) + 2 * raw.size() + e.layer.size() + path.size()))
        return;
    Text out;
    out.position = t.apply(at);
    out.text = cleanText(raw, unicode_);
    out.layer = e.layer;
    out.block = path;
    drawing_.texts.push_back(std::move(out));
}

// A mark costs its own size and the path. The caller returns before chargeScan for points, so
// marks do not use the scan budget.
void Reader::notchPoint(const Entity& e, const Affine& t, const std::string& path)
{
    if (!reserveOutput(sizeof(PointMark) + path.size()))
        return;
    drawing_.notchPoints.push_back(
        {t.apply(Fields(text_, e.begin, e.end, {10, 20}).point(10, 20)), path});
}

// An insert that is nested too deeply, names an unknown block or would repeat a block being
// expanded is counted as a problem and skipped; the rest of the drawing goes on.
void Reader::insert(const Entity& e, const Affine& t, const std::string& path, int depth)
{
    if (depth >= kMaxInsertDepth) {
        ++drawing_.problems["INSERT aninhado demais"];
        return;
    }
    const Fields f(text_, e.begin, e.end, {2, 10, 20, 41, 42, 50});
    const std::string_view name = f.text(2);
    const auto found = blocks_.find(name);
    if (found == blocks_.end()) {
        ++drawing_.problems["INSERT sem bloco"];
        return;
    }
    // Looks through the whole chain of open inserts, so a loop such as A, B, A stops at the second
    // A and not just at a block directly inside itself.
    if (std::find(expanding_.begin(), expanding_.end(), name) != expanding_.end()) {
        ++drawing_.problems["bloco que insere a si mesmo"];
        return;
    }
    const Block& block = found->second;
    const double sx = f.number(41, 1.0), sy = f.number(42, 1.0);
    const double angle = f.number(50) * kDegree;
    const double cs = std::cos(angle), sn = std::sin(angle);
    const Vec2 at = f.point(10, 20);
    // The base is subtracted, then come scale, turn and move, then the outer transform. With base
    // (10, 0), scale 2, 90 degrees and insertion at (100, 50), the point (15, 0) becomes (10, 0),
    // then (0, 10), then (100, 60). Another order would turn or scale the insertion point too.
    const Affine scale{sx, 0, 0, sy, -sx * block.base.x, -sy * block.base.y};
    const Affine turn{cs, -sn, sn, cs, 0, 0};
    const Affine move{1, 0, 0, 1, at.x, at.y};
    expand(name, block, scale.then(turn).then(move).then(t), path, depth);
}

// The outermost insertion makes the path and nested ones keep it, so everything drawn by one
// top-level INSERT shares a name such as "A#1". The number goes up only when a new path is made.
void Reader::expand(std::string_view name, const Block& block, const Affine& m,
                    const std::string& path, int depth)
{
    const std::string inner =
        !path.empty() ? path : std::string(name) + "#" + std::to_string(++instanceCounts_[name]);
    expanding_.push_back(name);
    for (const Entity& child : block.entities) {
        // Leaves by break and not by return, so that the pop below still matches the push.
        if (stopped_)
            break;
        processEntity(child, m, inner, depth + 1);
    }
    expanding_.pop_back();
}

// A file cut before its INSERTs have all been read still holds whole blocks: each block that no
// INSERT read places comes in where the block itself draws it, as an INSERT at its base point
// would place it (the AAMA files and this system's markers insert every block there).
void Reader::placeUninsertedBlocks()
{
    std::set<std::string_view> inserted;
    const auto note = [&](const std::vector<Entity>& list) {
        for (const Entity& e : list)
            if (e.kind == "INSERT")
                inserted.insert(Fields(text_, e.begin, e.end, {2}).text(2));
    };
    // INSERTs inside blocks count as well as top-level ones. A block used by another is then not
    // also placed by itself.
    note(entities_);
    for (const auto& [name, block] : blocks_)
        note(block.entities);
    // Inserting at the base point subtracts and adds the same point, which leaves the coordinates
    // as they are.
    const Affine identity;
    // Follows the order of the file; the map itself is sorted by name.
    for (const std::string_view name : blockOrder_) {
        if (stopped_)
            break;
        if (!inserted.contains(name))
            expand(name, blocks_.at(name), identity, std::string(), 0);
    }
}

void Reader::processEntity(const Entity& e, const Affine& t, const std::string& path, int depth)
{
    if (stopped_)
        return;
    // Counted before the kind is examined, so ignored and unknown entities use up the limit too.
    if (++entityCounter_ > limits_.entities) {
        cut();
        return;
    }
    ++drawing_.entityCounts[std::string(e.kind)];
    const std::string_view k = e.kind;
    // Points mark grade rules, notches and drill holes in AAMA files. The notches (layer 4) are
    // kept for the pieces; the drill holes (layer 13) are counted, so that the import can say
    // they are not read.
    if (k == "POINT" && e.layer == "13")
        ++drawing_.drillHoles;
    if (k == "POINT" && e.layer == "4")
        notchPoint(e, t, path);
    // These kinds are left out without a problem entry, unlike unknown ones, which are counted
    // under their own name below.
    if (k == "POINT" || k == "ATTRIB" || k == "ATTDEF" || k == "SEQEND" || k == "VIEWPORT")
        return;
    const bool known = k == "LWPOLYLINE" || k == "POLYLINE" || k == "LINE" || k == "ARC" ||
                       k == "CIRCLE" || k == "ELLIPSE" || k == "SPLINE" || k == "TEXT" ||
                       k == "MTEXT" || k == "INSERT";
    if (!known) {
        ++drawing_.problems[std::string(k)];
        return;
    }
    if (!chargeScan(e))
        return;
    if (k == "LWPOLYLINE") {
        lwpolyline(e, t, path);
    } else if (k == "POLYLINE") {
        polyline(e, t, path);
    } else if (k == "LINE") {
        const Fields f(text_, e.begin, e.end, {10, 20, 11, 21});
        emitPolyline({f.point(10, 20), f.point(11, 21)}, false, e.layer, t, path);
    } else if (k == "ARC") {
        const Fields f(text_, e.begin, e.end, {10, 20, 40, 50, 51});
        // The sweep runs counterclockwise from start to end. From 350 to 10 degrees the difference
        // -340 becomes 20, which makes 7 chords. Equal angles give a full turn, still emitted as
        // an open stroke.
        const double start = f.number(50), end = f.number(51);
        std::vector<Vec2> points;
        appendArc(points, f.point(10, 20), f.number(40), start * kDegree,
                  normalizeSweep((end - start) * kDegree), true);
        emitPolyline(points, false, e.layer, t, path);
    } else if (k == "CIRCLE") {
        const Fields f(text_, e.begin, e.end, {10, 20, 40});
        std::vector<Vec2> points;
        appendArc(points, f.point(10, 20), f.number(40), 0.0, 2.0 * std::numbers::pi, true);
        // appendArc ends on the start point after a full turn. The closed flag already stands for
        // that last edge, so the repeated point is removed.
        points.pop_back();
        emitPolyline(points, true, e.layer, t, path);
    } else if (k == "ELLIPSE") {
        const Fields f(text_, e.begin, e.end, {10, 20, 11, 21, 40, 41, 42});
        bool closed = false;
        // Without codes 41 and 42 the range is 0 to 2π, a whole ellipse. ellipsePoints decides
        // whether the result is closed.
        const std::vector<Vec2> points =
            ellipsePoints(f.point(10, 20), f.point(11, 21), f.number(40, 1.0), f.number(41),
                          f.number(42, 2.0 * std::numbers::pi), closed);
        emitPolyline(points, closed, e.layer, t, path);
    } else if (k == "SPLINE") {
        spline(e, t, path);
    } else if (k == "TEXT" || k == "MTEXT") {
        text(e, t, path, k == "MTEXT");
    } else {
        insert(e, t, path, depth);
    }
}

void Reader::chainLooseStrokes()
{
    if (looseStrokes_.empty())
        return;
    geom::Bounds box{looseStrokes_[0].points[0].x, looseStrokes_[0].points[0].y,
                     looseStrokes_[0].points[0].x, looseStrokes_[0].points[0].y};
    for (const Contour& s : looseStrokes_)
        for (const Vec2 p : s.points) {
            box.minX = std::min(box.minX, p.x);
            box.minY = std::min(box.minY, p.y);
            box.maxX = std::max(box.maxX, p.x);
            box.maxY = std::max(box.maxY, p.y);
        }
    const double diagonal = std::hypot(box.maxX - box.minX, box.maxY - box.minY);
    // Ends closer than this are joined. A drawing 1000 units across uses 0.01; below a diagonal of
    // 0.1 the floor of 1e-6 applies, so even a tiny drawing has a tolerance.
    const double tol = std::max(1e-5 * diagonal, 1e-6);
    // The mirror lines of AAMA piece blocks (layer 6) are each a line of its own: a quarter
    // piece's two fold lines meet at its corner, and a line drawn twice ends where the other
    // starts, so joined they would be one bent or doubled-back line. Whether the drawing is
    // AAMA is known only once its boundaries are joined.
    std::vector<Contour> mirrors;
    std::vector<Contour> others;
    for (Contour& s : looseStrokes_)
        (s.layer == "6" && !s.block.empty() ? mirrors : others).push_back(std::move(s));
    looseStrokes_ = {};
    // Must come before the isAama test, since a boundary drawn as separate strokes becomes a
    // closed contour only by this joining.
    chainOpenPaths(others, tol, tol, drawing_);
    if (!isAama(drawing_)) {
        chainOpenPaths(mirrors, tol, tol, drawing_);
        return;
    }
    for (Contour& m : mirrors) {
        // Kept as drawn, even where ends meet. The mirrors were picked among strokes that come
        // from blocks, so each adds to blockOpenLines.
        drawing_.openLines.push_back(std::move(m));
        ++drawing_.blockOpenLines;
    }
}

void Reader::readSections()
{
    PairCursor c(text_, 0, text_.size());
    GroupPair p;
    bool ended = false;
    int entitySections = 0;
    bool entitiesCut = false;
    while (c.next(p)) {
        if (p.code != 0)
            continue;
        if (p.value == "EOF") {
            ended = true;
            break;
        }
        if (p.value != "SECTION")
            continue;
        GroupPair name;
        if (!c.next(name))
            break;
        if (name.value == "HEADER") {
            readHeader(c);
        } else if (name.value == "BLOCKS") {
            readBlocks(c);
        } else if (name.value == "ENTITIES") {
            // Entities are just collected here, so an ENTITIES section may stand before BLOCKS or
            // HEADER, and several of them add up.
            ++entitySections;
            Entity cut;
            if (collectEntities(c, entities_, false, cut) == Ending::TextEnded) {
                entitiesCut = true;
                leaveOutCutEntity(cut);
            }
        } else {
            skipSection(c);
        }
    }
    // Without its EOF the file was cut short somewhere; what it holds whole still comes in.
    if (!ended)
        drawing_.missingEnd = "EOF";
    unicode_ = isUnicodeVersion(drawing_.version);
    const Affine identity;
    const std::string top;
    for (const Entity& e : entities_) {
        if (stopped_)
            break;
        processEntity(e, identity, top, 0);
    }
    // Needed only when the INSERTs may be missing: the file has no EOF and its ENTITIES section is
    // absent or broken off. In a complete file a block without an INSERT stays out.
    if (!ended && (entitySections == 0 || entitiesCut))
        placeUninsertedBlocks();
    entities_ = {};
    chainLooseStrokes();
}

// Either sign is enough. The result can change while strokes are being joined, so it is asked once
// during chaining and again when the drawing is finished.
bool isAama(const File& f)
{
    for (const Contour& c : f.contours)
        if (!c.block.empty() && c.layer == "1")
            return true;
    for (const Text& t : f.texts)
        if (t.text.size() >= 10 && t.text.find("Piece Name") != std::string::npos)
            return true;
    return false;
}

} // namespace

// Skips leading spaces and plus signs, which from_chars does not accept, and ignores text after
// the number: " +12.5x" gives 12.5. Unreadable or non-finite values, and sizes of 1e9 or more,
// give 0.
double parseNumber(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '+'))
        ++i;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
    (void)ptr;
    if (ec != std::errc() || !std::isfinite(v) || std::fabs(v) >= 1e9)
        return 0.0;
    return v;
}

// Reads leading digits after spaces and an optional minus, and gives 0 when there are none. A plus
// sign is not accepted, so "+5" gives 0.
int parseInt(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    const bool negative = i < s.size() && s[i] == '-';
    if (negative)
        ++i;
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Tested after each digit, so v cannot overflow. The bound is one above the largest int
        // because -2147483648 is valid; the positive 2147483648 is turned into 0 at the end.
        if (v > 2147483648LL)
            return 0;
    }
    v = negative ? -v : v;
    return v > 2147483647LL ? 0 : static_cast<int>(v);
}

// Expects "AC" and four digits. "AC1021" gives 1021 and true, "AC1015" gives false, and an empty
// or odd version counts as Latin-1.
bool isUnicodeVersion(std::string_view v)
{
    if (v.size() != 6 || v.substr(0, 2) != "AC")
        return false;
    int n = 0;
    for (const char ch : v.substr(2)) {
        if (ch < '0' || ch > '9')
            return false;
        n = n * 10 + (ch - '0');
    }
    return n >= 1021;
}

std::string latin1ToUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (const char ch : s) {
        // Made unsigned first, because a negative char would fall below 0x80 and shift wrongly.
        // The byte 0xE9 becomes 0xC3 0xA9.
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// Drops braces, turns \P into a space, skips formatting codes through their ';' and trims the
// result: "{\H2.5;Ola\Pmundo}" gives "Ola mundo". Other backslashes, and codes without a closing
// ';', stay in the text.
std::string cleanText(std::string_view raw, bool unicode)
{
    const std::string s = unicode ? std::string(raw) : latin1ToUtf8(raw);
    std::string out;
    out.reserve(s.size());
    // Where the next ';' lies, looked up once per stretch so that a text of many unterminated
    // codes stays linear.
    std::size_t semicolon = 0;
    bool semicolonKnown = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        if (ch == '{' || ch == '}')
            continue;
        if (ch == '\\' && i + 1 < s.size()) {
            const char code = s[i + 1];
            if (code == 'P') {
                out += ' ';
                ++i;
                continue;
            }
            if (std::string_view("ACFHQTWf").find(code) != std::string_view::npos) {
                // Searches again only when the known ';' lies behind. Once none is found, none can
                // follow later, so the search is not repeated.
                if (!semicolonKnown || (semicolon != std::string::npos && semicolon < i)) {
                    semicolon = s.find(';', i + 2);
                    semicolonKnown = true;
                }
                if (semicolon != std::string::npos) {
                    // Lands on the ';' itself; the loop's own step then moves past it.
                    i = semicolon;
                    continue;
                }
            }
        }
        out += ch;
    }
    return std::string(trim(out));
}

bool readText(const std::string& text, File& drawing, std::string& error, const ReadLimits& limits)
{
    return import_detail::guardedRead(error, [&] {
        // Emptied before the first check, so a refused text does not leave the contents of an
        // earlier read.
        drawing = File{};
        if (text.size() > 17 && text.compare(0, 18, "AutoCAD Binary DXF") == 0) {
            error = "DXF binário ainda não é suportado. Salve como DXF em texto (ASCII).";
            return false;
        }
        std::size_t pairs = 0;
        if (!validatePairs(text, pairs, error))
            return false;
        if (pairs == 0) {
            error = "Arquivo vazio ou não é um DXF em texto (DXF binário ainda não é suportado).";
            return false;
        }
        Reader(text, drawing, limits).readSections();
        // Comes last, because it looks at the finished contours and texts.
        drawing.aama = isAama(drawing);
        return true;
    });
}

bool readText(const std::string& text, File& drawing, std::string& error)
{
    return readText(text, drawing, error, ReadLimits{});
}

// If the file cannot be read, `drawing` keeps what it held; it is emptied only once readText
// starts.
bool read(const std::filesystem::path& path, File& drawing, std::string& error)
{
    std::string bytes;
    if (!import_detail::readFileBytes(path, bytes, error))
        return false;
    return readText(bytes, drawing, error);
}

} // namespace core::dxf
