// Point grading (Grade): the offsets of a contour point in every size, written as one undo step
// "Gradação" with the invariants of ui/drafting/model/point_grading.h, the grading clipboard,
// and the floating grading box with its table of sizes, increment and buttons, all on the point
// the grade tool has chosen (tools/grade_tool.h).
#include "ui/drafting/draft_canvas.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "ui/drafting/internal/floating_boxes.h"
#include "ui/drafting/model/derived_sync.h"
#include "ui/drafting/model/floating_box_rules.h"
#include "ui/drafting/tools/grade_tool.h"
#include "ui/foundation/theme.h"

namespace {

// Read once when the box is built and rewritten on each change of the increment spin box, as a
// number in millimetres.
const QString kIncrementKey = QStringLiteral("modelagem/gradeIncremento");
// A stored value that does not convert to a QSize leaves the size invalid, and refreshGradingBox
// takes an invalid size as automatic sizing.
const QString kGradingSizeKey = QStringLiteral("modelagem/caixaGradacaoTam");

// The parent owns the button. Without a focus policy, a click leaves the keyboard focus where it
// was.
QPushButton* boxButton(const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The table's item at (row, column), made when missing. Items are written in place, never
// replaced: a cell edit refreshes the table from inside the item's own change signal.
QTableWidgetItem* cellAt(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        // The table takes ownership in setItem. Adding an item can raise itemChanged, so cells are
        // made while gradingFilling_ is set.
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    return item;
}

} // namespace

// An unknown piece gives an empty grading, the same result as a point without offsets. Callers
// that must tell the two apart check the piece themselves.
PointGrading DraftCanvas::pointGrading(const QString& pieceId, int vertex) const
{
    const pattern::PatternPiece* piece = draft_.findPiece(pieceId.toStdString());
    return piece ? drafting::pointGradingOf(*piece, vertex) : PointGrading{};
}

// Passes no typed text, so a refusal names the axis and the size instead, as in "ΔX de G: …".
// Buttons and outside callers come this way; cell edits call writePointGrading with the text of
// the cell.
bool DraftCanvas::setPointGrading(const QString& pieceId, int vertex, const PointGrading& grading,
                                  const QString& mergeKey, QString* refusal)
{
    return writePointGrading(pieceId, vertex, grading, mergeKey, QString(), refusal);
}

// The order matters: index check, bound check, undo snapshot, write, then the merge key. A refusal
// or a bad index returns before the snapshot, so it leaves both the draft and the history as they
// were.
bool DraftCanvas::writePointGrading(const QString& pieceId, int vertex, const PointGrading& grading,
                                    const QString& mergeKey, const QString& typed, QString* refusal)
{
    const std::string id = pieceId.toStdString();
    const pattern::PatternPiece* piece = draft_.findPiece(id);
    if (!piece || vertex < 0 || static_cast<size_t>(vertex) >= piece->vertices.size())
        return false;
    // The stored grading goes in beside the new one so that an offset already beyond the bound
    // does not block the others. With ΔX 1 000 000 loaded on a point at x = 9 999 950, setting ΔY
    // to 10 is still accepted.
    if (const std::optional<drafting::GradingExcess> excess =
            drafting::gradingExcess(piece->vertices[static_cast<size_t>(vertex)].pos,
                                    pointGrading(pieceId, vertex), grading, draft_.baseSize)) {
        // Piece and vertex are kept with the text because refreshGradingBox shows the note only
        // while that same point is chosen.
        gradingRefusal_ = {pieceId, vertex, drafting::gradingRefusal(*excess, typed)};
        if (refusal)
            *refusal = gradingRefusal_.text;
        emit measured(gradingRefusal_.text);
        // Puts the stored value back in the cell that still holds the refused text.
        refreshGradingBox();
        return false;
    }
    // An accepted write on any point drops the remembered refusal, so the error note goes away at
    // the refresh below.
    gradingRefusal_ = {};
    const qint64 t = now();
    // The snapshot is taken before the write, so undo returns to the state before it. A merged
    // edit pushes nothing and is undone together with the step it joins.
    if (!drafting::mergesWithLastEdit(mergeKey, lastEditKey_, t, lastEditTime_))
        history_.push(draft_, "Gradação");
    // The base size is passed because its offset is not stored: with M as base, writing G (5, 5)
    // and M (1, 1) keeps only G.
    if (!drafting::writePointGrading(*draft_.findPiece(id), vertex, grading, draft_.baseSize))
        return false; // not reached: the index was checked
    // Merged edits also move the time forward, so the window runs from the latest edit, not from
    // the first one of the step.
    lastEditKey_ = mergeKey;
    lastEditTime_ = t;
    commitEdit();
    refreshGradingBox();
    update();
    return true;
}

// The clipboard is a copy of the offsets keyed by size name, so later edits of the source point do
// not reach it. A point without grading copies as an empty map, and pasting that on both axes
// clears the target.
void DraftCanvas::copyPointGrading()
{
    const drafting::GradeTool& grade = *tool<drafting::GradeTool>();
    gradingClipboard_ = pointGrading(grade.gradingPiece(), grade.gradingVertex());
    emit measured(tr("Gradação do ponto copiada. Clique em outro ponto e use Colar."));
}

// Common path of the box's buttons: reads the stored grading of the chosen point, lets the
// callback alter a copy, and writes the result without a merge key. Refusals reach the user
// through the measured signal and the note, so the returned bool is not needed here.
void DraftCanvas::changeChosenGrading(const std::function<PointGrading(PointGrading)>& change)
{
    const drafting::GradeTool& grade = *tool<drafting::GradeTool>();
    const QString piece = grade.gradingPiece();
    const int vertex = grade.gradingVertex();
    // A negative vertex means that no point is chosen.
    if (vertex < 0)
        return;
    setPointGrading(piece, vertex, change(pointGrading(piece, vertex)));
}

// Axis 0 is ΔX, 1 is ΔY and 2 is both, as in the other axis arguments here. The target's own
// grading goes in too, so a paste on one axis can keep the other component.
void DraftCanvas::pastePointGrading(int axis)
{
    changeChosenGrading([&](PointGrading g) {
        return drafting::pastedGrading(g, gradingClipboard_, draft_.sizes, axis);
    });
}

// Flipping a sign can cross the bound although the stored value was within it: at x = 200 an
// offset of -10 000 000 gives -9 999 800, but the inverted one gives 10 000 200 and is refused.
void DraftCanvas::negatePointGrading(int axis)
{
    changeChosenGrading([&](PointGrading g) { return drafting::negatedGrading(g, axis); });
}

// Each offset is the increment in millimetres times the steps from the base size. For P M G GG
// with base M, 5 gives P -5, G 5 and GG 10.
void DraftCanvas::fillGradingByIncrement(int axis, double increment)
{
    changeChosenGrading([&](PointGrading g) {
        return drafting::gradingByIncrement(g, draft_.sizes, draft_.baseSizeIndex(), axis,
                                            increment);
    });
}

void DraftCanvas::resizeGradingBox(QSize size)
{
    if (!boxes_)
        return;
    QFrame* box = boxes_->grading;
    // The last argument is the room from the box's corner to the canvas's far edges: in a canvas
    // 800 wide, a box at x = 300 has 500 left.
    gradingBoxSize_ = drafting::gripBoxSize(size, box->minimumSizeHint(),
                                            QSize(width() - box->x(), height() - box->y()));
    refreshGradingBox();
}

// Needs boxes_ to be allocated already. The widgets belong to their Qt parents, the pointers in
// boxes_ only refer to them, and the box stays hidden until refreshGradingBox fills and shows it.
void DraftCanvas::buildGradingBox()
{
    Boxes& b = *boxes_;
    gradingBoxSize_ = settings::value(kGradingSizeKey).toSize();
    b.grading = new QFrame(this);
    b.grading->setObjectName(QStringLiteral("CoordBox"));
    auto* layout = new QVBoxLayout(b.grading);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    b.gradingHeader = new QLabel(b.grading);
    b.gradingHeader->setTextFormat(Qt::RichText);
    b.gradingHeader->setWordWrap(true);
    b.gradingHeader->setCursor(Qt::SizeAllCursor);
    b.gradingHeader->setToolTip(tr("Arraste por aqui para mudar a caixa de lugar."));
    b.gradingHeader->setMinimumWidth(280);
    // The canvas gets the header's events in eventFilter, which hands them to boxEventFilter; the
    // grip and the frame are wired the same way.
    b.gradingHeader->installEventFilter(this);
    layout->addWidget(b.gradingHeader);
    b.sizes = boxButton(tr("Tamanhos…"), QString(), b.grading);
    connect(b.sizes, &QPushButton::clicked, this, &DraftCanvas::sizesRequested);
    layout->addWidget(b.sizes);

    // Table, increment and buttons share one widget so that they can be hidden together while the
    // header and the sizes button stay.
    b.gradingContent = new QWidget(b.grading);
    auto* content = new QVBoxLayout(b.gradingContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(4);
    b.table = new QTableWidget(0, 3, b.gradingContent);
    b.table->setObjectName(QStringLiteral("tabelaGradacao"));
    b.table->setHorizontalHeaderLabels({tr("Tamanho"), tr("ΔX →"), tr("ΔY ↑")});
    b.table->verticalHeader()->hide();
    b.table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    b.table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    b.table->setToolTip(tr("Quanto o ponto anda em cada tamanho, a partir do tamanho base (ΔX: "
                           "direita +; ΔY: para cima +).\nDê dois cliques para digitar."));
    // itemChanged also fires for changes made by code, so refreshGradingBox raises gradingFilling_
    // while it writes the cells.
    connect(b.table, &QTableWidget::itemChanged, this, &DraftCanvas::gradingCellEdited);
    // The stretch factor gives spare height to the table when the box is enlarged.
    content->addWidget(b.table, 1);

    auto* incrementRow = new QHBoxLayout;
    incrementRow->addWidget(new QLabel(tr("Incremento"), b.gradingContent));
    b.increment = new units::LengthSpin(b.gradingContent, 0);
    b.increment->setObjectName(QStringLiteral("gradeIncremento"));
    // The range comes before the value because a spin box clamps setValue to its current range,
    // and a stored negative increment must survive.
    b.increment->setRange(-500, 500);
    b.increment->setValue(settings::value(kIncrementKey, 10.0).toDouble());
    b.increment->setToolTip(tr("Quanto anda de um tamanho para o outro. Os botões enchem a "
                               "tabela: tamanho acima +1 incremento, dois acima +2… e para "
                               "baixo, negativo."));
    // Connected after the stored value is set, so restoring it does not write the setting again.
    connect(b.increment, &QDoubleSpinBox::valueChanged, this,
            [](double mm) { settings::setValue(kIncrementKey, mm); });
    incrementRow->addWidget(b.increment, 1);
    content->addLayout(incrementRow);
    b.gradingNote = new QLabel(b.gradingContent);
    b.gradingNote->setObjectName(QStringLiteral("gradeRecusa"));
    b.gradingNote->setProperty("role", QStringLiteral("error"));
    b.gradingNote->setWordWrap(true);
    b.gradingNote->hide();

    // Adds one line of buttons, each paired with its click action. The canvas is the connection's
    // context, so the actions cannot run after it is gone.
    auto row = [&](std::initializer_list<std::pair<QPushButton*, std::function<void()>>> buttons) {
        auto* line = new QHBoxLayout;
        for (const auto& [button, action] : buttons) {
            connect(button, &QPushButton::clicked, this, action);
            line->addWidget(button);
        }
        content->addLayout(line);
    };
    // The returned action reads the spin box at click time, not when the button is built. It
    // captures axis by value because this call has ended by then.
    auto fill = [this](int axis) {
        return [this, axis] { fillGradingByIncrement(axis, boxes_->increment->value()); };
    };
    QWidget* parent = b.gradingContent;
    row({{boxButton(tr("= ΔX"), tr("ΔX de cada tamanho = incremento × degraus a partir da base"),
                    parent),
          fill(0)},
         {boxButton(tr("= ΔY"), tr("ΔY de cada tamanho = incremento × degraus a partir da base"),
                    parent),
          fill(1)},
         {boxButton(tr("= ΔX e ΔY"), tr("Os dois"), parent), fill(2)}});
    row({{boxButton(tr("Copiar"), tr("Copia a gradação deste ponto"), parent),
          [this] { copyPointGrading(); }},
         {boxButton(tr("Colar"), tr("Cola a gradação copiada"), parent),
          [this] { pastePointGrading(2); }},
         {boxButton(tr("Colar X"), tr("Cola só o ΔX"), parent), [this] { pastePointGrading(0); }},
         {boxButton(tr("Colar Y"), tr("Cola só o ΔY"), parent), [this] { pastePointGrading(1); }}});
    // Zerar returns an empty grading through the same path as the other buttons, so clearing a
    // point is an undo step too.
    row({{boxButton(tr("Inverter X"),
                    tr("Troca o sinal do ΔX (ex.: copiar do lado direito para o esquerdo)"),
                    parent),
          [this] { negatePointGrading(0); }},
         {boxButton(tr("Inverter Y"), tr("Troca o sinal do ΔY"), parent),
          [this] { negatePointGrading(1); }},
         {boxButton(tr("Zerar"), tr("Tira a gradação deste ponto"), parent),
          [this] { changeChosenGrading([](PointGrading) { return PointGrading{}; }); }}});
    // Added after the button rows, so a refusal appears below them although the label was made
    // earlier.
    content->addWidget(b.gradingNote);
    layout->addWidget(b.gradingContent, 1);

    b.grip = new QLabel(QString(QChar(0x25E2)), b.grading);
    b.grip->setObjectName(QStringLiteral("gradeEsticar"));
    b.grip->setProperty("role", QStringLiteral("note"));
    b.grip->setCursor(Qt::SizeFDiagCursor);
    b.grip->setToolTip(tr("Arraste para esticar a caixa (mais linhas na tabela). Duplo clique: "
                          "tamanho automático."));
    b.grip->installEventFilter(this);
    layout->addWidget(b.grip, 0, Qt::AlignRight | Qt::AlignBottom);
    b.grading->installEventFilter(this);
    b.grading->hide();
    // Cells hold text in the display unit, so a change of unit must rewrite them: 10 mm reads
    // "1,00" in centimetres.
    connect(units::Notifier::instance(), &units::Notifier::changed, this,
            &DraftCanvas::refreshGradingBox);
}

// Rebuilds the box from the draft and the grade tool's chosen point, and may be called before the
// box exists. Contents are written first and measured afterwards, since row heights and header
// lines decide the size.
void DraftCanvas::refreshGradingBox()
{
    if (!boxes_ || !boxes_->grading)
        return;
    Boxes& b = *boxes_;
    const bool shown = currentTool_->showsGradingBox();
    b.grading->setVisible(shown);
    if (!shown)
        return;
    const drafting::GradeTool& grade = *tool<drafting::GradeTool>();
    const int vertex = grade.gradingVertex();
    const pattern::PatternPiece* piece = draft_.findPiece(grade.gradingPiece().toStdString());
    // The tool holds only an id and an index, so both are checked against the current draft before
    // use.
    const bool valid =
        piece && vertex >= 0 && static_cast<size_t>(vertex) < piece->vertices.size();
    const std::vector<std::string>& sizes = draft_.sizes;
    b.sizes->show();
    b.sizes->setText(sizes.empty() ? tr("Definir os tamanhos…")
                                   : tr("Tamanhos: %1 (base %2)…")
                                         .arg(drafting::joinSizeNames(sizes),
                                              QString::fromStdString(draft_.baseSize)));
    b.gradingContent->setVisible(!sizes.empty() && valid);
    // Missing sizes take precedence over a missing point. The header is rich text, hence the
    // escaped piece name: "Saia <curta>" would otherwise be read as markup. Vertices count from 0
    // but are shown from 1.
    QString header;
    if (sizes.empty())
        header = tr("<b>Graduar</b><br><span style='color:#7f8a96'>primeiro diga quais são os "
                    "tamanhos (ex.: P M G GG) e qual é o base.</span>");
    else if (valid)
        header = tr("<b>Graduar · %1 · ponto %2</b><br><span style='color:#7f8a96'>quanto o ponto "
                    "anda em cada tamanho (base = 0)</span>")
                     .arg(QString::fromStdString(piece->nome).toHtmlEscaped())
                     .arg(vertex + 1);
    else
        header = tr("<b>Graduar</b><br><span style='color:#7f8a96'>clique num ponto numerado do "
                    "molde. Os tamanhos aparecem coloridos em volta.</span>");
    b.gradingHeader->setText(theme::recolor(header));
    const bool refused = valid && !gradingRefusal_.text.isEmpty() &&
                         gradingRefusal_.piece == grade.gradingPiece() &&
                         gradingRefusal_.vertex == vertex;
    b.gradingNote->setText(refused ? gradingRefusal_.text : QString());
    b.gradingNote->setVisible(refused);
    if (valid) {
        // Without this flag each setText below would come back through gradingCellEdited as if the
        // user had typed it.
        gradingFilling_ = true;
        const PointGrading grading = drafting::pointGradingOf(*piece, vertex);
        const int base = draft_.baseSizeIndex();
        QTableWidget* table = b.table;
        table->setRowCount(static_cast<int>(sizes.size()));
        for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
            const QString name = QString::fromStdString(sizes[static_cast<size_t>(i)]);
            QTableWidgetItem* size = cellAt(table, i, 0);
            size->setText(i == base ? tr("%1 (base)").arg(name) : name);
            size->setFlags(Qt::ItemIsEnabled);
            size->setForeground(
                theme::readableOn(sizeColour(i, base), theme::palette()[theme::FieldBg]));
            const auto at = grading.find(sizes[static_cast<size_t>(i)]);
            // A size without an entry counts as not moved and shows 0.
            const core::Vec2 offset = at == grading.end() ? core::Vec2{0, 0} : at->second;
            for (int column : {1, 2}) {
                QTableWidgetItem* cell = cellAt(table, i, column);
                cell->setText(units::toText(column == 1 ? offset.x : offset.y));
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The base row stays read-only because offsets are measured from the base size, so
                // its own is 0.
                cell->setFlags(i == base
                                   ? Qt::ItemIsEnabled
                                   : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
        }
        // The height of the first row stands for a typical row; 24 is used while the table has
        // none.
        const int m = table->rowCount() > 0 ? table->rowHeight(0) : 24;
        const int h = table->horizontalHeader()->height();
        const int f = table->frameWidth();
        // A box sized by the user needs only the header and three rows, and the rest scrolls.
        if (gradingBoxSize_.isValid()) {
            table->setMinimumHeight(2 * f + h + 3 * m);
        } else {
            int rows = 0;
            for (int i = 0; i < table->rowCount(); ++i)
                rows += table->rowHeight(i);
            // The automatic height fits the rows up to a cap of twelve. With header and rows of 24
            // and a frame of 1, 4 rows give min(312, 124) = 124, while 20 rows give min(312, 508)
            // = 312.
            table->setMinimumHeight(std::min(h + 12 * m, 2 * f + h + 2 + rows));
        }
        table->setMaximumHeight(QWIDGETSIZE_MAX);
        gradingFilling_ = false;
    }
    b.table->updateGeometry();
    // Delivers pending layout requests now, so the size hints read below match the new contents.
    // The inner layout is activated before the outer one, which depends on it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    b.gradingContent->layout()->activate();
    b.grading->layout()->activate();
    QFrame* box = b.grading;
    if (gradingBoxSize_.isValid()) {
        // The layout's minimum takes the header's lines at the label's own width; in a
        // narrower box the header wraps onto more lines, and without room for them the rows
        // below would be laid over each other.
        QSize least = box->minimumSizeHint();
        // The canvas has the last word: a wanted 300 × 900 in a canvas of 800 × 600 becomes 300 ×
        // 600.
        const QSize wanted = gradingBoxSize_.expandedTo(least).boundedTo(size());
        const QMargins margins = box->layout()->contentsMargins();
        const int wrapped =
            b.gradingHeader->heightForWidth(wanted.width() - margins.left() - margins.right());
        // Adds just the lines the hint does not count: a header that wraps to 48 where its hint
        // says 32 raises the minimum by 16.
        least.rheight() += std::max(0, wrapped - b.gradingHeader->minimumSizeHint().height());
        // The minimum is set before resizing because a larger one from an earlier refresh would
        // hold the box open.
        box->setMinimumSize(least);
        box->resize(wanted.expandedTo(least).boundedTo(size()));
    } else {
        box->adjustSize();
        if (box->height() < box->minimumSizeHint().height())
            box->resize(box->width(), box->minimumSizeHint().height());
    }
}

// Turns the typed text from the display unit into millimetres and writes it into a copy of the
// point's grading. Changes made by a refresh, the name column and rows without a size are ignored.
void DraftCanvas::gradingCellEdited(QTableWidgetItem* item)
{
    if (gradingFilling_ || !item || item->column() == 0 || item->row() < 0 ||
        static_cast<size_t>(item->row()) >= draft_.sizes.size())
        return;
    double value = 0;
    // Text that is no number is reported and the stored value put back. Empty text is accepted as
    // 0.
    if (!drafting::parseGradingCell(item->text(), &value)) {
        emit measured(tr("Digite um número (%1).").arg(units::suffix().trimmed()));
        refreshGradingBox();
        return;
    }
    const drafting::GradeTool& grade = *tool<drafting::GradeTool>();
    PointGrading grading = pointGrading(grade.gradingPiece(), grade.gradingVertex());
    // A size without an entry is inserted here at (0, 0), so the component that was not typed
    // stays 0: "1,5" cm in the ΔY of G gives (0, 15).
    core::Vec2& offset = grading[draft_.sizes[static_cast<size_t>(item->row())]];
    (item->column() == 1 ? offset.x : offset.y) = units::toMm(value);
    // A refused value is reported and the box shows what is stored again.
    (void)writePointGrading(grade.gradingPiece(), grade.gradingVertex(), grading, QString(),
                            item->text(), nullptr);
}
