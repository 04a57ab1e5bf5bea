#include "app/recovery/file_names.h"

#include <QRegularExpression>

QString sanitizeFileName(QString text)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9 _\\-\\x{00C0}-\\x{00FF}]"));
    text.replace(unsafe, QStringLiteral("_"));
    text = text.trimmed();
    if (text.isEmpty())
        return QStringLiteral("sem_nome");
    return text.left(60);
}
