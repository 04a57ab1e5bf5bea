// The properties dialog: construction, the marker page, the tree and its navigation, and the
// hand-over of the working tables (apply).
#include "ui/marker/properties_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "core/settings/settings_store.h"
#include "core/sizes/size_names.h"
#include "marker/figures.h"
#include "marker/file_bounds.h"
#include "marker/size_colors.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/marker/internal/properties_labels.h"

using namespace marker_bounds;
using properties_labels::hintLabel;
using properties_labels::sectionTitle;

namespace {

QString str(const std::string& s)
{
    return QString::fromStdString(s);
}

// The grade without entries of 0 garments, which mean the same as none.
GarmentGrade meaningfulGrade(const GarmentGrade& grade)
{
    // The result is built afresh, and a model gets an entry only when one of its sizes is
    // non-zero, so a model left with nothing but zeros disappears as well. For example {A: {P: 0,
    // M: 2}, B: {P: 0}} becomes {A: {M: 2}}.
    GarmentGrade out;
    for (const auto& [model, sizes] : grade)
        for (const auto& [size, n] : sizes)
            if (n != 0)
                out[model][size] = n;
    return out;
}

// The properties with the fabric that follows from the name written out, without the entries
// that only repeat the defaults (an absent entry means the defaults).
PropertiesMap meaningfulProperties(const PropertiesMap& props)
{
    PropertiesMap out;
    // Each entry is taken by value, so filling in the fabric below changes only the copy that is
    // compared and never the caller's map.
    for (auto [key, p] : props) {
        const int byName = Document::defaultFabricForPiece(key.piece);
        // A fabric of 0 or less stands for "follow the name". With a name that gives fabric 2, a
        // stored 0 and a stored 2 both end up as 2 and compare as equal.
        if (p.fabric <= 0)
            p.fabric = byName;
        MoldProperties defaults;
        defaults.fabric = byName;
        if (!(p == defaults))
            out[key] = p;
    }
    return out;
}

// A small square of a size's colour, for the size items of the tree.
QIcon sizeSwatch(const QColor& colour)
{
    // A new pixmap has undefined contents, hence the transparent fill before painting. The 1-pixel
    // outline adds one pixel to the rectangle's width and height, so an 11 by 11 rectangle exactly
    // covers the 12 by 12 pixmap.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(colour.darker(160));
    painter.setBrush(colour);
    painter.drawRect(QRect(0, 0, 11, 11));
    return QIcon(pixmap);
}

} // namespace

// The pages edit the member tables grade_, copies_ and props_, while the Document is only read
// here; changes reach it through apply(). The order below matters: tables first, then the pages
// that read them, then the tree, and the navigation signal last.
PropertiesDialog::PropertiesDialog(Document* doc, const QString& markerName, int sense,
                                   QWidget* parent)
    : QDialog(parent), doc_(doc)
{
    setWindowTitle(tr("Propriedades"));
    resize(1080, 680);
    grade_ = doc_->garments();
    copies_ = doc_->copiesPerGarment();
    props_ = doc_->properties();
    if (copies_.empty()) {
        // A marker without grade information: every piece as often as it is in the marker, one
        // garment per size. Suppressed copies stay out until the user asks for them.
        for (const PieceCount& c : doc_->pieceCounts()) {
            copies_[{c.model, c.piece, c.size}] = c.onMarker;
            // All pieces of one model and size write the same 1, so five pieces of size M still
            // make one garment of M, while copies_ keeps the count of each piece separately.
            grade_[c.model][c.size] = 1;
        }
    }
    // The snapshots are taken after the seeding above. Taken before it, the seeded tables would
    // count as a user change in tablesChanged().
    startGrade_ = grade_;
    startCopies_ = copies_;
    startProps_ = props_;

    auto* outer = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter, 1);
    auto* left = new QWidget(splitter);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(new QLabel(tr("Modelos"), left));
    tree_ = new QTreeWidget(left);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    leftBox->addWidget(tree_, 1);
    auto* importButton = new QPushButton(tr("Importar arquivos…"), left);
    importButton->setToolTip(tr("Acrescenta um ou mais modelos a este encaixe (DXF, PLT ou ISO "
                                "Faca).\nSegure Ctrl para escolher vários arquivos de uma vez."));
    leftBox->addWidget(importButton);
    if (doc_->pieces().empty())
        leftBox->addWidget(hintLabel(tr("Nenhum modelo neste encaixe ainda. Importe um ou mais "
                                        "arquivos; dá para voltar aqui e acrescentar outros "
                                        "depois."),
                                     left));
    stack_ = new QStackedWidget(splitter);
    splitter->addWidget(left);
    splitter->addWidget(stack_);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({430, 650});

    // The order of these calls fixes the stack indexes 0 to 4 that showItemPage() passes to
    // setCurrentIndex(), so a page inserted or moved here needs the same change there.
    stack_->addWidget(buildMarkerPage());
    stack_->addWidget(buildModelPage());
    stack_->addWidget(buildGradePage());
    stack_->addWidget(buildMoldsPage());
    stack_->addWidget(buildMoldPage());
    // This must follow buildMarkerPage(), which creates the combo box. A sense that matches no
    // item leaves the first entry selected.
    for (int i = 0; i < senseCombo_->count(); ++i)
        if (senseCombo_->itemData(i).toInt() == sense)
            senseCombo_->setCurrentIndex(i);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancelar"));
    outer->addWidget(buttons);
    // Edits on the visible page are written to the tables only when the page is committed. Without
    // this call, OK would lose whatever was typed since the last change of tree item.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        commitPage();
        accept();
    });
    // Cancel skips commitPage() and apply() is not called from here, so edits stay in this
    // dialog's own members.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(importButton, &QPushButton::clicked, this, [this] {
        // Cancelling the file dialog gives an empty list, which importFiles() ignores, leaving
        // this dialog open and unchanged.
        importFiles(QFileDialog::getOpenFileNames(
            this, tr("Acrescentar moldes ao encaixe"),
            settings::value(QStringLiteral("lastDir")).toString(),
            tr("Moldes DXF, PLT ou corte ISO Faca (*.dxf *.DXF *.plt *.PLT *.hpgl *.hpg *.txt "
               "*.TXT *.cut *.CUT);;DXF (*.dxf *.DXF);;PLT / HP-GL (*.plt *.PLT *.hpgl *.hpg);;"
               "Corte ISO Faca (M14/M15) (*.txt *.TXT *.cut *.CUT);;Todos os arquivos (*)")));
    });

    // The name has to be set before buildTree(), which reads it back from the field for the text
    // of the root item.
    nameEdit_->setText(markerName);
    buildTree();
    // Connected after the tree is filled, so that building it triggers no page changes. The
    // setCurrentItem() call that follows then goes through this handler and shows the marker page.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The commit comes first because currentPage_, currentModel_ and currentPiece_ still
        // describe the page being left; showItemPage() overwrites them.
        commitPage();
        showItemPage(item);
    });
    tree_->setCurrentItem(tree_->topLevelItem(0));
}

// --- small builders ----------------------------------------------------------------------------

QDoubleSpinBox* PropertiesDialog::lengthField(QWidget* parent, double value, double maximum,
                                              const QString& suffix, int decimals)
{
    QDoubleSpinBox* field = nullptr;
    // The suffix also selects the kind of field: exactly " mm", with its leading space, gives a
    // LengthSpin, for which the decimals argument is not used. Any other suffix, such as " %",
    // gives a plain spin box with that suffix and number of decimals.
    if (suffix == QLatin1String(" mm")) {
        field = new units::LengthSpin(parent, 0);
    } else {
        field = new QDoubleSpinBox(parent);
        field->setDecimals(decimals);
        field->setSuffix(suffix);
    }
    // The range must be set before the value, because setValue() clamps to the current range. A
    // plain QDoubleSpinBox starts with a maximum of 99.99, so a value of 1600 set first would be
    // cut to 99.99.
    field->setRange(0, maximum);
    field->setValue(value);
    return field;
}

// --- marker page -------------------------------------------------------------------------------

QWidget* PropertiesDialog::buildMarkerPage()
{
    auto* page = new QWidget(this);
    auto* box = new QVBoxLayout(page);
    const QString mm = QStringLiteral(" mm");

    box->addWidget(sectionTitle(tr("Encaixe"), page));
    auto* form = new QFormLayout;
    nameEdit_ = new QLineEdit(page);
    form->addRow(tr("Nome"), nameEdit_);
    widthField_ = lengthField(page, doc_->fabricWidth(), kFabricWidth.hi, mm, 0);
    // lengthField() starts its range at 0, so the lower bound is raised afterwards. A stored width
    // below it is lifted to the bound, and fabricWidth() then returns the lifted value.
    widthField_->setMinimum(kFabricWidth.lo);
    form->addRow(tr("Largura do tecido"), widthField_);
    senseCombo_ = new QComboBox(page);
    // QT_TR_NOOP only marks the texts for translation; tr() looks them up when the items are
    // added. The position in this array becomes the item's data and so the number sense() returns,
    // which means reordering the texts changes their meaning to the caller.
    const char* senses[] = {
        QT_TR_NOOP("Sentido duplo (as peças podem girar 180°)"),
        QT_TR_NOOP("Sentido único (as peças não giram: pelúcia, veludo, estampa)"),
        QT_TR_NOOP("Sentido por tamanho (cada tamanho todo no mesmo sentido)"),
        QT_TR_NOOP("Sentido por pacote (cada roupa toda no mesmo sentido)")};
    for (int i = 0; i < 4; ++i)
        senseCombo_->addItem(tr(senses[i]), i);
    form->addRow(tr("Sentido do tecido"), senseCombo_);
    box->addLayout(form);

    // A row of [field] label [field] (label), the way the margin and stripe rows read.
    const auto pairRow = [page](QDoubleSpinBox* a, const QString& between, QDoubleSpinBox* b,
                                const QString& after, std::vector<QWidget*>* members) {
        auto* row = new QHBoxLayout;
        auto* middle = new QLabel(between, page);
        row->addWidget(a);
        row->addWidget(middle);
        row->addWidget(b);
        // Callers that need to hide the row pass a list to collect its widgets, since a layout has
        // no visibility of its own. The margin rows are permanently shown and pass nullptr.
        if (members)
            members->insert(members->end(), {a, middle, b});
        if (!after.isEmpty()) {
            auto* end = new QLabel(after, page);
            row->addWidget(end);
            if (members)
                members->push_back(end);
        }
        row->addStretch(); // the fields keep their size; the row does not spread them apart
        return row;
    };

    box->addWidget(sectionTitle(tr("Enfesto e consumo"), page));
    const MarkerMargins& m = doc_->margins();
    auto* spread = new QFormLayout;
    startField_ = lengthField(page, m.start, kSpreadMargin.hi, mm, 0);
    endField_ = lengthField(page, m.end, kSpreadMargin.hi, mm, 0);
    spread->addRow(tr("Margem no início"),
                   pairRow(startField_, tr("fim"), endField_, QString(), nullptr));
    topSelvageField_ = lengthField(page, m.topSelvage, 200, mm, 0);
    bottomSelvageField_ = lengthField(page, m.bottomSelvage, 200, mm, 0);
    spread->addRow(tr("Ourela superior"), pairRow(topSelvageField_, tr("inferior"),
                                                  bottomSelvageField_, QString(), nullptr));
    lossField_ = lengthField(page, m.lossPercent, kLossPercent.hi, QStringLiteral(" %"), 1);
    spread->addRow(tr("Perdas"), lossField_);
    box->addLayout(spread);
    box->addWidget(hintLabel(tr("A largura do tecido acima é a útil (sem ourelas). Margens são a "
                                "sobra deixada no início e no fim do enfesto; perdas cobrem "
                                "emendas, defeitos e pontas. Tudo isso entra no consumo por roupa "
                                "e no relatório."),
                             page));

    box->addWidget(sectionTitle(tr("Listras e xadrez"), page));
    const StripeRepeat& s = doc_->stripes();
    auto* stripes = new QFormLayout;
    stripeKind_ = new QComboBox(page);
    const char* kinds[] = {QT_TR_NOOP("Liso (sem casar)"),
                           QT_TR_NOOP("Listra no comprimento (repete na largura)"),
                           QT_TR_NOOP("Listra atravessada (repete no comprimento)"),
                           QT_TR_NOOP("Xadrez (repete nas duas direções)")};
    for (int i = 0; i < 4; ++i)
        stripeKind_->addItem(tr(kinds[i]), i);
    // The index works as two bits: 1 for a repeat across the width, 2 for a repeat along the
    // length. A width repeat of 80 with no length repeat gives 1, and both together give 3.
    // Repeats of 0.5 or less count as none.
    stripeKind_->setCurrentIndex((s.repeatWidth > 0.5 ? 1 : 0) + (s.repeatLength > 0.5 ? 2 : 0));
    stripes->addRow(tr("Desenho"), stripeKind_);
    // With no repeat stored, the field starts at 50 so that choosing a pattern offers a usable
    // value. While that direction is off, stripes() does not read the field, so the 50 goes
    // nowhere.
    widthRepeatField_ =
        lengthField(page, s.repeatWidth > 0.5 ? s.repeatWidth : 50, kStripe.hi, mm, 0);
    widthStartField_ = lengthField(page, s.repeatStartWidth, kStripe.hi, mm, 0);
    auto* widthLabel = new QLabel(tr("Repetição na largura"), page);
    // The form label is added by hand and pairRow() appends the rest, so that updateStripeRows()
    // hides the complete row and leaves no label behind.
    widthRow_.push_back(widthLabel);
    stripes->addRow(widthLabel, pairRow(widthRepeatField_, tr("primeira linha a"), widthStartField_,
                                        tr("da ourela de cima"), &widthRow_));
    lengthRepeatField_ =
        lengthField(page, s.repeatLength > 0.5 ? s.repeatLength : 50, kStripe.hi, mm, 0);
    lengthStartField_ = lengthField(page, s.repeatStartLength, kStripe.hi, mm, 0);
    auto* lengthLabel = new QLabel(tr("Repetição no comprimento"), page);
    lengthRow_.push_back(lengthLabel);
    stripes->addRow(lengthLabel, pairRow(lengthRepeatField_, tr("primeira linha a"),
                                         lengthStartField_, tr("do início"), &lengthRow_));
    auto* matchAll = new QPushButton(tr("Casar todos os moldes"), page);
    matchAll->setToolTip(tr("Marca \"Casar com a listra/xadrez\" em todos os moldes do encaixe."));
    matchAllButton_ = matchAll;
    stripes->addRow(matchAll);
    box->addLayout(stripes);
    box->addWidget(hintLabel(tr("Moldes marcados com \"Casar com a listra/xadrez\" (Molde > "
                                "Propriedades) ficam com o centro sempre numa linha do desenho e "
                                "não inclinam. Meça a repetição de uma linha até a mesma linha "
                                "seguinte."),
                             page));
    connect(stripeKind_, &QComboBox::currentIndexChanged, this,
            &PropertiesDialog::updateStripeRows);
    connect(matchAll, &QPushButton::clicked, this, &PropertiesDialog::matchAllMolds);
    // The current index was set before the signal was connected, so the initial visibility has to
    // be worked out by hand. It also needs both row lists and the button to exist already.
    updateStripeRows();

    // These figures are read from the Document once, while the page is built, so they do not
    // follow edits made in the dialog.
    box->addWidget(hintLabel(
        tr("%1 peça(s) no encaixe · %2 suprimida(s) · %3 roupa(s) na grade · comprimento %4 m · "
           "aproveitamento %5%")
            .arg(doc_->pieces().size())
            .arg(doc_->suppressed().size())
            .arg(doc_->garmentCount())
            .arg(marker_figures::length(doc_->usedLength(), 1000, 2),
                 marker_figures::efficiencyPercent(doc_->efficiency(), 1)),
        page));
    if (const QString warning = marker_figures::fabricWarning(*doc_); !warning.isEmpty()) {
        auto* label = new QLabel(warning, page);
        label->setWordWrap(true);
        label->setProperty("role", QStringLiteral("warn"));
        box->addWidget(label);
    }
    box->addStretch();
    return page;
}

void PropertiesDialog::updateStripeRows()
{
    const int kind = stripeKind_->currentData().toInt();
    // Each list follows its own bit of the kind: 1 shows only the width row, 2 only the length
    // row, 3 both. Kind 0 hides both and the button too.
    for (QWidget* w : widthRow_)
        w->setVisible(kind & 1);
    for (QWidget* w : lengthRow_)
        w->setVisible(kind & 2);
    matchAllButton_->setVisible(kind != 0);
}

void PropertiesDialog::matchAllMolds()
{
    // The map's operator[] adds a default entry for a mold that has none, and several copies of
    // one mold simply set the same flag again. The change goes straight into props_, without
    // waiting for a page commit.
    for (const MarkerPiece& p : doc_->pieces())
        props_[{p.model, p.piece}].matchStripe = true;
}

double PropertiesDialog::fabricWidth() const
{
    return widthField_->value();
}

int PropertiesDialog::sense() const
{
    return senseCombo_->currentData().toInt();
}

MarkerMargins PropertiesDialog::margins() const
{
    // The values are passed by position, so their order must stay in step with the members of
    // MarkerMargins.
    return {startField_->value(), endField_->value(), topSelvageField_->value(),
            bottomSelvageField_->value(), lossField_->value()};
}

StripeRepeat PropertiesDialog::stripes() const
{
    // A direction that is not chosen keeps the StripeRepeat defaults, whatever its hidden fields
    // contain. With kind 1, only the two width values are taken over.
    StripeRepeat r;
    const int kind = stripeKind_->currentData().toInt();
    if (kind & 1) {
        r.repeatWidth = widthRepeatField_->value();
        r.repeatStartWidth = widthStartField_->value();
    }
    if (kind & 2) {
        r.repeatLength = lengthRepeatField_->value();
        r.repeatStartLength = lengthStartField_->value();
    }
    return r;
}

QString PropertiesDialog::markerName() const
{
    // A name made only of spaces comes back as an empty string.
    return nameEdit_->text().trimmed();
}

// --- tree and navigation -----------------------------------------------------------------------

void PropertiesDialog::buildTree()
{
    // Clearing deletes the items themselves, so item pointers kept from an earlier build must not
    // be used afterwards.
    tree_->clear();
    auto* root = new QTreeWidgetItem(tree_, {tr("Encaixe: %1").arg(nameEdit_->text())});
    root->setData(0, KindRole, MarkerItem);
    // Models are gathered from both tables, so one that has a grade but no copies, or copies but
    // no grade, still gets its node. The set removes duplicates and sorts by plain string order.
    std::set<std::string> models;
    for (const auto& [model, sizes] : grade_)
        models.insert(model);
    for (const auto& [key, n] : copies_)
        models.insert(key.model);
    for (const std::string& model : models) {
        const QString m = str(model);
        auto* modelItem = new QTreeWidgetItem(root, {m});
        modelItem->setData(0, KindRole, ModelItem);
        modelItem->setData(0, ModelRole, m);
        // The grade node must be created before the molds node: showPage() finds them as child 0
        // and child 1 of the model.
        auto* gradeNode = new QTreeWidgetItem(modelItem, {tr("Grade de tamanhos")});
        gradeNode->setData(0, KindRole, GradeItem);
        gradeNode->setData(0, ModelRole, m);
        for (const std::string& size : sizesOf(model, nullptr)) {
            auto* item = new QTreeWidgetItem(gradeNode);
            item->setData(0, KindRole, SizeItem);
            item->setData(0, ModelRole, m);
            item->setData(0, SizeRole, str(size));
            // The size colour as a swatch, and as text only as dark (or, on a dark tree, as
            // light) as it needs to be to read: the pale sizes vanished on a white tree.
            const QColor colour = sizeColour(*doc_, size);
            item->setForeground(
                0, theme::readableOn(colour.darker(110), theme::palette()[theme::RaisedBg]));
            item->setIcon(0, sizeSwatch(colour));
        }
        // Called once this model's size items are in the tree, as they are created above without
        // any text.
        refreshGradeItems(model);
        auto* moldsNode = new QTreeWidgetItem(modelItem, {tr("Moldes")});
        moldsNode->setData(0, KindRole, MoldsItem);
        moldsNode->setData(0, ModelRole, m);
        std::set<std::string, core::NaturalLess> pieces; // "#2" before "#10"
        // copies_ has a separate key for each size, so the set reduces a piece cut in P, M and G
        // to a single item.
        for (const auto& [key, n] : copies_)
            if (key.model == model)
                pieces.insert(key.piece);
        for (const std::string& piece : pieces) {
            auto* item = new QTreeWidgetItem(moldsNode);
            item->setData(0, KindRole, MoldItem);
            item->setData(0, ModelRole, m);
            item->setData(0, PieceRole, str(piece));
            // A mold without a properties entry counts as in use, in line with absent entries
            // meaning the defaults.
            const auto p = props_.find({model, piece});
            updateMoldItem(item, piece, p == props_.end() || p->second.use);
        }
    }
    tree_->expandAll();
}

// The numbers accepted here are not the stack indexes: 0 is the marker, 1 the first model's grade,
// 3 its first mold, 4 the last model, and other values its molds node. Selecting the tree item is
// what switches the page, through the currentItemChanged handler. Without models, every number
// leads to the marker.
void PropertiesDialog::showPage(int page)
{
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    if (page == 0 || root->childCount() == 0) {
        tree_->setCurrentItem(root);
        return;
    }
    QTreeWidgetItem* first = root->child(0);
    QTreeWidgetItem* moldsNode = first->child(1);
    switch (page) {
    case 1:
        tree_->setCurrentItem(first->child(0));
        break;
    case 3:
        // A model without molds falls back to the molds node itself, since there is no child to
        // select.
        tree_->setCurrentItem(moldsNode->childCount() > 0 ? moldsNode->child(0) : moldsNode);
        break;
    case 4: {
        // "Last" follows the name order of the tree, not the order in which models were added.
        QTreeWidgetItem* last = root->child(root->childCount() - 1);
        root->setExpanded(true);
        last->setExpanded(true);
        tree_->setCurrentItem(last);
        break;
    }
    default:
        tree_->setCurrentItem(moldsNode);
        break;
    }
}

void PropertiesDialog::showItemPage(QTreeWidgetItem* item)
{
    currentItem_ = item;
    // With no current item there is nothing to show, and the page, model and piece stay as they
    // were.
    if (!item)
        return;
    // The root item carries no ModelRole, so on the marker page the current model becomes an empty
    // string.
    currentModel_ = item->data(0, ModelRole).toString().toStdString();
    // Cleared for every kind of item, so that a piece name is set only while a single mold is
    // shown.
    currentPiece_.clear();
    switch (item->data(0, KindRole).toInt()) {
    case MarkerItem:
        currentPage_ = MarkerPage;
        stack_->setCurrentIndex(0);
        break;
    case ModelItem:
        currentPage_ = ModelPage;
        showModelPage(currentModel_);
        stack_->setCurrentIndex(1);
        break;
    case GradeItem:
    case SizeItem:
        currentPage_ = GradePage;
        showGradePage(currentModel_);
        // A size item opens the same page as the grade node and also selects its row. The row is
        // found by the size kept in the first column's UserRole, so showGradePage() must have
        // filled the table first.
        if (item->data(0, KindRole).toInt() == SizeItem) {
            const QString size = item->data(0, SizeRole).toString();
            for (int r = 0; r < gradeTable_->rowCount(); ++r)
                if (gradeTable_->item(r, 0)->data(Qt::UserRole).toString() == size)
                    gradeTable_->selectRow(r);
        }
        stack_->setCurrentIndex(2);
        break;
    case MoldsItem:
        currentPage_ = MoldsPage;
        showMoldsPage(currentModel_);
        stack_->setCurrentIndex(3);
        break;
    case MoldItem:
        currentPage_ = MoldPage;
        currentPiece_ = item->data(0, PieceRole).toString().toStdString();
        showMoldPage(currentModel_, currentPiece_);
        stack_->setCurrentIndex(4);
        break;
    default:
        break;
    }
}

void PropertiesDialog::commitPage()
{
    // currentPage_ tells which page's widgets may hold edits that are not yet in the tables. This
    // runs on a change of tree item, on OK and before an import.
    switch (currentPage_) {
    case ModelPage:
        commitModelPage();
        break;
    case GradePage:
        commitGradePage();
        break;
    case MoldsPage:
        commitMoldsPage();
        break;
    case MoldPage:
        commitMoldPage();
        break;
    default: // the marker page is read through the getters
        break;
    }
}

void PropertiesDialog::importFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    // The folder of the first file is remembered, and the next file dialog opens there.
    settings::setValue(QStringLiteral("lastDir"), QFileInfo(files.front()).absolutePath());
    // Nothing is loaded here: the dialog closes with its own result code and leaves the list in
    // filesToImport_. The commit comes first so that the tables include the visible page's edits
    // when it closes.
    commitPage();
    filesToImport_ = files;
    done(ImportResult);
}

// --- hand-over ---------------------------------------------------------------------------------

bool PropertiesDialog::tablesChanged() const
{
    // The copies are compared as they stand, so an entry of 0 differs from a missing one. Grade
    // and properties are compared in reduced form: typing 0 for a size that had no grade entry is
    // no change.
    return copies_ != startCopies_ || meaningfulGrade(grade_) != meaningfulGrade(startGrade_) ||
           meaningfulProperties(props_) != meaningfulProperties(startProps_);
}

QStringList PropertiesDialog::apply(Document* doc)
{
    QStringList lines;
    const size_t before = doc->pieces().size();
    // Only a real change goes to the Document: a plain OK must neither bring back pieces nor
    // store the tables the dialog seeded for a marker without grade information.
    if (tablesChanged()) {
        // The returned count decides whether anything is reported. The second line depends on the
        // total instead: going from 40 to 44 pieces adds it, while a change that leaves 40 does
        // not.
        const int n = doc->applyGrade(grade_, copies_, props_);
        if (n >= 1) {
            const size_t now = doc->pieces().size();
            lines << tr("%1 peça(s) mudaram (agora %2 no encaixe)").arg(n).arg(now);
            if (now > before)
                lines << tr("as novas estão depois do fim: encaixe de novo (N)");
        }
    }
    // Renames stand outside the test above, so a rename alone still reaches the Document. Pieces
    // are addressed by model and piece name, so they come before the models: with model A already
    // renamed to B, a rename stored for A and "#1" would no longer match.
    for (const auto& [key, name] : pieceRenames_) {
        doc->renamePiece(key.first, key.second, name);
        lines << tr("%1 → %2").arg(str(key.second), str(name));
    }
    // A size is renamed by its name alone, with no model given, unlike the pieces above.
    for (const auto& [size, name] : sizeRenames_) {
        doc->renameSize(size, name);
        lines << tr("tamanho %1 → %2").arg(str(size), str(name));
    }
    for (const auto& [model, name] : modelRenames_) {
        // An entry whose new name equals the old one is skipped, so it produces neither a call nor
        // a report line.
        if (name == model)
            continue;
        doc->renameModel(model, name);
        lines << tr("modelo %1 → %2").arg(str(model), str(name));
    }
    return lines;
}
