/*
 * Holds the process's one set of file dialogs, built with Qt's own on the first call and handed
 * out by reference, so a function assigned to a member also answers the calls that come later.
 */
#include "app/shell/file_dialogs.h"

#include <QFileDialog>

FileDialogs& fileDialogs()
{
    static FileDialogs dialogs{
        [](QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
            return QFileDialog::getOpenFileNames(parent, title, folder, filter);
        },
        [](QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
            return QFileDialog::getOpenFileName(parent, title, folder, filter);
        },
        [](QWidget* parent, const QString& title, const QString& suggestion,
           const QString& filter) {
            return QFileDialog::getSaveFileName(parent, title, suggestion, filter);
        },
    };
    return dialogs;
}
