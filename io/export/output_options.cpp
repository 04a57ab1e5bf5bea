/*
 * Supplies the starting contents of the DXF and ISO formats and the generic G-code profile, as
 * fresh values.
 */
#include "io/export/output_options.h"

PltContents dxfDefaultContents()
{
    PltContents c;
    c.labelMm = 8;
    return c;
}

PltContents isoDefaultContents()
{
    PltContents c;
    c.internals = false;
    c.grain = false;
    c.frame = false;
    c.labelMm = 0;
    return c;
}

IsoProfile genericIsoProfile()
{
    return IsoProfile{};
}
