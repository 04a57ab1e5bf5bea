// The piece panel: the allowance of new pieces, the selected piece's fields, its selected edge,
// and the rotate and mirror commands; the notch style at start; "Converter em costura".
// Every change is one edit of the selected piece through DraftCanvas::editSelectedPiece.
#include "ui/pattern/draft_workspace.h"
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

#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "pattern/ops/seam_link.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/model/piece_tool_options.h"
#include "ui/foundation/icons.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/model/page_rules.h"

using pattern_page::addFieldRow;
using pattern_page::choiceField;
using pattern_page::key;
using pattern_page::formGroup;
using pattern_page::lengthField;

namespace {

units::LengthSpin* allowanceField(QWidget* parent, double maximum, const QString& special)
{
    auto* field = new units::LengthSpin(parent, 0);
    field->setRange(0, maximum);
    field->setSpecialValueText(special);
    return field;
}

const QString kLostStyle = QStringLiteral("color: #ffb020;");

} // namespace

void DraftWorkspace::buildPiecePanel(QVBoxLayout* layout)
{
    buildNewPieceGroup(layout);
    buildPieceGroup(layout);
    buildEdgeGroup(layout);
    buildEdgeTable(layout);
    buildTurnGroup(layout);
    connect(canvas_, &DraftCanvas::toolChanged, this, &DraftWorkspace::refreshPiecePanel);
    connect(theme::Notifier::instance(), &theme::Notifier::changed, piecePanel_.lostWarning,
            [this] { piecePanel_.lostWarning->setStyleSheet(theme::recolor(kLostStyle)); });
    applyNotchStyle();
}

void DraftWorkspace::buildNewPieceGroup(QVBoxLayout* layout)
{
    PiecePanel& p = piecePanel_;
    QFormLayout* form = nullptr;
    p.newPiece = formGroup(QStringLiteral("Molde novo"), form);
    p.newAllowance = allowanceField(p.newPiece, 100, QStringLiteral("sem margem"));
    p.newAllowance->setValue(settings::value(key("margemPadrao"), 10.0).toDouble());
    p.newNoAllowance = new pattern_page::WrappingCheckBox(QStringLiteral("Sem margem"));
    p.newNoAllowance->setToolTip(QStringLiteral(
        "Moldes que já têm a costura embutida: o corte fica na própria linha do molde."));
    addFieldRow(form, QStringLiteral("Margem de costura"), p.newAllowance);
    form->addRow(p.newNoAllowance);
    canvas_->setDefaultAllowance(p.newAllowance->value());
    p.newNoAllowance->setChecked(p.newAllowance->value() == 0);
    p.newAllowance->setEnabled(!p.newNoAllowance->isChecked());
    connect(p.newAllowance, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        canvas_->setDefaultAllowance(mm);
        settings::setValue(key("margemPadrao"), mm);
        const QSignalBlocker block(piecePanel_.newNoAllowance);
        piecePanel_.newNoAllowance->setChecked(mm == 0);
    });
    connect(p.newNoAllowance, &QCheckBox::toggled, this, [this](bool on) {
        units::LengthSpin* field = piecePanel_.newAllowance;
        if (on) {
            if (field->value() > 0)
                settings::setValue(key("margemAntes"), field->value());
            field->setValue(0);
        } else {
            field->setValue(pattern_page::restoredNewPieceAllowance(
                settings::value(key("margemAntes"), 10.0).toDouble()));
        }
        field->setEnabled(!on);
    });
    p.newPiece->hide();
    layout->addWidget(p.newPiece);
}

void DraftWorkspace::buildPieceGroup(QVBoxLayout* layout)
{
    PiecePanel& p = piecePanel_;
    QFormLayout* form = nullptr;
    p.piece = formGroup(QStringLiteral("Molde"), form);
    p.name = new QLineEdit;
    p.name->setMaxLength(80);
    p.nameRefused = new QLabel;
    p.nameRefused->setObjectName(QStringLiteral("nomeRecusado"));
    p.nameRefused->setProperty("role", QStringLiteral("error"));
    p.nameRefused->setWordWrap(true);
    p.nameRefused->hide();
    // The refusal in the name's own row: a form whose rows wrap gives a row of its own, shown
    // later, the height of the row below it. First in the group, as the name field was.
    auto* nameRow = new QWidget(p.piece);
    auto* nameLines = new QVBoxLayout(nameRow);
    nameLines->setContentsMargins(0, 0, 0, 0);
    nameLines->setSpacing(2);
    nameLines->addWidget(p.name);
    nameLines->addWidget(p.nameRefused);
    nameRow->setFocusProxy(p.name);
    p.allowance = allowanceField(p.piece, 100, QStringLiteral("sem margem"));
    p.allowance->setToolTip(
        QStringLiteral("Vale para todas as arestas, menos as que têm margem própria."));
    p.noAllowance = new pattern_page::WrappingCheckBox(QStringLiteral("Sem margem"));
    p.noAllowance->setToolTip(QStringLiteral(
        "Para moldes que já têm a costura embutida: a linha de corte fica na própria linha do "
        "molde."));
    p.quantity = new QSpinBox;
    p.quantity->setRange(1, 99);
    p.pair = new pattern_page::WrappingCheckBox(QStringLiteral("Cortar em par (espelhado)"));
    p.pair->setToolTip(QStringLiteral("Cada peça sai com a sua espelhada (lado esquerdo e "
                                      "direito): 1 por roupa + par = 2 peças."));
    p.innerLines = new pattern_page::WrappingCheckBox(
        QStringLiteral("Levar linhas de dentro (pences, furos)"));
    p.innerLines->setToolTip(QStringLiteral(
        "Linhas do desenho que ficam dentro do molde (use linha auxiliar para pences) e pontos "
        "soltos\n(viram furo) vão junto para o Encaixe e o PLT."));
    p.linked = new pattern_page::WrappingCheckBox(QStringLiteral("Ligado ao desenho"));
    p.linked->setToolTip(QStringLiteral(
        "Ligado: mexer nas linhas do desenho refaz o contorno do molde (margens, cantos e piques "
        "ficam).\nDesligado: o molde fica como está, mesmo que o desenho mude."));
    p.lostWarning = new QLabel(QStringLiteral(
        "A área deste molde não fecha mais no desenho: ele ficou como estava. Feche a área de "
        "novo ou desligue."));
    p.lostWarning->setWordWrap(true);
    p.lostWarning->setStyleSheet(theme::recolor(kLostStyle));
    p.grain = choiceField({QStringLiteral("Reto (vertical)"), QStringLiteral("Viés 45°"),
                       QStringLiteral("Atravessado (horizontal)")});
    p.toContour = new pattern_page::WrappingButton(QStringLiteral("Converter a margem em contorno"));
    p.toContour->setToolTip(QStringLiteral(
        "A linha de corte vira o contorno do molde (fica sem margem). Piques e textos vão junto."));
    p.closeFold = new pattern_page::WrappingButton(QStringLiteral("Fechar na dobra (volta à metade)"));
    p.closeFold->setToolTip(QStringLiteral(
        "O molde foi aberto na dobra: volta a ser a metade, com o lado da dobra sem margem."));
    addFieldRow(form, QStringLiteral("Nome"), nameRow);
    addFieldRow(form, QStringLiteral("Margem de costura (todas as arestas)"), p.allowance);
    form->addRow(p.noAllowance);
    addFieldRow(form, QStringLiteral("Peças por roupa"), p.quantity);
    form->addRow(p.pair);
    form->addRow(p.innerLines);
    form->addRow(p.linked);
    form->addRow(p.lostWarning);
    addFieldRow(form, QStringLiteral("Fio"), p.grain);
    form->addRow(p.toContour);
    form->addRow(p.closeFold);

    DraftCanvas* c = canvas_;
    auto pieceKey = [c](const char* prefix) {
        return QLatin1String(prefix) + c->selectedPieceId();
    };
    connect(p.name, &QLineEdit::editingFinished, this, [this, c] {
        const std::string text = piecePanel_.name->text().trimmed().toStdString();
        const pattern::PatternPiece* piece =
            c->draft().findPiece(c->selectedPieceId().toStdString());
        if (!piece)
            return;
        if (text.empty()) {
            // Refused in words, with the name the piece keeps back in the field.
            PiecePanel& p = piecePanel_;
            p.nameRefusedFor = piece->id;
            p.nameRefused->setText(
                QStringLiteral("O nome não pode ficar vazio: o molde continua “%1”.")
                    .arg(QString::fromStdString(piece->nome)));
            p.nameRefused->show();
            p.name->setText(QString::fromStdString(piece->nome));
            return;
        }
        if (piece->nome == text)
            return;
        // Through the draft, so that the seam links named after the piece follow the name.
        const std::string id = piece->id;
        c->runEdit("Nome do molde", [id, text](pattern::Draft& d, std::string&) {
            return pattern::renamePiece(d, id, text);
        });
    });
    connect(p.name, &QLineEdit::textEdited, this, [this] {
        piecePanel_.nameRefusedFor.clear();
        piecePanel_.nameRefused->hide();
    });
    connect(p.allowance, &QDoubleSpinBox::valueChanged, this, [c, pieceKey](double mm) {
        c->editSelectedPiece(
            "Margem do molde", [mm](pattern::PatternPiece& x) { x.margem = mm; },
            pieceKey("margem-molde:"));
    });
    connect(p.noAllowance, &QCheckBox::toggled, this, [this, c](bool on) {
        const double restored =
            piecePanel_.newAllowance->value() > 0 ? piecePanel_.newAllowance->value() : 10.0;
        c->editSelectedPiece(
            "Sem margem",
            [on, restored](pattern::PatternPiece& x) {
                if (!on) {
                    x.margem = restored;
                    return;
                }
                x.margem = 0;
                for (pattern::PieceEdge& e : x.arestas)
                    e.margem = -1;
            },
            QString());
    });
    connect(p.quantity, &QSpinBox::valueChanged, this, [c, pieceKey](int n) {
        c->editSelectedPiece(
            "Quantidade", [n](pattern::PatternPiece& x) { x.quantidade = n; }, pieceKey("qtd:"));
    });
    connect(p.pair, &QCheckBox::toggled, this, [c](bool on) {
        c->editSelectedPiece(
            "Par espelhado", [on](pattern::PatternPiece& x) { x.par = on; }, QString());
    });
    connect(p.innerLines, &QCheckBox::toggled, this, [c](bool on) {
        c->editSelectedPiece(
            "Linhas internas", [on](pattern::PatternPiece& x) { x.linhasInternas = on; },
            QString());
    });
    connect(p.linked, &QCheckBox::toggled, this, [c](bool on) {
        c->editSelectedPiece(
            on ? "Ligar ao desenho" : "Desligar do desenho",
            [c, on](pattern::PatternPiece& x) {
                x.ligado = on;
                x.detached = false;
                // Linked again: the pass after the edit rebuilds it from the drawing now.
                if (on)
                    c->document()->setSyncedDrawingHash(0);
            },
            QString());
    });
    connect(p.grain, &QComboBox::currentIndexChanged, this, [c](int k) {
        c->editSelectedPiece(
            "Fio", [k](pattern::PatternPiece& x) { pattern_page::applyGrainChoice(x.fio, k); },
            QString());
    });
    connect(p.toContour, &QPushButton::clicked, this,
            [this] { runPieceCommand(&DraftCanvas::allowanceToContour); });
    connect(p.closeFold, &QPushButton::clicked, this,
            [this] { runPieceCommand(&DraftCanvas::closeOnFold); });
    p.piece->hide();
    layout->addWidget(p.piece);
}

void DraftWorkspace::editEdge(
    const char* label, const QString& mergeKey,
    std::function<void(pattern::PieceEdge&, const pattern::PatternPiece&)> edit)
{
    const int e = canvas_->selectedEdge();
    if (e < 0)
        return;
    canvas_->editSelectedPiece(
        label,
        [e, edit](pattern::PatternPiece& piece) {
            if (e < static_cast<int>(piece.arestas.size()))
                edit(piece.arestas[static_cast<std::size_t>(e)], piece);
        },
        mergeKey);
}

void DraftWorkspace::buildEdgeGroup(QVBoxLayout* layout)
{
    PiecePanel& p = piecePanel_;
    QFormLayout* form = nullptr;
    p.edge = formGroup(QStringLiteral("Aresta"), form);
    p.edgeHeader = new QLabel;
    p.edgeHeader->setWordWrap(true);
    p.edgeSameAsPiece = new pattern_page::WrappingCheckBox(QStringLiteral("Igual à do molde"));
    p.edgeAllowance = allowanceField(p.edge, 200, QStringLiteral("sem margem"));
    p.edgeCorner = choiceField({QStringLiteral("Prolongado"), QStringLiteral("Chanfrado"),
                            QStringLiteral("Esquadro"), QStringLiteral("Espelhado (bainha)")});
    p.edgeCorner->setToolTip(QStringLiteral(
        "Como a margem desta aresta encontra a margem da próxima (no fim da aresta)."));
    p.edgeFold = new pattern_page::WrappingCheckBox(QStringLiteral("Dobra (sem costura)"));
    p.edgeHem = choiceField({QStringLiteral("Não é barra"), QStringLiteral("Barra com 1 dobra"),
                         QStringLiteral("Barra com 2 dobras")});
    p.edgeHem->setToolTip(QStringLiteral(
        "A margem desta aresta dobra para dentro; as margens das arestas vizinhas saem "
        "espelhadas\nnas dobras, para a barra dobrada encaixar certinho na costura."));
    p.edgeTurn = new units::LengthSpin(p.edge, 0);
    p.edgeTurn->setRange(1, 100);
    p.edgeTurn->setToolTip(
        QStringLiteral("Barra com 2 dobras: largura da virada (a parte que dobra por baixo)."));
    p.openFold = new pattern_page::WrappingButton(QStringLiteral("Abrir o molde nesta aresta (dobra)"));
    p.openFold->setToolTip(QStringLiteral(
        "Espelha o molde neste lado reto e junta as duas metades (ex.: centro da frente)."));
    form->addRow(p.edgeHeader);
    form->addRow(p.edgeSameAsPiece);
    addFieldRow(form, QStringLiteral("Margem de costura"), p.edgeAllowance);
    addFieldRow(form, QStringLiteral("Canto"), p.edgeCorner);
    form->addRow(p.edgeFold);
    addFieldRow(form, QStringLiteral("Barra"), p.edgeHem);
    addFieldRow(form, QStringLiteral("Virada (2ª dobra)"), p.edgeTurn);
    form->addRow(p.openFold);

    auto edgeKey = [this](const char* prefix) {
        return QStringLiteral("%1:%2:%3")
            .arg(QLatin1String(prefix), canvas_->selectedPieceId())
            .arg(canvas_->selectedEdge());
    };
    connect(p.edgeSameAsPiece, &QCheckBox::toggled, this, [this](bool on) {
        const double own = piecePanel_.edgeAllowance->value();
        editEdge("Margem da aresta", QString(),
                 [on, own](pattern::PieceEdge& e, const pattern::PatternPiece&) {
                     e.margem = on ? -1 : own;
                 });
    });
    connect(p.edgeAllowance, &QDoubleSpinBox::valueChanged, this, [this, edgeKey](double mm) {
        editEdge("Margem da aresta", edgeKey("margem-aresta"),
                 [mm](pattern::PieceEdge& e, const pattern::PatternPiece&) { e.margem = mm; });
    });
    connect(p.edgeCorner, &QComboBox::currentIndexChanged, this, [this](int k) {
        editEdge("Canto", QString(), [k](pattern::PieceEdge& e, const pattern::PatternPiece&) {
            e.canto = static_cast<pattern::CornerKind>(k);
        });
    });
    connect(p.edgeFold, &QCheckBox::toggled, this, [this](bool on) {
        editEdge("Dobra", QString(),
                 [on](pattern::PieceEdge& e, const pattern::PatternPiece&) { e.costura = !on; });
    });
    connect(p.edgeHem, &QComboBox::currentIndexChanged, this, [this](int n) {
        editEdge("Barra", QString(),
                 [n](pattern::PieceEdge& e, const pattern::PatternPiece& piece) {
                     pattern_page::applyHemChoice(e, piece.margem, n);
                 });
    });
    connect(p.edgeTurn, &QDoubleSpinBox::valueChanged, this, [this, edgeKey](double mm) {
        editEdge("Virada da barra", edgeKey("virada"),
                 [mm](pattern::PieceEdge& e, const pattern::PatternPiece&) { e.barraVirada = mm; });
    });
    connect(p.openFold, &QPushButton::clicked, this,
            [this] { runPieceCommand(&DraftCanvas::openOnFold); });
    p.edge->hide();
    layout->addWidget(p.edge);
}

void DraftWorkspace::buildTurnGroup(QVBoxLayout* layout)
{
    PiecePanel& p = piecePanel_;
    p.turn = new QGroupBox(QStringLiteral("Girar e espelhar"));
    auto* box = new QVBoxLayout(p.turn);
    p.turnLabel = new QLabel;
    p.turnLabel->setWordWrap(true);
    box->addWidget(p.turnLabel);
    auto button = [this](const QString& text, const QString& tip, auto slot) {
        auto* b = new pattern_page::WrappingButton(text);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    DraftCanvas* c = canvas_;
    auto* row = new QHBoxLayout;
    row->addWidget(button(QStringLiteral("↺ 90°"),
                          QStringLiteral("Gira 90° no sentido anti-horário"),
                          [c] { c->rotatePiece(90); }));
    row->addWidget(button(QStringLiteral("↻ 90°"), QStringLiteral("Gira 90° no sentido horário"),
                          [c] { c->rotatePiece(-90); }));
    box->addLayout(row);
    row = new QHBoxLayout;
    p.turnAngle = new QDoubleSpinBox;
    p.turnAngle->setRange(-360, 360);
    p.turnAngle->setDecimals(1);
    p.turnAngle->setSuffix(QStringLiteral("°"));
    p.turnAngle->setValue(settings::value(key("girarGraus"), 45.0).toDouble());
    p.turnAngle->setToolTip(QStringLiteral("Ângulo: positivo gira no sentido anti-horário"));
    row->addWidget(p.turnAngle, 1);
    row->addWidget(button(QStringLiteral("Girar"), QString(), [this, c] {
        const double angle = piecePanel_.turnAngle->value();
        settings::setValue(key("girarGraus"), angle);
        c->rotatePiece(angle);
    }));
    box->addLayout(row);
    row = new QHBoxLayout;
    row->addWidget(button(QStringLiteral("Espelhar ↔"),
                          QStringLiteral("Espelha da esquerda para a direita"),
                          [c] { c->mirrorPiece(true); }));
    row->addWidget(button(QStringLiteral("Espelhar ↕"),
                          QStringLiteral("Espelha de cima para baixo"),
                          [c] { c->mirrorPiece(false); }));
    box->addLayout(row);
    row = new QHBoxLayout;
    QAction* opposite = action(pattern_page::PageActionId::Opposite);
    QPushButton* oppositeButton = button(QStringLiteral("Lado oposto"), opposite->toolTip(),
                                         [opposite] { opposite->trigger(); });
    oppositeButton->setIcon(icons::make(icons::Id::Opposite));
    row->addWidget(oppositeButton);
    p.detach = button(QStringLiteral("Soltar do original"),
                      QStringLiteral("Este molde é o lado oposto de outro e muda junto com ele. "
                                     "Soltar faz dele um molde independente."),
                      [c] { c->detachOppositeSide(); });
    row->addWidget(p.detach);
    box->addLayout(row);
    p.turn->hide();
    layout->addWidget(p.turn);
}

void DraftWorkspace::refreshPiecePanel()
{
    PiecePanel& p = piecePanel_;
    const pattern::PatternPiece* piece =
        canvas_->selectedPieceId().isEmpty()
            ? nullptr
            : canvas_->draft().findPiece(canvas_->selectedPieceId().toStdString());
    const int e = canvas_->selectedEdge();
    const DraftCanvas::Tool t = canvas_->tool();
    const QStringList selected = canvas_->selectedPieces();
    const bool several = selected.size() > 1;
    const bool edgeValid = piece && e >= 0 && e < static_cast<int>(piece->arestas.size());

    p.newPiece->setVisible(t == DraftCanvas::Tool::Piece);
    p.piece->setVisible(piece && !several);
    p.edge->setVisible(edgeValid && !several);
    p.sides->setVisible(piece && !several);
    p.turn->setVisible(!selected.isEmpty() && t == DraftCanvas::Tool::Select);
    p.turnLabel->setText(
        several ? QStringLiteral("<b>%1 moldes selecionados</b> (Ctrl+clique tira/põe). Giram e "
                                 "espelham juntos, em volta do centro do grupo.")
                      .arg(selected.size())
                : QStringLiteral("Gira ou espelha o molde selecionado. Ctrl+clique ou uma caixa "
                                 "seleciona vários."));
    refreshEdgeTable(several ? nullptr : piece);
    if (!piece || several)
        return;
    p.closeFold->setVisible(piece->dobraAberta);
    refreshPieceGroup(*piece);
    if (edgeValid)
        refreshEdgeGroup(*piece, e);
}

void DraftWorkspace::refreshPieceGroup(const pattern::PatternPiece& piece)
{
    PiecePanel& p = piecePanel_;
    const QSignalBlocker b1(p.name), b2(p.allowance), b3(p.noAllowance), b4(p.quantity), b5(p.pair),
        b6(p.innerLines), b7(p.linked), b8(p.grain);
    // A field being typed into keeps its text.
    if (!p.name->hasFocus())
        p.name->setText(QString::fromStdString(piece.nome));
    if (p.nameRefusedFor != piece.id)
        p.nameRefusedFor.clear();
    p.nameRefused->setVisible(!p.nameRefusedFor.empty());
    if (!p.allowance->hasFocus())
        p.allowance->setValue(piece.margem);
    const bool none = pattern_page::showsNoAllowance(piece);
    p.noAllowance->setChecked(none);
    // Not while it is typed into: an allowance typed in inches starts with "0", which makes the
    // piece one without allowance until the next key.
    if (!p.allowance->hasFocus())
        p.allowance->setEnabled(!none);
    if (!p.quantity->hasFocus())
        p.quantity->setValue(piece.quantidade);
    p.pair->setChecked(piece.par);
    p.innerLines->setChecked(piece.linhasInternas);
    p.linked->setChecked(piece.ligado);
    p.grain->setCurrentIndex(pattern_page::grainChoiceOf(piece.fio.modo));
    p.detach->setVisible(!piece.ladoOpostoDe.empty());
    p.lostWarning->setVisible(piece.ligado && piece.detached);
}

void DraftWorkspace::refreshEdgeGroup(const pattern::PatternPiece& piece, int e)
{
    PiecePanel& p = piecePanel_;
    const pattern::PieceEdge& edge = piece.arestas[static_cast<std::size_t>(e)];
    const bool curve = edge.tipo == pattern::LineKind::Curva;
    p.openFold->setEnabled(!curve);
    const QSignalBlocker b1(p.edgeSameAsPiece), b2(p.edgeAllowance), b3(p.edgeCorner),
        b4(p.edgeFold), b5(p.edgeHem), b6(p.edgeTurn);
    p.edgeHeader->setText(QStringLiteral("Aresta %1 de %2 · %3 · %4")
                              .arg(e + 1)
                              .arg(piece.arestas.size())
                              .arg(curve ? QStringLiteral("curva") : QStringLiteral("reta"),
                                   units::format(pattern::edgeLength(piece, e))));
    p.edgeSameAsPiece->setChecked(edge.margem < 0);
    p.edgeSameAsPiece->setEnabled(edge.costura);
    if (!p.edgeAllowance->hasFocus())
        p.edgeAllowance->setValue(edge.margem < 0 ? piece.margem : edge.margem);
    p.edgeAllowance->setEnabled(edge.costura);
    p.edgeCorner->setCurrentIndex(static_cast<int>(edge.canto));
    p.edgeFold->setChecked(!edge.costura);
    p.edgeHem->setCurrentIndex(std::clamp(edge.barraDobras, 0, 2));
    p.edgeHem->setEnabled(edge.costura);
    if (!p.edgeTurn->hasFocus())
        p.edgeTurn->setValue(edge.barraVirada);
    p.edgeTurn->setEnabled(edge.barraDobras > 1);
}

void DraftWorkspace::applyNotchStyle()
{
    pattern_page::NotchSettings s;
    s.typeIndex = settings::value(key("piqueTipo"), 0).toInt();
    s.width = settings::value(key("piqueLargura"), 3.0).toDouble();
    s.depth = settings::value(key("piqueProfundidade"), 5.0).toDouble();
    s.doubled = settings::value(key("piqueDuplo"), false).toBool();
    s.distance = settings::value(key("piqueDistancia"), 5.0).toDouble();
    s = pattern_page::clampedNotchSettings(s);
    canvas_->setNotchStyle(drafting::notchKindOfShape(s.typeIndex), s.width, s.depth, s.doubled,
                           s.distance);
    DraftCanvas::storeNotchStyle(canvas_->notchStyle());
}

void DraftWorkspace::convertSelectedToSeam()
{
    if (canvas_->selectedPieceId().isEmpty()) {
        showMeasure(QStringLiteral("Selecione o molde primeiro."));
        return;
    }
    double allowance = settings::value(key("converterCostura"), 10.0).toDouble();
    if (!askLength(this, QStringLiteral("Converter em costura"),
                   QStringLiteral("Margem de costura"), allowance))
        return;
    settings::setValue(key("converterCostura"), allowance);
    QString message;
    if (!canvas_->convertToSeam(allowance, &message) && !message.isEmpty())
        showMeasure(message);
    refreshSelectionInfo();
}
