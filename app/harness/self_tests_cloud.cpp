// The cloud self test: the OneDrive flows of a user against a test service reached at a base
// address (sign-in through the loopback redirect, a pattern saved into the cloud copy, listed,
// downloaded, copied out of the cloud, a conflict and its forced replacement, a file sent in
// parts, a folder with accents, an upload queued without a connection and sent when it is back,
// a renewed access token), ending with "ONEDRIVE: N falha(s)".
//
// Besides the client's requests the service answers two of its own, each a POST with an empty
// body: <base>/_alterar?item=<path in the application folder> marks the item changed elsewhere,
// <base>/_vencer expires the current access token.
#include "app/harness/report.h"
#include "app/harness/self_tests.h"
#include "app/shell/main_window.h"
#include "app/shell/modes.h"
#include "cloud/onedrive.h"
#include "cloud/window/cloud_dialog.h"
#include "pattern/draft.h"
#include "pattern/file/draft_file.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/draft_workspace.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace harness {

namespace {

// The account the test service signs in, and the application identifier it expects.
const char* const kTestAccount = "ana@exemplo.com";
const char* const kTestClientId = "6f1c2d3e-4a5b-4c6d-8e7f-90a1b2c3d4e5";
// Where nothing listens: requests there get no answer.
const char* const kNoService = "http://127.0.0.1:9";

// Sends a control request and waits for its answer; true on a 2xx status.
bool postControl(const QString& url)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/plain"));
    QNetworkReply* reply = manager.post(request, QByteArray());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status >= 200 && status < 300;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file too large for one upload request, every byte different from its neighbours.
QByteArray largeFileBytes()
{
    QByteArray bytes(9449529, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i / 7 + i * 31) % 256);
    return bytes;
}

// Lists `folder`, checked as "<text> <error>"; the items, none on failure.
QList<cloud::RemoteItem> listChecked(int& failures, cloud::OneDrive& drive, const QString& folder,
                                     const QString& text)
{
    QList<cloud::RemoteItem> items;
    QString error;
    const bool ok = drive.listFolder(folder, &items, &error);
    reportCheckQuiet(failures, ok, text + QLatin1Char(' ') + error);
    return ok ? items : QList<cloud::RemoteItem>();
}

// Downloads the first item into the mirror, checked as "<text> <error>"; the local path.
QString downloadFirst(int& failures, cloud::OneDrive& drive, const QString& folder,
                      const QList<cloud::RemoteItem>& items, const QString& text)
{
    QString local, error;
    const bool ok = !items.isEmpty() && drive.downloadToLocal(folder, items.front(), &local, &error);
    reportCheckQuiet(failures, ok, text + QLatin1Char(' ') + error);
    return ok ? local : QString();
}

void saveShot(QWidget& widget, const QString& path)
{
    widget.grab().save(path);
}

// The main window in both themes, the cloud dialog with and without a search and the menu of
// the cloud button, saved into `folder`.
void takeScreenshots(MainWindow& window, const QString& folder)
{
    QDir().mkpath(folder);
    const QDir out(folder);
    theme::setTheme(theme::Kind::Light);
    window.setMode(Mode::Modelagem);
    window.refreshCloudStatus();
    waitEvents(500);
    saveShot(window, out.filePath(QStringLiteral("nuvem_janela.png")));
    theme::setTheme(theme::Kind::Dark);
    waitEvents(400);
    saveShot(window, out.filePath(QStringLiteral("nuvem_janela_escuro.png")));
    theme::setTheme(theme::Kind::Light);
    auto* dialog = new cloud::CloudDialog(QString(), &window);
    dialog->show();
    waitEvents(1200);
    saveShot(*dialog, out.filePath(QStringLiteral("nuvem_abrir.png")));
    dialog->setSearchText(QStringLiteral("calca"));
    waitEvents(400);
    saveShot(*dialog, out.filePath(QStringLiteral("nuvem_pesquisa.png")));
    dialog->hide();
    if (QToolButton* button = window.cloudButton(); button && button->menu()) {
        QMenu* menu = button->menu();
        const QString path = out.filePath(QStringLiteral("nuvem_menu.png"));
        QTimer::singleShot(900, &window, [&window, menu, path] {
            const QRect frame = window.frameGeometry();
            if (QScreen* screen = QGuiApplication::primaryScreen())
                screen->grabWindow(0, frame.right() + 1 - 760, frame.top(), 760, 330).save(path);
            menu->close();
        });
        button->showMenu();
    }
    delete dialog;
}

} // namespace

void testCloud(MainWindow& window, const QString& serviceBase)
{
    int failures = 0;
    qputenv("ZQ_TEST_ONEDRIVE_NAVEGADOR", "1");
    cloud::OneDrive& drive = cloud::OneDrive::instance();
    const QString loginBase = serviceBase + QStringLiteral("/login");
    const QString graphBase = serviceBase + QStringLiteral("/graph");
    drive.authorityBase = loginBase;
    drive.graphBase = graphBase;
    drive.setClientId(QString::fromLatin1(kTestClientId));
    drive.disconnectAccount();

    QString error;
    const bool signedIn = drive.connectAccount(nullptr, &error);
    reportCheckQuiet(failures, signedIn, QStringLiteral("entrar (PKCE + porta local) ") + error);
    reportCheckQuiet(failures, drive.account() == QLatin1String(kTestAccount),
                     QStringLiteral("conta: ") + drive.account());
    reportCheckQuiet(failures, drive.isConnected(), QStringLiteral("conectado"));

    // A pattern saved into the cloud copy goes up with the save.
    QDir(drive.accountRoot()).removeRecursively();
    const QString source = qEnvironmentVariable("ZQ_TEST_ONEDRIVE_MODELAGEM",
                                                QStringLiteral("/tmp/mdlm/importado.zqmod"));
    const QString patternPath = drive.localPath(cloud::patternsFolder(), QStringLiteral("calça teste.mod"));
    DraftWorkspace* workspace = window.draftWorkspace();
    const bool opened = workspace && workspace->openFile(source);
    QDir().mkpath(QFileInfo(patternPath).path());
    reportCheckQuiet(failures, opened && workspace->saveTo(patternPath),
                     QStringLiteral("salvar modelagem na cópia da nuvem"));

    const QList<cloud::RemoteItem> patterns =
        listChecked(failures, drive, cloud::patternsFolder(), QStringLiteral("listar Modelagens"));
    reportCheckQuiet(failures,
                     patterns.size() == 1 &&
                         patterns.front().name == QStringLiteral("calça teste.mod") &&
                         patterns.front().size == QFileInfo(patternPath).size(),
                     QStringLiteral("modelagem chegou na nuvem (%1 arquivo)").arg(patterns.size()));
    reportCheckQuiet(failures, drive.pendingCount() == 0, QStringLiteral("nada pendente"));

    // Download and a copy outside the cloud.
    const QByteArray sent = fileBytes(patternPath);
    QFile::remove(patternPath);
    const QString downloaded = downloadFirst(failures, drive, cloud::patternsFolder(), patterns,
                                             QStringLiteral("baixar"));
    reportCheckQuiet(failures, !downloaded.isEmpty() && fileBytes(downloaded) == sent,
                     QStringLiteral("arquivo baixado igual ao enviado"));
    pattern::Draft draft;
    QString readError;
    const bool read = !downloaded.isEmpty() && pattern::readDraftFile(downloaded, draft, &readError);
    reportCheckQuiet(failures, read && !draft.pieces.empty(),
                     QStringLiteral("modelagem baixada abre (%1 moldes)").arg(draft.pieces.size()));

    const QString copy = QDir::temp().filePath(QStringLiteral("copia_nuvem_teste.mod"));
    QFile::remove(copy);
    error.clear();
    const bool copied = !patterns.isEmpty() && drive.saveCopy(patterns.front(), copy, &error);
    reportCheckQuiet(failures, copied, QStringLiteral("salvar cópia fora da nuvem ") + error);
    reportCheckQuiet(failures, copied && fileBytes(copy) == sent, QStringLiteral("cópia igual ao original"));
    reportCheckQuiet(failures, !cloud::OneDrive::isCloudFile(copy),
                     QStringLiteral("a cópia não fica ligada à nuvem"));
    reportCheckQuiet(failures,
                     !patterns.isEmpty() && patterns.front().webUrl.startsWith(QLatin1String("https://")),
                     QStringLiteral("endereço web do arquivo"));

    // Changed on another computer: refused, then replaced on purpose, then plain again.
    postControl(serviceBase + QStringLiteral("/_alterar?item=") +
                cloud::percentEncode(cloud::patternsFolder() + QStringLiteral("/calça teste.mod")));
    reportCheckQuiet(failures, drive.upload(downloaded, false) == cloud::UploadResult::Conflict,
                     QStringLiteral("conflito detectado (alterado em outro computador)"));
    error.clear();
    reportCheckQuiet(failures, drive.upload(downloaded, true, &error) == cloud::UploadResult::Sent,
                     QStringLiteral("substituir na nuvem ") + error);
    error.clear();
    reportCheckQuiet(failures, drive.upload(downloaded, false, &error) == cloud::UploadResult::Sent,
                     QStringLiteral("salvar de novo sem conflito ") + error);

    // A file above the single-request limit travels in parts and comes back whole.
    const QString large = drive.localPath(cloud::markersFolder(), QStringLiteral("grande.tlx"));
    const QByteArray largeBytes = largeFileBytes();
    writeBytes(large, largeBytes);
    error.clear();
    reportCheckQuiet(failures, drive.upload(large, false, &error) == cloud::UploadResult::Sent,
                     QStringLiteral("arquivo de 9 MB em partes ") + error);
    QList<cloud::RemoteItem> markers;
    const bool listed = drive.listFolder(cloud::markersFolder(), &markers);
    reportCheckQuiet(failures, listed && markers.size() == 1 && markers.front().size == largeBytes.size(),
                     QStringLiteral("tamanho na nuvem confere"));
    QFile::remove(large);
    const QString largeBack = downloadFirst(failures, drive, cloud::markersFolder(), markers,
                                            QStringLiteral("baixar o grande"));
    reportCheckQuiet(failures, !largeBack.isEmpty() && fileBytes(largeBack) == largeBytes,
                     QStringLiteral("grande baixado igual"));

    // A folder whose name has accents.
    const QString sheet =
        drive.localPath(cloud::sheetsFolder(), QStringLiteral("Ficha técnica CL-2041.fch"));
    writeBytes(sheet, QByteArrayLiteral("{\"formato\":\"Talvora-ficha\",\"versao\":1}"));
    error.clear();
    reportCheckQuiet(failures, drive.upload(sheet, false, &error) == cloud::UploadResult::Sent,
                     QStringLiteral("ficha na pasta com acento ") + error);
    QList<cloud::RemoteItem> sheets;
    reportCheckQuiet(failures, drive.listFolder(cloud::sheetsFolder(), &sheets) && sheets.size() == 1,
                     QStringLiteral("lista Fichas técnicas"));

    // Without a connection the upload waits in the pending list until the service is back.
    drive.graphBase = QString::fromLatin1(kNoService);
    error.clear();
    reportCheckQuiet(failures, drive.upload(downloaded, false, &error) == cloud::UploadResult::Deferred,
                     QStringLiteral("sem conexão: ") + error);
    reportCheckQuiet(failures, drive.pendingCount() == 1,
                     QStringLiteral("1 pendente (%1)").arg(drive.pendingCount()));
    drive.authorityBase = loginBase;
    drive.graphBase = graphBase;
    reportCheckQuiet(failures, drive.sendPending(nullptr, false) == 0,
                     QStringLiteral("pendente enviado quando a conexão voltou"));

    postControl(serviceBase + QStringLiteral("/_vencer"));
    QList<cloud::RemoteItem> again;
    error.clear();
    reportCheckQuiet(failures, drive.listFolder(cloud::patternsFolder(), &again, &error),
                     QStringLiteral("token vencido: renovou sozinho ") + error);
    reportCheckQuiet(failures, !cloud::OneDrive::isCloudFile(source),
                     QStringLiteral("arquivo comum não é da nuvem"));

    const QString shots = qEnvironmentVariable("ZQ_TEST_ONEDRIVE_TELAS");
    if (!shots.isEmpty())
        takeScreenshots(window, shots);

    drive.disconnectAccount();
    reportCheckQuiet(failures, !drive.isConnected(), QStringLiteral("desconectar"));
    finishChecks(QStringLiteral("ONEDRIVE"), failures);
}

} // namespace harness
