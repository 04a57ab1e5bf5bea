/*
 * Checks the output settings against the real settings store: defaults on an empty store, the
 * order in which fallbacks apply, the percent calibration, the clamping of stored formats and a
 * full save and load. Tests plant raw keys with store() and read them through the public loaders,
 * so the key spellings are tested too. Each test starts from a cleared store, and tests that loop
 * over cases clear it again where one case's keys could leak into the next.
 */
#include "io/export/output_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <QVariant>

#include <map>

#include "core/settings/settings_store.h"
#include "core/settings/testing/settings_sandbox.h"

namespace {

class OutputSettingsTest : public ::testing::Test
{
  protected:
    // Runs before each test, because the store outlives the fixture object and would carry keys
    // over.
    void SetUp() override { testing_support::clearSettings(); }

    // Adds to what the store already holds and overwrites equal keys; it does not clear first.
    static void store(const std::map<QString, QVariant>& keys)
    {
        for (const auto& [k, v] : keys)
            settings::setValue(k, v);
    }
};

// What an HP-GL format yields with no stored keys: everything on, with the caller's label height.
PltContents hpglDefaults(double labelMm)
{
    PltContents c;
    c.labelMm = labelMm;
    return c;
}

TEST_F(OutputSettingsTest, EmptyStoreGivesTheDefaults)
{
    // 12 differs from the 15 of a new PltContents, so the contents check below proves that the
    // argument is used.
    const PltOptions o = loadPltOptions(12);
    EXPECT_EQ(o.paper, 0);
    EXPECT_EQ(o.margin, 10);
    EXPECT_EQ(o.overlap, 20);
    EXPECT_EQ(o.marks, 500);
    EXPECT_EQ(o.scaleX, 1.0);
    EXPECT_EQ(o.scaleY, 1.0);
    EXPECT_FALSE(o.hpgl2);
    EXPECT_TRUE(o.infoLines.empty());
    EXPECT_EQ(o.contents, hpglDefaults(12));

    // Compares whole records, so the scale has to come out as exactly 1.0 from 100 / 100.
    EXPECT_EQ(loadIsoProfile(), genericIsoProfile());

    const OutputSettings s = loadOutputSettings(12);
    EXPECT_EQ(s.format, kFormatHpgl);
    EXPECT_FALSE(s.separateFiles);
    EXPECT_EQ(s.scaleXPercent, 100);
    EXPECT_EQ(s.scaleYPercent, 100);
    const PltContents expected[kFormatCount] = {hpglDefaults(12), hpglDefaults(12),
                                                isoDefaultContents(), dxfDefaultContents(),
                                                isoDefaultContents()};
    // Compares the full load with the single-format loader, which must agree for each index.
    for (int f = 0; f < kFormatCount; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(s.contents[static_cast<size_t>(f)], expected[f]);
        EXPECT_EQ(loadFormatContents(f, 12), expected[f]);
    }
    EXPECT_TRUE(s.facaNotches);
    EXPECT_EQ(s.facaDepth, 0);
    EXPECT_TRUE(s.facaFlipY);
    EXPECT_EQ(s.facaExtension, "txt");
}

TEST_F(OutputSettingsTest, OldContentKeysAreTheHpglDefaults)
{
    struct Case
    {
        const char* name;
        std::map<QString, QVariant> keys;
        PltContents hpgl; // formats 0 and 1
    };
    // Height 0 is expected although the case stores plt/font 12, because plt/text false wins.
    PltContents noLabels = hpglDefaults(0);
    PltContents font12 = hpglDefaults(12);
    // No plt/font is stored in this case, so the height is the 15 passed to the loaders.
    PltContents parts = hpglDefaults(15);
    parts.contour = false;
    parts.grain = false;
    parts.type = false;
    parts.copy = false;
    const Case cases[] = {
        {"text off", {{"plt/text", false}, {"plt/font", 12}}, noLabels},
        {"font 12", {{"plt/font", 12}}, font12},
        {"parts and fields",
         {{"plt/contour", false}, {"plt/grain", false}, {"plt/type", false}, {"plt/copy", false}},
         parts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, plt/text false from the first case would stay and turn the expected 12 of
        // the second into 0.
        testing_support::clearSettings();
        store(c.keys);
        EXPECT_EQ(loadFormatContents(kFormatHpgl, 15), c.hpgl);
        EXPECT_EQ(loadFormatContents(kFormatHpgl2, 15), c.hpgl);
        EXPECT_EQ(loadPltOptions(15).contents, c.hpgl);
        // The other formats keep their own defaults.
        EXPECT_EQ(loadFormatContents(kFormatDxfAama, 15), dxfDefaultContents());
        EXPECT_EQ(loadFormatContents(kFormatIso6983, 15), isoDefaultContents());
    }
}

TEST_F(OutputSettingsTest, FormatGroupWinsOverTheOldKeys)
{
    store({{"plt/font", 12}, {"plt/grain", false}, {"out/hpgl/labelMm", 20}});
    const PltContents c = loadFormatContents(kFormatHpgl, 15);
    // The group's 20 beats both plt/font 12 and the argument 15.
    EXPECT_EQ(c.labelMm, 20);
    EXPECT_FALSE(c.grain); // still from the old key: the group has no grain yet
    // HP-GL/2 has a group of its own.
    EXPECT_EQ(loadFormatContents(kFormatHpgl2, 15).labelMm, 12);
}

TEST_F(OutputSettingsTest, CalibrationIsStoredInPercent)
{
    store({{"plt/scaleX", 100.2}, {"plt/scaleY", 99.5}});
    // The factor comes from a division, so it is compared with a tolerance of a few rounding
    // steps.
    EXPECT_DOUBLE_EQ(loadPltOptions(15).scaleX, 1.002);
    EXPECT_DOUBLE_EQ(loadPltOptions(15).scaleY, 0.995);
    EXPECT_DOUBLE_EQ(loadIsoProfile().scaleX, 1.002);
    EXPECT_DOUBLE_EQ(loadIsoProfile().scaleY, 0.995);
    // The percentage is loaded without arithmetic, so exact equality holds.
    EXPECT_EQ(loadOutputSettings(15).scaleXPercent, 100.2);
}

TEST_F(OutputSettingsTest, StoredFormatIsClamped)
{
    // Pairs of stored and loaded format: one above the range, one below it and one inside that
    // must pass unchanged.
    const std::pair<int, int> cases[] = {{7, kFormatIsoFaca}, {-3, kFormatHpgl}, {3, 3}};
    for (const auto& [stored, loaded] : cases) {
        SCOPED_TRACE(stored);
        // The same key is overwritten on each round, so no clearing is needed.
        store({{"out/format", stored}});
        EXPECT_EQ(loadOutputSettings(15).format, loaded);
    }
}

// The plot format used last, for the plots of the batch queue: stored, or out/format while that
// is a plot format (settings of earlier versions), else HP-GL.
TEST_F(OutputSettingsTest, PlotFormatChosenLast)
{
    // An empty stored value means that out/pltFormat stays absent. The fourth row shows a stored
    // HP-GL/2 winning over out/format HP-GL, and the last one that an unknown 7 gives HP-GL.
    const struct
    {
        int format;
        QVariant stored;
        int loaded;
    } cases[] = {
        {kFormatHpgl2, {}, kFormatHpgl2},       {kFormatIsoFaca, {}, kFormatHpgl},
        {kFormatIsoFaca, kFormatHpgl2, kFormatHpgl2}, {kFormatHpgl, kFormatHpgl2, kFormatHpgl2},
        {kFormatDxfAama, 7, kFormatHpgl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        testing_support::clearSettings();
        store({{"out/format", c.format}});
        if (c.stored.isValid())
            store({{"out/pltFormat", c.stored}});
        EXPECT_EQ(loadOutputSettings(15).pltFormat, c.loaded);
    }
}

TEST_F(OutputSettingsTest, SavedSettingsLoadBack)
{
    // The scalar options and ISO codes set below all differ from their defaults, so a key that is
    // not saved, or is misspelt on one side, shows up as a default after loading.
    OutputSettings s;
    s.format = kFormatIsoFaca;
    s.pltFormat = kFormatHpgl2;
    s.paper = 1600;
    s.margin = 12.5;
    s.overlap = 30;
    s.marks = 750;
    s.scaleXPercent = 100.2;
    s.scaleYPercent = 99.8;
    s.separateFiles = true;
    for (int f = 0; f < kFormatCount; ++f) {
        PltContents& c = s.contents[static_cast<size_t>(f)];
        // Heights 5 to 9 differ per format, so swapped groups are noticed. Contour, grain and
        // frame stay true, which for grain and frame also checks that saved values beat the ISO
        // defaults of false.
        c.labelMm = 5 + f;
        c.internals = f % 2 == 0;
        c.model = f % 3 == 0;
    }
    s.iso.extension = "nc";
    // Covers line breaks and a letter outside ASCII in a stored text.
    s.iso.header = "%\nO1000 (Início)\nG21";
    s.iso.footer = "M02";
    s.iso.rapid = "G0";
    s.iso.feed = "G1";
    s.iso.down = "M14";
    s.iso.up = "M15";
    s.iso.decimals = 3;
    s.iso.numbers = true;
    s.iso.comments = false;
    s.iso.feedRate = 12000;
    s.facaNotches = false;
    s.facaDepth = 4;
    s.facaFlipY = false;
    s.facaExtension = "cut";
    saveOutputSettings(s);

    const OutputSettings r = loadOutputSettings(15);
    EXPECT_EQ(r.format, s.format);
    EXPECT_EQ(r.pltFormat, s.pltFormat);
    EXPECT_EQ(r.paper, s.paper);
    EXPECT_EQ(r.margin, s.margin);
    EXPECT_EQ(r.overlap, s.overlap);
    EXPECT_EQ(r.marks, s.marks);
    // Must be exact: the percentages are stored and loaded without conversion.
    EXPECT_EQ(r.scaleXPercent, s.scaleXPercent);
    EXPECT_EQ(r.scaleYPercent, s.scaleYPercent);
    EXPECT_EQ(r.separateFiles, s.separateFiles);
    for (int f = 0; f < kFormatCount; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(r.contents[static_cast<size_t>(f)], s.contents[static_cast<size_t>(f)]);
    }
    // The profile's scale is the calibration, read back through the percentages.
    EXPECT_DOUBLE_EQ(r.iso.scaleX, 1.002);
    EXPECT_DOUBLE_EQ(r.iso.scaleY, 0.998);
    // s.iso still has scale 1.0, which saving ignores, so the loaded scale is copied in before the
    // other profile fields are compared as one record.
    IsoProfile iso = s.iso;
    iso.scaleX = r.iso.scaleX;
    iso.scaleY = r.iso.scaleY;
    EXPECT_EQ(r.iso, iso);
    EXPECT_EQ(r.facaNotches, s.facaNotches);
    EXPECT_EQ(r.facaDepth, s.facaDepth);
    EXPECT_EQ(r.facaFlipY, s.facaFlipY);
    EXPECT_EQ(r.facaExtension, s.facaExtension);

    // The old keys are only read: saving writes none of them.
    for (const char* old : {"plt/contour", "plt/grain", "plt/text", "plt/font", "plt/type",
                            "plt/size", "plt/model", "plt/copy"}) {
        SCOPED_TRACE(old);
        // An absent key gives an invalid QVariant, whereas a stored false would be valid.
        EXPECT_FALSE(settings::value(QString::fromLatin1(old)).isValid());
    }
}

} // namespace
