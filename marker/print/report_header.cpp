/*
 * Lays out the page's header band by narrowing a free span between left and right. The program
 * logo takes its width and gap from the right, the company logo from the left, and the name gets
 * what remains, so the images must be placed before the text. Vertical positions are multiples of
 * unit: an 11-unit band, the rule at 13 and content from 17.
 */
#include "marker/print/report_header.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "marker/print/print_options.h"

double drawReportHeader(QPainter& painter, const QRectF& rect, double unit,
                        const PrintOptions& options)
{
    const double u = unit;
    const double top = rect.top();
    // A null image stands for a logo that is switched off as well as one that cannot be read, so
    // later steps test only isNull().
    const QImage ourLogo =
        options.ourLogo ? QImage(QStringLiteral(":/icons/logo_relatorio.png")) : QImage();
    const QImage companyLogo =
        options.companyLogo.isEmpty() ? QImage() : QImage(options.companyLogo);
    const QString name = options.companyName.trimmed();
    if (ourLogo.isNull() && companyLogo.isNull() && name.isEmpty())
        return top;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double band = 11 * u;
    double left = rect.left();
    double right = rect.right();

    if (!ourLogo.isNull()) {
        const double h = 6.5 * u;
        const double w = ourLogo.width() * h / std::max(ourLogo.height(), 1);
        painter.drawImage(QRectF(right - w, top + (band - h) / 2, w, h), ourLogo);
        right -= w + 6 * u;
    }
    if (!companyLogo.isNull()) {
        double h = band;
        double w = companyLogo.width() * band / std::max(companyLogo.height(), 1);
        // At full band height a 4000 x 100 logo would be 440 units wide; capped at 55, its height
        // drops to 1.375 and it is centred in the band.
        if (w > 55 * u) {
            w = 55 * u;
            h = companyLogo.height() * w / std::max(companyLogo.width(), 1);
        }
        painter.drawImage(QRectF(left, top + (band - h) / 2, w, h), companyLogo);
        left += w + 4 * u;
    }
    if (!name.isEmpty() && right - left > 10 * u) {
        QFont font = QGuiApplication::font();
        font.setWeight(QFont::Bold);
        // With unit 10 this gives 46 pixels. The floor of 6 keeps the size positive when unit is
        // very small.
        font.setPixelSize(std::max(static_cast<int>(std::lround(4.6 * u)), 6));
        painter.setFont(font);
        painter.setPen(QColor(20, 33, 61));
        // Measuring against the painter's device makes the elision match the resolution the text
        // is drawn at.
        const QString shown =
            QFontMetricsF(font, painter.device()).elidedText(name, Qt::ElideRight, right - left);
        painter.drawText(QRectF(left, top, right - left, band), Qt::AlignLeft | Qt::AlignVCenter,
                         shown);
    }
    QPen rule(QColor(150, 150, 150));
    // A width of 2770 gives 1.108. The floor avoids a width near zero, since Qt draws a zero-width
    // pen as a one-pixel hairline.
    rule.setWidthF(std::max(rect.width() / 2500, 0.5));
    painter.setPen(rule);
    painter.drawLine(QPointF(rect.left(), top + 13 * u), QPointF(rect.right(), top + 13 * u));
    painter.restore();
    return top + 17 * u;
}
