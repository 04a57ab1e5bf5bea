/*
 * Builds what a run needs from the parsed command line, and returns the error of the first step
 * that fails.
 */
#include "engine/src/main/prepare.h"

namespace motor {

varnel::Result<PreparedInstance> prepare_instance(const CommandLine& cl)
{
    PreparedInstance out;
    out.config = quenby::RunConfig::from_command_line(cl.time_limit, cl.workers, cl.seed);
    VARNEL_TRY(varnel::InstanceFile file, varnel::read_instance(cl.input_path));
    out.instance = std::move(file.instance);
    out.solution = std::move(file.solution);
    // The separation sets the offset in item_shape, so this comes before items is built.
    out.config.set_separation(out.instance.min_item_separation);
    const varnel::ItemBuildConfig items{out.config.item_surrogate, out.config.item_shape};
    VARNEL_TRY(out.checked, varnel::check_instance(out.instance, items));
    return out;
}

} // namespace motor
