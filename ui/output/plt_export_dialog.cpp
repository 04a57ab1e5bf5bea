#include "ui/output/plt_export_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/units/units.h"
#include "io/export/plt_strips.h"
#include "marker/print/print_options.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/output/plt_info_dialog.h"

namespace {

struct FormatText
{
    const char* entry;
    const char* hint;
};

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

const char* const kDxfText =
    "Cada peça vira um bloco AAMA já na posição do encaixe: contorno na camada 1, fio na camada "
    "7, linhas internas na camada 8, piques na camada 4, recortes fechados na camada 11 e os "
    "textos Piece Name, Size e Style Name. O retângulo do risco (a borda do tecido) vai na "
    "camada RISCO. Importe no software da mesa pela opção DXF-AAMA (não pela de \"DXF de "
    "engenharia\").";

const char* const kFacaText =
    "Arquivo numa linha só, em 0,1 mm: H1*ZX0*G71… N1… M14 (desce) … M15 (sobe) … M19 (pique) "
    "… QX<comprimento>Y0*M00. A faca corta o contorno e, quando marcadas, as linhas internas; o "
    "retângulo do risco não vai para o arquivo; peças fora do tecido ficam de fora. Teste com um "
    "risco em papel antes de cortar tecido.";

const double kPaperWidths[] = {900, 1000, 1200, 1300, 1550, 1650, 1800, 1850, 2000, 2200};

QString tr8(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

bool isCutter(int format)
{
    return format == kFormatIso6983 || format == kFormatIsoFaca;
}

bool isPlot(int format)
{
    return format == kFormatHpgl || format == kFormatHpgl2;
}

QString paperEntry(double mm)
{
    return QStringLiteral("%1 m").arg(QLocale().toString(mm / 1000, 'f', 2));
}

QLabel* hintLabel(const QString& text = QString())
{
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setProperty("role", QStringLiteral("hint"));
    return l;
}

units::LengthSpin* lengthSpin(double min, double max, double value)
{
    auto* s = new units::LengthSpin;
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

QDoubleSpinBox* percentSpin(double value)
{
    auto* s = new QDoubleSpinBox;
    s->setRange(90, 110);
    s->setDecimals(2);
    s->setSuffix(QStringLiteral(" %"));
    s->setValue(value);
    return s;
}

// Selects the entry whose data is `data`, else the first.
void selectData(QComboBox* combo, const QVariant& data)
{
    combo->setCurrentIndex(std::max(combo->findData(data), 0));
}

QString trimmedText(const QLineEdit* e)
{
    return e->text().trimmed();
}

} // namespace

std::optional<double> parsePaperWidth(const QString& text)
{
    QString t = text;
    t.remove(QStringLiteral("mm"));
    t.remove(QLatin1Char('m'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t = t.trimmed();
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v < 10 ? v * 1000 : v;
}

PltExportDialog::PltExportDialog(double fabricWidthMm, double defaultLabelMm, QWidget* parent)
    : QDialog(parent), fabricWidth_(fabricWidthMm)
{
    setWindowTitle(QStringLiteral("Saída para plotter e mesa de corte"));

    const OutputSettings s = loadOutputSettings(defaultLabelMm);
    formatContents_ = s.contents;
    pltFormat_ = s.pltFormat;

    auto* root = new QVBoxLayout(this);
    root->setSpacing(12);
    auto* formatRow = new QFormLayout;
    format_ = new QComboBox;
    for (int f = 0; f < kFormatCount; ++f)
        format_->addItem(tr8(kFormats[f].entry), f);
    format_->setCurrentIndex(s.format);
    // The list drops below the box, every entry in the same place whichever format is chosen
    // (the default puts the chosen entry over the box, moving the others with each choice).
    format_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    formatRow->addRow(QStringLiteral("Formato de saída"), format_);
    root->addLayout(formatRow);
    formatHint_ = hintLabel();
    root->addWidget(formatHint_);

    scroll_ = new QScrollArea;
    QScrollArea* scroll = scroll_;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    QWidget* content = content_;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 6, 0);
    scroll->setWidget(content);
    root->addWidget(scroll, 1);

    buildPaperGroup(s);
    const double hpglLabel = s.contents[kFormatHpgl].labelMm;
    buildContentsGroup(hpglLabel > 0 ? hpglLabel : defaultLabelMm);
    buildCalibrationGroup(s);
    buildInfoGroup(loadPltInfoBlock());
    buildIsoGroup(s.iso);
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

    // Names for the style sheet and for tests.
    format_->setObjectName(QStringLiteral("format"));
    paper_->setObjectName(QStringLiteral("paper"));
    margin_->setObjectName(QStringLiteral("margin"));
    overlap_->setObjectName(QStringLiteral("overlap"));
    marks_->setObjectName(QStringLiteral("marks"));
    oneFile_->setObjectName(QStringLiteral("oneFile"));
    fileEach_->setObjectName(QStringLiteral("fileEach"));
    contour_->setObjectName(QStringLiteral("contour"));
    internals_->setObjectName(QStringLiteral("internals"));
    grain_->setObjectName(QStringLiteral("grain"));
    frame_->setObjectName(QStringLiteral("frame"));
    labels_->setObjectName(QStringLiteral("labels"));
    type_->setObjectName(QStringLiteral("type"));
    size_->setObjectName(QStringLiteral("size"));
    model_->setObjectName(QStringLiteral("model"));
    copy_->setObjectName(QStringLiteral("copy"));
    labelHeight_->setObjectName(QStringLiteral("labelHeight"));
    scaleX_->setObjectName(QStringLiteral("scaleX"));
    scaleY_->setObjectName(QStringLiteral("scaleY"));
    infoOn_->setObjectName(QStringLiteral("infoOn"));
    infoPlace_->setObjectName(QStringLiteral("infoPlace"));
    infoText_->setObjectName(QStringLiteral("infoText"));
    isoExtension_->setObjectName(QStringLiteral("isoExtension"));
    isoDown_->setObjectName(QStringLiteral("isoDown"));
    isoUp_->setObjectName(QStringLiteral("isoUp"));
    isoRapid_->setObjectName(QStringLiteral("isoRapid"));
    isoFeed_->setObjectName(QStringLiteral("isoFeed"));
    isoFeedRate_->setObjectName(QStringLiteral("isoFeedRate"));
    isoDecimals_->setObjectName(QStringLiteral("isoDecimals"));
    isoNumbers_->setObjectName(QStringLiteral("isoNumbers"));
    isoComments_->setObjectName(QStringLiteral("isoComments"));
    isoHeader_->setObjectName(QStringLiteral("isoHeader"));
    isoFooter_->setObjectName(QStringLiteral("isoFooter"));
    facaNotches_->setObjectName(QStringLiteral("facaNotches"));
    facaDepth_->setObjectName(QStringLiteral("facaDepth"));
    facaExtension_->setObjectName(QStringLiteral("facaExtension"));
    facaFlip_->setObjectName(QStringLiteral("facaFlip"));
    paperGroup_->setObjectName(QStringLiteral("paperGroup"));
    contentsGroup_->setObjectName(QStringLiteral("contentsGroup"));
    calibrationGroup_->setObjectName(QStringLiteral("calibrationGroup"));
    infoGroup_->setObjectName(QStringLiteral("infoGroup"));
    isoGroup_->setObjectName(QStringLiteral("isoGroup"));
    dxfGroup_->setObjectName(QStringLiteral("dxfGroup"));
    facaGroup_->setObjectName(QStringLiteral("facaGroup"));
    contentsHint_->setObjectName(QStringLiteral("contentsHint"));
    enableLabelFields();
    enableInfoGroup();
    updateSummary();
    formatChanged(format_->currentData().toInt());

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const QSize size = openingSize(avail, 0);
    resize(openingSize(avail, wantedHeight(size.width())));
}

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
        root->activate();
        const int contentHeight = content_->hasHeightForWidth() ? content_->heightForWidth(inner)
                                                                : content_->sizeHint().height();
        const int around = root->sizeHint().height() - scroll_->sizeHint().height();
        wanted = std::max(wanted, around + contentHeight + 2 * scroll_->frameWidth());
    }
    showFormatParts(shownFormat_);
    root->activate();
    return wanted;
}

void PltExportDialog::buildPaperGroup(const OutputSettings& s)
{
    paperGroup_ = new QGroupBox(QStringLiteral("Papel do plotter"));
    auto* form = new QFormLayout(paperGroup_);
    paper_ = new QComboBox;
    paper_->setEditable(true);
    paper_->setInsertPolicy(QComboBox::NoInsert);
    paper_->addItem(QStringLiteral("Sem limite (uma faixa)"), 0.0);
    for (double w : kPaperWidths)
        paper_->addItem(paperEntry(w), w);
    if (s.paper > 0 && paper_->findData(s.paper) < 0)
        paper_->addItem(paperEntry(s.paper), s.paper);
    selectData(paper_, s.paper > 0 ? s.paper : 0.0);
    paper_->setToolTip(QStringLiteral(
        "Largura do rolo de papel (boca da plota). Digite outro valor em mm se precisar."));
    form->addRow(QStringLiteral("Largura do papel"), paper_);
    margin_ = lengthSpin(0, 100, s.margin);
    margin_->setToolTip(QStringLiteral("Faixa de cada lado que o plotter não alcança."));
    form->addRow(QStringLiteral("Margem de cada lado"), margin_);
    overlap_ = lengthSpin(0, 200, s.overlap);
    overlap_->setToolTip(
        QStringLiteral("Quanto uma faixa repete da outra na emenda (onde ficam as marcas)."));
    form->addRow(QStringLiteral("Sobreposição na emenda"), overlap_);
    marks_ = lengthSpin(100, 5000, s.marks);
    form->addRow(QStringLiteral("Marca de emenda a cada"), marks_);
    oneFile_ = new QRadioButton(QStringLiteral("Um arquivo: faixas uma depois da outra no rolo"));
    fileEach_ =
        new QRadioButton(QStringLiteral("Um arquivo por faixa (_faixa1.plt, _faixa2.plt…)"));
    auto* files = new QButtonGroup(paperGroup_);
    files->addButton(oneFile_);
    files->addButton(fileEach_);
    (s.separateFiles ? fileEach_ : oneFile_)->setChecked(true);
    form->addRow(oneFile_);
    form->addRow(fileEach_);
    summary_ = new QLabel;
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::RichText);
    summary_->setProperty("role", QStringLiteral("value"));
    form->addRow(summary_);
    drawing_ = new QLabel;
    drawing_->setMinimumHeight(80);
    form->addRow(drawing_);
}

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
    labelHeight_ = lengthSpin(2, 60, initialLabelMm);
    labelHeightLabel_ = new QLabel(QStringLiteral("Altura da fonte"));
    form->addRow(labelHeightLabel_, labelHeight_);
    box->addLayout(form);
    contentsHint_ = hintLabel();
    box->addWidget(contentsHint_);
}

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
}

void PltExportDialog::buildInfoGroup(const PltInfoBlock& block)
{
    infoGroup_ = new QGroupBox(QStringLiteral("Informações do risco no PLT"));
    auto* grid = new QGridLayout(infoGroup_);
    infoOn_ =
        new QCheckBox(QStringLiteral("Escrever aproveitamento, peças, cliente, modelo… no risco"));
    infoOn_->setChecked(block.on);
    grid->addWidget(infoOn_, 0, 0, 1, 4);
    infoPlace_ = new QComboBox;
    infoPlace_->addItem(QStringLiteral("No início do risco"), 0);
    infoPlace_->addItem(QStringLiteral("No fim do risco"), 1);
    infoPlace_->addItem(QStringLiteral("Na parte superior (fora da ourela)"), 2);
    infoPlace_->addItem(QStringLiteral("Na parte inferior (fora da ourela)"), 3);
    selectData(infoPlace_, block.place);
    infoText_ = lengthSpin(2, 50, block.textMm);
    grid->addWidget(new QLabel(QStringLiteral("Posição")), 1, 0);
    grid->addWidget(infoPlace_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Altura da letra")), 1, 2);
    grid->addWidget(infoText_, 1, 3);
    auto* choose = new QPushButton(QStringLiteral("Escolher informações…"));
    choose->setObjectName(QStringLiteral("chooseInfo"));
    grid->addWidget(choose, 2, 0, 1, 2);
    infoLine_ = hintLabel();
    grid->addWidget(infoLine_, 3, 0, 1, 4);
    connect(choose, &QPushButton::clicked, this, [this] {
        editPltInfoOptions(this);
        updateSummary();
    });
}

void PltExportDialog::buildIsoGroup(const IsoProfile& p)
{
    isoGroup_ = new QGroupBox(QStringLiteral("Perfil da mesa de corte (ISO 6983)"));
    auto* form = new QFormLayout(isoGroup_);
    isoExtension_ = new QComboBox;
    for (const char* ext : {"iso", "txt", "cut", "nc"})
        isoExtension_->addItem(QLatin1Char('.') + QLatin1String(ext), QLatin1String(ext));
    selectData(isoExtension_, QString::fromStdString(p.extension));
    form->addRow(QStringLiteral("Extensão do arquivo"), isoExtension_);
    auto line = [form](const char* label) {
        auto* e = new QLineEdit;
        form->addRow(tr8(label), e);
        return e;
    };
    isoDown_ = line("Desce a faca");
    isoUp_ = line("Sobe a faca");
    isoRapid_ = line("Deslocamento (faca em cima)");
    isoFeed_ = line("Corte");
    isoFeedRate_ = new QDoubleSpinBox;
    isoFeedRate_->setRange(0, 200000);
    isoFeedRate_->setDecimals(0);
    isoFeedRate_->setSuffix(QStringLiteral(" mm/min"));
    isoFeedRate_->setSpecialValueText(QStringLiteral("não escrever"));
    form->addRow(QStringLiteral("Velocidade (F)"), isoFeedRate_);
    isoDecimals_ = new QSpinBox;
    isoDecimals_->setRange(0, 4);
    form->addRow(QStringLiteral("Casas decimais"), isoDecimals_);
    isoNumbers_ = new QCheckBox(QStringLiteral("Numerar linhas (N10, N20…)"));
    form->addRow(isoNumbers_);
    isoComments_ = new QCheckBox(QStringLiteral("Comentários (nome e tamanho de cada peça)"));
    form->addRow(isoComments_);
    isoHeader_ = new QPlainTextEdit;
    isoHeader_->setMaximumHeight(70);
    form->addRow(QStringLiteral("Início do arquivo"), isoHeader_);
    isoFooter_ = new QPlainTextEdit;
    isoFooter_->setMaximumHeight(56);
    form->addRow(QStringLiteral("Fim do arquivo"), isoFooter_);
    auto* reset = new QPushButton(QStringLiteral("Voltar ao padrão genérico"));
    reset->setObjectName(QStringLiteral("isoReset"));
    form->addRow(reset);
    connect(reset, &QPushButton::clicked, this, &PltExportDialog::resetIsoProfile);

    showIsoCodes(p);
}

void PltExportDialog::buildFacaGroup(const OutputSettings& s)
{
    dxfGroup_ = new QGroupBox(QStringLiteral("DXF-AAMA do risco"));
    auto* dxf = new QVBoxLayout(dxfGroup_);
    auto* dxfText = new QLabel(tr8(kDxfText));
    dxfText->setWordWrap(true);
    dxf->addWidget(dxfText);

    facaGroup_ = new QGroupBox(QStringLiteral("ISO Faca (M14/M15) · mesas de corte"));
    auto* form = new QFormLayout(facaGroup_);
    facaNotches_ =
        new QCheckBox(QStringLiteral("Cortar os piques (a faca entra na borda e volta)"));
    facaNotches_->setChecked(s.facaNotches);
    form->addRow(facaNotches_);
    facaDepth_ = lengthSpin(0, 20, s.facaDepth);
    facaDepth_->setSpecialValueText(QStringLiteral("a do molde"));
    facaDepth_->setToolTip(QStringLiteral(
        "Profundidade do pique. \"a do molde\" usa a medida que veio no arquivo importado (nos "
        "arquivos reais que analisamos: 4 mm ou 7 mm)."));
    form->addRow(QStringLiteral("Profundidade do pique"), facaDepth_);
    facaExtension_ = new QComboBox;
    for (const char* ext : {"txt", "cut", "iso"})
        facaExtension_->addItem(QLatin1Char('.') + QLatin1String(ext), QLatin1String(ext));
    selectData(facaExtension_, QString::fromStdString(s.facaExtension));
    form->addRow(QStringLiteral("Extensão do arquivo"), facaExtension_);
    facaFlip_ = new QCheckBox(QStringLiteral("Inverter a largura (Y = 0 na outra ourela)"));
    facaFlip_->setChecked(!s.facaFlipY);
    form->addRow(facaFlip_);
    auto* text = new QLabel(tr8(kFacaText));
    text->setWordWrap(true);
    form->addRow(text);
}

PltContents PltExportDialog::contentsFor(int format) const
{
    PltContents c;
    c.contour = contour_->isChecked();
    c.internals = internals_->isChecked();
    c.grain = grain_->isChecked();
    c.frame = frame_->isChecked();
    c.labelMm = labels_->isChecked() ? labelHeight_->value() : 0;
    c.type = type_->isChecked();
    c.size = size_->isChecked();
    c.model = model_->isChecked();
    c.copy = copy_->isChecked();
    if (isCutter(format)) {
        c.grain = false;
        c.labelMm = 0;
    }
    return c;
}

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
    if (shownFormat_ >= 0)
        formatContents_[static_cast<size_t>(shownFormat_)] = contentsFor(shownFormat_);
    shownFormat_ = format;
    showContents(formatContents_[static_cast<size_t>(format)]);
    contentsGroup_->setTitle(
        QStringLiteral("O que vai no arquivo · %1").arg(tr8(formatName(format))));
    showFormatParts(format);
}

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
    contentsHint_->setVisible(!contentsHint_->text().isEmpty());

    const bool plotter = format == kFormatHpgl || format == kFormatHpgl2;
    paperGroup_->setVisible(plotter);
    infoGroup_->setVisible(plotter);
    calibrationGroup_->setVisible(format != kFormatDxfAama);
    isoGroup_->setVisible(format == kFormatIso6983);
    dxfGroup_->setVisible(format == kFormatDxfAama);
    facaGroup_->setVisible(format == kFormatIsoFaca);
    formatHint_->setText(tr8(kFormats[format].hint));
}

void PltExportDialog::enableLabelFields()
{
    const bool on = labels_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{type_, size_, model_, copy_, labelHeight_})
        w->setEnabled(on);
}

void PltExportDialog::enableInfoGroup()
{
    const bool on = infoOn_->isChecked();
    for (QWidget* w : infoGroup_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != infoOn_)
            w->setEnabled(on);
}

void PltExportDialog::showIsoCodes(const IsoProfile& p)
{
    isoDown_->setText(QString::fromStdString(p.down));
    isoUp_->setText(QString::fromStdString(p.up));
    isoRapid_->setText(QString::fromStdString(p.rapid));
    isoFeed_->setText(QString::fromStdString(p.feed));
    isoHeader_->setPlainText(QString::fromStdString(p.header));
    isoFooter_->setPlainText(QString::fromStdString(p.footer));
    isoDecimals_->setValue(p.decimals);
    isoNumbers_->setChecked(p.numbers);
    isoComments_->setChecked(p.comments);
    isoFeedRate_->setValue(p.feedRate);
}

void PltExportDialog::resetIsoProfile()
{
    showIsoCodes(genericIsoProfile());
}

int PltExportDialog::outputFormat() const
{
    return format_->currentData().toInt();
}

PltContents PltExportDialog::contents() const
{
    return contentsFor(outputFormat());
}

PltOptions PltExportDialog::pltOptions() const
{
    PltOptions o;
    double w = paper_->currentData().toDouble();
    const QString typed = paper_->currentText().trimmed();
    if (!typed.isEmpty() && paper_->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        if (const std::optional<double> parsed = parsePaperWidth(typed))
            w = *parsed;
    o.paper = w;
    o.margin = margin_->value();
    o.overlap = overlap_->value();
    o.marks = marks_->value();
    o.contents = contents();
    o.scaleX = scaleX_->value() / 100;
    o.scaleY = scaleY_->value() / 100;
    o.hpgl2 = outputFormat() == kFormatHpgl2;
    o.infoPlace = infoPlace_->currentData().toInt();
    o.infoTextMm = infoText_->value();
    return o;
}

PltOptions PltExportDialog::lastPltOptions() const
{
    PltOptions o = pltOptions();
    const int shown = outputFormat();
    const bool plot = isPlot(shown);
    const int format = plot ? shown : pltFormat_;
    o.contents = plot ? contents() : formatContents_[static_cast<size_t>(format)];
    o.hpgl2 = format == kFormatHpgl2;
    return o;
}

IsoProfile PltExportDialog::isoProfile() const
{
    IsoProfile p = genericIsoProfile();
    p.extension = isoExtension_->currentData().toString().toStdString();
    p.header = isoHeader_->toPlainText().toStdString();
    p.footer = isoFooter_->toPlainText().toStdString();
    p.rapid = trimmedText(isoRapid_).toStdString();
    p.feed = trimmedText(isoFeed_).toStdString();
    p.down = trimmedText(isoDown_).toStdString();
    p.up = trimmedText(isoUp_).toStdString();
    p.decimals = isoDecimals_->value();
    p.numbers = isoNumbers_->isChecked();
    p.comments = isoComments_->isChecked();
    p.feedRate = isoFeedRate_->value();
    p.scaleX = scaleX_->value() / 100;
    p.scaleY = scaleY_->value() / 100;
    return p;
}

FacaOptions PltExportDialog::facaOptions() const
{
    FacaOptions f;
    f.notches = facaNotches_->isChecked();
    f.depth = facaDepth_->value();
    f.flipY = !facaFlip_->isChecked();
    f.scaleX = scaleX_->value() / 100;
    f.scaleY = scaleY_->value() / 100;
    return f;
}

QString PltExportDialog::facaExtension() const
{
    return facaExtension_->currentData().toString();
}

bool PltExportDialog::separateFiles() const
{
    return fileEach_->isChecked();
}

bool PltExportDialog::markerInfoEnabled() const
{
    return infoOn_->isChecked() && isPlot(outputFormat());
}

void PltExportDialog::saveSettings() const
{
    const PltOptions o = pltOptions();
    OutputSettings s;
    s.format = outputFormat();
    s.pltFormat = isPlot(s.format) ? s.format : pltFormat_;
    s.paper = o.paper;
    s.margin = o.margin;
    s.overlap = o.overlap;
    s.marks = o.marks;
    s.scaleXPercent = scaleX_->value();
    s.scaleYPercent = scaleY_->value();
    s.separateFiles = separateFiles();
    s.contents = formatContents_;
    s.contents[static_cast<size_t>(s.format)] = contents();
    s.iso = isoProfile();
    const FacaOptions f = facaOptions();
    s.facaNotches = f.notches;
    s.facaDepth = f.depth;
    s.facaFlipY = f.flipY;
    s.facaExtension = facaExtension().toStdString();
    saveOutputSettings(s);
    savePltInfoBlock({infoOn_->isChecked(), o.infoPlace, o.infoTextMm});
}

QString PltExportDialog::summaryText() const
{
    return summary_->text();
}

QString PltExportDialog::infoLineText() const
{
    return infoLine_->text();
}

QImage PltExportDialog::stripDrawing() const
{
    return drawing_->pixmap().toImage();
}

void PltExportDialog::updateSummary()
{
    const PltOptions o = pltOptions();

    const PrintOptions info = loadPltInfoOptions();
    QStringList names;
    const std::pair<bool, const char*> items[] = {
        {info.client, "cliente"},
        {info.utilization, "aproveitamento e peças"},
        {info.lengthWidth, "comprimento e largura"},
        {info.consumption, "consumo"},
        {info.gradeLine, "modelo e grade"},
        {info.fabric, "tecido"},
        {info.date, "data"},
    };
    for (const auto& [on, name] : items)
        if (on)
            names << tr8(name);
    QString line = names.isEmpty()
                       ? QStringLiteral("Nenhuma informação marcada.")
                       : QStringLiteral("Sai: %1…").arg(names.join(QStringLiteral(", ")));
    // The block's room is judged with one line per chosen item: the real lines come from the
    // marker when the file is written, and without any lines the block would take no room.
    PltOptions withBlock = o;
    for (const QString& name : names)
        withBlock.infoLines.push_back(name.toStdString());
    if (infoOn_->isChecked() && core::plt::infoPlace(fabricWidth_, withBlock) != o.infoPlace)
        line += QStringLiteral(
            "\nO papel não tem sobra fora do tecido: as informações vão para o fim do risco.");
    infoLine_->setText(line);

    const core::plt::StripPlan plan = core::plt::planStrips(fabricWidth_, o);
    QString text;
    if (o.paper <= 0)
        text = QStringLiteral("Sem limite de papel: o risco sai numa faixa só, com %1 de largura.")
                   .arg(units::format(fabricWidth_));
    else if (plan.single)
        text = QStringLiteral("Tecido de %1 cabe no papel (%2 úteis): uma faixa só.")
                   .arg(units::format(fabricWidth_), units::format(plan.usable));
    else
        text = QStringLiteral("Tecido de %1 é maior que o papel útil (%2): <b>%3 faixas</b> de %4, "
                              "com %5 de sobreposição e marcas de emenda numeradas a cada %6.")
                   .arg(units::format(fabricWidth_), units::format(plan.usable))
                   .arg(plan.strips.size())
                   .arg(units::format(plan.strips.front().second - plan.strips.front().first),
                        units::format(o.overlap), units::format(o.marks));
    summary_->setText(text);
    drawing_->setPixmap(QPixmap::fromImage(drawStrips(o)));
}

QImage PltExportDialog::drawStrips(const PltOptions& o) const
{
    const theme::Palette& pal = theme::palette();
    QImage image(640, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(pal[1]);
    if (!(fabricWidth_ > 0))
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = 100 / fabricWidth_;
    const QRectF fabric(10, 10, 620, 100);
    p.setPen(QPen(pal[12], 1));
    p.setBrush(pal[4]);
    p.drawRect(fabric);
    const QColor fills[] = {QColor(56, 199, 255, 70), QColor(255, 176, 32, 70),
                            QColor(115, 217, 115, 70), QColor(184, 153, 255, 70)};
    const core::plt::StripPlan plan = core::plt::planStrips(fabricWidth_, o);
    for (size_t i = 0; i < plan.strips.size(); ++i) {
        const auto [start, end] = plan.strips[i];
        const QRectF band(10, 10 + start * s, 620, (end - start) * s);
        p.setPen(Qt::NoPen);
        p.setBrush(fills[i % 4]);
        p.drawRect(band);
        p.setPen(pal[13]);
        p.drawText(band.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Faixa %1").arg(i + 1));
        if (i == 0)
            continue;
        const double y = 10 + (start + o.overlap * 0.5) * s;
        QPen splice(QColor(255, 92, 92), 1, Qt::DashLine);
        p.setPen(splice);
        p.drawLine(QPointF(fabric.left(), y), QPointF(fabric.right(), y));
        p.setPen(QPen(QColor(255, 92, 92), 1));
        for (double x = 40; x < fabric.right(); x += 90) {
            p.drawLine(QPointF(x - 5, y), QPointF(x + 5, y));
            p.drawLine(QPointF(x, y - 5), QPointF(x, y + 5));
        }
    }
    return image;
}
