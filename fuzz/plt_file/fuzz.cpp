// Drives the plotter reader, with its stroke-text recognition, from raw bytes. A read either
// fails with one of the reader's messages (not a plot, nothing drawn, cut inside its first
// path) or gives a drawing whose invariants hold: closed contours of three points or more and
// open lines of two or more, all finite; texts in UTF-8;
// grade positions within the grade's size count and only on nested outlines; the format remark
// first; a fabric width only with its remark.
#include "io/import/plt_reader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void violated(const char* what)
{
    std::fprintf(stderr, "fuzz_plt_file: %s\n", what);
    std::abort();
}

bool utf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t more = b < 0x80                 ? 0
                                 : b >= 0xC0 && b <= 0xDF ? 1
                                 : b >= 0xE0 && b <= 0xEF ? 2
                                 : b >= 0xF0 && b <= 0xF7 ? 3
                                                          : 9;
        if (more == 9 || i + more >= s.size() + (more ? 0 : 1))
            return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += more + 1;
    }
    return true;
}

void checkLine(const core::dxf::Contour& c, bool closed, std::size_t least)
{
    if (c.closed != closed || c.points.size() < least)
        violated(closed ? "contour not closed or under three points" : "open line malformed");
    for (core::Vec2 p : c.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            violated("point not finite");
    if (!c.block.empty())
        violated("plotter geometry in a block");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    core::dxf::File f;
    std::string error;
    if (!core::plt::readText(text, f, error)) {
        if (error != core::plt::kNotPlotter && error != core::plt::kNothingDrawn &&
            error != core::plt::kCutInTheFirstPath)
            violated("unexpected failure message");
        return 0;
    }
    if (f.contours.empty() && f.openLines.empty())
        violated("success without geometry");
    if (f.headerUnit != 4 || (f.version != "HP-GL" && f.version != "HP-GL/2") ||
        f.formatTag != "PLT (" + f.version + ")")
        violated("format fields");
    if (f.notes.empty() || f.notes[0] != "Arquivo PLT (" + f.version + "), 40 unidades = 1 mm.")
        violated("format remark missing");
    if (!(f.fabricWidth >= 0) || !std::isfinite(f.fabricWidth) ||
        (f.fabricWidth > 0) != (f.notes.size() > 1 && f.notes[1].rfind("Moldura do risco", 0) == 0))
        violated("fabric width and its remark disagree");
    for (const core::dxf::Contour& c : f.contours) {
        checkLine(c, true, 3);
        if ((c.gradeGroup >= 0) != (c.gradeIndex >= 0) || c.gradeIndex >= f.gradeCount ||
            (c.gradeIndex >= 0 && f.gradeCount < 2))
            violated("grade position out of range");
    }
    for (const core::dxf::Contour& c : f.openLines) {
        checkLine(c, false, 2);
        if (c.gradeGroup != -1 || c.gradeIndex != -1)
            violated("open line in a grade");
    }
    for (const core::dxf::Text& t : f.texts) {
        if (t.text.empty() || !utf8(t.text) || !std::isfinite(t.position.x) ||
            !std::isfinite(t.position.y))
            violated("text malformed");
        if (t.layer == "OCR" &&
            t.text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ?") != std::string::npos)
            violated("recognised text outside the font");
    }
    return 0;
}
