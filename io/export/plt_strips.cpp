/*
 * Computes where paper strips lie across the fabric and how the information block is laid out
 * beside them. planStrips gives the strips, infoPlace uses them to settle the block's place, and
 * stripFrame takes both results and lays out the block for the one strip that carries it.
 */
#include "io/export/plt_strips.h"

#include <algorithm>
#include <cmath>

#include "io/export/plt_text.h"

namespace core::plt {

namespace {

// Resumes after the inserted text, so a replacement is not searched again. from must not be empty,
// or the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::vector<std::string> cleanInfoLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (std::string line : lines) {
        // These signs are replaced before labelText sees the line.
        replaceAll(line, "\u00b2", "2");
        replaceAll(line, "\u00b3", "3");
        replaceAll(line, "\u00b0", "o");
        replaceAll(line, "\u00ba", "o");
        replaceAll(line, "\u00aa", "a");
        line = labelText(line);
        // For a line of spaces only, find_last_not_of gives npos and npos + 1 wraps to 0, so the
        // whole line is erased and then dropped.
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty())
            out.push_back(std::move(line));
    }
    return out;
}

} // namespace

StripPlan planStrips(double fabricWidth, const PltOptions& o)
{
    const double w = fabricWidth;
    StripPlan plan;
    plan.usable = o.paper > 0 ? std::max(o.paper - 2 * o.margin, 1.0) : w;
    if (!(o.paper > 0) || plan.usable >= w) {
        plan.strips = {{0, w}};
        return plan;
    }
    plan.single = false;
    // Capping the overlap at half the usable width keeps the divisor below positive.
    const double ov = std::clamp(o.overlap, 0.0, plan.usable / 2);
    plan.overlap = ov;
    // Each strip after the first adds usable - ov. Fabric 1800 on paper 1000 with margin 10 and
    // overlap 20: usable 980, ceil(1780 / 960) = 2, width 910, strips 0..910 and 890..1800.
    const int n = static_cast<int>(std::ceil((w - ov) / (plan.usable - ov)));
    const double width = ((n - 1) * ov + w) / n;
    for (int i = 0; i < n; ++i) {
        const double start = i * (width - ov);
        plan.strips.emplace_back(start, std::min(start + width, w));
    }
    return plan;
}

InfoBlock layoutInfo(const PltOptions& o, int place, double available, double markerLength)
{
    InfoBlock block;
    block.lines = cleanInfoLines(o.infoLines);
    if (block.lines.empty())
        return InfoBlock{};
    for (const std::string& line : block.lines)
        block.maxChars = std::max(block.maxChars, line.size());
    const double h0 = std::clamp(o.infoTextMm, 2.0, 50.0);
    const auto count = static_cast<int>(block.lines.size());
    const auto chars = static_cast<double>(block.maxChars);
    if (place == 0 || place == 1) {
        // Shrinks the letters until the longest line fits: 200 characters on 910 mm give 890 / 180
        // = 4.94 mm. This may go below the 2 mm of the clamp.
        block.textMm = std::min(h0, std::max(available - 20, 20.0) / (chars * 0.9));
        block.lineSpacing = 1.6 * block.textMm;
        block.charWidth = 0.9 * block.textMm;
        block.rows = count;
        block.columns = 1;
        block.extent = block.rows * block.lineSpacing + 30;
    } else {
        block.textMm = h0;
        block.lineSpacing = 1.6 * h0;
        block.charWidth = 0.9 * h0;
        const double columnWidth = chars * block.charWidth + 40;
        // 30 characters at 8 mm make columns of 256 mm, so a 1000 mm marker holds 3, and 7 lines
        // need 3 rows.
        block.columns =
            std::max(1, static_cast<int>(std::max(columnWidth, markerLength) / columnWidth));
        block.rows = (count + block.columns - 1) / block.columns;
        block.extent = block.rows * block.lineSpacing + 15;
    }
    return block;
}

int infoPlace(double fabricWidth, const PltOptions& o)
{
    const int p = o.infoPlace;
    if (p == 0)
        return 0;
    if (p != 2 && p != 3)
        return 1;
    const StripPlan plan = planStrips(fabricWidth, o);
    const auto& [start, end] = p == 2 ? plan.strips.front() : plan.strips.back();
    const double width = end - start;
    const InfoBlock block = layoutInfo(o, p, width, 1e9);
    if (!(o.paper > 0))
        return p;
    // The small tolerance keeps rounding from rejecting a block that fits exactly.
    if (o.paper - 2 * o.margin + 1e-6 >= width + block.extent)
        return p;
    return 1;
}

StripFrame stripFrame(const StripPlan& plan, size_t j, double baseOffset, double markerLength,
                      const PltOptions& o, int place, InfoBlock& block)
{
    StripFrame frame;
    frame.xOffset = baseOffset;
    frame.options = o;
    // Clears what an earlier strip may have left in the caller's variable.
    block = InfoBlock{};
    const bool first = j == 0;
    const bool last = j + 1 == plan.strips.size();
    const bool carries = (place == 0 || place == 2) ? first : last;
    if (!carries || o.infoLines.empty())
        return frame;
    const auto& [start, end] = plan.strips[j];
    block = layoutInfo(o, place, end - start, markerLength);
    // Cleaning can drop every line even when infoLines is not empty.
    if (block.lines.empty())
        return frame;
    frame.hasInfo = true;
    switch (place) {
    case 0:
        frame.xOffset += block.extent;
        break;
    case 2:
        frame.extraWidth = block.extent;
        break;
    case 3:
        frame.extraWidth = block.extent;
        // Changes this frame's copy of the options only; the other strips keep the user's margin.
        frame.options.margin += block.extent;
        break;
    default: // 1, the end of the marker
        frame.extraEnd = block.extent + 20;
        break;
    }
    return frame;
}

} // namespace core::plt
