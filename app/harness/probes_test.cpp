#include "app/harness/probes.h"

#include <gtest/gtest.h>

namespace {

// 200 plotter units are 5 mm; (80, 240) units are the (2, 6) mm leg of a V notch.
TEST(NotchStrokes, CountsStrokesDrawnWithThePenDown)
{
    const struct
    {
        const char* name;
        const char* plot;
        int straight;
        int legs;
    } cases[] = {
        {"a stroke after PD in one command", "IN;PU0,0;PD200,0;", 1, 0},
        {"pen-up moves count nothing", "IN;PU0,0;PA200,0;PU400,0;", 0, 0},
        {"PA keeps the pen down", "IN;PU0,0;PD;PA200,0,400,0;", 2, 0},
        {"the two legs of a V", "PU1000,1000;PD1080,1240,1160,1000;", 0, 2},
        {"a lone coordinate waits for its pair", "PU0,0;PD200;", 0, 0},
        {"longer lines are outlines", "PU0,0;PD4000,0;", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const harness::NotchStrokes s = harness::countNotchStrokes(c.plot);
        EXPECT_EQ(s.straight, c.straight);
        EXPECT_EQ(s.vLegs, c.legs);
        EXPECT_TRUE(s.ok);
    }
    EXPECT_FALSE(harness::countNotchStrokes(QByteArray()).ok);
}

TEST(NotchStrokes, AFailedExportIsNotOk)
{
    const harness::NotchStrokes s = harness::pltStrokeCount(
        "/nonexistent/x.plt", [](const QString&, QString* error) {
            *error = "não";
            return false;
        });
    EXPECT_FALSE(s.ok);
}

} // namespace
