// The side panel's structure, its nesting settings, the selected-piece card, and the switch
// between the settings and the live card while a nest runs.
#include "ui/marker/side_panel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "marker/document.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/marker/internal/label_role.h"

namespace {

QString str(const std::string& s)
{
    return QString::fromStdString(s);
}

// Keeps the text of the buttons it watches whole in a narrow panel: when a button's text is
// wider than the room its look leaves for it, its font shrinks in half points until the text
// fits, down to two thirds of its own size; when the panel widens again the font grows back.
class WholeText : public QObject
{
  public:
    using QObject::QObject;

    void watch(QAbstractButton* button)
    {
        button->installEventFilter(this);
        fit(button);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            fit(static_cast<QAbstractButton*>(watched));
        return false;
    }

  private:
    static constexpr double kSmallest = 2.0 / 3.0;

    static int room(QAbstractButton* button)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
        const QRect contents = button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
        // A check box's contents run to the button's edge; a push button keeps a little air.
        return contents.width() - (check ? 2 : 4);
    }

    static void fit(QAbstractButton* button)
    {
        // The size the look gives the font, taken before any shrinking of ours.
        QVariant own = button->property("wholeTextSize");
        if (!own.isValid()) {
            // The look may give the font in pixels; its real size in points serves either way.
            own = QFontInfo(button->font()).pointSizeF();
            button->setProperty("wholeTextSize", own);
        }
        const double full = own.toDouble();
        if (full <= 0)
            return;
        const int width = room(button);
        double size = full;
        QFont font = button->font();
        for (; size > full * kSmallest; size -= 0.5) {
            font.setPointSizeF(size);
            if (QFontMetrics(font).horizontalAdvance(button->text()) <= width)
                break;
        }
        size = std::max(size, full * kSmallest);
        const QString sheet =
            size < full ? QStringLiteral("font-size: %1pt;").arg(size, 0, 'g', 6) : QString();
        if (button->styleSheet() != sheet)
            button->setStyleSheet(sheet);
    }
};

// Keeps the word of a spin box's special value ("sem inclinação") whole: the box is never
// narrower than that word, the line edit's own margins and what the look puts around the edit
// field (frame, arrows), and its row of the form goes under its label when the box has no room
// beside the labels. The form decides that by the row's own label and without the spacing
// between label and field, so the spacing moves into the labels' right margin and the watched
// rows' labels are as wide as the widest (the fields start there anyway). Measured again when
// the look or the font changes.
class WholeWordSpin : public QObject
{
  public:
    // `form` is in its parent's layout already, so that its spacing is the real one.
    WholeWordSpin(QFormLayout* form, QObject* parent) : QObject(parent), form_(form)
    {
        const int gap = std::max(0, form->horizontalSpacing());
        form->setHorizontalSpacing(0);
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QWidget* label = labelAt(row))
                label->setContentsMargins(0, 0, gap, 0);
        }
    }

    void watch(QAbstractSpinBox* spin)
    {
        spin->installEventFilter(this);
        fit(spin);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::StyleChange || type == QEvent::FontChange || type == QEvent::Polish)
            fit(static_cast<QAbstractSpinBox*>(watched));
        return false;
    }

  private:
    QWidget* labelAt(int row) const
    {
        QLayoutItem* item = form_->itemAt(row, QFormLayout::LabelRole);
        return item ? item->widget() : nullptr;
    }

    void fit(QAbstractSpinBox* spin) const
    {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.buttonSymbols = spin->buttonSymbols();
        option.frame = spin->hasFrame();
        option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                             QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        constexpr int probe = 400;
        option.rect = QRect(0, 0, probe, spin->sizeHint().height());
        const QRect edit = spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                         QStyle::SC_SpinBoxEditField, spin);
        // QLineEdit keeps two pixels free on either side, and one for the cursor.
        const int text = spin->fontMetrics().horizontalAdvance(spin->specialValueText());
        spin->setMinimumWidth(probe - edit.width() + 4 + text + 1);

        int widest = 0;
        for (int row = 0; row < form_->rowCount(); ++row) {
            if (QWidget* label = labelAt(row))
                widest = std::max(widest, label->sizeHint().width());
        }
        if (QWidget* label = form_->labelForField(spin))
            label->setMinimumWidth(widest);
    }

    QFormLayout* form_;
};

// A form layout with the panel's look: no margins, long rows wrapped, fields growing.
QFormLayout* makeForm()
{
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

} // namespace

SidePanel::SidePanel(Document* document, QWidget* parent) : QWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("SidePanel"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumWidth(320);
    setMaximumWidth(440);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("SidePanelInner"));
    inner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(inner);
    box->setContentsMargins(16, 8, 16, 16);
    box->setSpacing(6);
    scroll->setWidget(inner);

    connect(theme::Notifier::instance(), &theme::Notifier::changed, this, [this] {
        refreshResult();
        refreshSummary();
    });
    connect(units::Notifier::instance(), &units::Notifier::changed, this, [this] {
        refreshSelection();
        refreshSummary();
        refreshResult();
    });

    buildSelectionSection(box);
    buildNestSection(box);
    // A new marker takes the stored width; the Document's signals are not connected yet.
    document_->setFabricWidth(widthSpin_->value());
    buildSummarySections(box);
    box->addStretch();
    connectControls();
    refreshSelection();
    refreshSummary();
}

QLabel* SidePanel::makeSectionLabel(const QString& title, QWidget* parent)
{
    auto* label = new QLabel(title.toUpper(), parent);
    label->setProperty("role", QStringLiteral("section"));
    return label;
}

QLabel* SidePanel::makeValueLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("value"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

units::LengthSpin* SidePanel::makeCoordinateSpin()
{
    auto* spin = new units::LengthSpin(this, 0);
    spin->setRange(-100000, 100000);
    spin->setDecimals(1);
    spin->setKeyboardTracking(false);
    return spin;
}

void SidePanel::buildSelectionSection(QVBoxLayout* box)
{
    box->addWidget(makeSectionLabel(tr("Peça selecionada"), this));
    noSelectionLabel_ = makeValueLabel(tr("Nenhuma. Clique numa peça."), this);
    box->addWidget(noSelectionLabel_);
    selectionCard_ = new QWidget(this);
    auto* form = new QFormLayout(selectionCard_);
    form->setContentsMargins(0, 0, 0, 0);
    nameValue_ = makeValueLabel(QString(), selectionCard_);
    xSpin_ = makeCoordinateSpin();
    ySpin_ = makeCoordinateSpin();
    sizeValue_ = makeValueLabel(QString(), selectionCard_);
    measuresValue_ = makeValueLabel(QString(), selectionCard_);
    areaValue_ = makeValueLabel(QString(), selectionCard_);
    pointsValue_ = makeValueLabel(QString(), selectionCard_);
    stateValue_ = makeValueLabel(QString(), selectionCard_);
    form->addRow(tr("Nome"), nameValue_);
    form->addRow(tr("X (centro)"), xSpin_);
    form->addRow(tr("Y (centro)"), ySpin_);
    form->addRow(tr("Tamanho"), sizeValue_);
    form->addRow(tr("Medidas"), measuresValue_);
    form->addRow(tr("Área"), areaValue_);
    form->addRow(tr("Pontos"), pointsValue_);
    form->addRow(tr("Situação"), stateValue_);
    box->addWidget(selectionCard_);
}

void SidePanel::buildNestSection(QVBoxLayout* box)
{
    box->addWidget(makeSectionLabel(tr("Encaixe automático"), this));
    QFormLayout* form = makeForm();
    const int processors = std::max(QThread::idealThreadCount(), 1);

    widthSpin_ = new units::LengthSpin(this, 0);
    widthSpin_->setRange(marker_bounds::kFabricWidth.lo, marker_bounds::kFabricWidth.hi);
    widthSpin_->setSingleStep(10);
    widthSpin_->setKeyboardTracking(false);
    widthSpin_->setMinimumWidth(90);
    widthSpin_->setValue(settings::value(QStringLiteral("nest/width"), 1500).toDouble());
    widthSpin_->setToolTip(tr("Largura útil do tecido (sem ourela)."));
    form->addRow(tr("Largura do tecido"), widthSpin_);

    gapSpin_ = new units::LengthSpin(this, 0);
    gapSpin_->setRange(0, 30);
    gapSpin_->setValue(settings::value(QStringLiteral("nest/gap"), 0).toDouble());
    gapSpin_->setToolTip(tr("Distância mínima entre peças (folga da faca ou do riscador)."));
    form->addRow(tr("Espaçamento"), gapSpin_);

    timeCombo_ = new QComboBox(this);
    const std::pair<const char*, double> times[] = {
        {QT_TR_NOOP("Rápido (1 passada)"), 0}, {QT_TR_NOOP("10 segundos"), 10},
        {QT_TR_NOOP("30 segundos"), 30},       {QT_TR_NOOP("1 minuto"), 60},
        {QT_TR_NOOP("3 minutos"), 180},        {QT_TR_NOOP("5 minutos"), 300},
        {QT_TR_NOOP("10 minutos"), 600},       {QT_TR_NOOP("20 minutos"), 1200},
    };
    for (const auto& [text, seconds] : times)
        timeCombo_->addItem(tr(text), seconds);
    timeCombo_->setCurrentIndex(std::clamp(
        settings::value(QStringLiteral("nest/timeIndex"), 1).toInt(), 0, timeCombo_->count() - 1));
    timeCombo_->setToolTip(tr("Mais tempo = mais combinações testadas = aproveitamento um pouco "
                              "maior. Dá para parar antes e ficar com o melhor encontrado."));
    form->addRow(tr("Otimizar por"), timeCombo_);

    coresCombo_ = new QComboBox(this);
    const std::vector<side_panel::CoreEntry> cores = side_panel::coreEntries(processors);
    for (const side_panel::CoreEntry& e : cores)
        coresCombo_->addItem(e.text, e.threads);
    coresCombo_->setCurrentIndex(side_panel::coreEntryIndex(
        cores, settings::value(QStringLiteral("nest/cores"), std::max(processors - 1, 1)).toInt()));
    coresCombo_->setToolTip(tr("Este computador tem %1 núcleos lógicos. Mais núcleos = mais "
                               "combinações no mesmo tempo. Deixar um livre mantém o computador "
                               "ágil durante o encaixe.")
                                .arg(processors));
    form->addRow(tr("Processador"), coresCombo_);

    targetSpin_ = new QDoubleSpinBox(this);
    targetSpin_->setRange(0, 100);
    targetSpin_->setDecimals(1);
    targetSpin_->setSuffix(QStringLiteral(" %"));
    targetSpin_->setSpecialValueText(tr("usar todo o tempo"));
    targetSpin_->setValue(settings::value(QStringLiteral("nest/target"), 0).toDouble());
    targetSpin_->setToolTip(tr("Aproveitamento desejado: o encaixe para assim que chegar nele "
                               "(0 = usa todo o tempo)."));
    form->addRow(tr("Aproveitamento desejado"), targetSpin_);

    senseCombo_ = new QComboBox(this);
    const char* senses[] = {QT_TR_NOOP("Duplo (giram 180°)"), QT_TR_NOOP("Único (não giram)"),
                            QT_TR_NOOP("Por tamanho"), QT_TR_NOOP("Por pacote")};
    for (int i = 0; i < 4; ++i)
        senseCombo_->addItem(QIcon(), tr(senses[i]), i);
    const bool rot180 = settings::value(QStringLiteral("nest/rot180"), true).toBool();
    senseCombo_->setCurrentIndex(
        std::clamp(settings::value(QStringLiteral("nest/sense"), rot180 ? 0 : 1).toInt(), 0, 3));
    senseCombo_->setToolTip(
        tr("Duplo: cada peça pode girar 180° (mantém o fio).\n"
           "Único: nenhuma gira (pelúcia, veludo, estampa com pé, tecido que puxa fio).\n"
           "Por tamanho: todas as peças de um tamanho saem no mesmo sentido.\n"
           "Por pacote: todas as peças de uma mesma roupa saem no mesmo sentido (diferença de "
           "tonalidade)."));
    form->addRow(tr("Sentido do tecido"), senseCombo_);

    tiltSpin_ = new QDoubleSpinBox(this);
    tiltSpin_->setRange(0, 10);
    tiltSpin_->setDecimals(1);
    tiltSpin_->setSingleStep(0.5);
    tiltSpin_->setSuffix(QStringLiteral("°"));
    tiltSpin_->setSpecialValueText(tr("sem inclinação"));
    tiltSpin_->setValue(settings::value(QStringLiteral("nest/tilt"), 0).toDouble());
    tiltSpin_->setToolTip(tr("Quanto uma peça pode inclinar para caber melhor sem comprometer o "
                             "fio (máximo 10°). Deixa o encaixe mais lento; use 1° a 3° em tecido "
                             "que aceita."));
    form->addRow(tr("Tolerância de giro"), tiltSpin_);

    pinnedCombo_ = new QComboBox(this);
    const char* pinned[] = {QT_TR_NOOP("Reencaixar todas"),
                            QT_TR_NOOP("Manter as fixadas (encaixe manual)"),
                            QT_TR_NOOP("Reencaixar só as que estão no tecido")};
    for (int i = 0; i < 3; ++i)
        pinnedCombo_->addItem(QIcon(), tr(pinned[i]), i);
    pinnedCombo_->setToolTip(
        tr("Manter as fixadas: as peças que você encaixou à mão (arrastando da lista da esquerda, "
           "ou fixadas com F) não saem do lugar; o automático encaixa o resto em volta.\n"
           "Só as do tecido: as que estão fora não entram."));
    form->addRow(tr("Peças já encaixadas"), pinnedCombo_);

    shrinkSpin_ = new units::LengthSpin(this, 0);
    shrinkSpin_->setRange(0, 5);
    shrinkSpin_->setSingleStep(0.5);
    shrinkSpin_->setSpecialValueText(tr("não reduz"));
    shrinkSpin_->setToolTip(
        tr("Encolhe o contorno das peças só para o encaixe automático: as vizinhas podem encostar "
           "por cima até 2× este valor (ex.: 1 mm → até 2 mm na emenda).\n"
           "Os moldes, a plotagem e o corte continuam com o tamanho original. Use pouco (0,5 a 2 "
           "mm) e só onde a costura permite."));
    form->addRow(tr("Reduzir peças no encaixe"), shrinkSpin_);

    const auto check = [&](const QString& text, const char* key, const QString& tip) {
        auto* c = new QCheckBox(text, this);
        c->setChecked(settings::value(QString::fromLatin1(key), true).toBool());
        c->setToolTip(tip);
        form->addRow(c);
        return c;
    };
    compactCheck_ = check(tr("Compactar no fim"), "nest/compact",
                          tr("Depois do encaixe, tenta puxar as peças da ponta do risco para "
                             "buracos mais atrás."));
    compressCheck_ =
        check(tr("Otimização avançada do risco"), "nest/compress",
              tr("Com 4 segundos ou mais: depois de testar as ordens das peças, encurta o risco e "
                 "reposiciona as peças até eliminar as sobreposições. Costuma reduzir de 1 a 2% o "
                 "comprimento em riscos grandes."));
    liveCheck_ = check(tr("Mostrar o encaixe sendo montado"), "nest/live",
                       tr("Anima a tela durante o encaixe: as peças saem da fila e entram no "
                          "tecido uma a uma; depois, cada melhora encontrada aparece na hora."));
    box->addLayout(form);
    // Their words ("usar todo o tempo", "sem inclinação", "não reduz") are wider than a number.
    auto* wholeWords = new WholeWordSpin(form, this);
    for (QAbstractSpinBox* spin :
         {static_cast<QAbstractSpinBox*>(targetSpin_), static_cast<QAbstractSpinBox*>(tiltSpin_),
          static_cast<QAbstractSpinBox*>(shrinkSpin_)})
        wholeWords->watch(spin);

    nestButton_ = new QPushButton(tr("Encaixar automaticamente (N)"), this);
    nestButton_->setObjectName(QStringLiteral("PrimaryButton"));
    nestButton_->setMinimumHeight(36);
    box->addWidget(nestButton_);

    liveCard_ = makeValueLabel(QString(), this);
    liveCard_->setObjectName(QStringLiteral("nestLiveCard"));
    liveCard_->setTextFormat(Qt::RichText);
    liveCard_->hide();
    box->addWidget(liveCard_);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("nestBar"));
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(true);
    progressBar_->setFormat(QStringLiteral("%p%"));
    progressBar_->setMinimumHeight(22);
    progressBar_->hide();
    box->addWidget(progressBar_);
    stopButton_ = new QPushButton(tr("Parar e ficar com o melhor"), this);
    stopButton_->hide();
    box->addWidget(stopButton_);
    auto* whole = new WholeText(this);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             nestButton_, stopButton_, compactCheck_, compressCheck_, liveCheck_})
        whole->watch(b);
    resultCard_ =
        makeValueLabel(theme::recolor(tr("Defina a largura e clique em Encaixar.")), this);
    resultCard_->setObjectName(QStringLiteral("nestCard"));
    resultCard_->setTextFormat(Qt::RichText);
    box->addWidget(resultCard_);
}

void SidePanel::buildSummarySections(QVBoxLayout* box)
{
    box->addWidget(makeSectionLabel(tr("Identificação nas peças"), this));
    QFormLayout* labelForm = makeForm();
    labelHeightSpin_ = new units::LengthSpin(this, 0);
    labelHeightSpin_->setRange(0, 60);
    labelHeightSpin_->setSingleStep(1);
    labelHeightSpin_->setSpecialValueText(tr("sem texto"));
    labelHeightSpin_->setValue(settings::value(QStringLiteral("label/heightMm"), 15).toDouble());
    labelHeightSpin_->setToolTip(tr("Altura da letra no tecido (tela e PLT). Letra menor gasta "
                                    "menos tinta na impressão; 0 = não imprime texto (a seta do "
                                    "fio continua)."));
    labelForm->addRow(tr("Altura do texto"), labelHeightSpin_);
    box->addLayout(labelForm);
    QLabel* labelHint = makeValueLabel(tr("Cada peça mostra tipo, tamanho e cópia, com a seta do "
                                          "fio. Preenchimento na cor do tamanho."),
                                       this);
    labelHint->setProperty("role", QStringLiteral("hint"));
    box->addWidget(labelHint);

    box->addWidget(makeSectionLabel(tr("Tamanhos"), this));
    sizesLabel_ = makeValueLabel(QString(), this);
    sizesLabel_->setObjectName(QStringLiteral("sizesLabel"));
    sizesLabel_->setTextFormat(Qt::RichText);
    box->addWidget(sizesLabel_);

    box->addWidget(makeSectionLabel(tr("Peças do encaixe"), this));
    suppressedLabel_ = makeValueLabel(QString(), this);
    suppressedLabel_->setObjectName(QStringLiteral("suppressedLabel"));
    box->addWidget(suppressedLabel_);
    piecesButton_ = new QPushButton(tr("Quantidades e suprimir peças…"), this);
    piecesButton_->setToolTip(tr("Quantidade de cada peça em cada tamanho; 0 tira do encaixe (ex.: "
                                 "o bolso do G). Para tirar só a peça selecionada, use Delete. "
                                 "Clique direito no encaixe: Propriedades."));
    box->addWidget(piecesButton_);

    box->addWidget(makeSectionLabel(tr("Situação atual"), this));
    for (int i = 0; i < 3; ++i) {
        stateLabels_[i] = makeValueLabel(QString(), this);
        stateLabels_[i]->setObjectName(QStringLiteral("stateLabel%1").arg(i + 1));
        stateLabels_[i]->setTextFormat(Qt::PlainText);
        box->addWidget(stateLabels_[i]);
    }

    box->addWidget(makeSectionLabel(tr("Última importação"), this));
    importLabel_ = makeValueLabel(tr("Ctrl+I ou arraste arquivos DXF ou PLT para a janela."), this);
    importLabel_->setObjectName(QStringLiteral("importLabel"));
    box->addWidget(importLabel_);

    box->addWidget(makeSectionLabel(tr("Desempenho (PoC)"), this));
    timingLabel_ = makeValueLabel(QString(), this);
    timingLabel_->setObjectName(QStringLiteral("timingLabel"));
    timingLabel_->setTextFormat(Qt::PlainText);
    benchmarkLabel_ = makeValueLabel(tr("F3 mede o canvas. Resultado aparece aqui."), this);
    benchmarkLabel_->setObjectName(QStringLiteral("benchmarkLabel"));
    rendererLabel_ = makeValueLabel(QString(), this);
    rendererLabel_->setObjectName(QStringLiteral("rendererLabel"));
    box->addWidget(timingLabel_);
    box->addWidget(benchmarkLabel_);
    box->addWidget(rendererLabel_);
}

void SidePanel::connectControls()
{
    connect(widthSpin_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        document_->setFabricWidth(value);
        saveSettings();
    });
    for (QDoubleSpinBox* spin : {static_cast<QDoubleSpinBox*>(gapSpin_), targetSpin_, tiltSpin_})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &SidePanel::saveSettings);
    for (QComboBox* combo : {timeCombo_, coresCombo_, senseCombo_})
        connect(combo, &QComboBox::currentIndexChanged, this, &SidePanel::saveSettings);
    for (QCheckBox* c : {compactCheck_, compressCheck_, liveCheck_})
        connect(c, &QCheckBox::toggled, this, &SidePanel::saveSettings);
    connect(labelHeightSpin_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        settings::setValue(QStringLiteral("label/heightMm"), value);
        emit labelHeightChanged(value);
    });
    connect(nestButton_, &QPushButton::clicked, this,
            [this] { emit nestRequested(nestRequest()); });
    connect(stopButton_, &QPushButton::clicked, this, &SidePanel::stopRequested);
    connect(piecesButton_, &QPushButton::clicked, this, &SidePanel::piecesDialogRequested);
    connect(xSpin_, &QDoubleSpinBox::valueChanged, this, [this] { applyTypedPosition(Axis::X); });
    connect(ySpin_, &QDoubleSpinBox::valueChanged, this, [this] { applyTypedPosition(Axis::Y); });

    connect(document_, &Document::selectionChanged, this, &SidePanel::refreshSelection);
    connect(document_, &Document::pieceChanged, this, [this](int index) {
        if (index == document_->currentPiece())
            refreshSelection();
    });
    connect(document_, &Document::metricsChanged, this, &SidePanel::refreshSummary);
    connect(document_, &Document::piecesReset, this, [this] {
        refreshSummary();
        refreshResult();
    });
    connect(document_, &Document::fabricChanged, this, &SidePanel::followFabricWidth);
    connect(document_, &Document::nestApplied, this, &SidePanel::refreshResult);
}

void SidePanel::saveSettings() const
{
    settings::setValues({
        {QStringLiteral("nest/width"), widthSpin_->value()},
        {QStringLiteral("nest/gap"), gapSpin_->value()},
        {QStringLiteral("nest/timeIndex"), timeCombo_->currentIndex()},
        {QStringLiteral("nest/cores"), coresCombo_->currentData().toInt()},
        {QStringLiteral("nest/target"), targetSpin_->value()},
        {QStringLiteral("nest/sense"), senseCombo_->currentIndex()},
        {QStringLiteral("nest/rot180"), sense() != 1},
        {QStringLiteral("nest/tilt"), tiltSpin_->value()},
        {QStringLiteral("nest/compact"), compactCheck_->isChecked()},
        {QStringLiteral("nest/compress"), compressCheck_->isChecked()},
        {QStringLiteral("nest/live"), liveCheck_->isChecked()},
    });
}

// A width that comes from the Document (a marker read from a file, an applied nest) is shown
// but not stored as the user's default.
void SidePanel::followFabricWidth()
{
    if (std::fabs(document_->fabricWidth() - widthSpin_->value()) <= 0.5)
        return;
    const QSignalBlocker blocker(widthSpin_);
    widthSpin_->setValue(document_->fabricWidth());
}

// --- queries and setters -----------------------------------------------------------------------

core::nest::Params SidePanel::params() const
{
    core::nest::Params p;
    p.width = widthSpin_->value();
    p.gap = gapSpin_->value();
    p.seconds = timeCombo_->currentData().toDouble();
    p.seed = 1;
    p.threads = coresCombo_->currentData().toInt();
    p.targetEfficiency = targetSpin_->value() / 100;
    p.tiltDegrees = tiltSpin_->value();
    p.compact = compactCheck_->isChecked();
    p.shrink = shrinkSpin_->value();
    p.compress = compressCheck_->isChecked();
    return p;
}

NestRequest SidePanel::nestRequest() const
{
    NestRequest request;
    request.settings = params();
    request.sense = sense();
    request.pinnedMode = pinnedMode();
    request.liveView = liveView();
    return request;
}

void SidePanel::setRunning(bool running)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             nestButton_, widthSpin_, gapSpin_, timeCombo_, coresCombo_, targetSpin_, senseCombo_,
             tiltSpin_, pinnedCombo_, compactCheck_, compressCheck_, shrinkSpin_})
        w->setEnabled(!running);
    progressBar_->setVisible(running);
    liveCard_->setVisible(running);
    stopping_ = false;
    stopButton_->setText(tr("Parar e ficar com o melhor"));
    stopButton_->setEnabled(true);
    stopButton_->setVisible(running);
    resultCard_->setVisible(!running);
    if (running) {
        progressBar_->setValue(0);
        const core::nest::Params p = params();
        showProgress(0, 0, 0, p.seconds, p.threads);
    }
}

int SidePanel::sense() const
{
    return senseCombo_->currentData().toInt();
}

QString SidePanel::senseText() const
{
    switch (sense()) {
    case 1:
        return tr("Sentido único");
    case 2:
        return tr("Sentido por tamanho");
    case 3:
        return tr("Sentido por pacote");
    default:
        return tr("Sentido duplo");
    }
}

double SidePanel::labelHeight() const
{
    return labelHeightSpin_->value();
}

bool SidePanel::liveView() const
{
    return liveCheck_->isChecked();
}

int SidePanel::pinnedMode() const
{
    return pinnedCombo_->currentData().toInt();
}

void SidePanel::setSense(int value)
{
    const int i = senseCombo_->findData(value);
    if (i >= 0)
        senseCombo_->setCurrentIndex(i);
}

void SidePanel::setPinnedMode(int value)
{
    const int i = pinnedCombo_->findData(value);
    if (i >= 0)
        pinnedCombo_->setCurrentIndex(i);
}

void SidePanel::setNestOptions(double gapMm, double tiltDegrees, bool compact)
{
    gapSpin_->setValue(gapMm);
    tiltSpin_->setValue(tiltDegrees);
    compactCheck_->setChecked(compact);
}

void SidePanel::setShrink(double mm)
{
    shrinkSpin_->setValue(mm);
}

void SidePanel::setImportInfo(const QString& text)
{
    importLabel_->setText(text);
}

void SidePanel::setBenchmarkText(const QString& text)
{
    benchmarkLabel_->setText(text);
}

void SidePanel::setRendererText(const QString& text)
{
    rendererLabel_->setText(text);
}

// --- the selected piece ------------------------------------------------------------------------

void SidePanel::refreshSelection()
{
    const MarkerPiece* piece = document_->piece(document_->currentPiece());
    noSelectionLabel_->setVisible(!piece);
    selectionCard_->setVisible(piece);
    if (!piece)
        return;
    updating_ = true;
    nameValue_->setText(str(piece->name));
    sizeValue_->setText(piece->size.empty() ? tr("(sem tamanho)") : str(piece->size));
    xSpin_->setValue(piece->state.x);
    ySpin_->setValue(piece->state.y);
    updating_ = false;

    const QLocale locale;
    const core::geom::Bounds& b = piece->bounds;
    measuresValue_->setText(
        tr("%1 × %2").arg(units::toText(b.maxX - b.minX), units::format(b.maxY - b.minY)));
    areaValue_->setText(units::formatArea(piece->area));
    pointsValue_->setText(QString::number(piece->contour.size()));

    QStringList notes;
    const PieceState& s = piece->state;
    if (s.rot180)
        notes << tr("girada 180°");
    if (std::fabs(s.angle) > 1e-6) {
        notes << tr("giro à mão %1°").arg(locale.toString(s.angle, 'f', 1));
        if (std::fabs(std::remainder(s.angle, 180.0)) > 1e-6)
            notes << tr("fora do fio");
    }
    if (s.mirrored)
        notes << tr("espelhada");
    const bool conflict = document_->hasConflict(piece->index);
    if (conflict)
        notes << (document_->liesOnFabric(*piece) ? tr("SOBREPOSTA") : tr("FORA DO TECIDO"));
    stateValue_->setText(notes.isEmpty() ? tr("ok") : notes.join(QStringLiteral(", ")));
    setLabelRole(stateValue_, conflict ? "warn" : "value");
}

// Only the coordinate that was edited changes: the other box shows its value rounded to 0.1 mm,
// and reading it back would move the piece by that rounding.
void SidePanel::applyTypedPosition(Axis edited)
{
    const int index = document_->currentPiece();
    const MarkerPiece* piece = document_->piece(index);
    if (updating_ || !piece)
        return;
    const PieceState before = piece->state;
    PieceState after = before;
    if (edited == Axis::X)
        after.x = xSpin_->value();
    else
        after.y = ySpin_->value();
    document_->setPieceState(index, before, after, tr("Mover (valor)"));
}
