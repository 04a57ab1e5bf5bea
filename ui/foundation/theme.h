// Colour themes. The whole user interface is drawn from one palette of 61 colours that belongs
// to the active theme: dark ("escuro"), light ("claro", the default) or navy ("marinho"). Custom
// painting reads theme::palette() by index (the Color names below); style sheets are written once
// in the dark theme's colours and passed through theme::recolor, again after every
// theme::Notifier::changed. Labels carry a "role" property ("section", "value", "warn", "hint",
// "note", "ok", "alert", "error") that the master style sheet styles.
//
// Until a theme is applied the current palette is the light one. The application shell calls
// theme::init once the application object exists; the theme menu calls theme::setTheme. The
// setting "aparencia/tema" holds the theme's key; a non-empty ZQ_TEMA overrides it for the run
// and keeps run-time switches from being stored.
//
// GUI thread only: the current palette and kind are plain globals written only by theme::apply.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <array>

class QApplication;

namespace theme {

enum class Kind : int {
    Dark = 0,
    Light = 1,
    Navy = 2,
};

// Palette indices by role.
enum Color : int {
    TopBarBg = 0,       // top bar and status bar
    WindowBg = 1,       // QPalette::Window
    PanelBg = 2,        // context toolbar, side panel, scroll areas
    SectionTabsBg = 3,  // section tab bar
    RaisedBg = 4,       // menus, combo lists, header sections, palette; QPalette::Base
    FieldBg = 5,        // entry fields, tables, progress bars
    AlternateRowBg = 6, // QPalette::AlternateBase
    ButtonBg = 7,       // QPalette::Button; disabled primary button
    TooltipBg = 8,      // tooltips and rich tips
    HoverBg = 9,        // hover and pressed
    Separator = 10,     // separators, bar borders, grid lines; QPalette::Dark
    ControlBorder = 11, // control borders; QPalette::Midlight and Mid
    StrongBorder = 12,  // hover border, rich-tip border
    Text = 13,          // main text
    SecondaryText = 14, // rich-tip body
    MutedText = 15,     // mode and top-bar buttons, header sections, status bar
    DimText = 16,       // section labels, hints, notes; QPalette::PlaceholderText
    DisabledText = 17,  // disabled text
    StrongText = 18,    // checked, selected and primary items
    Accent = 19,        // focus and checked borders, progress chunk; QPalette::Highlight
    AccentGradientStart = 20,
    SelectionBg = 21, // selection, checked, primary button, typed-input field
    PrimaryHoverBg = 22,
    LightAccentText = 23,
    ResultCardBg = 24,
    NestBarBorder = 25,
    NestBarBg = 26,
    InsetTableBg = 27, // coordinate box table, fabric tabs
    OkText = 28,
    AlertText = 29,
    WarnText = 30, // stop-button border, role "warn"
    ErrorText = 31,
    StopButtonBg = 32,
    IconInk = 33, // stroke colour of drawn icons
    DraftBg = 34,
    DraftFineGrid = 35,
    DraftCoarseGrid = 36,
    DraftAxes = 37,
    DraftMeasureText = 38,
    DraftInk = 39, // the most used drawing colour
    DraftInkLight = 40,
    DraftMarked = 41, // marked points, measurements from a marked end
    DraftInkSlate = 42,
    DraftPointMark = 43, // origin and other point marks
    DraftInkYellow = 44,
    DraftRulerBg = 45,
    DraftRulerTick = 46,
    DraftRulerLabel = 47,
    OverlayPanel = 48, // translucent overlay panel; the rgba colour of style sheets
    OverlayText = 49,
    DraftInkMint = 50,
    DraftInkGrey = 51,
    DraftInkOrange = 52,
    DraftInkTeal = 53,
    DraftInkCoral = 54,
    CutAway = 55, // cut-away preview; red ink of drawn icons
    DraftInkGreen = 56,
    MarkerBg = 57, // marker canvas clear colour
    MarkerSurface = 58,
    MarkerRaised = 59,
    MarkerLine = 60,
};

inline constexpr int kColorCount = 61;

struct Palette
{
    int dark = 1; // 1 for the dark and navy palettes, 0 for the light one
    std::array<QColor, kColorCount> colors{};

    const QColor& operator[](int index) const { return colors[static_cast<size_t>(index)]; }
};

// The selectable themes in menu order: Dark, Light, Navy.
QList<int> available();

// "escuro", "claro", "marinho"; a value outside the list gives "escuro".
QString kindKey(Kind kind);

// The kind whose key is exactly text (case-sensitive); anything else, the empty text included,
// gives Light.
Kind parseKind(const QString& text);

// The translated "Escuro", "Claro" or "Azul-marinho" ("Escuro" for a value outside the list).
QString displayName(Kind kind);

Palette darkPalette();
Palette lightPalette();
Palette navyPalette();

// The palette of kind (the dark one for a value outside the list).
Palette paletteOf(Kind kind);

// The current palette; a kept reference always shows the current theme.
const Palette& palette();
Kind current();

// "#rrggbb" in lower case, alpha dropped.
QString hexName(const QColor& color);

// The contrast ratio of two opaque colours by their relative luminance (sRGB, as the web's
// accessibility guidelines define it): 1 for equal colours up to 21 for black on white.
double contrastRatio(const QColor& a, const QColor& b);

// colour, or the nearest shade of it (darker on a light background, lighter on a dark one,
// keeping its hue) whose contrast with background reaches minimum; used where a size colour
// is drawn as text or as a thin line.
QColor readableOn(const QColor& colour, const QColor& background, double minimum = 4.5);

// sheet in the current theme's colours: unchanged in the dark theme; otherwise every six-digit
// colour that the recolour map knows becomes the current colour of its index, and the exact
// text "rgba(16,20,24,235)" becomes the overlay panel colour with alpha 235.
QString recolor(const QString& sheet);

// The application's style sheet, written in the dark theme's colours.
const QString& masterStyleSheet();

// Chooses the start-up theme (ZQ_TEMA, else "aparencia/tema", else light) and applies it.
void init(QApplication* app);

// Makes kind current everywhere: palette, Qt palette and the recoloured master style sheet. The
// first call also sets the Fusion style (as ThemedStyle, which draws the check, radio and spin
// indicators from the palette), a 14-pixel application font, the combo-box fixer and the wheel
// guard (spin and combo boxes take the wheel only with the focus).
void apply(QApplication* app, Kind kind);

// Run-time switch: stores the key (unless ZQ_TEMA is set), applies the kind, tells the notifier
// and repaints every widget. Nothing but the store happens for the kind in force or without an
// application object.
void setTheme(Kind kind);

// Broadcasts theme switches. One instance, a child of the application object.
class Notifier : public QObject
{
    Q_OBJECT

  public:
    static Notifier* instance();

  signals:
    void changed();

  private:
    using QObject::QObject;
};

} // namespace theme
