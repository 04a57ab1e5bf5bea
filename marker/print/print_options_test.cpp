/*
 * Exercises the loaders, writers, flag lookup, number format and logo storage. Several tests set
 * raw keys and read them through a loader, or save through a writer and inspect the raw keys,
 * which fixes the key names as well as the round trip. The fixture clears the settings before each
 * test, so expectations about defaults do not depend on test order.
 */
#include "marker/print/print_options.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "core/settings/settings_store.h"
#include "core/units/testing/qt_printers.h"
#include "marker/print/testing/print_app.h"

namespace {

class PrintOptionsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        print_testing::printApp();
        testing_support::clearSettings();
    }
};

// Counting shows that the keys reach distinct flags: two keys sharing a flag would count 2, and so
// would a key that fell back to observation. The address checks then show that a key reaches the
// field it names.
TEST_F(PrintOptionsTest, FlagForKeyNamesEachReportFlag)
{
    PrintOptions o;
    for (const PltInfoKey& row : pltInfoKeys) {
        SCOPED_TRACE(row.key);
        PrintOptions all;
        // Clear every flag through its key, then set this one: exactly one flag ends up on.
        for (const PltInfoKey& other : pltInfoKeys)
            all.flagForKey(other.key) = false;
        all.flagForKey(row.key) = true;
        int on = 0;
        for (const PltInfoKey& other : pltInfoKeys)
            on += all.flagForKey(other.key) ? 1 : 0;
        EXPECT_EQ(on, 1);
    }
    EXPECT_EQ(&o.flagForKey("fileName"), &o.fileName);
    EXPECT_EQ(&o.flagForKey("bundleYield"), &o.bundleYield);
    // ourLogo is a real field but not a report flag, so it falls back just like the unknown key
    // below.
    EXPECT_EQ(&o.flagForKey("ourLogo"), &o.observation);
    EXPECT_EQ(&o.flagForKey("nada"), &o.observation);
}

TEST_F(PrintOptionsTest, PltInfoOptionsOnAnEmptyStore)
{
    const PrintOptions o = loadPltInfoOptions();
    const PrintOptions defaults;
    for (const PltInfoKey& row : pltInfoKeys) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(o.flagForKey(row.key), row.on);
    }
    // perModel and bundleYield are off here, although a print page has them on.
    EXPECT_FALSE(o.perModel);
    EXPECT_FALSE(o.bundleYield);
    EXPECT_TRUE(defaults.perModel);
    // textMm is the label height of the print page and is not read by this loader; the block's own
    // letter height travels in PltInfoBlock.
    EXPECT_EQ(o.textMm, defaults.textMm);
    EXPECT_EQ(o.weightGm2, 0);
    EXPECT_TRUE(o.clientText.isEmpty());
}

TEST_F(PrintOptionsTest, PltInfoOptionsShareTheTextsOfThePrintGroup)
{
    // Both flags are stored against their table defaults, client on and perModel off, so a loader
    // that ignored the store would fail.
    settings::setValue("pltInfo/client", false);
    settings::setValue("pltInfo/perModel", true);
    settings::setValue("print/clientText", "Loja Azul");
    settings::setValue("print/fabricName", "jeans");
    settings::setValue("print/weightGm2", 210.0);
    settings::setValue("print/client", true); // a print flag: not read here
    settings::setValue("print/companyName", "Confecções Brisa");
    const PrintOptions o = loadPltInfoOptions();
    EXPECT_FALSE(o.client);
    EXPECT_TRUE(o.perModel);
    EXPECT_EQ(o.clientText, "Loja Azul");
    EXPECT_EQ(o.fabricName, "jeans");
    EXPECT_EQ(o.weightGm2, 210.0);
    // companyName is stored above but is not one of the shared texts, so it must stay at its empty
    // default.
    EXPECT_TRUE(o.companyName.isEmpty());

    PrintOptions edited = o;
    edited.observation = true;
    // Outer spaces are trimmed on saving, while the one inside "lote 245" must survive.
    edited.observationText = "  lote 245  ";
    edited.clientText = " Loja Verde";
    savePltInfoOptions(edited);
    EXPECT_EQ(settings::value("pltInfo/observation").toBool(), true);
    EXPECT_EQ(settings::value("print/observationText").toString(), "lote 245");
    EXPECT_EQ(loadPltInfoOptions().clientText, "Loja Verde");
}

TEST_F(PrintOptionsTest, PltInfoBlockOffAtTheEndByDefaultAndLoadsBackAsSaved)
{
    const PltInfoBlock d = loadPltInfoBlock();
    EXPECT_FALSE(d.on);
    EXPECT_EQ(d.place, 1);
    EXPECT_EQ(d.textMm, 8);
    // All three values differ from the defaults off, 1 and 8, so a value that was not saved or not
    // loaded shows up.
    savePltInfoBlock({true, 3, 10});
    EXPECT_TRUE(settings::value("pltInfo/on").toBool());
    EXPECT_EQ(settings::value("pltInfo/place").toInt(), 3);
    EXPECT_EQ(settings::value("pltInfo/textMm").toDouble(), 10);
    const PltInfoBlock r = loadPltInfoBlock();
    EXPECT_TRUE(r.on);
    EXPECT_EQ(r.place, 3);
    EXPECT_EQ(r.textMm, 10);
}

TEST_F(PrintOptionsTest, PrintOptionsLoadBackAsSaved)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath("logo.png");
    // The file has to exist, because the loaders clear a logo path that leads nowhere.
    ASSERT_TRUE(QImage(8, 4, QImage::Format_RGB32).save(logo));
    PrintOptions o;
    // Each value set here differs from its default. date is left alone, to check that an untouched
    // field comes back at its default too.
    o.landscape = false;
    o.colors = true;
    o.textMm = 12.5;
    o.fileName = true;
    o.perModel = false;
    o.clientText = "Loja Azul";
    o.weightGm2 = 180;
    o.ourLogo = false;
    o.companyName = "Brisa";
    o.companyLogo = logo;
    savePrintOptions(o);
    const PrintOptions r = loadPrintOptions();
    EXPECT_FALSE(r.landscape);
    EXPECT_TRUE(r.colors);
    EXPECT_EQ(r.textMm, 12.5);
    EXPECT_TRUE(r.fileName);
    EXPECT_FALSE(r.perModel);
    EXPECT_TRUE(r.date);
    EXPECT_EQ(r.clientText, "Loja Azul");
    EXPECT_EQ(r.weightGm2, 180);
    EXPECT_FALSE(r.ourLogo);
    EXPECT_EQ(r.companyName, "Brisa");
    EXPECT_EQ(r.companyLogo, logo);

    const PrintOptions header = loadPrintHeader();
    EXPECT_FALSE(header.ourLogo);
    EXPECT_EQ(header.companyName, "Brisa");
    EXPECT_EQ(header.companyLogo, logo);
    EXPECT_TRUE(header.landscape); // not read by the header loader
    EXPECT_TRUE(header.clientText.isEmpty());

    // A logo file that disappeared counts as none.
    ASSERT_TRUE(QFile::remove(logo));
    // The store still holds the path at this point; the clearing happens in each loader.
    EXPECT_TRUE(loadPrintHeader().companyLogo.isEmpty());
    EXPECT_TRUE(loadPrintOptions().companyLogo.isEmpty());
}

TEST_F(PrintOptionsTest, FormatFixedFollowsTheLocale)
{
    // These texts need Brazilian Portuguese as the default locale: a point between groups and a
    // comma before the decimals. With 0 decimals the separator disappears as well.
    EXPECT_EQ(formatFixed(1234.5, 2), "1.234,50");
    EXPECT_EQ(formatFixed(1234567.891, 3), "1.234.567,891");
    EXPECT_EQ(formatFixed(3, 0), "3");
    EXPECT_EQ(formatFixed(-0.5, 1), "-0,5");
}

TEST_F(PrintOptionsTest, CompanyLogoIsStoredScaledAndReplaced)
{
    // Both sides exceed the 1600 x 800 limit. The width needs a factor of 0.5 and the height 0.67;
    // the smaller one wins, giving 1600 x 600.
    QImage big(3200, 1200, QImage::Format_RGB32);
    big.fill(Qt::red);
    ASSERT_TRUE(storeCompanyLogo(big));
    EXPECT_TRUE(companyLogoPath().endsWith("/logo_empresa.png"));
    EXPECT_EQ(QImageReader(companyLogoPath()).size(), QSize(1600, 600));
    EXPECT_EQ(QImageReader(companyLogoPath()).format(), "png");

    // Within both limits, so the size must stay the same. The change from red to blue proves that
    // the file was replaced.
    QImage small(300, 120, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(storeCompanyLogo(small));
    const QImage stored(companyLogoPath());
    EXPECT_EQ(stored.size(), QSize(300, 120));
    EXPECT_EQ(stored.pixelColor(10, 10), QColor(Qt::blue));

    // A null image is refused before the file is opened, so the 300 x 120 logo from the previous
    // step remains.
    EXPECT_FALSE(storeCompanyLogo(QImage()));
    EXPECT_EQ(QImage(companyLogoPath()).size(), QSize(300, 120));
}

} // namespace
