/*
 * Compares paths through QFileInfo, so two spellings of one existing file match.
 */
#include "app/shell/page.h"

#include <QFileInfo>

bool Page::sameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a) == QFileInfo(b);
}
