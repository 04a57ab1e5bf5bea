// The window's way into OneDrive: the three commands of the action table ("Abrir da nuvem
// (OneDrive)…", "Salvar na nuvem (OneDrive)…", "Conectar OneDrive…", usable on every page), the
// cloud menu with them and "Enviar pendentes (N)", "Desconectar" and "Código do aplicativo…"
// (the last shown only when the menu opens with Shift held), the top bar's cloud button and the
// status bar's badge with their texts and colours by connection and pending uploads, connecting
// and disconnecting, sending the pending files (also quietly 5 s after start), opening a cloud
// file in the page it belongs to and saving the current page's file into the cloud (each page
// says its kind of file and does the opening and saving, see page.h). Every file a page reports
// saved is handed to the client, which uploads it when it lies in the cloud folder.
//
// The client's messages go to the status bar for 10 s; its changed() refreshes the controls, as
// does a change of theme. Nothing runs while a nesting run is in progress. Cloud requests wait in
// nested event loops with progress dialogs on the window. GUI thread only; a child of the window.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ActionTable;
class Page;
class PageStack;
class QAction;
class QMainWindow;
class QMenu;
class QToolButton;
class StatusBar;

namespace cloud {
class Interaction;
class OneDrive;
class WidgetInteraction;
} // namespace cloud

class CloudCommands : public QObject
{
    Q_OBJECT

  public:
    // The page a file chosen in the cloud dialog opens on, by the application subfolder it came
    // from, else by its extension (".tlx" markers, ".fch" sheets, any other patterns).
    static QString folderOfOpened(const QString& folder, const QString& path);

    // The commands open into the pages of `pages`, save the current one and show their
    // messages in `status`; the files the pages in the stack report saved are uploaded. busy: a
    // nesting run is in progress. client: the process-wide one unless a test gives its own.
    CloudCommands(QMainWindow* window, ActionTable* actions, PageStack* pages, StatusBar* status,
                  std::function<bool()> busy, cloud::OneDrive* client = nullptr);
    ~CloudCommands() override;

    // The commands and their connections, and the quiet send 5 s from now.
    void buildActions();
    // The top bar's button with the cloud menu, under parent.
    QToolButton* buildButton(QWidget* parent);
    // The status bar's badge, sharing the button's menu.
    void buildBadge();
    void refreshStatus();

    void openFromCloud();
    void saveToCloud();
    void connectCloud();
    void askClientId();
    bool ensureConnected();
    void disconnectCloud();
    void sendPending();
    // Whether the file is open in one of the pages (a marker tab, the sheet, a draft tab).
    bool isFileOpen(const QString& path) const;
    // A file the window has just written: uploaded when it lies in the cloud folder.
    void uploadAfterSave(const QString& path);

    cloud::OneDrive& client() const { return *client_; }
    // The progress dialogs and questions of the cloud on the window.
    cloud::Interaction* interaction() const;
    QToolButton* cloudButton() const { return button_; }
    QToolButton* cloudBadge() const { return badge_; }
    QMenu* cloudMenu() const { return menu_; }
    QAction* openFromCloudAction() const;
    QAction* saveToCloudAction() const;
    QAction* cloudConnectAction() const;
    QAction* cloudDisconnectAction() const { return disconnect_; }
    QAction* uploadPendingAction() const { return pending_; }
    QAction* cloudAppCodeAction() const { return appCode_; }

  private:
    // The page whose kind of file lives in the application subfolder; null for none.
    Page* pageOfFolder(const QString& folder) const;
    void showStatus(const QString& text, int ms);

    QMainWindow* window_;
    ActionTable* actions_;
    PageStack* pages_;
    StatusBar* status_;
    std::function<bool()> busy_;
    cloud::OneDrive* client_;
    std::unique_ptr<cloud::WidgetInteraction> ui_;
    QToolButton* button_ = nullptr;
    QToolButton* badge_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* disconnect_ = nullptr;
    QAction* pending_ = nullptr;
    QAction* appCode_ = nullptr;
};
