// The finishing and notch rows of the piece box: the SeamAllowance, Hem and TextNotch tools'
// options and the notch style, read from and saved to the settings store, and the two buttons
// that convert the allowance into the contour and delete the marks. Which rows show for which tool
// is draft_canvas_piece_box.cpp's.
#include "ui/drafting/draft_canvas.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "core/settings/settings_store.h"
#include "ui/drafting/internal/floating_boxes.h"
#include "ui/drafting/tools/hem_tool.h"
#include "ui/drafting/tools/seam_allowance_tool.h"
#include "ui/drafting/tools/text_notch_tool.h"

using drafting::PieceBoxPart;

namespace {

const QString kNotchType = QStringLiteral("modelagem/piqueTipo");

units::LengthSpin* makeLengthSpin(double value, double min, double max)
{
    auto* field = new units::LengthSpin(nullptr, 0);
    field->setRange(min, max);
    field->setValue(value);
    field->setMinimumWidth(110);
    return field;
}

} // namespace

void DraftCanvas::addPieceBoxRow(drafting::PieceBoxPart part, const QString& label,
                                 QWidget* control, const QString& objectName)
{
    auto* row = new QWidget(boxes_->piece);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    if (!label.isEmpty()) {
        auto* text = new QLabel(label, row);
        text->setMinimumWidth(130);
        line->addWidget(text);
    }
    control->setObjectName(objectName);
    line->addWidget(control, 1);
    boxes_->piece->addRow(part, row);
    row->hide();
}

void DraftCanvas::buildFinishRows()
{
    Boxes& b = *boxes_;
    drafting::SeamAllowanceTool* allowance = tool<drafting::SeamAllowanceTool>();
    drafting::HemTool* hem = tool<drafting::HemTool>();
    drafting::TextNotchTool* textNotch = tool<drafting::TextNotchTool>();
    const auto number = [](const char* key, double fallback) {
        return settings::value(QString::fromLatin1(key), fallback).toDouble();
    };
    drafting::AllowanceOptions a = allowance->options();
    a.margin = number("modelagem/fMargem", a.margin);
    a.fold = false;
    allowance->setOptions(a);
    drafting::HemOptions h = hem->options();
    h.hemFolds = settings::value(QStringLiteral("modelagem/fBarraDobras"), h.hemFolds).toInt();
    h.hemWidth = number("modelagem/fBarra", h.hemWidth);
    h.hemTurn = number("modelagem/fBarraVirada", h.hemTurn);
    h.hemNotches = settings::value(QStringLiteral("modelagem/fBarraPiques"), h.hemNotches).toBool();
    hem->setOptions(h);
    drafting::TextNotchOptions t = textNotch->options();
    t.text = settings::value(QStringLiteral("modelagem/fTexto"), t.text).toString();
    t.textHeight = number("modelagem/fTextoAltura", t.textHeight);
    t.textInset = number("modelagem/fTextoDentro", t.textInset);
    textNotch->setOptions(t);
    boxValues_.notchInset = number("modelagem/fPiqueDentro", boxValues_.notchInset);

    // A row that keeps its value in its tool's options and the settings.
    auto keep = [this](auto* tool, auto change) {
        return [this, tool, change](auto value) {
            auto options = tool->options();
            change(options, value);
            tool->setOptions(options);
            saveFinishSettings();
        };
    };
    using AllowanceOptions = drafting::AllowanceOptions;
    using HemOptions = drafting::HemOptions;
    using TextNotchOptions = drafting::TextNotchOptions;

    b.margin = makeLengthSpin(a.margin, 0, 200);
    addPieceBoxRow(PieceBoxPart::Margin, tr("Margem"), b.margin, QStringLiteral("fMargem"));
    connect(b.margin, &QDoubleSpinBox::valueChanged, this,
            keep(allowance, [](AllowanceOptions& o, double v) { o.margin = v; }));

    b.fold = new QCheckBox(tr("O lado vira dobra (sem margem)"));
    addPieceBoxRow(PieceBoxPart::Fold, {}, b.fold, QStringLiteral("fDobra"));
    connect(b.fold, &QCheckBox::toggled, this, [allowance](bool on) { allowance->setFold(on); });

    auto* convert = new QPushButton(tr("Converter a margem em contorno (molde selecionado)"));
    convert->setFocusPolicy(Qt::NoFocus);
    convert->setToolTip(tr("A linha de corte vira o contorno do molde, que fica sem margem. Piques "
                           "e textos vão junto."));
    addPieceBoxRow(PieceBoxPart::Convert, {}, convert, QStringLiteral("fConverter"));
    connect(convert, &QPushButton::clicked, this, [this] {
        QString error;
        if (!allowanceToContour(&error) && !error.isEmpty())
            emit measured(error);
    });

    b.hemFolds = new QComboBox;
    b.hemFolds->addItems({tr("1 dobra"), tr("2 dobras")});
    b.hemFolds->setCurrentIndex(drafting::clampedHemFolds(h.hemFolds) - 1);
    addPieceBoxRow(PieceBoxPart::HemFolds, tr("Dobras"), b.hemFolds,
                   QStringLiteral("fBarraDobras"));
    connect(b.hemFolds, &QComboBox::currentIndexChanged, this,
            keep(hem, [](HemOptions& o, int index) { o.hemFolds = index + 1; }));

    b.hemWidth = makeLengthSpin(h.hemWidth, 1, 300);
    b.hemWidth->setToolTip(tr("Largura total da barra (da costura até o corte)."));
    addPieceBoxRow(PieceBoxPart::HemWidth, tr("Largura da barra"), b.hemWidth,
                   QStringLiteral("fBarra"));
    connect(b.hemWidth, &QDoubleSpinBox::valueChanged, this,
            keep(hem, [](HemOptions& o, double v) { o.hemWidth = v; }));

    b.hemTurn = makeLengthSpin(h.hemTurn, 1, 100);
    b.hemTurn->setToolTip(tr("2 dobras: a parte que dobra por baixo."));
    addPieceBoxRow(PieceBoxPart::HemTurn, tr("Virada (2ª dobra)"), b.hemTurn,
                   QStringLiteral("fBarraVirada"));
    connect(b.hemTurn, &QDoubleSpinBox::valueChanged, this,
            keep(hem, [](HemOptions& o, double v) { o.hemTurn = v; }));

    b.hemNotches = new QCheckBox(tr("Pique em cada dobra"));
    b.hemNotches->setChecked(h.hemNotches);
    addPieceBoxRow(PieceBoxPart::HemNotches, {}, b.hemNotches, QStringLiteral("fBarraPiques"));
    connect(b.hemNotches, &QCheckBox::toggled, this,
            keep(hem, [](HemOptions& o, bool on) { o.hemNotches = on; }));
    b.notchShape = new QComboBox;
    b.notchShape->addItems({tr("I — corte reto"), tr("T — corte com travessa"), tr("V — triângulo"),
                            tr("X — marca dentro"), tr("Botão — círculo dentro")});
    b.notchShape->setCurrentIndex(drafting::shapeOfNotchKind(boxValues_.notch.type));
    addPieceBoxRow(PieceBoxPart::NotchShape, tr("Forma"), b.notchShape,
                   QStringLiteral("fPiqueForma"));
    connect(b.notchShape, &QComboBox::currentIndexChanged, this, [this](int index) {
        // X and button marks take their own sizes; back on a cut, a mark's size goes.
        {
            const QSignalBlocker block(boxes_->notchWidth);
            if (index == 3)
                boxes_->notchWidth->setValue(6);
            else if (index == 4)
                boxes_->notchWidth->setValue(12);
            else if (boxes_->notchWidth->value() > 5)
                boxes_->notchWidth->setValue(2);
        }
        applyNotchControls();
    });

    b.notchWidth = makeLengthSpin(boxValues_.notch.width, 0.5, 50);
    addPieceBoxRow(PieceBoxPart::NotchWidth, tr("Largura / diâmetro"), b.notchWidth,
                   QStringLiteral("fPiqueLargura"));
    b.notchDepth = makeLengthSpin(boxValues_.notch.depth, 0.5, 50);
    addPieceBoxRow(PieceBoxPart::NotchDepth, tr("Profundidade"), b.notchDepth,
                   QStringLiteral("fPiqueProf"));
    b.notchDouble = new QCheckBox(tr("Pique duplo (costas)"));
    addPieceBoxRow(PieceBoxPart::NotchDouble, {}, b.notchDouble, QStringLiteral("fPiqueDuplo"));
    b.notchDistance = makeLengthSpin(boxValues_.notch.distance, 1, 30);
    addPieceBoxRow(PieceBoxPart::NotchDistance, tr("Distância entre os dois"), b.notchDistance,
                   QStringLiteral("fPiqueDist"));
    for (QDoubleSpinBox* field :
         {static_cast<QDoubleSpinBox*>(b.notchWidth), static_cast<QDoubleSpinBox*>(b.notchDepth),
          static_cast<QDoubleSpinBox*>(b.notchDistance)})
        connect(field, &QDoubleSpinBox::valueChanged, this, &DraftCanvas::applyNotchControls);
    connect(b.notchDouble, &QCheckBox::toggled, this, &DraftCanvas::applyNotchControls);

    b.notchInset = makeLengthSpin(boxValues_.notchInset, 0, 300);
    b.notchInset->setToolTip(tr("X e botão: da linha de costura para dentro."));
    addPieceBoxRow(PieceBoxPart::NotchInset, tr("Distância para dentro"), b.notchInset,
                   QStringLiteral("fPiqueDentro"));
    connect(b.notchInset, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        boxValues_.notchInset = v;
        saveFinishSettings();
        update();
    });

    auto* clear = new QPushButton(tr("Apagar todos os piques e textos do molde"));
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setToolTip(tr("Dos moldes selecionados (ou de todos, se nenhum estiver selecionado). "
                         "Ctrl+Z desfaz."));
    addPieceBoxRow(PieceBoxPart::ClearMarks, {}, clear, QStringLiteral("fApagarPiques"));
    connect(clear, &QPushButton::clicked, this, [this] {
        const int n = removeNotches(true, true);
        emit measured(n > 0 ? tr("%1 marcação(ões) apagada(s).").arg(n)
                            : tr("Nenhum pique para apagar."));
    });

    b.text = new QLineEdit(t.text);
    b.text->setMaxLength(80);
    addPieceBoxRow(PieceBoxPart::Text, tr("Texto"), b.text, QStringLiteral("fTexto"));
    connect(b.text, &QLineEdit::textChanged, this,
            keep(textNotch, [](TextNotchOptions& o, const QString& text) { o.text = text; }));
    b.textHeight = makeLengthSpin(t.textHeight, 2, 100);
    addPieceBoxRow(PieceBoxPart::TextHeight, tr("Altura das letras"), b.textHeight,
                   QStringLiteral("fTextoAltura"));
    connect(b.textHeight, &QDoubleSpinBox::valueChanged, this,
            keep(textNotch, [](TextNotchOptions& o, double v) { o.textHeight = v; }));
    b.textInset = makeLengthSpin(t.textInset, 0, 200);
    addPieceBoxRow(PieceBoxPart::TextInset, tr("Distância da costura"), b.textInset,
                   QStringLiteral("fTextoDentro"));
    connect(b.textInset, &QDoubleSpinBox::valueChanged, this,
            keep(textNotch, [](TextNotchOptions& o, double v) { o.textInset = v; }));
}

void DraftCanvas::saveFinishSettings()
{
    const drafting::AllowanceOptions& a = tool<drafting::SeamAllowanceTool>()->options();
    const drafting::HemOptions& h = tool<drafting::HemTool>()->options();
    const drafting::TextNotchOptions& t = tool<drafting::TextNotchTool>()->options();
    settings::setValues({{QStringLiteral("modelagem/fMargem"), a.margin},
                         {QStringLiteral("modelagem/fBarraDobras"), h.hemFolds},
                         {QStringLiteral("modelagem/fBarra"), h.hemWidth},
                         {QStringLiteral("modelagem/fBarraVirada"), h.hemTurn},
                         {QStringLiteral("modelagem/fBarraPiques"), h.hemNotches},
                         {QStringLiteral("modelagem/fTexto"), t.text},
                         {QStringLiteral("modelagem/fTextoAltura"), t.textHeight},
                         {QStringLiteral("modelagem/fTextoDentro"), t.textInset},
                         {QStringLiteral("modelagem/fPiqueDentro"), boxValues_.notchInset}});
}

void DraftCanvas::applyNotchControls()
{
    if (!boxes_ || boxes_->notchGuard)
        return;
    const Boxes& b = *boxes_;
    const int index = b.notchShape->currentIndex();
    boxValues_.notch = {drafting::notchKindOfShape(index), b.notchWidth->value(),
                        b.notchDepth->value(), b.notchDouble->isChecked(),
                        b.notchDistance->value()};
    settings::setValues({{kNotchType, std::clamp(index, 0, 4)},
                         {QStringLiteral("modelagem/piqueLargura"), boxValues_.notch.width},
                         {QStringLiteral("modelagem/piqueProfundidade"), boxValues_.notch.depth},
                         {QStringLiteral("modelagem/piqueDuplo"), boxValues_.notch.doubled},
                         {QStringLiteral("modelagem/piqueDistancia"), boxValues_.notch.distance}});
    refreshPieceBox();
}

void DraftCanvas::syncNotchControls()
{
    if (!boxes_)
        return;
    Boxes& b = *boxes_;
    b.notchGuard = true;
    {
        const QSignalBlocker shape(b.notchShape), width(b.notchWidth), depth(b.notchDepth),
            distance(b.notchDistance), doubled(b.notchDouble);
        b.notchShape->setCurrentIndex(drafting::shapeOfNotchKind(boxValues_.notch.type));
        b.notchDouble->setChecked(boxValues_.notch.doubled);
        // A value being typed is not overwritten.
        if (!b.notchWidth->hasFocus())
            b.notchWidth->setValue(boxValues_.notch.width);
        if (!b.notchDepth->hasFocus())
            b.notchDepth->setValue(boxValues_.notch.depth);
        if (!b.notchDistance->hasFocus())
            b.notchDistance->setValue(boxValues_.notch.distance);
    }
    b.notchGuard = false;
}

void DraftCanvas::syncFinishRows()
{
    Boxes& b = *boxes_;
    // A field keeps what is being typed in it: it is written only when its value differs.
    const auto write = [](QDoubleSpinBox* field, double value) {
        if (field->value() != value) {
            const QSignalBlocker block(field);
            field->setValue(value);
        }
    };
    const auto check = [](QCheckBox* box, bool on) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    };
    const drafting::AllowanceOptions& a = tool<drafting::SeamAllowanceTool>()->options();
    write(b.margin, a.margin);
    check(b.fold, a.fold);
    const drafting::HemOptions& h = tool<drafting::HemTool>()->options();
    write(b.hemWidth, h.hemWidth);
    {
        const QSignalBlocker block(b.hemFolds);
        b.hemFolds->setCurrentIndex(drafting::clampedHemFolds(h.hemFolds) - 1);
    }
    write(b.hemTurn, h.hemTurn);
    check(b.hemNotches, h.hemNotches);
    write(b.notchInset, boxValues_.notchInset);
    const drafting::TextNotchOptions& t = tool<drafting::TextNotchTool>()->options();
    if (b.text->text() != t.text) {
        const QSignalBlocker block(b.text);
        b.text->setText(t.text);
    }
    write(b.textHeight, t.textHeight);
    write(b.textInset, t.textInset);
}

void DraftCanvas::setNotchInset(double mm)
{
    boxValues_.notchInset = mm;
    if (boxes_) {
        const QSignalBlocker block(boxes_->notchInset);
        boxes_->notchInset->setValue(mm);
    }
}
