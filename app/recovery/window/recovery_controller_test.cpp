#include "app/recovery/window/recovery_controller.h"

#include "core/settings/settings_store.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLockFile>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

using recovery::OpenDocument;
using recovery::RecoveryItem;
using testing_support::answerNext;

void clickButton(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text().remove(QLatin1Char('&')) == text) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
}

class FakeHost : public recovery::RecoveryHost
{
  public:
    QList<OpenDocument> drafts;
    QList<OpenDocument> markers;
    QStringList statuses;
    QStringList reopened; // "arquivo=contents"
    QStringList refuse;   // copies that do not reopen
    QMap<QString, QStringList> changes; // per copy: what reopening it changed
    QWidget window;

    QList<OpenDocument> unsavedDrafts() override { return drafts; }
    QList<OpenDocument> markerTabs(bool) override { return markers; }
    bool nestingRuns() override { return false; }
    QString currentPatternFile() override { return {}; }
    QWidget* dialogParent() override { return &window; }
    void showStatus(const QString& text, int) override { statuses.append(text); }
    bool reopenCopy(const RecoveryItem& item, const QString& path, QStringList* changed) override
    {
        *changed = changes.value(item.arquivo);
        if (refuse.contains(item.arquivo))
            return false;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        reopened.append(item.arquivo + QLatin1Char('=') + QString::fromUtf8(f.readAll()));
        return true;
    }
    void describeWindow(recovery::ComputerInfo& info) override
    {
        info.windowWidth = 1440;
        info.windowHeight = 900;
    }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The copy of the draft the folder's index names is there.
bool holdsDraftCopy(const QString& folder)
{
    recovery::RecoveryIndex index;
    if (!recovery::readIndex(folder, &index))
        return false;
    for (const RecoveryItem& item : index.itens)
        if (item.tipo == recovery::kDraftKind &&
            QFileInfo::exists(QDir(folder).filePath(item.arquivo)))
            return true;
    return false;
}

// The application exists before the members' widgets.
struct WithApp
{
    WithApp() { testing_support::guiApp(); }
};

class RecoveryControllerTest : public ::testing::Test, private WithApp
{
  protected:
    void SetUp() override
    {
        testing_support::clearSettings();
        host.window.show();
    }
    // A folder left by an instance that died, with copies of these names.
    QString abandoned(const QString& name, const QList<RecoveryItem>& items)
    {
        const QString folder = QDir(root).filePath(name);
        for (const RecoveryItem& item : items)
            writeFile(QDir(folder).filePath(item.arquivo), item.nome.toUtf8());
        writeFile(QDir(folder).filePath(recovery::kIndexFile),
                  recovery::indexJson({QDateTime(QDate(2026, 3, 14), QTime(9, 26)), items}));
        return folder;
    }

    QTemporaryDir base;
    QString root = base.filePath(QStringLiteral("recuperacao"));
    FakeHost host;
    recovery::RecoveryController controller{host};
};

} // namespace

TEST_F(RecoveryControllerTest, AutosaveFollowsTheSettingAndTheCleanExitRemovesTheSession)
{
    settings::setValue(QStringLiteral("autosave/minutos"), 5);
    controller.setup(false, root);
    ASSERT_FALSE(controller.sessionDir().isEmpty());
    EXPECT_TRUE(controller.autosaveTimer()->isActive());
    EXPECT_EQ(controller.autosaveTimer()->interval(), 300000);
    host.drafts = {{1, "rascunho", {}, QStringLiteral("Modelagem 1")}};
    EXPECT_EQ(controller.writeBackups(), 1);
    EXPECT_TRUE(holdsDraftCopy(controller.sessionDir()));

    settings::setValue(QStringLiteral("autosave/minutos"), 0);
    controller.applyAutosaveInterval();
    EXPECT_FALSE(controller.autosaveTimer()->isActive());

    const QString folder = controller.sessionDir();
    controller.endSession();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(controller.writeBackups(), 0);
}

TEST_F(RecoveryControllerTest, AutosaveIsOffVisiblyWhenNoSessionCanBeLocked)
{
    writeFile(base.filePath(QStringLiteral("arquivo")), "x");
    controller.setup(false, base.filePath(QStringLiteral("arquivo/recuperacao")));
    EXPECT_TRUE(controller.sessionDir().isEmpty());
    EXPECT_FALSE(controller.autosaveTimer()->isActive());
    ASSERT_EQ(host.statuses.size(), 1);
    EXPECT_TRUE(host.statuses[0].contains(QStringLiteral("salvamento automático fica desligado")));
}

TEST_F(RecoveryControllerTest, IntervalDialogStoresTheMinutes)
{
    controller.setup(false, root);
    const struct
    {
        int minutes;
        QString status;
        bool active;
    } cases[] = {{0, QStringLiteral("Salvamento automático desligado."), false},
                 {5, QStringLiteral("Cópia de segurança a cada 5 min."), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        QString label;
        QStringList buttons;
        answerNext<QInputDialog>([&](QInputDialog* d) {
            label = d->labelText();
            for (const QPushButton* b : d->findChildren<QPushButton*>())
                buttons.append(b->text());
            EXPECT_EQ(d->intMaximum(), 60);
            d->setIntValue(c.minutes);
            d->accept();
        });
        controller.askAutosaveInterval();
        EXPECT_TRUE(label.startsWith(QStringLiteral("Guardar uma cópia de segurança a cada")));
        EXPECT_TRUE(buttons.contains(QStringLiteral("Cancelar")));
        EXPECT_EQ(host.statuses.last(), c.status);
        EXPECT_EQ(settings::value(QStringLiteral("autosave/minutos")).toInt(), c.minutes);
        EXPECT_EQ(controller.autosaveTimer()->isActive(), c.active);
    }
}

TEST_F(RecoveryControllerTest, RecoveryPromptNamesTheCopiesAndOffersThreeAnswers)
{
    const std::unique_ptr<QMessageBox> box =
        recovery::recoveryBox({QStringLiteral("• Camisa (modelagem, cópia de 14/03 09:26)"),
                               QStringLiteral("• Encaixe 1 (encaixe, cópia de 14/03 09:26)")},
                              &host.window);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Recuperar trabalho"));
    EXPECT_TRUE(
        box->text().contains(QStringLiteral("• Encaixe 1 (encaixe, cópia de 14/03 09:26)")));
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts.append(b->text());
    EXPECT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts.contains(QStringLiteral("Recuperar")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Descartar cópias")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Agora não")));
    EXPECT_EQ(box->defaultButton(), nullptr);
    box->show();
    testing_support::savePicture(*box, QStringLiteral("recuperar_trabalho.png"));
    clickButton(box.get(), QStringLiteral("Descartar cópias"));
    EXPECT_EQ(recovery::recoveryChoice(*box), recovery::RecoveryChoice::Discard);
}

TEST_F(RecoveryControllerTest, RecoverReopensTheCopiesAndKeepsThoseThatFail)
{
    const QString folder =
        abandoned("20260314-092600-11", {{"modelagem", "modelagem_1.mod", "/m/saia.mod", "saia"},
                                         {"encaixe", "encaixe_1.tlx", "", "Encaixe 1"}});
    host.refuse = {QStringLiteral("encaixe_1.tlx")};
    controller.setup(false, root);
    host.drafts = {{1, "reaberto", "/m/saia.mod", QStringLiteral("saia")}};
    QString warning;
    answerNext<QMessageBox>([&](QMessageBox* box) {
        EXPECT_TRUE(
            box->text().contains(QStringLiteral("• saia (modelagem, cópia de 14/03 09:26)")));
        answerNext<QMessageBox>([&](QMessageBox* second) {
            warning = second->text();
            second->button(QMessageBox::Ok)->click();
        });
        clickButton(box, QStringLiteral("Recuperar"));
    });
    controller.offerRecovery();
    EXPECT_EQ(host.reopened, QStringList{"modelagem_1.mod=saia"});
    EXPECT_EQ(host.statuses.last(),
              QStringLiteral("1 trabalho(s) recuperado(s). Salve para guardar."));
    EXPECT_TRUE(warning.contains(QStringLiteral("• Encaixe 1 (encaixe)"))) << warning.toStdString();
    EXPECT_TRUE(warning.contains(QDir::toNativeSeparators(folder)));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"encaixe_1.tlx", "indice.json"}));
    // The reopened work is copied into this session at once.
    EXPECT_TRUE(holdsDraftCopy(controller.sessionDir()));
    EXPECT_EQ(controller.orphanSessions(), QStringList{folder});
}

TEST_F(RecoveryControllerTest, RecoverNamesWhatAnOlderCopyHadChanged)
{
    abandoned("20260314-092600-11", {{"modelagem", "modelagem_1.mod", "", "saia"},
                                     {"modelagem", "modelagem_2.mod", "", "blusa"}});
    host.changes[QStringLiteral("modelagem_1.mod")] = {
        QStringLiteral("molde \"Frente\", ponto 2, tamanho G: ΔX 2.000.000,00 cm passou a "
                       "999.980,00 cm")};
    controller.setup(false, root);
    QString said;
    answerNext<QMessageBox>([&](QMessageBox* box) {
        answerNext<QMessageBox>([&](QMessageBox* second) {
            said = second->text();
            EXPECT_EQ(second->windowTitle(), QStringLiteral("Recuperar trabalho"));
            second->button(QMessageBox::Ok)->click();
        });
        clickButton(box, QStringLiteral("Recuperar"));
    });
    controller.offerRecovery();
    EXPECT_EQ(host.reopened.size(), 2);
    EXPECT_TRUE(said.contains(QStringLiteral("• saia: molde \"Frente\", ponto 2, tamanho G: ΔX "
                                             "2.000.000,00 cm passou a 999.980,00 cm")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("blusa")));
}

TEST_F(RecoveryControllerTest, DiscardAsksBeforeDeleting)
{
    const QString folder =
        abandoned("20260314-092600-11", {{"encaixe", "encaixe_1.tlx", "", "Encaixe 1"}});
    controller.setup(false, root);
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        answerNext<QMessageBox>([&](QMessageBox* box) {
            answerNext<QMessageBox>([&](QMessageBox* sure) {
                EXPECT_EQ(sure->windowTitle(), QStringLiteral("Descartar cópias"));
                sure->button(answer)->click();
            });
            clickButton(box, QStringLiteral("Descartar cópias"));
        });
        controller.offerRecovery();
        EXPECT_EQ(QFileInfo::exists(folder), answer == QMessageBox::No);
    }
    EXPECT_TRUE(host.reopened.isEmpty());
}

TEST_F(RecoveryControllerTest, LaterKeepsTheCopiesForTheNextStart)
{
    const QString folder =
        abandoned("20260314-092600-11", {{"encaixe", "encaixe_1.tlx", "", "Encaixe 1"}});
    controller.setup(false, root);
    answerNext<QMessageBox>(
        [](QMessageBox* box) { clickButton(box, QStringLiteral("Agora não")); });
    controller.offerRecovery();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("encaixe_1.tlx")));
    EXPECT_TRUE(host.reopened.isEmpty());
}

TEST_F(RecoveryControllerTest, SupportBundlePacksTheDescriptionAndTheOpenDocuments)
{
    QTemporaryDir out;
    qputenv("ZQ_SUPORTE_DIR", QFile::encodeName(out.path()));
    qputenv("ZQ_TEST_RECUPERA", "1");
    controller.setup(false, root);
    host.markers = {{1, "{\"formato\":\"Talvora-encaixe\"}", {}, QStringLiteral("Calça/Frente")}};

    answerNext<QInputDialog>([](QInputDialog* d) { d->reject(); });
    controller.sendSupportBundle();
    EXPECT_TRUE(controller.lastSupportBundle().isEmpty());
    EXPECT_TRUE(QDir(out.path()).isEmpty());

    answerNext<QInputDialog>([](QInputDialog* d) {
        d->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("O PLT saiu cortado."));
        d->accept();
    });
    controller.sendSupportBundle();
    const QString bundle = controller.lastSupportBundle();
    ASSERT_FALSE(bundle.isEmpty());
    EXPECT_EQ(QFileInfo(bundle).absolutePath(), QFileInfo(out.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(bundle).fileName().startsWith(QStringLiteral("Talvora_suporte_")));
    QFile zip(bundle);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    const QByteArray bytes = zip.readAll();
    EXPECT_TRUE(bytes.contains("O PLT saiu cortado."));
    EXPECT_TRUE(bytes.contains("Janela: 1440x900"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("encaixe_1_Calça_Frente.tlx").toUtf8()));
    qunsetenv("ZQ_SUPORTE_DIR");
    qunsetenv("ZQ_TEST_RECUPERA");
}
