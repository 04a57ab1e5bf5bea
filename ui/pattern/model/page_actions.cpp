/*
 * Builds the action table and the layouts of the toolbar's sections and groups, and answers
 * lookups on them. Command rows are written out by hand, while tool rows are copied from the
 * drafting tool list. Both go through tableRows() and withEveryTool() into one vector that
 * actionRows() builds on its first call and shares from then on. Lookups by id index straight into
 * that vector, so a row's place and its id must agree. The layouts hold ids only, and
 * sectionEntries() joins them with the tool rows that follow the table.
 */
#include "ui/pattern/model/page_actions.h"

#include "ui/canvas/icon_ids.h"

#include <algorithm>

namespace pattern_page {

namespace {

namespace icon {
using enum icons::Id;
} // namespace icon

// Marks a row without a platform sequence; shortcutOf() compares with this same value before it
// looks at the row's own key text.
constexpr QKeySequence::StandardKey kNone = QKeySequence::UnknownKey;

using A = PageActionId;
using T = drafting::DraftTool;

// A command: no tool, not checkable unless said.
ActionRow command(A id, const char* text, QKeySequence::StandardKey standard, const char* keys,
                  icons::Id iconId, const char* help, bool checkable = false)
{
    // The -1 is what tells a command from a tool: tool numbers start at 0, and the lookups test
    // for tool >= 0.
    return {id, text, standard, keys, static_cast<int>(iconId), help, -1, checkable};
}

// A tool, as its line of the tool list says.
ActionRow tool(A id, T toolId)
{
    // Label, shortcut, icon and help come from the tool's own line, so a change there reaches the
    // row without an edit here. The row keeps the text pointers and copies no characters, so the
    // strings must live as long as the rows do.
    const drafting::DraftToolInfo& t = drafting::toolInfo(toolId);
    const int iconId = static_cast<int>(t.icon);
    // Tools are checkable without exception, and their shortcut is always a fixed text, never a
    // platform sequence.
    return {id, t.label, kNone, t.shortcut, iconId, t.help, static_cast<int>(toolId), true};
}

// The table: every command, and where each tool stands among them.
std::vector<ActionRow> tableRows()
{
    // The order is binding: the row at index i must carry id i + 1, because actionRow() finds rows
    // by position. Select, for example, is the eighth row, at index 7, with id 8. A row put in or
    // moved here needs the same change in PageActionId, or every later id would fetch its
    // neighbour's row.
    return {
        command(A::NewDraft, "Nova modelagem", QKeySequence::New, nullptr, icon::New,
                "Começar uma modelagem em branco"),
        command(A::OpenDraft, "Abrir modelagem…", QKeySequence::Open, nullptr, icon::Open,
                "Abrir uma modelagem salva (.mod)"),
        command(A::ImportPieces, "Importar moldes (PLT/DXF)…", kNone, "Ctrl+I", icon::Import,
                "Trazer moldes de outro sistema (PLT, HPGL, DXF) para a modelagem, como linhas "
                "editáveis"),
        command(A::Save, "Salvar", QKeySequence::Save, nullptr, icon::Save,
                "Salvar a modelagem (.mod)"),
        command(A::SaveAs, "Salvar como…", kNone, "Ctrl+Shift+S", icon::Save,
                "Salva a modelagem com outro nome ou em outra pasta (.mod)"),
        command(A::Undo, "Desfazer", QKeySequence::Undo, nullptr, icon::Undo,
                "Volta o último passo"),
        command(A::Redo, "Refazer", kNone, "Ctrl+Y", icon::Redo,
                "Faz de novo o passo que foi desfeito"),
        tool(A::Select, T::Select),
        tool(A::Line, T::Line),
        tool(A::Curve, T::Curve),
        tool(A::Measure, T::Measure),
        command(A::Delete, "Apagar", QKeySequence::Delete, nullptr, icon::Remove,
                "Apagar o que está selecionado (linhas, pontos ou moldes)"),
        command(A::SelectAll, "Selecionar todas as linhas", kNone, "Ctrl+A", icon::Select,
                "Seleciona todas as linhas e pontos do desenho (os moldes não entram) — depois "
                "Delete apaga"),
        command(A::Fit, "Ajustar à tela", kNone, "F", icon::Fit,
                "Mostra o desenho inteiro na tela"),
        command(A::Magnet, "Ímã", kNone, "F9", icon::Magnet, "Ligar/desligar todos os ímãs", true),
        tool(A::Rectangle, T::Rectangle),
        tool(A::Parallel, T::Parallel),
        tool(A::PointOnLine, T::PointOnLine),
        tool(A::Square, T::Square),
        tool(A::Arc, T::Arc),
        tool(A::Trim, T::Trim),
        tool(A::Extend, T::Extend),
        tool(A::Corner, T::Corner),
        tool(A::Circle, T::Circle),
        tool(A::SplitPiece, T::SplitPiece),
        tool(A::JoinPieces, T::JoinPieces),
        command(A::Opposite, "Lado oposto", kNone, "Shift+M", icon::Opposite,
                "Cria ao lado o molde espelhado (lado esquerdo/direito) que acompanha o original: "
                "mudou o original, ele muda junto. Molde em par vira os dois moldes à vista."),
        tool(A::Fan, T::Fan),
        tool(A::WalkPiece, T::WalkPiece),
        tool(A::CompareMeasures, T::CompareMeasures),
        command(A::SeamLinks, "Vínculos de costura…", kNone, "Shift+H", icon::SeamLinks,
                "Um molde acompanha o comprimento de outro (gola ← decote, manga ← cava, cós ← "
                "cintura, elástico ← perna): mudou a origem, o destino se ajusta sozinho, também "
                "na gradação"),
        tool(A::SeamAllowance, T::SeamAllowance),
        tool(A::Hem, T::Hem),
        tool(A::TextNotch, T::TextNotch),
        command(A::ShowMenu, "Mostrar…", kNone, nullptr, icon::ShowMenu,
                "Escolha o que aparece nos moldes"),
        tool(A::Grade, T::Grade),
        command(A::Sizes, "Tamanhos…", kNone, "Ctrl+T", icon::Sizes,
                "Tamanhos da gradação e o tamanho base"),
        command(A::ShowSizes, "Mostrar os tamanhos", kNone, "Shift+Y", icon::ShowSizes,
                "Mostra os contornos de todos os tamanhos em volta do base", true),
        tool(A::Dart, T::Dart),
        tool(A::PointByCoord, T::PointByCoord),
        tool(A::Piece, T::Piece),
        tool(A::Notch, T::Notch),
        command(A::ExportPlt, "Exportar PLT dos moldes…", kNone, "Ctrl+E", icon::Export,
                "Grava os moldes num arquivo PLT para plotter ou outro programa"),
        command(A::SendToMarker, "Enviar moldes para o Encaixe", kNone, "Ctrl+Shift+E",
                icon::SendMarker,
                "Leva os moldes (margem, piques, fio, quantidade, par e linhas internas) para o "
                "Encaixe"),
        tool(A::Pleat, T::Pleat),
        tool(A::InnerDart, T::InnerDart),
        tool(A::Dimension, T::Dimension),
        command(A::CopyLines, "Copiar linhas", QKeySequence::Copy, nullptr, icon::Copy,
                "Copiar as linhas selecionadas"),
        command(A::CutLines, "Recortar linhas", QKeySequence::Cut, nullptr, icon::Cut,
                "Recortar as linhas selecionadas"),
        command(A::PasteLines, "Colar linhas", QKeySequence::Paste, nullptr, icon::Paste,
                "Colar as linhas copiadas, ao lado"),
        command(A::InvertSelection, "Inverter seleção", kNone, "Ctrl+Shift+I", icon::Select,
                "As linhas não selecionadas passam a ser as selecionadas"),
        command(A::ConvertToSeam, "Converter em costura…", kNone, nullptr, icon::SeamTool,
                "O contorno do molde passa a ser a linha de corte: a costura entra para dentro na "
                "medida da margem"),
        command(A::PieceToLines, "Molde → linhas", kNone, nullptr, icon::Line,
                "O contorno do molde (importado ou solto) vira linhas do desenho, e o molde fica "
                "ligado a elas"),
        command(
            A::NotchSeries, "Piques em série…", kNone, nullptr, icon::Notch,
            "Vários piques no lado selecionado: dividindo em partes iguais ou a cada tantos cm"),
        command(A::RetypeNotches, "Trocar tipo dos piques", kNone, nullptr, icon::Notch,
                "Todos os piques dos moldes selecionados passam para o tipo e tamanho atuais do "
                "pique"),
        command(A::DigitizePhoto, "Digitalizar foto…", kNone, "Ctrl+Shift+D", icon::Photo,
                "Tira os moldes de uma foto (papel sobre fundo escuro, no quadro de "
                "digitalização): contorno, cantos, curvas e piques viram moldes da modelagem"),
        command(A::SeparateSizes, "Separar tamanhos", kNone, nullptr, icon::Sizes,
                "Cria um molde de cada tamanho (sem gradação), à direita"),
        command(A::GradingRules, "Regras de gradação…", kNone, nullptr, icon::Grade,
                "Guardar a regra do ponto com um nome e aplicar em outros pontos ou modelagens"),
        command(A::ModelData, "Propriedades do modelo…", kNone, nullptr, icon::Properties,
                "Referência, coleção, cliente, autor, tecido e observações (vão no arquivo)"),
        command(A::RestorePoints, "Pontos de restauração…", kNone, nullptr, icon::Restore,
                "Guardar como está agora e voltar a esse ponto depois"),
        command(A::RemoveDimensions, "Apagar todas as cotas", kNone, nullptr, icon::Remove,
                "Remove todas as cotas do desenho (Ctrl+Z desfaz)"),
        command(A::PieceList, "Lista de moldes", kNone, nullptr, icon::MoldList,
                "Mostrar/esconder a lista de moldes", true),
    };
}

// Wraps an id as a layout entry that is not a separator.
Entry act(A id)
{
    return {false, id};
}

// The id is only a filler, and it equals a real action's. Code that reads entries must therefore
// test the separator flag first, or it would take each separator for Select.
const Entry kSeparator{true, A::Select};

} // namespace

// The references handed out stay valid until the program ends, since the vector is const and is
// never rebuilt.
const std::vector<ActionRow>& actionRows()
{
    // Filled once, on the first call, which C++ makes safe when threads race for it. Nothing
    // called while it is being filled may call actionRows() again, as that would re-enter the
    // initialisation; withEveryTool() for this reason works on the vector it is given.
    static const std::vector<ActionRow> rows = withEveryTool(tableRows());
    return rows;
}

// Counts the tools added after the table too, so it can exceed kTableRowCount.
int actionCount()
{
    return static_cast<int>(actionRows().size());
}

// Constant-time lookup that relies on the id order.
const ActionRow& actionRow(PageActionId id)
{
    // Ids start at 1 and indexes at 0, so id 12 (Delete) reads index 11. There is no range check:
    // the id must lie in 1 to actionCount(). An id of 0 would turn into a huge unsigned index.
    return actionRows()[static_cast<std::size_t>(static_cast<int>(id) - 1)];
}

// Takes the rows by value, so the caller's vector is left as it was. A list that already holds
// every tool comes back unchanged.
std::vector<ActionRow> withEveryTool(std::vector<ActionRow> rows)
{
    // Each tool is compared with the rows as they grow, including those added in earlier rounds,
    // so no tool is added twice.
    for (const drafting::DraftToolInfo& t : drafting::kDraftTools) {
        const int id = static_cast<int>(t.id);
        // The new id is the row count plus one: after 62 rows the first added tool gets 63, the
        // next 64. This continues the numbering only if the incoming rows are numbered from 1
        // without gaps. Such ids have no enumerator, which the fixed int type of PageActionId
        // permits.
        if (std::none_of(rows.begin(), rows.end(),
                         [id](const ActionRow& r) { return r.tool == id; }))
            rows.push_back(tool(static_cast<A>(static_cast<int>(rows.size()) + 1), t.id));
    }
    return rows;
}

// Chooses between the two ways a row can name its shortcut.
QKeySequence shortcutOf(const ActionRow& row)
{
    // The platform sequence wins over the key text when a row has both.
    if (row.standardKey != QKeySequence::UnknownKey)
        return QKeySequence(row.standardKey);
    // A null key text means no shortcut and gives an empty sequence.
    return row.keys ? QKeySequence(QString::fromUtf8(row.keys)) : QKeySequence();
}

// Scans the rows in id order, and the first match wins.
PageActionId actionOfTool(int toolId)
{
    // The test for tool >= 0 keeps an argument of -1 from matching the first command row, whose
    // tool is also -1; that argument ends in the Select fallback as well.
    for (const ActionRow& row : actionRows())
        if (row.tool >= 0 && row.tool == toolId)
            return row.id;
    // Callers can't tell this fallback from a real match on the Select tool, so an unknown number
    // such as 99 looks the same as Select.
    return A::Select;
}

QString sectionName(int section)
{
    // One name for each section, in section order; the array must keep at least kSectionCount
    // entries, since the check below is against that constant and not against the array.
    static const char* const names[] = {"Traçado", "Moldes", "Acabamento", "Gradação", "Conferir"};
    // The range test comes before the array is read, so an index such as -1 or 5 gives an empty
    // string.
    return section >= 0 && section < kSectionCount ? QString::fromUtf8(names[section]) : QString();
}

// Follows the same order and the same range rule as sectionName().
QString sectionTooltip(int section)
{
    static const char* const tips[] = {
        "Retas, curvas, formas e construção (paralela, perpendicular, aparar…)",
        "Criar molde e mexer nele: dividir, unir, leque, pence",
        "Margem de costura, barra, piques e pique texto",
        "Tamanhos e regras de gradação",
        "Medir, caminhar um molde no outro, comparar medidas, vínculos de costura",
    };
    return section >= 0 && section < kSectionCount ? QString::fromUtf8(tips[section]) : QString();
}

namespace {

// Where the table places its actions in section i.
Entries sectionLayout(int section)
{
    switch (section) {
    case 0:
        // Select opens this section and the four others, so it can be reached whichever section is
        // shown.
        return {act(A::Select),   act(A::Line),        act(A::Curve),  act(A::Rectangle),
                act(A::Circle),   act(A::Arc),         kSeparator,     act(A::PointByCoord),
                act(A::Parallel), act(A::PointOnLine), act(A::Square), act(A::Trim),
                act(A::Extend),   act(A::Corner)};
    case 1:
        return {act(A::Select),
                act(A::Piece),
                act(A::DigitizePhoto),
                kSeparator,
                act(A::SplitPiece),
                act(A::JoinPieces),
                act(A::Fan),
                act(A::Dart),
                act(A::Pleat),
                act(A::InnerDart),
                kSeparator,
                act(A::Opposite),
                act(A::SeamLinks),
                act(A::ConvertToSeam),
                act(A::PieceToLines)};
    case 2:
        return {act(A::Select), act(A::SeamAllowance), act(A::Hem),           kSeparator,
                act(A::Notch),  act(A::NotchSeries),   act(A::RetypeNotches), act(A::TextNotch)};
    case 3:
        return {act(A::Select), act(A::Grade),        act(A::Sizes),        act(A::ShowSizes),
                kSeparator,     act(A::GradingRules), act(A::SeparateSizes)};
    case 4:
        // SeamLinks also stands in section 1. An action may be placed in several sections, and
        // sectionOf() then reports the lowest.
        return {act(A::Select),    act(A::Measure),         act(A::Dimension),
                act(A::WalkPiece), act(A::CompareMeasures), act(A::SeamLinks)};
    default:
        // An index outside the sections gives no entries.
        return {};
    }
}

} // namespace

// Joins the fixed layout with the tools that the table leaves out, so a new line in the tool list
// shows up in its section without an edit here.
Entries sectionEntries(int section)
{
    Entries entries = sectionLayout(section);
    // Leaves before the loop, which would otherwise append tools marked Every even to a section
    // that does not exist.
    if (section < 0 || section >= kSectionCount)
        return entries;
    // The rows after the table's last (the piece list's) are tools.
    const std::vector<ActionRow>& rows = actionRows();
    // PieceList has id 62, so begin() + 62 is the first row past the table. When the table places
    // every tool this is already end() and the loop does nothing.
    for (auto row = rows.begin() + static_cast<int>(A::PieceList); row != rows.end(); ++row) {
        // The cast needs a real tool number; it holds because withEveryTool() appends nothing but
        // tool rows.
        const drafting::ToolSection s = drafting::toolInfo(static_cast<T>(row->tool)).section;
        // A tool marked Every goes into all the sections, any other into the one whose number
        // equals its own. Added tools follow the last entry with no separator between.
        if (s == drafting::ToolSection::Every || static_cast<int>(s) == section)
            entries.push_back(act(row->id));
    }
    return entries;
}

// Rebuilds each section's entries as it searches, so the added tools are found too.
int sectionOf(PageActionId id)
{
    for (int s = 0; s < kSectionCount; ++s) {
        const Entries entries = sectionEntries(s);
        // Skipping separators matters because they carry Select's id.
        if (std::any_of(entries.begin(), entries.end(),
                        [id](const Entry& e) { return !e.separator && e.id == id; }))
            return s;
    }
    // Reached by actions that stand only in the file or edit group, such as Undo, and by those in
    // no layout, such as SaveAs.
    return -1;
}

// DigitizePhoto stands here and in section 1, so sectionOf() gives 1 for it; this group itself is
// never searched.
Entries fileGroup()
{
    return {act(A::NewDraft),      act(A::OpenDraft), act(A::ImportPieces),
            act(A::DigitizePhoto), act(A::Save),      act(A::ExportPlt),
            act(A::SendToMarker),  act(A::PieceList), act(A::ModelData),
            act(A::RestorePoints), kSeparator};
}

// The leading separator sets the group off from whatever is placed before it.
Entries editGroup()
{
    return {kSeparator,  act(A::Delete), act(A::Magnet), act(A::ShowMenu),
            act(A::Fit), kSeparator,     act(A::Undo),   act(A::Redo)};
}

} // namespace pattern_page
