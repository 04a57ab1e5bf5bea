// The updater: asks the update server for the current version, accepts the answer only with a
// valid signature (manifest.h), tells the window when a newer version exists, offers it, and
// downloads the installer with its size and SHA-256 checked as the bytes arrive. Running the
// installer is the window's (signal `instalar`, then installer.h).
//
// Requests: GET <atualizacao/servidor>/api/v1/versao (15 s without data moving abandons it);
// the installer from the manifest's url, absolute or on the server (60 s without data). Only
// HTTPS addresses are asked, and plain HTTP only to this computer (isAllowedUpdateUrl: the
// tests' and the self test's servers); any other server or installer address is refused
// before a request, with a message that names it. Redirects are followed to allowed
// addresses only, never from HTTPS to HTTP. The download goes to a temporary file renamed to the
// manifest's file name (its file-name part only) in the temporary folder once size and digest
// match; it stops as soon as more bytes arrive than the manifest's size. A refused or broken
// download leaves no file.
//
// User interface. The updater links no widgets: the window implements Interaction (the update
// dialog, the download progress, notes, warnings and a yes/no question); a null `interaction`
// means no window, and then nothing is shown or asked.
//
// Settings: "atualizacao/avisar" (automatic checks and the dialog's check box, default true),
// "atualizacao/pular" (the version the user skipped) and "atualizacao/servidor" (base address,
// scheme and host with an optional path, no trailing slash; the build option
// TALVORA_UPDATE_SERVER by default, which is empty in a build that names no server: the check
// then fails without a request).
//
// Signals, in the order they are declared:
//   disponivel(v)   a check found a version newer than the running one (not for a version the
//                   user skipped, unless the check was manual);
//   nadaNovo()      a check found no newer version;
//   instalar(path, version)  the user asked to install a downloaded, verified installer.
//
// GUI thread only: replies are handled from its event loop, and the download waits in a local
// event loop.
#pragma once

#include "app/update/manifest.h"
#include "core/progress/cancellable_progress.h"

#include <QObject>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace atualizacao {

// The download's progress display: a "Cancelar" button, a value from 0 to 1000 and a label that
// changes as bytes arrive. The implementation calls cancel() when the user cancels.
class DownloadProgress : public core::CancellableProgress
{
  public:
    ~DownloadProgress() override;
    virtual void setValue(int permille) = 0;
    virtual void setLabel(const QString& text) = 0;
};

enum class OfferChoice {
    Later,  // "Depois", Esc or the close box
    Update, // "Atualizar agora"
    Skip,   // "Pular esta versão"
};

struct OfferAnswer
{
    OfferChoice choice = OfferChoice::Later;
    bool notify = true; // the state of "Avisar quando houver versão nova" when it closed
};

class Interaction
{
  public:
    virtual ~Interaction();
    // The update dialog for v: its texts, "Pular esta versão" only when canSkip, the check box
    // ticked when notify.
    virtual OfferAnswer offer(const OfferTexts& texts, bool canSkip, bool notify) = 0;
    // A window-modal progress display titled `title`, shown at once.
    virtual std::unique_ptr<DownloadProgress> progress(const QString& title,
                                                       const QString& label) = 0;
    virtual void inform(const QString& title, const QString& text) = 0;
    virtual void warn(const QString& title, const QString& text) = 0;
    // A question with Yes (the default) and No; true for Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
};

class Atualizador : public QObject
{
    Q_OBJECT

  public:
    explicit Atualizador(QObject* parent = nullptr);
    ~Atualizador() override;

    // Where dialogs and messages go; null: nowhere.
    Interaction* interaction = nullptr;
    QNetworkAccessManager* network = nullptr; // child of the updater
    Versao available;                         // newer version of the last successful check
    QString lastError;                        // message of the last failed check
    bool checking = false;                    // a check is in flight
    QByteArray publicKey;                     // the built-in key (tests set their own)
    QByteArray prefix;                        // the built-in prefix line
    QString downloadFolder;                   // empty: the system's temporary folder

    // Starts a version check; does nothing while one is in flight. A manual check shows its
    // outcome; an automatic one only emits.
    void check(bool manual);
    // readManifest with this updater's key and prefix and the running version.
    [[nodiscard]] bool verifyManifest(const QByteArray& body, Versao* out, QString* error) const;
    // The update dialog for `available`, then what the user chose; returns at once when there
    // is none.
    void showUpdateDialog();
    // The verified installer's path; empty on failure with the message in error.
    QString download(const Versao& v, bool interactive, QString* error);
    // download(available, not interactive); "Nenhuma versão nova." when there is none.
    QString downloadAvailable(QString* error);
    // "atualizacao/avisar".
    static bool notifyEnabled();
    // "atualizacao/servidor", or the build's default.
    static QString server();

  signals:
    void disponivel(atualizacao::Versao v);
    void nadaNovo();
    void instalar(QString caminhoInstalador, QString versao);

  private:
    // refusedRedirect: the address of a redirect that was not followed (the reply aborted).
    void onCheckFinished(QNetworkReply* reply, bool manual, const QString& refusedRedirect);
};

} // namespace atualizacao
