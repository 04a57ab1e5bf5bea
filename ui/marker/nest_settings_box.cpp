// The nesting settings of the side panel: the fields, what they give and take, and their
// storage.
#include "ui/marker/nest_settings_box.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/settings/settings_store.h"
#include "marker/file_bounds.h"
#include "marker/nest_settings.h"
#include "ui/foundation/length_spin.h"
#include "ui/marker/internal/panel_parts.h"

namespace {

// The ranges of the fields, all in this one place: millimetres, percent and degrees; those a
// marker file keeps are its bounds (marker/file_bounds.h).
constexpr marker_bounds::Range kWidthRange = marker_bounds::kFabricWidth;
constexpr marker_bounds::Range kGapRange = marker_bounds::kNestGap;
// Percent, as the field shows it; core::nest::Settings holds a fraction, so settings() divides by
// 100 and setSettings multiplies.
constexpr marker_bounds::Range kTargetRange{0, 100};
constexpr marker_bounds::Range kTiltRange = marker_bounds::kNestTilt;
constexpr marker_bounds::Range kShrinkRange = marker_bounds::kShrink;
constexpr marker_bounds::Range kSenseRange = marker_bounds::kNestSense;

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
        // The spacing has to be read before it is zeroed below. A negative value, which Qt uses
        // when there is no single spacing, counts as none.
        const int gap = std::max(0, form->horizontalSpacing());
        form->setHorizontalSpacing(0);
        // Just the rows present now get the margin, so the form must be complete when this object
        // is made.
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QWidget* label = labelAt(row))
                label->setContentsMargins(0, 0, gap, 0);
        }
    }

    // Fits the box at once, as the filter acts on later changes alone. The box must belong to the
    // form given to the constructor, or its label is not found.
    void watch(QAbstractSpinBox* spin)
    {
        spin->installEventFilter(this);
        fit(spin);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // The cast holds because watch is what installs this filter, and it takes spin boxes.
        // Returning false below lets the box handle the event itself as well.
        if (type == QEvent::StyleChange || type == QEvent::FontChange || type == QEvent::Polish)
            fit(static_cast<QAbstractSpinBox*>(watched));
        return false;
    }

  private:
    // Null for a row without a label, such as those of the check boxes, which span both columns;
    // callers have to test for it.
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
        // The width is arbitrary: what counts is the difference between it and the edit field the
        // style grants inside it, which is the room taken by frame and arrows.
        constexpr int probe = 400;
        option.rect = QRect(0, 0, probe, spin->sizeHint().height());
        const QRect edit = spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                         QStyle::SC_SpinBoxEditField, spin);
        // QLineEdit keeps two pixels free on either side, and one for the cursor.
        const int text = spin->fontMetrics().horizontalAdvance(spin->specialValueText());
        // If the style leaves 370 of the 400 pixels to the edit field and the word is 90 wide, the
        // minimum is 30 + 4 + 90 + 1 = 125.
        spin->setMinimumWidth(probe - edit.width() + 4 + text + 1);

        // The size hints include the right margin set in the constructor, so the former spacing
        // counts in the width. They do not depend on the minimum set below, so repeated fits do
        // not add up.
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

} // namespace

// The order matters. The rows create the fields and load their stored values, the form joins the
// column so that its spacing is real, and then the words are measured. The signals are connected
// last: saveSettings reads nearly all the fields, so a signal during loading would reach pointers
// that are still null.
NestSettingsBox::NestSettingsBox(QVBoxLayout* column, QWidget* parent) : QObject(parent)
{
    column->addWidget(panel_parts::sectionLabel(tr("Encaixe automático"), parent));
    QFormLayout* form = panel_parts::form();
    addFabricRows(form, parent);
    addRunRows(form, parent);
    addPieceRows(form, parent);
    addChecks(form, parent);
    column->addLayout(form);
    // Their words ("usar todo o tempo", "sem inclinação", "não reduz") are wider than a number.
    auto* wholeWords = new WholeWordSpin(form, this);
    for (QAbstractSpinBox* spin :
         {static_cast<QAbstractSpinBox*>(targetSpin_), static_cast<QAbstractSpinBox*>(tiltSpin_),
          static_cast<QAbstractSpinBox*>(shrinkSpin_)})
        wholeWords->watch(spin);

    nestButton_ = new QPushButton(tr("Encaixar automaticamente (N)"), parent);
    nestButton_->setObjectName(QStringLiteral("PrimaryButton"));
    nestButton_->setMinimumHeight(36);
    column->addWidget(nestButton_);

    auto* whole = new panel_parts::WholeText(this);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{nestButton_, compactCheck_,
                                                                      compressCheck_, liveCheck_})
        whole->watch(b);

    // Listeners hear of the new width before it is stored. showFabricWidth blocks this signal, so
    // a width coming from the marker causes neither step.
    connect(widthSpin_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        emit fabricWidthChanged(value);
        saveSettings();
    });
    // The shrink field is missing here, as pinnedCombo_ is from the combo boxes below, because
    // neither is stored.
    for (QDoubleSpinBox* spin : {static_cast<QDoubleSpinBox*>(gapSpin_), targetSpin_, tiltSpin_})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &NestSettingsBox::saveSettings);
    for (QComboBox* combo : {timeCombo_, coresCombo_, senseCombo_})
        connect(combo, &QComboBox::currentIndexChanged, this, &NestSettingsBox::saveSettings);
    for (QCheckBox* c : {compactCheck_, compressCheck_, liveCheck_})
        connect(c, &QCheckBox::toggled, this, &NestSettingsBox::saveSettings);
    // The request is built at the click, so it carries the fields as they stand at that moment.
    connect(nestButton_, &QPushButton::clicked, this, [this] { emit nestRequested(request()); });
}

// "Largura do tecido" and "Espaçamento".
void NestSettingsBox::addFabricRows(QFormLayout* form, QWidget* parent)
{
    widthSpin_ = new units::LengthSpin(parent, 0);
    // The range goes in before the value, since setValue holds a number to the range in force; a
    // stored width beyond the limits comes back as the nearest one.
    widthSpin_->setRange(kWidthRange.lo, kWidthRange.hi);
    widthSpin_->setSingleStep(10);
    // Without this, typing 1500 could announce 150 on the way, and each such step would be emitted
    // and stored. Now the change is reported when the entry is finished.
    widthSpin_->setKeyboardTracking(false);
    widthSpin_->setMinimumWidth(90);
    widthSpin_->setValue(settings::value(QStringLiteral("nest/width"), 1500).toDouble());
    widthSpin_->setToolTip(tr("Largura útil do tecido (sem ourela)."));
    form->addRow(tr("Largura do tecido"), widthSpin_);

    gapSpin_ = new units::LengthSpin(parent, 0);
    gapSpin_->setRange(kGapRange.lo, kGapRange.hi);
    gapSpin_->setValue(settings::value(QStringLiteral("nest/gap"), 0).toDouble());
    gapSpin_->setToolTip(tr("Distância mínima entre peças (folga da faca ou do riscador)."));
    form->addRow(tr("Espaçamento"), gapSpin_);
}

// "Otimizar por", "Processador" and "Aproveitamento desejado".
void NestSettingsBox::addRunRows(QFormLayout* form, QWidget* parent)
{
    // The floor of 1 covers a system where Qt cannot tell the number of processors.
    const int processors = std::max(QThread::idealThreadCount(), 1);

    timeCombo_ = new QComboBox(parent);
    // QT_TR_NOOP marks the texts for translation and tr() in the loop translates them. The seconds
    // become the entry's data, which settings() reads, but the store keeps the index, so inserting
    // or reordering entries changes what a stored index means.
    const std::pair<const char*, double> times[] = {
        {QT_TR_NOOP("Rápido (1 passada)"), 0}, {QT_TR_NOOP("10 segundos"), 10},
        {QT_TR_NOOP("30 segundos"), 30},       {QT_TR_NOOP("1 minuto"), 60},
        {QT_TR_NOOP("3 minutos"), 180},        {QT_TR_NOOP("5 minutos"), 300},
        {QT_TR_NOOP("10 minutos"), 600},       {QT_TR_NOOP("20 minutos"), 1200},
    };
    for (const auto& [text, seconds] : times)
        timeCombo_->addItem(tr(text), seconds);
    // Without a stored index, entry 1 (10 seconds) is chosen. The clamp keeps a stored number
    // inside the list of eight: 12 becomes 7, the 20 minutes.
    timeCombo_->setCurrentIndex(std::clamp(
        settings::value(QStringLiteral("nest/timeIndex"), 1).toInt(), 0, timeCombo_->count() - 1));
    timeCombo_->setToolTip(tr("Mais tempo = mais combinações testadas = aproveitamento um pouco "
                              "maior. Dá para parar antes e ficar com o melhor encontrado."));
    form->addRow(tr("Otimizar por"), timeCombo_);

    coresCombo_ = new QComboBox(parent);
    // Kept in a member because setSettings searches it again. The combo box is filled in the same
    // order, so an index into cores_ is also an index into the box.
    cores_ = side_panel::coreEntries(processors);
    for (const side_panel::CoreEntry& e : cores_)
        coresCombo_->addItem(e.text, e.threads);
    // The store holds a number of threads, not an index, and coreEntryIndex turns it into an
    // entry. The default leaves one processor free: 7 of 8, but still 1 of 1.
    coresCombo_->setCurrentIndex(side_panel::coreEntryIndex(
        cores_,
        settings::value(QStringLiteral("nest/cores"), std::max(processors - 1, 1)).toInt()));
    coresCombo_->setToolTip(tr("Este computador tem %1 núcleos lógicos. Mais núcleos = mais "
                               "combinações no mesmo tempo. Deixar um livre mantém o computador "
                               "ágil durante o encaixe.")
                                .arg(processors));
    form->addRow(tr("Processador"), coresCombo_);

    targetSpin_ = new QDoubleSpinBox(parent);
    targetSpin_->setRange(kTargetRange.lo, kTargetRange.hi);
    targetSpin_->setDecimals(1);
    targetSpin_->setSuffix(QStringLiteral(" %"));
    // Qt shows this text in place of the number while the value is the minimum of the range, here
    // 0.
    targetSpin_->setSpecialValueText(tr("usar todo o tempo"));
    targetSpin_->setValue(settings::value(QStringLiteral("nest/target"), 0).toDouble());
    targetSpin_->setToolTip(tr("Aproveitamento desejado: o encaixe para assim que chegar nele "
                               "(0 = usa todo o tempo)."));
    form->addRow(tr("Aproveitamento desejado"), targetSpin_);
}

// "Sentido do tecido", "Tolerância de giro", "Peças já encaixadas" and "Reduzir peças no
// encaixe".
void NestSettingsBox::addPieceRows(QFormLayout* form, QWidget* parent)
{
    senseCombo_ = new QComboBox(parent);
    const char* senses[] = {QT_TR_NOOP("Duplo (giram 180°)"), QT_TR_NOOP("Único (não giram)"),
                            QT_TR_NOOP("Por tamanho"), QT_TR_NOOP("Por pacote")};
    // The data i is cast to marker_nest::Sense in request(), so the order of the texts must follow
    // the values of that enum. Data and index are equal, which lets saveSettings store the index
    // and setSense search the data.
    for (int i = 0; i < 4; ++i)
        senseCombo_->addItem(QIcon(), tr(senses[i]), i);
    // Used when nest/sense is not in the store: true then selects entry 0, both directions, and
    // false entry 1, one direction.
    const bool rot180 = settings::value(QStringLiteral("nest/rot180"), true).toBool();
    // Clamped because a combo box given an index it does not have ends with no selection, and its
    // data would then read as 0.
    senseCombo_->setCurrentIndex(
        std::clamp(settings::value(QStringLiteral("nest/sense"), rot180 ? 0 : 1).toInt(),
                   static_cast<int>(kSenseRange.lo), static_cast<int>(kSenseRange.hi)));
    senseCombo_->setToolTip(
        tr("Duplo: cada peça pode girar 180° (mantém o fio).\n"
           "Único: nenhuma gira (pelúcia, veludo, estampa com pé, tecido que puxa fio).\n"
           "Por tamanho: todas as peças de um tamanho saem no mesmo sentido.\n"
           "Por pacote: todas as peças de uma mesma roupa saem no mesmo sentido (diferença de "
           "tonalidade)."));
    form->addRow(tr("Sentido do tecido"), senseCombo_);

    tiltSpin_ = new QDoubleSpinBox(parent);
    tiltSpin_->setRange(kTiltRange.lo, kTiltRange.hi);
    tiltSpin_->setDecimals(1);
    tiltSpin_->setSingleStep(0.5);
    tiltSpin_->setSuffix(QStringLiteral("°"));
    // Stands in for the number at the lower end of kTiltRange; WholeWordSpin measures this text to
    // set the field's minimum width.
    tiltSpin_->setSpecialValueText(tr("sem inclinação"));
    tiltSpin_->setValue(settings::value(QStringLiteral("nest/tilt"), 0).toDouble());
    tiltSpin_->setToolTip(tr("Quanto uma peça pode inclinar para caber melhor sem comprometer o "
                             "fio (máximo 10°). Deixa o encaixe mais lento; use 1° a 3° em tecido "
                             "que aceita."));
    form->addRow(tr("Tolerância de giro"), tiltSpin_);

    pinnedCombo_ = new QComboBox(parent);
    const char* pinned[] = {QT_TR_NOOP("Reencaixar todas"),
                            QT_TR_NOOP("Manter as fixadas (encaixe manual)"),
                            QT_TR_NOOP("Reencaixar só as que estão no tecido")};
    // As with the senses, i is cast to an enum in request(), marker_nest::PinnedMode, so the order
    // counts. Nothing is loaded, so a new box starts at entry 0.
    for (int i = 0; i < 3; ++i)
        pinnedCombo_->addItem(QIcon(), tr(pinned[i]), i);
    pinnedCombo_->setToolTip(
        tr("Manter as fixadas: as peças que você encaixou à mão (arrastando da lista da esquerda, "
           "ou fixadas com F) não saem do lugar; o automático encaixa o resto em volta.\n"
           "Só as do tecido: as que estão fora não entram."));
    form->addRow(tr("Peças já encaixadas"), pinnedCombo_);

    // No stored value is read here, so a reduction chosen in one session does not carry over into
    // the next.
    shrinkSpin_ = new units::LengthSpin(parent, 0);
    shrinkSpin_->setRange(kShrinkRange.lo, kShrinkRange.hi);
    shrinkSpin_->setSingleStep(0.5);
    shrinkSpin_->setSpecialValueText(tr("não reduz"));
    shrinkSpin_->setToolTip(
        tr("Encolhe o contorno das peças só para o encaixe automático: as vizinhas podem encostar "
           "por cima até 2× este valor (ex.: 1 mm → até 2 mm na emenda).\n"
           "Os moldes, a plotagem e o corte continuam com o tamanho original. Use pouco (0,5 a 2 "
           "mm) e só onde a costura permite."));
    form->addRow(tr("Reduzir peças no encaixe"), shrinkSpin_);
}

// "Compactar no fim", "Otimização avançada do risco" and "Mostrar o encaixe sendo montado".
void NestSettingsBox::addChecks(QFormLayout* form, QWidget* parent)
{
    // Builds one check box that is on unless the store says otherwise, and adds it as a row
    // without a label. The key must be the one saveSettings writes, or the choice is lost at the
    // next start.
    const auto check = [&](const QString& text, const char* key, const QString& tip) {
        auto* c = new QCheckBox(text, parent);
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
}

void NestSettingsBox::saveSettings() const
{
    // The fields go out together whichever of them changed. nest/rot180 is derived from the sense:
    // false for one direction, true for the other three. Before "::" the compiler looks for a
    // namespace or type, so settings:: is the store here and not the member function settings().
    settings::setValues({
        {QStringLiteral("nest/width"), widthSpin_->value()},
        {QStringLiteral("nest/gap"), gapSpin_->value()},
        {QStringLiteral("nest/timeIndex"), timeCombo_->currentIndex()},
        {QStringLiteral("nest/cores"), coresCombo_->currentData().toInt()},
        {QStringLiteral("nest/target"), targetSpin_->value()},
        {QStringLiteral("nest/sense"), senseCombo_->currentIndex()},
        {QStringLiteral("nest/rot180"), sense() != marker_nest::SenseOne},
        {QStringLiteral("nest/tilt"), tiltSpin_->value()},
        {QStringLiteral("nest/compact"), compactCheck_->isChecked()},
        {QStringLiteral("nest/compress"), compressCheck_->isChecked()},
        {QStringLiteral("nest/live"), liveCheck_->isChecked()},
    });
}

core::nest::Settings NestSettingsBox::settings() const
{
    core::nest::Settings s;
    s.width = widthSpin_->value();
    s.gap = gapSpin_->value();
    s.seconds = timeCombo_->currentData().toDouble();
    // A constant, so the seed does not vary between runs with the same fields.
    s.seed = 1;
    s.threads = coresCombo_->currentData().toInt();
    // From percent to a fraction: 85.5 in the field becomes 0.855.
    s.targetEfficiency = targetSpin_->value() / 100;
    s.tiltDegrees = tiltSpin_->value();
    s.compact = compactCheck_->isChecked();
    s.shrink = shrinkSpin_->value();
    s.compress = compressCheck_->isChecked();
    return s;
}

void NestSettingsBox::setSettings(const core::nest::Settings& s)
{
    // Each field that changes emits its own signal, so the store is written several times on the
    // way. The width goes first: a slot of fabricWidthChanged that calls settings() sees the new
    // width beside the old values of the fields below.
    widthSpin_->setValue(s.width);
    gapSpin_->setValue(s.gap);
    // The seconds must equal an entry's data: 60 selects "1 minuto", while 45 finds nothing and
    // gives -1, which would clear the selection if it were passed on.
    if (const int time = timeCombo_->findData(s.seconds); time >= 0)
        timeCombo_->setCurrentIndex(time);
    coresCombo_->setCurrentIndex(side_panel::coreEntryIndex(cores_, s.threads));
    targetSpin_->setValue(s.targetEfficiency * 100);
    tiltSpin_->setValue(s.tiltDegrees);
    compactCheck_->setChecked(s.compact);
    // Not connected to saveSettings, so this one change is shown without being stored.
    shrinkSpin_->setValue(s.shrink);
    compressCheck_->setChecked(s.compress);
}

// askAboutDeleted is not touched and keeps its default of true; a caller that wants no question
// has to clear it in the result.
NestRequest NestSettingsBox::request() const
{
    NestRequest request;
    request.settings = settings();
    request.sense = static_cast<marker_nest::Sense>(sense());
    request.pinnedMode = static_cast<marker_nest::PinnedMode>(pinnedMode());
    request.liveView = liveView();
    return request;
}

int NestSettingsBox::sense() const
{
    return senseCombo_->currentData().toInt();
}

QString NestSettingsBox::senseText() const
{
    switch (sense()) {
    case marker_nest::SenseOne:
        return tr("Sentido único");
    case marker_nest::SensePerSize:
        return tr("Sentido por tamanho");
    case marker_nest::SensePerBundle:
        return tr("Sentido por pacote");
    // Takes in both directions as well as a value outside the enum, so the text is not empty.
    default:
        return tr("Sentido duplo");
    }
}

int NestSettingsBox::pinnedMode() const
{
    return pinnedCombo_->currentData().toInt();
}

bool NestSettingsBox::liveView() const
{
    return liveCheck_->isChecked();
}

void NestSettingsBox::setSense(int value)
{
    const int i = senseCombo_->findData(value);
    // findData gives -1 for an unknown value; setting that index would leave the box without a
    // selection, and sense() would then read 0.
    if (i >= 0)
        senseCombo_->setCurrentIndex(i);
}

void NestSettingsBox::setPinnedMode(int value)
{
    // The same guard as in setSense, but this box has no connection to saveSettings, so the choice
    // lasts as long as the box.
    const int i = pinnedCombo_->findData(value);
    if (i >= 0)
        pinnedCombo_->setCurrentIndex(i);
}

void NestSettingsBox::showFabricWidth(double mm)
{
    // With 1500 in the field, 1500.4 changes nothing and settings() goes on giving 1500, while
    // 1501 is taken over.
    if (std::fabs(mm - widthSpin_->value()) <= 0.5)
        return;
    // Holds back valueChanged until the function returns; otherwise the marker's own width would
    // be sent back through fabricWidthChanged and written to the store.
    const QSignalBlocker blocker(widthSpin_);
    widthSpin_->setValue(mm);
}

void NestSettingsBox::setRunning(bool running)
{
    // liveCheck_ is left out on purpose: it stays usable during a run, and toggling it is still
    // stored.
    for (QWidget* w : std::initializer_list<QWidget*>{
             nestButton_, widthSpin_, gapSpin_, timeCombo_, coresCombo_, targetSpin_, senseCombo_,
             tiltSpin_, pinnedCombo_, compactCheck_, compressCheck_, shrinkSpin_})
        w->setEnabled(!running);
}
