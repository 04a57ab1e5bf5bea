/*
 * Chooses, applies and switches the colour theme, and translates style sheets from the dark
 * theme's colours into the current ones. At start-up init settles on a kind and passes it to
 * apply, which makes it current and derives the Qt palette and the application's style sheet from
 * that shared state. A switch at run time goes through setTheme, which ends in the same apply. The
 * translation looks colours up by their dark value, so it needs text still written in dark
 * colours; a sheet that was already recoloured must not be passed through again.
 */
#include "ui/foundation/theme.h"

#include "core/settings/settings_store.h"
#include "ui/foundation/combo_delegate_fixer.h"
#include "ui/foundation/internal/theme_state.h"
#include "ui/foundation/themed_style.h"
#include "ui/foundation/wheel_guard.h"

#include <QApplication>
#include <QHash>
#include <QPalette>
#include <QRegularExpression>
#include <QWidget>

namespace theme {
namespace {

const QString kSettingKey = QStringLiteral("aparencia/tema");

// The colours that style sheets are written in, by the palette index they stand for. Several
// dark shades of one role share an index; "#15171a" is the entry-field colour (5), although the
// window colour (1) has the same dark value.
const QHash<QString, int>& recolourMap()
{
    static const QHash<QString, int> map = [] {
        const std::pair<int, const char*> entries[] = {
            {0, "#101215"},  {2, "#181b1f"},  {3, "#15181c"},  {4, "#1f2328"},  {5, "#15171a"},
            {6, "#252a30"},  {7, "#22262c"},  {8, "#25292f"},  {9, "#242a31"},  {9, "#1f242a"},
            {9, "#1b2630"},  {10, "#2a3038"}, {10, "#2c3540"}, {10, "#26313b"}, {11, "#2f363f"},
            {12, "#4a5562"}, {12, "#3a4552"}, {12, "#3a4350"}, {13, "#e6eaef"}, {13, "#e6edf3"},
            {13, "#dfe5ea"}, {14, "#cfd8e0"}, {15, "#aab4c0"}, {16, "#8a94a0"}, {16, "#9aa4b0"},
            {16, "#8b96a3"}, {16, "#7f8a96"}, {17, "#6a727c"}, {18, "#ffffff"}, {19, "#38c7ff"},
            {19, "#3fc3ff"}, {20, "#1f8fd6"}, {21, "#10303d"}, {22, "#154559"}, {23, "#9fdcff"},
            {24, "#13222b"}, {25, "#23485a"}, {26, "#0f1a21"}, {27, "#12171c"}, {27, "#161c22"},
            {28, "#4cd97b"}, {28, "#3cc07a"}, {29, "#ffb547"}, {29, "#ffb020"}, {30, "#ff5c5c"},
            {30, "#e05555"}, {31, "#ff8f8f"}, {32, "#3d1515"},
        };
        QHash<QString, int> m;
        for (const auto& [index, hex] : entries)
            m.insert(QLatin1String(hex), index);
        return m;
    }();
    return map;
}

const QRegularExpression& hexColour()
{
    // The word boundary keeps longer colours out: in "#ffffffff" a seventh digit follows the
    // sixth, so nothing matches.
    static const QRegularExpression re(QStringLiteral("#[0-9a-fA-F]{6}\\b"));
    return re;
}

// The theme forced for this run by ZQ_TEMA, if any.
QString forcedKey()
{
    return QString::fromLatin1(qgetenv("ZQ_TEMA"));
}

QPalette qtPalette(const Palette& p)
{
    QPalette q;
    const bool dark = p.dark == 1;
    const auto role = [&q](QPalette::ColorRole r, const QColor& c) {
        q.setBrush(QPalette::All, r, QBrush(c));
    };
    role(QPalette::Window, p[WindowBg]);
    role(QPalette::WindowText, p[Text]);
    role(QPalette::Base, p[RaisedBg]);
    role(QPalette::AlternateBase, p[AlternateRowBg]);
    role(QPalette::Text, p[Text]);
    role(QPalette::Button, p[ButtonBg]);
    role(QPalette::ButtonText, p[Text]);
    role(QPalette::Highlight, p[Accent]);
    role(QPalette::HighlightedText, dark ? QColor(11, 13, 16) : QColor(Qt::white));
    role(QPalette::ToolTipBase, p[TooltipBg]);
    role(QPalette::ToolTipText, p[Text]);
    role(QPalette::PlaceholderText, p[DimText]);
    role(QPalette::Link, p[Accent]);
    role(QPalette::Light, dark ? p[StrongBorder] : QColor(Qt::white));
    role(QPalette::Midlight, p[ControlBorder]);
    role(QPalette::Mid, p[ControlBorder]);
    role(QPalette::Dark, p[Separator]);
    role(QPalette::Shadow, dark ? QColor(Qt::black) : p[StrongBorder]);
    // The role helper has set these brushes for all colour groups, so the disabled ones are
    // written after it; set earlier, they would be lost.
    for (QPalette::ColorRole r : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        q.setBrush(QPalette::Disabled, r, QBrush(p[DisabledText]));
    return q;
}

} // namespace

int internal::recolourIndex(const QString& hex)
{
    // The map's keys are in lower case, hence the conversion: "#FFB020" is looked up as "#ffb020"
    // and gives 29. A colour outside the map gives -1.
    return recolourMap().value(hex.toLower(), -1);
}

QString recolor(const QString& sheet)
{
    if (current() == Kind::Dark)
        return sheet;
    const Palette& p = palette();
    QString out;
    out.reserve(sheet.size());
    qsizetype copied = 0;
    // Copies the text between matches as it stands and swaps the matches. With "a{color:#38c7ff}"
    // in the light theme, characters 0 to 7 are copied, the match has index 19 and becomes
    // "#0b78c0", copied moves to 15, and the closing brace follows after the loop.
    for (const QRegularExpressionMatch& m : hexColour().globalMatch(sheet)) {
        out += QStringView(sheet).mid(copied, m.capturedStart() - copied);
        const int index = internal::recolourIndex(m.captured());
        if (index >= 0)
            out += hexName(p[index]);
        else
            out += m.capturedView();
        copied = m.capturedEnd();
    }
    out += QStringView(sheet).mid(copied);
    const QColor overlay = p[OverlayPanel];
    out.replace(QLatin1String("rgba(16,20,24,235)"), QStringLiteral("rgba(%1,%2,%3,235)")
                                                         .arg(overlay.red())
                                                         .arg(overlay.green())
                                                         .arg(overlay.blue()));
    return out;
}

void init(QApplication* app)
{
    Kind kind = parseKind(settings::value(kSettingKey).toString());
    const QString forced = forcedKey();
    // An override that parseKind does not know gives Light, not the stored theme.
    if (!forced.isEmpty())
        kind = parseKind(forced);
    apply(app, kind);
}

void apply(QApplication* app, Kind kind)
{
    // Comes first, since the Qt palette and recolor below read the current state.
    internal::setCurrent(kind);
    static bool firstCall = true;
    if (firstCall) {
        firstCall = false;
        app->installEventFilter(new ComboDelegateFixer(app));
        app->installEventFilter(new WheelGuard(app));
        // The filter sees just the events from here on, so widgets that already exist are handed
        // to calm one by one.
        for (QWidget* w : QApplication::allWidgets())
            WheelGuard::calm(w);
        app->setStyle(new ThemedStyle);
        QFont font = QApplication::font();
        font.setPixelSize(14);
        QApplication::setFont(font);
    }
    QApplication::setPalette(qtPalette(palette()));
    app->setStyleSheet(recolor(masterStyleSheet()));
}

void setTheme(Kind kind)
{
    // Stored before the early returns, so picking the kind in force still writes its key.
    if (forcedKey().isEmpty())
        settings::setValue(kSettingKey, kindKey(kind));
    if (kind == current())
        return;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    apply(app, kind);
    // Sent after apply, so that listeners that recolour their own sheets read the new palette.
    emit Notifier::instance()->changed();
    for (QWidget* w : QApplication::allWidgets())
        w->update();
}

} // namespace theme
