// The finishing and notch rows of the piece box: seam allowance, hem, notch shape and text-notch
// options, read from and saved to the settings store, and the two buttons that convert the
// allowance into the contour and delete the marks. Which rows show for which tool is
// draft_canvas_piece_box.cpp's.
#include "ui/drafting/draft_canvas.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "core/settings/settings_store.h"
#include "ui/drafting/internal/floating_boxes.h"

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
    FinishOptions& f = boxValues_.finish;
    const auto number = [](const char* key, double fallback) {
        return settings::value(QString::fromLatin1(key), fallback).toDouble();
    };
    f.margin = number("modelagem/fMargem", f.margin);
    f.fold = false;
    f.hemFolds = settings::value(QStringLiteral("modelagem/fBarraDobras"), f.hemFolds).toInt();
    f.hemWidth = number("modelagem/fBarra", f.hemWidth);
    f.hemTurn = number("modelagem/fBarraVirada", f.hemTurn);
    f.hemNotches = settings::value(QStringLiteral("modelagem/fBarraPiques"), f.hemNotches).toBool();
    f.text = settings::value(QStringLiteral("modelagem/fTexto"), f.text).toString();
    f.textHeight = number("modelagem/fTextoAltura", f.textHeight);
    f.textInset = number("modelagem/fTextoDentro", f.textInset);
    f.notchInset = number("modelagem/fPiqueDentro", f.notchInset);

    auto saved = [this] { saveFinishSettings(); };
    // A length row that keeps its value in the options and the settings.
    auto keep = [this](units::LengthSpin* field, double FinishOptions::*value) {
        connect(field, &QDoubleSpinBox::valueChanged, this, [this, value](double v) {
            boxValues_.finish.*value = v;
            saveFinishSettings();
            update();
        });
    };

    b.margin = makeLengthSpin(f.margin, 0, 200);
    addPieceBoxRow(PieceBoxPart::Margin, tr("Margem"), b.margin, QStringLiteral("fMargem"));
    keep(b.margin, &FinishOptions::margin);

    b.fold = new QCheckBox(tr("O lado vira dobra (sem margem)"));
    addPieceBoxRow(PieceBoxPart::Fold, {}, b.fold, QStringLiteral("fDobra"));
    connect(b.fold, &QCheckBox::toggled, this, [this](bool on) {
        boxValues_.finish.fold = on;
        refreshPieceBox();
    });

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
    b.hemFolds->setCurrentIndex(drafting::clampedHemFolds(f.hemFolds) - 1);
    addPieceBoxRow(PieceBoxPart::HemFolds, tr("Dobras"), b.hemFolds,
                   QStringLiteral("fBarraDobras"));
    connect(b.hemFolds, &QComboBox::currentIndexChanged, this, [this, saved](int index) {
        boxValues_.finish.hemFolds = index + 1;
        saved();
        refreshPieceBox();
    });

    b.hemWidth = makeLengthSpin(f.hemWidth, 1, 300);
    b.hemWidth->setToolTip(tr("Largura total da barra (da costura até o corte)."));
    addPieceBoxRow(PieceBoxPart::HemWidth, tr("Largura da barra"), b.hemWidth,
                   QStringLiteral("fBarra"));
    keep(b.hemWidth, &FinishOptions::hemWidth);

    b.hemTurn = makeLengthSpin(f.hemTurn, 1, 100);
    b.hemTurn->setToolTip(tr("2 dobras: a parte que dobra por baixo."));
    addPieceBoxRow(PieceBoxPart::HemTurn, tr("Virada (2ª dobra)"), b.hemTurn,
                   QStringLiteral("fBarraVirada"));
    keep(b.hemTurn, &FinishOptions::hemTurn);

    b.hemNotches = new QCheckBox(tr("Pique em cada dobra"));
    b.hemNotches->setChecked(f.hemNotches);
    addPieceBoxRow(PieceBoxPart::HemNotches, {}, b.hemNotches, QStringLiteral("fBarraPiques"));
    connect(b.hemNotches, &QCheckBox::toggled, this, [this, saved](bool on) {
        boxValues_.finish.hemNotches = on;
        saved();
    });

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

    b.notchInset = makeLengthSpin(f.notchInset, 0, 300);
    b.notchInset->setToolTip(tr("X e botão: da linha de costura para dentro."));
    addPieceBoxRow(PieceBoxPart::NotchInset, tr("Distância para dentro"), b.notchInset,
                   QStringLiteral("fPiqueDentro"));
    keep(b.notchInset, &FinishOptions::notchInset);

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

    b.text = new QLineEdit(f.text);
    b.text->setMaxLength(80);
    addPieceBoxRow(PieceBoxPart::Text, tr("Texto"), b.text, QStringLiteral("fTexto"));
    connect(b.text, &QLineEdit::textChanged, this, [this, saved](const QString& text) {
        boxValues_.finish.text = text;
        saved();
        update();
    });
    b.textHeight = makeLengthSpin(f.textHeight, 2, 100);
    addPieceBoxRow(PieceBoxPart::TextHeight, tr("Altura das letras"), b.textHeight,
                   QStringLiteral("fTextoAltura"));
    keep(b.textHeight, &FinishOptions::textHeight);
    b.textInset = makeLengthSpin(f.textInset, 0, 200);
    addPieceBoxRow(PieceBoxPart::TextInset, tr("Distância da costura"), b.textInset,
                   QStringLiteral("fTextoDentro"));
    keep(b.textInset, &FinishOptions::textInset);
}

void DraftCanvas::saveFinishSettings()
{
    const FinishOptions& f = boxValues_.finish;
    settings::setValues({{QStringLiteral("modelagem/fMargem"), f.margin},
                         {QStringLiteral("modelagem/fBarraDobras"), f.hemFolds},
                         {QStringLiteral("modelagem/fBarra"), f.hemWidth},
                         {QStringLiteral("modelagem/fBarraVirada"), f.hemTurn},
                         {QStringLiteral("modelagem/fBarraPiques"), f.hemNotches},
                         {QStringLiteral("modelagem/fTexto"), f.text},
                         {QStringLiteral("modelagem/fTextoAltura"), f.textHeight},
                         {QStringLiteral("modelagem/fTextoDentro"), f.textInset},
                         {QStringLiteral("modelagem/fPiqueDentro"), f.notchInset}});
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

void DraftCanvas::setAllowanceToolValue(double mm)
{
    boxValues_.finish.margin = mm;
    if (boxes_) {
        const QSignalBlocker block(boxes_->margin);
        boxes_->margin->setValue(mm);
    }
}

void DraftCanvas::setAllowanceToolFold(bool fold)
{
    boxValues_.finish.fold = fold;
    if (boxes_) {
        const QSignalBlocker block(boxes_->fold);
        boxes_->fold->setChecked(fold);
    }
    refreshPieceBox();
}

void DraftCanvas::setHemOptions(double width, int folds, double turnUnder, bool notchAtFolds)
{
    boxValues_.finish.hemWidth = width;
    boxValues_.finish.hemFolds = drafting::clampedHemFolds(folds);
    boxValues_.finish.hemTurn = turnUnder;
    boxValues_.finish.hemNotches = notchAtFolds;
    if (boxes_) {
        const QSignalBlocker a(boxes_->hemWidth), b(boxes_->hemFolds), c(boxes_->hemTurn),
            d(boxes_->hemNotches);
        boxes_->hemWidth->setValue(width);
        boxes_->hemFolds->setCurrentIndex(boxValues_.finish.hemFolds - 1);
        boxes_->hemTurn->setValue(turnUnder);
        boxes_->hemNotches->setChecked(notchAtFolds);
    }
    refreshPieceBox();
}

void DraftCanvas::setNotchInset(double mm)
{
    boxValues_.finish.notchInset = mm;
    if (boxes_) {
        const QSignalBlocker block(boxes_->notchInset);
        boxes_->notchInset->setValue(mm);
    }
}

void DraftCanvas::setTextNotchText(const QString& text)
{
    boxValues_.finish.text = text;
    if (boxes_) {
        const QSignalBlocker block(boxes_->text);
        boxes_->text->setText(text);
    }
    update();
}
