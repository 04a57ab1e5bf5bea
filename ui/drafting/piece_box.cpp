/*
 * Builds the floating box from top to bottom and keeps it in step with what the current tool asks
 * for. The add methods append to one vertical layout, so the order of the calls is the order on
 * screen; addControlRow files a row under its PieceBoxPart, and showView later shows or hides it
 * by that index. Values come in through showValue, which silences the field, and the user's Enter,
 * Esc and button clicks go out as signals. showView needs addHeader and addTail to have run, since
 * it uses their widgets without a check.
 */
#include "ui/drafting/piece_box.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"

namespace drafting {

using internal::tr;

PieceBox::PieceBox(QWidget* parent) : QFrame(parent)
{
    // The floating boxes share one look.
    setObjectName(QStringLiteral("CoordBox"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(8, 6, 8, 8);
    layout_->setSpacing(4);
}

void PieceBox::addHeader(QLabel* header)
{
    header_ = header;
    layout_->addWidget(header);
}

// The part is the index into rows_, which has room for the parts before Apply, so a part from
// Apply on must not be passed. Controls may come without a parent: adding them to the row's layout
// makes the row their parent, and the box owns the row. The row is returned so that a caller can
// hide it at once.
QWidget* PieceBox::addControlRow(PieceBoxPart part, const QString& label, QWidget* control,
                                 const QString& objectName)
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    if (!label.isEmpty()) {
        auto* text = new QLabel(label, row);
        text->setMinimumWidth(130);
        line->addWidget(text);
    }
    control->setObjectName(objectName);
    line->addWidget(control, 1);
    rows_[static_cast<size_t>(part)] = row;
    layout_->addWidget(row);
    return row;
}

// Writing a spin box again reformats its text and disturbs the cursor, so an equal value is left
// alone. The blocker keeps a value set by the owner from coming back to it as a user's change.
void PieceBox::showValue(QDoubleSpinBox* field, double value)
{
    if (field->value() != value) {
        const QSignalBlocker block(field);
        field->setValue(value);
    }
}

void PieceBox::addFanDartRows(const FanDartValues& values)
{
    struct Field
    {
        const char* name;
        const char* label;
        const char* tip;
        double min, max;
    };
    const Field fields[] = {
        {"lequeAngulo", "Abertura (ângulo)",
         "Quanto o corte abre, em graus. Negativo fecha (tira folga).", -90, 90},
        {"lequeAbertura", "ou abertura no fim",
         "Quanto abre no fim do corte (ex.: na barra). O ângulo sai desta medida.", -2000, 2000},
        {"penceAbertura", "Abertura da pence", "Largura da pence no contorno.", 0.5, 500},
        {"penceComprimento", "Comprimento",
         "Do contorno até o bico. Digitado + Enter: o bico vai reto para dentro.", 1, 2000},
    };
    // The table, the values and the parts from FanAngle on share one order, so index 2 is the dart
    // width in all three. Index 0 is an angle in degrees and needs a plain spin box; the others
    // are lengths.
    for (size_t i = 0; i < fanDartFields_.size(); ++i) {
        const Field& f = fields[i];
        QDoubleSpinBox* field = nullptr;
        if (i == 0) {
            field = new QDoubleSpinBox;
            field->setDecimals(1);
            field->setSuffix(QStringLiteral("°"));
        } else {
            field = new units::LengthSpin(nullptr, 0);
        }
        // The range has to come before the value, because setValue clamps to the current range:
        // with a spin box's default minimum of 0, an angle of -30 would be shown as 0.
        field->setRange(f.min, f.max);
        field->setValue(values[i]);
        field->setToolTip(tr(f.tip));
        field->setMinimumWidth(110);
        // The value follows the typing key by key instead of waiting for the edit to end.
        field->setKeyboardTracking(true);
        field->installEventFilter(this);
        addControlRow(static_cast<PieceBoxPart>(static_cast<int>(PieceBoxPart::FanAngle) +
                                                static_cast<int>(i)),
                      tr(f.label), field, QString::fromLatin1(f.name));
        fanDartFields_[i] = field;
    }
}

void PieceBox::showFanDartValues(const FanDartValues& values)
{
    for (size_t i = 0; i < fanDartFields_.size(); ++i)
        if (QDoubleSpinBox* field = fanDartFields_[i])
            showValue(field, values[i]);
}

// The filter sees a key before the field does. Returning true for Enter and Esc keeps them from
// the field, so its own end-of-edit handling does not run; other keys return false and are typed
// as usual. Events of other kinds or from other objects go to the base class.
bool PieceBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress ||
        std::find(fanDartFields_.begin(), fanDartFields_.end(), watched) == fanDartFields_.end())
        return QFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit applyRequested();
        return true;
    }
    if (key == Qt::Key_Escape) {
        emit cancelRequested();
        return true;
    }
    return false;
}

// Text that is not yet a valid value, such as a lone minus sign, is settled here. Signals are not
// blocked, so a field whose value changes by this still emits valueChanged.
void PieceBox::readFanDartFields()
{
    for (QDoubleSpinBox* field : fanDartFields_)
        if (field)
            field->interpretText();
}

void PieceBox::focusField(PieceBoxPart part)
{
    // The fan and dart fields are in the order of their parts.
    const int index = static_cast<int>(part) - static_cast<int>(PieceBoxPart::FanAngle);
    // Parts before FanAngle give a negative index and parts after the four fields give 4 or more;
    // both are ignored.
    if (index < 0 || index >= static_cast<int>(fanDartFields_.size()))
        return;
    QDoubleSpinBox* field = fanDartFields_[static_cast<size_t>(index)];
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void PieceBox::addTail()
{
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("caixaInfo"));
    info_->setTextFormat(Qt::RichText);
    info_->setWordWrap(true);
    layout_->addWidget(info_);
    apply_ = new QPushButton(tr("Aplicar (Enter)"), this);
    connect(apply_, &QPushButton::clicked, this, &PieceBox::applyRequested);
    layout_->addWidget(apply_);
    // The buttons refuse the focus, so a click leaves the keyboard where it was. The member
    // pointer is one of the box's own signals, so a click is passed straight on as that signal.
    auto button = [&](const QString& text, void (PieceBox::*clicked)()) {
        auto* push = new QPushButton(text, this);
        push->setFocusPolicy(Qt::NoFocus);
        connect(push, &QPushButton::clicked, this, clicked);
        layout_->addWidget(push);
        return push;
    };
    // A braced list is evaluated from left to right, so the buttons also enter the layout in this
    // order.
    walkButtons_ = {button(tr("Inverter o sentido (Espaço)"), &PieceBox::invertWalkClicked),
                    button(tr("Pique aqui nos dois (Insert)"), &PieceBox::notchesClicked),
                    button(tr("Deixar o molde aqui (Enter)"), &PieceBox::attachClicked)};
    // It has no text until showView gives it the one from the view.
    groupToggle_ = button(QString(), &PieceBox::groupToggleClicked);
    link_ = button(tr("Vincular: grupo 2 acompanha o grupo 1…"), &PieceBox::linkClicked);
    link_->setObjectName(QStringLiteral("vincularCostura"));
    link_->setToolTip(tr("Os lados do grupo 2 passam a acompanhar o comprimento do grupo 1: "
                         "mudou o grupo 1, o molde do grupo 2 se ajusta sozinho (gola ← decote, "
                         "manga ← cava, cós ← cintura, elástico…)"));
    clearGroups_ = button(tr("Limpar"), &PieceBox::clearGroupsClicked);
}

void PieceBox::showView(const PieceBoxView& view)
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i])
            rows_[i]->setVisible(view.has(static_cast<PieceBoxPart>(i)));
    apply_->setVisible(view.has(PieceBoxPart::Apply));
    info_->setVisible(view.has(PieceBoxPart::Info));
    for (QPushButton* button : walkButtons_)
        button->setVisible(view.has(PieceBoxPart::WalkButtons));
    for (QPushButton* button : {groupToggle_, link_, clearGroups_})
        button->setVisible(view.has(PieceBoxPart::LinkButtons));
    header_->setText(theme::recolor(view.header));
    // The information text, like the link buttons' state below, is written only while its part is
    // shown; hidden widgets keep what they last had.
    if (view.has(PieceBoxPart::Info))
        info_->setText(theme::recolor(view.info));
    if (view.has(PieceBoxPart::LinkButtons)) {
        groupToggle_->setText(view.groupToggle);
        link_->setEnabled(view.linkEnabled);
    }
}

} // namespace drafting
