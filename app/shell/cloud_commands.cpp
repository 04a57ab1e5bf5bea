/*
 * Connects the window's commands, its cloud button and its status badge to the OneDrive client.
 * Calls have an order: buildActions() creates the actions that buildButton() puts in the menu, and
 * buildBadge() reuses that menu. From then on refreshStatus() redraws button, actions and badge
 * from the client's state, whether called directly, by the client's changed signal or by a theme
 * change. Opening goes through the cloud dialog to the page that handles the file's folder; saving
 * writes a local copy through the page, whose saved signal hands the path to the client for
 * upload.
 */
#include "app/shell/cloud_commands.h"

#include "app/shell/action_table.h"
#include "app/shell/file_dialogs.h"
#include "app/shell/page.h"
#include "app/shell/page_stack.h"
#include "app/shell/status_bar.h"
#include "cloud/names.h"
#include "cloud/onedrive.h"
#include "cloud/window/cloud_dialog.h"
#include "cloud/window/widget_interaction.h"
#include "core/settings/settings_store.h"
#include "ui/foundation/icons.h"
#include "ui/foundation/localize.h"
#include "ui/foundation/theme.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kArrow = QStringLiteral("  ▾");

// Draws the cloud as three arcs on a 24-unit square. Angles are in degrees, counter-clockwise when
// positive, and arcTo() joins arcs with straight lines: the first starts at 270, the bottom point
// (6.5, 18), and sweeps -180 to the top point (6.5, 10). closeSubpath() then draws the flat base.
QIcon cloudIcon()
{
    return icons::fromPainter(
        [](QPainter& p) {
            p.setPen(QPen(theme::palette()[theme::IconInk], 1.7, Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            QPainterPath path;
            path.moveTo(7, 18);
            path.arcTo(QRectF(2.5, 10, 8, 8), 270, -180);
            path.arcTo(QRectF(6, 5, 10, 10), 160, -150);
            path.arcTo(QRectF(13, 9, 9, 9), 100, -190);
            path.closeSubpath();
            p.drawPath(path);
        },
        24);
}

} // namespace

// Picks the folder that decides which page opens the file. A known cloud folder wins over the
// extension; otherwise the extension decides without regard to case, so "Saia.TLX" goes to the
// markers folder, and an unknown or missing extension falls back to patterns.
QString CloudCommands::folderOfOpened(const QString& folder, const QString& path)
{
    if (folder == cloud::patternsFolder() || folder == cloud::markersFolder() ||
        folder == cloud::sheetsFolder())
        return folder;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tlx"))
        return cloud::markersFolder();
    if (suffix == QLatin1String("fch"))
        return cloud::sheetsFolder();
    return cloud::patternsFolder();
}

// A null client means the shared OneDrive instance; passing one lets the caller supply its own.
// The pages must already be in the stack, because their saved signals are connected here and a
// page added later would not upload.
CloudCommands::CloudCommands(QMainWindow* window, ActionTable* actions, PageStack* pages,
                             StatusBar* status, std::function<bool()> busy, cloud::OneDrive* client)
    : QObject(window), window_(window), actions_(actions), pages_(pages), status_(status),
      busy_(std::move(busy)), client_(client ? client : &cloud::OneDrive::instance()),
      ui_(std::make_unique<cloud::WidgetInteraction>(window))
{
    for (Page* page : pages_->pages())
        connect(page, &Page::saved, this, &CloudCommands::uploadAfterSave);
}

// Defined here, where the included header makes WidgetInteraction a complete type, as deleting it
// through the unique_ptr requires.
CloudCommands::~CloudCommands() = default;

// The object still belongs to this class, so the pointer is valid as long as the CloudCommands is.
cloud::Interaction* CloudCommands::interaction() const
{
    return ui_.get();
}

QAction* CloudCommands::openFromCloudAction() const
{
    return actions_->action(ActionId::OpenFromCloud);
}

QAction* CloudCommands::saveToCloudAction() const
{
    return actions_->action(ActionId::SaveToCloud);
}

QAction* CloudCommands::cloudConnectAction() const
{
    return actions_->action(ActionId::CloudConnect);
}

// Wires the three commands that already live in the action table and creates the three that exist
// just for the cloud menu. Run it before buildButton(), which adds those actions to the menu and
// then calls refreshStatus(), where two of them are used without a null check.
void CloudCommands::buildActions()
{
    connect(openFromCloudAction(), &QAction::triggered, this, &CloudCommands::openFromCloud);
    connect(saveToCloudAction(), &QAction::triggered, this, &CloudCommands::saveToCloud);
    connect(cloudConnectAction(), &QAction::triggered, this, &CloudCommands::connectCloud);
    disconnect_ = new QAction(tr("Desconectar"), window_);
    connect(disconnect_, &QAction::triggered, this, &CloudCommands::disconnectCloud);
    pending_ = new QAction(tr("Enviar pendentes (%1)").arg(0), window_);
    connect(pending_, &QAction::triggered, this, &CloudCommands::sendPending);
    appCode_ = new QAction(tr("Código do aplicativo…"), window_);
    connect(appCode_, &QAction::triggered, this, &CloudCommands::askClientId);

    connect(client_, &cloud::OneDrive::message, this,
            [this](const QString& text) { showStatus(text, 10000); });
    // The signal may arrive before the button is built; refreshStatus() then returns at once.
    connect(client_, &cloud::OneDrive::changed, this, &CloudCommands::refreshStatus);
    // Files saved while offline go up quietly once the program is running.
    QTimer::singleShot(5000, this, [this] {
        // State is read when the timer fires, five seconds on, not when it is set. The null
        // interaction and false set this call apart from the ones the user starts, which pass ui_
        // and true. Having this object as context cancels the timer if it is destroyed first.
        if (client_->isConnected() && client_->pendingCount() > 0)
            client_->sendPending(nullptr, false);
    });
}

// Builds the top button and its menu, and returns the button for the caller to place. The menu is
// a child of the button, so the badge that shares it depends on the button staying alive.
QToolButton* CloudCommands::buildButton(QWidget* parent)
{
    button_ = new QToolButton(parent);
    button_->setObjectName(QStringLiteral("TopButton"));
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_->setIconSize(QSize(16, 16));
    button_->setCursor(Qt::PointingHandCursor);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setIcon(cloudIcon());
    menu_ = new QMenu(button_);
    menu_->addAction(openFromCloudAction());
    menu_->addAction(saveToCloudAction());
    menu_->addAction(pending_);
    menu_->addSeparator();
    menu_->addAction(cloudConnectAction());
    menu_->addAction(disconnect_);
    menu_->addAction(appCode_);
    // The state is refreshed just before the menu appears, so it cannot show an old pending count.
    // The application code entry appears when Shift is held; queryKeyboardModifiers() asks for the
    // keys as they are now rather than at the last event received.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        refreshStatus();
        appCode_->setVisible(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    });
    appCode_->setVisible(false);
    button_->setMenu(menu_);
    // Fills in the first caption; button_ is set by now, and the badge part is skipped while
    // badge_ is still null.
    refreshStatus();
    return button_;
}

// Call it after buildButton(), since the badge opens the same menu_.
void CloudCommands::buildBadge()
{
    badge_ = new QToolButton(window_);
    badge_->setObjectName(QStringLiteral("CloudBadge"));
    badge_->setAutoRaise(true);
    badge_->setCursor(Qt::PointingHandCursor);
    badge_->setPopupMode(QToolButton::InstantPopup);
    badge_->setMenu(menu_);
    // The account and the pending count are read in full; the marker figures give way first.
    badge_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    status_->addPermanent(badge_);
    // The badge's colours are written into its style sheet as numbers, so a theme change has to
    // build that sheet again.
    connect(theme::Notifier::instance(), &theme::Notifier::changed, this,
            &CloudCommands::refreshStatus);
    refreshStatus();
}

// Safe to call at different stages of construction: without a button it does nothing, and without
// a badge it stops after the button and the actions.
void CloudCommands::refreshStatus()
{
    if (!button_)
        return;
    const bool connected = client_->isConnected();
    // Counted as zero while disconnected, so the button and the send action show nothing to send.
    // Connected with 3 waiting, the caption is "Nuvem (3 pendente)" plus the arrow.
    const int pending = connected ? client_->pendingCount() : 0;
    const QString account = client_->account();
    button_->setText((pending > 0 ? tr("Nuvem (%1 pendente)").arg(pending) : tr("Nuvem")) +
                     kArrow);
    button_->setToolTip(connected
                            ? tr("OneDrive: %1\nAbrir e salvar modelagens, encaixes e fichas na "
                                 "nuvem")
                                  .arg(account)
                            : tr("OneDrive: não conectado\nSalve modelagens, encaixes e fichas "
                                 "na sua conta Microsoft"));
    QAction* connectAction = cloudConnectAction();
    connectAction->setText(connected ? tr("Trocar de conta…") : tr("Conectar OneDrive…"));
    // The tooltip starts with the command's own text, so it is rebuilt whenever the text switches
    // between connecting and changing account.
    connectAction->setToolTip(ActionTable::tooltipFor(
        connectAction->text(), {},
        tr("Entra com a conta Microsoft (Hotmail, Outlook, Live ou do trabalho) para salvar na "
           "nuvem")));
    disconnect_->setVisible(connected);
    pending_->setVisible(pending > 0);
    pending_->setText(tr("Enviar pendentes (%1)").arg(pending));
    if (!badge_)
        return;
    // When disconnected the badge is hidden and its old text left as it was; the next connected
    // refresh rewrites it.
    badge_->setVisible(connected);
    if (!connected)
        return;
    const QColor colour =
        theme::palette()[pending > 0 ? theme::AlertText : theme::OkText];
    badge_->setText(pending > 0 ? tr("● OneDrive: %1  ·  %2 pendente").arg(account).arg(pending)
                                : tr("● OneDrive: %1").arg(account));
    badge_->setToolTip(pending > 0
                           ? tr("Conectado ao OneDrive. %1 arquivo(s) ainda não foram para a nuvem "
                                "(sem internet?). Clique para enviar.")
                                 .arg(pending)
                           : tr("Conectado ao OneDrive. Clique para abrir ou salvar na nuvem."));
    // The same colour is used three ways: solid for the text, at alpha 38 of 255 (about 15%) for
    // the background and at 110 (about 43%) for the border.
    badge_->setStyleSheet(
        QStringLiteral("QToolButton#CloudBadge { color: %1; background: rgba(%2,%3,%4,38); "
                       "border: 1px solid rgba(%2,%3,%4,110); border-radius: 9px; padding: 1px "
                       "10px; margin: 2px 4px; font-weight: 600; }QToolButton#CloudBadge::menu-"
                       "indicator { image: none; width: 0; }")
            .arg(theme::hexName(colour))
            .arg(colour.red())
            .arg(colour.green())
            .arg(colour.blue()));
}

void CloudCommands::askClientId()
{
    bool ok = false;
    const QString typed = QInputDialog::getText(
        window_, tr("Código do aplicativo (OneDrive)"),
        tr("ID do aplicativo registrado no portal da Microsoft (Entra ID > Registros de "
           "aplicativo).\nFormato: 00000000-0000-0000-0000-000000000000. Em branco = o que veio no "
           "programa."),
        QLineEdit::Normal, settings::value(QStringLiteral("nuvem/onedrive/clientId")).toString(),
        &ok);
    // Tells cancelling from an empty answer: cancelling keeps the current code, while accepting an
    // empty field passes the empty text on to setClientId().
    if (!ok)
        return;
    client_->setClientId(typed);
    refreshStatus();
}

// Signing in needs an application code, so it is asked for first when the client has none, and the
// method ends quietly if there is still none. After a successful connection, files that were
// waiting are sent before the display is refreshed.
void CloudCommands::connectCloud()
{
    if (client_->clientId().isEmpty()) {
        askClientId();
        if (client_->clientId().isEmpty())
            return;
    }
    QString error;
    if (client_->connectAccount(ui_.get(), &error)) {
        if (client_->pendingCount() > 0)
            client_->sendPending(ui_.get(), true);
        refreshStatus();
        return;
    }
    // This exact text is the signal that the user cancelled, which needs no warning. If the
    // client's wording changes, this comparison must change with it.
    if (error != QStringLiteral("Conexão cancelada."))
        localize::warning(window_, tr("Conectar OneDrive"), error);
}

// Gives true when the cloud can be used, offering to connect if necessary. connectCloud() returns
// nothing, so the client is asked again afterwards; a cancelled or failed sign-in therefore gives
// false.
bool CloudCommands::ensureConnected()
{
    if (client_->isConnected())
        return true;
    const auto answer = localize::question(
        window_, tr("OneDrive"),
        tr("Para usar a nuvem, conecte a sua conta Microsoft (Hotmail, Outlook, Live ou do "
           "trabalho).\nOs arquivos ficam em OneDrive > Aplicativos > Talvora.\n\nConectar "
           "agora?"));
    if (answer != QMessageBox::Yes)
        return false;
    connectCloud();
    return client_->isConnected();
}

void CloudCommands::disconnectCloud()
{
    const auto answer = localize::question(
        window_, tr("OneDrive"),
        tr("Desconectar a conta %1 deste computador?\nOs arquivos continuam no OneDrive.")
            .arg(client_->account()));
    if (answer == QMessageBox::Yes)
        client_->disconnectAccount();
}

void CloudCommands::sendPending()
{
    // The client returns how many files are still waiting: 2 gives the message with that number, 0
    // the "all sent" one.
    const int left = client_->sendPending(ui_.get(), true);
    showStatus(left > 0 ? tr("%1 arquivo(s) ainda não foram para o OneDrive.").arg(left)
                        : tr("Tudo enviado para o OneDrive."),
               8000);
}

bool CloudCommands::isFileOpen(const QString& path) const
{
    const std::vector<Page*> pages = pages_->pages();
    return std::any_of(pages.begin(), pages.end(),
                       [&path](const Page* page) { return page->holdsFile(path); });
}

// Matches on the folder name of the page's file kind; the first match wins, and callers must
// handle null.
Page* CloudCommands::pageOfFolder(const QString& folder) const
{
    for (Page* page : pages_->pages()) {
        if (page->fileKind().folder == folder)
            return page;
    }
    return nullptr;
}

void CloudCommands::showStatus(const QString& text, int ms)
{
    status_->showMessage(text, ms);
}

// Runs for each saved signal of the pages connected in the constructor, ordinary saves included;
// whether the path concerns the cloud is left to the client.
void CloudCommands::uploadAfterSave(const QString& path)
{
    client_->uploadAfterSave(ui_.get(), path);
}

void CloudCommands::openFromCloud()
{
    // The busy test comes first, so during a run the user is not asked to connect for an action
    // that cannot go on.
    if (busy_() || !ensureConnected())
        return;
    const Page* current = pages_->currentPage();
    // The dialog starts in the current page's folder, or in the patterns folder when there is no
    // page.
    cloud::CloudDialog dialog(current ? current->fileKind().folder : cloud::patternsFolder(),
                              window_, client_);
    // The dialog gets its window knowledge through these callbacks: which files are open here, and
    // the program's file choosers. Capturing this is fine because the dialog ends with this
    // method.
    dialog.isOpen = [this](const QString& path) { return isFileOpen(path); };
    dialog.askSavePath = [](QWidget* p, const QString& title, const QString& suggestion,
                            const QString& filter) {
        return fileDialogs().saveFile(p, title, suggestion, filter);
    };
    dialog.askOpenPath = [](QWidget* p, const QString& title, const QString& folder,
                            const QString& filter) {
        return fileDialogs().openFile(p, title, folder, filter);
    };
    if (dialog.exec() != QDialog::Accepted || dialog.selectedPath().isEmpty())
        return;
    const QString path = dialog.selectedPath();
    Page* page = pageOfFolder(folderOfOpened(dialog.selectedFolder(), path));
    if (!page)
        return;
    // The page that takes the file is brought forward before loading, and it stays in front even
    // if openPath() fails.
    pages_->setMode(pages_->modeOf(page));
    if (page->openPath(path))
        showStatus(tr("Aberto da nuvem: %1. Ctrl+S salva e envia para o OneDrive.")
                       .arg(QFileInfo(path).fileName()),
                   10000);
}

// Saves the current page under a cloud name: ask for the name, connect, look for a file already
// there, then write the local copy. Leaving before saveTo() writes no file, so a refusal at any
// question keeps things as they were on disk.
void CloudCommands::saveToCloud()
{
    Page* page = pages_->currentPage();
    if (busy_() || !page)
        return;
    const Page::FileKind kind = page->fileKind();
    QString whyNot;
    // Asked before connecting, so a page with nothing to save does not lead to a sign-in. An empty
    // name stops the command, with a message when the page gave a reason.
    const QString proposed = page->copyName(&whyNot);
    if (proposed.isEmpty()) {
        if (!whyNot.isEmpty())
            localize::information(window_, tr("Salvar na nuvem"), whyNot);
        return;
    }
    if (!ensureConnected())
        return;
    bool ok = false;
    const QString typed = QInputDialog::getText(
        window_, tr("Salvar na nuvem"),
        tr("Nome do arquivo (%1) em OneDrive > Aplicativos > Talvora > %2:")
            .arg(kind.noun, kind.folder),
        QLineEdit::Normal, proposed, &ok);
    if (!ok)
        return;
    // Cleaning can leave nothing of what was typed, so the empty test comes after it and before
    // the extension is added, which would hide an empty name.
    QString name = cloud::cleanCloudName(typed);
    if (name.isEmpty())
        return;
    name = cloud::withExtension(name, kind.extension);

    QList<cloud::RemoteItem> items;
    QString error;
    if (client_->listFolder(kind.folder, &items, &error, ui_.get())) {
        QString eTag;
        for (const cloud::RemoteItem& item : items) {
            // OneDrive treats names that differ just in case as the same file, so "saia.tlx" must
            // find an existing "Saia.tlx".
            if (item.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const QString by =
                item.modifiedBy.isEmpty() ? QString() : tr(" por %1").arg(item.modifiedBy);
            const auto answer = localize::question(
                window_, tr("Salvar na nuvem"),
                tr("Já existe %1 na nuvem (alterado em %2%3).\nSubstituir?")
                    .arg(item.name,
                         QLocale().toString(item.modified.toLocalTime(), QLocale::ShortFormat),
                         by));
            if (answer != QMessageBox::Yes)
                return;
            // Takes the existing spelling, so the local copy and the upload point to the file the
            // user agreed to replace.
            name = item.name;
            eTag = item.eTag;
        }
        // Records the version the user saw, or an empty tag when the name is new. It has to come
        // before saveTo(), since the save is what sets the upload going.
        client_->rememberETag(kind.folder, name, eTag);
    } else {
        // The folder could not be listed, so an existing file of the same name cannot be ruled out
        // and no tag is recorded. The user decides whether to save locally and send later.
        const auto answer = localize::question(
            window_, tr("Salvar na nuvem"),
            tr("Não consegui ler o OneDrive: %1\n\nSalvar neste computador agora e enviar para a "
               "nuvem quando a conexão voltar?")
                .arg(error));
        if (answer != QMessageBox::Yes)
            return;
    }
    const QString target = client_->localPath(kind.folder, name);
    // The local folder may not exist yet on a first save; mkpath() creates the missing levels and
    // accepts ones already there.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // No upload call follows: the page's saved signal reaches uploadAfterSave(). The refresh after
    // it shows a file left pending.
    page->saveTo(target);
    refreshStatus();
}
