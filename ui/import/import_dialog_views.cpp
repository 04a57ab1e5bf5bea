// What the views of the import dialog show after a change: the files table and report, the
// cutting grade, the size and piece names, the pieces-by-size matrix, the size summary with the
// preview, and the footer; and what they read of the dialog's controls and files.
#include "ui/import/import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <set>

#include "core/sizes/size_names.h"
#include "core/units/units.h"
#include "io/import/loading/import_report.h"
#include "io/import/loading/loaded_files.h"
#include "marker/piece/piece_shape.h"
#include "marker/size_colors.h"
#include "ui/foundation/length_spin.h"
#include "ui/import/pattern_preview.h"
#include "ui/marker/piece_matrix.h"

namespace {

// std::string here holds UTF-8, which fromStdString decodes and toStdString writes back, so
// accented names survive the round trip between the files and the widgets.
QString utf8(const std::string& s)
{
    return QString::fromStdString(s);
}

// Clears only the editable flag, so the cell can still be selected. The item has no parent: the
// table it is set into takes ownership, so each call must end in a setItem.
QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Sizes in garment-size order, the empty size (when present) last.
std::vector<std::string> orderedSizes(const std::set<std::string>& sizes)
{
    // The sorter takes a map keyed by size name; the counts are set to 0 because only the keys
    // matter here. The empty size is kept out of the sort and appended afterwards, so callers can
    // rely on it being the last entry.
    std::map<std::string, int> named;
    for (const std::string& s : sizes)
        if (!s.empty())
            named[s] = 0;
    std::vector<std::string> out = core::sortedSizeNames(named);
    if (sizes.count(std::string()))
        out.push_back(std::string());
    return out;
}

// "n numbers from `first` in steps of `step`", joined by ", ".
QString numberList(int n, int first, int step)
{
    // With n = 4, first = 34 and step = 2 the terms are 34 + 0, 34 + 2, 34 + 4 and 34 + 6, giving
    // "34, 36, 38, 40". An n of 0 gives an empty string.
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QString::number(first + i * step);
    return parts.join(QStringLiteral(", "));
}

} // namespace

// --- what the views read of the dialog's controls and files ---------------------------------

double ImportDialog::fabricWidth() const
{
    return width_->value();
}

// Listed anew on each call from the garments per size in gradeMap_ and the typed copies in
// perPiece_. A caller that changes either map must do so before asking, and the footer must be
// updated afterwards to show the new count.
std::vector<MarkerPiece> ImportDialog::pieceCopies() const
{
    return import_pieces::listPieceCopies(files_, gradeMap_, pairs_->isChecked(), perPiece_);
}

// Reads the controls as they stand now. The grain and unit choices travel as integers in the combo
// boxes' item data, so the data of each unit entry has to be the value of an ImportUnit
// enumerator.
core::importer::ImportOptions ImportDialog::options() const
{
    core::importer::ImportOptions o;
    o.grainRule = grain_->currentData().toInt();
    o.unit = static_cast<core::importer::ImportUnit>(unit_->currentData().toInt());
    o.noiseMm = noise_->value();
    o.flipY = flipY_->isChecked();
    // The order typed is the order kept. "p, m,,g" gives P, M, G: SkipEmptyParts drops the gap
    // between the two commas, and the test after trimming drops a part made only of spaces, so no
    // blank name shifts the ones after it.
    for (const QString& part : sizeNames_->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().toUpper();
        if (!name.isEmpty())
            o.gradeSizeNames.push_back(name.toStdString());
    }
    return o;
}

// One field of size names serves all files, so the largest count decides how many names are
// suggested: files with 5 and 8 grades give 8. With no readable file, or none with grades, the
// result is 0 and refreshNames hides the name controls.
int ImportDialog::largestGradeCount() const
{
    int n = 0;
    for (const core::importer::LoadedDxf& f : files_)
        if (f.ok)
            n = std::max(n, f.drawing.gradeCount);
    return n;
}

// Taken over all readable files together and without the empty size, so a position in this list
// means the same size whichever file it comes from. sizeColourIndex depends on that.
std::vector<std::string> ImportDialog::sizeOrder() const
{
    std::set<std::string> sizes;
    for (const core::importer::LoadedDxf& f : files_)
        if (f.ok)
            for (const auto& p : f.result.pieces)
                if (!p.size.empty())
                    sizes.insert(p.size);
    return orderedSizes(sizes);
}

// The grade table and the preview both take their colours from this index, so a size has the same
// colour in both. It is -1 for pieces without a size and for a size no readable file holds. An
// index can shift when the files or size names change, so it is worked out afresh rather than
// stored.
int ImportDialog::sizeColourIndex(const std::string& size) const
{
    if (size.empty())
        return -1;
    const std::vector<std::string> order = sizeOrder();
    const auto it = std::find(order.begin(), order.end(), size);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

void ImportDialog::refresh()
{
    // Interpretation comes first because the fills below read the pieces, sizes and units it
    // leaves in files_. The grade table comes next and adds the missing entries to gradeMap_,
    // which the piece count in the footer needs; it updates the footer itself, so there is no
    // separate call here.
    core::importer::interpretFiles(files_, options());
    fillFilesTable();
    report_->setPlainText(core::importer::importReport(files_));
    fillGradeTable();
    refreshNames();
    fillPieceMatrix();
    updateSizeSummary();
}

void ImportDialog::fillFilesTable()
{
    filesTable_->setRowCount(static_cast<int>(files_.size()));
    for (size_t i = 0; i < files_.size(); ++i) {
        const core::importer::LoadedDxf& f = files_[i];
        const int row = static_cast<int>(i);
        filesTable_->setItem(row, 0, fixedItem(QFileInfo(f.path).fileName()));
        // A file that could not be read still gets its row, with the error in the last column, so
        // table rows and indexes in files_ stay the same.
        if (!f.ok) {
            for (int c = 1; c <= 4; ++c)
                filesTable_->setItem(row, c, fixedItem(QStringLiteral("—")));
            filesTable_->setItem(row, 5, fixedItem(QStringLiteral("Erro: %1").arg(f.error)));
            continue;
        }
        const auto& r = f.result;
        std::set<std::string> sizes;
        for (const auto& p : r.pieces)
            sizes.insert(p.size);
        QStringList sizeTexts;
        for (const std::string& s : orderedSizes(sizes))
            sizeTexts << (s.empty() ? QStringLiteral("sem") : utf8(s));
        QString unit = utf8(r.unitName);
        if (r.unitAssumed)
            unit += QStringLiteral(" (deduzida)");
        // The first condition that holds wins, from most to least serious. A damaged file whose
        // unit was also deduced reads "Danificado" here, while the unit column still carries
        // "(deduzida)".
        const QString state =
            core::dxf::damaged(f.drawing)
                ? QStringLiteral("Danificado: %1").arg(core::importer::damageText(f.drawing))
            : r.pieces.empty() ? QStringLiteral("Nenhuma peça")
            : r.unitAssumed    ? QStringLiteral("Conferir unidade")
                               : QStringLiteral("OK");
        filesTable_->setItem(row, 1, fixedItem(utf8(f.drawing.formatTag)));
        filesTable_->setItem(row, 2, fixedItem(QString::number(r.pieces.size())));
        filesTable_->setItem(row, 3, fixedItem(sizeTexts.join(QStringLiteral(", "))));
        filesTable_->setItem(row, 4, fixedItem(unit));
        filesTable_->setItem(row, 5, fixedItem(state));
    }
    // Every column at its contents but the list of sizes, which takes the room left and wraps:
    // fifteen sizes pushed "Unidade usada" and "Situação" out of the tab.
    QHeaderView* header = filesTable_->horizontalHeader();
    // The mode for the whole header must be set before those of columns 3 and 5, since it
    // overwrites the mode of each section.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    // The state of a damaged file names what is missing: it shares that room and wraps too.
    const bool damaged = std::any_of(files_.begin(), files_.end(), [](const auto& f) {
        return f.ok && core::dxf::damaged(f.drawing);
    });
    header->setSectionResizeMode(5, damaged ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    filesTable_->setWordWrap(true);
    filesTable_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// Rebuilds the table from the files while keeping what the user typed: the garment counts live in
// gradeMap_ and the copies in perPiece_, not in the cells. It can therefore be called again after
// any change to quantities.
void ImportDialog::fillGradeTable()
{
    // Copies per garment by model and size.
    std::map<std::string, std::map<std::string, int>> sums;
    std::map<std::string, int> fileGarments; // by grade key: the garments the file holds
    std::set<std::string> noted;
    for (const core::importer::LoadedDxf& f : files_) {
        if (!f.ok)
            continue;
        for (const auto& p : f.result.pieces) {
            const std::string model = import_pieces::modelName(f, p);
            // Adds up the pieces of one model and size: a front cut once and a sleeve cut twice
            // give 3 in "Peças/roupa". Typed copies take part through perPiece_.
            sums[model][p.size] += import_pieces::copiesPerGarment(f, p, perPiece_);
            // One number per model and size: when several pieces share the key, the last one read
            // sets it.
            fileGarments[import_pieces::gradeKey(model, p.size)] = p.garments;
            noted.insert(p.size);
        }
    }
    const std::vector<std::string> sizes = orderedSizes(noted);

    const QSignalBlocker block(gradeTable_);
    // clear() removes the header labels as well as the items, which is why the labels are set
    // again below. Dropping the rows also removes the spin boxes of the previous fill.
    gradeTable_->clear();
    gradeTable_->setRowCount(0);
    gradeTable_->setColumnCount(4);
    gradeTable_->setHorizontalHeaderLabels({QStringLiteral("Modelo"), QStringLiteral("Tamanho"),
                                            QStringLiteral("Peças/roupa"),
                                            QStringLiteral("Roupas")});
    gradeTable_->setColumnHidden(0, sums.size() < 2);
    for (const auto& [model, bySize] : sums) {
        for (const std::string& size : sizes) {
            const auto it = bySize.find(size);
            if (it == bySize.end())
                continue;
            const std::string key = import_pieces::gradeKey(model, size);
            // Inserts the file's garment count only when the key is new. If the file says 1 and
            // the user typed 5, a later fill finds the key and the 5 stays; plain assignment would
            // undo the typing at each refresh.
            gradeMap_.try_emplace(key, fileGarments[key]);
            const int row = gradeTable_->rowCount();
            gradeTable_->insertRow(row);
            gradeTable_->setItem(row, 0, fixedItem(utf8(model)));
            auto* sizeItem = fixedItem(size.empty() ? QStringLiteral("(sem)") : utf8(size));
            sizeItem->setTextAlignment(Qt::AlignCenter);
            QFont bold = sizeItem->font();
            bold.setWeight(QFont::Bold);
            sizeItem->setFont(bold);
            sizeItem->setForeground(QColor(20, 20, 20));
            sizeItem->setBackground(sizeColourAt(sizeColourIndex(size)));
            gradeTable_->setItem(row, 1, sizeItem);
            gradeTable_->setItem(row, 2, fixedItem(QString::number(it->second)));
            auto* garments = new QSpinBox(gradeTable_);
            garments->setRange(0, 999);
            garments->setValue(gradeMap_[key]);
            // Connected after setValue, so giving the spin box its first value does not run this
            // handler; the blocker above silences only the table, not its cell widgets. The key is
            // captured by value because it ends with the loop pass. The handler updates totals
            // only: refilling the table would replace the spin box being typed in.
            connect(garments, &QSpinBox::valueChanged, this, [this, key](int v) {
                gradeMap_[key] = v;
                matrix_->updateTotal();
                updateFooter();
            });
            gradeTable_->setCellWidget(row, 3, garments);
        }
    }
    gradeTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    updateFooter();
}

void ImportDialog::refreshNames()
{
    const int n = largestGradeCount();
    sizeNamesLabel_->setVisible(n > 0);
    sizeNames_->setVisible(n > 0);
    suggestions_->setVisible(n > 0);
    if (n >= 1) {
        sizeNames_->setPlaceholderText(
            QStringLiteral("%1 tamanhos: %2").arg(n).arg(numberList(n, 1, 1)));
        // Rebuilding clears the combo box and its selection, so it is done only when the number of
        // grades changes, not at each refresh.
        if (n != suggestionCount_) {
            suggestionCount_ = n;
            rebuildSuggestions(n);
        }
    }
    fillPieceNames();
}

// Each suggestion holds exactly n sizes. For n = 4 the list has "34, 36, 38, 40" among the numbers
// and "PP, P, M, G" and "P, M, G, GG" among the letters.
void ImportDialog::rebuildSuggestions(int n)
{
    QStringList lists;
    for (int first : {34, 36, 38, 40, 44})
        lists << numberList(n, first, 2);
    lists << numberList(n, 1, 1) << numberList(n, 2, 2) << numberList(n, 4, 2);
    static const QStringList ladder = {"PP", "P", "M", "G", "GG", "XG", "XGG", "EG", "EGG", "EXG"};
    // A run of letters is offered only if it fits in the ten names: n = 10 fits from PP (0 + 10)
    // but not from P (1 + 10), and a larger n gets numbers alone.
    for (int start : {0, 1})
        if (start + n <= ladder.size())
            lists << ladder.mid(start, n).join(QStringLiteral(", "));
    const QSignalBlocker block(suggestions_);
    suggestions_->clear();
    // The heading has no item data, while the real suggestions carry their text as data, which
    // tells the two apart. Signals are blocked because filling an empty combo box changes its
    // current index.
    suggestions_->addItem(QStringLiteral("Sugestões…"));
    for (const QString& l : lists)
        suggestions_->addItem(l, l);
}

void ImportDialog::fillPieceNames()
{
    // Filling the cells would otherwise signal item changes as if the user had typed them. The
    // earlier state is restored at the end, so a caller that had already blocked the signals keeps
    // them blocked.
    const bool wasBlocked = pieceNames_->blockSignals(true);
    pieceNames_->setRowCount(0);
    for (size_t i = 0; i < files_.size(); ++i) {
        const core::importer::LoadedDxf& f = files_[i];
        if (!f.ok)
            continue;
        // The sizes of one graded piece share a group, so they get a single row, labelled with the
        // name of the first piece met. Pieces with a negative group get no row.
        std::map<int, std::string> firstName; // by grade group, ascending
        for (const auto& p : f.result.pieces)
            if (p.gradeGroup >= 0)
                firstName.try_emplace(p.gradeGroup, p.name);
        for (const auto& [group, name] : firstName) {
            const int row = pieceNames_->rowCount();
            pieceNames_->insertRow(row);
            pieceNames_->setItem(row, 0, fixedItem(utf8(name)));
            const auto typed = f.pieceNames.find(group);
            auto* edit =
                new QTableWidgetItem(typed == f.pieceNames.end() ? QString() : utf8(typed->second));
            edit->setToolTip(QStringLiteral("Digite o nome que vai aparecer dentro da peça"));
            // The row number cannot identify the piece, since unreadable files are skipped and a
            // file can have many rows. The file index and the group are stored in the cell for
            // renamePiece, and hold as long as files_ keeps its order.
            edit->setData(Qt::UserRole, static_cast<int>(i));
            edit->setData(Qt::UserRole + 1, group);
            pieceNames_->setItem(row, 1, edit);
        }
    }
    pieceNames_->blockSignals(wasBlocked);
    const bool any = pieceNames_->rowCount() > 0;
    pieceNames_->setVisible(any);
    pieceNamesLabel_->setVisible(any);
}

// Only column 1 is editable and carries the file index and group, so other items are ignored. An
// emptied cell stores an empty name; it does not erase the entry.
void ImportDialog::renamePiece(QTableWidgetItem* item)
{
    if (!item || item->column() != 1)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    const int group = item->data(Qt::UserRole + 1).toInt();
    if (index < 0 || index >= static_cast<int>(files_.size()))
        return;
    files_[static_cast<size_t>(index)].pieceNames[group] =
        item->text().trimmed().toUpper().toStdString();
    fillPieceMatrix();
    updateSizeSummary();
    updateFooter();
}

void ImportDialog::fillPieceMatrix()
{
    std::vector<PieceQuantity> cells;
    for (const core::importer::LoadedDxf& f : files_) {
        if (!f.ok)
            continue;
        for (const auto& p : f.result.pieces) {
            PieceQuantity q;
            q.model = import_pieces::modelName(f, p);
            q.piece = import_pieces::displayName(f, p);
            q.size = p.size;
            // The quantity in force, typed or from the file, goes beside the file's own, so the
            // matrix has both the current value and the default.
            q.quantity = import_pieces::copiesPerGarment(f, p, perPiece_);
            q.defaultQuantity = import_pieces::fileQuantity(p);
            cells.push_back(std::move(q));
        }
    }
    matrix_->setQuantities(cells);
}

// The way back from fillPieceMatrix: quantities go from the matrix into perPiece_, which the other
// views then read. The matrix itself is not refilled, as it is the source of the change.
void ImportDialog::takeMatrixQuantities()
{
    for (const PieceQuantity& q : matrix_->quantities())
        perPiece_[import_pieces::pieceKey(q.model, q.piece, q.size)] = q.quantity;
    fillGradeTable();
    updateSizeSummary();
    updateFooter();
}

void ImportDialog::updateSizeSummary()
{
    std::set<std::string> noted;
    for (const core::importer::LoadedDxf& f : files_)
        if (f.ok)
            for (const auto& p : f.result.pieces)
                noted.insert(p.size);
    const std::vector<std::string> sizes = orderedSizes(noted);
    // A piece the file gives 0 copies is an alternative the style does not cut, left out, as
    // long as the import cuts something; of a file that cuts nothing (a style exported before
    // its quantities were set) every mould is shown, as it goes into the marker.
    bool anyCut = false;
    // Decided over all files before any row is built. If one file has a piece with 2 copies, the
    // pieces with 0 are hidden in the other files too; if every piece has 0, they are shown.
    for (const core::importer::LoadedDxf& f : files_)
        if (f.ok)
            for (const auto& p : f.result.pieces)
                anyCut = anyCut || import_pieces::copiesPerGarment(f, p, perPiece_) > 0;

    std::vector<PreviewRow> rows;
    std::vector<int> colours;
    QStringList chips;
    for (const std::string& size : sizes) {
        PreviewRow row;
        row.label = size.empty() ? QStringLiteral("—") : utf8(size);
        for (const core::importer::LoadedDxf& f : files_) {
            if (!f.ok)
                continue;
            for (const auto& p : f.result.pieces) {
                if (p.size != size)
                    continue;
                // Pieces not cut (typed 0, or 0 in the file) are not shown.
                const auto typed = perPiece_.find(import_pieces::pieceKey(
                    import_pieces::modelName(f, p), import_pieces::displayName(f, p), p.size));
                // A piece with 0 copies is skipped if something else is cut or if perPiece_ has an
                // entry for it. That leaves visible only the pieces whose 0 comes from the file in
                // an import that cuts nothing.
                if (import_pieces::copiesPerGarment(f, p, perPiece_) <= 0 &&
                    (anyCut || typed != perPiece_.end()))
                    continue;
                // Lines that the file carries past the outline end at it, as on the marker.
                row.pieces.push_back(PreviewPiece{p.outline,
                                                  clipLinesToContour(p.internals, p.outline),
                                                  utf8(import_pieces::displayName(f, p)),
                                                  import_pieces::fileQuantity(p)});
            }
        }
        const int colour = sizeColourIndex(size);
        // A chip never breaks inside (its spaces are non-breaking); lines break between chips.
        const QString name =
            size.empty() ? QStringLiteral("sem tamanho") : utf8(size).toHtmlEscaped();
        // The name was HTML-escaped before its spaces become &nbsp;, otherwise the ampersand of
        // that entity would be escaped too. The count is of the pieces shown, so a size whose
        // pieces are all hidden keeps its chip with 0. It must be read before the row is moved
        // away below.
        chips << QStringLiteral("<span style='background:%1;color:#141414;font-weight:600'>&nbsp;%2"
                                "&nbsp;</span>&nbsp;<span style='color:#9aa4b0'>%3 molde(s)</span>")
                     .arg(sizeColourAt(colour).name(),
                          QString(name).replace(QLatin1Char(' '), QStringLiteral("&nbsp;")))
                     .arg(row.pieces.size())
                     .replace(QStringLiteral(" molde(s)"), QStringLiteral("&nbsp;molde(s)"));
        rows.push_back(std::move(row));
        // rows and colours grow together, one entry per size, so the same index in both refers to
        // the same size when the preview receives them.
        colours.push_back(colour);
    }
    sizeSummary_->setText(sizes.empty()
                              ? QStringLiteral("Nenhum tamanho encontrado.")
                              : QStringLiteral("<b>Tamanhos no arquivo:</b>&nbsp;&nbsp;") +
                                    chips.join(QStringLiteral("&nbsp;&nbsp; ")));
    preview_->setRows(std::move(rows), std::move(colours));
}

void ImportDialog::updateFooter()
{
    const std::vector<MarkerPiece> copies = pieceCopies();
    const double width = fabricWidth();
    // The height of a piece, its extent in Y, has to fit the fabric width. The 0.01 margin absorbs
    // rounding: at a width of 1500, a height of 1500.005 passes and 1500.02 is counted.
    const auto tall = std::count_if(copies.begin(), copies.end(), [width](const MarkerPiece& p) {
        return p.bounds.maxY - p.bounds.minY > width + 0.01;
    });
    QString text = QStringLiteral("Serão criadas %1 peça(s) no encaixe, tecido com %2 de largura.")
                       .arg(copies.size())
                       .arg(units::format(width));
    if (tall > 0)
        text += QStringLiteral(" <span style='color:#ff5c5c'>%1</span>")
                    .arg(QStringLiteral("%1 peça(s) mais alta(s) que a largura: não vão caber.")
                             .arg(tall));
    // The moulds go into the marker whatever their copies: a file whose every quantity is 0 is
    // a style to be given its quantities, not nothing.
    const size_t molds = markerPieces().molds.size();
    const std::string without = import_pieces::moldsWithoutCopiesText(molds, copies.size());
    if (!without.empty())
        text += QLatin1Char(' ') + utf8(without);
    footer_->setText(text);
    // Moulds alone are enough to import. With 0 copies and 3 moulds the button is enabled; it is
    // disabled only when both are 0.
    importButton_->setEnabled(!copies.empty() || molds > 0);
}
