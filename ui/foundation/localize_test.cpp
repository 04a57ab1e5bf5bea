/*
 * Checks the three routes to Portuguese buttons: a direct call on a button box, the
 * application-wide filter when a dialog is shown, and the modal question. The filter, once
 * installed by a test, stays for the rest of the process.
 */
#include "ui/foundation/localize.h"

#include "ui/testing/gui_app.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

namespace {

// Texts of every button of a box, in the box's order.
QStringList textsOf(const QList<QAbstractButton*>& buttons)
{
    QStringList out;
    for (QAbstractButton* b : buttons)
        out << b->text().remove(QLatin1Char('&'));
    return out;
}

} // namespace

TEST(Localize, StandardButtonsSpeakPortuguese)
{
    testing_support::guiApp();
    struct Case
    {
        QDialogButtonBox::StandardButton button;
        const char* text;
    };
    const Case cases[] = {
        {QDialogButtonBox::Ok, "OK"},
        {QDialogButtonBox::Cancel, "Cancelar"},
        {QDialogButtonBox::Yes, "Sim"},
        {QDialogButtonBox::No, "Não"},
        {QDialogButtonBox::Close, "Fechar"},
        {QDialogButtonBox::Save, "Salvar"},
        {QDialogButtonBox::Discard, "Descartar"},
        {QDialogButtonBox::Apply, "Aplicar"},
        {QDialogButtonBox::Help, "Ajuda"},
        {QDialogButtonBox::RestoreDefaults, "Restaurar padrões"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A box with a single button lets the button be fetched by its own value. The filter plays
        // no part here, as the box is never shown.
        QDialogButtonBox box(c.button);
        localize::buttons(&box);
        EXPECT_EQ(box.button(c.button)->text(), QString::fromUtf8(c.text));
    }
    EXPECT_TRUE(localize::buttonText(QDialogButtonBox::NoButton).isEmpty());
}

TEST(Localize, ShownBoxesLoseQtsEnglishButKeepOwnTexts)
{
    QApplication& app = testing_support::guiApp();
    localize::install(&app);
    QDialog dialog;
    auto* box = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes, &dialog);
    // Differs from Qt's "OK", so the filter must leave it alone.
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Salvar arquivo…"));
    // As Qt writes them where its translation is missing.
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    // Setting the English by hand makes the test independent of whether a translation was loaded.
    // The ampersand checks that mnemonics are dropped before comparing.
    box->button(QDialogButtonBox::Yes)->setText(QStringLiteral("&Yes"));
    // The Show events reach the children inside this call, so the texts can be checked right after
    // it.
    dialog.show();
    EXPECT_EQ(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Salvar arquivo…"));
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(box->button(QDialogButtonBox::Yes)->text(), QStringLiteral("Sim"));
}

TEST(Localize, MessageBoxAnswersInPortuguese)
{
    testing_support::guiApp();
    QStringList seen;
    // question blocks until it is answered, so the answer is queued beforehand; the timer fires
    // inside the box's own event loop. The click on No ends that loop and becomes the return
    // value.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = textsOf(box->buttons());
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(localize::question(nullptr, QStringLiteral("Fila"),
                                 QStringLiteral("A fila está rodando. Parar e fechar?")),
              QMessageBox::No);
    // The order of the buttons depends on the platform's layout, so the texts are sorted before
    // comparing.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
}
