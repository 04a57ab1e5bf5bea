#include "ui/drafting/model/tool_hints.h"

#include <QCoreApplication>

#include "core/units/units.h"

namespace drafting {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DraftCanvas", text);
}

// The hint of tools whose text depends only on whether a step was started.
QString stepHint(const HintContext& c, const char* first, const char* later)
{
    return tr(c.step == 0 ? first : later);
}

} // namespace

QString hintText(const HintContext& c)
{
    const bool later = c.step != 0;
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
        break;
    case DraftTool::Notch:
        return tr("Pique: clique na linha de costura de um molde (ímã no meio e nas pontas da "
                  "aresta). Clicar num pique tira. Tipo e medidas no painel.");
    case DraftTool::SplitPiece:
        return stepHint(c,
                        "Dividir molde: clique um ponto no contorno do molde (ímã nos cantos e no "
                        "meio dos lados).",
                        "Dividir molde: clique o outro ponto do contorno. O corte é reto, por "
                        "dentro do molde. Esc recomeça.");
    case DraftTool::JoinPieces:
        return stepHint(c, "Unir moldes: clique o lado do primeiro molde.",
                        "Unir moldes: clique o lado do outro molde que encosta nele. O segundo "
                        "molde vem até o primeiro.");
    case DraftTool::Fan:
        return stepHint(c, "Abrir em leque: clique o ponto que fica parado (ex.: na cintura).",
                        "Abrir em leque: clique onde o corte chega (ex.: na barra); a prévia "
                        "mostra o resultado. Abertura na caixa.");
    case DraftTool::Dart:
        if (!later)
            return tr("Pence: clique num bico (laranja) para mudar a pence de lugar, ou em "
                      "qualquer ponto do contorno para criar uma.");
        return c.dartTransferring
                   ? tr("Transferir pence: clique no contorno onde a pence nova vai sair. Mesmo "
                        "ângulo, mesmo bico.")
                   : tr("Criar pence: clique onde fica o bico (dentro do molde) ou digite o "
                        "comprimento na caixa e Enter.");
    case DraftTool::WalkPiece:
        if (c.step == 0)
            return tr("Caminhar: clique no contorno do molde que fica parado, onde a costura "
                      "começa.");
        if (c.step == 1)
            return tr("Caminhar: clique no contorno do outro molde, no ponto que costura com o "
                      "primeiro.");
        return tr("Caminhar: mova o mouse ao longo da costura. Espaço inverte, Insert marca pique "
                  "nos dois, Enter deixa o molde encostado, clique ou Esc termina.");
    case DraftTool::CompareMeasures:
        return tr("Comparar: clique nos lados do grupo %1 (ex.: cava da frente e das costas); "
                  "Espaço troca de grupo (ex.: cabeça da manga). A diferença aparece na caixa.")
            .arg(c.compareGroup);
    case DraftTool::Grade:
        return c.hasSizes
                   ? tr("Graduar: clique num ponto numerado e diga quanto ele anda em cada "
                        "tamanho (tabela ou incremento). Copiar/Colar leva para outro ponto. "
                        "Pontinhos sem número (meio de curva) acompanham sozinhos.")
                   : tr("Graduar: primeiro defina os tamanhos (P M G GG…) no botão da caixa.");
    case DraftTool::SeamAllowance:
        return tr("Margem: clique nos lados que recebem a margem da caixa (ou viram dobra). O "
                  "botão da caixa converte a margem em contorno.");
    case DraftTool::Hem:
        return tr("Barra: clique no lado da barra; largura, dobras e piques na caixa.");
    case DraftTool::TextNotch:
        return tr("Pique texto: escreva na caixa e clique no lado do molde onde o texto fica.");
    case DraftTool::Pleat:
        if (!later)
            return tr("Prega: clique no contorno onde ela começa (o lado que fica parado).");
        return tr("Prega: clique o outro ponto do contorno. A linha entre os dois cliques é a "
                  "dobra; o lado de lá abre %1 (%2). Esc recomeça.")
            .arg(units::format((c.boxPleat ? 4 : 2) * c.pleatDepth),
                 c.boxPleat ? tr("macho") : tr("faca"));
    case DraftTool::InnerDart:
        return tr("Pence interna: clique dentro do molde, no meio da pence. Largura, comprimento e "
                  "ângulo no painel.");
    }
    return QString();
}

QString inputPrompt(DraftTool, int step)
{
    return step == 0 ? tr("Primeiro ponto X;Y  (0;0 = origem)")
                     : tr("Comprimento  ·  comprimento<ângulo  ·  @dx;dy  ·  X;Y");
}

} // namespace drafting
