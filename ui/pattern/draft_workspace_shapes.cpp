// The shape tool panels (rectangle, circle, parallel, corner, line length) with the Return and
// Escape keys of their size fields, the one-value length dialog, and the magnet settings.
#include "ui/pattern/draft_workspace.h"
#include "ui/pattern/internal/panel_forms.h"
#include "ui/pattern/internal/wrapping_check_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

#include "core/settings/settings_store.h"
#include "ui/drafting/tools/circle_tool.h"
#include "ui/drafting/tools/corner_tool.h"
#include "ui/drafting/tools/parallel_tool.h"
#include "ui/drafting/tools/rectangle_tool.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/localize.h"
#include "ui/foundation/theme.h"

using pattern_page::addFieldRow;
using pattern_page::key;
using pattern_page::formGroup;
using pattern_page::lengthField;

namespace {

// Reads a saved millimetre value under the panel's settings key. The fallback applies when nothing
// is stored; stored text that is not a number reads as 0 instead.
double storedMm(const char* name, double fallback)
{
    return settings::value(key(name), fallback).toDouble();
}

// Same lookup for a yes/no option, with the fallback used until the user's choice has been saved
// once.
bool storedFlag(const char* name, bool fallback)
{
    return settings::value(key(name), fallback).toBool();
}

// Sets the state here, before the caller connects toggled, so restoring a saved option does not
// run the apply slots on a half-built panel. The box has no parent until a form row takes it.
QCheckBox* checkBox(const QString& text, bool checked, const QString& tip = QString())
{
    auto* box = new pattern_page::WrappingCheckBox(text);
    box->setChecked(checked);
    box->setToolTip(tip);
    return box;
}

// Selecting the whole text lets the first typed digit replace the old value instead of being added
// to it.
void focusAndSelect(QDoubleSpinBox* field)
{
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

} // namespace

// Builds the panels one after another, each in the same order: restore saved values into the
// widgets, connect their signals, then hand the values to the tool. The restored values raise no
// signal that is connected yet, so the tool has to be told explicitly or it would start with
// options that differ from the panel.
void DraftWorkspace::buildShapePanels(QVBoxLayout* layout)
{
    ShapePanels& s = shapes_;
    // Each formGroup call points this at the new panel's form, so rows must be added before the
    // next group is created.
    QFormLayout* form = nullptr;

    s.rectangle = formGroup(QStringLiteral("Retângulo"), form);
    s.rectWidth = lengthField(s.rectangle, 1, 100000, storedMm("retLargura", 500));
    s.rectWidth->setObjectName(QStringLiteral("rectLargura"));
    s.rectHeight = lengthField(s.rectangle, 1, 100000, storedMm("retAltura", 500));
    s.rectHeight->setObjectName(QStringLiteral("rectAltura"));
    s.rectFixed =
        checkBox(QStringLiteral("Usar estas medidas"), storedFlag("retFixo", true),
                 QStringLiteral(
                     "Ligado: clique o ponto inicial, digite largura e altura aqui e mova o mouse "
                     "para o lado em que\no retângulo cresce; clique ou Enter cria. Desligado: "
                     "clique os dois cantos opostos."));
    s.rectPiece =
        checkBox(QStringLiteral("Criar o molde junto"), storedFlag("retMolde", false),
                 QStringLiteral(
                     "Cria o retângulo e o molde dele de uma vez, com a margem dos moldes novos."));
    addFieldRow(form, QStringLiteral("Largura (X)"), s.rectWidth);
    addFieldRow(form, QStringLiteral("Altura (Y)"), s.rectHeight);
    form->addRow(s.rectFixed);
    form->addRow(s.rectPiece);
    for (QDoubleSpinBox* f : {s.rectWidth, s.rectHeight})
        connect(f, &QDoubleSpinBox::valueChanged, this, &DraftWorkspace::applyRectangleOptions);
    for (QCheckBox* c : {s.rectFixed, s.rectPiece})
        connect(c, &QCheckBox::toggled, this, &DraftWorkspace::applyRectangleOptions);
    layout->addWidget(s.rectangle);
    // First push of the restored values to the tool; it also sets the enabled state of the two
    // size fields. It reads all four rectangle widgets, so it cannot run earlier.
    applyRectangleOptions();

    s.circle = formGroup(QStringLiteral("Círculo"), form);
    s.circleRadius = lengthField(s.circle, 0.5, 100000, storedMm("circRaio", 100));
    s.circleFixed = checkBox(
        QStringLiteral("Usar este raio"), storedFlag("circFixo", true),
        QStringLiteral(
            "Ligado: clique o centro, digite o raio aqui e Enter (ou clique). Desligado: o raio "
            "vai até o mouse."));
    s.circlePiece = checkBox(QStringLiteral("Criar o molde junto"), storedFlag("circMolde", false));
    addFieldRow(form, QStringLiteral("Raio"), s.circleRadius);
    form->addRow(s.circleFixed);
    form->addRow(s.circlePiece);
    connect(s.circleRadius, &QDoubleSpinBox::valueChanged, this,
            &DraftWorkspace::applyCircleOptions);
    for (QCheckBox* c : {s.circleFixed, s.circlePiece})
        connect(c, &QCheckBox::toggled, this, &DraftWorkspace::applyCircleOptions);
    layout->addWidget(s.circle);
    applyCircleOptions();
    // The filter gives Return, Enter and Escape their drawing meaning in these three fields; see
    // eventFilter.
    for (QDoubleSpinBox* f : {s.rectWidth, s.rectHeight, s.circleRadius})
        f->installEventFilter(this);

    s.parallel = formGroup(QStringLiteral("Paralela"), form);
    s.parallelDistance = lengthField(s.parallel, 0.1, 2000, storedMm("paralela", 10));
    s.parallelAuxiliary =
        checkBox(QStringLiteral("Como linha auxiliar"), storedFlag("paralelaAux", false),
                 QStringLiteral("A paralela sai tracejada: guia que não fecha molde."));
    addFieldRow(form, QStringLiteral("Distância"), s.parallelDistance);
    form->addRow(s.parallelAuxiliary);
    // The tool gets the restored values directly, since the connections below report later changes
    // and not the current state.
    canvas_->tool<drafting::ParallelTool>()->setAuxiliary(s.parallelAuxiliary->isChecked());
    canvas_->tool<drafting::ParallelTool>()->setDistance(s.parallelDistance->value());
    connect(s.parallelDistance, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        canvas_->tool<drafting::ParallelTool>()->setDistance(mm);
        settings::setValue(key("paralela"), mm);
    });
    connect(s.parallelAuxiliary, &QCheckBox::toggled, this, [this](bool on) {
        canvas_->tool<drafting::ParallelTool>()->setAuxiliary(on);
        settings::setValue(key("paralelaAux"), on);
    });
    // The distance can also be changed from the canvas. The blocker stops the field from sending
    // the value back to the tool, but it silences the saving slot above as well, so the value is
    // stored here by hand.
    connect(canvas_, &DraftCanvas::parallelDistChanged, this, [this](double mm) {
        const QSignalBlocker block(shapes_.parallelDistance);
        shapes_.parallelDistance->setValue(mm);
        settings::setValue(key("paralela"), mm);
    });
    layout->addWidget(s.parallel);

    s.corner = formGroup(QStringLiteral("Canto"), form);
    s.cornerRadius = lengthField(s.corner, 0, 1000, storedMm("raioCanto", 0));
    // A spin box shows its special text at the minimum value, so this works because the field's
    // range starts at 0.
    s.cornerRadius->setSpecialValueText(QStringLiteral("canto vivo"));
    addFieldRow(form, QStringLiteral("Raio (0 = canto vivo)"), s.cornerRadius);
    canvas_->tool<drafting::CornerTool>()->setRadius(s.cornerRadius->value());
    connect(s.cornerRadius, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        canvas_->tool<drafting::CornerTool>()->setRadius(mm);
        settings::setValue(key("raioCanto"), mm);
    });
    // Same path back from the canvas as for the parallel distance: the field is updated silently
    // and the value saved explicitly.
    connect(canvas_, &DraftCanvas::cornerRadiusChanged, this, [this](double mm) {
        const QSignalBlocker block(shapes_.cornerRadius);
        shapes_.cornerRadius->setValue(mm);
        settings::setValue(key("raioCanto"), mm);
    });
    layout->addWidget(s.corner);

    buildLengthGroup(layout);

    // toolChanged reports later switches, so the panel for the tool already active is chosen once
    // here.
    showToolPanel(canvas_->tool());
    // The selection is refreshed too because the length group depends on the tool: it shows in
    // Select and hides in the others.
    connect(canvas_, &DraftCanvas::toolChanged, this, [this](DraftCanvas::Tool tool) {
        showToolPanel(tool);
        refreshSelectionInfo();
    });
    // Once a shape has its first point, focus moves to its size field so the measure can be typed
    // straight away. Any tool other than Circle is taken to be the rectangle, which starts at the
    // width.
    connect(canvas_, &DraftCanvas::shapeAnchored, this, [this] {
        focusAndSelect(canvas_->tool() == DraftCanvas::Tool::Circle ? shapes_.circleRadius
                                                                    : shapes_.rectWidth);
    });
}

// Handles keys pressed in the rectangle and circle size fields before the spin box sees them.
// Returning true consumes the key; other keys and other widgets go on to the base class, so digits
// and arrows still edit the number.
bool DraftWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        (watched == shapes_.rectWidth || watched == shapes_.rectHeight ||
         watched == shapes_.circleRadius)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Escape drops the step in progress and returns focus to the canvas, so the next keys go
        // there and not into the field.
        if (key == Qt::Key_Escape) {
            canvas_->cancelStep();
            canvas_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The typed text may not have become the field's value yet, and the spin box will not
            // receive this key to do it. So the order matters: interpret the text, pass the
            // options to the tools, then commit the shape. Committing first could use the previous
            // size.
            static_cast<QDoubleSpinBox*>(watched)->interpretText();
            // Both option sets are applied, whichever field had the key, so the active tool has
            // current values without checking which one it is.
            applyRectangleOptions();
            applyCircleOptions();
            canvas_->commitShape();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Creates the group that changes the selected line's length. It starts hidden with an empty mode
// list; refreshLengthGroup fills and shows it when a line is selected.
void DraftWorkspace::buildLengthGroup(QVBoxLayout* layout)
{
    ShapePanels& s = shapes_;
    QFormLayout* form = nullptr;
    s.length = formGroup(QStringLiteral("Ajustar comprimento"), form);
    s.lengthValue = lengthField(s.length, 0.1, 100000, 100);
    // Left empty because the choices depend on the kind of line selected.
    s.lengthMode = pattern_page::choiceField({});
    s.lengthApply = new QPushButton(QStringLiteral("Aplicar"));
    s.lengthMessage = new QLabel;
    s.lengthMessage->setWordWrap(true);
    s.lengthMessage->setStyleSheet(theme::recolor(QStringLiteral("color: #ff8f8f;")));
    s.lengthMessage->hide();
    addFieldRow(form, QStringLiteral("Comprimento"), s.lengthValue);
    addFieldRow(form, QStringLiteral("Como"), s.lengthMode);
    form->addRow(s.lengthApply);
    form->addRow(s.lengthMessage);
    // The item data, not the list position, goes to the canvas as the mode, because the same mode
    // sits at different positions for curves and other lines. A failure stays visible under the
    // button until an attempt succeeds.
    connect(s.lengthApply, &QPushButton::clicked, this, [this] {
        QString error;
        const bool ok = canvas_->applyLineLength(shapes_.lengthValue->value(),
                                                 shapes_.lengthMode->currentData().toInt(), &error);
        shapes_.lengthMessage->setText(ok ? QString() : error);
        shapes_.lengthMessage->setVisible(!ok);
    });
    // The colour was computed for the theme in use at build time, so it is computed again when the
    // theme changes. With the label as context, the connection ends when the label is destroyed.
    connect(theme::Notifier::instance(), &theme::Notifier::changed, s.lengthMessage, [this] {
        shapes_.lengthMessage->setStyleSheet(theme::recolor(QStringLiteral("color: #ff8f8f;")));
    });
    s.length->hide();
    layout->addWidget(s.length);
}

// Runs from refreshSelectionInfo. It sets the group's visibility, then the current length and the
// modes that fit the line. With no line selected it stops after hiding, leaving the old values in
// the hidden widgets.
void DraftWorkspace::refreshLengthGroup()
{
    ShapePanels& s = shapes_;
    const pattern::DraftLine* line = canvas_->draft().findLine(canvas_->selectedLineId());
    s.length->setVisible(line && canvas_->tool() == DraftCanvas::Tool::Select);
    if (!line)
        return;
    const QSignalBlocker blockValue(s.lengthValue);
    const QSignalBlocker blockMode(s.lengthMode);
    // While the user is typing here, a refresh must not replace the unfinished number with the
    // line's present length.
    if (!s.lengthValue->hasFocus())
        s.lengthValue->setValue(canvas_->draft().lineLength(*line));
    // The choice is remembered by its data because positions shift between line kinds. Mode 1 is
    // at index 1 for a curve but at index 0 for another line, and findData(1) finds it in both.
    const QVariant previous = s.lengthMode->currentData();
    s.lengthMode->clear();
    // Keeping the ends fixed is offered for curves alone; other kinds get the two stretching
    // modes.
    if (line->tipo == pattern::LineKind::Curva)
        s.lengthMode->addItem(QStringLiteral("Manter as pontas (muda a curva)"), 0);
    s.lengthMode->addItem(QStringLiteral("Esticar no fim"), 1);
    s.lengthMode->addItem(QStringLiteral("Esticar dos dois lados"), 2);
    const int again = previous.isValid() ? s.lengthMode->findData(previous) : -1;
    // findData gives -1 when the old mode is gone, for example mode 0 after moving from a curve to
    // another kind. max(0, -1) then selects the first entry, "Esticar no fim".
    s.lengthMode->setCurrentIndex(std::max(0, again));
}

// Single path from the four rectangle widgets to the tool and the settings. A change in any of
// them passes on and saves all four, so the tool and the stored set stay consistent with the
// panel.
void DraftWorkspace::applyRectangleOptions()
{
    const ShapePanels& s = shapes_;
    const bool fixed = s.rectFixed->isChecked();
    canvas_->tool<drafting::RectangleTool>()->setOptions(
        s.rectWidth->value(), s.rectHeight->value(), fixed, s.rectPiece->isChecked());
    // The sizes can be edited while the fixed option is on; with it off the two clicked corners
    // decide them. The disabled fields keep their values, which are still saved.
    s.rectWidth->setEnabled(fixed);
    s.rectHeight->setEnabled(fixed);
    settings::setValues({{key("retLargura"), s.rectWidth->value()},
                         {key("retAltura"), s.rectHeight->value()},
                         {key("retFixo"), fixed},
                         {key("retMolde"), s.rectPiece->isChecked()}});
}

// Circle counterpart of applyRectangleOptions, with the radius field enabled while the fixed
// option is on.
void DraftWorkspace::applyCircleOptions()
{
    const ShapePanels& s = shapes_;
    const bool fixed = s.circleFixed->isChecked();
    canvas_->tool<drafting::CircleTool>()->setOptions(s.circleRadius->value(), fixed,
                                                      s.circlePiece->isChecked());
    s.circleRadius->setEnabled(fixed);
    settings::setValues({{key("circRaio"), s.circleRadius->value()},
                         {key("circFixo"), fixed},
                         {key("circMolde"), s.circlePiece->isChecked()}});
}

// Shows at most one of the four tool panels. A tool without a panel, such as Select, hides them
// all; the length group is handled by refreshLengthGroup.
void DraftWorkspace::showToolPanel(DraftCanvas::Tool tool)
{
    shapes_.parallel->setVisible(tool == DraftCanvas::Tool::Parallel);
    shapes_.rectangle->setVisible(tool == DraftCanvas::Tool::Rectangle);
    shapes_.circle->setVisible(tool == DraftCanvas::Tool::Circle);
    shapes_.corner->setVisible(tool == DraftCanvas::Tool::Corner);
}

// Modal question for one length. The argument is both the starting value and the result; it is
// written only after OK, so on cancel the caller's value is unchanged and false is returned.
bool DraftWorkspace::askLength(QWidget* parent, const QString& title, const QString& label,
                               double& length)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* form = new QFormLayout(&dialog);
    auto* field = lengthField(&dialog, 0.1, 100000, length);
    form->addRow(label, field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    localize::buttons(buttons);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    focusAndSelect(field);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Takes in text that was typed but not yet turned into a value, so OK returns the number the
    // user sees.
    field->interpretText();
    length = field->value();
    return true;
}

// --- magnets ---

namespace {

// The position links three things: this name, the box at the same index in snapChecks_, and the
// field set in snapOptionsOf. A change of order must be made in all of them. The names are also
// part of the stored keys, so renaming one loses the saved choice. The loops below run over
// snapChecks_ and index this array, so there must be exactly six boxes.
const char* const kSnapKeys[] = {"ponta",         "intersecao", "meio",
                                 "perpendicular", "tangente",   "grade"};

// Builds the full settings key, for example "modelagem/ima/meio" for the midpoint box.
QString magnetKey(const char* name)
{
    return QStringLiteral("modelagem/ima/") + QLatin1String(name);
}

// The six boxes in the order of the keys above, and the grid step in mm.
DraftCanvas::SnapOptions snapOptionsOf(const std::vector<QCheckBox*>& checks, double gridStep)
{
    DraftCanvas::SnapOptions o;
    o.endpoint = checks[0]->isChecked();
    o.intersection = checks[1]->isChecked();
    o.midpoint = checks[2]->isChecked();
    o.perpendicular = checks[3]->isChecked();
    o.tangent = checks[4]->isChecked();
    o.grid = checks[5]->isChecked();
    o.gridStep = gridStep;
    return o;
}

} // namespace

// Restores the six snap boxes, the grid step and the magnet switch, then passes the result to the
// canvas. Without saved settings every snap is on, the step is 10 mm and the magnet is on.
void DraftWorkspace::loadMagnetSettings()
{
    QAction* magnet = action(pattern_page::PageActionId::Magnet);
    {
        // Loading must not save: every widget it writes is blocked.
        std::vector<std::unique_ptr<QSignalBlocker>> blocks;
        for (QCheckBox* c : snapChecks_)
            blocks.push_back(std::make_unique<QSignalBlocker>(c));
        blocks.push_back(std::make_unique<QSignalBlocker>(gridStep_));
        blocks.push_back(std::make_unique<QSignalBlocker>(magnet));
        for (std::size_t i = 0; i < snapChecks_.size(); ++i)
            snapChecks_[i]->setChecked(settings::value(magnetKey(kSnapKeys[i]), true).toBool());
        gridStep_->setValue(settings::value(magnetKey("gradeMm"), 10.0).toDouble());
        magnet->setChecked(settings::value(magnetKey("ligado"), true).toBool());
    }
    // With the signals blocked above, no slot has told the canvas about the loaded values, so they
    // are sent here from the widgets.
    const DraftCanvas::SnapOptions o = snapOptionsOf(snapChecks_, gridStep_->value());
    canvas_->setSnapOptions(o);
    canvas_->setSnapEnabled(magnet->isChecked());
}

// Sends the snap options to the canvas first, then writes them under the same keys that
// loadMagnetSettings reads.
void DraftWorkspace::saveMagnetSettings()
{
    const DraftCanvas::SnapOptions o = snapOptionsOf(snapChecks_, gridStep_->value());
    canvas_->setSnapOptions(o);
    // One opened store serves all the writes: the six boxes, the grid step and the magnet switch.
    auto store = settings::open();
    for (std::size_t i = 0; i < snapChecks_.size(); ++i)
        store->setValue(magnetKey(kSnapKeys[i]), snapChecks_[i]->isChecked());
    store->setValue(magnetKey("gradeMm"), o.gridStep);
    store->setValue(magnetKey("ligado"), action(pattern_page::PageActionId::Magnet)->isChecked());
}
