/*
 * Takes the self tests' pictures and judges what is on screen: whether a widget fits the available
 * area and whether the icons are drawn light. The functions that depend on layout or zoom let
 * pending events run before they grab, since a picture taken earlier could show the old state.
 */
#include "app/harness/screens.h"

#include "app/harness/report.h"
#include "ui/drafting/draft_canvas.h"
#include "ui/foundation/icons.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace harness {

void saveWidgetShot(const QString& folder, QWidget* widget, const QString& name)
{
    if (widget)
        widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void shotDraft(QWidget* window, DraftCanvas* canvas, const QString& folder, const QString& name,
               double zoom, core::Vec2 centre)
{
    // Without a canvas the window is still pictured, just with no change of zoom.
    if (canvas) {
        if (zoom > 0)
            canvas->setZoom(zoom, centre);
        else
            canvas->fitToView();
    }
    QCoreApplication::processEvents();
    waitEvents(250);
    if (window)
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void checkFitsScreen(QWidget* widget, const QString& folder, int& failures, const QString& name)
{
    // The first pass may queue layout requests; these are delivered explicitly, and the second
    // pass handles the events they cause. The sizes below are read only after that.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    // Saved before the verdict, so a window that does not fit has its picture too.
    widget->grab().save(folder + QLatin1Char('/') + name);
    const QSize available =
        widget->screen() ? widget->screen()->availableGeometry().size() : widget->size();
    // width() and height() leave out the window frame, so the frame is not part of the check. A
    // widget exactly as large as the area passes.
    const bool ok =
        widget->width() <= available.width() && widget->height() <= available.height();
    // Only reported; it plays no part in the verdict.
    const QSize minimum = widget->minimumSizeHint();
    const QString line = QStringLiteral("%1 tela %2x%3 janela %4x%5 (mínimo %6x%7) %8\n")
                             .arg(ok ? QStringLiteral("OK  ") : QStringLiteral("FALHA"))
                             .arg(available.width())
                             .arg(available.height())
                             .arg(widget->width())
                             .arg(widget->height())
                             .arg(minimum.width())
                             .arg(minimum.height())
                             .arg(name);
    std::fputs(line.toLocal8Bit().constData(), stdout);
    if (!ok)
        ++failures;
}

bool iconIsLight()
{
    const QImage image = icons::make(icons::Id::Line)
                             .pixmap(QSize(48, 48), QIcon::Normal, QIcon::Off)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    int dark = 0;
    int light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Leaves out the transparent background and the fainter edge pixels, which would blur
            // the count.
            if (c.alpha() <= 199)
                continue;
            if (c.lightness() < 129)
                ++dark;
            else
                ++light;
        }
    }
    // A tie gives false, and so does an image without opaque pixels, where both counts are 0.
    return dark < light;
}

} // namespace harness
