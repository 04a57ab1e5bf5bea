// The line and piece tool panels: typed move, rotate, scale and mirror of the selected lines
// with the line clipboard's buttons, the pleat and inner-dart settings, the 17 actions made
// with them, and the enabled state of the commands that depend on the selection.
#include "ui/pattern/draft_workspace.h"
#include "ui/pattern/internal/panel_forms.h"
#include "ui/pattern/internal/wrapping_button.h"
#include "ui/pattern/internal/wrapping_check_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "core/settings/settings_store.h"
#include "ui/drafting/tools/inner_dart_tool.h"
#include "ui/drafting/tools/pleat_tool.h"
#include "ui/foundation/length_spin.h"

using pattern_page::PageActionId;

using pattern_page::addFieldRow;
using pattern_page::key;
using pattern_page::formGroup;
using pattern_page::lengthField;

namespace {

// The range is set before the value because the spin box clamps what it is given: a stored angle
// of 200 with limits -180 and 180 shows as 180. The box has no parent here and gets one when a
// layout takes it in.
QDoubleSpinBox* numberBox(double minimum, double maximum, double value, const QString& suffix)
{
    auto* box = new QDoubleSpinBox;
    box->setRange(minimum, maximum);
    box->setDecimals(2);
    box->setSuffix(suffix);
    box->setValue(value);
    return box;
}

QPushButton* pushButton(const QString& text, const QString& tip = QString())
{
    auto* b = new pattern_page::WrappingButton(text);
    b->setToolTip(tip);
    return b;
}

} // namespace

// Builds the side panel groups in an order that later steps rely on: row actions before the
// buttons that look them up, fields before the apply methods that read them, and the canvas
// signals last, since updateLineTools touches widgets of the three groups.
void DraftWorkspace::buildLineTools(QVBoxLayout* layout)
{
    // 1. and 2. The last three tools and the line clipboard commands.
    makeRowActions(PageActionId::Pleat, PageActionId::InvertSelection);
    addToolsToGroup();

    // 3. "Linhas selecionadas".
    LineTools& l = lineTools_;
    // updateLineTools takes a non-null lines group as the sign that the panel exists, but it also
    // uses the label and the pleat and dart groups. It must therefore not run between this line
    // and the creation of the dart group.
    l.lines = new QGroupBox(QStringLiteral("Linhas selecionadas"));
    auto* box = new QVBoxLayout(l.lines);
    l.linesLabel = new QLabel;
    l.linesLabel->setWordWrap(true);
    box->addWidget(l.linesLabel);
    l.copy =
        new pattern_page::WrappingCheckBox(QStringLiteral("Fazer uma cópia (as originais ficam)"));
    box->addWidget(l.copy);
    // Each typed command beside its button, one above the other (the two offsets share
    // "Mover"): five fields and buttons in one row left the values and the words of the buttons
    // cut in the side panel's width.
    auto* offsets = new QGridLayout;
    l.dx = lengthField(l.lines, -100000, 100000, 0);
    l.dy = lengthField(l.lines, -100000, 100000, 0);
    QPushButton* move = pushButton(QStringLiteral("Mover"));
    offsets->addWidget(new QLabel(QStringLiteral("ΔX")), 0, 0);
    offsets->addWidget(l.dx, 0, 1);
    offsets->addWidget(new QLabel(QStringLiteral("ΔY")), 1, 0);
    offsets->addWidget(l.dy, 1, 1);
    offsets->addWidget(move, 0, 2, 2, 1);
    // The value column takes the spare width, so the labels and the button keep to what they need.
    offsets->setColumnStretch(1, 1);
    box->addLayout(offsets);
    l.angle = numberBox(-360, 360, 90, QStringLiteral("°"));
    l.rotate = pushButton(
        QStringLiteral("Girar"),
        QStringLiteral(
            "Gira em volta do centro das linhas selecionadas (positivo = anti-horário)"));
    l.percent = numberBox(1, 10000, 100, QStringLiteral(" %"));
    l.scale = pushButton(QStringLiteral("Dimensionar"),
                         QStringLiteral("Aumenta ou diminui em volta do centro (100% = igual)"));
    l.turns = new QGridLayout;
    box->addLayout(l.turns);
    // The angle and percentage boxes and their buttons must exist by now. This first call puts
    // them into the grid, each button beside its box.
    placeTurnButtons(false);
    auto* row = new QHBoxLayout;
    QPushButton* mirrorX = pushButton(
        QStringLiteral("Espelhar ↔"),
        QStringLiteral("Com \"cópia\": a cópia fica encostada à direita (o outro lado do molde)"));
    QPushButton* mirrorY = pushButton(QStringLiteral("Espelhar ↕"));
    row->addWidget(mirrorX);
    row->addWidget(mirrorY);
    box->addLayout(row);
    // The mirror row already belongs to the box layout, so the pointer can be reused for the
    // clipboard row.
    row = new QHBoxLayout;
    for (PageActionId id : {PageActionId::CopyLines, PageActionId::CutLines,
                            PageActionId::PasteLines, PageActionId::InvertSelection}) {
        auto* tool = new QToolButton;
        // A default action lends the button its text, icon and enabled state, so when
        // updateLineTools disables the action the button greys out too.
        tool->setDefaultAction(action(id));
        tool->setAutoRaise(true);
        row->addWidget(tool);
    }
    row->addStretch();
    box->addLayout(row);
    DraftCanvas* c = canvas_;
    // The slots read the fields when clicked, not when connected, and the one copy box governs
    // moving, rotating, scaling and both mirrors.
    connect(move, &QPushButton::clicked, this, [this, c] {
        c->moveLines({lineTools_.dx->value(), lineTools_.dy->value()},
                     lineTools_.copy->isChecked());
    });
    connect(l.rotate, &QPushButton::clicked, this,
            [this, c] { c->rotateLines(lineTools_.angle->value(), lineTools_.copy->isChecked()); });
    connect(l.scale, &QPushButton::clicked, this, [this, c] {
        c->scaleLines(lineTools_.percent->value(), lineTools_.copy->isChecked());
    });
    // The flag chooses the direction: true for the ↔ button, false for ↕.
    connect(mirrorX, &QPushButton::clicked, this,
            [this, c] { c->mirrorLines(true, lineTools_.copy->isChecked()); });
    connect(mirrorY, &QPushButton::clicked, this,
            [this, c] { c->mirrorLines(false, lineTools_.copy->isChecked()); });
    layout->addWidget(l.lines);
    l.lines->hide();

    // 4. "Prega".
    l.pleat = new QGroupBox(QStringLiteral("Prega"));
    QFormLayout* form = pattern_page::besideForm(l.pleat);
    l.pleatKind = pattern_page::choiceField({QStringLiteral("Faca (dobra para um lado)"),
                                             QStringLiteral("Macho (dobra para os dois lados)")});
    // The kind is stored as a boolean but shown as an index: true selects entry 1, Macho. It is
    // set before the signals are connected, because applyPleatOptions also reads the depth field,
    // which is created next.
    l.pleatKind->setCurrentIndex(settings::value(key("pregaMacho"), false).toBool() ? 1 : 0);
    l.pleatDepth =
        lengthField(l.pleat, 1, 1000, settings::value(key("pregaFundo"), 15.0).toDouble());
    // By the rule in this note, the default depth of 15 opens the piece by 30 for Faca and by 60
    // for Macho.
    auto* pleatNote = new QLabel(QStringLiteral(
        "O molde abre 2× o fundo (faca) ou 4× (macho). Clique o começo e o fim da linha da prega "
        "no contorno; o lado do 2º clique é o que se afasta."));
    pleatNote->setWordWrap(true);
    addFieldRow(form, QStringLiteral("Tipo"), l.pleatKind);
    addFieldRow(form, QStringLiteral("Fundo"), l.pleatDepth);
    form->addRow(pleatNote);
    connect(l.pleatDepth, &QDoubleSpinBox::valueChanged, this, &DraftWorkspace::applyPleatOptions);
    connect(l.pleatKind, &QComboBox::currentIndexChanged, this, &DraftWorkspace::applyPleatOptions);
    // The saved values were loaded before the connections, so no signal has carried them to the
    // tool; this call does.
    applyPleatOptions();
    layout->addWidget(l.pleat);
    l.pleat->hide();

    // 5. "Pence interna".
    l.innerDart = new QGroupBox(QStringLiteral("Pence interna"));
    form = pattern_page::besideForm(l.innerDart);
    l.dartWidth =
        lengthField(l.innerDart, 1, 1000, settings::value(key("penceIntLargura"), 30.0).toDouble());
    l.dartLength = lengthField(l.innerDart, 2, 3000,
                               settings::value(key("penceIntComprimento"), 140.0).toDouble());
    l.dartAngle = numberBox(-180, 180, settings::value(key("penceIntAngulo"), 90.0).toDouble(),
                            QStringLiteral("°"));
    addFieldRow(form, QStringLiteral("Largura"), l.dartWidth);
    addFieldRow(form, QStringLiteral("Comprimento"), l.dartLength);
    addFieldRow(form, QStringLiteral("Ângulo (90° = em pé)"), l.dartAngle);
    // The casts give the list one element type; without them the mixed pointer types would not
    // compile.
    for (QDoubleSpinBox* f : {static_cast<QDoubleSpinBox*>(l.dartWidth),
                              static_cast<QDoubleSpinBox*>(l.dartLength), l.dartAngle})
        connect(f, &QDoubleSpinBox::valueChanged, this, &DraftWorkspace::applyInnerDartOptions);
    // Gives the tool its starting values and also writes them back, so a stored angle that the box
    // clamped is saved as clamped.
    applyInnerDartOptions();
    layout->addWidget(l.innerDart);
    l.innerDart->hide();

    // 6. The piece and page commands 52 to 61.
    makeRowActions(PageActionId::ConvertToSeam, PageActionId::RemoveDimensions);

    // 7.
    for (auto signal : {&DraftCanvas::selectionChanged, &DraftCanvas::changed})
        connect(canvas_, signal, this, &DraftWorkspace::updateLineTools);
    // The tool decides which group shows, while the two signals above cover the selection and the
    // draft's sizes and dimensions.
    connect(canvas_, &DraftCanvas::toolChanged, this, &DraftWorkspace::updateLineTools);
    updateLineTools();
}

// Lays out the two box and button pairs again. With under false, pair i takes row i, columns 0 and
// 1. With under true everything goes in column 0, box at row 2i and button at 2i + 1, so the
// percentage box lands in row 2 and "Dimensionar" in row 3.
void DraftWorkspace::placeTurnButtons(bool under)
{
    // "Dimensionar" beside the percentage box needs more than the narrow panel's width.
    LineTools& l = lineTools_;
    const std::pair<QWidget*, QWidget*> rows[] = {{l.angle, l.rotate}, {l.percent, l.scale}};
    for (const auto& [box, button] : rows) {
        // Removal only takes the widgets out of the grid; they are neither deleted nor hidden. On
        // the first call they are not in it yet and nothing happens.
        l.turns->removeWidget(box);
        l.turns->removeWidget(button);
    }
    for (int i = 0; i < 2; ++i) {
        l.turns->addWidget(rows[i].first, under ? 2 * i : i, 0);
        l.turns->addWidget(rows[i].second, under ? 2 * i + 1 : i, under ? 0 : 1);
    }
    l.turns->setColumnStretch(0, 1);
}

// Runs on a change of either field and passes on both values, so the tool and the settings get a
// matching pair. The canvas must already have its PleatTool.
void DraftWorkspace::applyPleatOptions()
{
    const double depth = lineTools_.pleatDepth->value();
    const bool boxPleat = lineTools_.pleatKind->currentIndex() == 1;
    canvas_->tool<drafting::PleatTool>()->setOptions(depth, boxPleat);
    canvas_->update();
    // These keys must stay the same as those buildLineTools reads, or the choice is lost at the
    // next start.
    settings::setValues({{key("pregaFundo"), depth}, {key("pregaMacho"), boxPleat}});
}

// Same path as the pleat options, with width, length and angle handed over and stored together
// whichever one changed.
void DraftWorkspace::applyInnerDartOptions()
{
    const LineTools& l = lineTools_;
    canvas_->tool<drafting::InnerDartTool>()->setOptions(
        l.dartWidth->value(), l.dartLength->value(), l.dartAngle->value());
    canvas_->update();
    settings::setValues({{key("penceIntLargura"), l.dartWidth->value()},
                         {key("penceIntComprimento"), l.dartLength->value()},
                         {key("penceIntAngulo"), l.dartAngle->value()}});
}

// Works out visibility and enabled states afresh from the canvas, keeping no state of its own, so
// it can run after any signal and in any order.
void DraftWorkspace::updateLineTools()
{
    const LineTools& l = lineTools_;
    if (!l.lines)
        return;
    const DraftCanvas::Tool t = canvas_->tool();
    const int lines = static_cast<int>(canvas_->selectedLines().size());
    const int points = static_cast<int>(canvas_->pointSelection().size());
    // Loose points count as well as lines: with 0 lines and 2 points the group shows and its label
    // begins "0 linha(s) e 2 ponto(s)".
    l.lines->setVisible(t == DraftCanvas::Tool::Select && lines + points >= 1);
    l.linesLabel->setText(
        QStringLiteral("%1 linha(s)%2. Mova, gire, dimensione ou espelhe (Ctrl+Z desfaz).")
            .arg(lines)
            .arg(points > 0 ? QStringLiteral(" e %1 ponto(s)").arg(points) : QString()));
    l.pleat->setVisible(t == DraftCanvas::Tool::Pleat);
    l.innerDart->setVisible(t == DraftCanvas::Tool::InnerDart);
    // The groups above are updated even on an inactive page, but the commands are left as they are
    // until this runs while the page is active.
    if (!isActive())
        return;
    const bool piece = !canvas_->selectedPieceId().isEmpty();
    for (PageActionId id :
         {PageActionId::ConvertToSeam, PageActionId::PieceToLines, PageActionId::RetypeNotches})
        action(id)->setEnabled(piece);
    // Edge 0 is a valid choice; a negative index means that no edge is selected.
    action(PageActionId::NotchSeries)->setEnabled(piece && canvas_->selectedEdge() >= 0);
    // Separating needs at least two sizes; a draft with an empty table or a single size leaves the
    // command disabled.
    action(PageActionId::SeparateSizes)->setEnabled(piece && canvas_->draft().sizes.size() >= 2);
    action(PageActionId::CopyLines)->setEnabled(lines + points >= 1);
    action(PageActionId::CutLines)->setEnabled(lines + points >= 1);
    const pattern::LineClipboard& clip = canvas_->lineClipboard();
    // Pasting depends on the clipboard rather than the selection, and points alone are enough.
    action(PageActionId::PasteLines)->setEnabled(!clip.lines.empty() || !clip.points.empty());
    action(PageActionId::RemoveDimensions)->setEnabled(!canvas_->draft().dimensions.empty());
}
