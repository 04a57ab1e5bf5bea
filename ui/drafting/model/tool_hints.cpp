/*
 * Gives the typed-value box its default caption from the step alone: step 0 asks for a position,
 * any other for a length or point.
 */
#include "ui/drafting/model/tool_hints.h"

#include <QCoreApplication>

namespace drafting {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DraftCanvas", text);
}

} // namespace

QString inputPrompt(DraftTool, int step)
{
    return step == 0 ? tr("Primeiro ponto X;Y  (0;0 = origem)")
                     : tr("Comprimento  ·  comprimento<ângulo  ·  @dx;dy  ·  X;Y");
}

} // namespace drafting
