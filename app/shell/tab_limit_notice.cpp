/*
 * Words the refusals shown when no further marker tab fits, in two ways. A command asks
 * roomForMarkerTab first and is answered on the spot, while refused files go through
 * TabLimitNotice, which keeps their paths as long as its box is open and rewrites the whole text
 * with filesNotOpenedText at each new one.
 */
#include "app/shell/tab_limit_notice.h"

#include "app/shell/marker_tabs.h"
#include "ui/foundation/localize.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QTabWidget>

QString filesNotOpenedText(const QStringList& paths, int openTabs)
{
    // The placeholders differ: in the singular %1 is the number of tabs, in the plural %1 counts
    // the files and %2 the tabs, so the order of the arg() calls matters.
    const QString why =
        paths.size() == 1
            ? QCoreApplication::translate("TabLimitNotice",
                                          "Este arquivo não foi aberto: o Talvora já tem %1 "
                                          "encaixes abertos. Feche alguns e abra-o de novo.")
                  .arg(openTabs)
            : QCoreApplication::translate("TabLimitNotice",
                                          "Estes %1 arquivos não foram abertos: o Talvora já tem "
                                          "%2 encaixes abertos. Feche alguns e abra-os de novo.")
                  .arg(paths.size())
                  .arg(openTabs);
    QStringList named;
    for (const QString& path : paths.mid(0, kMaxFilesNamed))
        named << QDir::toNativeSeparators(path);
    QString text = why + QStringLiteral("\n\n") + named.join(QLatin1Char('\n'));
    // With 15 files, 10 are named and the last line counts the other 5; with exactly 10 there is
    // no such line.
    if (paths.size() > kMaxFilesNamed)
        text += QCoreApplication::translate("TabLimitNotice", "\n… e mais %1.")
                    .arg(paths.size() - kMaxFilesNamed);
    return text;
}

bool roomForMarkerTab(const MarkerTabs& tabs, QWidget* window, const QString& title)
{
    if (tabs.hasRoomForTab())
        return true;
    localize::information(window, title,
                          QCoreApplication::translate(
                              "TabLimitNotice", "Já há %1 encaixes abertos. Feche algum antes.")
                              .arg(tabs.tabWidget()->count()));
    return false;
}

TabLimitNotice::TabLimitNotice(QWidget* window) : QObject(window), window_(window) {}

void TabLimitNotice::fileNotOpened(const QString& path, int openTabs)
{
    // A file refused twice while the box shows is listed and counted once.
    if (!paths_.contains(path))
        paths_ << path;
    if (!box_) {
        box_ = new QMessageBox(QMessageBox::Information, tr("Abrir encaixe"), QString(),
                               QMessageBox::Ok, window_);
        box_->setAttribute(Qt::WA_DeleteOnClose);
        localize::buttons(box_.data());
        connect(box_.data(), &QMessageBox::finished, this, [this] {
            box_.clear(); // it goes later: the next refusal opens a box of its own
            paths_.clear();
        });
        // open() returns at once, so later refusals can reach the box while it shows; exec() would
        // hold up the caller until it closed.
        box_->open();
    }
    box_->setText(filesNotOpenedText(paths_, openTabs));
}
