/*
 * Lets the user set up the A4 report of a marker, then previews, prints or saves it as PDF. The
 * constructor fills the widgets from the stored options and options() reads them back, and that
 * one reading feeds the settings, the preview and the PDF alike. The company logo has no input
 * widget: its path is kept in logoPath_, which the logo methods change and refreshLogoPreview()
 * then shows. The report check boxes are tied to their flags through a table walked by position,
 * both when filling and when reading.
 */
#include "ui/output/marker_print_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

#include "core/settings/settings_store.h"
#include "marker/document.h"
#include "marker/print/report_page.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/localize.h"

namespace {

// The report check boxes, top to bottom.
struct ReportRow
{
    // Handed to flagForKey() to find the flag, and compared in the constructor to decide which
    // rows get a text field.
    const char* key;
    const char* label;
};

// Row i belongs to report_[i], so the table and that array must keep the same length. Flags are
// found by key, so a new order moves only the check boxes. The client, description and observation
// rows must stay, because only they create the text fields that options() reads without a null
// check.
constexpr ReportRow kReportRows[13] = {
    {"fileName", "Nome do arquivo"},
    {"date", "Data"},
    {"client", "Cliente"},
    {"description", "Descrição"},
    {"fabric", "Tecido"},
    {"utilization", "Aproveitamento / Encaixados"},
    {"lengthWidth", "Comprimento / Largura"},
    {"perimeterArea", "Perímetro total / Área total"},
    {"consumption", "Rendimento (consumo / peso)"},
    {"perModel", "Área/Peso líquido por modelo"},
    {"bundleYield", "Rendimento por pacotes por modelo"},
    {"gradeLine", "Grade de tamanhos"},
    {"observation", "Observação"},
};

const QString kLogoTitle = QStringLiteral("Logo da empresa");

// A line edit under the check box that enables it.
QLineEdit* dependentEdit(QCheckBox* check, const QString& text, const QString& placeholder = {})
{
    // Created without a parent; the layout it is added to hands it to the group box.
    auto* e = new QLineEdit(text);
    e->setPlaceholderText(placeholder);
    // toggled fires only on a change, so the starting state is copied by hand, and the check box
    // must already have its value when this is called. A disabled field keeps its text, so
    // options() still returns it while the line is switched off.
    e->setEnabled(check->isChecked());
    QObject::connect(check, &QCheckBox::toggled, e, &QWidget::setEnabled);
    return e;
}

} // namespace

MarkerPrintDialog::MarkerPrintDialog(Document* document, PrintJobInfo info, QWidget* parent)
    : QDialog(parent), document_(document), info_(std::move(info))
{
    setWindowTitle(QStringLiteral("Impressão"));
    // Loaded once, here. From then on the widgets and logoPath_ hold the current state.
    const PrintOptions o = loadPrintOptions();
    logoPath_ = o.companyLogo;

    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    row->addLayout(left, 1);
    row->addLayout(right, 1);

    auto* sheet = new QGroupBox(QStringLiteral("Folha A4"));
    auto* sheetRow = new QHBoxLayout(sheet);
    landscape_ = new QRadioButton(QStringLiteral("Horizontal"));
    portrait_ = new QRadioButton(QStringLiteral("Vertical"));
    // The group is exclusive and one button starts checked, so options() needs to read landscape_
    // alone.
    auto* orientation = new QButtonGroup(sheet);
    orientation->addButton(landscape_);
    orientation->addButton(portrait_);
    (o.landscape ? landscape_ : portrait_)->setChecked(true);
    sheetRow->addWidget(landscape_);
    sheetRow->addWidget(portrait_);
    sheetRow->addStretch(1);
    left->addWidget(sheet);

    auto* drawing = new QGroupBox(QStringLiteral("Imprimir"));
    auto* grid = new QGridLayout(drawing);
    // Creates a check box in its initial state at row r and column c of the grid, and returns it
    // for the member that options() reads later.
    auto box = [grid](const char* text, bool on, int r, int c) {
        auto* b = new QCheckBox(QString::fromUtf8(text));
        b->setChecked(on);
        grid->addWidget(b, r, c);
        return b;
    };
    modelName_ = box("Nome do modelo", o.modelName, 0, 0);
    pieceName_ = box("Nome dos moldes", o.pieceName, 1, 0);
    pieceSize_ = box("Tamanho dos moldes", o.pieceSize, 2, 0);
    grain_ = box("Sentido do fio", o.grain, 3, 0);
    internals_ = box("Linhas auxiliares e piques", o.internals, 0, 1);
    colors_ = box("Em cores", o.colors, 1, 1);
    filled_ = box("Moldes preenchidos", o.filled, 2, 1);
    left->addWidget(drawing);

    auto* text = new QGroupBox(QStringLiteral("Tamanho do texto nas peças"));
    auto* textRow = new QHBoxLayout(text);
    textMm_ = new units::LengthSpin;
    textMm_->setRange(1, 50);
    textMm_->setValue(o.textMm);
    textMm_->setToolTip(QStringLiteral("Altura da letra medida no tecido (a folha é reduzida)."));
    textRow->addWidget(textMm_);
    left->addWidget(text);

    auto* fabric = new QGroupBox(QStringLiteral("Tecido"));
    auto* fabricForm = new QFormLayout(fabric);
    fabricName_ = new QLineEdit(o.fabricName);
    fabricName_->setPlaceholderText(QStringLiteral("ex.: JEANS"));
    fabricForm->addRow(QStringLiteral("Nome"), fabricName_);
    weight_ = new QDoubleSpinBox;
    // The range has to come before the value: a QDoubleSpinBox starts with a maximum of 99.99, and
    // a weight of 180 would be cut to that.
    weight_->setRange(0, 2000);
    // Whole grams only: a stored 182.6 becomes 183, and that is what gets saved again.
    weight_->setDecimals(0);
    weight_->setSuffix(QStringLiteral(" g/m²"));
    // Shown in place of the number at the minimum, so 0 reads as having no weight.
    weight_->setSpecialValueText(QStringLiteral("sem peso"));
    weight_->setToolTip(QStringLiteral("Gramatura do tecido. Com ela o relatório mostra peso do "
                                       "enfesto, peso líquido e rendimento por pacote em kg."));
    weight_->setValue(o.weightGm2);
    fabricForm->addRow(QStringLiteral("Peso"), weight_);
    left->addWidget(fabric);

    auto* header = new QGroupBox(QStringLiteral("Cabeçalho"));
    auto* headerForm = new QFormLayout(header);
    companyName_ = new QLineEdit(o.companyName);
    companyName_->setPlaceholderText(QStringLiteral("ex.: Confecções Aurora, Malharia Serra Azul"));
    headerForm->addRow(QStringLiteral("Empresa"), companyName_);
    auto* logoRow = new QHBoxLayout;
    logoPreview_ = new QLabel;
    // The fixed size also gives refreshLogoPreview() its box to scale into, even before the window
    // is shown.
    logoPreview_->setFixedSize(130, 44);
    logoPreview_->setAlignment(Qt::AlignCenter);
    logoPreview_->setStyleSheet(
        QStringLiteral("QLabel{border:1px solid #c8ccd4;background:#ffffff;color:#888888}"));
    auto* choose = new QPushButton(QStringLiteral("Escolher…"));
    removeLogo_ = new QPushButton(QStringLiteral("Remover"));
    logoRow->addWidget(logoPreview_);
    logoRow->addWidget(choose);
    logoRow->addWidget(removeLogo_);
    logoRow->addStretch(1);
    headerForm->addRow(QStringLiteral("Seu logo"), logoRow);
    ourLogo_ = new QCheckBox(QStringLiteral("Mostrar o logo do programa"));
    ourLogo_->setChecked(o.ourLogo);
    // The empty label lines the check box up with the fields above it.
    headerForm->addRow(QString(), ourLogo_);
    left->addWidget(header);
    left->addStretch(1);

    auto* report = new QGroupBox(QStringLiteral("Relatório"));
    auto* reportBox = new QVBoxLayout(report);
    // Bounded by the array and indexing the table with the same i, which is why their lengths must
    // agree.
    for (size_t i = 0; i < report_.size(); ++i) {
        const ReportRow& r = kReportRows[i];
        auto* check = new QCheckBox(QString::fromUtf8(r.label));
        // Set before dependentEdit() below, which copies this state to the text field.
        check->setChecked(o.flagForKey(r.key));
        reportBox->addWidget(check);
        report_[i] = check;
        // Compares the characters, since == on two const char pointers would compare addresses. A
        // text field is added right after its check box and so appears directly below it.
        if (std::strcmp(r.key, "client") == 0) {
            clientText_ = dependentEdit(check, o.clientText);
            reportBox->addWidget(clientText_);
        } else if (std::strcmp(r.key, "description") == 0) {
            descriptionText_ = dependentEdit(check, o.descriptionText);
            reportBox->addWidget(descriptionText_);
        } else if (std::strcmp(r.key, "observation") == 0) {
            observationText_ =
                dependentEdit(check, o.observationText, QStringLiteral("ex.: lote 245, 40 folhas"));
            reportBox->addWidget(observationText_);
        }
    }
    right->addWidget(report);
    auto* buttons = new QDialogButtonBox;
    // The accept role does not close the window, because the box's accepted signal is not
    // connected. The user returns here after the preview and can change options and try again.
    auto* previewButton = buttons->addButton(QStringLiteral("Pré-visualizar e imprimir…"),
                                             QDialogButtonBox::AcceptRole);
    auto* pdfButton =
        buttons->addButton(QStringLiteral("Salvar PDF…"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    right->addWidget(buttons);

    connect(choose, &QPushButton::clicked, this, &MarkerPrintDialog::chooseLogo);
    connect(removeLogo_, &QPushButton::clicked, this, &MarkerPrintDialog::removeLogo);
    connect(previewButton, &QPushButton::clicked, this, &MarkerPrintDialog::preview);
    connect(pdfButton, &QPushButton::clicked, this, &MarkerPrintDialog::savePdf);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // accept() and reject() both end in done(), which emits finished, so this one connection
    // covers Fechar, Escape and the title bar.
    connect(this, &QDialog::finished, this, &MarkerPrintDialog::saveSettings);
    // Comes last because it needs the preview label and the remove button to exist.
    refreshLogoPreview();
}

MarkerPrintDialog::~MarkerPrintDialog() = default;

PrintOptions MarkerPrintDialog::options() const
{
    // Starts from default values and not from the loaded options, so a newly added option must be
    // copied here or its stored value is lost at the next save.
    PrintOptions o;
    o.landscape = landscape_->isChecked();
    o.modelName = modelName_->isChecked();
    o.pieceName = pieceName_->isChecked();
    o.pieceSize = pieceSize_->isChecked();
    o.grain = grain_->isChecked();
    o.internals = internals_->isChecked();
    o.colors = colors_->isChecked();
    o.filled = filled_->isChecked();
    o.textMm = textMm_->value();
    // flagForKey() gives a reference here, so the assignment writes into the matching field of o.
    for (size_t i = 0; i < report_.size(); ++i)
        o.flagForKey(kReportRows[i].key) = report_[i]->isChecked();
    o.clientText = clientText_->text().trimmed();
    o.descriptionText = descriptionText_->text().trimmed();
    o.fabricName = fabricName_->text().trimmed();
    o.observationText = observationText_->text().trimmed();
    o.weightGm2 = weight_->value();
    o.ourLogo = ourLogo_->isChecked();
    o.companyName = companyName_->text().trimmed();
    // Empty when no logo is used.
    o.companyLogo = logoPath_;
    return o;
}

void MarkerPrintDialog::saveSettings()
{
    savePrintOptions(options());
}

void MarkerPrintDialog::chooseLogo()
{
    const QString start =
        settings::value(QStringLiteral("print/logoDir"), QDir::homePath()).toString();
    const QString path = QFileDialog::getOpenFileName(
        this, kLogoTitle, start, QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"));
    // An empty path means the chooser was cancelled, and the logo stays as it was.
    if (path.isEmpty())
        return;
    const QString problem = useLogoFile(path);
    if (!problem.isEmpty())
        localize::warning(this, kLogoTitle, problem);
}

QString MarkerPrintDialog::useLogoFile(const QString& path)
{
    // Remembered before the image is read, so the next chooser opens in this folder even if the
    // file turns out to be unusable.
    settings::setValue(QStringLiteral("print/logoDir"), QFileInfo(path).absolutePath());
    QImageReader reader(path);
    // Must precede read(), which applies the rotation stored in the image.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return QStringLiteral("Não consegui abrir esta imagem.");
    if (!storeCompanyLogo(image))
        return QStringLiteral("Não consegui guardar a imagem do logo.");
    // Reached only when reading and storing both worked, so a failure leaves the former path in
    // place. From here on the dialog uses the stored logo and not the file that was picked.
    logoPath_ = companyLogoPath();
    refreshLogoPreview();
    return QString();
}

void MarkerPrintDialog::removeLogo()
{
    // Only forgets the path. The settings follow at the next save, which a preview, a PDF or
    // closing the window brings.
    logoPath_.clear();
    refreshLogoPreview();
}

void MarkerPrintDialog::refreshLogoPreview()
{
    // An unreadable file ends up as a null image, just like an empty path, and both show the
    // placeholder text.
    const QImage image = logoPath_.isEmpty() ? QImage() : QImage(logoPath_);
    if (image.isNull()) {
        // A QLabel holds either text or a pixmap, and setting one drops the other. The content to
        // be shown is therefore set last in both branches.
        logoPreview_->setPixmap(QPixmap());
        logoPreview_->setText(QStringLiteral("sem logo"));
    } else {
        logoPreview_->setText(QString());
        // The 6 pixels keep the picture off the border, leaving 124 x 38. A 400 x 200 logo is
        // limited by its height and becomes 76 x 38.
        logoPreview_->setPixmap(QPixmap::fromImage(image.scaled(
            logoPreview_->size() - QSize(6, 6), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    removeLogo_->setEnabled(!image.isNull());
}

void MarkerPrintDialog::preview()
{
    const PrintOptions o = options();
    saveSettings();
    // Declared before the preview dialog, which keeps a pointer to it, so that it is destroyed
    // after the dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(info_.markerName);
    printer.setPageLayout(reportPageLayout(o.landscape));
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Pré-visualização — %1").arg(info_.markerName));
    dialog.resize(1100, 800);
    // Runs each time the preview needs its pages drawn, for example after the user turns the sheet
    // there. The orientation is therefore taken from the printer and not from the radio buttons,
    // which keep their own choice along with the saved settings.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        PrintOptions now = options();
        now.landscape = p->pageLayout().orientation() == QPageLayout::Landscape;
        (void)paintMarkerReportPage(p, *document_, info_, now);
    });
    dialog.exec();
}

void MarkerPrintDialog::savePdf()
{
    // Taken before the file chooser opens. The settings are saved at this point too, so they are
    // kept even if the user cancels.
    const PrintOptions o = options();
    saveSettings();
    // With lastDir "/work" and a marker named "M1" this proposes "/work/M1.pdf".
    const QString proposed = settings::value(QStringLiteral("lastDir")).toString() +
                             QLatin1Char('/') + info_.markerName + QStringLiteral(".pdf");
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Salvar relatório em PDF"), proposed, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // The result decides the message, so success is reported only after the writer has returned
    // true.
    if (writeMarkerReportPdf(path, *document_, info_, o))
        localize::information(
            this, QStringLiteral("Salvar PDF"),
            QStringLiteral("Relatório salvo em:\n%1").arg(QDir::toNativeSeparators(path)));
    else
        localize::critical(this, QStringLiteral("Salvar PDF"),
                           QStringLiteral("Não foi possível gravar o PDF."));
}
