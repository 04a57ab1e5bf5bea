// The dialog's frame: the format list and its hints, the groups every format shows (what goes
// into the file, the calibration), the format switch that shows each format's groups, the
// opening size, and saving. The plot formats' groups are in plt_export_dialog_plot.cpp, the
// cutter formats' in plt_export_dialog_cutter.cpp.
#include "ui/output/plt_export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "marker/print/print_options.h"
#include "ui/foundation/length_spin.h"
#include "ui/output/internal/dialog_parts.h"

using namespace output_dialog;

namespace {

struct FormatText
{
    const char* entry;
    const char* hint;
};

// Indexed by the kFormat constants: the constructor stores the index as the item's data and
// showFormatParts() reads the hint with it. A new format needs its row at its own number; a
// missing last row would leave null pointers.
const FormatText kFormats[kFormatCount] = {
    {"PLT · HP-GL (plotter de caneta e plotter de corte)",
     "HP-GL: o formato PLT clássico. Funciona na maioria dos plotters de risco e de corte."},
    {"PLT · HP-GL/2 (plotter jato de tinta)",
     "HP-GL/2: para plotters jato de tinta (linha DesignJet e compatíveis). Começa com BP/PS e "
     "termina com PG."},
    {"ISO G-code (6983) · mesas que usam G00/G01 (.iso, .txt, .cut, .nc)",
     "ISO 6983 (G-code): movimentos da faca em texto. Cada fabricante usa seus próprios códigos: "
     "ajuste o perfil e teste com um risco de papel antes de cortar tecido."},
    {"DXF-AAMA do risco (aceito pela maioria das mesas de corte)",
     "DXF-AAMA: o formato de troca mais aceito pelas salas de corte. Bom quando a mesa tem "
     "software próprio de importação."},
    {"ISO Faca (M14/M15) · mesas de corte com código M14/M15 (.txt, .cut, .iso)",
     "ISO Faca (M14/M15): o formato das mesas de corte que usam os códigos M14 (desce a faca), "
     "M15 (sobe) e M19 (pique). Conferido peça por peça, com piques, em três arquivos reais."},
};

// The contents hint of the two cutter formats: what the knife cuts. The ISO 6983 program cuts
// the frame; the ISO Faca file leaves it out.
const char* const kIsoCutHint =
    "No ISO, tudo o que estiver marcado é CORTADO pela faca: linhas internas são cortadas antes "
    "do contorno da peça, e o retângulo do risco corta o tecido em volta.";
const char* const kFacaCutHint =
    "No ISO Faca, tudo o que estiver marcado é CORTADO pela faca: linhas internas são cortadas "
    "antes do contorno da peça. O retângulo do risco não vai para o arquivo.";
const char* const kDxfHint = "Sem contorno o software da mesa não reconhece as peças.";

// The formats whose file is the knife's own path. DXF-AAMA is not among them, so it keeps the
// grain line and the labels.
bool isCutter(int format)
{
    return format == kFormatIso6983 || format == kFormatIsoFaca;
}

// The range and decimals are set before the value, because a spin box clamps and rounds what it is
// given: under Qt's default maximum of 99.99, a stored 100.20 would become 99.99. A stored value
// outside 90 to 110 is clamped too, so 85 shows as 90. The box has no parent until a layout takes
// it.
QDoubleSpinBox* percentSpin(double value)
{
    auto* s = new QDoubleSpinBox;
    s->setRange(90, 110);
    s->setDecimals(2);
    s->setSuffix(QStringLiteral(" %"));
    s->setValue(value);
    return s;
}

} // namespace

PltExportDialog::PltExportDialog(double fabricWidthMm, double defaultLabelMm, QWidget* parent)
    : QDialog(parent), fabricWidth_(fabricWidthMm)
{
    setWindowTitle(QStringLiteral("Saída para plotter e mesa de corte"));

    const OutputSettings s = loadOutputSettings(defaultLabelMm);
    formatContents_ = s.contents;
    // Kept apart from the current format, so that saving with a cutter format or DXF chosen still
    // writes back a plot format.
    pltFormat_ = s.pltFormat;

    auto* root = new QVBoxLayout(this);
    root->setSpacing(12);
    auto* formatRow = new QFormLayout;
    format_ = new QComboBox;
    for (int f = 0; f < kFormatCount; ++f)
        format_->addItem(tr8(kFormats[f].entry), f);
    // The entries were added in the order of their numbers, so the index equals the format.
    // Elsewhere the format is read from the item's data.
    format_->setCurrentIndex(s.format);
    // The list drops below the box, every entry in the same place whichever format is chosen
    // (the default puts the chosen entry over the box, moving the others with each choice).
    format_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    format_->setObjectName(QStringLiteral("format"));
    formatRow->addRow(QStringLiteral("Formato de saída"), format_);
    root->addLayout(formatRow);
    formatHint_ = hintLabel();
    root->addWidget(formatHint_);

    scroll_ = new QScrollArea;
    QScrollArea* scroll = scroll_;
    // The contents take the width of the scroll area and there is no horizontal bar, so a narrow
    // dialog wraps the hints and makes the contents taller instead of wider.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    QWidget* content = content_;
    auto* column = new QVBoxLayout(content);
    // wantedHeight() subtracts the same 6 pixels on the right; the two must change together.
    column->setContentsMargins(0, 0, 6, 0);
    scroll->setWidget(content);
    root->addWidget(scroll, 1);

    buildPaperGroup(s);
    // A stored height of 0 means that the labels were off and says nothing about their size. The
    // default then fills the box, so that ticking the labels again starts from a usable height.
    const double hpglLabel = s.contents[kFormatHpgl].labelMm;
    buildContentsGroup(hpglLabel > 0 ? hpglLabel : defaultLabelMm);
    buildCalibrationGroup(s);
    buildInfoGroup(loadPltInfoBlock());
    buildIsoGroup(s.iso);
    buildDxfGroup();
    buildFacaGroup(s);
    column->addWidget(paperGroup_);
    auto* pair = new QHBoxLayout;
    pair->addWidget(contentsGroup_, 1);
    pair->addWidget(calibrationGroup_, 1);
    column->addLayout(pair);
    column->addWidget(infoGroup_);
    column->addWidget(isoGroup_);
    column->addWidget(dxfGroup_);
    column->addWidget(facaGroup_);
    column->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Salvar arquivo…"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    root->addWidget(buttons);

    // Connected only after every group is built: formatChanged() reads and shows controls of
    // several groups, whose pointers are null until then.
    connect(format_, &QComboBox::currentIndexChanged, this,
            [this] { formatChanged(format_->currentData().toInt()); });
    connect(paper_, &QComboBox::currentIndexChanged, this, &PltExportDialog::updateSummary);
    connect(paper_, &QComboBox::editTextChanged, this, &PltExportDialog::updateSummary);
    for (units::LengthSpin* spin : {margin_, overlap_, marks_})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &PltExportDialog::updateSummary);
    connect(infoOn_, &QCheckBox::toggled, this, [this] {
        enableInfoGroup();
        updateSummary();
    });
    connect(infoPlace_, &QComboBox::currentIndexChanged, this, &PltExportDialog::updateSummary);
    connect(labels_, &QCheckBox::toggled, this, &PltExportDialog::enableLabelFields);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        saveSettings();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The connections react to changes only, so the starting state is applied by hand. The label
    // box is still unticked here, which disables its parts; formatChanged() then loads the stored
    // contents, and if that ticks the box, its signal enables them again.
    enableLabelFields();
    enableInfoGroup();
    updateSummary();
    formatChanged(format_->currentData().toInt());

    // Without a parent the primary screen counts, and without any screen a 1280 x 800 area is
    // assumed.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // Measured in two steps: the width does not depend on the wanted height, so a first call with
    // 0 gives the width at which wantedHeight() must lay out the wrapped texts.
    const QSize size = openingSize(avail, 0);
    resize(openingSize(avail, wantedHeight(size.width())));
}

// The 90 % limit is applied last and wins over the 760 pixel minimum. On a 1920 x 1080 area a
// wanted height of 600 gives 780 x 760 and one of 1100 gives 780 x 972; on 1280 x 800 the height
// is 720 whatever is wanted.
QSize PltExportDialog::openingSize(const QRect& available, int wantedHeight)
{
    return {std::min(available.width() - 40, 780),
            std::min(static_cast<int>(available.height() * 0.9), std::max(760, wantedHeight))};
}

int PltExportDialog::wantedHeight(int width)
{
    // For each format, everything around the scroll area at its own size hint plus the format's
    // contents laid out at the width they get (wrapped hints grow taller when narrower); the
    // tallest of them, so that no format changes the dialog's size or place.
    QLayout* root = layout();
    const QMargins m = root->contentsMargins();
    const int inner = width - m.left() - m.right() - 6; // the content column's right margin
    int wanted = 0;
    for (int format = 0; format < kFormatCount; ++format) {
        showFormatParts(format);
        // Showing and hiding groups only marks the layout as outdated; activating it makes the
        // size hints below belong to this format and not to the one before.
        root->activate();
        const int contentHeight = content_->hasHeightForWidth() ? content_->heightForWidth(inner)
                                                                : content_->sizeHint().height();
        // The dialog's hint includes the scroll area's own hint. Taking that out leaves the format
        // row, its hint, the buttons, the spacing and the margins.
        const int around = root->sizeHint().height() - scroll_->sizeHint().height();
        wanted = std::max(wanted, around + contentHeight + 2 * scroll_->frameWidth());
    }
    // The loop ends with the last format's parts on show, so the current format's are put back.
    // formatChanged() must have run before, since showFormatParts() uses the number as an index
    // and shownFormat_ starts at -1.
    showFormatParts(shownFormat_);
    root->activate();
    return wanted;
}

// Creates the boxes unticked; showContents() ticks them once the format is known. One set of boxes
// serves all formats, with the choices of each kept in formatContents_.
void PltExportDialog::buildContentsGroup(double initialLabelMm)
{
    contentsGroup_ = new QGroupBox;
    auto* box = new QVBoxLayout(contentsGroup_);
    auto check = [box](const char* text, const char* tip = nullptr) {
        auto* c = new QCheckBox(tr8(text));
        if (tip)
            c->setToolTip(tr8(tip));
        box->addWidget(c);
        return c;
    };
    contour_ = check("Contorno do molde");
    internals_ = check("Linhas internas (bolso, pence, casa, recortes)",
                       "Linhas e recortes que ficam dentro do molde, como vieram do DXF.");
    grain_ = check("Seta do fio");
    frame_ = check("Retângulo do risco (bordas do arquivo/tecido)",
                   "O retângulo em volta de todo o encaixe, não o contorno das peças. Algumas "
                   "mesas de corte e plotters exigem o arquivo sem ele.");
    labels_ = check("Texto de identificação");
    // The label parts sit under "Texto de identificação", their boxes indented as their texts.
    auto* parts = new QVBoxLayout;
    parts->setContentsMargins(20, 0, 0, 0);
    const auto part = [parts](const char* text) {
        auto* c = new QCheckBox(tr8(text));
        parts->addWidget(c);
        return c;
    };
    type_ = part("   Tipo da peça (FRENTE, MANGA…)");
    size_ = part("   Tamanho");
    model_ = part("   Descrição / modelo");
    copy_ = part("   Número da cópia");
    box->addLayout(parts);
    auto* form = new QFormLayout;
    // The range starts at 2 mm, so the height 0 that stands for "no labels" in PltContents comes
    // from the label box and not from here.
    labelHeight_ = lengthSpin(2, 60, initialLabelMm);
    labelHeightLabel_ = new QLabel(QStringLiteral("Altura da fonte"));
    form->addRow(labelHeightLabel_, labelHeight_);
    box->addLayout(form);
    contentsHint_ = hintLabel();
    box->addWidget(contentsHint_);

    setNames({{contentsGroup_, "contentsGroup"},
              {contour_, "contour"},
              {internals_, "internals"},
              {grain_, "grain"},
              {frame_, "frame"},
              {labels_, "labels"},
              {type_, "type"},
              {size_, "size"},
              {model_, "model"},
              {copy_, "copy"},
              {labelHeight_, "labelHeight"},
              {contentsHint_, "contentsHint"}});
}

// One pair of factors for the whole dialog, not one per format. The note's example is 1000 / 998 =
// 1.0020, entered as 100.20 %.
void PltExportDialog::buildCalibrationGroup(const OutputSettings& s)
{
    calibrationGroup_ = new QGroupBox(QStringLiteral("Calibração do plotter"));
    auto* form = new QFormLayout(calibrationGroup_);
    scaleX_ = percentSpin(s.scaleXPercent);
    scaleY_ = percentSpin(s.scaleYPercent);
    form->addRow(QStringLiteral("Fator X (comprimento)"), scaleX_);
    form->addRow(QStringLiteral("Fator Y (largura)"), scaleY_);
    auto* note = new QLabel(
        QStringLiteral("Plote um quadrado de 1 m, meça e ajuste: medido 998 mm → 100,20%."));
    note->setWordWrap(true);
    form->addRow(note);

    setNames({{calibrationGroup_, "calibrationGroup"}, {scaleX_, "scaleX"}, {scaleY_, "scaleY"}});
}

PltContents PltExportDialog::contentsFor(int format) const
{
    PltContents c;
    c.contour = contour_->isChecked();
    c.internals = internals_->isChecked();
    c.grain = grain_->isChecked();
    c.frame = frame_->isChecked();
    // The height doubles as the switch: 0 says that no label is written, whatever the label parts
    // below hold.
    c.labelMm = labels_->isChecked() ? labelHeight_->value() : 0;
    c.type = type_->isChecked();
    c.size = size_->isChecked();
    c.model = model_->isChecked();
    c.copy = copy_->isChecked();
    // The grain and label boxes are hidden for the cutter formats but still hold a state, for
    // instance from stored settings. It is overridden here so that a hidden tick cannot reach a
    // cutter file.
    if (isCutter(format)) {
        c.grain = false;
        c.labelMm = 0;
    }
    return c;
}

// The reverse of contentsFor(). A height of 0 unticks the labels but leaves the height box alone:
// after 8 mm in one format, switching to one without labels still leaves 8 there for when they are
// ticked again.
void PltExportDialog::showContents(const PltContents& c)
{
    contour_->setChecked(c.contour);
    internals_->setChecked(c.internals);
    grain_->setChecked(c.grain);
    frame_->setChecked(c.frame);
    labels_->setChecked(c.labelMm > 0);
    if (c.labelMm > 0)
        labelHeight_->setValue(c.labelMm);
    type_->setChecked(c.type);
    size_->setChecked(c.size);
    model_->setChecked(c.model);
    copy_->setChecked(c.copy);
}

void PltExportDialog::formatChanged(int format)
{
    // The controls still hold the choices of the format being left, so they are stored under its
    // number before showContents() overwrites them. On the first call shownFormat_ is -1 and there
    // is nothing to store.
    if (shownFormat_ >= 0)
        formatContents_[static_cast<size_t>(shownFormat_)] = contentsFor(shownFormat_);
    shownFormat_ = format;
    showContents(formatContents_[static_cast<size_t>(format)]);
    contentsGroup_->setTitle(
        QStringLiteral("O que vai no arquivo · %1").arg(tr8(formatName(format))));
    showFormatParts(format);
}

// Changes only visibility and hint texts, not the ticks nor shownFormat_, so wantedHeight() can
// run it over all formats without losing a choice.
void PltExportDialog::showFormatParts(int format)
{
    const bool cutter = isCutter(format);
    for (QWidget* w : std::initializer_list<QWidget*>{grain_, labels_, type_, size_, model_, copy_,
                                                      labelHeight_, labelHeightLabel_})
        w->setVisible(!cutter);
    const char* hint = format == kFormatIso6983   ? kIsoCutHint
                       : format == kFormatIsoFaca ? kFacaCutHint
                       : format == kFormatDxfAama ? kDxfHint
                                                  : "";
    contentsHint_->setText(tr8(hint));
    // Hidden when empty, as for the plot formats, so that a blank line takes no room in the group.
    contentsHint_->setVisible(!contentsHint_->text().isEmpty());

    const bool plotter = isPlot(format);
    paperGroup_->setVisible(plotter);
    infoGroup_->setVisible(plotter);
    // The factors also go into the ISO 6983 and ISO Faca records, so only DXF-AAMA hides them.
    calibrationGroup_->setVisible(format != kFormatDxfAama);
    isoGroup_->setVisible(format == kFormatIso6983);
    dxfGroup_->setVisible(format == kFormatDxfAama);
    facaGroup_->setVisible(format == kFormatIsoFaca);
    formatHint_->setText(tr8(kFormats[format].hint));
}

// Disabled parts keep their ticks, so they come back as they were when the labels are ticked
// again.
void PltExportDialog::enableLabelFields()
{
    const bool on = labels_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{type_, size_, model_, copy_, labelHeight_})
        w->setEnabled(on);
}

int PltExportDialog::outputFormat() const
{
    return format_->currentData().toInt();
}

PltContents PltExportDialog::contents() const
{
    return contentsFor(outputFormat());
}

void PltExportDialog::saveSettings() const
{
    const PltOptions o = pltOptions();
    OutputSettings s;
    s.format = outputFormat();
    // A cutter format or DXF does not replace the stored plot format, so the batch queue's plots
    // keep their HP-GL variant.
    s.pltFormat = isPlot(s.format) ? s.format : pltFormat_;
    s.paper = o.paper;
    s.margin = o.margin;
    s.overlap = o.overlap;
    s.marks = o.marks;
    s.scaleXPercent = scaleX_->value();
    s.scaleYPercent = scaleY_->value();
    s.separateFiles = separateFiles();
    s.contents = formatContents_;
    // The array entry of the format on show is refreshed only when the format changes, so the live
    // controls are written over it here. Without this, the latest ticks would be lost on saving.
    s.contents[static_cast<size_t>(s.format)] = contents();
    s.iso = isoProfile();
    const FacaOptions f = facaOptions();
    s.facaNotches = f.notches;
    s.facaDepth = f.depth;
    s.facaFlipY = f.flipY;
    s.facaExtension = facaExtension().toStdString();
    saveOutputSettings(s);
    // The information block is stored apart from the output settings. Its switch is taken from the
    // box itself and not from markerInfoEnabled(), which also depends on the format and would turn
    // the block off for later plots when a cutter file is saved.
    savePltInfoBlock({infoOn_->isChecked(), o.infoPlace, o.infoTextMm});
}
