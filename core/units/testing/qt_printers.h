// Readable test failures for Qt values: gtest prints a QString as its text, not as bytes.
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
