/*
 * Turns a fixed list of rows into the window's QActions and decides when they are enabled and when
 * their handlers may run. The constructor creates the actions, then the mode actions, then the
 * icons, and stores the row actions in arrays indexed by ActionId, which action() and
 * whileNesting() read. Handlers come later through wire() and wireToggled(), which ask the busy
 * test at the moment a command fires, so the test may be set after wiring. Enabling by page is
 * separate: it uses a list that makeAction fills and enableForMode walks.
 */
#include "app/shell/action_table.h"

#include "ui/foundation/command_action.h"
#include "ui/foundation/icons.h"

#include <QAction>
#include <QUndoGroup>
#include <QWidget>

namespace {

// One command before it becomes a QAction. A row that leaves out the last two fields gets the
// stricter choice: enabled on the marker page only, and refused during a nesting run. A command
// that should work elsewhere or during a run must say so.
struct Row
{
    ActionId id;
    const char* text;
    // An empty sequence, written {} in the rows, means the command has no shortcut.
    QKeySequence shortcut;
    const char* help; // "" for none
    ActionScope scope = ActionScope::MarkerPage;
    WhileNesting nesting = WhileNesting::Refused;
};

// Takes the platform's first binding for the key, so Open, Save and Print follow the system's
// convention.
QKeySequence standard(QKeySequence::StandardKey key)
{
    return QKeySequence(key);
}

QKeySequence keys(const char* text)
{
    return QKeySequence(QString::fromLatin1(text));
}

// The rows made by makeAction, in creation order (undo and redo are the undo group's).
std::vector<Row> tableRows()
{
    using A = ActionId;
    // The order here sets the order of all(), while action() finds a row by id, so moving a row
    // doesn't break lookups. An id with neither a row here nor special handling in buildRows would
    // leave a null pointer in its slot.
    return {
        {A::Open, "Abrir encaixe…", standard(QKeySequence::Open),
         "Abrir um encaixe salvo (.tlx) numa aba nova"},
        {A::Save, "Salvar", standard(QKeySequence::Save), "Salvar o encaixe desta aba (.tlx)"},
        {A::SaveAs, "Salvar como…", keys("Ctrl+Shift+S"), "Salvar o encaixe com outro nome"},
        {A::Merge,
         "Unir encaixe…",
         {},
         "Traz um encaixe salvo para o fim deste (os dois ficam no mesmo risco)"},
        {A::Print, "Imprimir / relatório…", standard(QKeySequence::Print),
         "Imprimir o risco reduzido e o relatório de consumo, ou salvar em PDF"},
        {A::Fix, "Fixar / soltar peça", keys("P"),
         "Fixa as peças selecionadas onde estão: o encaixe automático (com \"manter as "
         "fixadas\") não mexe nelas"},
        {A::UnfixedOffFabric,
         "Tirar do tecido as não fixadas",
         {},
         "Leva para baixo do tecido todas as peças não fixadas, para começar o encaixe à mão"},
        {A::RestoreDeleted,
         "Restaurar peças apagadas",
         {},
         "Traz de volta todas as peças apagadas (Del), para baixo do tecido"},
        // The cloud commands work on every page; CloudCommands gives them their handlers.
        {A::OpenFromCloud,
         "Abrir da nuvem (OneDrive)…",
         {},
         "Lista as modelagens, encaixes ou fichas do seu OneDrive (conforme o modo) e abre o "
         "escolhido",
         ActionScope::Window,
         WhileNesting::Runs},
        {A::SaveToCloud,
         "Salvar na nuvem (OneDrive)…",
         {},
         "Salva o arquivo deste modo no OneDrive. Depois, Ctrl+S salva neste computador e envia "
         "para a nuvem",
         ActionScope::Window,
         WhileNesting::Runs},
        {A::CloudConnect,
         "Conectar OneDrive…",
         {},
         "Entra com a conta Microsoft (Hotmail, Outlook, Live ou do trabalho) para salvar na "
         "nuvem",
         ActionScope::Window,
         WhileNesting::Runs},
        {A::SplitFabric,
         "Separar por tecido",
         {},
         "Um encaixe (aba) para cada tecido: tecido 1, forro (tecido 2), entretela (tecido 3)…"},
        {A::CompareWidths,
         "Comparar larguras…",
         {},
         "Encaixa as mesmas peças em várias larguras de tecido e mostra qual gasta menos"},
        {A::BatchQueue,
         "Fila de encaixes…",
         {},
         "Encaixa vários arquivos um depois do outro, em segundo plano",
         ActionScope::MarkerPage,
         WhileNesting::Runs},
        {A::Import, "Importar…", keys("Ctrl+I"),
         "Importar moldes em DXF, PLT ou ISO Faca (também dá para arrastar)"},
        {A::Nest, "Encaixar automaticamente", keys("N"),
         "Encaixe automático na largura definida no painel"},
        {A::Export, "Saída: PLT, ISO, DXF…", keys("Ctrl+E"),
         "PLT (HP-GL ou HP-GL/2), ISO 6983 para mesa de corte ou DXF-AAMA do risco"},
        {A::New, "Novo", keys("Ctrl+T"), "Novo encaixe em branco, numa nova aba"},
        {A::CloseTab, "Fechar aba", keys("Ctrl+W"),
         "Fecha a aba do encaixe atual (pergunta antes se tiver algo sem salvar)"},
        {A::Test200, "Gerar teste: 200 peças", keys("Ctrl+1"), ""},
        {A::Test2000, "Gerar teste: 2.000 peças", keys("Ctrl+2"), ""},
        {A::Test5000, "Gerar teste: 5.000 peças", keys("Ctrl+3"), ""},
        {A::Fit, "Ajustar à tela", keys("F"), "Mostra o encaixe inteiro na tela",
         ActionScope::MarkerPage, WhileNesting::Runs},
        {A::CanvasBenchmark, "Medir desempenho do canvas", keys("F3"), ""},
        {A::MagnetBenchmark, "Medir ímã / colisão", keys("Shift+F3"), ""},
        {A::Magnet, "Ímã", keys("M"),
         "Ímã: ao soltar, a peça desliza até encostar (Alt ao soltar desliga)",
         ActionScope::MarkerPage, WhileNesting::Runs},
        {A::Rotate, "Girar 180°", keys("R"),
         "Gira as peças selecionadas meia volta, mantendo o fio"},
        {A::Mirror, "Espelhar", keys("E"), "Espelha as peças selecionadas (vira o lado do tecido)"},
        {A::PushLeft, "Encostar ←", keys("Shift+Left"), "Encostar à esquerda"},
        {A::PushRight, "Encostar →", keys("Shift+Right"), "Encostar à direita"},
        {A::PushUp, "Encostar ↑", keys("Shift+Up"), "Encostar acima"},
        {A::PushDown, "Encostar ↓", keys("Shift+Down"), "Encostar abaixo"},
        {A::RemoveFromMarker, "Tirar do encaixe", keys("Delete"),
         "Tira as peças selecionadas do risco (vão para baixo do tecido). Continuam na grade: o "
         "encaixe automático coloca de volta; Ctrl+Z desfaz"},
        {A::Properties, "Propriedades…", keys("Ctrl+Return"),
         "Propriedades do encaixe: nome, largura, quantidades por peça e tamanho, nomes"},
        {A::ClearSelection, "Limpar seleção", keys("Escape"), "Tira a seleção de todas as peças"},
        {A::TogglePanel, "Mostrar/ocultar painel", keys("Ctrl+B"),
         "Esconde ou mostra o painel da direita para ganhar espaço na tela",
         ActionScope::MarkerPage, WhileNesting::Runs},
        {A::Palette, "Paleta de comandos", keys("Ctrl+K"),
         "Procura qualquer comando pelo nome e executa", ActionScope::Window, WhileNesting::Runs},
        {A::Manual, "Manual passo a passo", keys("F1"),
         "Abre o manual com telas: digitalização (quadro com semicírculos e quadro liso), "
         "modelagem, gradação, vínculos, ficha técnica, encaixe e saída",
         ActionScope::Window, WhileNesting::Runs},
    };
}

} // namespace

const std::array<QString, Mode::Count>& ActionTable::modeNames()
{
    // Built on the first call and shared afterwards. The order must match the Mode values, because
    // buildModeActions uses the mode number as the index.
    static const std::array<QString, Mode::Count> names = {
        QStringLiteral("Modelagem"), QStringLiteral("Gradação"), QStringLiteral("Encaixe"),
        QStringLiteral("Ficha técnica")};
    return names;
}

// Both pointers must be valid here: actions are added to the window, and undo and redo are created
// from the group, during construction.
ActionTable::ActionTable(QWidget* window, QUndoGroup* undo)
    : QObject(window), window_(window), undo_(undo)
{
    buildRows();
    buildModeActions();
    // Must come after buildRows, because it dereferences the actions of the rows, undo and redo
    // included.
    setIcons();
}

QString ActionTable::tooltipFor(const QString& text, const QKeySequence& shortcut,
                                const QString& help)
{
    return commands::tooltip(commands::TooltipWording::TextShortcutHelp, text, shortcut, help);
}

// May also be called after construction. The scope is only recorded here, so a marker command
// added later follows the page from the next enableForMode call on.
QAction* ActionTable::makeAction(const QString& text, const QKeySequence& shortcut,
                                 const QString& help, ActionScope scope)
{
    QAction* a = commands::makeAction(window_, {.text = text, .shortcut = shortcut, .help = help});
    all_ << a;
    // Window and Untouched commands are handled alike: neither enters the list, so enableForMode
    // never changes them.
    if (scope == ActionScope::MarkerPage)
        markerScoped_ << a;
    return a;
}

// Fills the three per-command stores together: the action by id, the nesting rule by id, and all()
// through makeAction. Undo, redo and quit have no table row and are added here by hand.
void ActionTable::buildRows()
{
    for (const Row& r : tableRows()) {
        whileNesting_[static_cast<size_t>(r.id)] = r.nesting;
        // Undo and redo are created only when this row is reached. If the Manual row were removed,
        // their slots would stay null and setIcons would dereference them.
        if (r.id == ActionId::Manual) {
            // The Edit commands come between the manual and quitting.
            rows_[static_cast<size_t>(r.id)] =
                makeAction(tr(r.text), r.shortcut, tr(r.help), r.scope);
            // The group keeps this action's text and enabled state in step with its active stack.
            // That is why undo and redo stay out of markerScoped_: a mode switch would overwrite
            // that state.
            QAction* u = undo_->createUndoAction(window_, tr("Desfazer"));
            u->setShortcut(QKeySequence::Undo);
            u->setShortcutContext(Qt::WindowShortcut);
            QAction* re = undo_->createRedoAction(window_, tr("Refazer"));
            // Redo answers to two shortcuts; the first one is the primary, the one menus display.
            re->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")),
                              QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
            re->setShortcutContext(Qt::WindowShortcut);
            // These two bypass makeAction, so the steps it would do are repeated here: attach them
            // to the window so the shortcuts work without a menu, and list them in all().
            for (QAction* a : {u, re}) {
                window_->addAction(a);
                all_ << a;
            }
            rows_[static_cast<size_t>(ActionId::Undo)] = u;
            rows_[static_cast<size_t>(ActionId::Redo)] = re;
            // The array starts zeroed, which equals Refused, so commands outside the table must be
            // set to Runs explicitly; the same holds for quit below.
            for (ActionId id : {ActionId::Undo, ActionId::Redo})
                whileNesting_[static_cast<size_t>(id)] = WhileNesting::Runs;
            // The manual's action was already made above; falling through would create a second
            // one with the same shortcut.
            continue;
        }
        rows_[static_cast<size_t>(r.id)] = makeAction(tr(r.text), r.shortcut, tr(r.help), r.scope);
    }
    rows_[static_cast<size_t>(ActionId::Quit)] = makeAction(
        tr("Sair"), QKeySequence(QStringLiteral("Ctrl+Q")),
        tr("Fecha o programa (pergunta antes se tiver algo sem salvar)"), ActionScope::Window);
    whileNesting_[static_cast<size_t>(ActionId::Quit)] = WhileNesting::Runs;
    // Snapping starts switched on. No handler is wired yet, so none hears this toggled signal; a
    // receiver connected later must begin in the "on" state by itself.
    QAction* magnet = action(ActionId::Magnet);
    magnet->setCheckable(true);
    magnet->setChecked(true);
}

// Mode i gets the shortcut Alt+(i + 1), so mode 0 answers to Alt+1. These actions are made without
// makeAction and so appear only in modeActions(), not in all(), and they stay enabled on every
// page; otherwise a mode could disable the way out of itself.
void ActionTable::buildModeActions()
{
    for (int i = 0; i < Mode::Count; ++i) {
        const QString text = i == Mode::Gradacao
                                 ? tr("Gradação (seção da Modelagem)")
                                 : tr("Modo %1").arg(modeNames()[static_cast<size_t>(i)]);
        auto* a = new QAction(text, window_);
        const QKeySequence key(QStringLiteral("Alt+%1").arg(i + 1));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setToolTip(tooltipFor(text, key, QString()));
        window_->addAction(a);
        // The index is captured by value, so each action keeps its own mode number after the loop
        // ends. The table only announces the request; switching the page is left to whoever
        // listens.
        connect(a, &QAction::triggered, this, [this, i] { emit modeRequested(i); });
        modeActions_ << a;
    }
}

void ActionTable::setIcons()
{
    using A = ActionId;
    using I = icons::Id;
    // Rows not listed here get no icon from this step.
    const std::pair<A, I> withIcons[] = {
        {A::New, I::New},
        {A::Open, I::Open},
        {A::Save, I::Save},
        {A::Import, I::Import},
        {A::Nest, I::AutoNest},
        {A::Export, I::Export},
        {A::Print, I::Print},
        {A::Properties, I::Properties},
        {A::SplitFabric, I::SplitFabric},
        {A::CompareWidths, I::Widths},
        {A::BatchQueue, I::Queue},
        {A::UnfixedOffFabric, I::Park},
        {A::RestoreDeleted, I::Restore},
        {A::Fit, I::Fit},
        {A::Magnet, I::Magnet},
        {A::Undo, I::Undo},
        {A::Redo, I::Redo},
        {A::Rotate, I::Rotate},
        {A::Mirror, I::Mirror},
        {A::PushLeft, I::PushLeft},
        {A::PushRight, I::PushRight},
        {A::PushUp, I::PushUp},
        {A::PushDown, I::PushDown},
        {A::RemoveFromMarker, I::Remove},
    };
    for (const auto& [id, icon] : withIcons)
        action(id)->setIcon(icons::make(icon));
}

// Sets the state without looking at the previous one, so a marker command disabled for another
// reason is enabled again on entering Encaixe. A disabled QAction also ignores its shortcut, which
// keeps keys such as N, P and Delete from acting on the marker while another page is shown.
void ActionTable::enableForMode(int mode)
{
    for (QAction* a : markerScoped_)
        a->setEnabled(mode == Mode::Encaixe);
}

WhileNesting ActionTable::whileNesting(ActionId id) const
{
    return whileNesting_[static_cast<size_t>(id)];
}

bool ActionTable::refusedNow(ActionId id) const
{
    // The order matters: rows that run anyway never call the test, and an unset test is skipped,
    // since calling an empty std::function throws. Without a test nothing is refused.
    return whileNesting(id) == WhileNesting::Refused && busy_ && busy_();
}

// The rule covers handlers given here; one connected directly to the action's triggered signal
// would run during nesting too. Calling this twice for one id adds a second handler rather than
// replacing the first.
void ActionTable::wire(ActionId id, QObject* receiver, std::function<void()> run)
{
    // Using receiver as the connection's context drops the handler when that object is destroyed,
    // so run may safely capture it.
    connect(action(id), &QAction::triggered, receiver, [this, id, run = std::move(run)] {
        if (!refusedNow(id))
            run();
    });
}

void ActionTable::wireToggled(ActionId id, QObject* receiver, std::function<void(bool)> run)
{
    // Listens to toggled rather than triggered, so the handler also runs when code calls
    // setChecked with a new value, not just when the user clicks. The magnet row is marked Runs,
    // so its handler keeps working during a nesting run.
    connect(action(id), &QAction::toggled, receiver, [this, id, run = std::move(run)](bool on) {
        if (!refusedNow(id))
            run(on);
    });
}
