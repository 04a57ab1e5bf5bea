// What the marker page says when its tabs are at their limit (MarkerTabs::tabLimit): the files
// not opened for it, named in one box that gathers every file refused while it shows (a burst
// of files handed over by other starts gives one box, not one each), and the refusal of a
// command that would add a tab ("Novo", an import into a new marker, pattern pieces sent to a
// new marker).
//
// GUI thread only.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class MarkerTabs;
class QWidget;

// Files named in the box; the others are counted.
inline constexpr int kMaxFilesNamed = 10;

// "Este arquivo não foi aberto: o Talvora já tem N encaixes abertos. Feche alguns e abra-o de
// novo." (or "Estes %1 arquivos não foram abertos ... abra-os de novo."), then the files in
// native separators, the first kMaxFilesNamed of them, then how many more.
QString filesNotOpenedText(const QStringList& paths, int openTabs);

// False, after a box titled `title` says the tabs are full, when no tab may be added.
bool roomForMarkerTab(const MarkerTabs& tabs, QWidget* window, const QString& title);

class TabLimitNotice : public QObject
{
    Q_OBJECT

  public:
    explicit TabLimitNotice(QWidget* window);

    // One more file not opened while `openTabs` tabs are open: the box ("Abrir encaixe", modal
    // for the window, not waited for) shows it with the others refused since it opened.
    void fileNotOpened(const QString& path, int openTabs);
    // The box while it shows; null otherwise.
    QMessageBox* box() const { return box_; }

  private:
    QWidget* window_;
    QPointer<QMessageBox> box_;
    QStringList paths_;
};
