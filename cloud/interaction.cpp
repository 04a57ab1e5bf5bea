#include "cloud/interaction.h"

namespace cloud {

Progress::~Progress() = default;

} // namespace cloud
