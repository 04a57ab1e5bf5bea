/*
 * Maps a drawing's unit to its short name and its millimetre factor through two separate switches,
 * so a new unit needs a case in both to avoid the default answers.
 */
#include "io/import/import_records.h"

namespace core::importer {

const char* unitName(ImportUnit unit)
{
    switch (unit) {
    case Millimetre:
        return "mm";
    case Centimetre:
        return "cm";
    case Metre:
        return "m";
    case Inch:
        return "pol";
    default:
        return "auto";
    }
}

double unitMmFactor(ImportUnit unit)
{
    switch (unit) {
    case Millimetre:
        return 1.0;
    case Centimetre:
        return 10.0;
    case Metre:
        return 1000.0;
    case Inch:
        return 25.4;
    default:
        return 0.0;
    }
}

} // namespace core::importer
