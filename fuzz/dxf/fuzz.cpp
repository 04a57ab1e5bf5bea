// Drives the DXF reader from raw bytes. A read either fails with a message, or gives a drawing
// whose invariants hold: contours closed with two points or more, open lines open with two or
// more, every coordinate finite, every open line accounted for by the chaining counters, texts
// of pre-2007 files in valid UTF-8, and no more entities processed than the limit. The limits are
// smaller than a real read's so that a crafted expansion cannot slow the run down; they are the
// same code paths.
#include "io/import/dxf_reader.h"
#include "io/import/internal/dxf_limits.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void violated(const char* what)
{
    std::fprintf(stderr, "fuzz_dxf: %s\n", what);
    std::abort();
}

bool validUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80         ? 1
                              : (b >> 5) == 6  ? 2
                              : (b >> 4) == 14 ? 3
                              : (b >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        i += n;
    }
    return true;
}

void checkPoints(const core::dxf::Contour& c)
{
    if (c.points.size() < 2)
        violated("a contour or open line with fewer than two points");
    for (const core::Vec2 p : c.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            violated("a coordinate that is not finite");
    if (c.gradeGroup != -1 || c.gradeIndex != -1)
        violated("grade fields set by the DXF reader");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    core::dxf::ReadLimits limits;
    limits.entities = 20000;
    limits.blockEntities = 20000;
    limits.outputBytes = std::size_t{16} << 20;
    limits.extraScanBytes = std::size_t{4} << 20;
    core::dxf::File f;
    std::string error;
    if (!core::dxf::readText(text, f, error, limits)) {
        if (error.empty())
            violated("a failed read gave no message");
        return 0;
    }
    if (f.formatTag != "DXF" || f.fabricWidth != 0 || f.gradeCount != 0 || !f.notes.empty())
        violated("fields of other readers set");
    for (const core::dxf::Contour& c : f.contours) {
        checkPoints(c);
        if (!c.closed)
            violated("an open contour");
    }
    for (const core::dxf::Contour& c : f.openLines) {
        checkPoints(c);
        if (c.closed)
            violated("a closed open line");
    }
    if (f.chainedContours < 0 || static_cast<std::size_t>(f.chainedContours) > f.contours.size())
        violated("more chained contours than contours");
    if (static_cast<std::size_t>(f.looseOpenLines) + static_cast<std::size_t>(f.blockOpenLines) !=
        f.openLines.size())
        violated("open lines not accounted for by the chaining counters");
    std::uint64_t processed = 0;
    for (const auto& [kind, n] : f.entityCounts) {
        if (n <= 0)
            violated("an entity kind counted without entities");
        processed += static_cast<std::uint64_t>(n);
    }
    if (processed > limits.entities)
        violated("more entities processed than the limit");
    if (!core::dxf::isUnicodeVersion(f.version))
        for (const core::dxf::Text& t : f.texts)
            if (!validUtf8(t.text))
                violated("a text of a Latin-1 file that is not UTF-8");
    for (const core::dxf::Text& t : f.texts)
        if (!std::isfinite(t.position.x) || !std::isfinite(t.position.y))
            violated("a text position that is not finite");
    return 0;
}
