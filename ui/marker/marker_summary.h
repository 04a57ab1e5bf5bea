// The marker's summary under the side panel's settings: the sizes table ("Tamanhos"), the
// suppressed pieces with the button of the quantities dialog ("Peças do encaixe"), three state
// lines ("Situação atual"), the last import ("Última importação") and three performance lines
// ("Desempenho (PoC)"). Its rows stand in the side panel's own column (a layout level more
// would take the column one more pass of the event loop to follow a line that grows), its
// widgets children of the panel. It shows what its owner gives it (refresh, the setters) and asks
// for the quantities dialog (piecesDialogRequested). GUI thread only.
#pragma once

#include <QObject>

class Document;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

class MarkerSummary : public QObject
{
    Q_OBJECT

  public:
    // The sections, added to `column`; the widgets are children of `parent`, which owns the
    // summary.
    MarkerSummary(QVBoxLayout* column, QWidget* parent);

    // Suppressed-pieces line, state lines, sizes table and timing line from the document.
    void refresh(const Document& document);
    void setImportInfo(const QString& text);
    void setBenchmarkText(const QString& text);
    void setRendererText(const QString& text);

  signals:
    void piecesDialogRequested();

  private:
    QLabel* sizesLabel_ = nullptr;
    QLabel* suppressedLabel_ = nullptr;
    QLabel* stateLabels_[3] = {};
    QLabel* importLabel_ = nullptr;
    QLabel* timingLabel_ = nullptr;
    QLabel* benchmarkLabel_ = nullptr;
    QLabel* rendererLabel_ = nullptr;
};
