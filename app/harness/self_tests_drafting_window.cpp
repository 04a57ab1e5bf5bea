// The drafting self test's window checks: painting 2,000 lines (judged only with graphics
// hardware), the rich tooltips of the tool buttons, and the themes.
#include "app/harness/screens.h"
#include "app/harness/self_tests_drafting.h"
#include "core/settings/settings_store.h"
#include "pattern/curve.h"
#include "ui/foundation/theme.h"
#include "ui/marker/canvas_widget.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolButton>

namespace harness {

namespace {

QWidget* shownTip()
{
    // A tip is a window of its own, so it is looked for among the application's top-level widgets
    // and not under the main window. Hidden ones are passed over, and null means that no tip is
    // showing.
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("RichTip") && w->isVisible())
            tip = w;
    }
    return tip;
}

void askForTip(QWidget* button)
{
    // Sends the tooltip event directly, which spares the wait for the hover delay. The event needs
    // the same spot twice, in the button's coordinates and on the screen; the pending events are
    // then handled so that the tip can appear.
    const QPoint at(4, 4);
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QCoreApplication::sendEvent(button, &help);
    QCoreApplication::processEvents();
}

} // namespace

// --- second half, phase 10: painting 2,000 lines -------------------------------------------------
void DraftingTest::drawingSpeed()
{
    pattern::Draft d;
    for (int i = 0; i < 2000; ++i) {
        const core::Vec2 p{(i % 50) * 22.0, (i / 50) * 22.0};
        const core::Vec2 q = p + core::Vec2{17, 13};
        const int a = d.addPoint(p);
        const int b = d.addPoint(q);
        // Line numbers that divide by 3 become curves, so the 2,000 are 667 curves and 1,333
        // straight lines and both ways of painting are measured.
        if (i % 3 != 0) {
            d.addLine(a, b);
        } else {
            core::Vec2 c1, c2;
            pattern::cubicThrough(p, p + core::Vec2{11, 2}, q, c1, c2);
            d.addCurve(a, b, c1, c2);
        }
    }
    canvas_->setDraft(d);
    canvas_->setTool(Tool::Line);
    // Three frames are painted and their time is thrown away, so that first-time work does not
    // weigh on the 60 frames measured next.
    canvas_->benchmarkPaint(3, QSize(1600, 900));
    const double ms = canvas_->benchmarkPaint(60, QSize(1600, 900));
    canvas_->setTool(Tool::Select);
    canvas_->setDraft(pattern::Draft());
    const QString text =
        QStringLiteral("2.000 linhas: %1 ms por quadro (60 fps = 16,7 ms)").arg(ms, 0, 'f', 2);
    const QString renderer = softwareRenderer();
    // An empty text also comes back when there is no marker canvas to ask, and then the time is
    // judged as on graphics hardware.
    if (renderer.isEmpty()) {
        report(ms < 1000.0 / 60, text);
        return;
    }
    // Without graphics hardware (a software renderer on a shared test machine) the figure
    // says what that machine did, not what a user's computer does: it is measured, not
    // judged.
    printLine(QStringLiteral("MODELAGEM: pintura_2000_linhas_ms=%1 | meta_ms=16.67 | "
                             "renderizador='%2' (medida, sem aceleração gráfica)")
                  .arg(ms, 0, 'f', 2)
                  .arg(renderer));
}

// The marker canvas's OpenGL renderer when it is a software one (llvmpipe, softpipe), else
// empty.
QString DraftingTest::softwareRenderer() const
{
    const CanvasWidget* marker = window_.currentCanvas();
    const QString text = marker != nullptr ? marker->rendererText() : QString();
    for (const char* name : {"llvmpipe", "softpipe", "Software"}) {
        // Returns the whole renderer text, not the word that matched, because the measurement line
        // prints it.
        if (text.contains(QLatin1String(name), Qt::CaseInsensitive))
            return text;
    }
    return {};
}

// --- second half, phase 15: rich tooltips --------------------------------------------------------
void DraftingTest::richTooltips()
{
    QToolButton* tool = nullptr;
    for (QToolButton* b : window_.findChildren<QToolButton*>()) {
        const QAction* a = b->defaultAction();
        // Takes the first button whose action has both a shortcut and an icon, since the title
        // check further down needs a shortcut to look for.
        if (a != nullptr && !a->shortcut().isEmpty() && !a->icon().isNull()) {
            tool = b;
            break;
        }
    }
    report(tool != nullptr, QStringLiteral("achou um botão de ferramenta com atalho"));
    if (tool == nullptr)
        return;
    askForTip(tool);
    QWidget* tip = shownTip();
    QString title;
    if (tip != nullptr) {
        if (auto* label = tip->findChild<QLabel*>(QStringLiteral("RichTipTitle")))
            title = label->text();
        shotOf(tip, QStringLiteral("dica.png"));
    }
    // The picture and the title are taken before this, because leaving the button must make the
    // tip go away.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tool, &leave);
    const QString keys = tool->defaultAction()->shortcut().toString(QKeySequence::PortableText);
    // The title must contain the shortcut in its portable spelling, and the '&' that marks a menu
    // letter in an action's text must not reach the tip.
    report(tip != nullptr && title.contains(keys) && !title.contains(QLatin1Char('&')),
           QStringLiteral("dica com nome e atalho: ") + title);
    QWidget* still = shownTip();
    report(still == nullptr || !still->isVisible(), QStringLiteral("dica some quando o mouse sai"));
    int saved = 0;
    for (const char* text : {"Reta", "Prega", "Copiar linhas", "Cota", "Converter em costura…"}) {
        // The names are translated before they are compared, so the buttons are found in whatever
        // language the window is using. A name without a button asks for no tip.
        const QString wanted = MainWindow::tr(text);
        for (QToolButton* b : window_.findChildren<QToolButton*>()) {
            if (b->defaultAction() != nullptr && b->defaultAction()->text() == wanted) {
                askForTip(b);
                break;
            }
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The number in the file name counts the pictures saved, not the position in the list
            // of names.
            if (w->objectName() == QLatin1String("RichTip") && w->isVisible())
                shotOf(w, QStringLiteral("dica_%1.png").arg(++saved));
        }
    }
}

// --- second half, phase 16: themes ---------------------------------------------------------------
void DraftingTest::themes()
{
    const theme::Kind kind0 = theme::current();
    // The stored setting is kept apart from the theme in use, because it may not exist at all.
    // That case is put back by removing the key instead of writing a value.
    const QVariant stored0 = settings::value(QStringLiteral("aparencia/tema"));
    theme::setTheme(theme::Kind::Dark);
    // Read while the dark theme is on, where icons must be light. The same question is asked again
    // under the light theme, so the pair proves that the icons were redrawn at once.
    const bool light0 = iconIsLight();
    theme::setTheme(theme::Kind::Light);
    QCoreApplication::processEvents();
    // Grabs the canvas after the pending events are handled and reads the pixel in its middle.
    // Lightness runs from 0 to 255, so 201 or more means a pale board; an empty image counts as a
    // failure.
    const QImage board = canvas_->grab().toImage();
    const bool centreLight =
        !board.isNull() &&
        board.pixelColor(board.width() / 2, board.height() / 2).lightness() >= 201;
    report(theme::palette().dark == 0 && light0 && !iconIsLight() && centreLight,
           QStringLiteral("tema claro: ícones escuros e prancheta clara, na hora"));
    theme::setTheme(theme::Kind::Navy);
    // Besides the current kind, a colour of the new palette must appear in the application's style
    // sheet, which shows that the sheet was rebuilt too.
    report(theme::current() == theme::Kind::Navy &&
               qApp->styleSheet().contains(theme::hexName(theme::palette()[19])),
           QStringLiteral("tema azul-marinho"));
    // The theme goes back first and the stored value after it, so that the setting ends as it was
    // found even if changing the theme writes to it.
    theme::setTheme(kind0);
    if (stored0.isValid())
        settings::setValue(QStringLiteral("aparencia/tema"), stored0);
    else
        settings::remove({QStringLiteral("aparencia/tema")});
}

} // namespace harness
