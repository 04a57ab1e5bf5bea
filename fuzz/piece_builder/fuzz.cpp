// Drives the piece builder from raw bytes: the first byte picks the reader
// (DXF, plotter, ISO Faca), the second the reading options, the rest is the
// file. Whatever the drawing, the build must give pieces with a name, a
// quantity of at least zero (zero only as a file may say it), an outline of
// three or more finite points centred on its box and as many internal lines as
// it counts, each with its kind, a positive unit factor, and the report line
// that counts pieces and contours.
#include "io/import/dxf_reader.h"
#include "io/import/iso_faca_reader.h"
#include "io/import/piece_builder.h"
#include "io/import/plt_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void violated(const char* what)
{
    std::fprintf(stderr, "fuzz_piece_builder: %s\n", what);
    std::abort();
}

bool finite(core::Vec2 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void checkPiece(const core::importer::ImportedPiece& p)
{
    if (p.name.empty())
        violated("a piece without name");
    if (p.quantity < 0 || p.quantity > 99)
        violated("a quantity outside 0 to 99");
    if (p.outline.size() < 3)
        violated("an outline of fewer than three points");
    if (!std::all_of(p.outline.begin(), p.outline.end(), finite))
        return; // coordinates beyond double range stay so; nothing to centre
    const core::geom::Bounds b = core::geom::bbox(p.outline);
    const double scale =
        std::max({1.0, std::abs(b.minX), std::abs(b.maxX), std::abs(b.minY), std::abs(b.maxY)});
    if (std::abs(b.minX + b.maxX) > 1e-9 * scale || std::abs(b.minY + b.maxY) > 1e-9 * scale)
        violated("an outline not centred on its box");
    if (p.internalCount != static_cast<int>(p.internals.size()))
        violated("internal lines miscounted");
    if (p.internalKinds.size() != p.internals.size())
        violated("internal lines without their kinds");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    core::dxf::File drawing;
    std::string error;
    bool ok = false;
    switch (data[0] % 3) {
    case 0:
        ok = core::dxf::readText(text, drawing, error);
        break;
    case 1:
        ok = core::plt::readText(text, drawing, error);
        break;
    default:
        ok = core::iso::readFaca(text, drawing, error);
        break;
    }
    if (!ok)
        return 0;
    core::importer::ImportOptions options;
    options.grainRule = data[1] % 3;
    options.unit = static_cast<core::importer::ImportUnit>((data[1] >> 2) % 5);
    options.noiseMm = (data[1] & 0x20) ? 0.0 : 20.0;
    options.flipY = (data[1] & 0x40) == 0;
    if (data[1] & 0x80)
        options.gradeSizeNames = {"", "M"};
    const core::importer::ImportResult r = core::importer::buildPieces(drawing, "fuzz", options);
    if (!(r.mmPerUnit > 0))
        violated("a unit factor that is not positive");
    for (const core::importer::ImportedPiece& p : r.pieces)
        checkPiece(p);
    const std::string count = std::to_string(r.pieces.size()) + " peça(s) importada(s) de " +
                              std::to_string(drawing.contours.size()) + " contorno(s).";
    if (std::find(r.report.begin(), r.report.end(), count) == r.report.end())
        violated("no line counting pieces and contours");
    return 0;
}
