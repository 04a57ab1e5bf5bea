// The drafting tools of the canvas by integer id (the ids are stable: actions, settings and the
// self tests name tools by them). Exactly one tool is current; each works in numbered steps,
// step 0 meaning that nothing is started.
//
// The list below gives each tool its id, by its place (Select is 0), and everything the pages
// show of it: the text of its action, its key, its drawn icon, the section of the pattern page
// that offers it and the help its tooltip gives. A new tool goes at the end, with its file in
// ui/drafting/tools, which the list names too (tool_list.h); the pattern page makes its action
// from its line. The test that holds each tool's id, ui/drafting/tools/tools_test.cpp, holds
// their count too (kDraftToolCount): a new tool moves it on by one. Plain data; any thread.
#pragma once

#include "ui/canvas/icon_ids.h"

namespace drafting {

// The section of the pattern page's tool bar that offers a tool, in the page's order of its
// sections; Every: the tool stands in each of them.
enum class ToolSection : int { Drafting, Pieces, Finishing, Grading, Checking, Every };

// TOOL(name, label, shortcut, icon, section, help): the text of the tool's action, its key
// sequence, its icons::Id, its ToolSection and the help text its tooltip shows.
#define TALVORA_DRAFTING_TOOLS(TOOL)                                                               \
    TOOL(Select, "Selecionar / mover ponto", "S", Select, Every,                                   \
         "Clique numa linha, ponto ou molde para selecionar; arraste um ponto para mudar de "      \
         "lugar")                                                                                  \
    TOOL(Line, "Reta", "L", Line, Drafting, "Reta com medida digitada")                            \
    TOOL(Curve, "Curva", "C", Curve, Drafting, "Curva pelos pontos clicados (Enter termina)")      \
    TOOL(Measure, "Medir", "M", Measure, Checking, "Medir distância e ângulo entre dois pontos")   \
    TOOL(Piece, "Molde", "P", Piece, Pieces, "Molde: clique numa área fechada pelas linhas")       \
    TOOL(Notch, "Pique", "N", Notch, Finishing, "Pique na linha de costura do molde")              \
    TOOL(Rectangle, "Retângulo", "R", Rect, Drafting, "Retângulo por medida (largura;altura)")     \
    TOOL(Parallel, "Paralela", "A", Parallel, Drafting, "Paralela a uma linha, a uma distância")   \
    TOOL(PointOnLine, "Ponto na linha", "O", PointOn, Drafting,                                    \
         "Ponto a uma distância da ponta, ou dividir em N partes")                                 \
    TOOL(Square, "Esquadro", "Q", Perp, Drafting,                                                  \
         "Reta perpendicular saindo de um ponto da linha")                                         \
    TOOL(Arc, "Arco", "Shift+C", Arc, Drafting, "Arco por 3 pontos ou por raio")                   \
    TOOL(Trim, "Aparar", "T", Trim, Drafting, "Tirar o pedaço da linha entre cruzamentos")         \
    TOOL(Extend, "Estender", "E", Extend, Drafting,                                                \
         "Esticar a reta até outra linha ou por medida")                                           \
    TOOL(Corner, "Canto", "K", Corner, Drafting,                                                   \
         "Fechar o canto entre duas retas (vivo ou arredondado)")                                  \
    TOOL(PointByCoord, "Ponto por coordenada", "X", CoordPoint, Drafting,                          \
         "Ponto a partir de uma referência: ΔX/ΔY ou ângulo e distância")                          \
    TOOL(Circle, "Círculo", "I", Circle, Drafting, "Círculo pelo centro e raio")                   \
    TOOL(SplitPiece, "Dividir molde", "D", SplitPiece, Pieces,                                     \
         "Corta o molde em dois por uma reta (dois pontos do contorno)")                           \
    TOOL(JoinPieces, "Unir moldes", "U", JoinPieces, Pieces,                                       \
         "Junta dois moldes pelo lado em comum")                                                   \
    TOOL(Fan, "Abrir em leque", "G", Spread, Pieces,                                               \
         "Corta e abre o molde em leque (godê, folga), girando num ponto fixo")                    \
    TOOL(Dart, "Pence (criar ou transferir)", "V", MoveDart, Pieces,                               \
         "Clique no contorno para criar uma pence; clique num bico para mudar a pence de lugar")   \
    TOOL(WalkPiece, "Caminhar molde", "W", WalkPiece, Checking,                                    \
         "Encosta um molde no outro e caminha pela costura: confere piques e medidas")             \
    TOOL(CompareMeasures, "Comparar medidas", "H", CompareLen, Checking,                           \
         "Soma lados de dois grupos e mostra a diferença (ex.: cava × cabeça da manga)")           \
    TOOL(Grade, "Graduar", "Y", Grade, Grading,                                                    \
         "Diz quanto cada ponto do molde anda em cada tamanho (P, M, G…)")                         \
    TOOL(SeamAllowance, "Margem de costura", "J", SeamTool, Finishing,                             \
         "Clique nos lados que recebem a margem da caixa (ou viram dobra)")                        \
    TOOL(Hem, "Barra", "B", HemTool, Finishing,                                                    \
         "Clique no lado da barra: dobras, largura e piques na caixa")                             \
    TOOL(TextNotch, "Pique texto", "Shift+N", TextNotch, Finishing,                                \
         "Escreve um texto ao longo do lado do molde (ex.: 1 cm para bainha)")                     \
    TOOL(Pleat, "Prega", "Shift+P", Pleat, Pieces,                                                 \
         "Prega faca ou macho: dois cliques no contorno (a linha da dobra); o molde abre o "       \
         "fundo da prega")                                                                         \
    TOOL(InnerDart, "Pence interna", "Shift+V", InnerDart, Pieces,                                 \
         "Pence fechada dentro do molde (losango com furos), num clique")                          \
    TOOL(Dimension, "Cota", "Shift+T", Dimension, Checking,                                        \
         "Medida que fica no desenho: dois pontos e o lugar do texto. Clique numa cota para "      \
         "apagar")

enum class DraftTool : int {
#define TALVORA_DRAFT_TOOL_ID(NAME, ...) NAME,
    TALVORA_DRAFTING_TOOLS(TALVORA_DRAFT_TOOL_ID)
#undef TALVORA_DRAFT_TOOL_ID
};

// What a tool's line says of it (texts in UTF-8).
struct DraftToolInfo
{
    DraftTool id;
    const char* label;
    const char* shortcut;
    icons::Id icon;
    ToolSection section;
    const char* help;
};

inline constexpr DraftToolInfo kDraftTools[] = {
#define TALVORA_DRAFT_TOOL_INFO(NAME, LABEL, SHORTCUT, ICON, SECTION, HELP)                        \
    {DraftTool::NAME, LABEL, SHORTCUT, icons::Id::ICON, ToolSection::SECTION, HELP},
    TALVORA_DRAFTING_TOOLS(TALVORA_DRAFT_TOOL_INFO)
#undef TALVORA_DRAFT_TOOL_INFO
};

inline constexpr int kDraftToolCount = static_cast<int>(sizeof kDraftTools / sizeof kDraftTools[0]);

constexpr const DraftToolInfo& toolInfo(DraftTool tool)
{
    return kDraftTools[static_cast<int>(tool)];
}

} // namespace drafting
