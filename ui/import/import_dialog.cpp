// Construction, layout, connections and the getters of the import dialog; what the views show
// is filled in import_dialog_views.cpp.
#include "ui/import/import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/settings/settings_store.h"
#include "io/import/loading/import_report.h"
#include "marker/file_bounds.h"
#include "ui/foundation/length_spin.h"
#include "ui/import/loading/load_files_async.h"
#include "ui/import/pattern_preview.h"
#include "ui/marker/piece_matrix.h"

namespace {

// The role is stored as a dynamic property of the label and sets no style here; this file uses
// "section" for headings, "hint" for explanations and "value" for the footer.
QLabel* roleLabel(const QString& text, const char* role, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setProperty("role", QString::fromLatin1(role));
    return l;
}

// A combo box whose entries carry their values as item data.
QComboBox* valueCombo(std::initializer_list<std::pair<int, const char*>> entries, QWidget* parent)
{
    // The first entry added becomes the current one, so a combo that is not set afterwards starts
    // there. The number goes into the item data: callers select with findData and read with
    // currentData, and the row of an entry carries no meaning.
    auto* c = new QComboBox(parent);
    for (const auto& [value, text] : entries)
        c->addItem(QString::fromUtf8(text), value);
    return c;
}

// A checkable flat button that opens and closes the part below it, its arrow saying which.
QToolButton* disclosureButton(const QString& text, QWidget* content, QWidget* parent)
{
    // The button starts unchecked with the closed arrow but does not hide the content. The caller
    // has to, as buildLeftColumn does with the reading options and buildTabs with the report;
    // otherwise the arrow would say closed over an open part until the first click.
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setArrowType(Qt::RightArrow);
    // The content is the context of the connection, so the lambda is disconnected when either the
    // button or the content is destroyed and uses neither pointer after that.
    QObject::connect(b, &QToolButton::toggled, content, [b, content](bool on) {
        content->setVisible(on);
        b->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });
    return b;
}

// rfind from position 0 can match only at the start, so this is a prefix test: "PLT (HP-GL)"
// passes, a tag with "PLT" further on does not.
bool isPlot(const core::importer::LoadedDxf& f)
{
    return f.drawing.formatTag.rfind("PLT", 0) == 0;
}

bool isCutterFile(const core::importer::LoadedDxf& f)
{
    return f.drawing.formatTag.rfind("ISO Faca", 0) == 0;
}

// These two kinds can bring their own fabric width and change the default grain rule in
// buildLeftColumn. A readable file that is neither is named DXF in the title.
bool isPlotterOrCutter(const core::importer::LoadedDxf& f)
{
    return isPlot(f) || isCutterFile(f);
}

// The title names the kinds of file read: DXF and plots under the usual title, a cutter file
// by its own name.
QString windowTitleFor(const std::vector<core::importer::LoadedDxf>& files)
{
    bool dxf = false;
    bool plot = false;
    bool cutter = false;
    for (const core::importer::LoadedDxf& f : files) {
        if (!f.ok)
            continue;
        plot = plot || isPlot(f);
        cutter = cutter || isCutterFile(f);
        dxf = dxf || !isPlotterOrCutter(f);
    }
    // Without a readable cutter file the title is the fixed one, also when no file could be read.
    if (!cutter)
        return QStringLiteral("Importar moldes (DXF ou PLT)");
    QStringList kinds;
    if (dxf)
        kinds << QStringLiteral("DXF");
    if (plot)
        kinds << QStringLiteral("PLT");
    kinds << QStringLiteral("ISO Faca");
    // "ISO Faca" was added last, so it is the one taken off and joined with " e ". DXF, PLT and
    // cutter give "DXF, PLT e ISO Faca"; a cutter file alone leaves the list empty and gives its
    // bare name.
    const QString last = kinds.takeLast();
    return QStringLiteral("Importar moldes (%1)")
        .arg(kinds.isEmpty() ? last : kinds.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last);
}

} // namespace

// The order matters: the widgets are built from files_, then connected, then the remembered size
// names are put in, and the closing refresh reads the files with these in place. Because the
// controls are connected after their defaults are set, building the window starts no reading of
// its own.
ImportDialog::ImportDialog(std::vector<core::importer::LoadedDxf> files, double fabricWidth,
                           bool currentMarkerHasPieces, QWidget* parent)
    : QDialog(parent), files_(std::move(files))
{
    buildLayout(fabricWidth, currentMarkerHasPieces);
    connectControls();
    const QString key = sizeNamesKey(files_);
    // The count is taken once and kept, so the by-count entry read below and the one saveSizeNames
    // writes have the same key.
    savedGradeCount_ = largestGradeCount();
    if (!key.isEmpty()) {
        // Names saved for exactly this set of files win; names last accepted for the same number
        // of sizes are the fallback. For calca.plt with 5 sizes the keys tried are sizeNames/CALCA
        // and then sizeNamesByCount/5.
        QVariant stored = settings::value(QStringLiteral("sizeNames/") + key);
        if (!stored.isValid())
            stored = settings::value(QStringLiteral("sizeNamesByCount/%1").arg(savedGradeCount_));
        // setText does not emit editingFinished, so this starts no refresh; the one at the end of
        // the constructor picks the names up.
        if (stored.isValid())
            sizeNames_->setText(stored.toString());
    }
    connect(this, &QDialog::accepted, this, &ImportDialog::saveSizeNames);
    refresh();
}

// The files are loaded while the arguments of the other constructor are evaluated, before any part
// of the dialog exists; loadFiles can be called there because it is static.
ImportDialog::ImportDialog(const QList<QString>& paths, double fabricWidth,
                           bool currentMarkerHasPieces, QWidget* parent)
    : ImportDialog(loadFiles(paths), fabricWidth, currentMarkerHasPieces, parent)
{
}

// Needs files_ filled, because the title, the fabric width and the default grain rule come from
// the files. It creates the widgets that connectControls and refresh work with, so it runs before
// both.
void ImportDialog::buildLayout(double fabricWidth, bool currentMarkerHasPieces)
{
    setWindowTitle(windowTitleFor(files_));
    resize(1180, 820);
    auto* root = new QVBoxLayout(this);
    root->setSpacing(10);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(14);
    columns->addWidget(buildLeftColumn(fabricWidth, currentMarkerHasPieces));

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    sizeSummary_ = new QLabel(this);
    sizeSummary_->setObjectName(QStringLiteral("resumoTamanhos"));
    sizeSummary_->setTextFormat(Qt::RichText);
    sizeSummary_->setWordWrap(true);
    right->addWidget(sizeSummary_);
    right->addWidget(buildTabs(), 1);
    columns->addLayout(right, 1);
    root->addLayout(columns, 1);

    footer_ = roleLabel(QString(), "value", this);
    footer_->setObjectName(QStringLiteral("rodape"));
    footer_->setWordWrap(true);
    root->addWidget(footer_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button belongs to the button box; the pointer is kept so the dialog can disable it when
    // there is neither a copy nor a mould to import.
    importButton_ = buttons->button(QDialogButtonBox::Ok);
    importButton_->setText(QStringLiteral("Importar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(buttons);
}

QWidget* ImportDialog::buildLeftColumn(double fabricWidth, bool currentMarkerHasPieces)
{
    auto* left = new QWidget(this);
    left->setFixedWidth(400);
    auto* col = new QVBoxLayout(left);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    col->addWidget(roleLabel(QStringLiteral("Tecido"), "section", left));
    width_ = new units::LengthSpin(left);
    width_->setObjectName(QStringLiteral("largura"));
    // A spin box clamps what it is given to its current range, so the range is set before the
    // value.
    width_->setRange(marker_bounds::kFabricWidth.lo, marker_bounds::kFabricWidth.hi);
    // The width of the widest plot or cutter file, and where it came from.
    const core::importer::LoadedDxf* widest = nullptr;
    // Unreadable files, DXF files and widths of 0 are passed over. Frames of 1600 and 1720 give
    // 1720; of two equal widths the first file stays, and its kind decides the hint below.
    for (const core::importer::LoadedDxf& f : files_)
        if (f.ok && isPlotterOrCutter(f) && f.drawing.fabricWidth > 0 &&
            (!widest || f.drawing.fabricWidth > widest->drawing.fabricWidth))
            widest = &f;
    // Without a width from the files the field starts at the current marker's. In both cases a
    // width outside the range is brought to the nearest limit.
    width_->setValue(widest ? widest->drawing.fabricWidth : fabricWidth);
    auto* widthForm = new QFormLayout;
    widthForm->addRow(QStringLiteral("Largura do tecido"), width_);
    col->addLayout(widthForm);
    // A plot has the marker's frame; a cutter file only its pieces, as wide as they reach.
    QString hint = QStringLiteral("Mesma largura do encaixe atual. Altere se o tecido for outro.");
    if (widest)
        hint = isPlot(*widest) ? QStringLiteral("Lida da moldura do risco no PLT.")
                               : QStringLiteral("Lida do arquivo de corte ISO Faca: até onde as "
                                                "peças chegam na largura.");
    widthHint_ = roleLabel(hint, "hint", left);
    widthHint_->setObjectName(QStringLiteral("dicaLargura"));
    widthHint_->setWordWrap(true);
    col->addWidget(widthHint_);

    col->addWidget(roleLabel(QStringLiteral("Grade de corte: quantas roupas de cada tamanho"),
                             "section", left));
    gradeTable_ = new QTableWidget(left);
    gradeTable_->setObjectName(QStringLiteral("grade"));
    gradeTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    gradeTable_->verticalHeader()->hide();
    gradeTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeTable_->setSelectionMode(QAbstractItemView::NoSelection);
    gradeTable_->setMinimumHeight(150);
    col->addWidget(gradeTable_, 1);

    sizeNamesLabel_ =
        roleLabel(QStringLiteral("Nomes dos tamanhos do molde graduado (do menor ao maior)"),
                  "section", left);
    sizeNamesLabel_->setWordWrap(true);
    col->addWidget(sizeNamesLabel_);
    auto* namesRow = new QHBoxLayout;
    sizeNames_ = new QLineEdit(left);
    sizeNames_->setObjectName(QStringLiteral("nomesTamanhos"));
    sizeNames_->setToolTip(
        QStringLiteral("Separe por vírgula. Ex.: PP, P, M, G, GG  ou  36, 38, 40, 42"));
    suggestions_ = new QComboBox(left);
    suggestions_->setObjectName(QStringLiteral("sugestoes"));
    suggestions_->setToolTip(
        QStringLiteral("Sugestões de grade com a quantidade de tamanhos encontrada"));
    namesRow->addWidget(sizeNames_, 1);
    namesRow->addWidget(suggestions_);
    col->addLayout(namesRow);

    pieceNamesLabel_ = roleLabel(QStringLiteral("Nome de cada peça"), "section", left);
    col->addWidget(pieceNamesLabel_);
    pieceNames_ = new QTableWidget(0, 2, left);
    pieceNames_->setObjectName(QStringLiteral("nomesPecas"));
    pieceNames_->setHorizontalHeaderLabels(
        {QStringLiteral("Peça no arquivo"), QStringLiteral("Nome (FRENTE, COSTAS…)")});
    pieceNames_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    pieceNames_->verticalHeader()->hide();
    pieceNames_->setMinimumHeight(130);
    pieceNames_->setMaximumHeight(200);
    col->addWidget(pieceNames_);

    auto* options = new QWidget(left);
    options->setObjectName(QStringLiteral("opcoesLeitura"));
    auto* optionsButton = disclosureButton(
        QStringLiteral("Opções de leitura (unidade, fio, ruído, espelho)"), options, left);
    col->addWidget(optionsButton);
    auto* optionsCol = new QVBoxLayout(options);
    optionsCol->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    // A combo whose entry does not fit beside its label goes under it: the column is 400 pixels
    // wide and the entries were cut ("Automático (cabeçalho, com co").
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    unit_ = valueCombo({{core::importer::Auto, "Automático (cabeçalho, com conferência)"},
                        {core::importer::Millimetre, "Milímetros"},
                        {core::importer::Centimetre, "Centímetros"},
                        {core::importer::Metre, "Metros"},
                        {core::importer::Inch, "Polegadas"}},
                       options);
    unit_->setObjectName(QStringLiteral("unidade"));
    form->addRow(QStringLiteral("Unidade"), unit_);
    grain_ =
        valueCombo({{core::importer::GrainVertical, "Vertical no desenho (padrão da modelagem)"},
                    {core::importer::GrainHorizontal, "Horizontal no desenho"},
                    {core::importer::GrainAsDrawn, "Não girar (manter como no arquivo)"}},
                   options);
    grain_->setObjectName(QStringLiteral("fio"));
    grain_->setToolTip(QStringLiteral("Usado só quando a peça não tem linha de fio no arquivo. O "
                                      "fio sempre fica no comprimento do tecido."));
    // One readable plot or cutter file among DXF files is enough to make "as drawn" the default:
    // the rule is one setting for the whole set, used where a piece has no grain line of its own.
    const bool plotter =
        std::any_of(files_.begin(), files_.end(), [](const core::importer::LoadedDxf& f) {
            return f.ok && isPlotterOrCutter(f);
        });
    grain_->setCurrentIndex(
        grain_->findData(plotter ? core::importer::GrainAsDrawn : core::importer::GrainVertical));
    form->addRow(QStringLiteral("Fio (sem linha de fio)"), grain_);
    noise_ = new units::LengthSpin(options);
    noise_->setObjectName(QStringLiteral("ruido"));
    // In millimetres, whatever the unit of the file: with 450 here, pieces of 400 x 400 mm are
    // dropped.
    noise_->setRange(0, 500);
    noise_->setValue(20);
    noise_->setToolTip(QStringLiteral(
        "Contornos com o maior lado abaixo deste valor são tratados como ruído ou texto."));
    form->addRow(QStringLiteral("Ignorar menores que"), noise_);
    optionsCol->addLayout(form);
    pairs_ = new QCheckBox(QStringLiteral("Peças em par: a segunda sai espelhada"), options);
    pairs_->setObjectName(QStringLiteral("pares"));
    pairs_->setChecked(import_pieces::kPairsByDefault);
    pairs_->setToolTip(QStringLiteral(
        "Use em tecido aberto (uma folha, face para cima). Em tecido dobrado, desmarque."));
    optionsCol->addWidget(pairs_);
    flipY_ = new QCheckBox(QStringLiteral("Inverter eixo Y (padrão de DXF e PLT)"), options);
    flipY_->setObjectName(QStringLiteral("inverterY"));
    flipY_->setChecked(true);
    optionsCol->addWidget(flipY_);
    // Matches the unchecked state in which disclosureButton leaves its button.
    options->hide();
    col->addWidget(options);

    openMode_ = valueCombo({{NewTab, "Abrir em uma nova aba"},
                            {ReplaceTab, "Substituir o encaixe desta aba"},
                            {AppendToTab, "Acrescentar ao encaixe desta aba"}},
                           left);
    openMode_->setObjectName(QStringLiteral("ondeAbrir"));
    // A marker that already holds pieces is not replaced by default: the choice starts at a new
    // tab, and at replacing only when the current marker is empty.
    openMode_->setCurrentIndex(openMode_->findData(currentMarkerHasPieces ? NewTab : ReplaceTab));
    auto* openForm = new QFormLayout;
    openForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    openForm->addRow(QStringLiteral("Onde abrir"), openMode_);
    col->addLayout(openForm);
    col->addStretch();
    return left;
}

// The tabs are added in the order preview 0, matrix 1, files 2; code that selects a tab by number
// depends on it.
QWidget* ImportDialog::buildTabs()
{
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    preview_ = new PatternPreview(tabs_);
    preview_->setObjectName(QStringLiteral("previa"));
    tabs_->addTab(preview_, QStringLiteral("Prévia"));

    auto* matrixPage = new QWidget(tabs_);
    auto* matrixCol = new QVBoxLayout(matrixPage);
    matrixCol->setContentsMargins(0, 6, 0, 0);
    auto* matrixHint = roleLabel(
        QStringLiteral("Peças por roupa de cada peça em cada tamanho. Digite 0 para deixar de fora "
                       "(ex.: o bolso do G, o gabarito). Para dar o mesmo valor a várias células, "
                       "selecione-as e clique em Preencher selecionadas. Clique no nome da peça "
                       "(linha) ou no tamanho (coluna) para ligar/desligar."),
        "hint", matrixPage);
    matrixHint->setWordWrap(true);
    matrixCol->addWidget(matrixHint);
    matrix_ = new PieceMatrix(matrixPage);
    matrix_->setObjectName(QStringLiteral("matriz"));
    // The total counts the pieces the import makes: copies per garment times the grade.
    matrix_->setGarments(
        [this](const std::string& model, const std::string&, const std::string& size) {
            // Reads gradeMap_ at the moment the matrix asks, so a changed grade needs no new
            // callback. The piece name is ignored because garments are counted per model and size.
            return import_pieces::garmentsOf(gradeMap_, model, size);
        });
    matrixCol->addWidget(matrix_, 1);
    tabs_->addTab(matrixPage, QStringLiteral("Peças × tamanhos"));

    auto* filesPage = new QWidget(tabs_);
    auto* filesCol = new QVBoxLayout(filesPage);
    filesCol->setContentsMargins(0, 6, 0, 0);
    filesTable_ = new QTableWidget(0, 6, filesPage);
    filesTable_->setObjectName(QStringLiteral("arquivos"));
    filesTable_->setHorizontalHeaderLabels(
        {QStringLiteral("Arquivo"), QStringLiteral("Formato"), QStringLiteral("Moldes"),
         QStringLiteral("Tamanhos"), QStringLiteral("Unidade usada"), QStringLiteral("Situação")});
    filesTable_->verticalHeader()->hide();
    filesTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    filesTable_->setSelectionMode(QAbstractItemView::NoSelection);
    filesCol->addWidget(filesTable_, 1);
    report_ = new QPlainTextEdit(filesPage);
    report_->setObjectName(QStringLiteral("relatorio"));
    report_->setReadOnly(true);
    report_->hide();
    filesCol->addWidget(
        disclosureButton(QStringLiteral("Detalhes da leitura"), report_, filesPage));
    filesCol->addWidget(report_, 1);
    tabs_->addTab(filesPage, QStringLiteral("Arquivos"));
    return tabs_;
}

void ImportDialog::connectControls()
{
    // editingFinished comes on Enter or when the field loses focus, so the files are read again
    // once per edit and not at each letter.
    connect(sizeNames_, &QLineEdit::editingFinished, this, &ImportDialog::refresh);
    // activated comes from a choice of the user and not from setCurrentIndex, so putting the
    // prompt back below does not call this handler again. Row 0 is that prompt and carries no
    // names.
    connect(suggestions_, &QComboBox::activated, this, [this](int index) {
        if (index < 1)
            return;
        sizeNames_->setText(suggestions_->itemData(index).toString());
        suggestions_->setCurrentIndex(0);
        refresh();
    });
    // QTableWidget emits itemChanged for cells written by code as well as for typed ones, so code
    // that fills this table also reaches renamePiece unless it blocks the signal.
    connect(pieceNames_, &QTableWidget::itemChanged, this, &ImportDialog::renamePiece);
    connect(matrix_, &PieceMatrix::changed, this, &ImportDialog::takeMatrixQuantities);
    connect(unit_, &QComboBox::currentIndexChanged, this, &ImportDialog::refresh);
    connect(grain_, &QComboBox::currentIndexChanged, this, &ImportDialog::refresh);
    connect(noise_, &QDoubleSpinBox::valueChanged, this, &ImportDialog::refresh);
    connect(pairs_, &QCheckBox::toggled, this, &ImportDialog::refresh);
    connect(flipY_, &QCheckBox::toggled, this, &ImportDialog::refresh);
    // The width takes no part in reading the files, so a full refresh is not needed. Once it
    // changes, the hint about the file or the current marker no longer holds, and it is not put
    // back if the old value returns.
    connect(width_, &QDoubleSpinBox::valueChanged, this, [this] {
        widthHint_->setText(QStringLiteral("Largura informada para o encaixe."));
        updateSizeSummary();
        updateFooter();
    });
}

int ImportDialog::openMode() const
{
    return openMode_->currentData().toInt();
}

void ImportDialog::setOpenMode(int mode)
{
    // findData gives -1 for an unknown mode, and setCurrentIndex(-1) would leave the combo without
    // a choice.
    const int i = openMode_->findData(mode);
    if (i >= 0)
        openMode_->setCurrentIndex(i);
}

bool ImportDialog::appendToCurrent() const
{
    return openMode() == AppendToTab;
}

QString ImportDialog::statusText() const
{
    return statusLines(files_);
}

MoldImport ImportDialog::markerPieces() const
{
    return buildMarkerPieces(files_, gradeMap_, pairs_->isChecked(), perPiece_);
}

QString ImportDialog::sizeNamesKey(const std::vector<core::importer::LoadedDxf>& files)
{
    // Ungraded and unreadable files stay out of the key, so calca.plt alone and calca.plt opened
    // together with an ungraded DXF share the names under CALCA.
    QStringList names;
    for (const core::importer::LoadedDxf& f : files)
        if (f.ok && f.drawing.gradeCount > 0)
            names << f.baseName.toUpper();
    // Sorting after the change to capitals makes the key independent of the order in which the
    // files were opened: saia.plt and calca.plt give CALCA+SAIA either way.
    names.sort(Qt::CaseSensitive);
    return names.join(QLatin1Char('+'));
}

void ImportDialog::saveSizeNames()
{
    const QString key = sizeNamesKey(files_);
    // Only the ends are trimmed; empty entries and small letters inside are stored as typed.
    const QString text = sizeNames_->text().trimmed();
    // Without a graded file there is no key for the names. An emptied field does not erase names
    // remembered earlier.
    if (key.isEmpty() || text.isEmpty())
        return;
    settings::setValue(QStringLiteral("sizeNames/") + key, text);
    // The by-count entry holds the names accepted last for that number of sizes, so accepting
    // another file with as many sizes overwrites it.
    settings::setValue(QStringLiteral("sizeNamesByCount/%1").arg(savedGradeCount_), text);
}

// The namespace in the call is needed: inside the class the bare name would find this member and
// call itself. The same holds for the forwarding members below.
std::vector<core::importer::LoadedDxf> ImportDialog::loadFiles(const QList<QString>& paths)
{
    return core::importer::loadFiles(paths);
}

std::vector<core::importer::LoadedDxf> ImportDialog::loadFilesAsync(const QList<QString>& paths,
                                                                    QWidget* parent)
{
    return core::importer::loadFilesAsync(paths, parent);
}

void ImportDialog::interpretFiles(std::vector<core::importer::LoadedDxf>& files,
                                  const core::importer::ImportOptions& options)
{
    core::importer::interpretFiles(files, options);
}

QString ImportDialog::statusLines(const std::vector<core::importer::LoadedDxf>& files)
{
    return core::importer::statusLines(files);
}

QString ImportDialog::importReport(const std::vector<core::importer::LoadedDxf>& files)
{
    return core::importer::importReport(files);
}

std::string ImportDialog::pieceKey(const std::string& model, const std::string& piece,
                                   const std::string& size)
{
    return import_pieces::pieceKey(model, piece, size);
}

std::string ImportDialog::modelName(const core::importer::LoadedDxf& file,
                                    const core::importer::ImportedPiece& piece)
{
    return import_pieces::modelName(file, piece);
}

std::string ImportDialog::displayName(const core::importer::LoadedDxf& file,
                                      const core::importer::ImportedPiece& piece)
{
    return import_pieces::displayName(file, piece);
}

// Takes the grade, pair option and quantities as arguments, so a caller without a window gets the
// same pieces as markerPieces, which calls this.
MoldImport ImportDialog::buildMarkerPieces(const std::vector<core::importer::LoadedDxf>& files,
                                           const std::map<std::string, int>& grade, bool pairs,
                                           const std::map<std::string, int>& perPiece)
{
    return import_pieces::buildMarkerPieces(files, grade, pairs, perPiece);
}

std::vector<MarkerPiece>
ImportDialog::listPieceCopies(const std::vector<core::importer::LoadedDxf>& files,
                              const std::map<std::string, int>& grade, bool pairs,
                              const std::map<std::string, int>& perPiece)
{
    return import_pieces::listPieceCopies(files, grade, pairs, perPiece);
}
