/*
 * Lists the document's restore points and lets the user take a new one or go back to one of them.
 * List rows and restore points share the same index, which is what lets the current row be passed
 * straight to the canvas. Taking a point refills the list and leaves the dialog open; a successful
 * return to a point closes it and makes the function return true.
 */
#include "ui/pattern/dialogs/restore_points_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/drafting/draft_canvas.h"
#include "ui/pattern/dialogs/internal/ask_text.h"

namespace pattern_page {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("RestorePoints", text);
}

} // namespace

void fillRestorePointList(QListWidget* list, const DraftCanvas& canvas)
{
    list->clear();
    // Keep one row per point and in this order, without sorting or filtering: the row number is
    // later used as the point's index.
    for (const RestorePoint& point : canvas.document()->restorePoints())
        list->addItem(tr("%1  ·  %2  ·  %3 molde(s)")
                          .arg(point.time, point.name)
                          .arg(point.draft.pieces.size()));
    // In an empty list this passes -1, which means no current row.
    list->setCurrentRow(list->count() - 1);
}

bool showRestorePoints(QWidget* parent, DraftCanvas& canvas)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(tr("Pontos de restauração"));
    dialog.resize(460, 320);
    auto* layout = new QVBoxLayout(&dialog);
    auto* note = new QLabel(tr("Guarde a modelagem como está agora para testar ideias. Voltar a "
                               "um ponto pode ser desfeito (Ctrl+Z). Os pontos valem enquanto o "
                               "programa está aberto."),
                            &dialog);
    note->setWordWrap(true);
    note->setProperty("role", QStringLiteral("note"));
    layout->addWidget(note);
    auto* list = new QListWidget(&dialog);
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    auto* take = new QPushButton(tr("Guardar agora…"), &dialog);
    auto* revert = new QPushButton(tr("Voltar para este"), &dialog);
    auto* close = new QPushButton(tr("Fechar"), &dialog);
    row->addWidget(take);
    row->addWidget(revert);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    fillRestorePointList(list, canvas);

    bool reverted = false;
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(take, &QPushButton::clicked, &dialog, [&] {
        const std::optional<QString> name =
            askText(&dialog, tr("Ponto de restauração"), tr("Nome"),
                    tr("Ponto %1").arg(canvas.document()->restorePoints().size() + 1));
        // Only Cancel stops here; an emptied name box still takes a point, with an empty name.
        if (!name)
            return;
        canvas.document()->addRestorePoint(*name);
        fillRestorePointList(list, canvas);
    });
    QObject::connect(revert, &QPushButton::clicked, &dialog, [&] {
        const int row = list->currentRow();
        // The row is tested first, so -1 never reaches the canvas. If the canvas reports failure,
        // the dialog stays open and the result stays false.
        if (row < 0 || !canvas.revertToRestorePoint(row))
            return;
        reverted = true;
        dialog.accept();
    });
    // The exec result is not needed: reverted alone tells whether the draft went back.
    dialog.exec();
    return reverted;
}

} // namespace pattern_page
