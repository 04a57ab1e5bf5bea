// Drives the engine's instance reading from raw bytes the way a run does: parse the file (with
// its carried layout), check the instance and build its items, import a carried layout.
// Beyond "no crash", every outcome must be sound: an error becomes exactly one protocol line,
// and every built item has a valid, finite, counter-clockwise collision shape.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/quenby/src/optimizer/run_config.h"
#include "engine/src/main/protocol.h"
#include "engine/varnel/src/probs/spp/entities/strip_problem.h"
#include "engine/varnel/src/probs/spp/io/instance_checks.h"
#include "engine/varnel/src/probs/spp/io/instance_reader.h"
#include "engine/varnel/src/probs/spp/io/solution_io.h"

namespace {

[[noreturn]] void violated(const char* what)
{
    std::fprintf(stderr, "fuzz_instance: %s\n", what);
    std::abort();
}

// What the entry prints for a failed run must stay one line.
void check_error_line(const varnel::Error& error)
{
    const std::string line = motor::error_line(error);
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
        violated("an error message spans several protocol lines");
}

bool finite(varnel::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void check_shape(const varnel::SimplePolygon& shape, bool with_surrogate)
{
    if (shape.vertices.size() < 3)
        violated("built shape with fewer than three vertices");
    double twice_area = 0.0;
    for (std::size_t k = 0; k < shape.vertices.size(); ++k) {
        const varnel::Point a = shape.vertices[k];
        const varnel::Point b = shape.vertices[(k + 1) % shape.vertices.size()];
        if (!finite(a))
            violated("built shape with a non-finite vertex");
        twice_area += static_cast<double>(a.x) * static_cast<double>(b.y) -
                      static_cast<double>(b.x) * static_cast<double>(a.y);
    }
    if (!(twice_area > 0.0))
        violated("built shape that is not counter-clockwise");
    if (!(shape.area > 0.0f) || !std::isfinite(shape.area) || !std::isfinite(shape.diameter))
        violated("built shape with a bad area or diameter");
    if (with_surrogate && !shape.surrogate)
        violated("collision shape without surrogate");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    varnel::Result<varnel::InstanceFile> file = varnel::parse_instance(text);
    if (!file.ok()) {
        check_error_line(file.error());
        return 0;
    }
    quenby::RunConfig config = quenby::RunConfig::from_command_line(1.0, 1, 1);
    config.set_separation(file.value().instance.min_item_separation);
    varnel::Result<varnel::CheckedInstance> checked = varnel::check_instance(
        file.value().instance, varnel::ItemBuildConfig{config.item_surrogate, config.item_shape});
    if (!checked.ok()) {
        check_error_line(checked.error());
        return 0;
    }
    for (const auto& [item, demand] : checked.value().items) {
        if (demand == 0)
            violated("an item of zero demand was built");
        check_shape(*item->shape_source->shape, false);
        check_shape(*item->shape_cd, true);
    }
    varnel::SPInstance instance;
    instance.items = checked.value().items;
    instance.strip = varnel::Strip{config.strip_surrogate, checked.value().strip_height,
                                   checked.value().start_width, config.strip_shape};
    // The run builds the strip problem next; any strip the checks let through must build or
    // fail with a message.
    varnel::Result<varnel::SPProblem> problem = varnel::SPProblem::create(instance);
    if (!problem.ok())
        check_error_line(problem.error());
    if (!file.value().solution)
        return 0;
    varnel::Result<varnel::SPSolution> imported =
        varnel::import_solution(instance, *file.value().solution);
    if (!imported.ok()) {
        check_error_line(imported.error());
        return 0;
    }
    // The run refuses a carried layout with overlaps; counting them must work on any import.
    const varnel::Layout layout = varnel::Layout::from_snapshot(imported.value().layout_snapshot);
    (void)varnel::count_colliding_items(layout);
    return 0;
}
