// Portuguese texts for what Qt draws itself: the standard buttons of dialog button boxes and
// message boxes, and Qt's own dialogs and context menus.
//
// localize::install is what the program entry calls once the application object exists: it
// loads Qt's Brazilian Portuguese translation (qtbase_pt_BR.qm, from Qt's translations folder or
// a "translations" folder beside the program) and installs an application-wide filter that gives
// every standard button still showing Qt's English text its Portuguese one when its button box
// is shown, so that no "Cancel" or "Yes" is left even where the translation file is missing.
// Texts that a dialog set itself are kept. Dialogs may also call localize::buttons on their box
// before setting their own texts, and ask through localize::question and the other message-box
// functions below, which return the answer as QMessageBox's static functions do.
//
// GUI thread only.
#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QString>

class QApplication;
class QWidget;

namespace localize {

// The Portuguese text of a standard button ("Cancelar", "Sim", "Não", "Fechar", ...); empty
// for NoButton.
QString buttonText(QDialogButtonBox::StandardButton button);

// Gives every standard button of box its Portuguese text.
void buttons(QDialogButtonBox* box);

// Gives the standard buttons of box their Portuguese text.
void buttons(QMessageBox* box);

// Loads Qt's translation (true when found) and installs the button filter; once per process,
// later calls only report whether the translation was loaded.
bool install(QApplication* app);

// QMessageBox's static functions with Portuguese buttons.
QMessageBox::StandardButton
question(QWidget* parent, const QString& title, const QString& text,
         QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton
information(QWidget* parent, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton
warning(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton
critical(QWidget* parent, const QString& title, const QString& text,
         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace localize
