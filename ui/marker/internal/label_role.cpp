/*
 * Stores the role as a dynamic property and restyles the label by hand, as Qt does not re-evaluate
 * property selectors by itself.
 */
#include "ui/marker/internal/label_role.h"

#include <QLabel>
#include <QStyle>
#include <QVariant>

void setLabelRole(QLabel* label, const char* role)
{
    label->setProperty("role", QString::fromLatin1(role));
    label->style()->unpolish(label);
    label->style()->polish(label);
}
