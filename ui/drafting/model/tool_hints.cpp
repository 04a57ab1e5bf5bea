#include "ui/drafting/model/tool_hints.h"

#include <QCoreApplication>

#include "core/units/units.h"

namespace drafting {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DraftCanvas", text);
}

QString unitName()
{
    return units::unitName(units::current());
}

QString selectHint(const HintContext& c)
{
    if (c.pieceSelected && c.side >= 0)
        return tr("Aresta selecionada: margem, canto e dobra no painel. Clique em outra aresta do "
                  "molde ou fora para sair.");
    if (c.pieceSelected)
        return tr("Molde selecionado: arraste por dentro para mudar de lugar (setas também), "
                  "clique numa aresta para margem e canto. Ctrl+clique ou uma caixa seleciona "
                  "vários. Delete apaga.");
    if (c.pointSelected)
        return tr("Ponto: arraste, use as setas (1 mm; Shift = 1 cm) ou digite x;y / @dx;dy. "
                  "Duplo clique abre a posição.");
    if (c.lineSelected)
        return tr("Linha selecionada: arraste as alças da curva, duplo clique insere um ponto, "
                  "Delete apaga. Comprimento e \"linha auxiliar\" no painel.");
    return tr("Selecionar: clique numa linha ou ponto. Roda = zoom no cursor; botão do meio = "
              "arrastar a vista.");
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
    case DraftTool::Select:
        return selectHint(c);
    case DraftTool::Line: // tool objects, with hints of their own
    case DraftTool::Curve:
    case DraftTool::Measure:
    case DraftTool::Rectangle:
    case DraftTool::Circle:
    case DraftTool::Arc:
    case DraftTool::PointByCoord:
    case DraftTool::Trim:
    case DraftTool::Piece:
        break;
    case DraftTool::Notch:
        return tr("Pique: clique na linha de costura de um molde (ímã no meio e nas pontas da "
                  "aresta). Clicar num pique tira. Tipo e medidas no painel.");
    case DraftTool::Parallel:
        return stepHint(c, "Paralela: clique na linha de base.",
                        "Paralela: clique do lado onde ela vai (distância do painel) ou digite a "
                        "distância. Esc escolhe outra linha.");
    case DraftTool::PointOnLine:
        return stepHint(c, "Ponto: clique na linha, perto da ponta de onde a medida começa.",
                        "Ponto: clique onde vai o ponto, digite a distância da ponta marcada, ou "
                        "/N para dividir em N partes. Esc troca a linha.");
    case DraftTool::Square:
        return stepHint(c,
                        "Esquadro: clique no ponto da linha de onde ele sai (ímã: ponta, meio, "
                        "pontos).",
                        "Esquadro: clique até onde vai ou digite o comprimento (o lado é o do "
                        "mouse).");
    case DraftTool::Extend:
        return tr("Estender: clique perto da ponta da reta para esticar até a próxima linha, ou "
                  "pare o mouse ali e digite quanto esticar.");
    case DraftTool::Corner:
        return stepHint(c,
                        "Canto: clique na primeira reta, no pedaço que fica. Raio no painel (0 = "
                        "canto vivo).",
                        "Canto: clique na segunda reta, no pedaço que fica.");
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
    case DraftTool::WalkPiece: // tool objects
    case DraftTool::CompareMeasures:
    case DraftTool::Grade:
        break;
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
    case DraftTool::Dimension:
        if (c.step == 0)
            return tr("Cota: clique o 1º ponto (ou clique numa cota para apagar).");
        if (c.step == 1)
            return tr("Cota: clique o 2º ponto.");
        return tr("Cota: leve o mouse para o lado e clique onde fica a medida. Esc cancela.");
    }
    return QString();
}

QString inputPrompt(DraftTool tool, int step)
{
    switch (tool) {
    case DraftTool::Select:
        return tr("Nova posição X;Y  ou  @dx;dy");
    case DraftTool::Parallel:
        return tr("Distância da paralela em %1").arg(unitName());
    case DraftTool::PointOnLine:
        return tr("Distância da ponta marcada  ·  /N divide em N partes");
    case DraftTool::Square:
        return tr("Comprimento do esquadro em %1").arg(unitName());
    case DraftTool::Extend:
        return tr("Quanto esticar em %1 (negativo encurta)").arg(unitName());
    case DraftTool::Corner:
        return tr("Raio do canto em %1 (0 = canto vivo)").arg(unitName());
    default:
        break;
    }
    return step == 0 ? tr("Primeiro ponto X;Y  (0;0 = origem)")
                     : tr("Comprimento  ·  comprimento<ângulo  ·  @dx;dy  ·  X;Y");
}

} // namespace drafting
