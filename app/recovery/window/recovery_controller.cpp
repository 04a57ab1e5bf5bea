#include "app/recovery/window/recovery_controller.h"

#include "app/help/help.h"

#include "ui/foundation/localize.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace recovery {
namespace {

const QString kAutosaveTitle = QStringLiteral("Salvamento automático");
const QString kSupportTitle = QStringLiteral("Enviar problema ao suporte");
const QString kRecoverTitle = QStringLiteral("Recuperar trabalho");

} // namespace

std::unique_ptr<QMessageBox> recoveryBox(const QStringList& lines, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Question, kRecoverTitle,
        QStringLiteral("O Talvora não foi fechado normalmente da última vez. Há cópias de "
                       "segurança do que não tinha sido salvo:\n\n%1\n\nRecuperar agora? (O que "
                       "for recuperado abre marcado como não salvo; salve para guardar.)")
            .arg(lines.join(QLatin1Char('\n'))),
        QMessageBox::NoButton, parent);
    box->addButton(QStringLiteral("Recuperar"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Descartar cópias"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Agora não"), QMessageBox::RejectRole);
    return box;
}

RecoveryChoice recoveryChoice(const QMessageBox& answered)
{
    switch (answered.buttonRole(answered.clickedButton())) {
    case QMessageBox::AcceptRole:
        return RecoveryChoice::Recover;
    case QMessageBox::DestructiveRole:
        return RecoveryChoice::Discard;
    default:
        return RecoveryChoice::Later;
    }
}

QString keptCopiesText(const QList<RecoveryItem>& kept, const QStringList& folders)
{
    QStringList lines;
    for (const RecoveryItem& item : kept)
        lines.append(QStringLiteral("• %1 (%2)").arg(item.nome, item.tipo));
    QStringList places;
    for (const QString& folder : folders)
        places.append(QDir::toNativeSeparators(folder));
    return QStringLiteral("Não foi possível reabrir %1 cópia(s):\n\n%2\n\nElas continuam "
                          "guardadas em %3 e serão oferecidas de novo na próxima vez que o "
                          "Talvora abrir.")
        .arg(QString::number(kept.size()), lines.join(QLatin1Char('\n')),
             places.join(QStringLiteral(", ")));
}

QString changedCopiesText(const QStringList& lines)
{
    return QStringLiteral("Algumas cópias guardavam valores além do que o arquivo de modelagem "
                          "aceita (de uma versão anterior do Talvora). Elas foram reabertas com "
                          "esses valores no limite:\n\n%1\n\nConfira esses moldes antes de "
                          "salvar.")
        .arg(lines.join(QLatin1Char('\n')));
}

RecoveryController::RecoveryController(RecoveryHost& host, QObject* parent)
    : QObject(parent), host_(host)
{
}

RecoveryController::~RecoveryController() = default;

void RecoveryController::setup(bool prompt, const QString& root)
{
    session_ = std::make_unique<Session>(root);
    QString error;
    if (!session_->start(QDateTime::currentDateTime(), QCoreApplication::applicationPid(), &error))
        host_.showStatus(error, 15000);
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { writeBackups(); });
    applyAutosaveInterval();
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &RecoveryController::endSession);
    if (prompt)
        QTimer::singleShot(800, this, &RecoveryController::offerRecovery);
}

QString RecoveryController::sessionDir() const
{
    return session_ ? session_->folder() : QString();
}

void RecoveryController::applyAutosaveInterval()
{
    const int ms = autosaveIntervalMs(autosaveMinutes());
    if (ms == 0 || sessionDir().isEmpty())
        timer_->stop();
    else
        timer_->start(ms);
}

void RecoveryController::askAutosaveInterval()
{
    QInputDialog dialog(host_.dialogParent());
    dialog.setWindowTitle(kAutosaveTitle);
    dialog.setLabelText(QStringLiteral(
        "Guardar uma cópia de segurança a cada quantos minutos?\n(0 = desligado. A cópia não "
        "mexe no seu arquivo; serve para recuperar se o programa ou o computador travar.)"));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(0, 60);
    dialog.setIntStep(1);
    dialog.setIntValue(autosaveMinutes());
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int minutes = dialog.intValue();
    setAutosaveMinutes(minutes);
    applyAutosaveInterval();
    host_.showStatus(minutes < 1 ? QStringLiteral("Salvamento automático desligado.")
                                 : QStringLiteral("Cópia de segurança a cada %1 min.").arg(minutes),
                     6000);
}

int RecoveryController::writeBackups()
{
    return session_ ? session_->writeBackups(host_) : 0;
}

QStringList RecoveryController::orphanSessions() const
{
    return session_ ? session_->orphanSessions() : QStringList();
}

int RecoveryController::restoreBackups(const QString& sessionFolder)
{
    return restoreFolder(sessionFolder, nullptr).reopened;
}

RestoreResult RecoveryController::restoreFolder(const QString& sessionFolder, QStringList* changed)
{
    return recovery::restoreBackups(
        sessionFolder, [this, changed](const RecoveryItem& item, const QString& path) {
            QStringList changes;
            const bool opened = host_.reopenCopy(item, path, &changes);
            if (opened && changed)
                for (const QString& change : changes)
                    changed->append(QStringLiteral("• %1: %2").arg(item.nome, change));
            return opened;
        });
}

void RecoveryController::offerRecovery()
{
    const QStringList sessions = orphanSessions();
    if (sessions.isEmpty())
        return;
    QWidget* parent = host_.dialogParent();
    const std::unique_ptr<QMessageBox> box = recoveryBox(offerLines(sessions), parent);
    box->exec();
    switch (recoveryChoice(*box)) {
    case RecoveryChoice::Recover: {
        int total = 0;
        QList<RecoveryItem> kept;
        QStringList keptIn;
        QStringList changed;
        for (const QString& folder : sessions) {
            const RestoreResult r = restoreFolder(folder, &changed);
            total += r.reopened;
            kept += r.kept;
            if (!r.kept.isEmpty())
                keptIn.append(folder);
        }
        writeBackups();
        host_.showStatus(
            QStringLiteral("%1 trabalho(s) recuperado(s). Salve para guardar.").arg(total), 10000);
        if (!changed.isEmpty())
            localize::information(parent, kRecoverTitle, changedCopiesText(changed),
                                  QMessageBox::Ok);
        if (!kept.isEmpty())
            localize::warning(parent, kRecoverTitle, keptCopiesText(kept, keptIn), QMessageBox::Ok);
        break;
    }
    case RecoveryChoice::Discard:
        if (localize::question(parent, QStringLiteral("Descartar cópias"),
                               QStringLiteral("Apagar as cópias de segurança? Não dá para "
                                              "desfazer."),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::NoButton) == QMessageBox::Yes)
            discardSessions(sessions);
        break;
    case RecoveryChoice::Later:
        break;
    }
}

void RecoveryController::sendSupportBundle()
{
    QWidget* parent = host_.dialogParent();
    QInputDialog dialog(parent);
    dialog.setWindowTitle(kSupportTitle);
    dialog.setLabelText(QStringLiteral("Conte o que aconteceu (o que fez, o que esperava, o que "
                                       "apareceu).\nOs arquivos abertos vão junto no pacote."));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    ComputerInfo info = thisComputer();
    host_.describeWindow(info);
    const QList<SupportEntry> entries =
        supportEntries(dialog.textValue(), computerDescription(info), host_);
    const QString folder = supportBundleFolder();
    const QString path = QDir(folder).filePath(supportBundleName(QDateTime::currentDateTime()));
    QString error;
    if (!ZipWriter::write(path, entries, &error)) {
        QString text =
            QStringLiteral("Não foi possível gravar:\n%1").arg(QDir::toNativeSeparators(path));
        if (!error.isEmpty())
            text += QStringLiteral("\n\n") + error;
        localize::critical(parent, kSupportTitle, text, QMessageBox::Ok);
        return;
    }
    lastBundle_ = path;
    if (qEnvironmentVariableIsSet("ZQ_TEST_RECUPERA"))
        return;
    const QMessageBox::StandardButton open = localize::information(
        parent, kSupportTitle,
        QStringLiteral("Pacote criado:\n%1\n\nMande esse arquivo anexado num e-mail para %2.\n"
                       "Abrir a pasta agora?")
            .arg(QDir::toNativeSeparators(path), help::supportAddress()),
        QMessageBox::Open | QMessageBox::Close, QMessageBox::Open);
    if (open == QMessageBox::Open)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void RecoveryController::endSession()
{
    if (session_)
        session_->end();
}

QString RecoveryController::abandonSession()
{
    return session_ ? session_->abandon() : QString();
}

} // namespace recovery
