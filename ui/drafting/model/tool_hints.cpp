#include "ui/drafting/model/tool_hints.h"

#include <QCoreApplication>

#include "core/units/units.h"

namespace drafting {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DraftCanvas", text);
}

} // namespace

QString hintText(const HintContext& c)
{
    switch (c.tool) {
    case DraftTool::Select: // tool objects, with hints of their own
    case DraftTool::Line:
    case DraftTool::Curve:
    case DraftTool::Measure:
    case DraftTool::Rectangle:
    case DraftTool::Circle:
    case DraftTool::Arc:
    case DraftTool::PointByCoord:
    case DraftTool::Trim:
    case DraftTool::Parallel:
    case DraftTool::PointOnLine:
    case DraftTool::Square:
    case DraftTool::Extend:
    case DraftTool::Corner:
    case DraftTool::Dimension:
    case DraftTool::Piece:
    case DraftTool::SplitPiece:
    case DraftTool::JoinPieces:
    case DraftTool::Fan:
    case DraftTool::Dart:
    case DraftTool::Pleat:
    case DraftTool::InnerDart:
    case DraftTool::Grade:
    case DraftTool::SeamAllowance:
    case DraftTool::Hem:
    case DraftTool::TextNotch:
    case DraftTool::Notch:
    case DraftTool::CompareMeasures:
        break;
    case DraftTool::WalkPiece:
        if (c.step == 0)
            return tr("Caminhar: clique no contorno do molde que fica parado, onde a costura "
                      "começa.");
        if (c.step == 1)
            return tr("Caminhar: clique no contorno do outro molde, no ponto que costura com o "
                      "primeiro.");
        return tr("Caminhar: mova o mouse ao longo da costura. Espaço inverte, Insert marca pique "
                  "nos dois, Enter deixa o molde encostado, clique ou Esc termina.");
    }
    return QString();
}

QString inputPrompt(DraftTool, int step)
{
    return step == 0 ? tr("Primeiro ponto X;Y  (0;0 = origem)")
                     : tr("Comprimento  ·  comprimento<ângulo  ·  @dx;dy  ·  X;Y");
}

} // namespace drafting
