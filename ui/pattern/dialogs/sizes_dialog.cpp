/*
 * Builds the sizes dialog, runs it and, on OK, hands the typed list and the chosen base to the
 * canvas. The widgets form a chain: a ready grade writes its sizes into the field, and a change of
 * the field refills the base choice, so the field alone decides the list. The canvas is not
 * changed before the dialog is accepted, which is why cancelling has nothing to take back.
 */
#include "ui/pattern/dialogs/sizes_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/drafting/draft_canvas.h"
#include "ui/foundation/localize.h"
#include "ui/pattern/model/size_list.h"

namespace pattern_page {

namespace {

// The dialog is built in free functions, so no class gives a translation context; this names it.
QString tr(const char* text)
{
    return QCoreApplication::translate("SizesDialog", text);
}

// The size field, as wide as its placeholder: the dialog opens at its size hint, and a line
// edit's hint is 17 characters, which cut the example off in the middle of a word.
class SizeListField : public QLineEdit
{
  public:
    using QLineEdit::QLineEdit;

    QSize sizeHint() const override
    {
        QSize hint = QLineEdit::sizeHint();
        // A fraction of a pixel short elides it too; a space of air keeps it off the frame.
        const int placeholder = static_cast<int>(std::ceil(
            QFontMetricsF(font()).horizontalAdvance(placeholderText() + QLatin1Char(' '))));
        // Only the width beyond the 17 characters is added, which keeps the frame and margins
        // already in the hint. With an x of 7 px and a placeholder of 300 px that is 300 - 119 =
        // 181 px; a short placeholder gives a negative number and adds nothing.
        const int beyond = placeholder - fontMetrics().horizontalAdvance(QLatin1Char('x')) * 17;
        hint.rwidth() += std::max(0, beyond);
        return hint;
    }
};

// The base-size choice refilled from the field, keeping `keep` (its current text, or the
// draft's base at the first fill) or taking the middle size.
void refillBase(QComboBox* base, const QLineEdit* field, const QString& draftBase)
{
    // Read before clear() empties it. After an empty list there is no current text, so the draft's
    // base is tried again.
    const QString keep = base->currentText().isEmpty() ? draftBase : base->currentText();
    // Keeps the passing states of clear() and addItems() from going out as index changes.
    const QSignalBlocker blocker(base);
    base->clear();
    const QStringList sizes = parseSizeList(field);
    base->addItems(sizes);
    base->setCurrentIndex(baseSizeChoice(sizes, keep));
}

} // namespace

QStringList parseSizeList(const QLineEdit* field)
{
    return parseSizeList(field->text());
}

bool editSizes(QWidget* parent, DraftCanvas& canvas)
{
    const pattern::Draft& draft = canvas.draft();
    QDialog dialog(parent);
    dialog.setWindowTitle(tr("Tamanhos da gradação"));
    auto* form = new QFormLayout(&dialog);

    auto* grades = new QComboBox(&dialog);
    for (const ReadyGrade& grade : readyGrades())
        grades->addItem(grade.display, grade.sizes);
    form->addRow(tr("Grade pronta"), grades);

    QStringList current;
    for (const std::string& size : draft.sizes)
        current << QString::fromStdString(size);
    auto* field = new SizeListField(current.join(QLatin1Char(' ')), &dialog);
    field->setObjectName(QStringLiteral("listaTamanhos"));
    field->setPlaceholderText(tr("ex.: P M G GG (separe por espaço ou vírgula)"));
    form->addRow(tr("Tamanhos (do menor ao maior)"), field);

    auto* base = new QComboBox(&dialog);
    base->setObjectName(QStringLiteral("tamanhoBase"));
    form->addRow(tr("Tamanho base (o desenhado)"), base);
    const QString draftBase = QString::fromStdString(draft.baseSize);
    refillBase(base, field, draftBase);

    auto* note = new QLabel(tr("O tamanho base é o que está desenhado. Os outros saem dele pelas "
                               "regras de cada ponto (ferramenta Graduar)."),
                            &dialog);
    note->setWordWrap(true);
    note->setProperty("role", QStringLiteral("note"));
    form->addRow(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    localize::buttons(buttons);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // Connected after the entries are in, because the first addItem() already moves the index from
    // -1 to 0.
    QObject::connect(grades, &QComboBox::currentIndexChanged, &dialog, [grades, field](int i) {
        const QString sizes = grades->itemData(i).toString();
        // The first entry carries no sizes, so returning to it leaves the field alone.
        if (!sizes.isEmpty())
            field->setText(sizes);
    });
    QObject::connect(field, &QLineEdit::textChanged, &dialog,
                     [base, field, draftBase] { refillBase(base, field, draftBase); });

    if (qEnvironmentVariableIsSet("ZQ_TEST_TAMANHOS")) {
        // Set after the connections above, so the base choice follows this text too.
        field->setText(qEnvironmentVariable("ZQ_TEST_TAMANHOS"));
        // The timer fires once exec() runs its event loop; accepting right here would come before
        // the dialog has started.
        QTimer::singleShot(0, &dialog, &QDialog::accept);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    std::vector<std::string> sizes;
    // Parsing again drops repeats and empty parts: "P;M,,G P" gives P, M, G.
    for (const QString& size : parseSizeList(field))
        sizes.push_back(size.toStdString());
    // An empty list leaves the choice without entries, and the base is then stored as an empty
    // string.
    canvas.setSizes(std::move(sizes), base->currentText().toStdString());
    return true;
}

} // namespace pattern_page
