/*
 * Turns placed pieces into an ISO 6983 program held as one string. The motion, knife and feed
 * words come from the profile, and Program adds the line numbers and converts coordinates.
 * write6983 fixes the order: header, title, feed rate, the pieces, the optional rectangle, the
 * return to the origin and the footer.
 */
#include "io/export/iso6983_writer.h"

#include <algorithm>
#include <cmath>

#include "io/export/cut_file_basics.h"
#include "io/export/internal/start_vertex.h"

namespace core::iso {

namespace {

// The program being written, with its one line counter.
class Program
{
  public:
    Program(const IsoProfile& p, double fabricWidth) : p_(p), w_(fabricWidth) {}

    // An empty line is not written and takes no number; "%" is never numbered.
    void line(const std::string& text)
    {
        if (text.empty())
            return;
        if (p_.numbers && text != "%") {
            // Counts up before writing, so with a step of 10 the first line is N10 and the next
            // N20.
            counter_ += p_.step;
            out_ += "N" + std::to_string(counter_) + " ";
        }
        out_ += text;
        out_ += '\n';
    }

    // Each line of a header or footer typed by the user, Windows line ends accepted.
    void block(const std::string& text)
    {
        size_t from = 0;
        // The <= lets the part after the last line feed through; when it is empty, line() drops
        // it.
        while (from <= text.size()) {
            size_t to = text.find('\n', from);
            if (to == std::string::npos)
                to = text.size();
            std::string part = text.substr(from, to - from);
            if (part.ends_with('\r'))
                part.pop_back();
            line(part);
            from = to + 1;
        }
    }

    // Travels to the first point before lowering the knife and raises it after the last, so each
    // path starts and ends with the knife up. Fewer than two points write nothing.
    void path(const std::vector<Vec2>& points)
    {
        if (points.size() < 2)
            return;
        line(p_.rapid + " " + coordinates(points.front()));
        line(p_.down);
        for (size_t i = 1; i < points.size(); ++i)
            line(p_.feed + " " + coordinates(points[i]));
        line(p_.up);
    }

    std::string take() { return std::move(out_); }

  private:
    // Turns y over before scaling: at width 1500, y = 20, scale 10 and no decimals this gives
    // Y14800.
    std::string coordinates(Vec2 q) const
    {
        return "X" + formatFixed(q.x * p_.scaleX, p_.decimals) + " Y" +
               formatFixed((w_ - q.y) * p_.scaleY, p_.decimals);
    }

    // Held by reference, so the profile must outlive the Program.
    const IsoProfile& p_;
    double w_;
    int counter_ = 0;
    std::string out_;
};

std::string pieceComment(const MarkerPiece& piece)
{
    std::string text = piece.piece.empty() ? piece.name : piece.piece;
    if (!piece.size.empty())
        text += " TAM " + piece.size;
    return "(" + asciiText(text) + ")";
}

} // namespace

std::string write6983(const std::vector<MarkerPiece>& pieces, double fabricWidth,
                      const IsoProfile& p, const PltContents& c, const std::string& name)
{
    const double w = fabricWidth;
    Program program(p, w);
    program.block(p.header);
    const std::vector<const MarkerPiece*> order = cutOrder(pieces);
    if (p.comments)
        program.line("(" + asciiText(name) + " - " + std::to_string(order.size()) +
                     " PECAS - LARGURA " + std::to_string(std::llround(w)) + " MM)");
    if (p.feedRate > 0)
        program.line(p.feed + " F" + formatFixed(p.feedRate, 0));
    for (const MarkerPiece* piece : order) {
        if (p.comments)
            program.line(pieceComment(*piece));
        // Internal lines come before the contour, while the piece is still joined to the fabric
        // around it.
        if (c.internals)
            for (const PlacedLine& line : placedInternals(*piece))
                program.path(line.points);
        if (c.contour) {
            const std::vector<Vec2>& v = piece->outline;
            const size_t s = output_internal::startVertex(v);
            std::vector<Vec2> ring;
            ring.reserve(v.size() + 1);
            // Runs one step past the last vertex to close the ring: four vertices starting at 2
            // give 2, 3, 0, 1, 2.
            for (size_t o = 0; o <= v.size(); ++o)
                ring.push_back(v[(s + o) % v.size()]);
            program.path(ring);
        }
    }
    if (c.frame) {
        const double l = markerLength(pieces);
        if (p.comments)
            program.line("(RETANGULO DO RISCO)");
        program.path({{0, 0}, {l, 0}, {l, w}, {0, w}, {0, 0}});
    }
    // Written directly, so this is the machine's origin, which is the marker's edge at y = w.
    program.line(p.rapid + " X0 Y0");
    program.block(p.footer);
    return program.take();
}

} // namespace core::iso
