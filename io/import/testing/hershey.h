// Texts drawn as pen strokes in a Hershey font, read from the font files that Debian's
// hershey-fonts-data installs. The recognition tests draw labels in these fonts, which are not the
// recogniser's own templates, so that a test cannot pass by matching a glyph with itself.
//
// A .jhf file holds one glyph per record, for the characters 32 to 126 in order: a 5-character
// number, a 3-character count of coordinate pairs, then the pairs as two characters each
// (value = character − 'R', y growing downwards); the first pair is the left and right margin,
// " R" lifts the pen. Records may wrap over several lines.
#pragma once

#include "core/geometry/vec2.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace core::testing {

inline constexpr const char* kHersheyDir = "/usr/share/hershey-fonts/";

class HersheyFont
{
  public:
    using Strokes = std::vector<std::vector<Vec2>>;

    // Loads e.g. "futural"; ok() is false when the file is missing or malformed.
    explicit HersheyFont(const std::string& name)
    {
        std::ifstream in(std::string(kHersheyDir) + name + ".jhf");
        std::string line, record;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            record += line;
            if (record.size() < 8)
                continue;
            const std::size_t pairs = std::stoul(record.substr(5, 3));
            if (record.size() < 8 + 2 * pairs)
                continue; // wrapped: the record goes on on the next line
            glyphs_.push_back(record.substr(8, 2 * pairs));
            record.clear();
        }
    }

    bool ok() const { return glyphs_.size() >= 95; }

    // Strokes of `text` (capitals, digits, spaces) with its baseline from `origin`, capitals
    // `height` mm high, turned by `degrees` counter-clockwise about the origin. Letters are set
    // with the font's own margins plus `tracking` × height; a space advances `space` × height.
    Strokes draw(const std::string& text, Vec2 origin, double height, double degrees = 0,
                 double tracking = 0.25, double space = 1.3) const
    {
        Strokes out;
        const double scale = height / kCapHeight;
        const double a = degrees * 3.14159265358979323846 / 180.0;
        const double cs = std::cos(a), sn = std::sin(a);
        double pen = 0;
        for (char ch : text) {
            if (ch == ' ') {
                pen += space * height;
                continue;
            }
            const int index = static_cast<unsigned char>(ch) - 32;
            if (index < 0 || index >= static_cast<int>(glyphs_.size()))
                continue;
            const std::string& g = glyphs_[index];
            const int left = g[0] - 'R', right = g[1] - 'R';
            std::vector<Vec2> stroke;
            for (std::size_t k = 2; k + 1 < g.size(); k += 2) {
                if (g[k] == ' ' && g[k + 1] == 'R') {
                    if (stroke.size() >= 2)
                        out.push_back(stroke);
                    stroke.clear();
                    continue;
                }
                const double x = pen + (g[k] - 'R' - left) * scale;
                const double y = (kBaseline - (g[k + 1] - 'R')) * scale;
                stroke.push_back({origin.x + x * cs - y * sn, origin.y + x * sn + y * cs});
            }
            if (stroke.size() >= 2)
                out.push_back(stroke);
            pen += (right - left) * scale + tracking * height;
        }
        return out;
    }

  private:
    // Capitals of the simplex fonts run from y = -12 (cap line) to 9 (baseline).
    static constexpr double kCapHeight = 21;
    static constexpr double kBaseline = 9;
    std::vector<std::string> glyphs_;
};

} // namespace core::testing
