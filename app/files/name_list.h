// The lists of names in the file flows' messages: the first ten joined by ", " (or another
// separator), then " e mais N" for the others ("A, B, C" or "A, B, …, J e mais 4"), so that a
// message about many pieces still fits the status line or a message box. Any thread.
#pragma once

#include <QString>
#include <QStringList>

namespace file_messages {

// How many names a list shows before " e mais N".
inline constexpr qsizetype kNamedInList = 10;

QString nameList(const QStringList& names, const QString& separator = QStringLiteral(", "));

} // namespace file_messages
