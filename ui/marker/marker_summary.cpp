/*
 * Builds a fixed column of headings and value labels once, then rewrites the label texts as the
 * marker changes. Figures that come from the document are all set by refresh, which reads it
 * during the call and keeps no reference to it. The import, benchmark and renderer lines are set
 * by their own setters and are left alone by refresh. The quantities button passes its click on as
 * a signal, so the dialog itself is opened elsewhere.
 */
#include "ui/marker/marker_summary.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "marker/document.h"
#include "marker/figures.h"
#include "ui/foundation/theme.h"
#include "ui/marker/internal/label_role.h"
#include "ui/marker/internal/panel_parts.h"
#include "ui/marker/side_panel_texts.h"

using panel_parts::sectionLabel;
using panel_parts::valueLabel;
using side_panel::fixed;

// The order of the addWidget calls is the order on screen. The labels belong to the parent widget,
// so the pointers kept here are for updating them, not for deleting them.
MarkerSummary::MarkerSummary(QVBoxLayout* column, QWidget* parent) : QObject(parent)
{
    column->addWidget(sectionLabel(tr("Tamanhos"), parent));
    sizesLabel_ = valueLabel(QString(), parent);
    sizesLabel_->setObjectName(QStringLiteral("sizesLabel"));
    // refresh sets this label's text as markup for a table, so the format is fixed rather than
    // left to Qt's guess from the content.
    sizesLabel_->setTextFormat(Qt::RichText);
    column->addWidget(sizesLabel_);

    column->addWidget(sectionLabel(tr("Peças do encaixe"), parent));
    suppressedLabel_ = valueLabel(QString(), parent);
    suppressedLabel_->setObjectName(QStringLiteral("suppressedLabel"));
    column->addWidget(suppressedLabel_);
    auto* piecesButton = new QPushButton(tr("Quantidades e suprimir peças…"), parent);
    piecesButton->setToolTip(tr("Quantidade de cada peça em cada tamanho; 0 tira do encaixe (ex.: "
                                "o bolso do G). Para tirar só a peça selecionada, use Delete. "
                                "Clique direito no encaixe: Propriedades."));
    column->addWidget(piecesButton);
    connect(piecesButton, &QPushButton::clicked, this, &MarkerSummary::piecesDialogRequested);

    column->addWidget(sectionLabel(tr("Situação atual"), parent));
    // Object names count from 1 and the array from 0: stateLabels_[2], the conflict line, is named
    // stateLabel3.
    for (int i = 0; i < 3; ++i) {
        stateLabels_[i] = valueLabel(QString(), parent);
        stateLabels_[i]->setObjectName(QStringLiteral("stateLabel%1").arg(i + 1));
        stateLabels_[i]->setTextFormat(Qt::PlainText);
        column->addWidget(stateLabels_[i]);
    }

    column->addWidget(sectionLabel(tr("Última importação"), parent));
    importLabel_ = valueLabel(tr("Ctrl+I ou arraste arquivos DXF ou PLT para a janela."), parent);
    importLabel_->setObjectName(QStringLiteral("importLabel"));
    column->addWidget(importLabel_);

    column->addWidget(sectionLabel(tr("Desempenho (PoC)"), parent));
    timingLabel_ = valueLabel(QString(), parent);
    timingLabel_->setObjectName(QStringLiteral("timingLabel"));
    timingLabel_->setTextFormat(Qt::PlainText);
    benchmarkLabel_ = valueLabel(tr("F3 mede o canvas. Resultado aparece aqui."), parent);
    benchmarkLabel_->setObjectName(QStringLiteral("benchmarkLabel"));
    rendererLabel_ = valueLabel(QString(), parent);
    rendererLabel_->setObjectName(QStringLiteral("rendererLabel"));
    column->addWidget(timingLabel_);
    column->addWidget(benchmarkLabel_);
    column->addWidget(rendererLabel_);
}

void MarkerSummary::refresh(const Document& document)
{
    const int suppressed = static_cast<int>(document.suppressed().size());
    suppressedLabel_->setText(
        suppressed > 0 ? tr("%1 peça(s) suprimida(s), fora do encaixe e da saída.").arg(suppressed)
                       : tr("Todas as peças estão no encaixe."));
    // The area comes in square millimetres: 2500000 divided by 1e6 is 2.5 m².
    stateLabels_[0]->setText(tr("%1 peças · área total %2 m²")
                                 .arg(static_cast<int>(document.pieces().size()))
                                 .arg(fixed(document.totalArea() / 1e6, 2)));
    stateLabels_[1]->setText(tr("Tecido %1 de largura · usado %2 m")
                                 .arg(units::format(document.fabricWidth()),
                                      marker_figures::length(document.usedLength(), 1000, 2)));
    const int conflicts = document.conflictCount();
    // The role is set on both outcomes. Setting it on conflicts alone would leave the line styled
    // as a warning after the last conflict is solved.
    setLabelRole(stateLabels_[2], conflicts > 0 ? "warn" : "value");
    stateLabels_[2]->setText(conflicts > 0
                                 ? tr("%1 peça(s) sobreposta(s) ou fora do tecido").arg(conflicts)
                                 : tr("Sem sobreposição, tudo dentro do tecido"));
    // The table is built and recoloured anew at each refresh, so its colours are those of the
    // theme in force at that moment.
    sizesLabel_->setText(theme::recolor(side_panel::sizesTableText(document)));
    timingLabel_->setText(
        tr("Colisão/ímã: última %1 ms · pior %2 ms (meta < 16 ms)")
            .arg(fixed(document.lastSlideMs(), 2), fixed(document.worstSlideMs(), 2)));
}

void MarkerSummary::setImportInfo(const QString& text)
{
    // Replaces the hint the constructor put here, which does not come back.
    importLabel_->setText(text);
}

void MarkerSummary::setBenchmarkText(const QString& text)
{
    benchmarkLabel_->setText(text);
}

void MarkerSummary::setRendererText(const QString& text)
{
    rendererLabel_->setText(text);
}
