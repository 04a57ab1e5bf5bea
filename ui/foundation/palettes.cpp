/*
 * Builds the dark, light and navy palettes and keeps the one in use. Dark and light start from a
 * table of hex texts and then get the colours the table leaves out; navy is computed from the
 * finished dark palette. setCurrent stores a kind together with its palette, and current() and
 * palette() read that shared pair back.
 */
#include "ui/foundation/theme.h"

#include "ui/foundation/internal/theme_state.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace theme {
namespace {

// The dark and light colours by index as hexadecimal texts; nullptr marks those built apart
// below (the translucent overlay panel, the dark marker-canvas colours given as fractions).
struct HexPair
{
    const char* dark;
    const char* light;
};

// A row's position is the colour's index, so inserting or moving a row shifts the colours after
// it. fromHex skips a nullptr, which leaves that entry for darkPalette or lightPalette to fill.
constexpr HexPair kHex[kColorCount] = {
    {"#101215", "#ffffff"}, // 0
    {"#15171a", "#eef1f4"}, // 1
    {"#181b1f", "#f6f7f9"}, // 2
    {"#15181c", "#e8ecf0"}, // 3
    {"#1f2328", "#ffffff"}, // 4
    {"#15171a", "#ffffff"}, // 5
    {"#252a30", "#f1f3f6"}, // 6
    {"#22262c", "#f4f6f8"}, // 7
    {"#25292f", "#ffffff"}, // 8
    {"#242a31", "#e2e8ee"}, // 9
    {"#2a3038", "#cfd6de"}, // 10
    {"#2f363f", "#bfc8d2"}, // 11
    {"#4a5562", "#8f9aa6"}, // 12
    {"#e6eaef", "#1b2229"}, // 13
    {"#cfd8e0", "#2c3640"}, // 14
    {"#aab4c0", "#46515c"}, // 15
    {"#8a94a0", "#5e6a76"}, // 16
    {"#6a727c", "#a4adb7"}, // 17
    {"#ffffff", "#0a0e13"}, // 18
    {"#38c7ff", "#0b78c0"}, // 19
    {"#1f8fd6", "#0a5f99"}, // 20
    {"#10303d", "#d6ecfa"}, // 21
    {"#154559", "#c2e2f7"}, // 22
    {"#9fdcff", "#0a5f99"}, // 23
    {"#13222b", "#eef6fc"}, // 24
    {"#23485a", "#b9d6ec"}, // 25
    {"#0f1a21", "#e6edf3"}, // 26
    {"#12171c", "#ffffff"}, // 27
    {"#4cd97b", "#18894a"}, // 28
    {"#ffb547", "#b06a00"}, // 29
    {"#ff5c5c", "#cc2f2f"}, // 30
    {"#ff8f8f", "#c94040"}, // 31
    {"#3d1515", "#fbe1e1"}, // 32
    {"#d6dde4", "#2a333d"}, // 33
    {"#15181c", "#fbfbf9"}, // 34
    {"#1d2228", "#eef0f2"}, // 35
    {"#293039", "#dde2e7"}, // 36
    {"#3b4754", "#b3bcc6"}, // 37
    {"#dfe6ee", "#1c242d"}, // 38
    {"#38c7ff", "#0a84d0"}, // 39
    {"#9fdcff", "#4aa8e0"}, // 40
    {"#ffb020", "#d97a00"}, // 41
    {"#8fa0b2", "#6b7785"}, // 42
    {"#5fd08a", "#24955a"}, // 43
    {"#f2c94c", "#a77700"}, // 44
    {"#1b2026", "#eceff2"}, // 45
    {"#6f7b88", "#8b96a2"}, // 46
    {"#9aa4b0", "#4f5b67"}, // 47
    {nullptr, nullptr},     // 48
    {"#aab4c0", "#3a4550"}, // 49
    {"#7fd8a6", "#1f8a5a"}, // 50
    {"#9aa4b0", "#7d8894"}, // 51
    {"#ffa030", "#e07b00"}, // 52
    {"#2bb3a0", "#138a7c"}, // 53
    {"#e8774a", "#d0582a"}, // 54
    {"#ff6b6b", "#d83a3a"}, // 55
    {"#3cc07a", "#1f9a55"}, // 56
    {nullptr, "#e4e8ec"},   // 57
    {nullptr, "#ffffff"},   // 58
    {nullptr, "#e3e7ec"},   // 59
    {nullptr, "#7d8996"},   // 60
};

// Navy re-tints the backgrounds and borders of the dark palette towards blue. The nesting result
// card (24, 25) is re-tinted too: kept dark teal it stood out as a stray dark-theme patch on the
// navy side panel.
constexpr float kNavyHue = 0.5944444f; // 214°
// No index stands in both lists: it would be tinted twice, and navyTint lightens on each pass.
constexpr int kNavyStrong[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                               24, 26, 27, 34, 35, 36, 45, 57, 58, 59};
constexpr int kNavySoft[] = {10, 11, 12, 25, 37, 60};

Palette fromHex(bool dark)
{
    Palette p;
    p.dark = dark ? 1 : 0;
    for (int i = 0; i < kColorCount; ++i) {
        const char* hex = dark ? kHex[i].dark : kHex[i].light;
        if (hex)
            p.colors[static_cast<size_t>(i)] = QColor::fromString(QLatin1String(hex));
    }
    return p;
}

void set(Palette& p, int index, const QColor& c)
{
    p.colors[static_cast<size_t>(index)] = c;
}

// Hue and saturation are replaced outright; only lightness and alpha come from c. #101215 has a
// lightness of about 0.073, which becomes 0.073 * 1.25 + 0.06 = 0.151. The cap at 1 keeps bright
// input in the range fromHslF accepts.
QColor navyTint(const QColor& c, float saturation)
{
    const float lightness = std::min(1.0f, c.lightnessF() * 1.25f + 0.06f);
    return QColor::fromHslF(kNavyHue, saturation, lightness, c.alphaF());
}

Palette& currentPalette()
{
    // Built on first use, so it does not depend on the order in which static objects are set up.
    // It starts light to agree with g_kind; change the two together.
    static Palette p = lightPalette();
    return p;
}

Kind g_kind = Kind::Light;

} // namespace

namespace internal {

void setCurrent(Kind kind)
{
    // The palette is assigned in place: references obtained from palette() see the new colours,
    // while colours copied earlier keep the old ones.
    g_kind = kind;
    currentPalette() = paletteOf(kind);
}

} // namespace internal

QList<int> available()
{
    return {static_cast<int>(Kind::Dark), static_cast<int>(Kind::Light),
            static_cast<int>(Kind::Navy)};
}

// parseKind compares against these texts, so they bypass translation, unlike displayName.
QString kindKey(Kind kind)
{
    switch (kind) {
    case Kind::Light:
        return QStringLiteral("claro");
    case Kind::Navy:
        return QStringLiteral("marinho");
    default:
        return QStringLiteral("escuro");
    }
}

// The match is exact and case-sensitive: "escuro" gives Dark, but "Escuro" or an unknown text
// gives Light. A new kind has to join this list, or its own key would read back as Light.
Kind parseKind(const QString& text)
{
    for (Kind k : {Kind::Dark, Kind::Light, Kind::Navy}) {
        if (text == kindKey(k))
            return k;
    }
    return Kind::Light;
}

QString displayName(Kind kind)
{
    switch (kind) {
    case Kind::Light:
        return QCoreApplication::translate("theme", "Claro");
    case Kind::Navy:
        return QCoreApplication::translate("theme", "Azul-marinho");
    default:
        return QCoreApplication::translate("theme", "Escuro");
    }
}

Palette darkPalette()
{
    Palette p = fromHex(true);
    set(p, OverlayPanel, QColor(16, 20, 24, 225));
    // Darker than the window's colour, so that the fabric (58) stands out from the canvas
    // around it and the end of the used length shows (at 0.082, 0.09, 0.102 both read black).
    set(p, MarkerBg, QColor::fromRgbF(0.043f, 0.047f, 0.055f));
    set(p, MarkerSurface, QColor::fromRgbF(0.122f, 0.137f, 0.157f));
    set(p, MarkerRaised, QColor::fromRgbF(0.18f, 0.2f, 0.227f));
    set(p, MarkerLine, QColor::fromRgbF(0.42f, 0.47f, 0.53f));
    return p;
}

Palette lightPalette()
{
    Palette p = fromHex(false);
    set(p, OverlayPanel, QColor(255, 255, 255, 235));
    return p;
}

Palette navyPalette()
{
    // The finished dark palette is needed here, since 57 to 60 have no dark hex text to tint.
    // Colours in neither list stay as in dark, and so does the dark flag of 1.
    Palette p = darkPalette();
    for (int i : kNavyStrong)
        set(p, i, navyTint(p[i], 0.62f));
    for (int i : kNavySoft)
        set(p, i, navyTint(p[i], 0.45f));
    QColor overlay = navyTint(p[OverlayPanel], 0.62f);
    overlay.setAlpha(225);
    set(p, OverlayPanel, overlay);
    return p;
}

Palette paletteOf(Kind kind)
{
    switch (kind) {
    case Kind::Light:
        return lightPalette();
    case Kind::Navy:
        return navyPalette();
    default:
        return darkPalette();
    }
}

const Palette& palette()
{
    return currentPalette();
}

Kind current()
{
    return g_kind;
}

// Alpha is dropped: the dark overlay (16, 20, 24, 225) gives "#101418".
QString hexName(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

// The WCAG contrast ratio: symmetric in a and b, from 1 for equal colours to 21 for black on
// white, (1 + 0.05) / (0 + 0.05). Alpha is ignored.
double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Returns colour unchanged when it already reaches minimum. Otherwise each step mixes from the
// original, not from the last result: step 3 is 15 % of the way, step 20 is pure black or white.
// That end colour is returned even if it stays below minimum. A mixed result is opaque, since no
// alpha is passed on.
QColor readableOn(const QColor& colour, const QColor& background, double minimum)
{
    const bool darken = background.lightnessF() >= 0.5;
    const QColor end = darken ? QColor(Qt::black) : QColor(Qt::white);
    QColor c = colour;
    // Mixed towards black or white in small steps, so that the hue shows as long as it can.
    for (int step = 1; step <= 20 && contrastRatio(c, background) < minimum; ++step) {
        const double t = step / 20.0;
        c = QColor::fromRgbF(
            static_cast<float>(colour.redF() + (end.redF() - colour.redF()) * t),
            static_cast<float>(colour.greenF() + (end.greenF() - colour.greenF()) * t),
            static_cast<float>(colour.blueF() + (end.blueF() - colour.blueF()) * t));
    }
    return c;
}

Notifier* Notifier::instance()
{
    // QCoreApplication::instance() is read only on the first call and is null before the
    // application exists, so that call belongs after its construction.
    static Notifier* const n = new Notifier(QCoreApplication::instance());
    return n;
}

} // namespace theme
