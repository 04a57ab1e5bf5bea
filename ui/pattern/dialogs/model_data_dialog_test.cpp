/*
 * Checks the model data dialog from the typed text to the draft's model map and the undo stack.
 * Each test prepares the model, sets a handler for the dialog about to open, and then calls
 * editModelData, which blocks until that dialog is closed.
 */
#include "ui/pattern/dialogs/model_data_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/drafting/testing/piece_scenes.h"
#include "ui/pattern/dialogs/testing/dialog_test.h"

namespace {

using testing_support::formField;
using Model = std::map<std::string, std::string>;

// Adds nothing to the base fixture; it gives these tests their own suite name.
class ModelDataDialog : public testing_support::DialogTest
{
};

TEST_F(ModelDataDialog, EmptyDraftConfirmedEmptyMakesNoStep)
{
    // Four loose lines and no pieces, which is what the summary label has to report.
    canvas->setDraft(testing_support::rectangleOfLines());
    onNextDialog([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Propriedades do modelo"));
        for (const char* label : {"Referência", "Descrição", "Coleção", "Cliente", "Modelista",
                                  "Tecido principal"})
            EXPECT_TRUE(formField<QLineEdit>(d, QString::fromUtf8(label))->text().isEmpty());
        EXPECT_TRUE(testing_support::withText<QLabel>(
            d, QString::fromUtf8("0 molde(s) · 4 linha(s) · 1 tamanho(s)")));
        okOf(d)->click();
    });
    EXPECT_TRUE(pattern_page::editModelData(nullptr, *canvas));
    // OK was pressed, yet writing back an equal model must not leave an undo step.
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(ModelDataDialog, FieldsTrimmedEmptiedRemovedOthersKeptAndUndone)
{
    // The first two keys have an editor in the form. The other two do not and must come through
    // unchanged.
    const Model before = {{"referencia", "R-10"}, {"cliente", "Loja X"}, {"ficha_frente", "iVBOR"},
                          {"aviamentos", "5 botões"}};
    canvas->document()->setModelInfo(before);
    const std::size_t steps = undoCount();
    onNextDialog([](QDialog* d) {
        formField<QLineEdit>(d, QString::fromUtf8("Referência"))->setText(QStringLiteral("  R-11 "));
        formField<QLineEdit>(d, QStringLiteral("Cliente"))->clear();
        // Only the outer blanks and line breaks may go; the empty line between the two sentences
        // has to stay.
        formField<QPlainTextEdit>(d, QString::fromUtf8("Observações"))
            ->setPlainText(QStringLiteral("\n  Pregar etiqueta.\n\nLavar antes.  \n"));
        picture(d, "dados_modelo.png");
        okOf(d)->click();
    });
    EXPECT_TRUE(pattern_page::editModelData(nullptr, *canvas));
    // "cliente" is missing altogether: an emptied field removes its key instead of storing an
    // empty text.
    const Model want = {{"referencia", "R-11"},
                        {"ficha_frente", "iVBOR"},
                        {"aviamentos", "5 botões"},
                        {"observacoes", "Pregar etiqueta.\n\nLavar antes."}};
    EXPECT_EQ(draft().model, want);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(lastLabel(), "Dados do modelo");
    canvas->undo();
    EXPECT_EQ(draft().model, before);
}

TEST_F(ModelDataDialog, CancelChangesNothing)
{
    canvas->document()->setModelInfo({{"referencia", "R-10"}});
    const std::size_t steps = undoCount();
    onNextDialog([](QDialog* d) {
        // The handler types but never presses OK, so the dialog has to end unconfirmed.
        formField<QLineEdit>(d, QString::fromUtf8("Referência"))->setText(QStringLiteral("outra"));
    });
    EXPECT_FALSE(pattern_page::editModelData(nullptr, *canvas));
    EXPECT_EQ(draft().model, (Model{{"referencia", "R-10"}}));
    EXPECT_EQ(undoCount(), steps);
}

} // namespace
