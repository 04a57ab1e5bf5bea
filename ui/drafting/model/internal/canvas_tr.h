// The translation context of every text the drafting canvas shows, for the canvas's rules that
// have no QObject of their own.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace drafting::internal {

inline QString tr(const char* text)
{
    return QCoreApplication::translate("DraftCanvas", text);
}

} // namespace drafting::internal
