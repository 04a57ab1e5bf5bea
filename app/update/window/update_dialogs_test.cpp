/*
 * Drives the real update dialogs without a user: it builds them, clicks their buttons in code and
 * reads back the answers, saving pictures of them on the way. The offer dialog is shown without
 * exec(), so the tests keep control and can inspect it before and after a click. The last test
 * goes through the updater itself, whose message box blocks, so its answer has to be arranged
 * beforehand. Each test calls guiApp() before it creates a widget, as Qt needs the application
 * object first.
 */
#include "app/update/window/update_dialogs.h"

#include "core/settings/settings_store.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextBrowser>

namespace {

using atualizacao::OfferChoice;
using atualizacao::OfferDialog;

// Takes the texts from offerTexts, so the dialog is tested with what users would read. importante
// is set directly here, where readManifest would decide it from minima. Equal input gives equal
// texts, so the tests call this again for the expected values.
atualizacao::OfferTexts texts(bool important)
{
    atualizacao::Versao v;
    v.versao = QStringLiteral("2026.2");
    v.tamanho = 48200000;
    v.importante = important;
    v.notas = QStringLiteral("Encaixe automático mais rápido em riscos longos.\nCorrige o PLT "
                             "HP-GL/2 com textos acentuados.");
    return atualizacao::offerTexts(v, QStringLiteral("2026"));
}

// Searches children at any depth, so it does not depend on how the layout nests the labels.
QStringList labelTexts(const QWidget& w)
{
    QStringList out;
    for (const QLabel* l : w.findChildren<QLabel*>())
        out.append(l->text());
    return out;
}

} // namespace

TEST(UpdateDialog, ShowsTheVersionWhatChangedAndTheThreeChoices)
{
    testing_support::guiApp();
    OfferDialog dialog(texts(false), true, true, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Versão nova do Talvora"));
    EXPECT_GE(dialog.minimumWidth(), 520);
    const QStringList labels = labelTexts(dialog);
    EXPECT_TRUE(labels.contains(QStringLiteral("O que mudou:")));
    EXPECT_TRUE(labels.contains(texts(false).sizeNote));
    EXPECT_TRUE(dialog.findChild<QTextBrowser*>()->toPlainText().startsWith(
        QStringLiteral("Encaixe automático mais rápido")));
    EXPECT_TRUE(dialog.findChild<QTextBrowser*>()->isReadOnly());
    EXPECT_EQ(dialog.button(OfferChoice::Update)->text(), QStringLiteral("Atualizar agora"));
    EXPECT_EQ(dialog.button(OfferChoice::Later)->text(), QStringLiteral("Depois"));
    EXPECT_EQ(dialog.button(OfferChoice::Skip)->text(), QStringLiteral("Pular esta versão"));
    EXPECT_TRUE(qobject_cast<QPushButton*>(dialog.button(OfferChoice::Update))->isDefault());
    EXPECT_TRUE(dialog.notifyBox()->isChecked());
    testing_support::savePicture(dialog, QStringLiteral("atualizacao_versao_nova.png"));

    const struct
    {
        OfferChoice click;
        bool notify;
    } cases[] = {
        {OfferChoice::Update, true}, {OfferChoice::Later, false}, {OfferChoice::Skip, false}};
    for (const auto& c : cases) {
        // A new dialog for each case, because a click closes the dialog and its choice is
        // remembered.
        OfferDialog d(texts(false), true, true, nullptr);
        d.show();
        // The box starts out checked, so the false cases show that answer() reads its state at the
        // end and not the value given to the constructor.
        d.notifyBox()->setChecked(c.notify);
        d.button(c.click)->click();
        // Depois and Pular esta versão also end as Accepted; only answer() tells the buttons
        // apart.
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.answer().choice, c.click);
        EXPECT_EQ(d.answer().notify, c.notify);
    }
    // Starts with the box unchecked: its state must be reported even when no button was clicked.
    OfferDialog closed(texts(false), true, false, nullptr);
    closed.show();
    closed.reject(); // Esc or the close box
    EXPECT_EQ(closed.answer().choice, OfferChoice::Later);
    EXPECT_FALSE(closed.answer().notify);
}

TEST(UpdateDialog, ImportantVersionWarnsAndCannotBeSkipped)
{
    testing_support::guiApp();
    // The dialog does not work out from the texts whether skipping is allowed, so the caller has
    // to pass false together with the important texts.
    OfferDialog dialog(texts(true), false, true, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Atualização importante do Talvora"));
    EXPECT_EQ(dialog.button(OfferChoice::Skip), nullptr);
    bool warned = false;
    // Text and colour must belong to the same label; finding them on two different labels would
    // not count.
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        warned = warned || (l->text() == texts(true).warning &&
                            l->styleSheet().contains(QStringLiteral("#c0392b")));
    EXPECT_TRUE(warned);
    testing_support::savePicture(dialog, QStringLiteral("atualizacao_importante.png"));
}

TEST(UpdateDialog, DownloadProgressCancels)
{
    testing_support::guiApp();
    // Declared before the progress object and so destroyed after it, which matters because the
    // progress dialog is a member there and a child of this widget too.
    QWidget parent;
    atualizacao::UpdateDialogs dialogs(&parent);
    std::unique_ptr<atualizacao::DownloadProgress> progress = dialogs.progress(
        QStringLiteral("Atualizar o Talvora"), QStringLiteral("Baixando o Talvora 2026.2…"));
    // The wrapper class is private to its source file, so the test reaches the Qt dialog through
    // the parent.
    auto* dialog = parent.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Atualizar o Talvora"));
    EXPECT_EQ(dialog->maximum(), 1000);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    progress->setValue(500);
    progress->setLabel(QStringLiteral("Baixando o Talvora 2026.2… 24.1 de 48.2 MB"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Baixando o Talvora 2026.2… 24.1 de 48.2 MB"));
    // Shown explicitly, so the picture does not depend on when the dialog would appear by itself.
    dialog->show();
    testing_support::savePicture(*dialog, QStringLiteral("atualizacao_baixando.png"));
    bool cancelled = false;
    QObject::connect(progress.get(), &atualizacao::DownloadProgress::canceled,
                     [&] { cancelled = true; });
    // Cancelar is the only push button in the dialog. Its click must travel from the Qt dialog
    // through the wrapper to both the signal and the wasCanceled() state.
    dialog->findChild<QPushButton*>()->click();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(progress->wasCanceled());
    EXPECT_EQ(dialog->findChild<QPushButton*>()->text(), QStringLiteral("Cancelar"));
}

// A manual check against a server address without HTTPS is refused before any request, and the
// window says why. (127.0.0.2 stands for a host elsewhere; it is this computer too, so even a
// request that should not be made stays here.)
TEST(UpdateMessages, APlainHttpServerIsRefusedInTheCheckBox)
{
    testing_support::guiApp();
    settings::setValue(QStringLiteral("atualizacao/servidor"),
                       QStringLiteral("http://127.0.0.2:8080"));
    QWidget parent;
    atualizacao::UpdateDialogs dialogs(&parent);
    atualizacao::Atualizador updater;
    updater.interaction = &dialogs;
    QString shown;
    // Has to be set up before check(), since the message box runs its own event loop inside that
    // call and would wait there for a click. The title and text are copied while the box still
    // exists.
    testing_support::answerNext<QMessageBox>([&shown](QMessageBox* box) {
        shown = box->windowTitle() + QLatin1Char('|') + box->text();
        testing_support::savePicture(*box, QStringLiteral("atualizacao_sem_https.png"));
        box->button(QMessageBox::Ok)->click();
    });
    updater.check(true);
    // The refusal must also end the check, or the updater would still count as busy.
    EXPECT_FALSE(updater.checking);
    EXPECT_EQ(shown, QStringLiteral("Procurar atualização|O endereço do servidor de atualização "
                                    "(http://127.0.0.2:8080) não usa HTTPS: a procura foi "
                                    "recusada. Peça ao suporte o endereço https:// certo."));
    // Clears the setting again, so that tests running later do not pick up this address.
    settings::setValue(QStringLiteral("atualizacao/servidor"), QString());
}
