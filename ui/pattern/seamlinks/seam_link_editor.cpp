/*
 * Runs the modal dialog that edits one seam link and reports whether the user accepted it. The
 * controls are filled from the caller's link; after that, a change to a connected control goes
 * through `update()`, which builds a link from the controls with `read()` and hands it to the
 * result line and the preview. The order and direction of the origin sides are the exception:
 * moving or reversing them changes the caller's link at once, so `editLink` keeps a copy to
 * restore on cancel. The remaining values reach the caller through `confirm()` after acceptance.
 */
#include "ui/pattern/seamlinks/seam_link_editor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "pattern/ops/seam_link.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/localize.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/model/seam_link_texts.h"
#include "ui/pattern/seamlinks/link_preview.h"

namespace seamlinks {

namespace {

// The text is shown as HTML, so names put into it must be escaped by the caller, as the
// introduction below does.
QLabel* richLabel(const QString& html, QWidget* parent)
{
    auto* label = new QLabel(theme::recolor(html), parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

// The dialog of one editLink call over the caller's link.
class LinkEditor : public QDialog
{
    // Texts are looked up under the context "SeamLinks" and not the class name; changing it would
    // detach them from their translations.
    Q_DECLARE_TR_FUNCTIONS(SeamLinks)

  public:
    LinkEditor(QWidget* parent, const pattern::Draft& draft, pattern::SeamLink& link, bool isNew);

    // The dialog's values into the caller's link.
    void confirm();

  private:
    void build();
    QWidget* buildLeftColumn();
    QWidget* buildRightColumn();
    void connectControls();
    void refillOrigin();
    // The link as the controls show it; name, grading and automatic adjustment are not read.
    pattern::SeamLink read() const;
    // Hides `QWidget::update()`: inside this class a plain `update()` refreshes the dependent
    // controls and the preview, and does not merely schedule a repaint.
    void update();
    void factorChanged(double value);
    void presetChosen(int index);
    void takeChecks();
    void moveCurrent(int by);
    void reverseAll();

    // Both references belong to the caller and must outlive the dialog.
    const pattern::Draft& draft_;
    pattern::SeamLink& link_;
    const bool isNew_;

    // The controls are null until `build()` has run, and `read()` and `update()` use them
    // unchecked. Qt's parent ownership deletes them with the dialog.
    QLineEdit* name_ = nullptr;
    QDoubleSpinBox* factor_ = nullptr;
    QComboBox* presets_ = nullptr;
    units::LengthSpin* ease_ = nullptr;
    QLabel* result_ = nullptr;
    // Row i stands for `link_.origem[i]`; whatever reorders one must rebuild the other.
    QListWidget* origin_ = nullptr;
    QCheckBox* notches_ = nullptr;
    QCheckBox* joints_ = nullptr;
    QRadioButton* stretch_ = nullptr;
    QWidget* stretchPanel_ = nullptr;
    QComboBox* movingEnd_ = nullptr;
    QSpinBox* cut_ = nullptr;
    QRadioButton* curve_ = nullptr;
    QCheckBox* grading_ = nullptr;
    QCheckBox* active_ = nullptr;
    LinkPreview* preview_ = nullptr;
};

LinkEditor::LinkEditor(QWidget* parent, const pattern::Draft& draft, pattern::SeamLink& link,
                       bool isNew)
    : QDialog(parent), draft_(draft), link_(link), isNew_(isNew)
{
    setObjectName(QStringLiteral("janelaVinculo"));
    setWindowTitle(isNew ? tr("Vincular costura") : tr("Vínculo de costura"));
    build();
    // The list must be filled before `update()`, which reads the check marks back from its rows.
    refillOrigin();
    update();
    // Connected once every control holds its first value, so opening never unchecks "Casar
    // piques".
    connectControls();
}

void LinkEditor::build()
{
    auto* layout = new QHBoxLayout(this);
    // Stretch 0 against 1 gives spare width to the preview column.
    layout->addWidget(buildLeftColumn(), 0);
    layout->addWidget(buildRightColumn(), 1);
}

QWidget* LinkEditor::buildLeftColumn()
{
    auto* column = new QWidget(this);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);

    QLabel* intro = richLabel(
        tr("<b>%1</b> passa a acompanhar <b>%2</b>. Quando a origem muda (outro decote, outra "
           "cava, outro tamanho), o molde de destino se ajusta sozinho.")
            .arg(describeSides(draft_, link_.destinoMolde, link_.destinoLados).toHtmlEscaped(),
                 describeOrigin(draft_, link_).toHtmlEscaped()),
        column);
    intro->setMaximumWidth(460);
    v->addWidget(intro);

    auto* form = new QFormLayout;
    // Shows the link's current name, whether typed or generated; `confirm()` decides which of the
    // two the final text is.
    name_ = new QLineEdit(QString::fromStdString(pattern::linkName(draft_, link_)), column);
    name_->setObjectName(QStringLiteral("vinculoNome"));
    form->addRow(tr("Nome"), name_);

    factor_ = new QDoubleSpinBox(column);
    factor_->setObjectName(QStringLiteral("vinculoFator"));
    // Range and decimals come before the value because the box clamps and rounds what it is given:
    // at the default two decimals 0.875 would become 0.88. A factor outside the range is clamped
    // here, and accepting the dialog stores the clamped value.
    factor_->setRange(0.05, 20);
    factor_->setDecimals(3);
    factor_->setSingleStep(0.05);
    factor_->setValue(link_.fator);
    factor_->setToolTip(tr("1 = mesmo comprimento. 2 = a origem é meia peça e o destino é inteiro "
                           "(cós). 0,85 = elástico 15% menor que a borda."));
    presets_ = new QComboBox(column);
    // The number travels as item data. Zero marks the heading, which `presetChosen()` does not
    // apply.
    const std::pair<const char*, double> presets[] = {
        {"— exemplos —", 0},
        {"Mesmo comprimento (1)", 1},
        {"Origem é meia peça (2)", 2},
        {"Elástico de cós (0,90)", 0.90},
        {"Elástico de perna / cava (0,85)", 0.85},
        {"Ribana / punho de malha (0,80)", 0.80},
    };
    for (const auto& [text, value] : presets)
        presets_->addItem(tr(text), value);
    auto* factorRow = new QHBoxLayout;
    factorRow->addWidget(factor_, 1);
    factorRow->addWidget(presets_);
    form->addRow(tr("Fator"), factorRow);

    ease_ = new units::LengthSpin(column);
    ease_->setObjectName(QStringLiteral("vinculoFolga"));
    ease_->setRange(-1000, 1000);
    ease_->setValue(link_.folga);
    ease_->setToolTip(tr("Somado depois do fator. Positivo: embebimento (cabeça da manga maior "
                         "que a cava), transpasse do cós. Negativo: o destino fica menor."));
    form->addRow(tr("Folga / embebimento"), ease_);

    result_ = new QLabel(column);
    result_->setTextFormat(Qt::RichText);
    form->addRow(tr("Resultado"), result_);
    v->addLayout(form);

    v->addWidget(richLabel(tr("<b>Origem, na ordem da costura</b> <span "
                              "style='color:#7f8a96'>(marque para ler o lado do fim para o "
                              "começo)</span>"),
                           column));
    origin_ = new QListWidget(column);
    origin_->setObjectName(QStringLiteral("vinculoOrigem"));
    origin_->setMaximumHeight(96);
    v->addWidget(origin_);

    auto* order = new QHBoxLayout;
    auto* up = new QPushButton(tr("▲ Subir"), column);
    auto* down = new QPushButton(tr("▼ Descer"), column);
    auto* reverse = new QPushButton(tr("Inverter tudo"), column);
    reverse->setToolTip(tr("Lê a origem toda ao contrário (última para a primeira, cada lado "
                           "invertido)"));
    order->addWidget(up);
    order->addWidget(down);
    order->addWidget(reverse);
    order->addStretch();
    v->addLayout(order);
    // These buttons are connected here because they are local to this method, and `clicked` does
    // not fire while the controls are being filled.
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(reverse, &QPushButton::clicked, this, [this] { reverseAll(); });

    notches_ = new QCheckBox(tr("Casar piques: os piques da origem passam para o destino"), column);
    notches_->setObjectName(QStringLiteral("vinculoPiques"));
    notches_->setChecked(link_.piques);
    notches_->setToolTip(tr("Na proporção: o embebimento se espalha entre os piques. Os piques "
                            "que o vínculo põe são refeitos a cada ajuste; os que você pôs à mão "
                            "ficam."));
    v->addWidget(notches_);
    auto* jointsRow = new QHBoxLayout;
    jointsRow->addSpacing(24);
    joints_ = new QCheckBox(tr("e um pique em cada emenda da origem (ex.: ombro, entre decote da "
                               "frente e das costas)"),
                            column);
    joints_->setChecked(link_.piques_emendas);
    jointsRow->addWidget(joints_);
    v->addLayout(jointsRow);

    v->addWidget(richLabel(tr("<b>Como o molde de destino se ajusta</b>"), column));
    stretch_ = new QRadioButton(tr("Alongar ou encurtar — gola, cós, punho, vista, viés, elástico"),
                                column);
    stretch_->setObjectName(QStringLiteral("vinculoAlongar"));
    v->addWidget(stretch_);

    stretchPanel_ = new QWidget(column);
    auto* stretchForm = new QFormLayout(stretchPanel_);
    stretchForm->setContentsMargins(24, 0, 0, 0);
    movingEnd_ = new QComboBox(stretchPanel_);
    // The item order carries the meaning: index 0 is `anda_fim` true, and `read()` relies on the
    // same mapping.
    movingEnd_->addItem(tr("a do fim do lado (o começo fica parado)"));
    movingEnd_->addItem(tr("a do começo do lado (o fim fica parado)"));
    movingEnd_->setCurrentIndex(link_.anda_fim ? 0 : 1);
    movingEnd_->setToolTip(tr("Ex.: na gola, deixe parado o meio das costas (dobra) e ande o meio "
                              "da frente. A prévia mostra qual é qual."));
    stretchForm->addRow(tr("Ponta que anda"), movingEnd_);
    cut_ = new QSpinBox(stretchPanel_);
    cut_->setRange(2, 98);
    cut_->setSuffix(QStringLiteral(" %"));
    // Rounded because the product can fall just short of a whole number: 0.29 * 100 is slightly
    // below 29 in floating point, and plain truncation would show 28.
    cut_->setValue(static_cast<int>(std::lround(link_.corte * 100)));
    cut_->setToolTip(tr("Onde o molde é \"cortado\" para alongar (linha tracejada na prévia)."));
    stretchForm->addRow(tr("Corte para alongar"), cut_);
    v->addWidget(stretchPanel_);

    curve_ = new QRadioButton(tr("Ajustar a curva — cabeça da manga, gancho (as duas pontas "
                                 "ficam)"),
                              column);
    curve_->setObjectName(QStringLiteral("vinculoCurva"));
    v->addWidget(curve_);
    // The group keeps exactly one mode checked, so `read()` needs to look at the curve button
    // alone.
    auto* modes = new QButtonGroup(column);
    modes->addButton(stretch_);
    modes->addButton(curve_);
    (link_.modo == pattern::LinkMode::Curva ? curve_ : stretch_)->setChecked(true);

    grading_ = new QCheckBox(tr("Ajustar a gradação também (cada tamanho pelo próprio "
                                "comprimento)"),
                             column);
    grading_->setChecked(link_.gradua);
    grading_->setToolTip(tr("Com tamanhos: o destino de cada tamanho fica com o comprimento da "
                            "origem daquele tamanho. Na curva de um molde solto, a curva ganha um "
                            "ponto no alto para poder graduar."));
    v->addWidget(grading_);
    active_ = new QCheckBox(tr("Ajustar sozinho quando a origem mudar"), column);
    active_->setChecked(link_.ativo);
    v->addWidget(active_);
    v->addStretch();
    return column;
}

QWidget* LinkEditor::buildRightColumn()
{
    auto* column = new QWidget(this);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(richLabel(tr("<b>Prévia</b> <span style='color:#7f8a96'>— coral: lado que "
                              "acompanha · laranja: emendas e corte · preto: piques</span>"),
                           column));
    // The preview keeps this pointer to the caller's draft, while its link is replaced on each
    // `update()`.
    preview_ = new LinkPreview(column, &draft_);
    preview_->setObjectName(QStringLiteral("previaVinculo"));
    preview_->setMinimumSize(520, 250);
    v->addWidget(preview_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, column);
    localize::buttons(buttons);
    buttons->button(QDialogButtonBox::Ok)->setText(isNew_ ? tr("Vincular") : tr("Salvar"));
    // Accepting only closes the dialog with a result; the values are written by `confirm()`, which
    // `editLink` calls afterwards.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    return column;
}

// Name, grading and automatic adjustment have no connection because neither the result line nor
// the preview is given their values; `confirm()` reads them at the end.
void LinkEditor::connectControls()
{
    connect(factor_, &QDoubleSpinBox::valueChanged, this, &LinkEditor::factorChanged);
    // `activated` fires for a user's choice only, so putting the index back to the heading in the
    // handler does not call it again.
    connect(presets_, &QComboBox::activated, this, &LinkEditor::presetChosen);
    connect(ease_, &QDoubleSpinBox::valueChanged, this, [this] { update(); });
    // One button is enough: choosing the other mode also toggles this one, and connecting both
    // would refresh twice.
    connect(stretch_, &QRadioButton::toggled, this, [this] { update(); });
    connect(movingEnd_, &QComboBox::currentIndexChanged, this, [this] { update(); });
    connect(cut_, &QSpinBox::valueChanged, this, [this] { update(); });
    connect(notches_, &QCheckBox::toggled, this, [this] { update(); });
    connect(joints_, &QCheckBox::toggled, this, [this] { update(); });
    connect(origin_, &QListWidget::itemChanged, this, [this] { update(); });
}

void LinkEditor::refillOrigin()
{
    // Filling rows and setting check marks emits `itemChanged`, which would run `update()` again
    // and again on a half-filled list.
    const QSignalBlocker blocker(origin_);
    // Taken before `clear()`, which drops the selection. With no current row it is -1, and the
    // clamp below then selects the first row.
    const int current = origin_->currentRow();
    origin_->clear();
    for (const pattern::LinkSide& side : link_.origem) {
        auto* item =
            new QListWidgetItem(tr("%1 — %2").arg(describeSides(draft_, side.molde, {side.lado}),
                                                  tr("inverter sentido")),
                                origin_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(side.inverte ? Qt::Checked : Qt::Unchecked);
    }
    // The check also protects the clamp, whose upper bound would be -1 for an empty list.
    if (origin_->count() > 0)
        origin_->setCurrentRow(std::clamp(current, 0, origin_->count() - 1));
}

pattern::SeamLink LinkEditor::read() const
{
    // Starting from a copy keeps the fields that have no control, such as the destination piece
    // and its sides.
    pattern::SeamLink link = link_;
    link.fator = factor_->value();
    link.folga = ease_->value();
    link.modo = curve_->isChecked() ? pattern::LinkMode::Curva : pattern::LinkMode::Alongar;
    link.anda_fim = movingEnd_->currentIndex() == 0;
    link.corte = cut_->value() / 100.0;
    link.piques = notches_->isChecked();
    link.piques_emendas = joints_->isChecked();
    // The smaller count keeps both indexes in range should the list and the link differ in length.
    const int rows = std::min(origin_->count(), static_cast<int>(link.origem.size()));
    for (int i = 0; i < rows; ++i)
        link.origem[static_cast<std::size_t>(i)].inverte =
            origin_->item(i)->checkState() == Qt::Checked;
    return link;
}

void LinkEditor::update()
{
    // Disabling a control here does not clear it: its value is still read, and returns unchanged
    // when the control is enabled again.
    stretchPanel_->setEnabled(stretch_->isChecked());
    // Grading across sizes is offered only when the draft has at least two.
    grading_->setEnabled(draft_.sizes.size() >= 2);
    joints_->setEnabled(notches_->isChecked());
    const pattern::SeamLink link = read();
    result_->setText(theme::recolor(resultLine(draft_, link)));
    preview_->link = link;
    preview_->update();
}

void LinkEditor::factorChanged(double value)
{
    // Applies to new links only, so an existing link keeps its notch choice. Raising a new link's
    // factor from 1 to 2 unchecks the box, and lowering it again does not check it. The uncheck
    // already triggers one `update()`; the call below covers the other cases.
    if (value >= 1.5 && notches_->isChecked() && isNew_)
        notches_->setChecked(false);
    update();
}

void LinkEditor::presetChosen(int index)
{
    const double value = presets_->itemData(index).toDouble();
    if (value > 0)
        factor_->setValue(value);
    // Returning to the heading lets the same preset be picked twice and avoids showing a preset
    // that a later edit of the factor would contradict.
    presets_->setCurrentIndex(0);
}

void LinkEditor::takeChecks()
{
    // Must run before the sides are reordered: the list is then rebuilt from `link_`, and check
    // marks held only by the rows would be lost or land on the wrong side.
    const int rows = std::min(origin_->count(), static_cast<int>(link_.origem.size()));
    for (int i = 0; i < rows; ++i)
        link_.origem[static_cast<std::size_t>(i)].inverte =
            origin_->item(i)->checkState() == Qt::Checked;
}

void LinkEditor::moveCurrent(int by)
{
    takeChecks();
    const int r = origin_->currentRow();
    const int to = r + by;
    // With three sides, row 2 moved by -1 swaps with row 1. Row 0 moved up gives -1 and is
    // refused, and so is a move with no selection, where r is -1 even though r + 1 would be a
    // valid row.
    if (r >= 0 && to >= 0 && to < static_cast<int>(link_.origem.size())) {
        std::swap(link_.origem[static_cast<std::size_t>(r)],
                  link_.origem[static_cast<std::size_t>(to)]);
        refillOrigin();
        // Rebuilding keeps the old row number, so the selection has to follow the moved side for
        // repeated clicks to carry it further.
        origin_->setCurrentRow(to);
    }
    update();
}

void LinkEditor::reverseAll()
{
    takeChecks();
    // Reading the seam backwards needs both steps, a reversed order and a flipped direction on
    // each side: A▸ B▸ C◂ becomes C▸ B◂ A◂. A second press restores the first state.
    std::reverse(link_.origem.begin(), link_.origem.end());
    for (pattern::LinkSide& side : link_.origem)
        side.inverte = !side.inverte;
    refillOrigin();
    update();
}

void LinkEditor::confirm()
{
    pattern::SeamLink link = read();
    const std::string typed = name_->text().trimmed().toStdString();
    // An empty field, or text equal to the description of the link as now edited, hands the naming
    // to `nameByPieces`. Other text is kept as typed and marked as not automatic.
    if (typed.empty() || typed == pattern::describeLink(draft_, link)) {
        pattern::nameByPieces(draft_, link);
    } else {
        link.nome = typed;
        link.nome_automatico = false;
    }
    // Read even when the box is disabled, so a draft with fewer than two sizes keeps the link's
    // earlier choice.
    link.gradua = grading_->isChecked();
    link.ativo = active_->isChecked();
    link_ = std::move(link);
}

} // namespace

bool editLink(QWidget* parent, const pattern::Draft& draft, pattern::SeamLink& link, bool isNew)
{
    // Moving and reversing write to `link.origem` while the dialog is open. It is the only field
    // changed before acceptance, so restoring it on cancel leaves the link as it was.
    const std::vector<pattern::LinkSide> origin = link.origem;
    LinkEditor dialog(parent, draft, link, isNew);
    if (dialog.exec() != QDialog::Accepted) {
        link.origem = origin;
        return false;
    }
    dialog.confirm();
    return true;
}

} // namespace seamlinks
