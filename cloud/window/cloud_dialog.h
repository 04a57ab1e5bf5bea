// The window in which the user picks a file of the OneDrive application folder: one or all three
// subfolders ("Modelagens", "Encaixes", "Fichas técnicas") listed with name, kind, modification
// time, last modifier and size, newest first; a search that ignores accents and letter case;
// "Abrir" (downloads into the local mirror first, or only names a file the window has open
// already), "Salvar cópia…" (a free copy anywhere), "Ver no OneDrive" and "Compartilhar…" (the
// file's web page; only https addresses are opened), "Atualizar" (reads the folders again) and
// "Cópias deste computador…" (a copy already in the mirror, without a connection).
//
// Listings are read once per folder and kept while the dialog lives. After exec() returns
// Accepted, selectedPath() is a local file and selectedFolder() its subfolder (or the name of
// the directory holding a chosen local copy); the caller opens it.
//
// Settings: "nuvem/pastaCopia", the folder the last copy went to. GUI thread; requests wait in
// nested event loops with progress dialogs on this dialog.
#pragma once

#include "cloud/onedrive.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace cloud {

class WidgetInteraction;

class CloudDialog : public QDialog
{
    Q_OBJECT

  public:
    struct Entry
    {
        QString folder;
        RemoteItem item;
    };

    // folder: the type shown first, by its folder name ("" for all); a name no type carries
    // shows the patterns. client: the process-wide client unless a test gives its own.
    explicit CloudDialog(const QString& folder, QWidget* parent = nullptr,
                         OneDrive* client = nullptr);
    ~CloudDialog() override;

    // Whether a local file is open in a page of the window; unset: none is.
    std::function<bool(const QString&)> isOpen;
    // How files are asked for and web pages opened: Qt's dialogs and the desktop's opener until
    // the window or a test puts others in (an empty path is a cancelled dialog).
    std::function<QString(QWidget* parent, const QString& title, const QString& suggestion,
                          const QString& filter)>
        askSavePath;
    std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                          const QString& filter)>
        askOpenPath;
    std::function<bool(const QUrl&)> openUrl;

    const QString& selectedPath() const { return selectedPath_; }
    const QString& selectedFolder() const { return selectedFolder_; }
    // Puts the text into the search field, which filters the list.
    void setSearchText(const QString& text);

    // The rows again from the listings (reading the folders not read yet).
    void fill();
    // "Atualizar": every folder shown is read again.
    void reload();
    // The folders of the current type, in order.
    QStringList folders() const;
    std::optional<Entry> selectedEntry() const;
    void openSelected();
    void saveCopyOfSelected();
    void viewOnline();
    void shareSelected();
    void openLocalCopy();
    void updateButtons();

    // The widgets, for the window's pictures and the tests.
    QComboBox* typeCombo() const { return type_; }
    QLineEdit* searchField() const { return search_; }
    QLabel* statusLabel() const { return status_; }
    QTableWidget* table() const { return table_; }
    QPushButton* button(const QString& text) const;
    const QList<Entry>& entries() const { return entries_; }

  private:
    bool loadFolder(const QString& folder, QString* error);
    void fillOnce();
    void openWebAddress(const QString& address);

    OneDrive* client_;
    std::unique_ptr<WidgetInteraction> ui_;
    QString selectedPath_;
    QString selectedFolder_;
    QMap<QString, QList<RemoteItem>> listings_;
    QList<Entry> entries_;
    QComboBox* type_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    QList<QPushButton*> buttons_;
    // A fill runs nested event loops while it lists: a change of the type or the search text
    // meanwhile fills again once it is done instead of listing the same folder twice.
    bool inFill_ = false;
    bool fillAgain_ = false;
};

} // namespace cloud
