/*
 * Takes pictures of widgets, exports the icons and drives the marker canvas with synthetic mouse
 * and wheel events. Apart from the plain window picture, the captures that act directly end the
 * run with code 0 once their output is written. The selection script itself does nothing but
 * return timed steps; their closures run later, and those that need the canvas or current piece
 * look them up again instead of keeping pointers. The steps build on each other: the wheel touches
 * and the suppression act on the selection and current piece that earlier steps left behind.
 */
#include "app/harness/captures.h"

#include "app/harness/report.h"
#include "app/shell/main_window.h"
#include "marker/document.h"
#include "ui/foundation/icons.h"
#include "ui/marker/canvas_widget.h"
#include "ui/output/plt_export_dialog.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimer>
#include <QWheelEvent>

namespace harness {

void captureWindow(MainWindow& window, const QString& path)
{
    window.grab().save(path);
}

void captureOutputDialog(MainWindow& window)
{
    auto* dialog = new PltExportDialog(1600.0, 10.0, &window);
    dialog->show();
    // The wait gives the event loop time to lay out and paint the dialog. With the dialog as the
    // timer's context, the callback is dropped if the dialog is destroyed first.
    QTimer::singleShot(600, dialog, [dialog] {
        dialog->grab().save(qEnvironmentVariable("ZQ_TEST_OUTDLG"));
        printLine(QStringLiteral("SAIDA: janela %1x%2").arg(dialog->width()).arg(dialog->height()));
        QCoreApplication::exit(0);
    });
}

void exportIcons(const QString& folder)
{
    const QStringList& names = icons::names();
    // An icon's id is also the position of its name in the list, so the two must stay in the same
    // order or files get the wrong names.
    for (int id = 0; id < icons::kIconCount; ++id) {
        if (id >= names.size())
            break; // the last icons have no name, so no file
        icons::make(static_cast<icons::Id>(id))
            .pixmap(QSize(96, 96), QIcon::Normal, QIcon::Off)
            .save(folder + QLatin1Char('/') + names[id] + QStringLiteral(".png"));
    }
    printLine(QStringLiteral("ICONS: ok"));
    // exit tells a running event loop to stop; called before the loop has started, it has no
    // effect.
    QCoreApplication::exit(0);
}

// Has to be called while the dialog is open, for instance from a timer, because a modal exec
// blocks its caller. Without a modal widget no picture is written, yet the run still ends with 0.
void saveModalAndQuit(const QString& path)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->grab().save(path);
    QCoreApplication::exit(0);
}

namespace {

// Null when the window holds no canvas, so each step checks the result before using it.
CanvasWidget* firstCanvas(MainWindow* window)
{
    return window->findChild<CanvasWidget*>();
}

// `button` is the one that changed, `buttons` those held afterwards: a press passes left for both,
// a move no button with left held, a release left with none held. Other combinations would not
// look like one drag. sendEvent delivers before it returns, so the event can live on the stack.
void sendMouse(CanvasWidget* canvas, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(canvas, &event);
}

// Fractions keep the script's points at the same relative places whatever size the window has.
QPointF relative(const CanvasWidget* canvas, double fx, double fy)
{
    return {fx * canvas->width(), fy * canvas->height()};
}

QString undoText(Document* d)
{
    return d->undoStack()->undoText();
}

// The current piece's label anchor in canvas pixels.
QPointF anchorPixel(const CanvasWidget* canvas, const MarkerPiece& piece)
{
    // The view's centre falls on the middle of the widget, and y is not flipped. With a width of
    // 800, centerX 100 and scale 2, an anchor at x = 150 lands at 400 + 50 * 2 = 500.
    const core::Vec2 at = piece.mapPoint(piece.labelAnchor);
    const CanvasView& v = canvas->view();
    return {canvas->width() / 2.0 + (at.x - v.centerX) * v.scale,
            canvas->height() / 2.0 + (at.y - v.centerY) * v.scale};
}

const MarkerPiece* currentPiece(const CanvasWidget* canvas)
{
    Document* d = canvas->document();
    return d ? d->piece(d->currentPiece()) : nullptr;
}

} // namespace

// Every delay counts from the same start and not from the step before, so moving one step does not
// shift the others.
std::vector<Launch> selectionScript(MainWindow* window, const QString& prefix, int d)
{
    const QString var = QStringLiteral("ZQ_TEST_SELECT");
    // The inner closure outlives this call, so it holds copies of the prefix and suffix;
    // references would dangle. The window is held as a plain pointer and must live until the last
    // step.
    const auto shot = [window, prefix](const QString& suffix) {
        return [window, prefix, suffix] { window->grab().save(prefix + suffix); };
    };
    std::vector<Launch> steps;
    steps.push_back({var, d, false, [window] {
                         CanvasWidget* c = firstCanvas(window);
                         if (!c)
                             return;
                         sendMouse(c, QEvent::MouseButtonPress, relative(c, 0.62, 0.25),
                                   Qt::LeftButton, Qt::LeftButton);
                         sendMouse(c, QEvent::MouseMove, relative(c, 0.40, 0.55), Qt::NoButton,
                                   Qt::LeftButton);
                     }});
    // Taken before the release at d + 500, while the button still counts as held and the drag is
    // open.
    steps.push_back({var, d + 300, false, shot(QStringLiteral("_1_retangulo.png"))});
    steps.push_back({var, d + 500, false, [window] {
                         if (CanvasWidget* c = firstCanvas(window))
                             sendMouse(c, QEvent::MouseButtonRelease, relative(c, 0.40, 0.55),
                                       Qt::LeftButton, Qt::NoButton);
                     }});
    steps.push_back({var, d + 800, false, shot(QStringLiteral("_2_selecionadas.png"))});
    for (int k = 1; k <= 3; ++k) {
        // Gives d + 1000, d + 2200 and d + 3400, with the last report at d + 4300. A fourth touch
        // would report at d + 5500, after the selection has been suppressed at d + 5300.
        const int touch = d + 1000 + (k - 1) * 1200;
        steps.push_back({var, touch, false, [window] {
                             CanvasWidget* c = firstCanvas(window);
                             const MarkerPiece* p = c ? currentPiece(c) : nullptr;
                             if (!p)
                                 return;
                             const QPointF at = anchorPixel(c, *p);
                             // An angle delta of -120 is one notch of a common wheel, turned
                             // towards the user. The anchor is computed anew for each touch, since
                             // the piece or the view may have changed.
                             QWheelEvent wheel(at, c->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                               false);
                             QCoreApplication::sendEvent(c, &wheel);
                         }});
        steps.push_back({var, touch + 900, false, [window, k] {
                             CanvasWidget* c = firstCanvas(window);
                             const MarkerPiece* p = c ? currentPiece(c) : nullptr;
                             if (!p)
                                 return;
                             printLine(QStringLiteral("toque %1: espelhada=%2 girada180=%3 "
                                                      "desfazer='%4'")
                                           .arg(k)
                                           .arg(p->state.mirrored ? 1 : 0)
                                           .arg(p->state.rot180 ? 1 : 0)
                                           .arg(undoText(c->document())));
                         }});
    }
    steps.push_back({var, d + 5000, false, [window, prefix] {
                         window->grab().save(prefix + QStringLiteral("_3_girado.png"));
                         CanvasWidget* c = firstCanvas(window);
                         Document* doc = c ? c->document() : nullptr;
                         if (!doc)
                             return;
                         const MarkerPiece* p = currentPiece(c);
                         // Without a current piece the report shows -999.0 for the angle and -1
                         // for the half turn, values apart from the 0 and 1 of a real piece.
                         printLine(QString::asprintf(
                             "selecionadas=%zu giro principal=%.1f girada180=%d desfazer='%s'",
                             doc->selection().size(), p ? p->state.angle : -999.0,
                             p ? (p->state.rot180 ? 1 : 0) : -1,
                             undoText(doc).toUtf8().constData()));
                     }});
    steps.push_back({var, d + 5300, false, [window, prefix] {
                         CanvasWidget* c = firstCanvas(window);
                         Document* doc = c ? c->document() : nullptr;
                         if (doc)
                             doc->suppressSelection();
                         // grab renders the widget itself, so the picture need not wait for a
                         // repaint after the suppression.
                         window->grab().save(prefix + QStringLiteral("_4_suprimidas.png"));
                         if (doc) {
                             printLine(QString::asprintf(
                                 "pecas no encaixe depois de suprimir=%zu", doc->pieces().size()));
                         }
                     }});
    // Must keep the largest delay: a step due after it would not run.
    steps.push_back({var, d + 5600, true, [] { QCoreApplication::exit(0); }});
    return steps;
}

} // namespace harness
