// Drives the file dispatch with raw bytes written to a ".cut" file, so that the ISO Faca reader
// is chosen by the first bytes as for a real cutter file (others go on to the plotter and DXF
// readers, whose drawings are accepted as they come). A read either fails with a message, or gives
// a drawing whose invariants hold; an ISO Faca drawing is also exactly what the reader gives for
// the same bytes in memory, with closed outlines of three points or more on layer "1", two-point
// notches on "PIQUE", every coordinate below 1e8 mm, the piece count and the remark.
#include "io/import/iso_faca_reader.h"
#include "io/import/read_pattern_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void violated(const char* what)
{
    std::fprintf(stderr, "fuzz_iso_faca: %s\n", what);
    std::abort();
}

const std::filesystem::path& inputPath()
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("talvora-fuzz-iso-" + std::to_string(::getpid()) + ".cut");
    return path;
}

bool sameContours(const std::vector<core::dxf::Contour>& a,
                  const std::vector<core::dxf::Contour>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].points != b[i].points || a[i].layer != b[i].layer || a[i].closed != b[i].closed)
            return false;
    return true;
}

void checkIso(const core::dxf::File& f, const std::string& bytes)
{
    if (f.contours.empty())
        violated("an ISO Faca drawing without pieces");
    for (const core::dxf::Contour& c : f.contours) {
        if (!c.closed || c.layer != "1" || !c.block.empty() || c.points.size() < 3)
            violated("an outline that is not closed, on layer 1, of three points or more");
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const core::Vec2 p = c.points[i];
            if (!(std::fabs(p.x) < 1e8 && std::fabs(p.y) < 1e8))
                violated("an outline point out of range");
            if (i > 0 && (p - c.points[i - 1]).length() < 1e-9)
                violated("a repeated point in an outline");
        }
    }
    for (const core::dxf::Contour& c : f.openLines)
        if (c.closed || c.layer != "PIQUE" || c.points.size() != 2)
            violated("a notch that is not a two-point open line on PIQUE");
    if (f.entityCounts.size() != 1 ||
        f.entityCounts.at("PECA") != static_cast<int>(f.contours.size()))
        violated("the piece count does not match the outlines");
    if (f.notes.size() != 1 ||
        f.notes[0].rfind(std::to_string(f.contours.size()) + " peça(s) e ", 0) != 0)
        violated("the remark does not start with the piece count");
    if (!(f.fabricWidth >= 0 && f.fabricWidth <= 1e8) || f.headerUnit != 4 || !f.texts.empty())
        violated("fabric width, unit or texts out of place");
    core::dxf::File direct;
    std::string error;
    if (!core::iso::readFaca(bytes, direct, error))
        violated("the reader refuses in memory what it read through the dispatch");
    if (!sameContours(direct.contours, f.contours) ||
        !sameContours(direct.openLines, f.openLines) || direct.fabricWidth != f.fabricWidth ||
        direct.notes != f.notes)
        violated("the dispatch gives another drawing than the reader in memory");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            violated("cannot write the input file");
    }
    core::dxf::File f;
    std::string error;
    const bool ok = core::readPatternFile(inputPath(), f, error);
    std::error_code ec;
    std::filesystem::remove(inputPath(), ec); // the fuzzer's processes end without clean-up
    if (!ok) {
        if (error.empty())
            violated("a failed read gave no message");
        return 0;
    }
    if (f.formatTag == "ISO Faca (M14/M15)")
        checkIso(f, bytes);
    else if (f.formatTag != "DXF" && f.formatTag != "PLT (HP-GL)" && f.formatTag != "PLT (HP-GL/2)")
        violated("a drawing from an unexpected reader");
    return 0;
}
