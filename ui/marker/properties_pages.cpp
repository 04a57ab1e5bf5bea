// The model, grade, moulds and mould pages of the properties dialog: each is filled from the
// working tables when its tree node becomes current and writes its edits back (commit) when
// the user leaves it; and the tree items those edits change (grade sizes, mould marks).
#include "ui/marker/properties_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "core/sizes/size_names.h"
#include "marker/size_colors.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/marker/internal/properties_labels.h"
#include "ui/marker/mold_preview.h"
#include "ui/marker/piece_matrix.h"

using properties_labels::hintLabel;
using properties_labels::sectionTitle;

namespace {

// Edits a garment model through working tables rather than the document: copies_ holds pieces per
// garment by model, mould and size, grade_ holds garments per size, and props_ holds each mould's
// settings. The show functions read these tables plus the document's contours, colours and placed
// pieces. The tables stay keyed by the original names, since typed names go into separate rename
// maps that the pages look up when they are shown. The model, grade and mould commits write under
// currentModel_ and currentPiece_, so they must run before those move on to the next node. A few
// controls write their table at once, so that the tree follows the edit.
QString str(const std::string& s)
{
    return QString::fromStdString(s);
}

// A typed name as it is recorded: trimmed and upper-cased; empty records nothing.
std::string typedName(const QString& text)
{
    return text.trimmed().toUpper().toStdString();
}

// Both the grade table and the mould's sizes table keep their count editor in column 1, so this
// one lookup serves both. The result is null when the row has no spin box there.
QSpinBox* cellSpin(QTableWidget* table, int row)
{
    return qobject_cast<QSpinBox*>(table->cellWidget(row, 1));
}

// A read-only item of a table: enabled, neither selectable nor editable.
QTableWidgetItem* fixedItem(const QString& text = QString())
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// The table starts with no rows; the show functions set the row count and fill the cells. The
// stretched columns share the whole width whatever the number of headers.
QTableWidget* makeTable(const QStringList& headers, QWidget* parent)
{
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

// The count most sizes have; among equally frequent counts the smallest; 0 for none.
int commonCount(const std::vector<int>& counts)
{
    std::map<int, int> frequency;
    for (int c : counts)
        ++frequency[c];
    // The map runs through the counts in ascending order and only a strictly higher frequency
    // replaces the best, so a tie keeps the smaller count. For 2, 1, 1, 2 both occur twice and the
    // result is 1; for 1, 2, 2 it is 2.
    int best = 0;
    int seen = 0;
    for (const auto& [count, times] : frequency)
        if (times > seen) {
            best = count;
            seen = times;
        }
    return best;
}

} // namespace

// Collects the sizes from the keys of copies_, for one mould or, with a null piece, for all moulds
// of the model. The count is ignored, so a size with 0 pieces per garment is still listed and can
// be raised again on the pages.
std::vector<std::string> PropertiesDialog::sizesOf(const std::string& model,
                                                   const std::string* piece) const
{
    std::set<std::string> sizes;
    for (const auto& [key, n] : copies_)
        if (key.model == model && (!piece || key.piece == *piece))
            sizes.insert(key.size);
    std::vector<std::string> out(sizes.begin(), sizes.end());
    // The set removes the duplicates that several moulds of one size give, but it orders as plain
    // text, where "10" comes before "8". The list is therefore sorted again with the size order.
    std::sort(out.begin(), out.end(), core::importer::sizeLess);
    return out;
}

// --- model page --------------------------------------------------------------------------------

QWidget* PropertiesDialog::buildModelPage()
{
    auto* page = new QWidget(this);
    auto* box = new QVBoxLayout(page);
    box->addWidget(sectionTitle(tr("Modelo"), page));
    auto* form = new QFormLayout;
    modelNameEdit_ = new QLineEdit(page);
    form->addRow(tr("Nome do modelo"), modelNameEdit_);
    box->addLayout(form);
    modelInfo_ = hintLabel(QString(), page);
    box->addWidget(modelInfo_);
    box->addStretch();
    return page;
}

// Shows the recorded rename if there is one, otherwise the model's own name, and sums up the model
// from the working tables, so uncommitted changes to the document are already counted.
void PropertiesDialog::showModelPage(const std::string& model)
{
    const auto renamed = modelRenames_.find(model);
    modelNameEdit_->setText(str(renamed != modelRenames_.end() ? renamed->second : model));
    // copies_ has an entry for each size of a mould, so the names go through a set: a mould in
    // three sizes counts once.
    std::set<std::string> pieces;
    for (const auto& [key, n] : copies_)
        if (key.model == model)
            pieces.insert(key.piece);
    // The total adds up the garments of all sizes: 2 of size 36 and 3 of size 38 give 5. A model
    // without a grade shows 0.
    int garments = 0;
    if (const auto sizes = grade_.find(model); sizes != grade_.end())
        for (const auto& [size, n] : sizes->second)
            garments += n;
    modelInfo_->setText(tr("%1 molde(s) · %2 roupa(s) na grade").arg(pieces.size()).arg(garments));
}

void PropertiesDialog::commitModelPage()
{
    // Every name is recorded, the model's own one too: apply skips unchanged names, so typing
    // the name back cancels a rename.
    const std::string name = typedName(modelNameEdit_->text());
    // An emptied field leaves modelRenames_ as it was, so a model never gets an empty name from
    // here.
    if (!name.empty())
        modelRenames_[currentModel_] = name;
}

// --- grade page --------------------------------------------------------------------------------

QWidget* PropertiesDialog::buildGradePage()
{
    auto* page = new QWidget(this);
    auto* box = new QVBoxLayout(page);
    gradeTitle_ = sectionTitle(QString(), page);
    box->addWidget(gradeTitle_);
    box->addWidget(hintLabel(tr("Quantas roupas de cada tamanho. O nome do tamanho pode ser "
                                "corrigido aqui (ex.: 1 → 36)."),
                             page));
    gradeTable_ =
        makeTable({tr("Tamanho"), tr("Quantidade"), tr("Cor"), tr("Peças no encaixe")}, page);
    gradeTable_->setObjectName(QStringLiteral("gradeTable"));
    box->addWidget(gradeTable_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Quantidade"), page));
    gradeQuantity_ = new QSpinBox(page);
    gradeQuantity_->setRange(0, 999);
    gradeQuantity_->setValue(1);
    row->addWidget(gradeQuantity_);
    auto* applyAll = new QPushButton(tr("Aplicar a todos os tamanhos"), page);
    row->addWidget(applyAll);
    row->addStretch();
    box->addLayout(row);
    // Works on the rows present at the moment of the click. Each spin box whose value changes
    // emits valueChanged, and the handler set in showGradePage then updates grade_ and the tree,
    // so nothing more has to be written here.
    connect(applyAll, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < gradeTable_->rowCount(); ++r)
            if (QSpinBox* spin = cellSpin(gradeTable_, r))
                spin->setValue(gradeQuantity_->value());
    });
    return page;
}

void PropertiesDialog::showGradePage(const std::string& model)
{
    gradeTitle_->setText(tr("Grade de tamanhos · %1").arg(str(model)));
    const std::vector<std::string> sizes = sizesOf(model, nullptr);
    // Going through zero rows discards the items and spin boxes of the model shown before, along
    // with the handlers bound to that model's name.
    gradeTable_->setRowCount(0);
    gradeTable_->setRowCount(static_cast<int>(sizes.size()));
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int r = static_cast<int>(i);
        const std::string& size = sizes[i];
        // Size renames are looked up by size alone, without the model, so a name typed on one
        // model's page also appears for the same size of another model.
        const auto renamed = sizeRenames_.find(size);
        auto* name =
            new QTableWidgetItem(str(renamed != sizeRenames_.end() ? renamed->second : size));
        // The cell's text can be edited, so the original size is kept beside it; commitGradePage
        // needs it as the key into grade_ and sizeRenames_.
        name->setData(Qt::UserRole, str(size));
        gradeTable_->setItem(r, 0, name);

        auto* spin = new QSpinBox(gradeTable_);
        spin->setRange(0, 999);
        int garments = 0;
        if (const auto m = grade_.find(model); m != grade_.end())
            if (const auto g = m->second.find(size); g != m->second.end())
                garments = g->second;
        spin->setValue(garments);
        // Connected after the starting value is set, so filling the page does not count as an edit
        // or rebuild the tree texts for each row. The model and size are captured by copy because
        // the handler outlives this call.
        connect(spin, &QSpinBox::valueChanged, this, [this, model, size](int value) {
            grade_[model][size] = value;
            refreshGradeItems(model);
        });
        gradeTable_->setCellWidget(r, 1, spin);

        QTableWidgetItem* colour = fixedItem();
        colour->setBackground(sizeColour(*doc_, size));
        gradeTable_->setItem(r, 2, colour);
        // Counts the pieces that the document holds now, not copies times garments, so this column
        // does not move while the quantities are edited.
        const auto inMarker =
            std::count_if(doc_->pieces().begin(), doc_->pieces().end(),
                          [&](const MarkerPiece& p) { return p.model == model && p.size == size; });
        QTableWidgetItem* count = fixedItem(QString::number(inMarker));
        count->setTextAlignment(Qt::AlignCenter);
        gradeTable_->setItem(r, 3, count);
    }
}

void PropertiesDialog::commitGradePage()
{
    for (int r = 0; r < gradeTable_->rowCount(); ++r) {
        const QTableWidgetItem* name = gradeTable_->item(r, 0);
        // The key comes from the stored original size, not from the visible text. If size 1 is
        // retyped as 36, sizeRenames_ maps "1" to "36" while the quantity still goes to grade_
        // under "1".
        const std::string size = name->data(Qt::UserRole).toString().toStdString();
        const std::string typed = typedName(name->text());
        if (!typed.empty() && typed != size)
            sizeRenames_[size] = typed;
        grade_[currentModel_][size] = cellSpin(gradeTable_, r)->value();
    }
    // One refresh after the loop is enough, as it rewrites the text of all the model's sizes from
    // grade_.
    refreshGradeItems(currentModel_);
}

// --- moulds page -------------------------------------------------------------------------------

QWidget* PropertiesDialog::buildMoldsPage()
{
    auto* page = new QWidget(this);
    auto* box = new QVBoxLayout(page);
    moldsTitle_ = sectionTitle(QString(), page);
    box->addWidget(moldsTitle_);
    box->addWidget(hintLabel(tr("Peças por roupa de cada molde em cada tamanho (0 = não entra, "
                                "ex.: o bolso do G). Para dar o mesmo valor a várias células, "
                                "selecione-as e clique em Preencher selecionadas. A quantidade "
                                "no encaixe é esta × a grade."),
                             page));
    matrix_ = new PieceMatrix(page);
    // The total counts the marker's pieces: copies per garment times the grade, none of a
    // mould that is not used.
    matrix_->setGarments(
        [this](const std::string& model, const std::string& piece, const std::string& size) {
            // A mould without an entry in props_ counts as used. The lookups use find, so asking
            // for a total adds no empty entries to the tables. With 3 garments in the grade, a
            // mould cut twice per garment comes to 6 pieces, or to 0 when its use is switched off.
            if (const auto p = props_.find({model, piece}); p != props_.end() && !p->second.use)
                return 0;
            const auto m = grade_.find(model);
            if (m == grade_.end())
                return 0;
            const auto s = m->second.find(size);
            return s == m->second.end() ? 0 : s->second;
        });
    box->addWidget(matrix_, 1);
    return page;
}

void PropertiesDialog::showMoldsPage(const std::string& model)
{
    moldsTitle_->setText(tr("Moldes · %1").arg(str(model)));
    std::vector<PieceQuantity> list;
    // Passes one entry per mould and size. The last field is the count raised to at least 1: a
    // count of 0 gives 1, a count of 2 stays 2.
    for (const auto& [key, n] : copies_)
        if (key.model == model)
            list.push_back({key.model, key.piece, key.size, n, std::max(n, 1)});
    matrix_->setQuantities(list);
}

void PropertiesDialog::commitMoldsPage()
{
    // Each quantity carries its own model, mould and size, so this commit does not depend on
    // currentModel_ or on the order of the matrix.
    for (const PieceQuantity& q : matrix_->quantities())
        copies_[{q.model, q.piece, q.size}] = q.quantity;
}

// --- mould page --------------------------------------------------------------------------------

QWidget* PropertiesDialog::buildMoldPage()
{
    auto* page = new QWidget(this);
    auto* box = new QVBoxLayout(page);
    moldTitle_ = sectionTitle(QString(), page);
    box->addWidget(moldTitle_);
    auto* tabs = new QTabWidget(page);
    box->addWidget(tabs);

    auto* general = new QWidget(tabs);
    auto* generalForm = new QFormLayout(general);
    moldNameEdit_ = new QLineEdit(general);
    generalForm->addRow(tr("Molde"), moldNameEdit_);
    useCheck_ = new QCheckBox(tr("Usar (entra no encaixe)"), general);
    generalForm->addRow(useCheck_);
    tabs->addTab(general, tr("Geral"));

    auto* properties = new QWidget(tabs);
    auto* form = new QFormLayout(properties);
    modelQuantity_ = new QSpinBox(properties);
    modelQuantity_->setRange(0, 99);
    form->addRow(tr("Quantidade por modelo"), modelQuantity_);
    turnCombo_ = new QComboBox(properties);
    // The item order matters: showMoldPage selects index 0 for a mould that may turn by 180
    // degrees and index 1 for one that may not, while the commit reads the bool stored with the
    // item.
    turnCombo_->addItem(tr("180 graus (mantém o fio)"), true);
    turnCombo_->addItem(tr("Sem giro"), false);
    form->addRow(tr("Giro"), turnCombo_);
    ownGapField_ = new units::LengthSpin(properties, 0);
    // The minimum, -1, stands for no own spacing, and the spin box shows the special text in place
    // of that value. 0 is a real setting: an own spacing of zero.
    ownGapField_->setRange(-1, 50);
    ownGapField_->setSingleStep(0.5);
    ownGapField_->setSpecialValueText(tr("o do encaixe"));
    ownGapField_->setToolTip(tr("Margem de segurança só deste molde no encaixe automático (ex.: "
                                "peças pequenas que a faca puxa). \"o do encaixe\" usa o "
                                "espaçamento do painel."));
    form->addRow(tr("Espaçamento próprio"), ownGapField_);
    fabricCombo_ = new QComboBox(properties);
    // The entries are in fabric order, so fabric f sits at index f - 1; showMoldPage relies on
    // this, while the commit reads the number from the item data.
    for (int f = 1; f <= 5; ++f)
        fabricCombo_->addItem(tr("Tecido %1").arg(f), f);
    fabricCombo_->setToolTip(tr("Em que tecido este molde é cortado (ex.: forro no tecido 2). "
                                "Cada tecido vira um encaixe separado (Encaixe > Separar por "
                                "tecido)."));
    form->addRow(tr("Tecido"), fabricCombo_);
    pairCheck_ = new QCheckBox(tr("Par: corta direito e esquerdo (2 por roupa, o segundo "
                                  "espelhado)"),
                               properties);
    pairCheck_->setToolTip(tr("Marca a quantidade em dobro (1 → 2) e espelha metade das peças. "
                              "Use em dianteiro, traseiro, bolso e outras peças que vão dos dois "
                              "lados."));
    form->addRow(pairCheck_);
    matchCheck_ = new QCheckBox(tr("Casar com a listra/xadrez (centro da peça numa linha do "
                                   "desenho)"),
                                properties);
    matchCheck_->setToolTip(tr("O desenho do tecido é definido na página Encaixe > Listras e "
                               "xadrez."));
    form->addRow(matchCheck_);
    noteLabel_ = hintLabel(QString(), properties);
    noteLabel_->setObjectName(QStringLiteral("moldNote"));
    noteLabel_->setStyleSheet(theme::recolor(QStringLiteral("color:#4cd97b")));
    form->addRow(noteLabel_);
    form->addRow(hintLabel(tr("A quantidade por modelo vale para todos os tamanhos; para mudar "
                              "só um tamanho, use a aba Tamanhos."),
                           properties));
    tabs->addTab(properties, tr("Propriedades"));

    sizesTable_ = makeTable({tr("Tamanho"), tr("Peças por roupa (0 = não entra)")}, tabs);
    sizesTable_->setObjectName(QStringLiteral("moldSizesTable"));
    tabs->addTab(sizesTable_, tr("Tamanhos"));

    preview_ = new MoldPreview(page);
    preview_->setObjectName(QStringLiteral("moldPreview"));
    box->addWidget(preview_, 1);

    // Writes the flag straight away so that the mark in the tree changes with the click. The guard
    // keeps a toggle from reaching props_ when the current node is not a mould or there is no item
    // to update.
    connect(useCheck_, &QCheckBox::toggled, this, [this](bool on) {
        if (currentPage_ != MoldPage || !currentItem_)
            return;
        props_[{currentModel_, currentPiece_}].use = on;
        updateMoldItem(currentItem_, currentPiece_, on);
    });
    connect(pairCheck_, &QCheckBox::toggled, this, &PropertiesDialog::onPairToggled);
    // A change here overwrites the count of every size, including those set one by one. Code that
    // only wants to show a value in this field must block its signals, as showMoldPage and
    // onPairToggled do.
    connect(modelQuantity_, &QSpinBox::valueChanged, this, [this](int value) {
        for (int r = 0; r < sizesTable_->rowCount(); ++r)
            cellSpin(sizesTable_, r)->setValue(value);
    });
    return page;
}

// Loads one mould into the three tabs and the preview. A mould without an entry in props_ gets the
// defaults of MoldProperties, and showing it does not create an entry; commitMoldPage does that.
void PropertiesDialog::showMoldPage(const std::string& model, const std::string& piece)
{
    moldTitle_->setText(tr("Molde · %1 · %2").arg(str(model), str(piece)));
    const auto renamed = pieceRenames_.find({model, piece});
    moldNameEdit_->setText(str(renamed != pieceRenames_.end() ? renamed->second : piece));

    const auto found = props_.find({model, piece});
    const MoldProperties p = found != props_.end() ? found->second : MoldProperties{};
    {
        const QSignalBlocker blocker(useCheck_); // showing the value is no edit of it
        useCheck_->setChecked(p.use);
    }
    // The flag makes onPairToggled ignore this change. Otherwise showing a paired mould would run
    // the doubling on the rows still in the table from the mould shown before.
    loading_ = true;
    pairCheck_->setChecked(p.pair);
    loading_ = false;
    // The note belongs to a doubling done on this page visit, so one left from another mould is
    // removed.
    noteLabel_->clear();
    turnCombo_->setCurrentIndex(p.allow180 ? 0 : 1);
    ownGapField_->setValue(p.spacing < 0 ? -1 : p.spacing);
    // A fabric below 1 means none has been chosen, and the default for the piece's name is shown
    // instead. The number is then turned into an index and held within the five entries: fabric 2
    // selects index 1.
    const int fabric = p.fabric >= 1 ? p.fabric : Document::defaultFabricForPiece(piece);
    fabricCombo_->setCurrentIndex(std::clamp(fabric - 1, 0, 4));
    matchCheck_->setChecked(p.matchStripe);

    const std::vector<std::string> sizes = sizesOf(model, &piece);
    sizesTable_->setRowCount(0);
    sizesTable_->setRowCount(static_cast<int>(sizes.size()));
    std::vector<int> counts;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int r = static_cast<int>(i);
        QTableWidgetItem* name = fixedItem(sizes[i].empty() ? tr("s/ tam.") : str(sizes[i]));
        // The visible text may be the label for a missing size, so the real size, possibly empty,
        // is stored with the item for commitMoldPage to use as its key.
        name->setData(Qt::UserRole, str(sizes[i]));
        name->setBackground(sizeColour(*doc_, sizes[i]));
        name->setForeground(QColor(20, 20, 20));
        sizesTable_->setItem(r, 0, name);
        auto* spin = new QSpinBox(sizesTable_);
        spin->setRange(0, 99);
        // The sizes were taken from the keys of copies_ for this same model and mould, so the
        // subscript finds an existing entry and adds none.
        spin->setValue(copies_[{model, piece, sizes[i]}]);
        counts.push_back(spin->value());
        sizesTable_->setCellWidget(r, 1, spin);
    }
    {
        const QSignalBlocker blocker(modelQuantity_); // the rows keep their own counts
        modelQuantity_->setValue(commonCount(counts));
    }

    // The preview prefers the document's mould in the first size of the list.
    const Mold* mold = nullptr;
    if (!sizes.empty())
        for (const Mold& m : doc_->molds())
            if (m.model == model && m.piece == piece && m.size == sizes.front()) {
                mold = &m;
                break;
            }
    // Without such a mould, the first piece of this model and name in the marker lends its
    // contour, whatever its size; the colour and caption then follow that piece's own size.
    const MarkerPiece* copy = nullptr;
    if (!mold)
        for (const MarkerPiece& m : doc_->pieces())
            if (m.model == model && m.piece == piece) {
                copy = &m;
                break;
            }
    if (mold || copy) {
        const std::string& size = mold ? mold->size : copy->size;
        preview_->contour = mold ? mold->contour : copy->contour;
        preview_->internals = mold ? mold->internals : copy->internals;
        preview_->colour = sizeColour(*doc_, size);
        preview_->caption = tr("%1 · tamanho %2").arg(str(piece), str(size));
        preview_->update();
    }
}

// Ticking the pair box doubles the odd counts, so that each garment gets a left and a right piece:
// 1 becomes 2 and 3 becomes 6, while 0, 2 and 4 stay. Unticking leaves the counts alone. Only the
// widgets change here; commitMoldPage records the result.
void PropertiesDialog::onPairToggled(bool on)
{
    if (!on || loading_)
        return;
    bool doubled = false;
    for (int r = 0; r < sizesTable_->rowCount(); ++r) {
        QSpinBox* spin = cellSpin(sizesTable_, r);
        if (spin->value() % 2 == 1) {
            spin->setValue(spin->value() * 2);
            doubled = true;
        }
    }
    if (modelQuantity_->value() % 2 == 1) {
        // Without the blocker the new value would be copied to all rows. With rows 1, 1 and 4 the
        // common count is 1; the loop makes them 2, 2 and 4, this field becomes 2, and the 4 must
        // survive.
        const QSignalBlocker blocker(modelQuantity_);
        modelQuantity_->setValue(modelQuantity_->value() * 2);
        doubled = true;
    }
    // The note appears only if a number really changed, so ticking the box on even counts says
    // nothing.
    if (doubled)
        noteLabel_->setText(tr("Quantidade dobrada para fazer o par (direito e esquerdo)."));
}

void PropertiesDialog::commitMoldPage()
{
    const std::string& model = currentModel_;
    const std::string& piece = currentPiece_;
    // Creates the entry if the mould had none, so after a visit to the page its settings are
    // explicit, including a fabric that was shown only as the default.
    MoldProperties& p = props_[{model, piece}];
    p.use = useCheck_->isChecked();
    p.pair = pairCheck_->isChecked();
    p.allow180 = turnCombo_->currentData().toBool();
    // The field steps by 0.5 and can stop between -1 and 0; any negative value is stored as -1, so
    // -0.5 also means no own spacing.
    p.spacing = ownGapField_->value() < 0 ? -1 : ownGapField_->value();
    p.fabric = fabricCombo_->currentData().toInt();
    p.matchStripe = matchCheck_->isChecked();
    // The size rows are what gets stored. The quantity per model is not read here, since its
    // changes have already been copied to the rows.
    for (int r = 0; r < sizesTable_->rowCount(); ++r)
        copies_[{model, piece,
                 sizesTable_->item(r, 0)->data(Qt::UserRole).toString().toStdString()}] =
            cellSpin(sizesTable_, r)->value();
    const std::string name = typedName(moldNameEdit_->text());
    if (!name.empty() && name != piece)
        pieceRenames_[{model, piece}] = name;
    // Runs after props_ is written, because updateMoldItem reads the fabric from there. The check
    // on the item's kind keeps the mould text off any other node.
    if (currentItem_ && currentItem_->data(0, KindRole).toInt() == MoldItem)
        updateMoldItem(currentItem_, piece, p.use);
}

// --- tree items that the pages' edits change ---------------------------------------------------

void PropertiesDialog::refreshGradeItems(const std::string& model)
{
    // Expects one root whose children are the models; with an empty tree the loop does not run.
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem* modelItem = root->child(i);
        if (modelItem->data(0, ModelRole).toString().toStdString() != model ||
            modelItem->childCount() == 0)
            continue;
        // The grade node must stay the first child of its model, with the sizes below it, for this
        // lookup to hold.
        QTreeWidgetItem* gradeNode = modelItem->child(0);
        const auto sizes = grade_.find(model);
        for (int k = 0; k < gradeNode->childCount(); ++k) {
            QTreeWidgetItem* item = gradeNode->child(k);
            const std::string size = item->data(0, SizeRole).toString().toStdString();
            // A size without an entry in grade_ shows 0. Looking it up with find keeps the refresh
            // from adding entries.
            int garments = 0;
            if (sizes != grade_.end())
                if (const auto g = sizes->second.find(size); g != sizes->second.end())
                    garments = g->second;
            item->setText(0, QStringLiteral("%1 \u2026 %2")
                                 .arg(size.empty() ? tr("s/ tam.") : str(size))
                                 .arg(garments));
        }
    }
}

// Rebuilds the whole text, so it can be called again without piling up marks. The use flag comes
// from the caller, while the fabric is read from props_, falling back to the default for the
// piece's name when none is chosen.
void PropertiesDialog::updateMoldItem(QTreeWidgetItem* item, const std::string& piece, bool used)
{
    const std::string model = item->data(0, ModelRole).toString().toStdString();
    const auto p = props_.find({model, piece});
    const int fabric = p != props_.end() && p->second.fabric >= 1
                           ? p->second.fabric
                           : Document::defaultFabricForPiece(piece);
    QString text = (used ? QStringLiteral("\u2714 ") : QStringLiteral("\u2716 ")) + str(piece);
    // Fabric 1 is the ordinary case and adds nothing; a mould on fabric 2 gets "tecido 2" after
    // its name.
    if (fabric != 1)
        text += tr("  · tecido %1").arg(fabric);
    item->setText(0, text);
    item->setForeground(0, theme::palette()[used ? theme::OkText : theme::WarnText]);
}
