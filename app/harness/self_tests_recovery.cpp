// The crash-recovery self test: an autosave of the open work, the session left as a crash
// leaves it, the copy found and reopened equal and unsaved, and a support bundle packed into
// the output folder.
//
// The work is a new marker tab of generated pieces, never saved: until the pattern-making page
// is part of the window, recovery copies marker tabs only.
#include "app/harness/report.h"
#include "app/harness/self_tests.h"
#include "app/recovery/recovery.h"
#include "app/recovery/window/recovery_controller.h"
#include "app/shell/main_window.h"
#include "app/shell/marker_tab_file.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/modes.h"
#include "app/shell/window_services.h"
#include "marker/document.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QJsonObject>
#include <QTimer>

namespace harness {

namespace {

// Answers the support bundle's description dialog.
void acceptInputDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QInputDialog*>(w)) {
            dialog->setTextValue(QStringLiteral("teste do pacote"));
            dialog->accept();
        }
    }
}

bool isZipFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 200)
        return false;
    return file.read(4) == QByteArray("PK\x03\x04", 4);
}

// The session's index names a marker copy that is there.
bool hasMarkerCopy(const QString& session)
{
    recovery::RecoveryIndex index;
    if (!recovery::readIndex(session, &index))
        return false;
    for (const recovery::RecoveryItem& item : index.itens)
        if (item.tipo == recovery::kMarkerKind &&
            QFileInfo::exists(QDir(session).filePath(item.arquivo)))
            return true;
    return false;
}

} // namespace

void testRecovery(MainWindow& window, const QString& folder)
{
    int failures = 0;
    recovery::RecoveryController* recovery = window.services()->recovery();
    MarkerTabs* tabs = window.markerTabs();
    window.setMode(Mode::Encaixe);
    window.addMarkerTab(window.nextMarkerTabName());
    window.currentDocument()->loadTestPieces(12);
    const QByteArray before = window.currentDocument()->toJson(QJsonObject());

    const int copies = window.writeBackups();
    check(failures, copies >= 1 && hasMarkerCopy(window.sessionDir()),
          QStringLiteral("cópia de segurança gravada (%1 item)").arg(copies));

    const QString kept = recovery->abandonSession();
    check(failures, window.orphanSessions().contains(kept),
          QStringLiteral("sessão que não fechou normal aparece para recuperar"));

    const int restored = window.restoreBackups(kept);
    const FabricPage* page = tabs->currentRecord();
    check(failures,
          restored == 1 && page && page->document->toJson(QJsonObject()) == before &&
              marker_tab_file::isModified(*page),
          QStringLiteral("recuperar abre igual e marcado como não salvo"));

    QDir(kept).removeRecursively();
    check(failures, window.orphanSessions().isEmpty(),
          QStringLiteral("depois de recuperar não pergunta de novo"));

    QDir().mkpath(folder);
    qputenv("ZQ_SUPORTE_DIR", folder.toUtf8());
    QTimer::singleShot(300, &window, acceptInputDialog);
    window.sendSupportBundle();
    const QString bundle = window.lastSupportBundle();
    check(failures, !bundle.isEmpty() && isZipFile(bundle),
          QStringLiteral("pacote de suporte criado: %1").arg(QFileInfo(bundle).fileName()));
    finishChecks(QStringLiteral("RECUPERA"), failures);
}

} // namespace harness
