/*
 * Lists the stored grading rules and lets the user save, apply or delete one while a modal dialog
 * runs. The grading point is read once at the start and decides whether storing and applying are
 * enabled. Each button handler loads the rules again; storing and deleting then save the whole
 * object and refill the list, so the list follows the setting. Applying goes through the canvas,
 * which may refuse, and a successful application closes the dialog. The text for the caller
 * travels in a local string that the apply handler fills, not in the dialog's result code.
 */
#include "ui/pattern/dialogs/grading_rules_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/drafting/draft_canvas.h"
#include "ui/drafting/tools/grade_tool.h"
#include "ui/foundation/localize.h"
#include "ui/pattern/dialogs/internal/ask_text.h"
#include "ui/pattern/model/grading_rules.h"

namespace pattern_page {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("GradingRules", text);
}

QString currentRule(const QListWidget* list)
{
    // The name comes from the item's user data, because the visible text also holds the offsets.
    // Without a current item the result is empty.
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

} // namespace

void fillGradingRuleList(QListWidget* list)
{
    // Clearing also drops the current item and no new one is set here, which is why the handlers
    // that need a rule check for one.
    list->clear();
    const QJsonObject rules = loadGradingRules();
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        auto* item = new QListWidgetItem(gradingRuleText(it.key(), it.value().toObject()), list);
        item->setData(Qt::UserRole, it.key());
    }
}

QString showGradingRules(QWidget* parent, DraftCanvas& canvas)
{
    // The canvas must have a GradeTool: the pointer is dereferenced at once.
    const drafting::GradeTool& grade = *canvas.tool<drafting::GradeTool>();
    const QString pieceId = grade.gradingPiece();
    const int point = grade.gradingVertex();
    // Vertices count from 0 and a negative one means none, so vertex 0 is a valid choice; the
    // label shows it as point 1.
    const bool chosen = !pieceId.isEmpty() && point >= 0;
    const QString title = tr("Regras de gradação");
    QString report;

    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.resize(520, 320);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(
        chosen ? tr("Ponto atual: %1 do molde escolhido na ferramenta Graduar.").arg(point + 1)
               : tr("Escolha um ponto com a ferramenta Graduar (Y) para guardar ou aplicar uma "
                    "regra."),
        &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* list = new QListWidget(&dialog);
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    auto* store = new QPushButton(tr("Guardar a do ponto…"), &dialog);
    auto* apply = new QPushButton(tr("Aplicar no ponto"), &dialog);
    auto* remove = new QPushButton(tr("Apagar"), &dialog);
    auto* close = new QPushButton(tr("Fechar"), &dialog);
    store->setEnabled(chosen);
    apply->setEnabled(chosen);
    row->addWidget(store);
    row->addWidget(apply);
    row->addWidget(remove);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    // Why the chosen rule could not be applied to the point.
    auto* refusal = new QLabel(&dialog);
    // The object name is how the tests find this label.
    refusal->setObjectName(QStringLiteral("regraRecusada"));
    refusal->setProperty("role", QStringLiteral("error"));
    refusal->setWordWrap(true);
    refusal->hide();
    layout->addWidget(refusal);
    fillGradingRuleList(list);

    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The handlers capture this function's locals by reference. That holds because exec keeps the
    // function running for as long as the buttons can be clicked.
    QObject::connect(store, &QPushButton::clicked, &dialog, [&] {
        // Read at the click, not when the dialog opens, so a grading changed in between is the one
        // stored.
        const drafting::PointGrading table = canvas.pointGrading(pieceId, point);
        if (table.empty()) {
            localize::information(&dialog, title, tr("Esse ponto ainda não tem regra."));
            return;
        }
        // Cancel and a blank name both end as an empty string and store nothing. "  Manga base "
        // is stored as "Manga base".
        const QString name =
            askText(&dialog, title, tr("Nome da regra (ex.: Cintura frente)"), QString())
                .value_or(QString())
                .trimmed();
        if (name.isEmpty())
            return;
        QJsonObject rules = loadGradingRules();
        // insert replaces a rule of the same name without asking.
        rules.insert(name, gradingRuleOf(table));
        saveGradingRules(rules);
        fillGradingRuleList(list);
    });
    QObject::connect(apply, &QPushButton::clicked, &dialog, [&] {
        if (!list->currentItem())
            return;
        const pattern::Draft& draft = canvas.draft();
        // The rule is matched against the draft's sizes. For PP, P, M, G, GG with base M, a rule
        // for P, M and G gives a table of P and G only, and missing is 2 (PP and GG).
        const RuleApplication applied =
            applyGradingRule(loadGradingRules().value(currentRule(list)).toObject(), draft.sizes,
                             draft.baseSize);
        if (applied.table.empty()) {
            localize::information(&dialog, title,
                                  tr("Os tamanhos da regra não batem com os desta modelagem."));
            return;
        }
        QString why;
        // Only a false result that comes with a reason counts as a refusal and keeps the dialog
        // open for another choice.
        if (!canvas.setPointGrading(pieceId, point, applied.table, QString(), &why) &&
            !why.isEmpty()) {
            refusal->setText(why);
            refusal->show();
            return;
        }
        // Set only past the refusal check, so a refused rule leaves the report empty.
        if (applied.missing > 0)
            report = tr("Regra aplicada; %1 tamanho(s) desta modelagem não estavam na regra.")
                         .arg(applied.missing);
        dialog.accept();
    });
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
        if (!list->currentItem())
            return;
        QJsonObject rules = loadGradingRules();
        rules.remove(currentRule(list));
        saveGradingRules(rules);
        fillGradingRuleList(list);
    });
    dialog.exec();
    return report;
}

} // namespace pattern_page
