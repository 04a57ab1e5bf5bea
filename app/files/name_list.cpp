/*
 * Joins the leading names of a list into message text and sums up the rest as a number.
 */
#include "app/files/name_list.h"

namespace file_messages {

QString nameList(const QStringList& names, const QString& separator)
{
    QString list = QStringList(names.mid(0, kNamedInList)).join(separator);
    // With 12 names, ten are shown and " e mais 2" follows; exactly ten get no ending.
    if (names.size() > kNamedInList)
        list += QStringLiteral(" e mais %1").arg(names.size() - kNamedInList);
    return list;
}

} // namespace file_messages
