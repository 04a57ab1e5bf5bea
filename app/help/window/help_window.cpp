/*
 * Joins the texts and the search of the help services to message boxes and the desktop's PDF
 * reader. openManual ends in one of three ways: a warning that no manual exists, a status line, or
 * a warning that the reader failed.
 */
#include "app/help/window/help_window.h"

#include "app/help/help.h"

#include "ui/foundation/localize.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSysInfo>

namespace help {

void openManual(QWidget* parent, const std::function<void(const QString& text, int ms)>& status,
                const QString& programFolder, const std::function<bool(const QUrl&)>& open)
{
    const QString title = QStringLiteral("Manual passo a passo");
    const QString manual = findManual(programFolder);
    if (manual.isEmpty()) {
        localize::warning(parent, title, missingManualMessage(programFolder), QMessageBox::Ok);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(manual);
    // An empty `open` means the desktop's handler. `status` has no such fallback and is called as
    // it is, so callers must pass a real function.
    if (open ? open(url) : QDesktopServices::openUrl(url))
        status(QStringLiteral("Manual aberto no leitor de PDF."), 5000);
    else
        localize::warning(parent, title, unopenedManualMessage(manual), QMessageBox::Ok);
}

QMessageBox* aboutBox(QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    // The box deletes itself once closed, so a caller must not use the pointer after that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Sobre o Talvora"));
    box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box->setTextFormat(Qt::RichText);
    box->setText(aboutText(QCoreApplication::applicationVersion()));
    box->setInformativeText(
        aboutInformation(QSysInfo::machineHostName(), QString::fromLatin1(qVersion())));
    return box;
}

void showAbout(QWidget* parent)
{
    aboutBox(parent)->exec();
}

} // namespace help
