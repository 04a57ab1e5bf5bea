// The groups of the cutter formats: the ISO 6983 profile, the DXF-AAMA note and the ISO Faca
// options; and the records their writers take.
#include "ui/output/plt_export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/foundation/length_spin.h"
#include "ui/output/internal/dialog_parts.h"

using namespace output_dialog;

namespace {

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

// For the one-line codes, where a stray space at either end is not wanted. The header and footer
// are read untrimmed, with their line breaks.
QString trimmedText(const QLineEdit* e)
{
    return e->text().trimmed();
}

} // namespace

void PltExportDialog::buildIsoGroup(const IsoProfile& p)
{
    isoGroup_ = new QGroupBox(QStringLiteral("Perfil da mesa de corte (ISO 6983)"));
    auto* form = new QFormLayout(isoGroup_);
    isoExtension_ = new QComboBox;
    // The dot is only for display: the item's data, the profile and the settings hold the bare
    // extension, so ".nc" on screen is "nc" in the record.
    for (const char* ext : {"iso", "txt", "cut", "nc"})
        isoExtension_->addItem(QLatin1Char('.') + QLatin1String(ext), QLatin1String(ext));
    // Selected here and not in showIsoCodes(), so that going back to the generic profile leaves
    // the chosen extension as it is.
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
    // Shown in place of the minimum, so a rate of 0 reads as "não escrever" and the record carries
    // 0.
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

    // Fills the controls only once all of them exist, since it writes to nearly every one. The
    // reset button goes through the same method, so a new profile field needs its control set in
    // that one place.
    showIsoCodes(p);

    setNames({{isoGroup_, "isoGroup"},
              {isoExtension_, "isoExtension"},
              {isoDown_, "isoDown"},
              {isoUp_, "isoUp"},
              {isoRapid_, "isoRapid"},
              {isoFeed_, "isoFeed"},
              {isoFeedRate_, "isoFeedRate"},
              {isoDecimals_, "isoDecimals"},
              {isoNumbers_, "isoNumbers"},
              {isoComments_, "isoComments"},
              {isoHeader_, "isoHeader"},
              {isoFooter_, "isoFooter"}});
}

// Only a text, with nothing for the user to set: what goes into a DXF file is chosen in the
// contents group.
void PltExportDialog::buildDxfGroup()
{
    dxfGroup_ = new QGroupBox(QStringLiteral("DXF-AAMA do risco"));
    auto* dxf = new QVBoxLayout(dxfGroup_);
    auto* dxfText = new QLabel(tr8(kDxfText));
    dxfText->setWordWrap(true);
    dxf->addWidget(dxfText);
    dxfGroup_->setObjectName(QStringLiteral("dxfGroup"));
}

void PltExportDialog::buildFacaGroup(const OutputSettings& s)
{
    facaGroup_ = new QGroupBox(QStringLiteral("ISO Faca (M14/M15) · mesas de corte"));
    auto* form = new QFormLayout(facaGroup_);
    facaNotches_ =
        new QCheckBox(QStringLiteral("Cortar os piques (a faca entra na borda e volta)"));
    facaNotches_->setChecked(s.facaNotches);
    form->addRow(facaNotches_);
    // The least depth, 0, is shown as "a do molde" and means the depth that came with the piece.
    // facaOptions() passes the 0 on unchanged.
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
    // The box says the opposite of the field: a stored flipY of true leaves it unticked, and
    // facaOptions() negates again, so unticked gives true back. Both negations must stay in step,
    // or each save would flip the width.
    facaFlip_->setChecked(!s.facaFlipY);
    form->addRow(facaFlip_);
    auto* text = new QLabel(tr8(kFacaText));
    text->setWordWrap(true);
    form->addRow(text);

    setNames({{facaGroup_, "facaGroup"},
              {facaNotches_, "facaNotches"},
              {facaDepth_, "facaDepth"},
              {facaExtension_, "facaExtension"},
              {facaFlip_, "facaFlip"}});
}

// Spin boxes clamp what they receive, so a profile with 6 decimals would show 4 and be read back
// as 4. The scale factors of the profile are not shown here; they belong to the calibration group.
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

// Changes the controls only. The stored profile stays as it was until the dialog is saved, so
// Cancel still undoes a reset.
void PltExportDialog::resetIsoProfile()
{
    showIsoCodes(genericIsoProfile());
}

// Starts from the generic profile, so a field without a control here keeps its generic value. The
// codes are taken as typed apart from outer spaces, and an emptied line gives an empty code, not
// the generic one.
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
    // The calibration boxes hold percentages and the writer's record holds factors: 100.20 %
    // becomes 1.002. saveSettings() stores the percentages themselves, so the division is not
    // repeated from one use to the next.
    p.scaleX = scaleX_->value() / 100;
    p.scaleY = scaleY_->value() / 100;
    return p;
}

// Uses the same calibration boxes as isoProfile(), so a correction entered under one cutter format
// also applies to the other.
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

// Without the dot, in the form saveSettings() stores and buildFacaGroup() selects again. The
// extension is not part of FacaOptions, so a caller has to ask for it separately.
QString PltExportDialog::facaExtension() const
{
    return facaExtension_->currentData().toString();
}
