/*
 * Puts Portuguese on Qt's standard buttons from one table, by three routes. install sets up an
 * application-wide event filter and tries to load Qt's own translation; the filter then changes,
 * as each button box is shown, only texts that are still Qt's English. The buttons functions
 * overwrite standard buttons at once, whatever they say. The message-box functions share one
 * helper that builds the box, translates its buttons and runs it modally.
 */
#include "ui/foundation/localize.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace localize {
namespace {

struct ButtonTexts
{
    QDialogButtonBox::StandardButton button;
    const char* english; // as Qt writes it without a translation, mnemonics dropped
    const char* portuguese;
};

// A standard button without a row here is left alone by every route. The file's bytes are UTF-8,
// so the Portuguese column must be read with fromUtf8 ("Não"), while the English one is plain
// ASCII.
constexpr ButtonTexts kButtons[] = {
    {QDialogButtonBox::Ok, "OK", "OK"},
    {QDialogButtonBox::Save, "Save", "Salvar"},
    {QDialogButtonBox::SaveAll, "Save All", "Salvar todos"},
    {QDialogButtonBox::Open, "Open", "Abrir"},
    {QDialogButtonBox::Yes, "Yes", "Sim"},
    {QDialogButtonBox::YesToAll, "Yes to All", "Sim para todos"},
    {QDialogButtonBox::No, "No", "Não"},
    {QDialogButtonBox::NoToAll, "No to All", "Não para todos"},
    {QDialogButtonBox::Abort, "Abort", "Interromper"},
    {QDialogButtonBox::Retry, "Retry", "Tentar de novo"},
    {QDialogButtonBox::Ignore, "Ignore", "Ignorar"},
    {QDialogButtonBox::Close, "Close", "Fechar"},
    {QDialogButtonBox::Cancel, "Cancel", "Cancelar"},
    {QDialogButtonBox::Discard, "Discard", "Descartar"},
    {QDialogButtonBox::Help, "Help", "Ajuda"},
    {QDialogButtonBox::Apply, "Apply", "Aplicar"},
    {QDialogButtonBox::Reset, "Reset", "Redefinir"},
    {QDialogButtonBox::RestoreDefaults, "Restore Defaults", "Restaurar padrões"},
};

// Returns a pointer into the static table, valid for the whole run, or null for a button without a
// row, such as NoButton.
const ButtonTexts* textsOf(QDialogButtonBox::StandardButton button)
{
    for (const ButtonTexts& t : kButtons)
        if (t.button == button)
            return &t;
    return nullptr;
}

// Works on its own copy, so the button's text is untouched. "&Yes" becomes "Yes" and can then
// match the table.
QString withoutMnemonics(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The Portuguese text for every standard button whose text is still Qt's English one.
void replaceEnglish(QDialogButtonBox* box)
{
    for (QAbstractButton* b : box->buttons()) {
        const ButtonTexts* t = textsOf(box->standardButton(b));
        if (t && withoutMnemonics(b->text()) == QLatin1String(t->english))
            b->setText(QString::fromUtf8(t->portuguese));
    }
}

// Installed on the application, it sees the events of every object in the GUI thread, so the cheap
// test of the event type comes before the cast. Acting at Show lets a dialog set its own texts
// first. Message boxes are covered too, as they hold a QDialogButtonBox. Showing a box again is
// harmless: translated texts no longer match the English.
class ButtonFilter : public QObject
{
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QDialogButtonBox*>(watched))
                replaceEnglish(box);
        // False lets the event go on to the widget; true would swallow it.
        return false;
    }
};

bool loadQtTranslation(QCoreApplication* app)
{
    // Installing a translator doesn't copy it, so it must live as long as it is in use; the
    // application owns it as its parent.
    auto* translator = new QTranslator(app);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    // Qt's own folder is tried first, then the one beside the program; the first file that loads
    // wins.
    for (const QString& dir : {QLibraryInfo::path(QLibraryInfo::TranslationsPath), beside}) {
        if (translator->load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    // Without this the unused translator would stay with the application until exit.
    delete translator;
    return false;
}

// The parameter is called standard because one named buttons would hide the function called below.
QMessageBox::StandardButton ask(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                const QString& text, QMessageBox::StandardButtons standard,
                                QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, standard, parent);
    // With NoButton, the choice of the default button stays with Qt.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    buttons(&box);
    // As in Qt's static functions, a dialog that ends with -1 counts as Cancel. Otherwise the
    // clicked button is turned back into its standard value.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

} // namespace

QString buttonText(QDialogButtonBox::StandardButton button)
{
    const ButtonTexts* t = textsOf(button);
    return t ? QString::fromUtf8(t->portuguese) : QString();
}

// Unlike the filter, this also replaces texts the dialog set itself. Custom buttons map to
// NoButton, get an empty text and are skipped.
void buttons(QDialogButtonBox* box)
{
    for (QAbstractButton* b : box->buttons()) {
        const QString text = buttonText(box->standardButton(b));
        if (!text.isEmpty())
            b->setText(text);
    }
}

void buttons(QMessageBox* box)
{
    for (QAbstractButton* b : box->buttons()) {
        // The cast works because Qt gives both enums the same values for the same buttons.
        const QString text =
            buttonText(static_cast<QDialogButtonBox::StandardButton>(box->standardButton(b)));
        if (!text.isEmpty())
            b->setText(text);
    }
}

bool install(QApplication* app)
{
    // The static's initialiser runs on the first call only, so there is one filter and one
    // translator, and later calls ignore their app. The filter goes in whether or not a
    // translation is found.
    static const bool translated = [app] {
        app->installEventFilter(new ButtonFilter(app));
        return loadQtTranslation(app);
    }();
    return translated;
}

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons standard,
                                     QMessageBox::StandardButton defaultButton)
{
    return ask(QMessageBox::Question, parent, title, text, standard, defaultButton);
}

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons standard,
                                        QMessageBox::StandardButton defaultButton)
{
    return ask(QMessageBox::Information, parent, title, text, standard, defaultButton);
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons standard,
                                    QMessageBox::StandardButton defaultButton)
{
    return ask(QMessageBox::Warning, parent, title, text, standard, defaultButton);
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons standard,
                                     QMessageBox::StandardButton defaultButton)
{
    return ask(QMessageBox::Critical, parent, title, text, standard, defaultButton);
}

} // namespace localize
