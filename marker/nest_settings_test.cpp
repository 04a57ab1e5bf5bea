/*
 * Tests the settings' way in from JSON text, against a table of expected values, and their way
 * through writeSettings and back within one meta object. The exact comparisons work because
 * clamped and stored numbers come back without arithmetic.
 */
#include "marker/nest_settings.h"

#include <QJsonDocument>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object, so a typo in a row looks like a row with every
// member missing.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// What a meta object gives: a missing value keeps the caller's (none in the table), numbers are
// held to the nesting bounds, the shrink is 0 unless stored.
TEST(NestSettings, ReadFromAMeta)
{
    struct Row
    {
        const char* json;
        // Empty here means that readSense itself returns nothing, while an empty gap, tilt or
        // compact stands for the caller's value.
        std::optional<int> sense;
        std::optional<double> gap;
        std::optional<double> tilt;
        std::optional<bool> compact;
        double shrink;
    };
    const Row rows[] = {
        {R"({})", {}, {}, {}, {}, 0},
        {R"({"sentido": 7, "espacamento": 3, "toleranciaGiro": 1, "compactar": false,
             "reducao": 2})",
         3, 3.0, 1.0, false, 2},
        {R"({"sentido": -3})", 0, {}, {}, {}, 0},
        {R"({"sentido": "x", "espacamento": "4", "compactar": 1})", 0, {}, {}, {}, 0},
        {R"({"sentido": 2.9})", 2, {}, {}, {}, 0},
        {R"({"espacamento": 45, "toleranciaGiro": 12, "reducao": 9})", {}, 30.0, 10.0, {}, 5},
        {R"({"espacamento": -3, "toleranciaGiro": -1, "reducao": -1})", {}, 0.0, 0.0, {}, 0},
        {R"({"compactar": true, "sentido": 1})", 1, {}, {}, true, 0},
    };
    // The shrink is set to 4 so that a reader inheriting it would fail on the rows expecting 0.
    core::nest::Settings keeps;
    keeps.gap = 11;
    keeps.tiltDegrees = 9;
    keeps.shrink = 4;
    keeps.seconds = 60;
    // Both defaults are run so that a row without a usable "compactar" cannot pass by matching a
    // fixed value.
    for (const bool compact : {true, false}) {
        keeps.compact = compact;
        for (const Row& r : rows) {
            SCOPED_TRACE(r.json);
            const QJsonObject meta = parse(r.json);
            const std::optional<marker_nest::Sense> sense = marker_nest::readSense(meta);
            EXPECT_EQ(sense ? std::optional<int>(*sense) : std::nullopt, r.sense);
            const core::nest::Settings s = marker_nest::readSettings(meta, keeps);
            EXPECT_EQ(s.gap, r.gap.value_or(keeps.gap));
            EXPECT_EQ(s.tiltDegrees, r.tilt.value_or(keeps.tiltDegrees));
            EXPECT_EQ(s.compact, r.compact.value_or(keeps.compact));
            EXPECT_EQ(s.shrink, r.shrink);
            EXPECT_EQ(s.seconds, keeps.seconds); // not a member of the meta
        }
    }
}

// What is written reads back as it was; a shrink of 0 leaves no "reducao" behind.
TEST(NestSettings, WrittenSettingsReadBack)
{
    core::nest::Settings written;
    written.gap = 4.5;
    written.tiltDegrees = 2.5;
    written.compact = false;
    written.shrink = 1.5;
    // The foreign member "nome" shows that writing changes the object in place and does not
    // replace it.
    QJsonObject meta{{"nome", "Camisa"}};
    marker_nest::writeSettings(written, marker_nest::SensePerBundle, meta);
    EXPECT_EQ(meta.value("nome").toString(), QStringLiteral("Camisa"));
    const core::nest::Settings back = marker_nest::readSettings(meta, {});
    EXPECT_EQ(back.gap, 4.5);
    EXPECT_EQ(back.tiltDegrees, 2.5);
    EXPECT_FALSE(back.compact);
    EXPECT_EQ(back.shrink, 1.5);
    EXPECT_EQ(marker_nest::readSense(meta), marker_nest::SensePerBundle);

    // The same meta still holds the shrink of 1.5 here, so the key's absence afterwards proves
    // that it was removed and not merely left unwritten.
    written.shrink = 0;
    marker_nest::writeSettings(written, marker_nest::SenseBoth, meta);
    EXPECT_FALSE(meta.contains("reducao"));
    EXPECT_EQ(marker_nest::readSense(meta), marker_nest::SenseBoth);
}

} // namespace
