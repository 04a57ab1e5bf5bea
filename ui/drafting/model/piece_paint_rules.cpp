/*
 * Decides how the canvas paints a piece: the colour of a size, the details line, where the label
 * goes, and the colour entry of a seam link. placeLabel is the centre: at one font scale after
 * another it measures candidate boxes with the caller's metrics, and the first box that lies
 * inside the seam line wins. wrapLabelName supplies its many-line variants. The link and
 * inner-line functions at the end spare repeated work between paints by tying results to hashes
 * given by the caller.
 */
#include "ui/drafting/model/piece_paint_rules.h"

#include <algorithm>
#include <cmath>

#include "core/units/units.h"
#include "marker/piece/label_fit.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/model/internal/canvas_tr.h"

namespace drafting {

using internal::tr;

namespace {

// The 15 test points of a label box: left + k·width/4, top + l·height/2.
bool boxFits(const std::vector<core::Vec2>& polygon, const QRectF& box)
{
    for (int l = 0; l <= 2; ++l)
        for (int k = 0; k <= 4; ++k)
            if (!pattern::insidePolygon(
                    polygon, {box.left() + k * box.width() / 4, box.top() + l * box.height() / 2}))
                return false;
    return true;
}

QRectF centredBox(QPointF centre, QSizeF size)
{
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
            size.height()};
}

} // namespace

QString sizeColourName(int i, int base, bool darkPalette)
{
    static const char* const kCool[] = {"#4aa3ff", "#2bb3a0", "#7fd36b", "#6b7cff", "#3ed0d0"};
    static const char* const kWarm[] = {"#e8b93c", "#e8774a", "#d14f8a", "#9b6bff", "#e05050"};
    if (i == base)
        return QString::fromLatin1(darkPalette ? "#e6e6e6" : "#2a2a2a");
    // Counted outwards from the base: with base 3, size 2 takes the first cool colour and size 1
    // the second. The list starts over after five, and sizes above the base do the same with the
    // warm one.
    if (i < base)
        return QString::fromLatin1(kCool[(base - i - 1) % 5]);
    return QString::fromLatin1(kWarm[(i - base - 1) % 5]);
}

QString pieceDetailsText(const pattern::PatternPiece& piece, bool showPerimeter)
{
    QString text =
        piece.margem > 0 ? tr("margem %1").arg(units::format(piece.margem)) : tr("sem margem");
    // The perimeter is summed over all the sides on each call, so it is worked out only when asked
    // for.
    if (showPerimeter) {
        double seam = 0;
        for (int i = 0; i < static_cast<int>(piece.arestas.size()); ++i)
            seam += pattern::edgeLength(piece, i);
        text += tr(" · costura %1").arg(units::format(seam));
    }
    if (piece.ligado && piece.detached)
        text += tr(" · desligado do desenho");
    // A single piece that is not a pair gets no count. A pair shows it even at quantity 1, as "1×
    // par" when untranslated.
    if (piece.quantidade > 1 || piece.par)
        text += tr(" · %1×%2").arg(piece.quantidade).arg(piece.par ? tr(" par") : QString());
    return text;
}

QStringList wrapLabelName(const QString& name, double width,
                          const std::function<double(const QString&)>& advance)
{
    // The words with what follows them: a space goes, "/" and "-" stay at the end of the line.
    QStringList words;
    // Splitting "FRENTE/COSTAS SUP" gives "FRENTE/", "COSTAS" and "SUP". Runs of spaces yield no
    // empty words.
    QString word;
    for (const QChar c : name) {
        if (c == QLatin1Char(' ')) {
            if (!word.isEmpty())
                words << word;
            word.clear();
            continue;
        }
        word += c;
        if (c == QLatin1Char('/') || c == QLatin1Char('-')) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    QStringList lines;
    QString line;
    for (const QString& w : words) {
        // A line ending in "/" or "-" takes the next word without a space, which puts a name split
        // there back together.
        const bool glued = line.endsWith(QLatin1Char('/')) || line.endsWith(QLatin1Char('-'));
        const QString longer =
            line.isEmpty() ? w : line + (glued ? QString() : QStringLiteral(" ")) + w;
        // An empty line takes its word whatever the width, so a word that is too wide stands alone
        // instead of being cut.
        if (line.isEmpty() || advance(longer) <= width) {
            line = longer;
            continue;
        }
        lines << line;
        line = w;
    }
    // An empty name still yields one empty line, so callers can count on at least one.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

namespace {

// The label's boxes at one font scale, measured as the painter draws them.
struct LabelBoxes
{
    const LabelMetrics& metrics;
    const QString& details;
    double f;

    QSizeF size(const QStringList& name, bool withDetails) const
    {
        // The widest line sets the width, the details included when shown; the 2 px added to the
        // width apply in both cases, those in the height only above the details.
        double w = withDetails ? metrics.detailsAdvance(details, f) : 0;
        for (const QString& line : name)
            w = std::max(w, metrics.nameAdvance(line, f));
        double h = static_cast<double>(name.size()) * metrics.nameHeight(f);
        if (withDetails)
            h += metrics.detailsHeight(f) + 2;
        return {w + 2, h};
    }
};

} // namespace

// Works in screen pixels. At each font scale it tries the whole name beside the grain line, then
// upright, then wrapped beside the line, then everything centred on labelAt. A smaller font is
// tried only after all of these fail, so a wrapped or upright label at a larger scale beats a
// plain one at a smaller scale.
LabelPlacement placeLabel(const std::vector<core::Vec2>& seamOnScreen, QPointF grainA,
                          QPointF grainB, const QString& name, const QString& details,
                          QPointF labelAt, const LabelMetrics& metrics)
{
    const QPointF c = (grainA + grainB) / 2;
    const QPointF ab = grainB - grainA;
    const double length = std::hypot(ab.x(), ab.y());
    // Grain ends that coincide give no direction, so a vertical one stands in and the division by
    // zero is avoided.
    const QPointF u = length > 1e-6 ? ab / length : QPointF(0, 1);
    const QPointF n(-u.y(), u.x());
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (const core::Vec2 p : seamOnScreen) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Without a contour the bounds are a null rectangle, which contains nothing, so every
    // candidate fails and the fallback is used.
    const QRectF bounds =
        seamOnScreen.empty() ? QRectF() : QRectF(left, top, right - left, bottom - top);
    // Boxes that stick out of the piece's bounds fail without their 15 point tests.
    const auto fits = [&](const QRectF& box) {
        return bounds.contains(box) && boxFits(seamOnScreen, box);
    };
    const QStringList whole{name};
    // The room beside a grain line down the middle, and the piece's width.
    const double wraps[] = {bounds.width() / 2 - 12, bounds.width() - 12};

    double smallest = 1;
    for (const double f : kLabelFontScales) {
        // Scale 1 is exempt from the smallest height, so a label is tried at full size even when
        // its font is already small.
        if (f < 1 && metrics.nameHeight(f) < kSmallestLabelPixels)
            break;
        smallest = f;
        const LabelBoxes boxes{metrics, details, f};
        const auto placed = [&](LabelLayout layout, const QRectF& box, const QStringList& lines) {
            return LabelPlacement{layout, box, f, lines, false};
        };
        // The variants beside the grain line, in the order they are tried.
        std::vector<std::pair<QStringList, bool>> variants{{whole, true}, {whole, false}};
        std::vector<std::pair<QStringList, bool>> wrapped;
        for (const double width : wraps) {
            const QStringList lines = wrapLabelName(
                name, width, [&](const QString& t) { return metrics.nameAdvance(t, f); });
            // A name that stays on one line is already among the variants, and the two widths
            // often break it alike; neither is tried twice.
            if (lines.size() > 1 && (wrapped.empty() || wrapped.back().first != lines)) {
                wrapped.push_back({lines, true});
                wrapped.push_back({lines, false});
            }
        }
        const auto beside = [&](const std::pair<QStringList, bool>& v, LabelPlacement* out) {
            const QSizeF size = boxes.size(v.first, v.second);
            // The box keeps 8 px from the grain line on the side it stands.
            const double d =
                std::abs(u.y()) * size.width() / 2 + 8 + std::abs(u.x()) * size.height() / 2;
            // Starts at the middle of the grain line and slides along it by up to 0.4 of its
            // length either way, trying both sides at each stop.
            for (double t : {0.0, -0.25, 0.25, -0.4, 0.4})
                for (double sigma : {1.0, -1.0}) {
                    const QRectF box = centredBox(c + t * length * u + sigma * d * n, size);
                    if (fits(box)) {
                        *out = placed(v.second ? LabelLayout::TwoLines : LabelLayout::NameOnly, box,
                                      v.first);
                        return true;
                    }
                }
            return false;
        };
        LabelPlacement out;
        for (const auto& v : variants)
            if (beside(v, &out))
                return out;
        // Text turned a quarter swaps its width and height. The details are left out here.
        const QSizeF upright = boxes.size(whole, false).transposed();
        // A sigma of 0 comes last and centres the text on the grain line itself, for pieces too
        // narrow to hold it on either side.
        for (double t : {0.0, -0.2, 0.2})
            for (double sigma : {1.0, -1.0, 0.0}) {
                // Beside the grain line on the screen's horizontal, whatever the grain's direction.
                const QPointF centre(c.x() + t * length * u.x() + sigma * (upright.width() / 2 + 5),
                                     c.y() + t * length * u.y());
                const QRectF box = centredBox(centre, upright);
                if (fits(box))
                    return placed(LabelLayout::Upright, box, whole);
            }
        for (const auto& v : wrapped)
            if (beside(v, &out))
                return out;
        // On the label point, over the grain line if need be.
        variants.insert(variants.end(), wrapped.begin(), wrapped.end());
        for (const auto& [lines, withDetails] : variants) {
            const QRectF box = centredBox(labelAt, boxes.size(lines, withDetails));
            if (fits(box))
                return placed(withDetails ? LabelLayout::TwoLines : LabelLayout::NameOnly, box,
                              lines);
        }
    }
    // Nothing fitted, so the name is wrapped to the piece's width at the last scale tried and
    // centred on labelAt with no fit test. This is the only result that ends in true.
    const QStringList lines = wrapLabelName(
        name, wraps[1], [&](const QString& t) { return metrics.nameAdvance(t, smallest); });
    const LabelBoxes boxes{metrics, details, smallest};
    return {LabelLayout::Fallback, centredBox(labelAt, boxes.size(lines, false)), smallest, lines,
            true};
}

// The point halfway along the length, not the middle vertex. The list must hold at least one
// point. Segments of 10 and 30 give a half of 20, which lies (20 − 10) / 30, a third of the way,
// along the second.
core::Vec2 polylineMidpoint(const std::vector<core::Vec2>& points)
{
    if (points.size() == 1)
        return points.front();
    double total = 0;
    for (size_t i = 1; i < points.size(); ++i)
        total += (points[i] - points[i - 1]).length();
    const double half = total / 2;
    double before = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const double segment = (points[i] - points[i - 1]).length();
        // Segments of no length are passed over, since the fraction divides by the segment; if all
        // points coincide the loop ends and the first is returned.
        if (before + segment >= half && segment > 1e-12)
            return points[i - 1] + (points[i] - points[i - 1]) * ((half - before) / segment);
        before += segment;
    }
    return points.front();
}

// A status that is not ok outranks the active flag, and an inactive link gives 51 even when its
// lengths differ. For an active one, 200.4 against a target of 200 gives 53 and 201 gives 52.
int linkColourEntry(const pattern::LinkStatus& status, bool active)
{
    if (!status.ok)
        return 52;
    if (!active)
        return 51;
    return std::abs(status.current - status.target) > 0.5 ? 52 : 53;
}

const pattern::LinkStatus& LinkStatusCache::get(const pattern::Draft& draft,
                                                std::uint64_t fingerprint,
                                                const pattern::SeamLink& link)
{
    // One fingerprint covers all the statuses, so a new one drops them together, along with
    // references handed out earlier. A hit returns without looking at the draft or the link, so
    // the caller must pass a different fingerprint whenever either changes.
    if (fingerprint != fingerprint_) {
        statuses_.clear();
        fingerprint_ = fingerprint;
    }
    auto it = statuses_.find(link.id);
    if (it == statuses_.end())
        it = statuses_.emplace(link.id, pattern::linkStatus(draft, link)).first;
    return it->second;
}

std::uint64_t innerLinesKey(std::uint64_t drawingHash, std::uint64_t pieceHash)
{
    // Unsigned multiplication wraps, and an odd factor loses nothing, so under one drawing hash
    // two different piece hashes give different keys. The factor also keeps equal hashes from
    // simply cancelling in the xor.
    return (drawingHash | 1u) ^ (pieceHash * 1099511628211ull);
}

} // namespace drafting
