// The piece box's finishing and notch rows: the SeamAllowance, Hem and TextNotch tools' options,
// the notch style and inset, and the two buttons that convert the allowance into the contour and
// delete the marks. Which rows show for which tool is the tool's PieceBoxView.
#include "ui/drafting/piece_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/foundation/length_spin.h"

namespace drafting {

namespace {

// The range is set before the value, which would otherwise be clamped to the spin box's default
// range. The field has no parent yet; addControlRow gives it one.
units::LengthSpin* makeLengthSpin(double value, double min, double max)
{
    auto* field = new units::LengthSpin(nullptr, 0);
    field->setRange(min, max);
    field->setValue(value);
    field->setMinimumWidth(110);
    return field;
}

// Without keyboard focus, a click does not take the focus away from the field or canvas that has
// it.
QPushButton* makeButton(const QString& text, const QString& tip)
{
    auto* button = new QPushButton(text);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    return button;
}

} // namespace

// Each control gets its starting value before its signal is connected, so building the rows
// announces nothing. The controls are created together, which lets showFinishValues test margin_
// alone to know whether the rows exist.
void PieceBox::addFinishRows(const FinishValues& values)
{
    // The texts keep the canvas's translation context.
    using internal::tr;
    // A row shown for its part once the tool asks for it.
    const auto row = [this](PieceBoxPart part, const QString& label, QWidget* control,
                            const char* name) {
        // The explicit hide keeps the row out of sight when the box itself is shown, until
        // showView makes it visible.
        addControlRow(part, label, control, QString::fromLatin1(name))->hide();
    };
    // What a row's new value does to its tool's options, announced by `signal`.
    const auto announce = [this](auto signal, auto change) {
        // This returns the slot for a control's signal. When the margin field goes to 12, the slot
        // emits allowanceChanged with a function that sets o.margin = 12 on whatever options the
        // receiver hands it, so one row changes one member and leaves the others alone.
        return [this, signal, change](auto value) {
            // The emitted function holds references to this call's value and change, so a receiver
            // must apply it before returning and must not keep it for later.
            emit(this->*signal)([&](auto& options) { change(options, value); });
        };
    };
    // Unlike the other rows, the notch rows announce the whole style, read afresh from the five
    // controls.
    const auto notchStyle = [this] { emit notchStyleChanged(shownNotchStyle()); };

    margin_ = makeLengthSpin(values.allowance.margin, 0, 200);
    row(PieceBoxPart::Margin, tr("Margem"), margin_, "fMargem");
    connect(
        margin_, &QDoubleSpinBox::valueChanged, this,
        announce(&PieceBox::allowanceChanged, [](AllowanceOptions& o, double v) { o.margin = v; }));

    fold_ = new QCheckBox(tr("O lado vira dobra (sem margem)"));
    fold_->setChecked(values.allowance.fold);
    row(PieceBoxPart::Fold, {}, fold_, "fDobra");
    connect(fold_, &QCheckBox::toggled, this, &PieceBox::foldToggled);

    auto* convert =
        makeButton(tr("Converter a margem em contorno (molde selecionado)"),
                   tr("A linha de corte vira o contorno do molde, que fica sem margem. Piques "
                      "e textos vão junto."));
    row(PieceBoxPart::Convert, {}, convert, "fConverter");
    connect(convert, &QPushButton::clicked, this, &PieceBox::convertClicked);

    hemFolds_ = new QComboBox;
    hemFolds_->addItems({tr("1 dobra"), tr("2 dobras")});
    // The list counts from 0 and the folds from 1: two folds are index 1, and the slot below adds
    // the 1 back.
    hemFolds_->setCurrentIndex(clampedHemFolds(values.hem.hemFolds) - 1);
    row(PieceBoxPart::HemFolds, tr("Dobras"), hemFolds_, "fBarraDobras");
    connect(
        hemFolds_, &QComboBox::currentIndexChanged, this,
        announce(&PieceBox::hemChanged, [](HemOptions& o, int index) { o.hemFolds = index + 1; }));

    hemWidth_ = makeLengthSpin(values.hem.hemWidth, 1, 300);
    hemWidth_->setToolTip(tr("Largura total da barra (da costura até o corte)."));
    row(PieceBoxPart::HemWidth, tr("Largura da barra"), hemWidth_, "fBarra");
    connect(hemWidth_, &QDoubleSpinBox::valueChanged, this,
            announce(&PieceBox::hemChanged, [](HemOptions& o, double v) { o.hemWidth = v; }));

    hemTurn_ = makeLengthSpin(values.hem.hemTurn, 1, 100);
    hemTurn_->setToolTip(tr("2 dobras: a parte que dobra por baixo."));
    row(PieceBoxPart::HemTurn, tr("Virada (2ª dobra)"), hemTurn_, "fBarraVirada");
    connect(hemTurn_, &QDoubleSpinBox::valueChanged, this,
            announce(&PieceBox::hemChanged, [](HemOptions& o, double v) { o.hemTurn = v; }));

    hemNotches_ = new QCheckBox(tr("Pique em cada dobra"));
    hemNotches_->setChecked(values.hem.hemNotches);
    row(PieceBoxPart::HemNotches, {}, hemNotches_, "fBarraPiques");
    connect(hemNotches_, &QCheckBox::toggled, this,
            announce(&PieceBox::hemChanged, [](HemOptions& o, bool on) { o.hemNotches = on; }));

    notchShape_ = new QComboBox;
    // The order of these items is a contract: shapeOfNotchKind and notchKindOfShape translate to
    // and from the index, and the slot below knows X as 3 and the button as 4.
    notchShape_->addItems({tr("I — corte reto"), tr("T — corte com travessa"), tr("V — triângulo"),
                           tr("X — marca dentro"), tr("Botão — círculo dentro")});
    notchShape_->setCurrentIndex(shapeOfNotchKind(values.notch.type));
    row(PieceBoxPart::NotchShape, tr("Forma"), notchShape_, "fPiqueForma");
    // This slot uses notchWidth_ and, through notchStyle, the depth, double and distance controls,
    // none of which exist yet. The shape is therefore set before the connection, and must not
    // change again until those controls are built.
    connect(notchShape_, &QComboBox::currentIndexChanged, this, [this, notchStyle](int index) {
        // X and button marks take their own sizes; back on a cut, a mark's size goes.
        {
            // With the width silenced, a change of shape is announced once, by notchStyle below,
            // and not a first time by the width field with the same change half described.
            const QSignalBlocker block(notchWidth_);
            // From button to X the width goes from 12 to 6, and from X to V from 6 to 2. A width
            // of 4 survives a change from T to V, since only widths above 5 are taken for a mark's
            // size.
            if (index == 3)
                notchWidth_->setValue(6);
            else if (index == 4)
                notchWidth_->setValue(12);
            else if (notchWidth_->value() > 5)
                notchWidth_->setValue(2);
        }
        notchStyle();
    });

    notchWidth_ = makeLengthSpin(values.notch.width, 0.5, 50);
    row(PieceBoxPart::NotchWidth, tr("Largura / diâmetro"), notchWidth_, "fPiqueLargura");
    notchDepth_ = makeLengthSpin(values.notch.depth, 0.5, 50);
    row(PieceBoxPart::NotchDepth, tr("Profundidade"), notchDepth_, "fPiqueProf");
    notchDouble_ = new QCheckBox(tr("Pique duplo (costas)"));
    notchDouble_->setChecked(values.notch.doubled);
    row(PieceBoxPart::NotchDouble, {}, notchDouble_, "fPiqueDuplo");
    notchDistance_ = makeLengthSpin(values.notch.distance, 1, 30);
    row(PieceBoxPart::NotchDistance, tr("Distância entre os dois"), notchDistance_, "fPiqueDist");
    // Connected after all the notch controls exist, because a change in one of them makes
    // shownNotchStyle read all five.
    for (QDoubleSpinBox* field : {notchWidth_, notchDepth_, notchDistance_})
        connect(field, &QDoubleSpinBox::valueChanged, this, notchStyle);
    connect(notchDouble_, &QCheckBox::toggled, this, notchStyle);

    notchInset_ = makeLengthSpin(values.notchInset, 0, 300);
    notchInset_->setToolTip(tr("X e botão: da linha de costura para dentro."));
    row(PieceBoxPart::NotchInset, tr("Distância para dentro"), notchInset_, "fPiqueDentro");
    connect(notchInset_, &QDoubleSpinBox::valueChanged, this, &PieceBox::notchInsetChanged);

    auto* clear = makeButton(tr("Apagar todos os piques e textos do molde"),
                             tr("Dos moldes selecionados (ou de todos, se nenhum estiver "
                                "selecionado). Ctrl+Z desfaz."));
    row(PieceBoxPart::ClearMarks, {}, clear, "fApagarPiques");
    connect(clear, &QPushButton::clicked, this, &PieceBox::clearMarksClicked);

    text_ = new QLineEdit(values.textNotch.text);
    // A starting text longer than 80 characters is cut here, before the connection, so the cut is
    // not announced.
    text_->setMaxLength(80);
    row(PieceBoxPart::Text, tr("Texto"), text_, "fTexto");
    // textChanged also fires when the text is set by code, which is why showFinishValues blocks
    // the field's signals around setText.
    connect(text_, &QLineEdit::textChanged, this,
            announce(&PieceBox::textNotchChanged,
                     [](TextNotchOptions& o, const QString& text) { o.text = text; }));
    textHeight_ = makeLengthSpin(values.textNotch.textHeight, 2, 100);
    row(PieceBoxPart::TextHeight, tr("Altura das letras"), textHeight_, "fTextoAltura");
    connect(textHeight_, &QDoubleSpinBox::valueChanged, this,
            announce(&PieceBox::textNotchChanged,
                     [](TextNotchOptions& o, double v) { o.textHeight = v; }));
    textInset_ = makeLengthSpin(values.textNotch.textInset, 0, 200);
    row(PieceBoxPart::TextInset, tr("Distância da costura"), textInset_, "fTextoDentro");
    connect(textInset_, &QDoubleSpinBox::valueChanged, this,
            announce(&PieceBox::textNotchChanged,
                     [](TextNotchOptions& o, double v) { o.textInset = v; }));
}

// The values are matched to NotchStyle's members by position: type, width, depth, doubled,
// distance. Width, depth and distance are plain numbers, so a changed order there could compile
// and still mix them up.
NotchStyle PieceBox::shownNotchStyle() const
{
    return {notchKindOfShape(notchShape_->currentIndex()), notchWidth_->value(),
            notchDepth_->value(), notchDouble_->isChecked(), notchDistance_->value()};
}

void PieceBox::showNotchStyle(const NotchStyle& style)
{
    // The blockers last to the end of the method. Without the one on the shape, setting the index
    // would run its slot, which replaces the width with a default such as 6 for X and announces a
    // style the user did not choose.
    const QSignalBlocker shape(notchShape_), width(notchWidth_), depth(notchDepth_),
        distance(notchDistance_), doubled(notchDouble_);
    notchShape_->setCurrentIndex(shapeOfNotchKind(style.type));
    // The shape and the double switch hold no half-typed text, so they are written even when they
    // have the focus.
    notchDouble_->setChecked(style.doubled);
    // A value being typed is not overwritten.
    if (!notchWidth_->hasFocus())
        notchWidth_->setValue(style.width);
    if (!notchDepth_->hasFocus())
        notchDepth_->setValue(style.depth);
    if (!notchDistance_->hasFocus())
        notchDistance_->setValue(style.distance);
}

void PieceBox::showFinishValues(const PieceBoxView& view, const FinishValues& values)
{
    // The rows are optional: before addFinishRows the controls are null and there is nothing to
    // show.
    if (!margin_)
        return;
    // The parts numbered from 0 up to kFinishRowCount count as finishing rows, and one of them in
    // the view is enough. With none, the notch controls keep what they show.
    bool finishing = false;
    for (int i = 0; i < kFinishRowCount; ++i)
        finishing = finishing || view.has(static_cast<PieceBoxPart>(i));
    if (finishing)
        showNotchStyle(values.notch);
    // A check box emits toggled when its state is changed by code too, so it is silenced while the
    // stored state is shown.
    const auto check = [](QCheckBox* box, bool on) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    };
    showValue(margin_, values.allowance.margin);
    check(fold_, values.allowance.fold);
    showValue(hemWidth_, values.hem.hemWidth);
    {
        const QSignalBlocker block(hemFolds_);
        hemFolds_->setCurrentIndex(clampedHemFolds(values.hem.hemFolds) - 1);
    }
    showValue(hemTurn_, values.hem.hemTurn);
    check(hemNotches_, values.hem.hemNotches);
    showValue(notchInset_, values.notchInset);
    // setText moves the cursor to the end, so it is skipped when the text already matches, as it
    // does when the user's own typing comes back from the options.
    if (text_->text() != values.textNotch.text) {
        const QSignalBlocker block(text_);
        text_->setText(values.textNotch.text);
    }
    showValue(textHeight_, values.textNotch.textHeight);
    showValue(textInset_, values.textNotch.textInset);
}

// The field is written without a check, so addFinishRows must have run. It is also written while
// it has the focus.
void PieceBox::showNotchInset(double mm)
{
    const QSignalBlocker block(notchInset_);
    notchInset_->setValue(mm);
}

} // namespace drafting
