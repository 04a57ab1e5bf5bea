#include "ui/marker/nest_settings_box.h"

#include <QApplication>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/settings/settings_store.h"
#include "core/settings/testing/settings_sandbox.h"
#include "core/testing/signal_count.h"
#include "ui/marker/side_panel_texts.h"
#include "ui/marker/testing/gl_app.h"

namespace {

using core::nest::Settings;

// A value in every field the box shows, none its default.
const Settings kEveryField{.width = 1620,
                           .gap = 2.5,
                           .seconds = 180,
                           .threads = 1,
                           .targetEfficiency = 0.85,
                           .tiltDegrees = 2.5,
                           .compact = false,
                           .shrink = 1.5,
                           .compress = false};

// A box in a column of its own, as the side panel places it.
struct Hosted
{
    QWidget host;
    QVBoxLayout column{&host};
    NestSettingsBox box{&column, &host};
};

class NestSettingsBoxTest : public ::testing::Test
{
  protected:
    void SetUp() override { testing_support::clearSettings(); }

    // The fields the box shows, side by side.
    static void expectShown(const Settings& s, const Settings& expected)
    {
        EXPECT_EQ(s.width, expected.width);
        EXPECT_EQ(s.gap, expected.gap);
        EXPECT_EQ(s.seconds, expected.seconds);
        EXPECT_EQ(s.threads, expected.threads);
        EXPECT_DOUBLE_EQ(s.targetEfficiency, expected.targetEfficiency);
        EXPECT_EQ(s.tiltDegrees, expected.tiltDegrees);
        EXPECT_EQ(s.compact, expected.compact);
        EXPECT_EQ(s.shrink, expected.shrink);
        EXPECT_EQ(s.compress, expected.compress);
        EXPECT_EQ(s.seed, 1);
    }

    QApplication& app = testing_support::glApp();
};

// The box shows the settings it is given, each field held to its range; a time budget no entry
// carries leaves the entry, threads pick the entry the box would give for them.
TEST_F(NestSettingsBoxTest, TakesSettingsHeldToItsFields)
{
    const int allThreads =
        side_panel::coreEntries(std::max(QThread::idealThreadCount(), 1)).back().threads;
    struct Case
    {
        const char* what;
        std::function<void(Settings&)> given;
        std::function<void(Settings&)> shown;
    };
    const std::vector<Case> cases = {
        {"every field",
         [](Settings& s) {
             s = kEveryField;
             s.seed = 7;
         },
         [](Settings& s) { s = kEveryField; }},
        {"above the ranges",
         [](Settings& s) {
             s.width = 9000;
             s.gap = 45;
             s.targetEfficiency = 1.5;
             s.tiltDegrees = 12;
             s.shrink = 9;
         },
         [](Settings& s) {
             s.width = 5000;
             s.gap = 30;
             s.targetEfficiency = 1;
             s.tiltDegrees = 10;
             s.shrink = 5;
         }},
        {"below the ranges",
         [](Settings& s) {
             s.width = 10;
             s.gap = -3;
             s.shrink = -1;
         },
         [](Settings& s) {
             s.width = 100;
             s.gap = 0;
             s.shrink = 0;
         }},
        {"a time budget of no entry", [](Settings& s) { s.seconds = 7; }, [](Settings&) {}},
        {"more threads than the machine has", [](Settings& s) { s.threads = 1000; },
         [allThreads](Settings& s) { s.threads = allThreads; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::clearSettings();
        Hosted hosted;
        NestSettingsBox& box = hosted.box;
        Settings given = box.settings();
        Settings expected = given;
        c.given(given);
        c.shown(expected);
        box.setSettings(given);
        expectShown(box.settings(), expected);
    }
}

// What the box takes is stored like a user change, the shrink aside, and read by the next box;
// the settings it gives, taken back, change nothing.
TEST_F(NestSettingsBoxTest, TakenSettingsAreStoredAndItsOwnChangeNothing)
{
    Hosted hosted;
    NestSettingsBox& box = hosted.box;
    const Settings given = kEveryField;
    std::vector<double> widths;
    QObject::connect(&box, &NestSettingsBox::fabricWidthChanged,
                     [&](double mm) { widths.push_back(mm); });
    box.setSettings(given);
    EXPECT_EQ(widths, std::vector<double>{1620});

    Settings read = given;
    read.shrink = 0;
    expectShown(Hosted().box.settings(), read);

    testing_support::clearSettings();
    EXPECT_EQ(testing_support::emissionsDuring(&box, &NestSettingsBox::fabricWidthChanged,
                                               [&] { box.setSettings(box.settings()); }),
              0);
    EXPECT_FALSE(settings::value(QStringLiteral("nest/gap")).isValid());
}

} // namespace
