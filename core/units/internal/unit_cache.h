// Test hook of the display-unit cache.
#pragma once

namespace units::internal {

// Drops the cached display unit, so that the next query reads "ui/unidade" again as at start-up.
// For tests only: the program reads the setting once.
void forgetLoadedUnit();

} // namespace units::internal
