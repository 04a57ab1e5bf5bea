// The page as a whole: construction in its fixed order, the sections and their following of the
// tool, the status line, the display toggles, the panel proportions and activation.
#include "ui/pattern/draft_workspace.h"
#include "ui/pattern/internal/panel_forms.h"
#include "ui/pattern/internal/wrapping_button.h"
#include "ui/pattern/internal/wrapping_check_box.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "ui/drafting/tools/measure_tool.h"
#include "ui/foundation/focus_return.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/model/draft_file_rules.h"
#include "ui/pattern/model/page_rules.h"

using pattern_page::PageActionId;

using pattern_page::addFieldRow;
using pattern_page::formGroup;
using pattern_page::lengthField;

namespace {

// Stored in the user's settings: under another key the saved section would no longer be found.
const QString kSectionKey = QStringLiteral("modelagem/secao");
const QString kMeasureInvitation = QStringLiteral("Use a ferramenta Medir (M).");
const QString kShowSizesKey = QStringLiteral("modelagem/mostrarTamanhos");
// The side panel's own minimum width in pixels, inside its scroll area.
constexpr int kSidePanelMinimum = 250;

// The display toggles in menu order: text, setting under modelagem/mostrar/, canvas flag.
struct DisplayToggle
{
    const char* text;
    const char* key;
    // A pointer to member, so that one table row can both read and write its own flag, as in
    // flags.*t.flag.
    bool drafting::DisplayFlags::*flag;
};
// A row's position is the index that showDisplayMenu() passes to applyDisplayFlag(). Rows can
// change places freely, but a changed key loses the stored setting.
const DisplayToggle kDisplayToggles[] = {
    {"Nome e margem", "nome", &drafting::DisplayFlags::name},
    {"Linha de costura (tracejada)", "costura", &drafting::DisplayFlags::seam},
    {"Fio", "fio", &drafting::DisplayFlags::grain},
    {"Piques e textos", "piques", &drafting::DisplayFlags::notches},
    {"Linhas de dentro", "internas", &drafting::DisplayFlags::inner},
    {"Meio do molde aberto", "dobra", &drafting::DisplayFlags::fold},
    {"Costura de volta (perímetro)", "perimetro", &drafting::DisplayFlags::perimeter},
};

QString displayKey(const DisplayToggle& t)
{
    return QStringLiteral("modelagem/mostrar/") + QLatin1String(t.key);
}

// The label has no parent yet; the layout it is added to gives it one.
QLabel* roleLabel(const QString& text, const char* role)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setProperty("role", QString::fromLatin1(role));
    return label;
}

} // namespace

// Builds the page from the canvas outwards. The side panel connects its buttons straight to
// canvas_, the splitter needs both panels, and the refreshes at the end write to widgets made on
// the way, so the numbered steps cannot change places freely.
DraftWorkspace::DraftWorkspace(QWidget* parent) : QWidget(parent)
{
    // 1. The theme's change reaches the selection panel first.
    connect(theme::Notifier::instance(), &theme::Notifier::changed, this,
            &DraftWorkspace::refreshSelectionInfo);
    // 2. The canvas before everything that refers to it, showing the first tab's document.
    tabs_.assign(1, DraftTab{});
    // The canvas gets this same document two lines below, so the tab and the canvas start out on
    // one draft.
    tabs_.front().document = makeDocument();
    tabs_.front().serial = ++tabSerials_;
    canvas_ = new DraftCanvas(this, tabs_.front().document);
    // 3. The constructor's 44 actions, the display settings and the tool group.
    buildActions();
    // 4.
    connect(canvas_, &DraftCanvas::toolChanged, this, [this](DraftCanvas::Tool tool) {
        checkToolAction(tool);
        refreshSelectionInfo();
    });
    connect(canvas_, &DraftCanvas::sizesRequested, this, &DraftWorkspace::editSizes);
    // 5. and 6.
    sideScroll_ = new QScrollArea;
    sideScroll_->setObjectName(QStringLiteral("painelLateral"));
    sideScroll_->setFrameShape(QFrame::NoFrame);
    // Lets the panel take the width of the scroll area, down to the panel's own minimum.
    sideScroll_->setWidgetResizable(true);
    sideScroll_->setMinimumWidth(270);
    sideScroll_->setWidget(buildSidePanel());
    QWidget* list = buildPieceList();
    // The tools that the action table does not place come after all of its rows.
    makeRowActions(static_cast<PageActionId>(static_cast<int>(PageActionId::PieceList) + 1),
                   static_cast<PageActionId>(pattern_page::actionCount()));
    // Waits for the row actions made just above, as some of the tools are among them.
    addToolsToGroup();
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->addWidget(list);
    splitter_->addWidget(canvas_);
    splitter_->addWidget(sideScroll_);
    splitter_->setStretchFactor(0, 0);
    // The canvas alone takes the extra width when the window grows, and it is the one part that
    // cannot be dragged shut.
    splitter_->setStretchFactor(1, 1);
    splitter_->setStretchFactor(2, 0);
    splitter_->setCollapsible(1, false);
    splitter_->setSizes({200, 1000, 300});
    // 7.
    buildSectionBar();
    // 8.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTabStrip());
    layout->addWidget(sectionBar_);
    layout->addWidget(splitter_, 1);
    // 9.
    connectCanvas();
    // A new unit changes how lengths are written and not the draft, so the texts are made again
    // and the canvas is repainted.
    connect(units::Notifier::instance(), &units::Notifier::changed, this, [this] {
        refreshSelectionInfo();
        refreshPieceList();
        canvas_->update();
    });
    // 10.
    loadMagnetSettings();
    refreshPieceList();
    tabs_.front().savedFingerprint = canvas_->draft().fingerprint();
    refreshSelectionInfo();
    updateActionStates();
}

DraftWorkspace::~DraftWorkspace()
{
    // Closing the window takes the focus from a field being typed into, after this page's
    // members are gone: what the field would send then (a name's editing finished) must not
    // reach the page.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->blockSignals(true);
}

// Needs canvas_, which the groups connect to. The order of the calls is the order on the screen,
// from top to bottom.
QWidget* DraftWorkspace::buildSidePanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("SidePanel"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    // The starting value; fitToWidth() lowers it where the side panel gets little room.
    panel->setMinimumWidth(kSidePanelMinimum);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(buildSelectionGroup());
    buildShapePanels(layout);
    buildPiecePanel(layout);
    buildLineTools(layout);
    layout->addWidget(buildMeasureGroup());
    layout->addWidget(buildMagnetGroup());
    // The label is also the context of the connection below, which therefore ends when the label
    // is deleted.
    auto* help = roleLabel(pattern_page::typedMeasureHelp(), "hint");
    // Its examples are lengths in the display unit.
    connect(units::Notifier::instance(), &units::Notifier::changed, help,
            [help] { help->setText(pattern_page::typedMeasureHelp()); });
    layout->addWidget(help);
    statisticsLabel_ = roleLabel(QString(), "note");
    layout->addWidget(statisticsLabel_);
    layout->addStretch();
    // Called once the groups are in place, so the panel already holds its fields.
    focus_return::onEnterInFields(panel, canvas_);
    return panel;
}

// The buttons and the check box act on the canvas directly. What they cause comes back through the
// canvas's signals, which connectCanvas() ties to refreshSelectionInfo().
QGroupBox* DraftWorkspace::buildSelectionGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Seleção"));
    auto* layout = new QVBoxLayout(group);
    selectionLabel_ = new QLabel;
    selectionLabel_->setWordWrap(true);
    selectionLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(selectionLabel_);
    smoothButton_ = new pattern_page::WrappingButton(QStringLiteral("Suavizar (tirar a quina)"));
    smoothButton_->setToolTip(
        QStringLiteral("Alinha as alças das curvas neste ponto: a linha passa sem quina."));
    connect(smoothButton_, &QPushButton::clicked, canvas_, &DraftCanvas::smoothSelectedPoint);
    layout->addWidget(smoothButton_);
    joinButton_ = new pattern_page::WrappingButton(QStringLiteral("Tirar o ponto (juntar as linhas)"));
    joinButton_->setToolTip(
        QStringLiteral("Troca as duas linhas por uma curva só, seguindo o formato delas."));
    connect(joinButton_, &QPushButton::clicked, canvas_, &DraftCanvas::joinSelectedPoint);
    layout->addWidget(joinButton_);
    auxiliaryCheck_ =
        new pattern_page::WrappingCheckBox(QStringLiteral("Linha auxiliar (não fecha molde)"));
    auxiliaryCheck_->setToolTip(QStringLiteral(
        "Tracejada: serve de guia e para medir, mas não divide nem fecha áreas de molde."));
    // toggled() also fires when code sets the mark, so making the box mirror the selection without
    // blocking its signals would call setLineAuxiliary().
    connect(auxiliaryCheck_, &QCheckBox::toggled, canvas_, &DraftCanvas::setLineAuxiliary);
    layout->addWidget(auxiliaryCheck_);
    return group;
}

QGroupBox* DraftWorkspace::buildMeasureGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Medida"));
    auto* layout = new QVBoxLayout(group);
    // currentMeasurement() returns to this same text whenever the measuring tool has none.
    measureLabel_ = new QLabel(kMeasureInvitation);
    measureLabel_->setObjectName(QStringLiteral("medidaModelagem"));
    measureLabel_->setWordWrap(true);
    measureLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(measureLabel_);
    return group;
}

QGroupBox* DraftWorkspace::buildMagnetGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Ímãs (alcance de 8 px)"));
    auto* layout = new QVBoxLayout(group);
    for (const char* text :
         {"Ponta", "Interseção", "Meio", "Perpendicular", "Tangente (curvas)", "Grade"}) {
        auto* check = new pattern_page::WrappingCheckBox(QString::fromUtf8(text));
        // Set before the connection below, so the default is not saved over the stored choice,
        // which loadMagnetSettings() reads only at the end of the constructor. The same goes for
        // the grid step.
        check->setChecked(true);
        connect(check, &QCheckBox::toggled, this, &DraftWorkspace::saveMagnetSettings);
        layout->addWidget(check);
        // The boxes have no names of their own: their position in snapChecks_, the order of the
        // texts above, is what tells them apart.
        snapChecks_.push_back(check);
    }
    QFormLayout* form = pattern_page::besideForm();
    gridStep_ = new units::LengthSpin(group, 0);
    // The lower bound keeps the grid step from reaching zero.
    gridStep_->setRange(0.5, 500);
    gridStep_->setValue(10);
    connect(gridStep_, &QDoubleSpinBox::valueChanged, this, &DraftWorkspace::saveMagnetSettings);
    addFieldRow(form, QStringLiteral("Passo da grade"), gridStep_);
    layout->addLayout(form);
    layout->addWidget(roleLabel(
        QStringLiteral("Prioridade: ponta › interseção › meio › perpendicular › tangente › grade."),
        "note"));
    return group;
}

void DraftWorkspace::buildSectionBar()
{
    sectionBar_ = new QTabBar;
    sectionBar_->setObjectName(QStringLiteral("secoesModelagem"));
    sectionBar_->setDrawBase(false);
    sectionBar_->setExpanding(false);
    sectionBar_->setMinimumHeight(36);
    for (int i = 0; i < pattern_page::kSectionCount; ++i) {
        sectionBar_->addTab(pattern_page::sectionName(i));
        sectionBar_->setTabToolTip(i, pattern_page::sectionTooltip(i));
    }
    // Restored before the connection below, so opening the page neither writes the setting back
    // nor touches the measure text. Without a stored value the first section is shown, and the
    // clamp takes care of a stored index outside the sections there are now.
    sectionBar_->setCurrentIndex(
        pattern_page::clampStoredSection(settings::value(kSectionKey, 0).toInt()));
    connect(sectionBar_, &QTabBar::currentChanged, this, [this](int index) {
        settings::setValue(kSectionKey, index);
        // A command's outcome was news in the section it came from; another section shows the
        // last measurement again, or the invitation to measure.
        showMeasure(currentMeasurement());
        // contextActions() depends on the current section, so whoever shows that list has to fetch
        // it again.
        emit contextActionsChanged();
    });
}

// Runs after the panels, the section bar and the tab strip are built, because these handlers write
// to them.
void DraftWorkspace::connectCanvas()
{
    // The constructor connected its own toolChanged handler earlier, and Qt calls handlers in the
    // order of connection. checkToolAction() has therefore run by the time showToolSection() looks
    // for the checked action.
    connect(canvas_, &DraftCanvas::toolChanged, this, &DraftWorkspace::showToolSection);
    connect(canvas_, &DraftCanvas::changed, this, [this] {
        refreshPieceList();
        refreshSelectionInfo();
        updateActionStates();
        emit titleChanged(titleText());
    });
    connect(canvas_, &DraftCanvas::selectionChanged, this, [this] {
        refreshSelectionInfo();
        refreshPieceList();
    });
    connect(canvas_, &DraftCanvas::cursorMoved, this, &DraftWorkspace::setCursorStatus);
    connect(canvas_, &DraftCanvas::liveLength, this, &DraftWorkspace::setLiveStatus);
    connect(canvas_, &DraftCanvas::measured, this, &DraftWorkspace::showMeasure);
}

// Leaves out null entries and repeats, keeping the first place of an action. This hides
// QWidget::actions(), which is not virtual: a call through a QWidget pointer gets the widget's own
// list instead.
QList<QAction*> DraftWorkspace::actions() const
{
    QList<QAction*> out;
    for (QAction* a : actionList_)
        if (a && !out.contains(a))
            out << a;
    return out;
}

QAction* DraftWorkspace::action(PageActionId id) const
{
    // Ids count from 1 and byId_ from 0. An id of 0 becomes -1, which as std::size_t is larger
    // than any index, so it fails the test below and gives null like an id past the end.
    const auto i = static_cast<std::size_t>(static_cast<int>(id) - 1);
    return i < byId_.size() ? byId_[i] : nullptr;
}

QList<QAction*> DraftWorkspace::entriesToActions(const pattern_page::Entries& entries) const
{
    QList<QAction*> out;
    // Null stands for a separator. An id without an action gives null as well, and the caller
    // cannot tell the two apart.
    for (const pattern_page::Entry& e : entries)
        out << (e.separator ? nullptr : action(e.id));
    return out;
}

QList<QAction*> DraftWorkspace::sectionActions(int index) const
{
    return entriesToActions(pattern_page::sectionEntries(index));
}

// The actions of the current section stand between the file group and the edit group, which are
// the same in whichever section is open.
QList<QAction*> DraftWorkspace::contextActions() const
{
    return entriesToActions(pattern_page::fileGroup()) + sectionActions(section()) +
           entriesToActions(pattern_page::editGroup());
}

int DraftWorkspace::section() const
{
    // The bar is made late in the constructor; before that, the first section counts as current.
    return sectionBar_ ? sectionBar_->currentIndex() : 0;
}

void DraftWorkspace::setSection(int index)
{
    if (!sectionBar_)
        return;
    // An index out of range goes to the first or the last section. A real change runs the
    // currentChanged handler, which stores it; the index already current does nothing.
    sectionBar_->setCurrentIndex(std::clamp(index, 0, sectionBar_->count() - 1));
}

// Brings up the section of the checked tool. The current section stays when it holds the tool too,
// so a tool found in several sections does not make the bar jump.
void DraftWorkspace::showToolSection()
{
    QAction* checked = nullptr;
    for (QAction* a : actionList_) {
        if (!a || !a->isCheckable() || !a->isChecked())
            continue;
        // These four can be checked but are not tools. Without this test a checked magnet, for
        // example, could pass for the tool in use.
        if (a == action(PageActionId::Magnet) || a == action(PageActionId::PieceList) ||
            a == action(PageActionId::ShowSizes) || a == action(PageActionId::ShowMenu))
            continue;
        checked = a;
    }
    if (!checked || sectionActions(section()).contains(checked))
        return;
    // The first section holding the tool wins; for a tool in no section the bar stays where it is.
    for (int s = 0; s < pattern_page::kSectionCount; ++s) {
        if (sectionActions(s).contains(checked)) {
            setSection(s);
            return;
        }
    }
}

void DraftWorkspace::setCursorStatus(double xMm, double yMm, const QString& snap)
{
    // The cursor and the live length come from separate signals. Both parts are kept and the line
    // is sent whole, so that news of one does not wipe out the other.
    cursorStatus_ = pattern_page::cursorStatusText(xMm, yMm, snap);
    emit cursorText(pattern_page::statusLine(cursorStatus_, liveStatus_));
}

void DraftWorkspace::setLiveStatus(const QString& text)
{
    liveStatus_ = text;
    emit cursorText(pattern_page::statusLine(cursorStatus_, liveStatus_));
}

// Besides showing the text, this records two things: how many texts have been shown, for
// showMeasureSince(), and how many steps could be undone at this moment, for undoOrRedo().
void DraftWorkspace::showMeasure(const QString& text)
{
    ++measuresShown_;
    measureDepth_ = canvas_->document()->history().undoEntries.size();
    measureLabel_->setText(text);
}

QString DraftWorkspace::currentMeasurement() const
{
    const QString measurement = canvas_->tool<drafting::MeasureTool>()->measureText();
    return measurement.isEmpty() ? kMeasureInvitation : measurement;
}

// `said` is measuresShown_ as read before an action. If the action has shown a text of its own,
// the count has moved on and that text stays. An empty `text` stands for the last measurement, or
// the invitation.
void DraftWorkspace::showMeasureSince(int said, const QString& text)
{
    if (measuresShown_ == said)
        showMeasure(text.isEmpty() ? currentMeasurement() : text);
}

void DraftWorkspace::undoOrRedo(bool undo)
{
    if (!(undo ? canvas_->document()->canUndo() : canvas_->document()->canRedo()))
        return;
    // Read before the step, so that a text shown during the undo or redo itself is noticed and
    // kept.
    const int said = measuresShown_;
    // For example, a text shown with 5 steps on the undo list is replaced when an undo leaves 4.
    // If 7 steps are there and an undo leaves 6, the text stays, since the step it told of still
    // holds.
    undo ? canvas_->undo() : canvas_->redo();
    // "Moldes unidos." told of a step that is now undone; news of an earlier step still holds.
    if (canvas_->document()->history().undoEntries.size() < measureDepth_)
        showMeasureSince(said);
}

void DraftWorkspace::applyDisplayFlag(int index, bool on)
{
    const DisplayToggle& t = kDisplayToggles[index];
    // A copy of the present flags with one of them changed, so the other toggles keep their state.
    drafting::DisplayFlags flags = canvas_->displayFlags();
    flags.*t.flag = on;
    canvas_->setDisplayFlags(flags);
    settings::setValue(displayKey(t), on);
    canvas_->update();
}

void DraftWorkspace::showDisplayMenu()
{
    // Lives on the stack: exec() returns when the menu closes, and the entries and their
    // connections go with it.
    QMenu menu(this);
    int index = 0;
    for (const DisplayToggle& t : kDisplayToggles) {
        QAction* entry = menu.addAction(QString::fromUtf8(t.text));
        entry->setCheckable(true);
        entry->setChecked(canvas_->displayFlags().*t.flag);
        // Connected after setChecked(), so that opening the menu does not write settings. The
        // index is captured by value, because the loop goes on counting.
        connect(entry, &QAction::toggled, this,
                [this, index](bool on) { applyDisplayFlag(index, on); });
        ++index;
    }
    menu.addSeparator();
    QAction* sizes = menu.addAction(QStringLiteral("Tamanhos da gradação"));
    sizes->setCheckable(true);
    sizes->setChecked(action(PageActionId::ShowSizes)->isChecked());
    // The entry passes its state on to the page's own action, so the menu and that action agree
    // and what the action does is written in one place.
    connect(sizes, &QAction::toggled, action(PageActionId::ShowSizes), &QAction::setChecked);
    menu.exec(QCursor::pos());
}

void DraftWorkspace::fitToWidth(int width)
{
    // Without a splitter or a width there is nothing to share out.
    if (!splitter_ || width <= 0)
        return;
    const pattern_page::PanelSizes s = pattern_page::panelSizes(width);
    sideScroll_->setMinimumWidth(s.sidePanelMinimum);
    // The panel inside leaves room for the vertical scroll bar, so that the narrow layout does
    // not scroll sideways.
    const int bar = sideScroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                      sideScroll_->verticalScrollBar());
    // If the side panel's minimum were 270 px and the bar 16 px, this gives min(250, 254) = 250.
    // With a minimum of 220 px it gives 204, and panel and bar still fit side by side.
    sideScroll_->widget()->setMinimumWidth(std::min(kSidePanelMinimum, s.sidePanelMinimum - bar));
    pieceListPanel_->setMinimumWidth(s.pieceListMinimum);
    placeTurnButtons(s.narrow);
    pieceList_->setIconSize(QSize(s.iconSize, s.iconSize));
    // After the minimum widths, since the splitter keeps to them when it shares out the sizes.
    splitter_->setSizes({s.left, s.centre, s.right});
}

// Switches the page's actions off while it is not in use, so that their shortcuts do not act on
// it.
void DraftWorkspace::setActive(bool on)
{
    for (QAction* a : byId_)
        if (a)
            a->setEnabled(on);
    if (!on)
        return;
    // The loop has enabled every action, including ones that may not apply at present, so the
    // states are worked out again afterwards.
    updateActionStates();
    // Keys then go to the canvas and not to the widget that had the focus before.
    canvas_->setFocus(Qt::OtherFocusReason);
}

bool DraftWorkspace::isActive() const
{
    // No flag is kept: the select action stands for the page, as setActive() switches it with the
    // others. This holds only while nothing else disables that action.
    return action(PageActionId::Select)->isEnabled();
}

void DraftWorkspace::setModelInfo(std::map<std::string, std::string> info)
{
    // Reaches the document the canvas shows at this moment, not those of other tabs.
    canvas_->document()->setModelInfo(std::move(info));
}
