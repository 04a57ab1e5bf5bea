// The window's way into OneDrive: the three commands of the action table ("Abrir da nuvem
// (OneDrive)…", "Salvar na nuvem (OneDrive)…", "Conectar OneDrive…", usable on every page), the
// cloud menu with them and "Enviar pendentes (N)", "Desconectar" and "Código do aplicativo…"
// (the last shown only when the menu opens with Shift held), the top bar's cloud button and the
// status bar's badge with their texts and colours by connection and pending uploads, connecting
// and disconnecting, sending the pending files (also quietly 5 s after start), opening a cloud
// file in the page it belongs to and saving the current page's file into the cloud. Every marker
// file written is handed to the client, which uploads it when it lies in the cloud folder.
//
// The client's messages go to the status bar for 10 s; its changed() refreshes the controls, as
// does a change of theme. Nothing runs while a nesting run is in progress. Cloud requests wait in
// nested event loops with progress dialogs on the window. GUI thread only; a child of the window.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ActionTable;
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

namespace techsheet {
class View;
}

class CloudCommands : public QObject
{
    Q_OBJECT

  public:
    // The kind of file that belongs to a page.
    struct Kind
    {
        QString folder;    // the application subfolder
        QString extension; // with its dot
        QString noun;      // "encaixe", "ficha técnica", "modelagem"
    };
    // Mode 2: markers, mode 3: technical sheets, any other: patterns.
    static Kind kindOfMode(int mode);
    // The page a file chosen in the cloud dialog opens on, by the application subfolder it came
    // from, else by its extension (".tlx" markers, ".fch" sheets, any other patterns).
    static QString folderOfOpened(const QString& folder, const QString& path);

    // What the commands use of the window. The pattern page's three may be unset while the
    // window has none.
    struct Window
    {
        std::function<int()> mode;
        std::function<void(int)> setMode;
        std::function<bool()> busy; // a nesting run is in progress
        std::function<bool(const QString&)> openMarker;
        std::function<bool(const QString&)> saveMarker; // the current tab, to that path
        std::function<QString()> markerTabText;         // empty without a current tab
        std::function<QStringList()> markerFiles;       // the files of every fabric page
        std::function<bool(const QString&)> openPattern;
        std::function<bool(const QString&)> savePattern;
        std::function<QString()> patternPath;
        std::function<bool(const QString&)> patternHasFile;
        std::function<void(const QString&, int)> showStatus;
    };

    // client: the process-wide one unless a test gives its own.
    CloudCommands(QMainWindow* window, ActionTable* actions, techsheet::View* sheet, Window hooks,
                  cloud::OneDrive* client = nullptr);
    ~CloudCommands() override;

    // The commands and their connections, and the quiet send 5 s from now.
    void buildActions();
    // The top bar's button with the cloud menu, under parent.
    QToolButton* buildButton(QWidget* parent);
    // The status bar's badge, sharing the button's menu.
    void buildBadge(StatusBar* status);
    void refreshStatus();

    void openFromCloud();
    void saveToCloud();
    void connectCloud();
    void askClientId();
    bool ensureConnected();
    void disconnectCloud();
    void sendPending();
    // Whether the file is open in a marker tab, in the sheet or in a draft tab.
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
    // The page's document saved into the cloud folder under name.
    bool saveCurrentTo(int mode, const QString& target);

    QMainWindow* window_;
    ActionTable* actions_;
    techsheet::View* sheet_;
    Window hooks_;
    cloud::OneDrive* client_;
    std::unique_ptr<cloud::WidgetInteraction> ui_;
    QToolButton* button_ = nullptr;
    QToolButton* badge_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* disconnect_ = nullptr;
    QAction* pending_ = nullptr;
    QAction* appCode_ = nullptr;
};
