// The floating boxes over the drawing: building the coordinate box, and the piece box with what
// its fan and dart rows and buttons do (what its finishing rows do is in
// draft_canvas_finish_rows.cpp, the grading box in draft_canvas_grading.cpp); dragging any box
// by its header, placing it where the user left it (as a fraction of the canvas, in the
// settings) and keeping it inside; the grading box's grip; and the keys of the coordinate box's
// fields.
#include "ui/drafting/draft_canvas.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "ui/drafting/internal/floating_boxes.h"
#include "ui/drafting/model/floating_box_rules.h"
#include "ui/drafting/tools/compare_measures_tool.h"
#include "ui/drafting/tools/dart_tool.h"
#include "ui/drafting/tools/fan_tool.h"
#include "ui/drafting/tools/walk_piece_tool.h"

namespace {

// The first three keys hold a box's place as the fraction that dragBox saves on release, and the
// last holds the pixel size that gripEvent saves. A key whose text changes no longer finds what
// users have stored.
const char* const kCoordKey = "modelagem/caixaCoord";
const char* const kPieceKey = "modelagem/caixaMolde";
const char* const kGradingKey = "modelagem/caixaGradacao";
const char* const kGradingSizeKey = "modelagem/caixaGradacaoTam";

// Global coordinates are used because the header and the grip move with their box: a position
// local to them would shift under the mouse during the drag. Press and move both round here, so
// their difference is in whole pixels.
QPoint roundedGlobal(const QMouseEvent* e)
{
    const QPointF g = e->globalPosition();
    return {static_cast<int>(std::round(g.x())), static_cast<int>(std::round(g.y()))};
}

// The parent owns the label. The filter is the canvas, whose boxEventFilter recognises the header
// by its pointer and turns its mouse events into a drag. The text is read as rich text, so a
// literal < or & in it must be escaped.
QLabel* makeHeader(QWidget* parent, QObject* filter)
{
    auto* header = new QLabel(parent);
    header->setTextFormat(Qt::RichText);
    header->setCursor(Qt::SizeAllCursor);
    header->setToolTip(QCoreApplication::translate(
        "DraftCanvas", "Arraste por aqui para mudar a caixa de lugar."));
    header->installEventFilter(filter);
    return header;
}

} // namespace

// Null until buildFloatingBoxes has created the boxes, as with the two getters below.
QFrame* DraftCanvas::coordBox() const
{
    return boxes_ ? boxes_->coord : nullptr;
}

QFrame* DraftCanvas::pieceBox() const
{
    return boxes_ ? boxes_->piece : nullptr;
}

QFrame* DraftCanvas::gradingBox() const
{
    return boxes_ ? boxes_->grading : nullptr;
}

void DraftCanvas::buildFloatingBoxes()
{
    // The holder comes first because each builder dereferences boxes_.
    boxes_ = std::make_unique<Boxes>();
    buildCoordBox();
    buildPieceBox();
    buildGradingBox();
}

// Lays out the header in row 0, the four values in rows 1 to 4 and the buttons in row 5. User
// input goes from a field through lockCoordField into locks_, and syncCoordBox brings locks_ back
// to the widgets.
void DraftCanvas::buildCoordBox()
{
    Boxes& b = *boxes_;
    b.coord = new QFrame(this);
    b.coord->setObjectName(QStringLiteral("CoordBox"));
    auto* grid = new QGridLayout(b.coord);
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    b.coord->setMinimumWidth(270);
    b.coordHeader = makeHeader(b.coord, this);
    b.coordHeader->setMinimumHeight(34);
    grid->addWidget(b.coordHeader, 0, 0, 1, 4);
    struct Row
    {
        const char* label;
        const char* tip;
    };
    // The order of these rows is the index used everywhere for coordField, coordLock and the
    // arrays of values and flags in lockCoordField and syncCoordBox. A row moved here must move in
    // all of them.
    const Row rows[] = {
        {"ΔX", "Deslocamento na horizontal a partir da referência (direita +)."},
        {"ΔY", "Deslocamento na vertical a partir da referência (para cima +)."},
        {"Ângulo", "Ângulo a partir da referência (0° = direita, 90° = para cima)."},
        {"Distância", "Distância da referência. Travada, mostra o círculo-guia e o ímã pega onde "
                      "ele cruza as linhas."},
    };
    for (int i = 0; i < 4; ++i) {
        const QString label = tr(rows[i].label);
        auto* lock = new QCheckBox(b.coord);
        lock->setToolTip(tr("Travar %1: o cursor obedece a este valor.").arg(label));
        // Tab goes from value to value (ΔX, ΔY, angle, distance), as the values are typed.
        lock->setFocusPolicy(Qt::NoFocus);
        QDoubleSpinBox* field = nullptr;
        // The angle is in degrees whatever the length unit, so it gets a plain spin box; the other
        // three are lengths. Only the distance, row 3, cannot be negative.
        if (i == 2) {
            field = new QDoubleSpinBox(b.coord);
            field->setRange(-360, 360);
            field->setDecimals(1);
            field->setSuffix(QStringLiteral("°"));
        } else {
            field = new units::LengthSpin(b.coord, 0);
            field->setRange(i == 3 ? 0 : -100000, 100000);
        }
        field->setToolTip(tr(rows[i].tip));
        field->setMinimumWidth(110);
        // With tracking on, valueChanged comes at each keystroke that changes the value, so the
        // cursor follows the number while it is typed.
        field->setKeyboardTracking(true);
        field->installEventFilter(this);
        grid->addWidget(lock, i + 1, 0);
        grid->addWidget(new QLabel(label, b.coord), i + 1, 1);
        grid->addWidget(field, i + 1, 2);
        b.coordLock[static_cast<size_t>(i)] = lock;
        b.coordField[static_cast<size_t>(i)] = field;
        // Typing locks the field even when the value stays the same: retyping 0 over 0 emits no
        // valueChanged, but it does emit textEdited.
        connect(field->findChild<QLineEdit*>(), &QLineEdit::textEdited, this,
                [this, i] { lockCoordField(i); });
        // Covers the changes made without typing, such as the arrows and the wheel. The focus test
        // keeps a value changed from code in an unfocused field from locking it. One keystroke may
        // reach lockCoordField by both connections; the second call just stores the current value
        // again.
        connect(field, &QDoubleSpinBox::valueChanged, this, [this, i, field] {
            if (field->hasFocus())
                lockCoordField(i);
        });
        // Changes only the flag: the value that starts to hold is the one already in locks_, which
        // is also what syncCoordBox shows. The cursor is recomputed at the last mouse position, so
        // the lock takes effect without a mouse move.
        connect(lock, &QCheckBox::toggled, this, [this, i](bool on) {
            if (boxes_->coordFilling)
                return;
            bool* locks[] = {&locks_.lockDx, &locks_.lockDy, &locks_.lockAngle,
                             &locks_.lockDistance};
            *locks[i] = on;
            updateCursor(mousePos_);
        });
    }
    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(tr("Limpar"), b.coord);
    clear->setToolTip(tr("Destrava tudo."));
    connect(clear, &QPushButton::clicked, this, &DraftCanvas::clearLocks);
    auto* apply = new QPushButton(tr("Aplicar"), b.coord);
    apply->setToolTip(tr("Põe o ponto no lugar travado (Enter num campo faz o mesmo)."));
    connect(apply, &QPushButton::clicked, this, &DraftCanvas::applyCoordBox);
    buttons->addWidget(clear);
    buttons->addWidget(apply);
    grid->addLayout(buttons, 5, 0, 1, 3);
    b.coord->adjustSize();
    b.coord->hide();
    // The new unit can change the width of the fields' text. With the box as context object, the
    // connection ends when the box is destroyed.
    connect(units::Notifier::instance(), &units::Notifier::changed, b.coord,
            [box = b.coord] { box->adjustSize(); });
}

// Takes a field's value into locks_ and locks it: with 50 in ΔX (field 0), dx becomes 50, lockDx
// becomes true, its check box is ticked and the cursor is recomputed. Does nothing while
// syncCoordBox is filling the fields, since those values come from locks_ already.
void DraftCanvas::lockCoordField(int field)
{
    Boxes& b = *boxes_;
    if (b.coordFilling)
        return;
    const double value = b.coordField[static_cast<size_t>(field)]->value();
    double* values[] = {&locks_.dx, &locks_.dy, &locks_.angle, &locks_.distance};
    bool* locks[] = {&locks_.lockDx, &locks_.lockDy, &locks_.lockAngle, &locks_.lockDistance};
    *values[field] = value;
    *locks[field] = true;
    QCheckBox* lock = b.coordLock[static_cast<size_t>(field)];
    // Blocked so that the toggled handler does not set the flag and update the cursor a second
    // time. The earlier blocking state is put back, not simply false, in case a caller had blocked
    // the signals too.
    const bool blocked = lock->blockSignals(true);
    lock->setChecked(true);
    lock->blockSignals(blocked);
    updateCursor(mousePos_);
}

// The way back from lockCoordField: writes locks_, the header and the visibility to the widgets.
// coordFilling is set after the early return and cleared at the very end; an exit added in between
// would leave it set, and the fields would stop locking.
void DraftCanvas::syncCoordBox()
{
    if (!boxes_ || !boxes_->coord)
        return;
    Boxes& b = *boxes_;
    b.coordFilling = true;
    const double values[] = {locks_.dx, locks_.dy, locks_.angle, locks_.distance};
    const bool locks[] = {locks_.lockDx, locks_.lockDy, locks_.lockAngle, locks_.lockDistance};
    for (size_t i = 0; i < 4; ++i) {
        // A field keeps what is being typed in it: it is written only when its value differs.
        if (b.coordField[i]->value() != values[i]) {
            const bool blocked = b.coordField[i]->blockSignals(true);
            b.coordField[i]->setValue(values[i]);
            b.coordField[i]->blockSignals(blocked);
        }
        b.coordField[i]->setEnabled(coordEnabled_);
        const bool blocked = b.coordLock[i]->blockSignals(true);
        b.coordLock[i]->setChecked(locks[i]);
        b.coordLock[i]->blockSignals(blocked);
    }
    if (b.coordHeader->text() != coordHeader_) {
        b.coordHeader->setText(coordHeader_);
        // The box grows with a longer header, and keeps its width while the numbers change.
        if (b.coordHeader->sizeHint().width() > b.coordHeader->width())
            b.coord->adjustSize();
    }
    // isVisibleTo ignores whether the canvas itself is on screen; isVisible would be false for a
    // hidden canvas even with the box set to show. The box is raised only when it appears, so a
    // later sync does not change the stacking order.
    if (b.coord->isVisibleTo(this) != coordShown_) {
        b.coord->setVisible(coordShown_);
        if (coordShown_)
            b.coord->raise();
    }
    b.coordFilling = false;
}

// Selecting the whole text lets the first digit typed replace the old value. With no box on show
// the canvas takes the focus, so the keys still have somewhere to go.
void DraftCanvas::focusCoordDx()
{
    if (!boxes_ || !coordShown_) {
        setFocus();
        return;
    }
    QDoubleSpinBox* dx = boxes_->coordField[0];
    dx->setFocus(Qt::OtherFocusReason);
    dx->selectAll();
}

// The stored options go to the tools first, then into the fields, and only then are the fields
// connected, so that filling them does not save settings. The lambdas keep raw tool pointers: the
// tools must exist before this call and outlive the connections.
void DraftCanvas::buildPieceBox()
{
    Boxes& b = *boxes_;
    const auto stored = [](const char* key, double fallback) {
        return settings::value(QString::fromLatin1(key), fallback).toDouble();
    };
    drafting::FanTool* fan = tool<drafting::FanTool>();
    drafting::DartTool* dart = tool<drafting::DartTool>();
    const drafting::FanOptions fanOptions{
        stored("modelagem/lequeGraus", 10), stored("modelagem/lequeAbertura", 50),
        settings::value(QStringLiteral("modelagem/lequePorMedida"), false).toBool()};
    fan->setOptions(fanOptions);
    // The last value is lengthTyped: a length read from the settings does not count as typed by
    // the user. It becomes true when the length field changes.
    const drafting::DartOptions dartOptions{stored("modelagem/penceAbertura", 20),
                                            stored("modelagem/penceComprimento", 100), false};
    dart->setOptions(dartOptions);

    b.piece = new drafting::PieceBox(this);
    b.pieceHeader = makeHeader(b.piece, this);
    b.pieceHeader->setWordWrap(true);
    b.pieceHeader->setMinimumWidth(250);
    b.piece->addHeader(b.pieceHeader);

    b.piece->addFanDartRows({fanOptions.fanAngle, fanOptions.fanOpening, dartOptions.dartWidth,
                             dartOptions.dartLength});
    buildFinishRows();

    b.piece->addTail();
    connect(b.piece, &drafting::PieceBox::applyRequested, this, &DraftCanvas::applyFanDartBox);
    connect(b.piece, &drafting::PieceBox::cancelRequested, this, [this] {
        cancelStep();
        setFocus(Qt::OtherFocusReason);
        update();
    });
    drafting::WalkPieceTool* walk = tool<drafting::WalkPieceTool>();
    connect(b.piece, &drafting::PieceBox::invertWalkClicked, this, [walk] { walk->invert(); });
    connect(b.piece, &drafting::PieceBox::notchesClicked, this, [walk] { walk->markNotches(); });
    connect(b.piece, &drafting::PieceBox::attachClicked, this, [walk] { walk->attach(); });
    drafting::CompareMeasuresTool* compare = tool<drafting::CompareMeasuresTool>();
    connect(b.piece, &drafting::PieceBox::groupToggleClicked, this,
            [compare] { compare->toggleLinkGroup(); });
    connect(b.piece, &drafting::PieceBox::linkClicked, this, &DraftCanvas::createLinkFromGroups);
    connect(b.piece, &drafting::PieceBox::clearGroupsClicked, this,
            [compare] { compare->clearLinkGroups(); });

    // What each field's value does to its tool's options; the fan's two fields also say which of
    // them is given.
    const std::function<void(double)> effects[] = {
        [fan](double v) {
            // setOptions takes the whole set, so the other value is read back from the tool. With
            // an opening of 50, an angle of 15 gives {15, 50, false}; an opening of 60 then gives
            // {15, 60, true}.
            fan->setOptions({v, fan->options().fanOpening, false});
        },
        [fan](double v) {
            fan->setOptions({fan->options().fanAngle, v, true});
        },
        [dart](double v) {
            // A new width passes lengthTyped on as it was, so it neither claims nor forgets a
            // typed length.
            dart->setOptions({v, dart->options().dartLength, dart->options().lengthTyped});
        },
        [dart](double v) {
            dart->setOptions({dart->options().dartWidth, v, true});
        },
    };
    // The effects must stay in the order of fanDartFields, which is that of the values given to
    // addFanDartRows: fan angle, fan opening, dart width, dart length.
    for (int i = 0; i < 4; ++i)
        connect(b.piece->fanDartFields()[static_cast<size_t>(i)], &QDoubleSpinBox::valueChanged,
                this,
                [this, effect = effects[i]](double v) {
                    // The effect must run before the save, which reads the tools' options and not
                    // the field.
                    effect(v);
                    saveFanDartSettings();
                });
    b.piece->hide();
    // Lets boxEventFilter see the box's Resize events and move it back inside the canvas.
    b.piece->installEventFilter(this);
    connect(units::Notifier::instance(), &units::Notifier::changed, this,
            [this] { fitBoxToContents(boxes_->piece); });
}

// Writes all five values whichever field changed. byMeasure is among them, so the next session
// knows which fan value was given; lengthTyped is not kept.
void DraftCanvas::saveFanDartSettings()
{
    const drafting::FanOptions& fan = tool<drafting::FanTool>()->options();
    const drafting::DartOptions& dart = tool<drafting::DartTool>()->options();
    settings::setValues({{QStringLiteral("modelagem/lequeGraus"), fan.fanAngle},
                         {QStringLiteral("modelagem/lequeAbertura"), fan.fanOpening},
                         {QStringLiteral("modelagem/lequePorMedida"), fan.byMeasure},
                         {QStringLiteral("modelagem/penceAbertura"), dart.dartWidth},
                         {QStringLiteral("modelagem/penceComprimento"), dart.dartLength}});
}

// Shows options that changed outside the fields. The piece box must have been built before this is
// called.
void DraftCanvas::syncFanDartFields()
{
    const drafting::FanOptions& fan = tool<drafting::FanTool>()->options();
    const drafting::DartOptions& dart = tool<drafting::DartTool>()->options();
    boxes_->piece->showFanDartValues(
        {fan.fanAngle, fan.fanOpening, dart.dartWidth, dart.dartLength});
}

// No field means that the canvas takes the keyboard. A field asked for before the piece box exists
// leaves the focus where it is.
void DraftCanvas::takeFocus(std::optional<drafting::PieceBoxPart> field)
{
    if (!field)
        setFocus();
    else if (boxes_ && boxes_->piece)
        boxes_->piece->focusField(*field);
}

void DraftCanvas::fitBoxToContents(QWidget* box)
{
    if (!box)
        return;
    // Showing, hiding or changing widgets only posts a layout request. Delivering the pending ones
    // and activating the layout now gives adjustSize the new contents to measure; otherwise it
    // could use the old size hint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (box->layout())
        box->layout()->activate();
    box->adjustSize();
}

// The place depends on the canvas's size and the box's own, so the box should have its final size
// before this call. The same holds for the other two boxes.
void DraftCanvas::placeCoordBox()
{
    if (boxes_ && boxes_->coord)
        boxes_->coord->move(drafting::boxPlace(size(), boxes_->coord->size(),
                                               settings::value(QString::fromLatin1(kCoordKey))));
}

void DraftCanvas::placePieceBox()
{
    if (boxes_ && boxes_->piece)
        boxes_->piece->move(drafting::boxPlace(size(), boxes_->piece->size(),
                                               settings::value(QString::fromLatin1(kPieceKey))));
}

void DraftCanvas::placeGradingBox()
{
    if (boxes_ && boxes_->grading)
        boxes_->grading->move(drafting::boxPlace(
            size(), boxes_->grading->size(), settings::value(QString::fromLatin1(kGradingKey))));
}

// Returns true for the events it consumes, false for those the header should still handle. Any box
// other than the coordinate and piece boxes uses the grading box's drag state.
bool DraftCanvas::dragBox(QFrame* box, const char* key, QEvent* event)
{
    Boxes::Drag& drag = box == boxes_->coord   ? boxes_->coordDrag
                        : box == boxes_->piece ? boxes_->pieceDrag
                                               : boxes_->gradingDrag;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        // The offset mixes global and canvas coordinates, which cancel out on the move. A box at
        // (40, 60) pressed at (500, 300) gives a grab of (460, 240); with the mouse at (510, 320)
        // it goes to (50, 80), before clamping.
        drag.grab = roundedGlobal(e) - box->pos();
        drag.dragging = true;
        return true;
    }
    case QEvent::MouseMove:
        if (!drag.dragging)
            return false;
        box->move(drafting::clampBoxPosition(
            roundedGlobal(static_cast<QMouseEvent*>(event)) - drag.grab, size(), box->size()));
        return true;
    case QEvent::MouseButtonRelease:
        if (!drag.dragging)
            return false;
        drag.dragging = false;
        // Saved once, at the end of the drag, from the clamped position. A fraction lets the place
        // follow a canvas of another size.
        settings::setValue(QString::fromLatin1(key), drafting::boxFraction(box->pos(), size()));
        return true;
    default:
        return false;
    }
}

bool DraftCanvas::gripEvent(QEvent* event)
{
    Boxes& b = *boxes_;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // Forgets the user's size, both here and in the settings. In a double click this event
        // takes the place of the second press, so resizing stays false and the release that
        // follows does not save a size again.
        gradingBoxSize_ = QSize();
        settings::open()->remove(QString::fromLatin1(kGradingSizeKey));
        refreshGradingBox();
        return true;
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        b.resizePress = roundedGlobal(e);
        b.resizeStart = b.grading->size();
        b.resizing = true;
        return true;
    }
    case QEvent::MouseMove: {
        if (!b.resizing)
            return false;
        // The size is measured from the press, not from the last move, so rounding and limits do
        // not add up. A 300 × 200 box dragged by (40, 30) asks for 340 × 230. The upper limit is
        // the room from the box's corner to the canvas's edges: at x = 900 in a canvas 1280 wide,
        // 380.
        const QPoint d = roundedGlobal(static_cast<QMouseEvent*>(event)) - b.resizePress;
        gradingBoxSize_ =
            drafting::gripBoxSize(b.resizeStart + QSize(d.x(), d.y()), b.grading->minimumSizeHint(),
                                  QSize(width() - b.grading->x(), height() - b.grading->y()));
        refreshGradingBox();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!b.resizing)
            return false;
        b.resizing = false;
        settings::setValue(QString::fromLatin1(kGradingSizeKey), gradingBoxSize_);
        return true;
    default:
        return false;
    }
}

// Sends each event to its handler by comparing pointers. True stops the event here; false lets the
// watched widget receive it.
bool DraftCanvas::boxEventFilter(QObject* watched, QEvent* event)
{
    if (!boxes_)
        return false;
    Boxes& b = *boxes_;
    if (watched == b.coordHeader)
        return dragBox(b.coord, kCoordKey, event);
    if (watched == b.pieceHeader)
        return dragBox(b.piece, kPieceKey, event);
    if (watched == b.gradingHeader)
        return dragBox(b.grading, kGradingKey, event);
    if (watched == b.grip)
        return gripEvent(event);
    if ((watched == b.piece || watched == b.grading) && event->type() == QEvent::Resize) {
        // A box that grew with its content stays inside the canvas.
        auto* box = static_cast<QWidget*>(watched);
        // Moving the box causes no new Resize, so this does not call itself again. The event
        // itself goes on to the box, which still needs it.
        const QPoint inside = drafting::clampBoxPosition(box->pos(), size(), box->size());
        if (inside != box->pos())
            box->move(inside);
        return false;
    }
    // Only Enter and Escape in a coordinate field are taken from here on; other keys reach the
    // field as usual.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key != Qt::Key_Escape && !enter)
        return false;
    for (QDoubleSpinBox* field : b.coordField) {
        if (watched != field)
            continue;
        if (enter) {
            // Commits the text still being edited, so that applyCoordBox works with what the field
            // shows.
            field->interpretText();
            applyCoordBox();
        } else {
            resetCoordBox();
            setFocus(Qt::OtherFocusReason);
        }
        // Consumed, so that neither the spin box nor the canvas acts on the same key again.
        return true;
    }
    return false;
}
