/*
 * Builds the title and hint labels: the title's look is set on its font, the hint's is left to the
 * style sheet through its role.
 */
#include "ui/marker/internal/properties_labels.h"

#include <QFont>
#include <QLabel>
#include <QString>
#include <QVariant>

namespace properties_labels {

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setWeight(QFont::Bold);
    // A font sized in pixels reports a point size of -1, so it grows in pixels instead.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() + 1.5);
    else
        f.setPixelSize(f.pixelSize() + 2);
    label->setFont(f);
    return label;
}

QLabel* hintLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setProperty("role", QStringLiteral("hint"));
    return label;
}

} // namespace properties_labels
