// The piece panel's groups but the edge table (piece_panel_edge_table.cpp): building them in
// their order, what their fields announce and how a selection refills them.
#include "ui/pattern/piece_panel.h"

#include "ui/pattern/internal/panel_forms.h"
#include "ui/pattern/internal/wrapping_button.h"
#include "ui/pattern/internal/wrapping_check_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "pattern/piece_geometry.h"
#include "ui/foundation/icons.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/model/page_rules.h"

namespace pattern_page {

namespace {

// The special text replaces the number at the field's minimum, which is 0 here, so a zero
// allowance reads "sem margem".
units::LengthSpin* allowanceField(QWidget* parent, double maximum, const QString& special)
{
    auto* field = new units::LengthSpin(parent, 0);
    field->setRange(0, maximum);
    field->setSpecialValueText(special);
    return field;
}

// Kept in its source colour and passed through theme::recolor at every use, so a theme change can
// start again from the same value.
const QString kLostStyle = QStringLiteral("color: #ffb020;");

} // namespace

// The order of the build calls is the order of the groups in the layout. The warning label is made
// in buildPieceGroup, so the theme connection has to come after it. The label is also the
// connection's context, which ends the connection when the label is destroyed.
PiecePanel::PiecePanel(QVBoxLayout* layout, QAction* opposite, QWidget* focusTarget,
                       QObject* parent)
    : QObject(parent), focusTarget_(focusTarget)
{
    buildNewPieceGroup(layout);
    buildPieceGroup(layout);
    buildEdgeGroup(layout);
    buildEdgeTable(layout);
    buildTurnGroup(layout, opposite);
    connect(theme::Notifier::instance(), &theme::Notifier::changed, lostWarning_,
            [this] { lostWarning_->setStyleSheet(theme::recolor(kLostStyle)); });
}

double PiecePanel::newPieceAllowance() const
{
    return newAllowance_->value();
}

// Changes no piece itself: it packs the change as a function and announces it, and whoever
// receives pieceEdited decides when to run it. The functions passed in therefore capture their
// values by copy and do not read widgets later.
void PiecePanel::edit(const char* label, std::function<void(pattern::PatternPiece&)> change,
                      const QString& mergeKey, bool relink)
{
    emit pieceEdited(PieceEdit{label, std::move(change), mergeKey, relink});
}

void PiecePanel::buildNewPieceGroup(QVBoxLayout* layout)
{
    QFormLayout* form = nullptr;
    newPiece_ = formGroup(QStringLiteral("Molde novo"), form);
    newAllowance_ = allowanceField(newPiece_, 100, QStringLiteral("sem margem"));
    // The stored values go in before the signals are connected, so building the panel neither
    // announces an allowance nor writes the setting back.
    newAllowance_->setValue(settings::value(key("margemPadrao"), 10.0).toDouble());
    newNoAllowance_ = new WrappingCheckBox(QStringLiteral("Sem margem"));
    newNoAllowance_->setToolTip(QStringLiteral(
        "Moldes que já têm a costura embutida: o corte fica na própria linha do molde."));
    addFieldRow(form, QStringLiteral("Margem de costura"), newAllowance_);
    form->addRow(newNoAllowance_);
    newNoAllowance_->setChecked(newAllowance_->value() == 0);
    newAllowance_->setEnabled(!newNoAllowance_->isChecked());
    // The check box follows the number with its signals blocked. Otherwise, going from 0 to 5
    // would untick it, and its handler would overwrite the 5 with the remembered allowance.
    connect(newAllowance_, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        emit newPieceAllowanceChanged(mm);
        settings::setValue(key("margemPadrao"), mm);
        const QSignalBlocker block(newNoAllowance_);
        newNoAllowance_->setChecked(mm == 0);
    });
    // Ticking remembers the current allowance and sets 0; unticking passes the remembered one
    // through restoredNewPieceAllowance. With 12 in the field, ticking stores 12 under margemAntes
    // and shows "sem margem". Setting the field runs the handler above, which announces and stores
    // the new allowance.
    connect(newNoAllowance_, &QCheckBox::toggled, this, [this](bool on) {
        units::LengthSpin* field = newAllowance_;
        if (on) {
            // Must be read before the field is zeroed. A field already at 0 leaves the earlier
            // remembered value in place.
            if (field->value() > 0)
                settings::setValue(key("margemAntes"), field->value());
            field->setValue(0);
        } else {
            field->setValue(
                restoredNewPieceAllowance(settings::value(key("margemAntes"), 10.0).toDouble()));
        }
        field->setEnabled(!on);
    });
    // Hidden until showSelection sees the piece tool.
    newPiece_->hide();
    layout->addWidget(newPiece_);
}

void PiecePanel::buildPieceGroup(QVBoxLayout* layout)
{
    QFormLayout* form = nullptr;
    piece_ = formGroup(QStringLiteral("Molde"), form);
    name_ = new QLineEdit;
    name_->setMaxLength(80);
    nameRefused_ = new QLabel;
    nameRefused_->setObjectName(QStringLiteral("nomeRecusado"));
    nameRefused_->setProperty("role", QStringLiteral("error"));
    nameRefused_->setWordWrap(true);
    nameRefused_->hide();
    // The refusal in the name's own row: a form whose rows wrap gives a row of its own, shown
    // later, the height of the row below it. First in the group, as the name field was.
    auto* nameRow = new QWidget(piece_);
    auto* nameLines = new QVBoxLayout(nameRow);
    nameLines->setContentsMargins(0, 0, 0, 0);
    nameLines->setSpacing(2);
    nameLines->addWidget(name_);
    nameLines->addWidget(nameRefused_);
    // Focus given to the row passes on to the name field inside it.
    nameRow->setFocusProxy(name_);
    allowance_ = allowanceField(piece_, 100, QStringLiteral("sem margem"));
    allowance_->setToolTip(
        QStringLiteral("Vale para todas as arestas, menos as que têm margem própria."));
    noAllowance_ = new WrappingCheckBox(QStringLiteral("Sem margem"));
    noAllowance_->setToolTip(QStringLiteral(
        "Para moldes que já têm a costura embutida: a linha de corte fica na própria linha do "
        "molde."));
    quantity_ = new QSpinBox;
    quantity_->setRange(1, 99);
    pair_ = new WrappingCheckBox(QStringLiteral("Cortar em par (espelhado)"));
    pair_->setToolTip(QStringLiteral("Cada peça sai com a sua espelhada (lado esquerdo e "
                                     "direito): 1 por roupa + par = 2 peças."));
    innerLines_ = new WrappingCheckBox(QStringLiteral("Levar linhas de dentro (pences, furos)"));
    innerLines_->setToolTip(QStringLiteral(
        "Linhas do desenho que ficam dentro do molde (use linha auxiliar para pences) e pontos "
        "soltos\n(viram furo) vão junto para o Encaixe e o PLT."));
    linked_ = new WrappingCheckBox(QStringLiteral("Ligado ao desenho"));
    linked_->setToolTip(QStringLiteral(
        "Ligado: mexer nas linhas do desenho refaz o contorno do molde (margens, cantos e piques "
        "ficam).\nDesligado: o molde fica como está, mesmo que o desenho mude."));
    lostWarning_ = new QLabel(QStringLiteral(
        "A área deste molde não fecha mais no desenho: ele ficou como estava. Feche a área de "
        "novo ou desligue."));
    lostWarning_->setWordWrap(true);
    lostWarning_->setStyleSheet(theme::recolor(kLostStyle));
    // The position in this list is what applyGrainChoice receives and what grainChoiceOf returns,
    // so reordering the entries means changing both.
    grain_ = choiceField({QStringLiteral("Reto (vertical)"), QStringLiteral("Viés 45°"),
                          QStringLiteral("Atravessado (horizontal)")});
    toContour_ = new WrappingButton(QStringLiteral("Converter a margem em contorno"));
    toContour_->setToolTip(QStringLiteral(
        "A linha de corte vira o contorno do molde (fica sem margem). Piques e textos vão junto."));
    closeFold_ = new WrappingButton(QStringLiteral("Fechar na dobra (volta à metade)"));
    closeFold_->setToolTip(QStringLiteral(
        "O molde foi aberto na dobra: volta a ser a metade, com o lado da dobra sem margem."));
    addFieldRow(form, QStringLiteral("Nome"), nameRow);
    addFieldRow(form, QStringLiteral("Margem de costura (todas as arestas)"), allowance_);
    form->addRow(noAllowance_);
    addFieldRow(form, QStringLiteral("Peças por roupa"), quantity_);
    form->addRow(pair_);
    form->addRow(innerLines_);
    form->addRow(linked_);
    form->addRow(lostWarning_);
    addFieldRow(form, QStringLiteral("Fio"), grain_);
    form->addRow(toContour_);
    form->addRow(closeFold_);
    // Connected once the fields have their ranges: setRange(1, 99) lifts the quantity from 0 to 1,
    // which would otherwise be announced as an edit.
    connectPieceGroup();
    piece_->hide();
    layout->addWidget(piece_);
}

void PiecePanel::connectPieceGroup()
{
    // Reads shownId_ when a handler runs, not when it is connected, so the key names the piece
    // shown at that moment, as in "qtd:gola". Successive values of one field share a key, and
    // another piece gets a different one.
    auto pieceKey = [this](const char* prefix) {
        return QLatin1String(prefix) + QString::fromStdString(shownId_);
    };
    connect(name_, &QLineEdit::editingFinished, this, &PiecePanel::renameShownPiece);
    // textEdited fires for typing but not for setText, so putting the old name back after a
    // refusal does not hide the message at once.
    connect(name_, &QLineEdit::textEdited, this, [this] {
        nameRefusedFor_.clear();
        nameRefused_->hide();
    });
    connect(allowance_, &QDoubleSpinBox::valueChanged, this, [this, pieceKey](double mm) {
        edit(
            "Margem do molde", [mm](pattern::PatternPiece& x) { x.margem = mm; },
            pieceKey("margem-molde:"));
    });
    // Ticking sets the piece to 0 and resets the edges to −1, the mark for following the piece; an
    // edge with its own 20 mm would otherwise keep it. Unticking does not bring that 20 back: it
    // sets the piece to the new-piece allowance, or to 10 when that is 0.
    connect(noAllowance_, &QCheckBox::toggled, this, [this](bool on) {
        const double restored = newAllowance_->value() > 0 ? newAllowance_->value() : 10.0;
        edit("Sem margem", [on, restored](pattern::PatternPiece& x) {
            if (!on) {
                x.margem = restored;
                return;
            }
            x.margem = 0;
            for (pattern::PieceEdge& e : x.arestas)
                e.margem = -1;
        });
    });
    connect(quantity_, &QSpinBox::valueChanged, this, [this, pieceKey](int n) {
        edit(
            "Quantidade", [n](pattern::PatternPiece& x) { x.quantidade = n; }, pieceKey("qtd:"));
    });
    connect(pair_, &QCheckBox::toggled, this, [this](bool on) {
        edit("Par espelhado", [on](pattern::PatternPiece& x) { x.par = on; });
    });
    connect(innerLines_, &QCheckBox::toggled, this, [this](bool on) {
        edit("Linhas internas", [on](pattern::PatternPiece& x) { x.linhasInternas = on; });
    });
    // Switching on also asks for a relink through the last argument. Both directions clear
    // detached, which takes the lost-area warning away.
    connect(linked_, &QCheckBox::toggled, this, [this](bool on) {
        edit(
            on ? "Ligar ao desenho" : "Desligar do desenho",
            [on](pattern::PatternPiece& x) {
                x.ligado = on;
                x.detached = false;
            },
            QString(), on);
    });
    connect(grain_, &QComboBox::currentIndexChanged, this, [this](int k) {
        edit("Fio", [k](pattern::PatternPiece& x) { applyGrainChoice(x.fio, k); });
    });
    connect(toContour_, &QPushButton::clicked, this, &PiecePanel::toContourClicked);
    connect(closeFold_, &QPushButton::clicked, this, &PiecePanel::closeFoldClicked);
}

// Runs when editing ends, by Enter or by loss of focus. A blank name is refused and the old one
// restored; an unchanged one is dropped, so merely leaving the field announces nothing; a new one
// goes out as renameRequested.
void PiecePanel::renameShownPiece()
{
    const std::string text = name_->text().trimmed().toStdString();
    // With no piece shown there is nothing to rename, yet the field can still report the end of an
    // edit as its group hides.
    if (shownId_.empty())
        return;
    if (text.empty()) {
        // Refused in words, with the name the piece keeps back in the field.
        nameRefusedFor_ = shownId_;
        // nameRefusedFor_ holds the piece's id so that refreshPieceGroup keeps the message up
        // while that same piece stays shown.
        nameRefused_->setText(QStringLiteral("O nome não pode ficar vazio: o molde continua “%1”.")
                                  .arg(QString::fromStdString(shownName_)));
        nameRefused_->show();
        name_->setText(QString::fromStdString(shownName_));
        return;
    }
    if (shownName_ == text)
        return;
    // Through the draft, so that the seam links named after the piece follow the name.
    emit renameRequested(shownId_, text);
}

// Kind, piece and edge together, as in "virada:gola:2", so edits of two edges or of two fields do
// not share a key.
QString PiecePanel::edgeMergeKey(const char* kind, const QString& pieceId, int edge)
{
    return QStringLiteral("%1:%2:%3").arg(QLatin1String(kind), pieceId, QString::number(edge));
}

// The edge counterpart of edit(): wraps a change to one edge into a change to its piece. The index
// is fixed at the time of the call, so a later selection does not redirect the change. A null
// mergeKind gives an empty key.
void PiecePanel::editEdge(
    const char* label, const char* mergeKind,
    std::function<void(pattern::PieceEdge&, const pattern::PatternPiece&)> change)
{
    const int e = shownEdge_;
    // A negative index means that no edge is selected.
    if (e < 0)
        return;
    const QString mergeKey =
        mergeKind ? edgeMergeKey(mergeKind, QString::fromStdString(shownId_), e) : QString();
    edit(
        label,
        [e, change](pattern::PatternPiece& piece) {
            // Checked against the piece the change is finally applied to, which may have fewer
            // edges than the index assumes; the change then does nothing.
            if (e < static_cast<int>(piece.arestas.size()))
                change(piece.arestas[static_cast<std::size_t>(e)], piece);
        },
        mergeKey);
}

void PiecePanel::buildEdgeGroup(QVBoxLayout* layout)
{
    QFormLayout* form = nullptr;
    edge_ = formGroup(QStringLiteral("Aresta"), form);
    edgeHeader_ = new QLabel;
    edgeHeader_->setWordWrap(true);
    edgeSameAsPiece_ = new WrappingCheckBox(QStringLiteral("Igual à do molde"));
    edgeAllowance_ = allowanceField(edge_, 200, QStringLiteral("sem margem"));
    // The position is cast straight to CornerKind and back, so the entries must stay in the order
    // of that enum's values.
    edgeCorner_ = choiceField({QStringLiteral("Prolongado"), QStringLiteral("Chanfrado"),
                               QStringLiteral("Esquadro"), QStringLiteral("Espelhado (bainha)")});
    edgeCorner_->setToolTip(QStringLiteral(
        "Como a margem desta aresta encontra a margem da próxima (no fim da aresta)."));
    edgeFold_ = new WrappingCheckBox(QStringLiteral("Dobra (sem costura)"));
    // The position equals the number of folds, 0 to 2, as refreshEdgeGroup shows it.
    edgeHem_ = choiceField({QStringLiteral("Não é barra"), QStringLiteral("Barra com 1 dobra"),
                            QStringLiteral("Barra com 2 dobras")});
    edgeHem_->setToolTip(QStringLiteral(
        "A margem desta aresta dobra para dentro; as margens das arestas vizinhas saem "
        "espelhadas\nnas dobras, para a barra dobrada encaixar certinho na costura."));
    edgeTurn_ = new units::LengthSpin(edge_, 0);
    // Done before valueChanged is connected below, since raising the minimum to 1 moves the
    // starting value.
    edgeTurn_->setRange(1, 100);
    edgeTurn_->setToolTip(
        QStringLiteral("Barra com 2 dobras: largura da virada (a parte que dobra por baixo)."));
    openFold_ = new WrappingButton(QStringLiteral("Abrir o molde nesta aresta (dobra)"));
    openFold_->setToolTip(QStringLiteral(
        "Espelha o molde neste lado reto e junta as duas metades (ex.: centro da frente)."));
    form->addRow(edgeHeader_);
    form->addRow(edgeSameAsPiece_);
    addFieldRow(form, QStringLiteral("Margem de costura"), edgeAllowance_);
    addFieldRow(form, QStringLiteral("Canto"), edgeCorner_);
    form->addRow(edgeFold_);
    addFieldRow(form, QStringLiteral("Barra"), edgeHem_);
    addFieldRow(form, QStringLiteral("Virada (2ª dobra)"), edgeTurn_);
    form->addRow(openFold_);

    using Edge = pattern::PieceEdge;
    using Piece = pattern::PatternPiece;
    // Unticking makes the number on display the edge's own. For an edge that follows a 10 mm piece
    // the field shows 10, so the edge starts with 10 of its own and its size does not jump.
    connect(edgeSameAsPiece_, &QCheckBox::toggled, this, [this](bool on) {
        const double own = edgeAllowance_->value();
        editEdge("Margem da aresta", nullptr,
                 [on, own](Edge& e, const Piece&) { e.margem = on ? -1 : own; });
    });
    // A typed number is 0 or more, so it turns an edge that followed the piece into one with its
    // own allowance.
    connect(edgeAllowance_, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        editEdge("Margem da aresta", "margem-aresta",
                 [mm](Edge& e, const Piece&) { e.margem = mm; });
    });
    connect(edgeCorner_, &QComboBox::currentIndexChanged, this, [this](int k) {
        editEdge("Canto", nullptr,
                 [k](Edge& e, const Piece&) { e.canto = static_cast<pattern::CornerKind>(k); });
    });
    // The box says "fold" while the field says "has a seam", hence the negation here and in
    // refreshEdgeGroup.
    connect(edgeFold_, &QCheckBox::toggled, this, [this](bool on) {
        editEdge("Dobra", nullptr, [on](Edge& e, const Piece&) { e.costura = !on; });
    });
    // The hem choice also needs the piece's allowance, which is why the edge changes are handed
    // the whole piece.
    connect(edgeHem_, &QComboBox::currentIndexChanged, this, [this](int n) {
        editEdge("Barra", nullptr,
                 [n](Edge& e, const Piece& piece) { applyHemChoice(e, piece.margem, n); });
    });
    connect(edgeTurn_, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        editEdge("Virada da barra", "virada", [mm](Edge& e, const Piece&) { e.barraVirada = mm; });
    });
    connect(openFold_, &QPushButton::clicked, this, &PiecePanel::openFoldClicked);
    edge_->hide();
    layout->addWidget(edge_);
}

// Builds the turn and mirror buttons, which act on the whole selection and so just emit signals
// instead of going through edit(). `opposite` must not be null, and it must outlive the button
// that triggers it.
void PiecePanel::buildTurnGroup(QVBoxLayout* layout, QAction* opposite)
{
    turn_ = new QGroupBox(QStringLiteral("Girar e espelhar"));
    auto* box = new QVBoxLayout(turn_);
    turnLabel_ = new QLabel;
    turnLabel_->setWordWrap(true);
    box->addWidget(turnLabel_);
    // The panel is the receiver, so the slots stop being called once it is destroyed.
    auto button = [this](const QString& text, const QString& tip, auto slot) {
        auto* b = new WrappingButton(text);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* row = new QHBoxLayout;
    // Positive angles turn anticlockwise, in these two buttons as in the angle field.
    row->addWidget(button(QStringLiteral("↺ 90°"),
                          QStringLiteral("Gira 90° no sentido anti-horário"),
                          [this] { emit rotateClicked(90); }));
    row->addWidget(button(QStringLiteral("↻ 90°"), QStringLiteral("Gira 90° no sentido horário"),
                          [this] { emit rotateClicked(-90); }));
    box->addLayout(row);
    row = new QHBoxLayout;
    turnAngle_ = new QDoubleSpinBox;
    turnAngle_->setRange(-360, 360);
    turnAngle_->setDecimals(1);
    turnAngle_->setSuffix(QStringLiteral("°"));
    turnAngle_->setValue(settings::value(key("girarGraus"), 45.0).toDouble());
    turnAngle_->setToolTip(QStringLiteral("Ângulo: positivo gira no sentido anti-horário"));
    row->addWidget(turnAngle_, 1);
    // The angle is stored when it is used, not while it is typed, so an abandoned entry is not
    // remembered.
    row->addWidget(button(QStringLiteral("Girar"), QString(), [this] {
        const double angle = turnAngle_->value();
        settings::setValue(key("girarGraus"), angle);
        emit rotateClicked(angle);
    }));
    box->addLayout(row);
    row = new QHBoxLayout;
    row->addWidget(button(QStringLiteral("Espelhar ↔"),
                          QStringLiteral("Espelha da esquerda para a direita"),
                          [this] { emit mirrorClicked(true); }));
    row->addWidget(button(QStringLiteral("Espelhar ↕"),
                          QStringLiteral("Espelha de cima para baixo"),
                          [this] { emit mirrorClicked(false); }));
    box->addLayout(row);
    row = new QHBoxLayout;
    // Triggers the existing action, so the button and the action's other uses share one path. The
    // tooltip is copied once, here.
    QPushButton* oppositeButton = button(QStringLiteral("Lado oposto"), opposite->toolTip(),
                                         [opposite] { opposite->trigger(); });
    oppositeButton->setIcon(icons::make(icons::Id::Opposite));
    row->addWidget(oppositeButton);
    // Kept as a member because refreshPieceGroup shows it just for a piece that names another in
    // ladoOpostoDe.
    detach_ = button(QStringLiteral("Soltar do original"),
                     QStringLiteral("Este molde é o lado oposto de outro e muda junto com ele. "
                                    "Soltar faz dele um molde independente."),
                     [this] { emit detachClicked(); });
    row->addWidget(detach_);
    box->addLayout(row);
    turn_->hide();
    layout->addWidget(turn_);
}

// Refills the panel from the canvas: first the ids that the handlers use, then which groups are
// visible, then their contents. The piece, edge and table groups need a single piece, while the
// turn group also serves several.
void PiecePanel::showSelection(const PieceSelection& selection)
{
    // First of all: a field that loses the focus as its group hides announces its edit of the
    // piece now selected, as the canvas has it.
    const pattern::PatternPiece* piece = selection.piece;
    shownId_ = piece ? piece->id : std::string();
    shownName_ = piece ? piece->nome : std::string();
    shownEdge_ = selection.edge;
    const int e = selection.edge;
    const bool several = selection.count > 1;
    // The index may be −1 or lie past the last edge of a changed piece; refreshEdgeGroup indexes
    // without a check and relies on this one.
    const bool edgeValid = piece && e >= 0 && e < static_cast<int>(piece->arestas.size());

    newPiece_->setVisible(selection.tool == drafting::DraftTool::Piece);
    piece_->setVisible(piece && !several);
    edge_->setVisible(edgeValid && !several);
    sides_->setVisible(piece && !several);
    turn_->setVisible(selection.count > 0 && selection.tool == drafting::DraftTool::Select);
    turnLabel_->setText(
        several ? QStringLiteral("<b>%1 moldes selecionados</b> (Ctrl+clique tira/põe). Giram e "
                                 "espelham juntos, em volta do centro do grupo.")
                      .arg(selection.count)
                : QStringLiteral("Gira ou espelha o molde selecionado. Ctrl+clique ou uma caixa "
                                 "seleciona vários."));
    // Called even with nothing to show, so the table gets a null piece when several are selected.
    refreshEdgeTable(several ? nullptr : piece);
    // The hidden groups keep their old contents; they are refilled when a single piece is shown
    // again.
    if (!piece || several)
        return;
    closeFold_->setVisible(piece->dobraAberta);
    refreshPieceGroup(*piece);
    if (edgeValid)
        refreshEdgeGroup(*piece, e);
}

// Copies the piece into the fields without announcing anything. With the signals unblocked, each
// setValue or setChecked would come back as an edit of the piece just shown.
void PiecePanel::refreshPieceGroup(const pattern::PatternPiece& piece)
{
    const QSignalBlocker b1(name_), b2(allowance_), b3(noAllowance_), b4(quantity_), b5(pair_),
        b6(innerLines_), b7(linked_), b8(grain_);
    // A field being typed into keeps its text.
    if (!name_->hasFocus())
        name_->setText(QString::fromStdString(piece.nome));
    // A refusal belongs to one piece: showing another clears it, while a refresh of the same piece
    // leaves the message standing.
    if (nameRefusedFor_ != piece.id)
        nameRefusedFor_.clear();
    nameRefused_->setVisible(!nameRefusedFor_.empty());
    if (!allowance_->hasFocus())
        allowance_->setValue(piece.margem);
    const bool none = showsNoAllowance(piece);
    noAllowance_->setChecked(none);
    // Not while it is typed into: an allowance typed in inches starts with "0", which makes the
    // piece one without allowance until the next key.
    if (!allowance_->hasFocus())
        allowance_->setEnabled(!none);
    if (!quantity_->hasFocus())
        quantity_->setValue(piece.quantidade);
    pair_->setChecked(piece.par);
    innerLines_->setChecked(piece.linhasInternas);
    linked_->setChecked(piece.ligado);
    grain_->setCurrentIndex(grainChoiceOf(piece.fio.modo));
    detach_->setVisible(!piece.ladoOpostoDe.empty());
    // The warning needs both flags: an unlinked piece is not expected to follow the drawing,
    // whatever detached says.
    lostWarning_->setVisible(piece.ligado && piece.detached);
}

// Needs a valid `e`, which showSelection has checked. Signals are blocked for the same reason as
// in refreshPieceGroup.
void PiecePanel::refreshEdgeGroup(const pattern::PatternPiece& piece, int e)
{
    const pattern::PieceEdge& edge = piece.arestas[static_cast<std::size_t>(e)];
    const bool curve = edge.tipo == pattern::LineKind::Curva;
    // Opening mirrors the piece across the edge, which takes a straight one.
    openFold_->setEnabled(!curve);
    const QSignalBlocker b1(edgeSameAsPiece_), b2(edgeAllowance_), b3(edgeCorner_), b4(edgeFold_),
        b5(edgeHem_), b6(edgeTurn_);
    // Edges count from 0 in the code and from 1 for the reader: index 0 of 4 reads "Aresta 1 de
    // 4".
    edgeHeader_->setText(QStringLiteral("Aresta %1 de %2 · %3 · %4")
                             .arg(e + 1)
                             .arg(piece.arestas.size())
                             .arg(curve ? QStringLiteral("curva") : QStringLiteral("reta"),
                                  units::format(pattern::edgeLength(piece, e))));
    edgeSameAsPiece_->setChecked(edge.margem < 0);
    edgeSameAsPiece_->setEnabled(edge.costura);
    // A negative allowance is a mark, not a measure, so the field shows the piece's value in its
    // place: −1 in a 10 mm piece shows 10. A field being typed into is left alone.
    if (!edgeAllowance_->hasFocus())
        edgeAllowance_->setValue(edge.margem < 0 ? piece.margem : edge.margem);
    // A fold edge has no seam, so its allowance and hem are locked until the fold box is cleared.
    edgeAllowance_->setEnabled(edge.costura);
    edgeCorner_->setCurrentIndex(static_cast<int>(edge.canto));
    edgeFold_->setChecked(!edge.costura);
    // A fold count outside the three entries is shown as the nearest one, 3 as 2 for example; the
    // stored count is not changed.
    edgeHem_->setCurrentIndex(std::clamp(edge.barraDobras, 0, 2));
    edgeHem_->setEnabled(edge.costura);
    if (!edgeTurn_->hasFocus())
        edgeTurn_->setValue(edge.barraVirada);
    // The turn-under width matters from the second fold on, so with 0 or 1 folds it can be read
    // but not edited.
    edgeTurn_->setEnabled(edge.barraDobras > 1);
}

} // namespace pattern_page
