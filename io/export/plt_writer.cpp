/*
 * Turns the placed pieces of a marker into HP-GL or HP-GL/2 text. layoutPlot first fixes the
 * strips, with a frame and an information block for each; markerText then sets the strips one
 * after another along x in one plot, while stripTexts gives each its own header and trailer. Both
 * draw through stripBody, which clips the lines to the strip's band, and each point is converted
 * by appendPoint. Letter size and direction are plotter state that outlasts a command, so code
 * that changes them for its own text sets them back before the next piece label.
 */
#include "io/export/plt_writer.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "io/export/cut_file_basics.h"
#include "io/export/internal/save_text.h"
#include "io/export/plt_strips.h"
#include "io/export/plt_text.h"
#include "marker/piece/label_fit.h"

namespace core::plt {

namespace {

constexpr double kUnitsPerMm = 40;
constexpr char kEtx = '\x03';
// The fabric's outer edges are clipped this much wider: the caller passes pieces whose box
// reaches up to 0.01 mm beyond the selvedges, and an edge lying there must still be plotted.
constexpr double kSelvedgeTolerance = 0.01;
// The smallest letter a label is shrunk to, mm.
constexpr double kSmallestPlotLetterMm = 3;

void appendInt(std::string& out, long long v)
{
    // The longest 64-bit value has 20 characters with its sign, so to_chars has room and ec needs
    // no check.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, end);
}

// Scaling comes before rounding, so rounding errors do not add up along a line. For the strip
// 740..1500 with margin 10 and scale 1, y = 1500 gives Y = 10 x 40 = 400 and y = 740 gives 770 x
// 40 = 30800.
void appendPoint(std::string& out, const PlotContext& ctx, Vec2 p)
{
    const PltOptions& o = ctx.options;
    appendInt(out, std::llround((ctx.xOffset + p.x) * o.scaleX * kUnitsPerMm));
    out += ',';
    appendInt(out, std::llround((ctx.stripEnd - p.y + o.margin) * o.scaleY * kUnitsPerMm));
}

// Three decimals, plain ASCII.
void appendFixed3(std::string& out, double v)
{
    char buffer[330];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

long long roundedWidth(double fabricWidth)
{
    return std::llround(fabricWidth);
}

// The strip being written and what it draws.
struct Strip
{
    const std::vector<MarkerPiece>& pieces;
    double fabricWidth;
    double length; // marker length
    const StripPlan& plan;
    size_t j;
    const InfoBlock& block;
    int place;
};

void drawClipped(std::string& out, const PlotContext& ctx, const std::vector<Vec2>& points,
                 double lo, double hi)
{
    for (const std::vector<Vec2>& part : clipToBand(points, lo, hi))
        polyline(out, ctx, part);
}

// An internal line; the seam line dashed, as pattern plots draw it, and the line type solid
// again after it: a plot read back then takes it for a line of its piece rather than for a
// smaller size inside the cut line. HP-GL/2 gets a 4 mm pattern; HP-GL knows no absolute
// length, and 1 % of the plotter's diagonal keeps the dashes short.
void drawInternal(std::string& out, const PlotContext& ctx, const PlacedLine& line, double lo,
                  double hi)
{
    const std::vector<std::vector<Vec2>> parts = clipToBand(line.points, lo, hi);
    // A seam with no part in this strip must not switch the line type, so the clipping comes
    // first.
    const bool dashed = line.kind == LineKind::Seam && !parts.empty();
    if (dashed)
        out += ctx.options.hpgl2 ? "LT2,4,1;\n" : "LT2,1;\n";
    for (const std::vector<Vec2>& part : parts)
        polyline(out, ctx, part);
    if (dashed)
        out += "LT;\n";
}

// Places 0 and 1 write the lines turned along the paper's Y, stacked in x before or after the
// marker; places 2 and 3 write them along x, in columns beside the fabric.
void infoBlock(std::string& out, const PlotContext& ctx, const Strip& s)
{
    const InfoBlock& b = s.block;
    const auto& [start, end] = s.plan.strips[s.j];
    const double h = b.textMm;
    charSize(out, h);
    if (s.place == 0 || s.place == 1) {
        const double d = s.place == 0 ? 10 - b.extent : s.length + 20;
        out += "DI0,1;\n";
        // The tops of turned letters point towards smaller x, so the baseline lies h past the
        // line's edge. At place 0 two 8 mm lines have the extent 55.6, so d = -45.6 and the
        // baselines are at -37.6 and -24.8; the frame's xOffset makes up for the negative x.
        for (size_t i = 0; i < b.lines.size(); ++i)
            label(out, ctx, {d + h + static_cast<double>(i) * b.lineSpacing, end - 10}, b.lines[i]);
        out += "DI1,0;\n";
    } else {
        const double top = s.place == 2 ? start - b.extent : end + 10;
        // At least one row, since the line index is divided by it below.
        const auto rows = static_cast<size_t>(std::max(b.rows, 1));
        const double columnStep = static_cast<double>(b.maxChars) * b.charWidth + 40;
        for (size_t i = 0; i < b.lines.size(); ++i) {
            const double x = static_cast<double>(i / rows) * columnStep;
            const double y = static_cast<double>(i % rows + 1) * b.lineSpacing + top - 0.3 * h;
            label(out, ctx, {x, y}, b.lines[i]);
        }
    }
    if (ctx.options.contents.labelMm > 0)
        charSize(out, ctx.options.contents.labelMm);
}

// The label of a piece, fitted into its outline by the canvas's rule with the plotter's letters
// (cells 0.9 x the letter height wide, lines 1.6 x apart): where the piece has room, at its place
// above the anchor (or turned beside it on a tall piece) in full size; otherwise centred and
// smaller, with every line kept (a plot read back needs its size line), and at the smallest
// size centred where nothing fits. A label beyond its piece stood over the neighbours on the
// paper and was read back as their text.
void pieceLabel(std::string& out, const PlotContext& ctx, const MarkerPiece& p)
{
    const PltContents& c = ctx.options.contents;
    const std::vector<std::string> lines = labelLines(p, c);
    if (lines.empty())
        return;
    const Vec2 anchor = p.mapPoint(p.labelAnchor);
    const double e = c.labelMm;
    const double k = static_cast<double>(lines.size());
    std::vector<double> chars;
    double longest = 0;
    for (const std::string& line : lines) {
        // Counted after folding: an accented letter is two bytes in UTF-8 but one on the plotter,
        // and raw bytes would put the line off centre.
        chars.push_back(static_cast<double>(labelText(line).size()));
        longest = std::max(longest, chars.back());
    }
    const auto measure = [&](const std::vector<std::string>&, double f) {
        // A turned stack keeps the full spacing for each line, a level one ends with its last
        // letters: three lines of 5 mm take 3 x 1.6 x 5 = 24 mm or 4.2 x 5 = 21 mm.
        const double stack = p.tall ? k * 1.6 * e * f : ((k - 1) * 1.6 + 1) * e * f;
        return LabelSize{longest * 0.9 * e * f, stack};
    };
    constexpr LabelRules kPlotRules{kSmallestPlotLetterMm, 1, false, true};
    const LabelPlacement place =
        placeLabel(p.outline, anchor, 1, e, p.tall, lines, measure, kPlotRules);
    const double f = place.fontScale;
    const double g = 1.6 * e * f;
    const double kw = 0.9 * e * f;
    const core::geom::Bounds b = labelBlock(measure(lines, f), e * f, p.tall, place.centred);
    // The current size is already e, set by the header or restored since, so only a rescaled label
    // writes SI and must set e again afterwards.
    if (f != 1)
        charSize(out, e * f);
    if (p.tall) {
        out += "DI0,1;\n";
        // Turned text runs towards smaller marker y, because the paper's Y is mirrored; a line
        // centred on middle therefore starts at middle plus half its length.
        const double middle = anchor.y + (b.minY + b.maxY) / 2;
        for (size_t i = 0; i < lines.size(); ++i) {
            const double x = anchor.x + b.minX + static_cast<double>(i + 1) * g - 0.3 * g;
            label(out, ctx, {x, middle + chars[i] * kw * 0.5}, lines[i]);
        }
        out += "DI1,0;\n";
    } else {
        for (size_t i = 0; i < lines.size(); ++i) {
            // The last baseline sits on b.maxY and each earlier one g nearer to y = 0, which is
            // higher on the paper.
            const double y = anchor.y + b.maxY - (k - 1 - static_cast<double>(i)) * g;
            label(out, ctx, {anchor.x - chars[i] * kw * 0.5, y}, lines[i]);
        }
    }
    if (f != 1)
        charSize(out, e);
}

// Draws numbered crosses along the middle of an overlap. Both neighbouring strips draw the same
// row, so the sheets are joined by laying A1 on A1. With length 1000 and spacing 400 the crosses
// stand at 0, 400, 800 and 1000, the last one held at the marker's end.
void spliceMarks(std::string& out, const PlotContext& ctx, double y, char letter, double length,
                 double overlap, double spacing)
{
    // A spacing that is not positive (or too fine to count) still ends: then the crosses sit
    // at the start and at the end of the marker, or one per ten-thousandth of its length.
    const double step = spacing > 0 ? std::max(spacing, length / 10000) : std::max(length, 1.0);
    double s = 0;
    for (int k = 1;; ++k) {
        const double b = std::min(length, s);
        polyline(out, ctx, {{b - 10, y}, {b + 10, y}});
        polyline(out, ctx, {{b, y - 0.4 * overlap}, {b, y + 0.4 * overlap}});
        label(out, ctx, {b + 3, y - 1.5}, std::string(1, letter) + std::to_string(k));
        if (!(b < length))
            break;
        s += step;
    }
}

void stripBody(std::string& out, const PlotContext& ctx, const Strip& s)
{
    const PltContents& c = ctx.options.contents;
    const size_t n = s.plan.strips.size();
    const bool first = s.j == 0;
    const bool last = s.j + 1 == n;
    const auto& [start, end] = s.plan.strips[s.j];
    const double ov = s.plan.overlap;
    const double lo = first ? start - kSelvedgeTolerance : start;
    const double hi = last ? end + kSelvedgeTolerance : end;

    if (!s.block.lines.empty())
        infoBlock(out, ctx, s);

    // Outlines in an overlap are drawn on both strips, but a label on one: the anchors are split
    // at the middle of the overlap. With strips 0..760 and 740..1500 both limits are 750, and an
    // anchor at exactly 750 goes to the second strip.
    const double labelFrom = first ? -1e9 : start + ov / 2;
    const double labelTo = last ? 1e9 : end - ov / 2;
    for (const MarkerPiece& p : s.pieces) {
        if (p.outline.size() < 3 || lo > p.bounds.maxY || p.bounds.minY > hi)
            continue;
        if (c.contour) {
            std::vector<Vec2> ring = p.outline;
            // clipToBand takes an open polyline; without the repeated first point the closing edge
            // would be missing.
            ring.push_back(ring.front());
            drawClipped(out, ctx, ring, lo, hi);
        }
        if (c.internals)
            for (const PlacedLine& line : placedInternals(p))
                drawInternal(out, ctx, line, lo, hi);
        if (c.grain)
            for (size_t i = 0; i + 1 < p.grainArrow.size(); i += 2)
                drawClipped(out, ctx,
                            {p.mapPoint(p.grainArrow[i]), p.mapPoint(p.grainArrow[i + 1])}, lo, hi);
        if (c.labelMm > 0) {
            const double ay = p.mapPoint(p.labelAnchor).y;
            if (labelFrom <= ay && ay < labelTo)
                pieceLabel(out, ctx, p);
        }
    }

    if (c.frame && s.length > 0) {
        const double l = s.length;
        const double w = s.fabricWidth;
        drawClipped(out, ctx, {{0, 0}, {l, 0}, {l, w}, {0, w}, {0, 0}}, lo, hi);
    }

    if (n > 1) {
        charSize(out, 6);
        const double spacing = ctx.options.marks;
        // Strip j marks its starting edge with 64 + j and strip j - 1 its ending edge with 65 + (j
        // - 1), the same letter: A between the first two strips.
        if (!first)
            spliceMarks(out, ctx, start + ov / 2, static_cast<char>(64 + s.j), s.length, ov,
                        spacing);
        if (!last)
            spliceMarks(out, ctx, end - ov / 2, static_cast<char>(65 + s.j), s.length, ov, spacing);
        out += "SI0.600,1.000;\nDI0,1;\n";
        label(out, ctx, {-20, end - 5},
              "FAIXA " + std::to_string(s.j + 1) + "/" + std::to_string(n) + "  TECIDO " +
                  std::to_string(roundedWidth(s.fabricWidth)) + " MM");
        out += "DI1,0;\n";
        if (c.labelMm > 0)
            charSize(out, c.labelMm);
    }
}

void trailer(std::string& out, const PltOptions& o)
{
    out += o.hpgl2 ? "PU;SP0;PG;\n" : "PU;SP0;\n";
}

// Paper width of the header before the room of the information block.
double paperWidth(const PltOptions& o, const StripPlan& plan)
{
    if (o.paper > 0)
        return o.paper;
    // Without a paper limit the width is the strip and its two margins: 1500 + 2 x 10 = 1520 mm.
    const auto& [start, end] = plan.strips.front();
    return 2 * o.margin + (end - start);
}

// Everything one plot of the marker needs: the plan, the marker length, the effective place
// of the information block and one frame and block per strip.
struct Layout
{
    StripPlan plan;
    double length = 0;
    int place = 1;
    std::vector<StripFrame> frames;
    std::vector<InfoBlock> blocks;
};

Layout layoutPlot(const std::vector<MarkerPiece>& pieces, double fabricWidth, const PltOptions& o)
{
    Layout l;
    l.plan = planStrips(fabricWidth, o);
    l.length = markerLength(pieces);
    l.place = infoPlace(fabricWidth, o);
    const size_t n = l.plan.strips.size();
    // The 40 mm lead holds the banner at x = -20 and the first splice cross, which begins at -10;
    // a single strip has neither.
    const double base = n > 1 ? 40 : 0;
    // Sized before the loop, since stripFrame fills blocks[j] in place; strips, frames and blocks
    // share the index j.
    l.blocks.resize(n);
    for (size_t j = 0; j < n; ++j)
        l.frames.push_back(stripFrame(l.plan, j, base, l.length, o, l.place, l.blocks[j]));
    return l;
}

std::wstring stripPath(const std::wstring& path, size_t j)
{
    const size_t slash = path.find_last_of(L"/\\");
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of(L'.');
    // A dot in a folder name or at the start of the file name begins no extension: "a.b/risco"
    // becomes "a.b/risco_faixa1" and ".plt" becomes ".plt_faixa1".
    const bool hasExtension = dot != std::wstring::npos && dot > nameStart;
    const size_t stemEnd = hasExtension ? dot : path.size();
    return path.substr(0, stemEnd) + L"_faixa" + std::to_wstring(j) +
           (hasExtension ? path.substr(dot) : std::wstring());
}

std::string fileName(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    return QString::fromStdWString(name).toStdString();
}

} // namespace

void polyline(std::string& out, const PlotContext& ctx, const std::vector<Vec2>& points)
{
    if (points.size() < 2)
        return;
    out += "PU";
    appendPoint(out, ctx, points.front());
    out += ";PD";
    for (size_t i = 1; i < points.size(); ++i) {
        if (i > 1)
            out += ',';
        appendPoint(out, ctx, points[i]);
    }
    out += ";\n";
}

void label(std::string& out, const PlotContext& ctx, Vec2 point, const std::string& text)
{
    out += "PU";
    appendPoint(out, ctx, point);
    out += ";LB";
    // labelText drops control bytes, so the ETX added below is the only one; one inside the text
    // would end the label early and leave the rest to be read as commands.
    out += labelText(text);
    out += kEtx;
    out += '\n';
}

void charSize(std::string& out, double h)
{
    // SI takes centimetres: h = 5 gives SI0.300,0.500, letters 3 mm wide and 5 mm high. The 0.9 h
    // cells used to centre labels are 1.5 times that width.
    out += "SI";
    appendFixed3(out, 0.06 * h);
    out += ',';
    appendFixed3(out, 0.1 * h);
    out += ";\n";
}

void header(std::string& out, const PltOptions& o, double length, double width)
{
    if (o.hpgl2) {
        // ESC %-1B switches to HP-GL/2, and PS states the size in plotter units, scaled like the
        // points: 1020 mm at scale 1 gives 40800. Plain HP-GL leaves length and width unused.
        out += "\x1b%-1BBPIN;PS";
        appendInt(out, std::llround(length * o.scaleX * kUnitsPerMm));
        out += ',';
        appendInt(out, std::llround(width * o.scaleY * kUnitsPerMm));
        out += ";SP1;PW0.35,1;DI1,0;\n";
    } else {
        out += "IN;SP1;DI1,0;\n";
    }
    if (o.contents.labelMm > 0)
        charSize(out, o.contents.labelMm);
}

std::vector<std::vector<Vec2>> clipToBand(const std::vector<Vec2>& points, double a, double b)
{
    std::vector<std::vector<Vec2>> parts;
    std::vector<Vec2> run;
    const auto close = [&] {
        if (run.size() >= 2)
            parts.push_back(std::move(run));
        // A moved-from vector has no stated contents, so it is emptied before the next run.
        run.clear();
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 p = points[i];
        const Vec2 q = points[i + 1];
        const double dy = q.y - p.y;
        double t0 = 0;
        double t1 = 1;
        bool inside;
        // A level segment would divide by zero below; it lies wholly in or out, with the limits
        // counted as in.
        if (std::fabs(dy) < 1e-12) {
            inside = a <= p.y && p.y <= b;
        } else {
            // The fractions of the segment at which it meets y = a and y = b; min and max put them
            // in order when it runs towards smaller y. From (0, 0) to (10, 100) with the band
            // 20..60 they are 0.2 and 0.6, which keeps (2, 20) to (6, 60).
            const double ta = (a - p.y) / dy;
            const double tb = (b - p.y) / dy;
            t0 = std::max(0.0, std::min(ta, tb));
            t1 = std::min(1.0, std::max(ta, tb));
            inside = t0 <= t1;
        }
        if (!inside) {
            close();
            continue;
        }
        // Ends that are not cut are copied unchanged, so the next segment starts exactly where the
        // run ends and the line stays one part.
        const Vec2 s = t0 == 0 ? p : p + (q - p) * t0;
        const Vec2 e = t1 == 1 ? q : p + (q - p) * t1;
        if (run.empty() || (s - run.back()).length() > 1e-6) {
            close();
            run.push_back(s);
        }
        run.push_back(e);
        if (t1 < 1)
            close();
    }
    close();
    return parts;
}

std::vector<std::string> labelLines(const MarkerPiece& piece, const PltContents& c)
{
    // A copy, because fields are blanked before the fitting and the caller's piece must stay as it
    // is.
    MarkerPiece shown = piece;
    if (!c.type) {
        shown.name.clear();
        shown.piece.clear();
    }
    if (!c.size)
        shown.size.clear();
    if (!c.model)
        shown.model.clear();
    if (!c.copy)
        shown.copies = 0;
    std::vector<std::string> lines = shown.fitLabelLines(c.labelMm);
    std::erase_if(lines, [](const std::string& line) {
        return line.find_first_not_of(' ') == std::string::npos;
    });
    return lines;
}

std::string markerText(const std::vector<MarkerPiece>& pieces, double fabricWidth,
                       const PltOptions& o)
{
    const Layout l = layoutPlot(pieces, fabricWidth, o);
    const size_t n = l.plan.strips.size();
    // Two strips of 1000 mm with xOffset 40 and a gap of 50 make 20 + 50 + 2 x 1040 = 2150 mm. n -
    // 1 is unsigned and relies on a plan of at least one strip.
    double total = 20 + static_cast<double>(n - 1) * o.stripGap;
    double extraWidth = 0;
    for (const StripFrame& f : l.frames) {
        total += l.length + f.xOffset + f.extraEnd;
        extraWidth = std::max(extraWidth, f.extraWidth);
    }
    std::string out;
    header(out, o, total, paperWidth(o, l.plan) + extraWidth);
    PltOptions stripOptions = o;
    // One plot has one paper width, so the room for a block at place 3 widens the margin of all
    // its strips, not just of the one that carries it.
    if (l.place == 3)
        stripOptions.margin += extraWidth;
    double x = 0;
    for (size_t j = 0; j < n; ++j) {
        const StripFrame& f = l.frames[j];
        const PlotContext ctx{stripOptions, x + f.xOffset, l.plan.strips[j].second};
        stripBody(out, ctx, {pieces, fabricWidth, l.length, l.plan, j, l.blocks[j], l.place});
        x += l.length + f.xOffset + f.extraEnd + o.stripGap;
    }
    trailer(out, o);
    return out;
}

std::vector<std::string> stripTexts(const std::vector<MarkerPiece>& pieces, double fabricWidth,
                                    const PltOptions& o)
{
    const Layout l = layoutPlot(pieces, fabricWidth, o);
    std::vector<std::string> texts;
    for (size_t j = 0; j < l.plan.strips.size(); ++j) {
        const StripFrame& f = l.frames[j];
        std::string out;
        // Each strip is a plot of its own here, so only the one with the block gets the extra
        // length, width or margin.
        header(out, o, l.length + f.xOffset + 20 + f.extraEnd,
               paperWidth(o, l.plan) + f.extraWidth);
        const PlotContext ctx{f.options, f.xOffset, l.plan.strips[j].second};
        stripBody(out, ctx, {pieces, fabricWidth, l.length, l.plan, j, l.blocks[j], l.place});
        trailer(out, o);
        texts.push_back(std::move(out));
    }
    return texts;
}

bool writeMarker(const std::wstring& path, const std::vector<MarkerPiece>& pieces,
                 double fabricWidth, std::string& error, const PltOptions& o)
{
    return writeTextFile(path, markerText(pieces, fabricWidth, o), error);
}

bool writeStrips(const std::wstring& path, const std::vector<MarkerPiece>& pieces,
                 double fabricWidth, std::string& error, std::vector<std::wstring>& written,
                 const PltOptions& o)
{
    written.clear();
    const std::vector<std::string> texts = stripTexts(pieces, fabricWidth, o);
    for (size_t j = 0; j < texts.size(); ++j) {
        const std::wstring file = texts.size() > 1 ? stripPath(path, j + 1) : path;
        switch (output_internal::saveText(file, texts[j])) {
        case output_internal::SaveResult::Saved:
            written.push_back(file);
            // Continues the for loop; the first file that fails ends the function, and the later
            // strips are not tried.
            continue;
        case output_internal::SaveResult::NotCreated:
            error = "Não foi possível criar " + fileName(file) + ".";
            return false;
        case output_internal::SaveResult::NotWritten:
            error = "Não foi possível gravar " + fileName(file) + ".";
            return false;
        }
    }
    return true;
}

} // namespace core::plt
