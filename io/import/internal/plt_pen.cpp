/*
 * Replays a plot in one pass over its text: the scan finds two-letter commands, which move the pen
 * or change its state, and moves with the pen down gather points in one stroke. Flushing that
 * stroke turns its closed parts into contours or broken rings and the rest into open strokes. The
 * pen position stays in plotter units, while what is stored is in millimetres. Pen number and line
 * type are read at flush time, so the stroke has to be flushed before either changes.
 */
#include "io/import/internal/plt_pen.h"

#include "io/import/dxf_reader.h"
#include "io/import/internal/file_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <system_error>

namespace core::plt {

namespace {

// 40 plotter units make 1 mm.
constexpr double kMmPerUnit = 0.025;
constexpr char kEtx = 3;
constexpr double kPi = std::numbers::pi;

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

using import_detail::upperAscii;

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
        // A sequence cut off by the end of the text is no UTF-8. A Latin-1 0xE9 counts as the lead
        // of three bytes, so plain letters after it fail the test below and the label is converted
        // instead.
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
    // Both arguments are kept as references and must outlive the reader.
    Reader(const std::string& text, dxf::File& drawing) : text_(text), drawing_(drawing) {}

    void run();
    // Moves the result out, so it is called once, after run().
    PenPlot take() { return std::move(plot_); }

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
    PenPlot plot_;
};

void Reader::run()
{
    const std::size_t size = text_.size();
    while (position_ < size) {
        const char c = text_[position_];
        if (c == 27) {
            plot_.hpgl2 = true;
            ++position_;
            // The position stays on the '%' here; the skip to the first letter below then steps
            // over the whole sequence, its 'X' included.
            if (text_.compare(position_, 8, "%-12345X") == 0)
                plot_.ended = true; // the end of a print job
            if (position_ < size && text_[position_] == 'E') {
                plot_.ended = true; // printer reset
                ++position_;
            } else {
                // An escape sequence ends with its first letter. In ESC "%0BIN" the skip stops
                // after the 'B', so "IN" is still read as a command.
                while (position_ < size && !isLetter(text_[position_]))
                    ++position_;
                if (position_ < size)
                    ++position_;
            }
        } else if (c == '@' && text_.compare(position_, 4, "@PJL") == 0) {
            // The words of a job language line would otherwise be taken for pen commands, two
            // letters at a time.
            const std::size_t end = text_.find('\n', position_);
            position_ = end == std::string::npos ? size : end;
        } else if (isLetter(c) && position_ + 1 < size && isLetter(text_[position_ + 1])) {
            const char a = upperAscii(c), b = upperAscii(text_[position_ + 1]);
            position_ += 2;
            execute(a, b);
        } else {
            // Separators, line ends and letters standing alone are passed over.
            ++position_;
        }
    }
    // The last stroke counts as cut only if the text ended inside a command with the pen down;
    // after a finished command it is kept as an ordinary stroke.
    flushStroke(cutInCommand_ && penDown_);
}

void Reader::execute(char a, char b)
{
    // LB, DT and PE are handled before readParams(), as what follows them is text, a single byte
    // or encoded data rather than a list of decimal numbers.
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
        plot_.hpgl2 = true;
        // After a failure the points decoded so far remain. The scan goes on at the byte where
        // decoding stopped, and running out of text counts as a cut.
        if (!readPolylineEncoded()) {
            ++plot_.peErrors;
            if (position_ < text_.size() && text_[position_] == ';')
                ++position_;
            else if (position_ >= text_.size())
                cutInCommand_ = true;
        }
        return;
    }
    const std::vector<double> params = readParams();
    // A parameter list closed by ';' leaves the position on that byte, so "PD100,200" at the very
    // end counts as cut and "PD100,200;" does not.
    cutInCommand_ = position_ >= text_.size();
    const auto is = [&](const char* m) { return a == m[0] && b == m[1]; };
    if (is("IN") || is("DF")) {
        // Flushed first, so that the stroke is stored with the line type it was drawn in.
        flushStroke();
        penDown_ = false;
        relative_ = false;
        labelTerminator_ = kEtx;
        broken_ = savedBroken_ = false;
        if (is("IN")) {
            penX_ = penY_ = 0;
            // `ended` is set by the commands that finish a plot and cleared by whatever draws or
            // labels afterwards, so at the end it tells whether the last drawing was followed by
            // such a command.
            plot_.ended = true;
        }
    } else if (is("PG") || is("NR")) {
        plot_.ended = true;
    } else if (is("PU")) {
        penDown_ = false;
        // The stroke ends even when "PU" has no coordinates; those that follow only move the pen.
        flushStroke();
        plotPairs(params);
    } else if (is("PD")) {
        // No flush here: a "PD" after another "PD" continues the same path.
        penDown_ = true;
        plotPairs(params);
    } else if (is("PA")) {
        relative_ = false;
        plotPairs(params);
    } else if (is("PR")) {
        relative_ = true;
        plotPairs(params);
    } else if (is("SP")) {
        // The layer name comes from `pen_`, so the old stroke is stored before the number changes.
        // "SP" without a number counts as pen 0.
        flushStroke();
        pen_ = params.empty() ? 0 : static_cast<int>(params[0]);
        if (pen_ == 0)
            plot_.ended = true; // the pen put away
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
        // Scaling is only counted; the coordinates are still read as plotter units.
        if (!params.empty())
            ++plot_.scaleCommands;
    } else if (is("BP") || is("PS") || is("PW")) {
        plot_.hpgl2 = true;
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
        // The list ends at the first byte that cannot begin a number, such as ';' or the letter of
        // the next command, which is left for the scan.
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
            break;
        // std::from_chars accepts no leading plus sign.
        if (c == '+')
            ++position_;
        double v = 0;
        const char* begin = text_.data() + position_;
        const auto [ptr, ec] = std::from_chars(begin, text_.data() + size, v);
        if (ptr == begin)
            break;
        // An unusable number becomes 0 rather than being left out, so the later values keep their
        // places as x or y: "1e12,5" gives 0 and 5.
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
        // Each relative pair starts from where the previous one left the pen: 10,0,10,0 from the
        // origin ends at 20,0. A last value without a partner is ignored.
        if (relative_)
            p += Vec2{penX_, penY_};
        moveTo(p);
    }
}

void Reader::addPoint(Vec2 unitsPoint)
{
    // A stroke begins where the pen stands, so this has to run before moveTo() stores the new
    // position.
    if (stroke_.empty())
        stroke_.push_back(Vec2{penX_, penY_} * kMmPerUnit);
    const Vec2 p = unitsPoint * kMmPerUnit;
    // Points that repeat the last one are dropped; pressing the pen down without moving leaves a
    // single point, which flushStroke() discards.
    if (!((p - stroke_.back()).length() <= 1e-6))
        stroke_.push_back(p);
    plot_.ended = false;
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
    // Radius and start angle come from the pen position and are fixed before the loop, because
    // each moveTo() changes that position.
    const double r = std::hypot(penX_ - centre.x, penY_ - centre.y);
    const double start = std::atan2(penY_ - centre.y, penX_ - centre.x);
    // Steps of at most 5 degrees and never fewer than 4: a sweep of 90 gives 18 steps, one of 10
    // gives 4 steps of 2.5 degrees.
    const int n = std::max(4, static_cast<int>(std::ceil(std::abs(sweep) / 5.0)));
    for (int i = 1; i <= n; ++i) {
        const double a = start + i * sweep / n * kPi / 180.0;
        // Through moveTo() the arc joins the current stroke when the pen is down and merely moves
        // the pen when it is up; either way the pen ends at the arc's end.
        moveTo({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
}

void Reader::circle(double r)
{
    // A circle is a path of its own, drawn whether the pen is up or down, and the pen stays at its
    // centre.
    flushStroke();
    std::vector<Vec2> points;
    for (int k = 0; k < 36; ++k) {
        const double a = k * 10.0 * kPi / 180.0;
        points.push_back(Vec2{penX_ + r * std::cos(a), penY_ + r * std::sin(a)} * kMmPerUnit);
    }
    closedPath(std::move(points));
    plot_.ended = false;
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
    // closedPath() looks at `broken_` when the stroke is flushed, so this comes before the
    // assignment.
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
        // The points must not be empty. The first is repeated because sortBrokenRings() expects
        // each ring to end on it and removes it again from those that become outlines.
        points.push_back(points.front());
        c.points = std::move(points);
        plot_.brokenRings.push_back(std::move(c));
        return;
    }
    c.points = std::move(points);
    c.closed = true;
    drawing_.contours.push_back(std::move(c));
}

void Reader::label()
{
    const std::size_t end = text_.find(labelTerminator_, position_);
    // Without a terminator the label takes the rest of the text.
    const std::size_t stop = end == std::string::npos ? text_.size() : end;
    std::string bytes;
    // Control bytes, such as line ends inside a label, are dropped.
    for (std::size_t i = position_; i < stop; ++i)
        if (static_cast<unsigned char>(text_[i]) > 31)
            bytes += text_[i];
    // Set before the return for an empty label, so the scan never reads label text as commands.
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
    plot_.ended = false;
}

// Reads one encoded number, lowest digit first, in base 64 or, in seven-bit mode, base 32. The
// last digit is marked by a higher byte range, and the lowest bit of the sum is the sign. Bytes 71
// and 194 give 8 + 3 * 64 = 200, hence 100; a sum of 201 would give -100.
bool Reader::readPeNumber(bool sevenBit, double& out)
{
    std::int64_t value = 0, weight = 1;
    int digits = 0;
    const std::size_t size = text_.size();
    for (;;) {
        if (position_ >= size)
            return false;
        const auto b = static_cast<unsigned char>(text_[position_]);
        // A byte outside the digit ranges is not consumed, so the caller can still see a ';'
        // there.
        if (b < 63 || (!sevenBit && ((b >= 127 && b <= 190) || b == 255)) || (sevenBit && b > 126))
            return false;
        ++position_;
        // Eight digits of six bits are 48 bits, which keeps `value` and `weight` well within 64
        // bits; a longer number is given up.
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
    // The modes start afresh with each command. Within it, seven-bit mode and the fraction last
    // until its end or the next '>', while pen up and absolute hold for one pair only.
    bool sevenBit = false, penUpNext = false, absoluteNext = false;
    double fraction = 0;
    const std::size_t size = text_.size();
    while (position_ < size) {
        // The flag characters all lie below 63, where no digit of a number begins, so the two
        // cannot be confused.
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
            // The stroke drawn so far belongs to the old pen's layer.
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
            // The fraction counts binary places: with 3, a decoded 20 becomes 20 / 8 = 2.5 units.
            const double scale =
                std::ldexp(1.0, -static_cast<int>(std::clamp(fraction, 0.0, 26.0)));
            Vec2 p{x * scale, y * scale};
            // Pairs are relative unless '=' came before them, whatever "PA" or "PR" has set.
            if (!absoluteNext)
                p += Vec2{penX_, penY_};
            // The pen is down unless '<' came before the pair, even after "PU", and this state
            // outlasts the command.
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
    // Turns (12.34; 5) from "(12.3; 5.0)" into "(12,3; 5,0)".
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
        // Four points with the repeated end make a triangle, the smallest ring. A return to within
        // 0.05 mm, two plotter units, closes it.
        if (polyline.size() >= 4 && (p - polyline.front()).length() <= 0.05) {
            closedPath({polyline.begin(), polyline.end() - 1});
            // The rest of the stroke goes on from the closing point: a square followed by a line
            // out of its corner gives a contour of four points and an open stroke of two.
            polyline.assign(1, p);
        }
    }
    // Parts that closed before the break are already stored; only the open remainder is reported
    // as unfinished.
    if (polyline.size() >= 2 && cut) {
        drawing_.unfinished.push_back("traço de " + pointText(polyline.front()) + " mm");
    } else if (polyline.size() >= 2) {
        dxf::Contour c;
        c.points = std::move(polyline);
        c.layer = penLayer();
        plot_.openStrokes.push_back(std::move(c));
    }
    // With the stroke empty a further flush does nothing, so callers may flush without checking.
    stroke_.clear();
}

} // namespace

// Contours, texts and unfinished paths go straight into `drawing`; open strokes, broken rings and
// the flags are in the returned plot.
PenPlot replayPen(const std::string& text, dxf::File& drawing)
{
    Reader reader(text, drawing);
    reader.run();
    return reader.take();
}

} // namespace core::plt
