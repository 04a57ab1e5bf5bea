/*
 * Checks the palettes, the theme keys and names, the recolouring of style sheets, and the choice
 * and switching of themes. Expected dark and light colours stand in a table of texts that colourOf
 * parses, apart from the palettes under test, while navy is checked by formula against dark. Tests
 * that touch the application or the settings use the ThemeTest fixture. The current theme is
 * shared by the whole process and outlives a test, so a test that depends on a theme applies it
 * first, and the check of the untouched start state runs in a process of its own.
 */
#include "ui/foundation/theme.h"

#include "core/settings/settings_store.h"
#include "core/testing/signal_count.h"
#include "core/units/testing/qt_printers.h"
#include "ui/foundation/combo_delegate_fixer.h"
#include "ui/foundation/internal/theme_state.h"
#include "ui/testing/gui_app.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QRegularExpression>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

using theme::Kind;

// The colour texts of the palette table: "#rrggbb", "rgba(r,g,b,a)" with 0-255 parts, or
// "RGB r, g, b" with fractions.
QColor colourOf(const QString& text)
{
    if (text.startsWith(QLatin1Char('#')))
        return QColor::fromString(text);
    // Drops what stands before the first digit and the closing bracket, then splits:
    // "rgba(16,20,24,225)" becomes 16, 20, 24 and 225.
    QStringList parts = text.mid(text.indexOf(QRegularExpression(QStringLiteral("[0-9]"))))
                            .remove(QLatin1Char(')'))
                            .split(QLatin1Char(','));
    if (text.startsWith(QLatin1String("rgba")))
        return QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    // The fractions are not rounded to 0-255 parts, because QColor keeps 16 bits a channel and
    // compares them exactly: 0.043 is about 10.97 of 255 and would differ from a colour made with
    // 11.
    return QColor::fromRgbF(parts[0].trimmed().toFloat(), parts[1].trimmed().toFloat(),
                            parts[2].trimmed().toFloat());
}

// One palette index in the two themes that are listed by value. Navy has no column, since its
// colours are derived from the dark ones.
struct PaletteRow
{
    const char* dark;
    const char* light;
};

// The position of a row is its palette index, so rows must not be reordered. A surplus row fails
// to compile, but a missing one would leave null texts at the end.
const PaletteRow kPaletteTable[theme::kColorCount] = {
    {"#101215", "#ffffff"},                          // 0
    {"#15171a", "#eef1f4"},                          // 1
    {"#181b1f", "#f6f7f9"},                          // 2
    {"#15181c", "#e8ecf0"},                          // 3
    {"#1f2328", "#ffffff"},                          // 4
    {"#15171a", "#ffffff"},                          // 5
    {"#252a30", "#f1f3f6"},                          // 6
    {"#22262c", "#f4f6f8"},                          // 7
    {"#25292f", "#ffffff"},                          // 8
    {"#242a31", "#e2e8ee"},                          // 9
    {"#2a3038", "#cfd6de"},                          // 10
    {"#2f363f", "#bfc8d2"},                          // 11
    {"#4a5562", "#8f9aa6"},                          // 12
    {"#e6eaef", "#1b2229"},                          // 13
    {"#cfd8e0", "#2c3640"},                          // 14
    {"#aab4c0", "#46515c"},                          // 15
    {"#8a94a0", "#5e6a76"},                          // 16
    {"#6a727c", "#a4adb7"},                          // 17
    {"#ffffff", "#0a0e13"},                          // 18
    {"#38c7ff", "#0b78c0"},                          // 19
    {"#1f8fd6", "#0a5f99"},                          // 20
    {"#10303d", "#d6ecfa"},                          // 21
    {"#154559", "#c2e2f7"},                          // 22
    {"#9fdcff", "#0a5f99"},                          // 23
    {"#13222b", "#eef6fc"},                          // 24
    {"#23485a", "#b9d6ec"},                          // 25
    {"#0f1a21", "#e6edf3"},                          // 26
    {"#12171c", "#ffffff"},                          // 27
    {"#4cd97b", "#18894a"},                          // 28
    {"#ffb547", "#b06a00"},                          // 29
    {"#ff5c5c", "#cc2f2f"},                          // 30
    {"#ff8f8f", "#c94040"},                          // 31
    {"#3d1515", "#fbe1e1"},                          // 32
    {"#d6dde4", "#2a333d"},                          // 33
    {"#15181c", "#fbfbf9"},                          // 34
    {"#1d2228", "#eef0f2"},                          // 35
    {"#293039", "#dde2e7"},                          // 36
    {"#3b4754", "#b3bcc6"},                          // 37
    {"#dfe6ee", "#1c242d"},                          // 38
    {"#38c7ff", "#0a84d0"},                          // 39
    {"#9fdcff", "#4aa8e0"},                          // 40
    {"#ffb020", "#d97a00"},                          // 41
    {"#8fa0b2", "#6b7785"},                          // 42
    {"#5fd08a", "#24955a"},                          // 43
    {"#f2c94c", "#a77700"},                          // 44
    {"#1b2026", "#eceff2"},                          // 45
    {"#6f7b88", "#8b96a2"},                          // 46
    {"#9aa4b0", "#4f5b67"},                          // 47
    {"rgba(16,20,24,225)", "rgba(255,255,255,235)"}, // 48
    {"#aab4c0", "#3a4550"},                          // 49
    {"#7fd8a6", "#1f8a5a"},                          // 50
    {"#9aa4b0", "#7d8894"},                          // 51
    {"#ffa030", "#e07b00"},                          // 52
    {"#2bb3a0", "#138a7c"},                          // 53
    {"#e8774a", "#d0582a"},                          // 54
    {"#ff6b6b", "#d83a3a"},                          // 55
    {"#3cc07a", "#1f9a55"},                          // 56
    {"RGB 0.043, 0.047, 0.055", "#e4e8ec"},          // 57
    {"RGB 0.122, 0.137, 0.157", "#ffffff"},          // 58
    {"RGB 0.18, 0.2, 0.227", "#e3e7ec"},             // 59
    {"RGB 0.42, 0.47, 0.53", "#7d8996"},             // 60
};

// Palette indices that the navy theme re-tints, with the saturation it uses.
double navySaturation(int index)
{
    // The backgrounds, from the bars and fields to the drafting and marker surfaces.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 24, 26, 27, 34, 35, 36, 45, 48, 57, 58, 59})
        if (i == index)
            return 0.62;
    // Separators, borders, the drafting axes and the marker line get a weaker tint than the
    // backgrounds.
    for (int i : {10, 11, 12, 25, 37, 60})
        if (i == index)
            return 0.45;
    // A negative result marks an index whose navy colour must equal the dark one.
    return -1;
}

class ThemeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // guiApp comes before clearSettings: its first call moves the settings into a temporary
        // folder, so the clearing does not reach the user's own store.
        app = &testing_support::guiApp();
        testing_support::clearSettings();
        // A ZQ_TEMA set in the shell that runs the tests would otherwise override the stored
        // themes and stop setTheme from storing.
        qunsetenv("ZQ_TEMA");
    }
    // Removes what a test has set itself, so that it does not leak into later tests.
    void TearDown() override { qunsetenv("ZQ_TEMA"); }

    // Runs fn and counts how often Notifier::changed is emitted meanwhile, so a test can tell a
    // real switch (1) from a call that changed nothing (0).
    template <typename Fn> static int switchesDuring(Fn fn)
    {
        return testing_support::emissionsDuring(theme::Notifier::instance(),
                                                &theme::Notifier::changed, fn);
    }

    // Borrowed from guiApp; the fixture does not delete it.
    QApplication* app = nullptr;
};

TEST(ThemeStart, LightBeforeAnyThemeIsApplied)
{
    // A fresh process: other tests of this program apply themes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the test program is started again for this statement, so no earlier
    // test has applied a theme there. The child cannot report through EXPECT macros, so the result
    // travels in its exit code, 0 for a match.
    EXPECT_EXIT(
        {
            const bool light = theme::current() == Kind::Light && theme::palette().dark == 0 &&
                               theme::palette()[theme::Text] == QColor(0x1b, 0x22, 0x29);
            std::exit(light ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ThemePalettes, DarkAndLightHoldTheListedColours)
{
    const theme::Palette dark = theme::darkPalette();
    const theme::Palette light = theme::lightPalette();
    EXPECT_EQ(dark.dark, 1);
    EXPECT_EQ(light.dark, 0);
    for (int i = 0; i < theme::kColorCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dark[i], colourOf(QString::fromLatin1(kPaletteTable[i].dark)));
        EXPECT_EQ(light[i], colourOf(QString::fromLatin1(kPaletteTable[i].light)));
    }
    // The loop compares alpha too; this line states outright the light overlay's own value, which
    // differs from the 225 of the dark one.
    EXPECT_EQ(light[theme::OverlayPanel].alpha(), 235);
}

// Walks the indices once and splits them by navySaturation: untouched ones must equal dark
// exactly, re-tinted ones must have the common hue, the saturation of their group and a raised
// lightness.
TEST(ThemePalettes, NavyRetintsBackgroundsAndKeepsTextAndAccents)
{
    const theme::Palette dark = theme::darkPalette();
    const theme::Palette navy = theme::navyPalette();
    EXPECT_EQ(navy.dark, 1);
    for (int i = 0; i < theme::kColorCount; ++i) {
        SCOPED_TRACE(i);
        const double s = navySaturation(i);
        if (s < 0) {
            EXPECT_EQ(navy[i], dark[i]);
            continue;
        }
        // Hue, saturation and lightness are compared with small tolerances, because the conversion
        // between RGB and HSL rounds.
        EXPECT_NEAR(navy[i].hslHueF(), 214.0 / 360.0, 0.003);
        EXPECT_NEAR(navy[i].hslSaturationF(), s, 0.005);
        // Lightness is scaled and lifted, and capped at 1. For index 0, "#101215", dark lightness
        // is (21 + 16) / 2 / 255 = 0.073, which gives about 0.151.
        EXPECT_NEAR(navy[i].lightnessF(), std::min(1.0, dark[i].lightnessF() * 1.25 + 0.06), 0.005);
    }
    // Re-tinting must carry over the translucency of the dark overlay instead of making it opaque.
    EXPECT_EQ(navy[theme::OverlayPanel].alpha(), 225);
}

TEST(ThemeKinds, KeysNamesAndParsing)
{
    struct Case
    {
        int kind;
        const char* key;
        const char* name;
    };
    // The value 7 is no enumerator, but the enum's fixed int type makes the cast valid. It stands
    // for a kind outside the list, which falls back to dark.
    const Case cases[] = {
        {0, "escuro", "Escuro"},
        {1, "claro", "Claro"},
        {2, "marinho", "Azul-marinho"},
        {7, "escuro", "Escuro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(theme::kindKey(static_cast<Kind>(c.kind)), QString::fromUtf8(c.key));
        EXPECT_EQ(theme::displayName(static_cast<Kind>(c.kind)), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(theme::parseKind(QStringLiteral("escuro")), Kind::Dark);
    EXPECT_EQ(theme::parseKind(QStringLiteral("marinho")), Kind::Navy);
    EXPECT_EQ(theme::parseKind(QStringLiteral("claro")), Kind::Light);
    // Wrong case, empty text, a leading blank and an unknown word give Light. The fallback for
    // text thus differs from the dark fallback for an unlisted kind above.
    for (const char* other : {"Escuro", "", " escuro", "azul"})
        EXPECT_EQ(theme::parseKind(QString::fromUtf8(other)), Kind::Light) << other;
    EXPECT_EQ(theme::available(), (QList<int>{0, 1, 2}));
}

TEST(ThemeRecolour, MapTable)
{
    struct Case
    {
        const char* hex;
        int index;
    };
    // Repeats the whole map, so a changed or dropped entry shows up here. The last two rows cover
    // the lookup itself: upper case finds its entry, and an unknown colour gives -1.
    const Case cases[] = {
        {"#101215", 0},  {"#181b1f", 2},  {"#15181c", 3},  {"#1f2328", 4},  {"#15171a", 5},
        {"#252a30", 6},  {"#22262c", 7},  {"#25292f", 8},  {"#242a31", 9},  {"#1f242a", 9},
        {"#1b2630", 9},  {"#2a3038", 10}, {"#2c3540", 10}, {"#26313b", 10}, {"#2f363f", 11},
        {"#4a5562", 12}, {"#3a4552", 12}, {"#3a4350", 12}, {"#e6eaef", 13}, {"#e6edf3", 13},
        {"#dfe5ea", 13}, {"#cfd8e0", 14}, {"#aab4c0", 15}, {"#8a94a0", 16}, {"#9aa4b0", 16},
        {"#8b96a3", 16}, {"#7f8a96", 16}, {"#6a727c", 17}, {"#ffffff", 18}, {"#38c7ff", 19},
        {"#3fc3ff", 19}, {"#1f8fd6", 20}, {"#10303d", 21}, {"#154559", 22}, {"#9fdcff", 23},
        {"#13222b", 24}, {"#23485a", 25}, {"#0f1a21", 26}, {"#12171c", 27}, {"#161c22", 27},
        {"#4cd97b", 28}, {"#3cc07a", 28}, {"#ffb547", 29}, {"#ffb020", 29}, {"#ff5c5c", 30},
        {"#e05555", 30}, {"#ff8f8f", 31}, {"#3d1515", 32}, {"#FFB020", 29}, {"#123456", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(theme::internal::recolourIndex(QString::fromLatin1(c.hex)), c.index) << c.hex;
}

TEST_F(ThemeTest, RecolourLeavesTheDarkThemeAlone)
{
    theme::apply(app, Kind::Dark);
    // Holds both a colour of the map and the overlay text, so a replacement of either kind in the
    // dark theme would show.
    const QString sheet = QStringLiteral("a { color: #1f242a; background: rgba(16,20,24,235); }");
    EXPECT_EQ(theme::recolor(sheet), sheet);
    EXPECT_EQ(theme::recolor(theme::masterStyleSheet()), theme::masterStyleSheet());
}

TEST_F(ThemeTest, RecolourToLight)
{
    theme::apply(app, Kind::Light);
    struct Case
    {
        const char* in;
        const char* out;
    };
    // The first two inputs are different dark shades of index 9 and end as the same light colour.
    // Three-digit, eight-digit and unknown colours stay as they are, the unknown one with its
    // upper case; so does the rgba text once it has blanks, since that one is matched literally.
    const Case cases[] = {
        {"color: #1f242a;", "color: #e2e8ee;"},
        {"color: #242a31;", "color: #e2e8ee;"},
        {"color: #FFFFFF;", "color: #0a0e13;"},
        {"color: #fff;", "color: #fff;"},
        {"color: #ffffffff;", "color: #ffffffff;"},
        {"color: #ABCDEF;", "color: #ABCDEF;"},
        {"a{color:#38c7ff}b{color:#3fc3ff}", "a{color:#0b78c0}b{color:#0b78c0}"},
        {"background: rgba(16,20,24,235);", "background: rgba(255,255,255,235);"},
        {"background: rgba(16, 20, 24, 235);", "background: rgba(16, 20, 24, 235);"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(theme::recolor(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(ThemeTest, RecolourToNavyUsesTheNavyOverlayWithAlpha235)
{
    theme::apply(app, Kind::Navy);
    // The navy overlay itself has alpha 225, yet the sheet text must come out with 235: red, green
    // and blue are taken from the palette and the alpha is fixed.
    const QColor overlay = theme::navyPalette()[theme::OverlayPanel];
    EXPECT_EQ(theme::recolor(QStringLiteral("rgba(16,20,24,235)")),
              QStringLiteral("rgba(%1,%2,%3,235)")
                  .arg(overlay.red())
                  .arg(overlay.green())
                  .arg(overlay.blue()));
    EXPECT_EQ(theme::recolor(QStringLiteral("#1f2328")),
              theme::hexName(theme::navyPalette()[theme::RaisedBg]));
}

TEST_F(ThemeTest, EveryColourOfTheMasterSheetTurnsIntoItsCounterpart)
{
    const QString& sheet = theme::masterStyleSheet();
    const QRegularExpression hex(QStringLiteral("#[0-9a-fA-F]{6}\\b"));
    // Dark is left out, because recolor returns the sheet unchanged there.
    for (Kind kind : {Kind::Light, Kind::Navy}) {
        SCOPED_TRACE(theme::kindKey(kind).toStdString());
        theme::apply(app, kind);
        const QString recoloured = theme::recolor(sheet);
        // Colours keep their length and the rgba text comes after the last hex colour of its
        // rule, so the two lists of matches pair up in order.
        QStringList before;
        QStringList after;
        for (const auto& m : hex.globalMatch(sheet))
            before << m.captured();
        for (const auto& m : hex.globalMatch(recoloured))
            after << m.captured();
        // Must stop the test on a mismatch, as the loop below reads both lists with one index.
        ASSERT_EQ(before.size(), after.size());
        // Guards against a pattern or sheet that yields next to nothing, with which the loop would
        // pass without checking much.
        ASSERT_GT(before.size(), 100);
        for (qsizetype i = 0; i < before.size(); ++i) {
            const int index = theme::internal::recolourIndex(before[i]);
            // Also stops the test: the next line uses the index to read a palette, and -1 would
            // read outside its array. It means as well that a new colour in the master sheet needs
            // an entry in the recolour map.
            ASSERT_GE(index, 0) << before[i].toStdString();
            EXPECT_EQ(after[i], theme::hexName(theme::paletteOf(kind)[index]));
        }
        EXPECT_FALSE(recoloured.contains(QLatin1String("rgba(16,20,24,235)")));
    }
}

TEST_F(ThemeTest, MasterSheetHoldsTheRulesTheScreensRelyOn)
{
    const QString& sheet = theme::masterStyleSheet();
    // An exact count of rules, so adding or removing one in the master sheet means changing this
    // number.
    EXPECT_EQ(sheet.count(QLatin1Char('{')), 86);
    EXPECT_EQ(sheet.count(QLatin1Char('{')), sheet.count(QLatin1Char('}')));
    for (const char* selector :
         {"QWidget#TopBar", "QToolBar#ContextToolbar[densidade=\"compacta\"]",
          "QToolBar#ContextToolbar[densidade=\"minima\"] QToolButton", "QFrame#RichTip",
          "QLabel#RichTipTitle", "QDialog#CommandPalette QLineEdit", "QLabel[role=\"section\"]",
          "[role=\"error\"]", "QProgressBar#nestBar::chunk", "QTabBar#tecidos::tab:selected",
          "QFrame#CoordBox", "QFrame#CoordBox QLabel[role=\"error\"]", "QLineEdit#DraftInput",
          "QPushButton#StopButton", "QToolButton#ModeButton:disabled"})
        EXPECT_TRUE(sheet.contains(QLatin1String(selector))) << selector;
}

TEST_F(ThemeTest, StartUpThemeFromSettingAndEnvironment)
{
    struct Case
    {
        const char* stored; // nullptr: no setting
        const char* env;    // nullptr: ZQ_TEMA unset
        Kind kind;
    };
    // The override wins over the store, but an empty one counts as unset. "ESCURO" over a stored
    // "escuro" gives Light: an unknown override is parsed like any unknown text and does not fall
    // back to the store.
    const Case cases[] = {
        {nullptr, nullptr, Kind::Light},   {"escuro", nullptr, Kind::Dark},
        {"Escuro", nullptr, Kind::Light},  {"marinho", nullptr, Kind::Navy},
        {"escuro", "marinho", Kind::Navy}, {"escuro", "", Kind::Dark},
        {"marinho", "claro", Kind::Light}, {nullptr, "escuro", Kind::Dark},
        {"escuro", "ESCURO", Kind::Light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.stored ? c.stored : "-") << " / " << (c.env ? c.env : "-"));
        // Starts each case from an empty store, or a case without a setting would see the one
        // before it.
        testing_support::clearSettings();
        if (c.stored)
            settings::setValue(QStringLiteral("aparencia/tema"), QString::fromUtf8(c.stored));
        if (c.env)
            qputenv("ZQ_TEMA", c.env);
        else
            qunsetenv("ZQ_TEMA");
        theme::init(app);
        EXPECT_EQ(theme::current(), c.kind);
        EXPECT_EQ(theme::palette().colors, theme::paletteOf(c.kind).colors);
    }
}

TEST_F(ThemeTest, ApplySetsFontQtPaletteAndStyleSheet)
{
    for (Kind kind : {Kind::Dark, Kind::Light, Kind::Navy}) {
        SCOPED_TRACE(theme::kindKey(kind).toStdString());
        theme::apply(app, kind);
        const theme::Palette& p = theme::palette();
        const QPalette q = QApplication::palette();
        const bool dark = kind != Kind::Light;
        // Active and Inactive are both sampled in these lines, since the brushes are meant for all
        // colour groups, not just the active one.
        EXPECT_EQ(q.color(QPalette::Active, QPalette::Window), p[theme::WindowBg]);
        EXPECT_EQ(q.color(QPalette::Inactive, QPalette::Base), p[theme::RaisedBg]);
        EXPECT_EQ(q.color(QPalette::Active, QPalette::Highlight), p[theme::Accent]);
        EXPECT_EQ(q.color(QPalette::Active, QPalette::HighlightedText),
                  dark ? QColor(11, 13, 16) : QColor(Qt::white));
        EXPECT_EQ(q.color(QPalette::Active, QPalette::Light),
                  dark ? p[theme::StrongBorder] : QColor(Qt::white));
        EXPECT_EQ(q.color(QPalette::Active, QPalette::Shadow),
                  dark ? QColor(Qt::black) : p[theme::StrongBorder]);
        // Read together with the next line: the disabled colour must sit in its own group and
        // leave the active text colour alone.
        EXPECT_EQ(q.color(QPalette::Disabled, QPalette::Text), p[theme::DisabledText]);
        EXPECT_EQ(q.color(QPalette::Active, QPalette::Text), p[theme::Text]);
        EXPECT_EQ(app->styleSheet(), theme::recolor(theme::masterStyleSheet()));
    }
    EXPECT_EQ(QApplication::font().pixelSize(), 14);
}

// Draws nothing and counts its paint events, which makes a repaint after a theme switch visible to
// the test.
class PaintCounter : public QWidget
{
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST_F(ThemeTest, SwitchStoresTheKeyTellsAndRepaints)
{
    theme::apply(app, Kind::Light);
    PaintCounter w;
    w.resize(50, 50);
    w.show();
    // Delivers the first paint, so that before is a settled starting count.
    QApplication::processEvents();
    const int before = w.paints;

    EXPECT_EQ(switchesDuring([] { theme::setTheme(Kind::Dark); }), 1);
    // A widget update just schedules a repaint; the paint event arrives when events are processed.
    QApplication::processEvents();
    EXPECT_EQ(theme::current(), Kind::Dark);
    EXPECT_EQ(settings::value(QStringLiteral("aparencia/tema")).toString(),
              QStringLiteral("escuro"));
    // Tests for more paints, not for an exact number, as Qt may merge or add repaints.
    EXPECT_GT(w.paints, before);

    // The kind in force: stored again, nothing sent.
    testing_support::clearSettings();
    EXPECT_EQ(switchesDuring([] { theme::setTheme(Kind::Dark); }), 0);
    EXPECT_EQ(settings::value(QStringLiteral("aparencia/tema")).toString(),
              QStringLiteral("escuro"));
}

TEST_F(ThemeTest, SwitchUnderZqTemaChangesTheScreenButNotTheStore)
{
    // Store and override both say "escuro", so a key written by the switch to Navy would show as
    // "marinho" at the end.
    settings::setValue(QStringLiteral("aparencia/tema"), QStringLiteral("escuro"));
    qputenv("ZQ_TEMA", "escuro");
    theme::init(app);
    EXPECT_EQ(switchesDuring([] { theme::setTheme(Kind::Navy); }), 1);
    EXPECT_EQ(theme::current(), Kind::Navy);
    EXPECT_EQ(settings::value(QStringLiteral("aparencia/tema")).toString(),
              QStringLiteral("escuro"));
}

// Q_OBJECT gives the class its own name in the meta-object. Without it className would report
// QStyledItemDelegate, and the last part of the delegate test could not tell the two apart.
class DerivedDelegate : public QStyledItemDelegate
{
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;
};

TEST_F(ThemeTest, ShownComboBoxesGetAPlainStyledDelegate)
{
    // Makes sure the combo-box event filter is installed, which happens on the first apply of the
    // process.
    theme::apply(app, Kind::Light);
    // Compares the exact class name, because qobject_cast would accept derived delegates as well.
    auto isPlain = [](QAbstractItemDelegate* d) {
        return qstrcmp(d->metaObject()->className(), "QStyledItemDelegate") == 0;
    };
    QComboBox fresh;
    // Confirms the starting point: a new combo box has a delegate of another class, so the check
    // after show proves a replacement.
    ASSERT_FALSE(isPlain(fresh.itemDelegate()));
    fresh.show();
    EXPECT_TRUE(isPlain(fresh.itemDelegate()));

    QComboBox kept;
    auto* own = new QStyledItemDelegate(&kept);
    kept.setItemDelegate(own);
    kept.show();
    // Compares the pointer, not the class: a delegate that is already plain must stay the same
    // object.
    EXPECT_EQ(kept.itemDelegate(), own);

    QComboBox derived;
    derived.setItemDelegate(new DerivedDelegate(&derived));
    derived.show();
    // A derived delegate is replaced too, even one set by the program, so a custom delegate on a
    // combo box does not last past its showing.
    EXPECT_TRUE(isPlain(derived.itemDelegate()));
}

} // namespace

#include "theme_test.moc"
