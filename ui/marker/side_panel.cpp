// The side panel's column: the selected-piece card and the label height, the parts that hold
// the nesting settings, the nest's outcome and the summary, and what the Document reports to them.
#include "ui/marker/side_panel.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "marker/document.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/marker/internal/label_role.h"
#include "ui/marker/internal/panel_parts.h"
#include "ui/marker/marker_summary.h"
#include "ui/marker/nest_result_card.h"
#include "ui/marker/nest_settings_box.h"

namespace {

// fromStdString reads the bytes as UTF-8, so accented piece names and sizes survive the step from
// the core's std::string to the screen.
QString str(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// Builds the column from top to bottom, so the order of the build calls is the order on screen.
// connectControls must come after every part exists, because it uses settings_, result_, summary_
// and the spin boxes. The closing refreshes show what the Document already holds; the result card
// needs no call of its own, since refreshSummary ends in refreshResult.
SidePanel::SidePanel(Document* document, QWidget* parent) : QWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("SidePanel"));
    // A QWidget subclass paints a style sheet's background only with this attribute set.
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
    // An ignored width lets the scroll area shrink the column to its viewport even when some
    // part's minimum hint is wider. Without it a long text could push the column past the edge,
    // and there is no horizontal scroll bar to reach it.
    inner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(inner);
    box->setContentsMargins(16, 8, 16, 16);
    box->setSpacing(6);
    scroll->setWidget(inner);

    // These two parts carry theme colours inside their texts, so a new theme means building the
    // texts again.
    connect(theme::Notifier::instance(), &theme::Notifier::changed, this, [this] {
        refreshResult();
        refreshSummary();
    });
    // The Document keeps millimetres, and measures, areas and summary lines are finished texts, so
    // a new display unit has to write them afresh.
    connect(units::Notifier::instance(), &units::Notifier::changed, this, [this] {
        refreshSelection();
        refreshSummary();
        refreshResult();
    });

    buildSelectionSection(box);
    settings_ = new NestSettingsBox(box, this);
    // A new marker takes the stored width; the Document's signals are not connected yet.
    document_->setFabricWidth(settings_->settings().width);
    result_ = new NestResultCard(box, this);
    buildLabelSection(box);
    summary_ = new MarkerSummary(box, this);
    // The stretch takes the spare height of a tall window, which keeps the sections together at
    // the top.
    box->addStretch();
    connectControls();
    refreshSelection();
    refreshSummary();
}

units::LengthSpin* SidePanel::makeCoordinateSpin()
{
    auto* spin = new units::LengthSpin(this, 0);
    // The range reaches 100 m either way, negative side included, so a piece lying off the fabric
    // still shows its real position; a spin box clamps whatever lies beyond its range.
    spin->setRange(-100000, 100000);
    spin->setDecimals(1);
    // Without keyboard tracking valueChanged waits for Enter or the loss of focus. Typing 250 is
    // then one move and one undo step, not three for 2, 25 and 250.
    spin->setKeyboardTracking(false);
    return spin;
}

// The hint label and the card are neighbours in the column, and refreshSelection shows one or the
// other. The value labels start empty and are filled there.
void SidePanel::buildSelectionSection(QVBoxLayout* box)
{
    box->addWidget(panel_parts::sectionLabel(tr("Peça selecionada"), this));
    noSelectionLabel_ = panel_parts::valueLabel(tr("Nenhuma. Clique numa peça."), this);
    box->addWidget(noSelectionLabel_);
    selectionCard_ = new QWidget(this);
    auto* form = new QFormLayout(selectionCard_);
    form->setContentsMargins(0, 0, 0, 0);
    nameValue_ = panel_parts::valueLabel(QString(), selectionCard_);
    // The coordinate boxes are made with the panel as parent; adding them to the form, which is
    // the card's layout, moves them under the card, so hiding the card hides them too.
    xSpin_ = makeCoordinateSpin();
    ySpin_ = makeCoordinateSpin();
    sizeValue_ = panel_parts::valueLabel(QString(), selectionCard_);
    measuresValue_ = panel_parts::valueLabel(QString(), selectionCard_);
    areaValue_ = panel_parts::valueLabel(QString(), selectionCard_);
    pointsValue_ = panel_parts::valueLabel(QString(), selectionCard_);
    stateValue_ = panel_parts::valueLabel(QString(), selectionCard_);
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

void SidePanel::buildLabelSection(QVBoxLayout* box)
{
    box->addWidget(panel_parts::sectionLabel(tr("Identificação nas peças"), this));
    QFormLayout* labelForm = panel_parts::form();
    labelHeightSpin_ = new units::LengthSpin(this, 0);
    labelHeightSpin_->setRange(0, 60);
    labelHeightSpin_->setSingleStep(1);
    // A spin box shows this text in place of the number at its minimum, here 0.
    labelHeightSpin_->setSpecialValueText(tr("sem texto"));
    // The range is set first, so a stored 80 ends up as 60. The box is not connected yet, so
    // loading the value neither writes it back nor emits labelHeightChanged.
    labelHeightSpin_->setValue(settings::value(QStringLiteral("label/heightMm"), 15).toDouble());
    labelHeightSpin_->setToolTip(tr("Altura da letra no tecido (tela e PLT). Letra menor gasta "
                                    "menos tinta na impressão; 0 = não imprime texto (a seta do "
                                    "fio continua)."));
    labelForm->addRow(tr("Altura do texto"), labelHeightSpin_);
    box->addLayout(labelForm);
    QLabel* labelHint =
        panel_parts::valueLabel(tr("Cada peça mostra tipo, tamanho e cópia, com a seta do "
                                   "fio. Preenchimento na cor do tamanho."),
                                this);
    labelHint->setProperty("role", QStringLiteral("hint"));
    box->addWidget(labelHint);
}

// Wires both directions: controls towards the Document, the store and the window, and Document
// signals back to the refresh methods. The fabric width travels both ways, from the settings box
// into the Document and from fabricChanged back into the box.
void SidePanel::connectControls()
{
    connect(settings_, &NestSettingsBox::fabricWidthChanged, document_, &Document::setFabricWidth);
    connect(labelHeightSpin_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        // Stored before the signal, so a listener that reads the setting finds the new height.
        settings::setValue(QStringLiteral("label/heightMm"), value);
        emit labelHeightChanged(value);
    });
    connect(settings_, &NestSettingsBox::nestRequested, this, &SidePanel::nestRequested);
    connect(result_, &NestResultCard::stopRequested, this, &SidePanel::stopRequested);
    connect(summary_, &MarkerSummary::piecesDialogRequested, this,
            &SidePanel::piecesDialogRequested);
    // The lambdas drop the emitted value; applyTypedPosition reads the box itself and only needs
    // to know which one was edited.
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
    // A width that comes from the Document (a marker read from a file, an applied nest) is
    // shown but not stored as the user's default.
    connect(document_, &Document::fabricChanged, this,
            [this] { settings_->showFabricWidth(document_->fabricWidth()); });
    connect(document_, &Document::nestApplied, this, &SidePanel::refreshResult);
}

// --- the parts' faces --------------------------------------------------------------------------

core::nest::Params SidePanel::params() const
{
    core::nest::Params p;
    // Only the Settings part of Params is assigned. The members that Params adds, such as the seed
    // and the channels, keep their defaults.
    static_cast<core::nest::Settings&>(p) = settings_->settings();
    return p;
}

NestRequest SidePanel::nestRequest() const
{
    return settings_->request();
}

int SidePanel::sense() const
{
    return settings_->sense();
}

QString SidePanel::senseText() const
{
    return settings_->senseText();
}

bool SidePanel::liveView() const
{
    return settings_->liveView();
}

int SidePanel::pinnedMode() const
{
    return settings_->pinnedMode();
}

void SidePanel::setSense(int value)
{
    settings_->setSense(value);
}

void SidePanel::setPinnedMode(int value)
{
    settings_->setPinnedMode(value);
}

// Changes three fields in a copy of the present settings and hands the whole back, so the other
// settings keep their values.
void SidePanel::setNestOptions(double gapMm, double tiltDegrees, bool compact)
{
    core::nest::Settings s = settings_->settings();
    s.gap = gapMm;
    s.tiltDegrees = tiltDegrees;
    s.compact = compact;
    settings_->setSettings(s);
}

void SidePanel::setShrink(double mm)
{
    core::nest::Settings s = settings_->settings();
    s.shrink = mm;
    settings_->setSettings(s);
}

double SidePanel::labelHeight() const
{
    return labelHeightSpin_->value();
}

void SidePanel::setImportInfo(const QString& text)
{
    summary_->setImportInfo(text);
}

void SidePanel::setBenchmarkText(const QString& text)
{
    summary_->setBenchmarkText(text);
}

void SidePanel::setRendererText(const QString& text)
{
    summary_->setRendererText(text);
}

// metricsChanged is connected to this method alone, so the closing refreshResult is what keeps the
// result card in step when pieces move or the fabric changes.
void SidePanel::refreshSummary()
{
    summary_->refresh(*document_);
    refreshResult();
}

void SidePanel::refreshResult()
{
    result_->showResult(*document_);
}

void SidePanel::setRunning(bool running)
{
    settings_->setRunning(running);
    // The live card starts from the time budget and thread count that the controls show at this
    // moment.
    const core::nest::Settings s = settings_->settings();
    result_->setRunning(running, s.seconds, s.threads);
}

void SidePanel::showProgress(int progressPermille, int bestPermille, int combinations,
                             double remainingSeconds, int threads)
{
    result_->showProgress(progressPermille, bestPermille, combinations, remainingSeconds, threads);
}

void SidePanel::setStopping()
{
    result_->setStopping();
}

bool SidePanel::stopping() const
{
    return result_->stopping();
}

// --- the selected piece ------------------------------------------------------------------------

void SidePanel::refreshSelection()
{
    // With no current piece the pointer is null: the hint replaces the card, and the early return
    // leaves the old texts in the hidden card.
    const MarkerPiece* piece = document_->piece(document_->currentPiece());
    noSelectionLabel_->setVisible(!piece);
    selectionCard_->setVisible(piece);
    if (!piece)
        return;
    // setValue emits valueChanged, which leads to applyTypedPosition. Without this flag, showing a
    // piece at x = 200.04 would write the rounded 200.0 back to the Document as a move.
    updating_ = true;
    nameValue_->setText(str(piece->name));
    sizeValue_->setText(piece->size.empty() ? tr("(sem tamanho)") : str(piece->size));
    xSpin_->setValue(piece->state.x);
    ySpin_->setValue(piece->state.y);
    updating_ = false;

    const QLocale locale;
    const core::geom::Bounds& b = piece->bounds;
    // The unit is written once, after the height: 100 by 50 mm reads "10,00 × 5,00 cm".
    measuresValue_->setText(
        tr("%1 × %2").arg(units::toText(b.maxX - b.minX), units::format(b.maxY - b.minY)));
    areaValue_->setText(units::formatArea(piece->area));
    pointsValue_->setText(QString::number(piece->contour.size()));

    QStringList notes;
    const PieceState& s = piece->state;
    if (s.rot180)
        notes << tr("girada 180°");
    // The tolerance keeps rounding noise in the angle from counting as a turn by hand.
    if (std::fabs(s.angle) > 1e-6) {
        notes << tr("giro à mão %1°").arg(locale.toString(s.angle, 'f', 1));
        // remainder gives the distance to the nearest multiple of 180°. A turn of 180 leaves 0 and
        // stays on the grain, 2.5 leaves 2.5 and 179 leaves -1, both off it.
        if (std::fabs(std::remainder(s.angle, 180.0)) > 1e-6)
            notes << tr("fora do fio");
    }
    if (s.mirrored)
        notes << tr("espelhada");
    // A conflict is either an overlap or a position off the fabric. The fabric is asked first, so
    // a piece with both troubles is reported as off the fabric.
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
    // Skips the changes refreshSelection makes itself, and edits that arrive with no piece
    // selected.
    if (updating_ || !piece)
        return;
    // The whole state is copied and one coordinate replaced, so turn, mirroring and the fixed flag
    // survive. The before and after pair reaches the Document as a single undo step.
    const PieceState before = piece->state;
    PieceState after = before;
    if (edited == Axis::X)
        after.x = xSpin_->value();
    else
        after.y = ySpin_->value();
    document_->setPieceState(index, before, after, tr("Mover (valor)"));
}
