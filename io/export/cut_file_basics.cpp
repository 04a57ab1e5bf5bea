/*
 * Picks, places and formats what the cutting-table writers put out, and stores the finished text.
 * The notch test and the clipping run in the piece's own coordinates against its contour; mapPoint
 * is applied last. Numbers and names pass through formatFixed and asciiText on their way into a
 * file, and writeTextFile turns the outcome of saveText into a message.
 */
#include "io/export/cut_file_basics.h"

#include <algorithm>
#include <charconv>

#include "core/geometry/outline_distance.h"
#include "io/export/internal/latin_fold.h"
#include "io/export/internal/save_text.h"
#include "marker/piece/piece_shape.h"

namespace core {

std::vector<const MarkerPiece*> cutOrder(const std::vector<MarkerPiece>& pieces)
{
    // The pointers refer to elements of the caller's vector, so the order is valid only while that
    // vector lives and is not resized.
    std::vector<const MarkerPiece*> order;
    for (const MarkerPiece& p : pieces)
        if (p.outline.size() >= 3)
            order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const MarkerPiece* a, const MarkerPiece* b) {
        return a->bounds.minX < b->bounds.minX;
    });
    return order;
}

std::vector<Vec2> placedPolyline(const MarkerPiece& piece, const std::vector<Vec2>& points)
{
    std::vector<Vec2> placed;
    placed.reserve(points.size());
    for (const Vec2& p : points)
        placed.push_back(piece.mapPoint(p));
    return placed;
}

bool notchShaped(const MarkerPiece& piece, const std::vector<Vec2>& line)
{
    if (line.size() != 2)
        return false;
    const double length = (line[0] - line[1]).length();
    // Written as a negated range so that a NaN length, which fails every comparison, is refused
    // too.
    if (!(length >= 0.5 && length <= 15))
        return false;
    const double near = std::min(distanceToOutline(piece.contour, line[0], nullptr, nullptr),
                                 distanceToOutline(piece.contour, line[1], nullptr, nullptr));
    return near <= 0.6;
}

bool isNotchMark(const MarkerPiece& piece, size_t i)
{
    const LineKind kind = piece.internalKind(i);
    if (kind == LineKind::Unknown)
        return i < piece.internals.size() && notchShaped(piece, piece.internals[i]);
    return kind == LineKind::Notch;
}

std::vector<PlacedLine> placedInternals(const MarkerPiece& piece)
{
    std::vector<PlacedLine> out;
    for (size_t i = 0; i < piece.internals.size(); ++i) {
        // The kind is settled on the whole line before clipping: a long line of unknown kind may
        // leave a short stub at the outline that would pass for a notch.
        const LineKind kind = isNotchMark(piece, i) ? LineKind::Notch : piece.internalKind(i);
        for (const std::vector<Vec2>& part : clipToContour(piece.internals[i], piece.contour))
            out.push_back({placedPolyline(piece, part), kind, i});
    }
    return out;
}

std::string formatFixed(double x, int decimals)
{
    decimals = std::clamp(decimals, 0, 6);
    // Wide enough for the largest double in fixed notation with six decimals.
    char buffer[330];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    // -0.00004 with four decimals comes out as "-0.0000", nothing but sign, zeros and point, and
    // loses its minus; "-0.0001" holds a 1 and keeps it.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string asciiText(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b == 0xC3) {
            if (i + 1 == utf8.size())
                break;
            const auto c = static_cast<unsigned char>(utf8[++i]);
            // Setting bit 0x20 brings a capital's second byte onto its small letter's, 0x81 (Á) to
            // 0xA1 (á), so both fold alike; a zero result adds nothing.
            if (const char letter = output_internal::foldedCapital(c | 0x20u))
                out += letter;
        } else if (b < 0x80) {
            if (b == '(' || b == ')')
                out += ' ';
            else if (b >= 0x20)
                out += static_cast<char>(b);
        } else {
            // One less than the index after the sequence, because the loop's own step adds it
            // back.
            i = output_internal::pastSequence(utf8, i) - 1;
        }
    }
    return out;
}

double markerLength(const std::vector<MarkerPiece>& pieces)
{
    double length = 0;
    for (const MarkerPiece& p : pieces)
        length = std::max(length, p.bounds.maxX);
    return length;
}

bool writeTextFile(const std::wstring& path, const std::string& content, std::string& error)
{
    switch (output_internal::saveText(path, content)) {
    case output_internal::SaveResult::Saved:
        return true;
    case output_internal::SaveResult::NotCreated:
        error = "Não foi possível criar o arquivo.";
        return false;
    case output_internal::SaveResult::NotWritten:
        break;
    }
    error = "Não foi possível gravar o arquivo.";
    return false;
}

} // namespace core
