// Tests of the drafting rules run with the settings store in a temporary folder, the program's
// Brazilian Portuguese number format and a chosen display unit, never the user's.
#pragma once

#include "core/settings/testing/settings_sandbox.h"
#include "core/units/units.h"

#include <QLocale>

namespace testing_support {

// The display unit and the locale for the rest of the test (the store is the temporary one).
inline void useUnit(units::Unit unit)
{
    useTemporarySettings();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    units::setCurrent(unit);
}

} // namespace testing_support
