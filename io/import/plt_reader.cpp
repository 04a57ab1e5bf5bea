#include "io/import/plt_reader.h"

#include "core/geometry/geom.h"
#include "core/geometry/spatial_grid.h"
#include "io/import/dxf_reader.h"
#include "io/import/internal/file_input.h"
#include "io/import/plt_grade.h"
#include "io/import/stroke_chaining.h"
#include "io/import/stroke_ocr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace core::plt {

namespace {

constexpr double kMmPerUnit = 0.025;
constexpr char kEtx = 3;
constexpr double kPi = 3.14159265358979323846;

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

double largerSide(const geom::Bounds& b)
{
    return std::max(b.maxX - b.minX, b.maxY - b.minY);
}

// Whether the bytes are UTF-8 as label texts are written: lead bytes of two, three or four bytes
// followed by their continuation bytes, and no other byte of 0x80 or above.
bool isUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t more = 0;
        if (b < 0x80)
            more = 0;
        else if (b >= 0xC0 && b <= 0xDF)
            more = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            more = 2;
        else if (b >= 0xF0 && b <= 0xF7)
            more = 3;
        else
            return false;
        if (i + more >= s.size())
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if (c < 0x80 || c > 0xBF)
                return false;
        }
        i += more + 1;
    }
    return true;
}

// The pen state and what it has drawn while one file is scanned.
class Reader
{
  public:
    Reader(const std::string& text, dxf::File& drawing) : text_(text), drawing_(drawing) {}

    void run();

    std::vector<dxf::Contour> openStrokes;
    // Closed paths drawn with a broken line, each ending on its first point: lines, never
    // outlines; they join the open lines once the outlines are sorted.
    std::vector<dxf::Contour> brokenRings;
    int peErrors = 0;
    int scaleCommands = 0;
    bool hpgl2 = false;
    // Nothing was drawn or written after the last code that ends a plot (SP0 or SP, PG, IN,
    // NR, a printer reset or the end of a job).
    bool ended = false;

  private:
    std::vector<double> readParams();
    void plotPairs(const std::vector<double>& params);
    void addPoint(Vec2 unitsPoint);
    void moveTo(Vec2 unitsPoint);
    void arc(Vec2 centre, double sweep);
    void circle(double r);
    void label();
    bool readPolylineEncoded();
    bool readPeNumber(bool sevenBit, double& out);
    // Ends the pen path: its closed parts become contours, the open rest an open stroke or,
    // when the file breaks off in the middle of it (`cut`), a path left out as unfinished.
    void flushStroke(bool cut = false);
    void closedPath(std::vector<Vec2> points);
    void lineType(const std::vector<double>& params);
    std::string penLayer() const { return "PEN" + std::to_string(pen_); }
    void execute(char a, char b);

    const std::string& text_;
    std::size_t position_ = 0;
    dxf::File& drawing_;
    double penX_ = 0, penY_ = 0; // plotter units
    bool penDown_ = false;
    bool relative_ = false;
    int pen_ = 1;
    char labelTerminator_ = kEtx;
    bool broken_ = false;      // the line type draws a pattern (dashes, dots), not a solid line
    bool savedBroken_ = false; // the pattern that "LT99" brings back after a solid "LT"
    // The text ends inside a command (its parameters or an encoded polyline run to the last
    // byte): the file was cut there.
    bool cutInCommand_ = false;
    std::vector<Vec2> stroke_; // mm
};

void Reader::run()
{
    const std::size_t size = text_.size();
    while (position_ < size) {
        const char c = text_[position_];
        if (c == 27) {
            hpgl2 = true;
            ++position_;
            if (text_.compare(position_, 8, "%-12345X") == 0)
                ended = true; // the end of a print job
            if (position_ < size && text_[position_] == 'E') {
                ended = true; // printer reset
                ++position_;
            } else {
                while (position_ < size && !isLetter(text_[position_]))
                    ++position_;
                if (position_ < size)
                    ++position_;
            }
        } else if (c == '@' && text_.compare(position_, 4, "@PJL") == 0) {
            const std::size_t end = text_.find('\n', position_);
            position_ = end == std::string::npos ? size : end;
        } else if (isLetter(c) && position_ + 1 < size && isLetter(text_[position_ + 1])) {
            const char a = upper(c), b = upper(text_[position_ + 1]);
            position_ += 2;
            execute(a, b);
        } else {
            ++position_;
        }
    }
    flushStroke(cutInCommand_ && penDown_);
}

void Reader::execute(char a, char b)
{
    if (a == 'L' && b == 'B') {
        label();
        return;
    }
    if (a == 'D' && b == 'T') {
        if (position_ >= text_.size() || text_[position_] == ';') {
            labelTerminator_ = kEtx;
        } else {
            labelTerminator_ = text_[position_];
            ++position_;
        }
        return;
    }
    if (a == 'P' && b == 'E') {
        hpgl2 = true;
        if (!readPolylineEncoded()) {
            ++peErrors;
            if (position_ < text_.size() && text_[position_] == ';')
                ++position_;
            else if (position_ >= text_.size())
                cutInCommand_ = true;
        }
        return;
    }
    const std::vector<double> params = readParams();
    cutInCommand_ = position_ >= text_.size();
    const auto is = [&](const char* m) { return a == m[0] && b == m[1]; };
    if (is("IN") || is("DF")) {
        flushStroke();
        penDown_ = false;
        relative_ = false;
        labelTerminator_ = kEtx;
        broken_ = savedBroken_ = false;
        if (is("IN")) {
            penX_ = penY_ = 0;
            ended = true;
        }
    } else if (is("PG") || is("NR")) {
        ended = true;
    } else if (is("PU")) {
        penDown_ = false;
        flushStroke();
        plotPairs(params);
    } else if (is("PD")) {
        penDown_ = true;
        plotPairs(params);
    } else if (is("PA")) {
        relative_ = false;
        plotPairs(params);
    } else if (is("PR")) {
        relative_ = true;
        plotPairs(params);
    } else if (is("SP")) {
        flushStroke();
        pen_ = params.empty() ? 0 : static_cast<int>(params[0]);
        if (pen_ == 0)
            ended = true; // the pen put away
    } else if (is("CI")) {
        if (!params.empty())
            circle(params[0]);
    } else if (is("AA")) {
        if (params.size() >= 3)
            arc({params[0], params[1]}, params[2]);
    } else if (is("AR")) {
        if (params.size() >= 3)
            arc({penX_ + params[0], penY_ + params[1]}, params[2]);
    } else if (is("LT")) {
        lineType(params);
    } else if (is("SC")) {
        if (!params.empty())
            ++scaleCommands;
    } else if (is("BP") || is("PS") || is("PW")) {
        hpgl2 = true;
    }
}

std::vector<double> Reader::readParams()
{
    std::vector<double> out;
    const std::size_t size = text_.size();
    for (;;) {
        while (position_ < size &&
               (text_[position_] == ' ' || text_[position_] == ',' || text_[position_] == '\t' ||
                text_[position_] == '\r' || text_[position_] == '\n'))
            ++position_;
        if (position_ >= size)
            break;
        const char c = text_[position_];
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
            break;
        if (c == '+')
            ++position_;
        double v = 0;
        const char* begin = text_.data() + position_;
        const auto [ptr, ec] = std::from_chars(begin, text_.data() + size, v);
        if (ptr == begin)
            break;
        if (ec != std::errc() || !std::isfinite(v) || std::abs(v) > 1e9)
            v = 0;
        out.push_back(v);
        position_ += static_cast<std::size_t>(ptr - begin);
    }
    return out;
}

void Reader::plotPairs(const std::vector<double>& params)
{
    for (std::size_t i = 0; i + 1 < params.size(); i += 2) {
        Vec2 p{params[i], params[i + 1]};
        if (relative_)
            p += Vec2{penX_, penY_};
        moveTo(p);
    }
}

void Reader::addPoint(Vec2 unitsPoint)
{
    if (stroke_.empty())
        stroke_.push_back(Vec2{penX_, penY_} * kMmPerUnit);
    const Vec2 p = unitsPoint * kMmPerUnit;
    if (!((p - stroke_.back()).length() <= 1e-6))
        stroke_.push_back(p);
    ended = false;
}

void Reader::moveTo(Vec2 unitsPoint)
{
    if (penDown_)
        addPoint(unitsPoint);
    else
        flushStroke();
    penX_ = unitsPoint.x;
    penY_ = unitsPoint.y;
}

void Reader::arc(Vec2 centre, double sweep)
{
    if (!std::isfinite(sweep))
        return;
    sweep = std::clamp(sweep, -360.0, 360.0);
    const double r = std::hypot(penX_ - centre.x, penY_ - centre.y);
    const double start = std::atan2(penY_ - centre.y, penX_ - centre.x);
    const int n = std::max(4, static_cast<int>(std::ceil(std::abs(sweep) / 5.0)));
    for (int i = 1; i <= n; ++i) {
        const double a = start + i * sweep / n * kPi / 180.0;
        moveTo({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
}

void Reader::circle(double r)
{
    flushStroke();
    std::vector<Vec2> points;
    for (int k = 0; k < 36; ++k) {
        const double a = k * 10.0 * kPi / 180.0;
        points.push_back(Vec2{penX_ + r * std::cos(a), penY_ + r * std::sin(a)} * kMmPerUnit);
    }
    closedPath(std::move(points));
    ended = false;
}

// "LT" alone draws solid lines and keeps the pattern in force for "LT99", which brings it back;
// any other type draws a pattern, except 0 (dots at the given points only, nothing between
// them), which is read as solid. A path keeps one line type: a change ends the stroke.
void Reader::lineType(const std::vector<double>& params)
{
    bool broken = false;
    if (params.empty())
        savedBroken_ = broken_;
    else if (params[0] == 99)
        broken = savedBroken_ || broken_;
    else
        broken = params[0] != 0;
    if (broken != broken_)
        flushStroke();
    broken_ = broken;
}

// A closed pen path (without its repeated end point): an outline, or drawn with a broken line
// a line ending on its first point (the seam line of a pattern plot), never an outline.
void Reader::closedPath(std::vector<Vec2> points)
{
    dxf::Contour c;
    c.layer = penLayer();
    if (broken_) {
        points.push_back(points.front());
        c.points = std::move(points);
        brokenRings.push_back(std::move(c));
        return;
    }
    c.points = std::move(points);
    c.closed = true;
    drawing_.contours.push_back(std::move(c));
}

void Reader::label()
{
    const std::size_t end = text_.find(labelTerminator_, position_);
    const std::size_t stop = end == std::string::npos ? text_.size() : end;
    std::string bytes;
    for (std::size_t i = position_; i < stop; ++i)
        if (static_cast<unsigned char>(text_[i]) > 31)
            bytes += text_[i];
    position_ = end == std::string::npos ? text_.size() : end + 1;
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.pop_back();
    if (bytes.empty())
        return;
    dxf::Text t;
    t.position = Vec2{penX_, penY_} * kMmPerUnit;
    t.text = isUtf8(bytes) ? bytes : dxf::latin1ToUtf8(bytes);
    t.layer = penLayer();
    drawing_.texts.push_back(std::move(t));
    ended = false;
}

bool Reader::readPeNumber(bool sevenBit, double& out)
{
    std::int64_t value = 0, weight = 1;
    int digits = 0;
    const std::size_t size = text_.size();
    for (;;) {
        if (position_ >= size)
            return false;
        const auto b = static_cast<unsigned char>(text_[position_]);
        if (b < 63 || (!sevenBit && ((b >= 127 && b <= 190) || b == 255)) || (sevenBit && b > 126))
            return false;
        ++position_;
        if (++digits == 9) {
            const unsigned terminators = sevenBit ? 95 : 191;
            while (position_ < size && static_cast<unsigned char>(text_[position_]) >= 63 &&
                   static_cast<unsigned char>(text_[position_]) < terminators &&
                   !(!sevenBit && static_cast<unsigned char>(text_[position_]) >= 127))
                ++position_;
            if (position_ < size)
                ++position_;
            return false;
        }
        const unsigned terminators = sevenBit ? 95 : 191;
        const bool last = b >= terminators;
        const std::int64_t digit = last ? b - terminators : b - 63;
        value += digit * weight;
        weight *= sevenBit ? 32 : 64;
        if (last)
            break;
    }
    out = static_cast<double>(value % 2 == 0 ? value / 2 : -(value / 2));
    return true;
}

bool Reader::readPolylineEncoded()
{
    bool sevenBit = false, penUpNext = false, absoluteNext = false;
    double fraction = 0;
    const std::size_t size = text_.size();
    while (position_ < size) {
        const auto b = static_cast<unsigned char>(text_[position_]);
        if (b == ';') {
            ++position_;
            return true;
        }
        if (b == ':') {
            ++position_;
            double number = 0;
            if (!readPeNumber(sevenBit, number))
                return false;
            flushStroke();
            pen_ = static_cast<int>(std::abs(number));
        } else if (b == '<') {
            ++position_;
            penUpNext = true;
        } else if (b == '>') {
            ++position_;
            if (!readPeNumber(sevenBit, fraction))
                return false;
        } else if (b == '=') {
            ++position_;
            absoluteNext = true;
        } else if (b == '7') {
            ++position_;
            sevenBit = true;
        } else if ((b >= 63 && b <= 126) || (!sevenBit && b >= 191 && b <= 254)) {
            double x = 0, y = 0;
            if (!readPeNumber(sevenBit, x) || !readPeNumber(sevenBit, y))
                return false;
            const double scale =
                std::ldexp(1.0, -static_cast<int>(std::clamp(fraction, 0.0, 26.0)));
            Vec2 p{x * scale, y * scale};
            if (!absoluteNext)
                p += Vec2{penX_, penY_};
            penDown_ = !penUpNext;
            if (penUpNext)
                flushStroke();
            moveTo(p);
            penUpNext = absoluteNext = false;
        } else {
            ++position_;
        }
    }
    cutInCommand_ = true; // the body runs to the end of the text without its ';'
    return true;
}

// "(x; y)" in mm with one decimal and a decimal comma.
std::string pointText(Vec2 p)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.1f; %.1f)", p.x, p.y);
    std::string s = buffer;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

void Reader::flushStroke(bool cut)
{
    if (stroke_.empty())
        return;
    std::vector<Vec2> polyline;
    for (Vec2 p : stroke_) {
        polyline.push_back(p);
        if (polyline.size() >= 4 && (p - polyline.front()).length() <= 0.05) {
            closedPath({polyline.begin(), polyline.end() - 1});
            polyline.assign(1, p);
        }
    }
    if (polyline.size() >= 2 && cut) {
        drawing_.unfinished.push_back("traço de " + pointText(polyline.front()) + " mm");
    } else if (polyline.size() >= 2) {
        dxf::Contour c;
        c.points = std::move(polyline);
        c.layer = penLayer();
        openStrokes.push_back(std::move(c));
    }
    stroke_.clear();
}

// The short strokes and small contours that may be letters, as polylines for the recogniser
// (contours closed by their first point again).
StrokeOcr::Strokes textStrokes(const std::vector<dxf::Contour>& open,
                               const std::vector<dxf::Contour>& contours)
{
    StrokeOcr::Strokes out;
    for (const dxf::Contour& s : open)
        if (largerSide(geom::bbox(s.points)) < 40)
            out.push_back(s.points);
    for (const dxf::Contour& c : contours)
        if (!c.points.empty() && largerSide(geom::bbox(c.points)) < 40) {
            out.push_back(c.points);
            out.back().push_back(c.points.front());
        }
    return out;
}

// Recognises the drawn labels, harmonises their names across the file and adds them as texts
// on layer "OCR"; returns them joined by ", " for the remark (empty when none).
std::string addDrawnLabels(const StrokeOcr::Strokes& strokes, dxf::File& drawing)
{
    std::vector<StrokeOcr::Label> labels = StrokeOcr::readBlocks(strokes);
    std::vector<std::string> names, sizes;
    for (const StrokeOcr::Label& l : labels) {
        const std::size_t at = l.text.size() >= 5 ? l.text.find(" TAM ") : std::string::npos;
        names.push_back(at == std::string::npos ? l.text : l.text.substr(0, at));
        sizes.push_back(at == std::string::npos ? std::string() : l.text.substr(at));
    }
    StrokeOcr::harmonizeNames(names);
    std::string summary;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        dxf::Text t;
        t.position = labels[i].centre;
        t.text = names[i] + sizes[i];
        t.layer = "OCR";
        summary += (i ? ", " : "") + t.text;
        drawing.texts.push_back(std::move(t));
    }
    return summary;
}

std::string formatWidth(double width)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.0f", width);
    return buffer;
}

} // namespace

bool looksLikeHpgl(std::string_view head)
{
    std::size_t i = 0;
    while (i < head.size() && (import_detail::isSpaceByte(head[i]) || head[i] == ';'))
        ++i;
    const std::string_view s = head.substr(i);
    if (!s.empty() && s[0] == 27)
        return true;
    if (s.substr(0, 4) == "@PJL")
        return true;
    if (s.size() < 2)
        return false;
    const char two[2] = {upper(s[0]), upper(s[1])};
    static constexpr std::string_view kMnemonics[] = {"IN", "PU", "PD", "PA", "SP", "DF",
                                                      "BP", "SC", "IP", "VS", "PS"};
    return std::find(std::begin(kMnemonics), std::end(kMnemonics), std::string_view(two, 2)) !=
           std::end(kMnemonics);
}

namespace {

bool straight(const dxf::Contour& line)
{
    return line.points.size() == 2 && (line.points[1] - line.points[0]).length() > 0;
}

// The arrows among the open lines, as a plotter draws a grain arrow (this system's plots among
// them): a straight shaft, of any length, with a head at one end at least, two barbs that start
// at that end and run back beside the shaft, one on each side, at 10 to 60 degrees from it and
// at most 0.35 of its length. Sets `arrow` for the shafts and `barb` for their barbs.
void findArrows(const std::vector<dxf::Contour>& lines, std::vector<bool>& arrow,
                std::vector<bool>& barb)
{
    constexpr double kTouch = 0.05; // mm: one end point, as written in plotter units
    const double minCos = std::cos(60 * kPi / 180), maxCos = std::cos(10 * kPi / 180);
    arrow.assign(lines.size(), false);
    barb.assign(lines.size(), false);
    geom::SpatialGrid ends(1.0);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (straight(lines[i]))
            for (const Vec2 p : lines[i].points)
                ends.insert(static_cast<int>(i), {p.x, p.y, p.x, p.y});
    std::vector<int> near, barbs;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!straight(lines[i]))
            continue;
        const double length = (lines[i].points[1] - lines[i].points[0]).length();
        for (int end = 0; end < 2; ++end) {
            const Vec2 e = lines[i].points[end];
            const Vec2 out = (e - lines[i].points[1 - end]) * (1 / length);
            ends.query({e.x - kTouch, e.y - kTouch, e.x + kTouch, e.y + kTouch}, near);
            bool left = false, right = false;
            barbs.clear();
            for (const int j : near) {
                if (static_cast<std::size_t>(j) == i)
                    continue;
                const std::vector<Vec2>& b = lines[static_cast<std::size_t>(j)].points;
                const int from = (b[0] - e).length() <= kTouch   ? 0
                                 : (b[1] - e).length() <= kTouch ? 1
                                                                 : -1;
                if (from < 0)
                    continue;
                const Vec2 v = b[1 - from] - e;
                const double l = v.length();
                const double back = -(v.x * out.x + v.y * out.y) / l;
                if (l > 0.35 * length || back < minCos || back > maxCos)
                    continue;
                const double side = out.x * v.y - out.y * v.x;
                (side > 0 ? left : right) = true;
                barbs.push_back(j);
            }
            if (left && right) {
                arrow[i] = true;
                for (const int j : barbs)
                    barb[static_cast<std::size_t>(j)] = true;
            }
        }
    }
}

// The lines in their order, the arrows first, so that a piece takes its grain from its arrow
// rather than from a long straight line drawn inside it before the arrow.
void arrowsFirst(std::vector<dxf::Contour>& lines, const std::vector<bool>& isArrow)
{
    std::vector<dxf::Contour> ordered;
    ordered.reserve(lines.size());
    for (const bool wanted : {true, false})
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (isArrow[i] == wanted)
                ordered.push_back(std::move(lines[i]));
    lines = std::move(ordered);
}

} // namespace

void markGrainLines(dxf::File& drawing)
{
    // A plot that draws its grain as arrows gives every grain line so: its other straight lines,
    // long as they may be (a fold line, a seam), are lines of the pieces, never their grain.
    std::vector<bool> arrow, barb;
    findArrows(drawing.openLines, arrow, barb);
    if (std::find(arrow.begin(), arrow.end(), true) != arrow.end()) {
        std::vector<dxf::Contour> kept;
        std::vector<bool> isArrow;
        for (std::size_t i = 0; i < drawing.openLines.size(); ++i) {
            if (barb[i] && !arrow[i])
                continue;
            if (arrow[i])
                drawing.openLines[i].layer = "FIO";
            kept.push_back(std::move(drawing.openLines[i]));
            isArrow.push_back(arrow[i]);
        }
        arrowsFirst(kept, isArrow);
        drawing.openLines = std::move(kept);
        return;
    }
    geom::SpatialGrid ends(1.0);
    std::vector<Vec2> endPoints;
    for (dxf::Contour& line : drawing.openLines) {
        if (line.points.size() != 2 || !((line.points[1] - line.points[0]).length() >= 40))
            continue;
        line.layer = "FIO";
        for (Vec2 p : line.points) {
            ends.insert(static_cast<int>(endPoints.size()), {p.x, p.y, p.x, p.y});
            endPoints.push_back(p);
        }
    }
    if (endPoints.empty())
        return;
    // Grain lines by their end points (two each, in order); those that carry barbs are arrows.
    std::vector<bool> barbed(endPoints.size() / 2, false);
    std::vector<int> near;
    const auto nearGrainEnd = [&](Vec2 p) {
        ends.query({p.x - 1, p.y - 1, p.x + 1, p.y + 1}, near);
        bool found = false;
        for (int k : near)
            if ((endPoints[k] - p).length() < 1)
                found = barbed[static_cast<std::size_t>(k) / 2] = true;
        return found;
    };
    std::erase_if(drawing.openLines, [&](const dxf::Contour& line) {
        if (line.layer == "FIO" || line.points.size() != 2 ||
            !((line.points[1] - line.points[0]).length() < 40))
            return false;
        const bool first = nearGrainEnd(line.points[0]);
        return nearGrainEnd(line.points[1]) || first;
    });
    std::size_t k = 0;
    std::vector<bool> isArrow;
    for (const dxf::Contour& line : drawing.openLines)
        isArrow.push_back(line.layer == "FIO" && barbed[k++]);
    arrowsFirst(drawing.openLines, isArrow);
}

void dropCrowdedLines(dxf::File& drawing)
{
    constexpr double kSmall = 16, kGrow = 3;
    std::vector<geom::Bounds> small;
    geom::SpatialGrid grid(kSmall);
    const auto collect = [&](const std::vector<dxf::Contour>& list) {
        for (const dxf::Contour& c : list) {
            const geom::Bounds b = geom::bbox(c.points);
            if (largerSide(b) < kSmall) {
                grid.insert(static_cast<int>(small.size()), b);
                small.push_back(b);
            }
        }
    };
    collect(drawing.openLines);
    collect(drawing.contours);
    if (small.size() < 3)
        return;
    std::vector<int> near;
    std::erase_if(drawing.openLines, [&](const dxf::Contour& line) {
        const geom::Bounds b = geom::bbox(line.points);
        if (line.layer == "FIO" || largerSide(b) < kSmall)
            return false;
        const geom::Bounds grown{b.minX - kGrow, b.minY - kGrow, b.maxX + kGrow, b.maxY + kGrow};
        grid.query(grown, near);
        int met = 0;
        for (int k : near)
            if (geom::boxesMeet(grown, small[k]) && ++met > 2)
                return true;
        return false;
    });
}

namespace {

// The contour takeMarkerFrame takes for the marker's frame; -1 when there is none.
int markerFrame(const std::vector<dxf::Contour>& contours)
{
    if (contours.size() < 3)
        return -1;
    int frame = -1;
    double frameArea = 0;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (contours[i].gradeIndex >= 0)
            continue;
        const double a = outlineArea(contours[i]);
        if (frame < 0 || a > frameArea) {
            frame = static_cast<int>(i);
            frameArea = a;
        }
    }
    if (frame < 0)
        return -1;
    const geom::Bounds box = geom::bbox(contours[frame].points);
    if (!(frameArea >= 0.97 * (box.maxX - box.minX) * (box.maxY - box.minY)))
        return -1;
    const geom::Bounds wide{box.minX - 0.5, box.minY - 0.5, box.maxX + 0.5, box.maxY + 0.5};
    std::size_t inside = 0;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (static_cast<int>(i) == frame)
            continue;
        const geom::Bounds b = geom::bbox(contours[i].points);
        if (b.minX >= wide.minX && b.maxX <= wide.maxX && b.minY >= wide.minY &&
            b.maxY <= wide.maxY)
            ++inside;
    }
    const auto needed = static_cast<std::size_t>(static_cast<double>(contours.size() - 1) * 0.8);
    if (inside < 2 || inside < needed)
        return -1;
    return frame;
}

// Whether some edge of the ring crosses an edge of the outline (touching is no crossing).
bool crosses(const std::vector<Vec2>& outline, const std::vector<Vec2>& ring)
{
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const geom::Bounds e = geom::segmentBounds(ring[i], ring[i + 1]);
        for (std::size_t j = 0; j < outline.size(); ++j) {
            const Vec2 a = outline[j];
            const Vec2 b = outline[(j + 1) % outline.size()];
            if (geom::boxesMeet(e, geom::segmentBounds(a, b)) &&
                geom::segmentsCross(ring[i], ring[i + 1], a, b))
                return true;
        }
    }
    return false;
}

// Whether a ring that crosses no edge of the outline lies within it: its first vertex away
// from the outline (0.6 mm) decides; a ring running all along the outline lies within.
bool within(const std::vector<Vec2>& outline, const std::vector<Vec2>& ring)
{
    for (const Vec2& p : ring) {
        bool onOutline = false;
        for (std::size_t j = 0; j < outline.size() && !onOutline; ++j)
            onOutline =
                geom::segmentDistance(p, outline[j], outline[(j + 1) % outline.size()]) < 0.6;
        if (!onOutline)
            return geom::contains(outline, p);
    }
    return true;
}

// The closed paths drawn with a broken line, sorted: a line of the piece whose solid outline
// lies around it; dropped where it crosses a solid outline and lies in none; else an outline of
// its own (a plot drawn all dashed), added to the contours. The marker's frame lies around
// every piece and is no outline of one.
struct BrokenRings
{
    std::vector<dxf::Contour> lines;
    int outlines = 0;
    int crossing = 0;
};

BrokenRings sortBrokenRings(std::vector<dxf::Contour> rings, std::vector<dxf::Contour>& contours)
{
    BrokenRings out;
    if (rings.empty())
        return out;
    const auto asOutline = [](dxf::Contour ring) {
        ring.points.pop_back();
        ring.closed = true;
        return ring;
    };
    // The frame as it would be found with the rings that may be pieces (of 20 mm or more) taken
    // for outlines; not a frame but a piece where one of them covers half of it (its seam line).
    const std::size_t solid = contours.size();
    int frame = -1;
    {
        std::vector<dxf::Contour> all = contours;
        for (const dxf::Contour& ring : rings)
            if (largerSide(geom::bbox(ring.points)) >= 20)
                all.push_back(asOutline(ring));
        frame = markerFrame(all);
        if (frame >= static_cast<int>(solid))
            frame = -1;
        for (std::size_t i = solid; i < all.size() && frame >= 0; ++i)
            if (outlineArea(all[i]) >= 0.5 * outlineArea(contours[static_cast<std::size_t>(frame)]))
                frame = -1;
    }
    std::vector<geom::Bounds> boxes;
    geom::SpatialGrid grid(50.0);
    for (std::size_t i = 0; i < solid; ++i) {
        boxes.push_back(geom::bbox(contours[i].points));
        if (static_cast<int>(i) != frame)
            grid.insert(static_cast<int>(i), boxes.back());
    }
    std::vector<int> near;
    std::vector<dxf::Contour> added;
    for (dxf::Contour& ring : rings) {
        const geom::Bounds b = geom::bbox(ring.points);
        grid.query(b, near);
        bool around = false, crossing = false;
        for (const int k : near) {
            const std::vector<Vec2>& outline = contours[static_cast<std::size_t>(k)].points;
            const geom::Bounds& ob = boxes[static_cast<std::size_t>(k)];
            if (!geom::boxesMeet(b, ob))
                continue;
            if (crosses(outline, ring.points))
                crossing = true;
            else if (b.minX >= ob.minX - 0.6 && b.maxX <= ob.maxX + 0.6 &&
                     b.minY >= ob.minY - 0.6 && b.maxY <= ob.maxY + 0.6 &&
                     within(outline, ring.points))
                around = true;
            if (around)
                break;
        }
        if (around) {
            out.lines.push_back(std::move(ring));
        } else if (crossing) {
            ++out.crossing;
        } else {
            added.push_back(asOutline(std::move(ring)));
            ++out.outlines;
        }
    }
    for (dxf::Contour& c : added)
        contours.push_back(std::move(c));
    return out;
}

} // namespace

double takeMarkerFrame(dxf::File& drawing)
{
    std::vector<dxf::Contour>& contours = drawing.contours;
    const int frame = markerFrame(contours);
    if (frame < 0)
        return 0;
    const geom::Bounds box = geom::bbox(contours[static_cast<std::size_t>(frame)].points);
    contours.erase(contours.begin() + frame);
    return box.maxY - box.minY;
}

bool readText(const std::string& text, dxf::File& drawing, std::string& error)
{
    return import_detail::guardedRead(error, [&] {
        drawing = dxf::File{};
        if (!looksLikeHpgl(std::string_view(text).substr(0, 256))) {
            error = kNotPlotter;
            return false;
        }
        Reader reader(text, drawing);
        reader.run();

        const std::string summary =
            addDrawnLabels(textStrokes(reader.openStrokes, drawing.contours), drawing);

        EndCounts counts;
        for (const dxf::Contour& s : reader.openStrokes) {
            ++counts[endPointKey(s.points.front())];
            ++counts[endPointKey(s.points.back())];
        }
        chainStrokes(reader.openStrokes, 0.05, counts, 0.05, drawing);
        reader.openStrokes.clear();
        markGrainLines(drawing);
        BrokenRings rings = sortBrokenRings(std::move(reader.brokenRings), drawing.contours);

        drawing.version = reader.hpgl2 ? "HP-GL/2" : "HP-GL";
        drawing.formatTag = reader.hpgl2 ? "PLT (HP-GL/2)" : "PLT (HP-GL)";
        drawing.headerUnit = 4;
        detectGrade(drawing, 20.0);
        dropCrowdedLines(drawing);
        // A closed path drawn with a broken line inside a piece is a line of it, where grade
        // detection, the marker frame and the crowding of loose strokes never see it.
        for (dxf::Contour& ring : rings.lines)
            drawing.openLines.push_back(std::move(ring));
        drawing.fabricWidth = takeMarkerFrame(drawing);

        std::vector<std::string>& notes = drawing.notes;
        notes.push_back("Arquivo PLT (" + drawing.version + "), 40 unidades = 1 mm.");
        if (drawing.fabricWidth > 0)
            notes.push_back("Moldura do risco encontrada e removida: largura do tecido " +
                            formatWidth(drawing.fabricWidth) + " mm.");
        if (!summary.empty())
            notes.push_back("Texto desenhado em traços lido: " + summary +
                            ". Confira os nomes na tela de importação.");
        else if (drawing.gradeCount > 0 && drawing.texts.empty())
            notes.push_back("Textos do arquivo vieram desenhados em traços e não foram "
                            "reconhecidos. Dê nome a cada peça na tela de importação.");
        if (reader.peErrors > 0)
            notes.push_back(std::to_string(reader.peErrors) +
                            " trecho(s) em polilinha codificada (PE) com erro de leitura. "
                            "Confira as peças.");
        if (reader.scaleCommands > 0)
            notes.push_back(
                "O arquivo usa escala própria (SC). Confira as medidas com uma peça conhecida.");
        if (rings.outlines > 0)
            notes.push_back(std::to_string(rings.outlines) +
                            " caminho(s) fechado(s) tracejado(s) sem contorno contínuo em volta "
                            "lido(s) como contorno de peça.");
        if (rings.crossing > 0)
            notes.push_back(std::to_string(rings.crossing) +
                            " caminho(s) fechado(s) tracejado(s) deixado(s) de fora: cruza(m) o "
                            "contorno de uma peça sem estar dentro de nenhuma.");
        if (!reader.ended)
            drawing.missingEnd = "SP0, PG ou IN";
        if (drawing.contours.empty() && drawing.openLines.empty()) {
            error = drawing.unfinished.empty() ? kNothingDrawn : kCutInTheFirstPath;
            return false;
        }
        return true;
    });
}

bool read(const std::filesystem::path& path, dxf::File& drawing, std::string& error)
{
    // A file that does not start like a plotter file is refused before it is read whole.
    std::string text;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) &&
        !looksLikeHpgl(import_detail::fileHead(path, 256))) {
        drawing = dxf::File{};
        error = kNotPlotter;
        return false;
    }
    if (!import_detail::readFileBytes(path, text, error)) {
        drawing = dxf::File{};
        return false;
    }
    return plt::readText(text, drawing, error);
}

} // namespace core::plt
