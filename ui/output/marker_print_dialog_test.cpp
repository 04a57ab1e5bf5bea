/*
 * Drives the marker print dialog and the plot information dialog through their widgets and checks
 * what they show, return and leave in the settings. The fixture empties the settings and removes
 * the stored logo before each test; a test then finds controls by their visible text, acts on them
 * and compares the options record, the settings keys or a second dialog built afterwards. Calls
 * that open a modal window block, so the code that acts on that window is queued on a timer
 * beforehand.
 */
#include "ui/output/marker_print_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "core/settings/settings_store.h"
#include "marker/document.h"
#include "ui/output/plt_info_dialog.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_lookup.h"
#include "ui/testing/widget_pictures.h"

namespace {

class MarkerPrintDialogTest : public ::testing::Test
{
  protected:
    // The application object must exist before a widget is built, so guiApp() comes first. The
    // logo is a file of its own and is removed besides clearing the settings; with no such file,
    // remove() just returns false.
    void SetUp() override
    {
        testing_support::guiApp();
        testing_support::clearSettings();
        QFile::remove(companyLogoPath());
        info.markerName = QStringLiteral("Camisa verão");
    }

    // The widget whose text is `text`.
    template <typename W> static W* byText(const QWidget& d, const QString& text)
    {
        return testing_support::withText<W>(&d, text);
    }
    // Found by its size because its text changes: a note without a logo, empty with one. The
    // callers use the result unchecked, so a new preview size in the dialog has to be repeated
    // here.
    static QLabel* logoPreview(const QWidget& d)
    {
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->size() == QSize(130, 44))
                return l;
        return nullptr;
    }

    Document doc;
    PrintJobInfo info;
};

// Field by field: two options records hold the same choices.
void expectSameOptions(const PrintOptions& a, const PrintOptions& b)
{
    EXPECT_EQ(a.landscape, b.landscape);
    EXPECT_EQ(a.modelName, b.modelName);
    EXPECT_EQ(a.pieceName, b.pieceName);
    EXPECT_EQ(a.pieceSize, b.pieceSize);
    EXPECT_EQ(a.grain, b.grain);
    EXPECT_EQ(a.internals, b.internals);
    EXPECT_EQ(a.colors, b.colors);
    EXPECT_EQ(a.filled, b.filled);
    EXPECT_DOUBLE_EQ(a.textMm, b.textMm);
    // Compared through the key table, so a flag added to pltInfoKeys is covered here too. The key
    // is printed because one source line serves the whole table.
    for (const PltInfoKey& k : pltInfoKeys)
        EXPECT_EQ(a.flagForKey(k.key), b.flagForKey(k.key)) << k.key;
    EXPECT_EQ(a.clientText, b.clientText);
    EXPECT_EQ(a.descriptionText, b.descriptionText);
    EXPECT_EQ(a.fabricName, b.fabricName);
    EXPECT_EQ(a.observationText, b.observationText);
    EXPECT_DOUBLE_EQ(a.weightGm2, b.weightGm2);
    EXPECT_EQ(a.ourLogo, b.ourLogo);
    EXPECT_EQ(a.companyName, b.companyName);
    EXPECT_EQ(a.companyLogo, b.companyLogo);
}

TEST_F(MarkerPrintDialogTest, FirstUseShowsTheDefaults)
{
    MarkerPrintDialog d(&doc, info);
    EXPECT_EQ(d.windowTitle(), "Impressão");
    // With the settings emptied, the dialog has to give back a default-constructed record.
    expectSameOptions(d.options(), PrintOptions());
    EXPECT_TRUE(byText<QRadioButton>(d, "Horizontal")->isChecked());
    EXPECT_EQ(byText<QDoubleSpinBox>(d, "sem peso")->value(), 0);
    int disabled = 0;
    // The search is recursive, so it also meets the line edits inside the spin boxes; only
    // disabled ones are counted.
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
        disabled += e->isEnabled() ? 0 : 1;
    EXPECT_EQ(disabled, 3); // client, description and observation under their boxes
    EXPECT_EQ(logoPreview(d)->text(), "sem logo");
    EXPECT_FALSE(byText<QPushButton>(d, "Remover")->isEnabled());
    d.show();
    EXPECT_TRUE(testing_support::savePicture(d, "marker_print_dialog.png"));
}

TEST_F(MarkerPrintDialogTest, EveryWayOfClosingSavesTheTrimmedChoices)
{
    const std::function<void(MarkerPrintDialog&)> closers[] = {
        [](MarkerPrintDialog& d) { byText<QPushButton>(d, "Fechar")->click(); },
        [](MarkerPrintDialog& d) { d.close(); }, // the window's close button
    };
    for (const auto& close : closers) {
        // Cleared for each closer, otherwise the second pass could succeed on values the first one
        // stored.
        testing_support::clearSettings();
        PrintOptions chosen;
        {
            MarkerPrintDialog d(&doc, info);
            d.show();
            byText<QRadioButton>(d, "Vertical")->setChecked(true);
            byText<QCheckBox>(d, "Em cores")->setChecked(true);
            byText<QCheckBox>(d, "Cliente")->setChecked(true);
            byText<QCheckBox>(d, "Grade de tamanhos")->setChecked(false);
            // "sem peso" is what the box shows at 0, so this lookup works only before a weight is
            // set.
            byText<QDoubleSpinBox>(d, "sem peso")->setValue(240);
            // The client line is reached by the second branch only because ticking "Cliente" above
            // enabled it. The company line is told apart by its placeholder.
            for (QLineEdit* e : d.findChildren<QLineEdit*>()) {
                if (e->placeholderText().contains("Confecções"))
                    e->setText("  Confecções Brisa  ");
                else if (e->isEnabled() && e->placeholderText().isEmpty())
                    e->setText(" ACME ");
            }
            // Taken while the dialog is open: options() itself trims, so "  Confecções Brisa  " is
            // already "Confecções Brisa" here, before anything is saved.
            chosen = d.options();
            close(d);
        }
        EXPECT_EQ(chosen.companyName, "Confecções Brisa");
        EXPECT_EQ(chosen.clientText, "ACME");
        EXPECT_FALSE(chosen.landscape);
        EXPECT_EQ(settings::value("print/companyName").toString(), "Confecções Brisa");
        MarkerPrintDialog again(&doc, info);
        expectSameOptions(again.options(), chosen);
        // Checked by value as well, since two records that both ignored the controls would still
        // compare equal.
        EXPECT_FALSE(again.options().gradeLine);
        EXPECT_DOUBLE_EQ(again.options().weightGm2, 240);
    }
}

TEST_F(MarkerPrintDialogTest, ChosenLogoIsStoredScaledAndAMissingOneIsForgotten)
{
    QTemporaryDir dir;
    QImage wide(3200, 1200, QImage::Format_RGB32);
    wide.fill(Qt::darkBlue);
    ASSERT_TRUE(wide.save(dir.filePath("largo.png")));
    // A .png name over plain text, so the refusal has to come from reading the contents and not
    // from the extension.
    QFile junk(dir.filePath("quebrado.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();

    {
        MarkerPrintDialog d(&doc, info);
        EXPECT_EQ(d.useLogoFile(dir.filePath("quebrado.png")), "Não consegui abrir esta imagem.");
        EXPECT_TRUE(d.logoPath().isEmpty());
        // The folder is remembered even though the image in it was refused.
        EXPECT_EQ(settings::value("print/logoDir").toString(), dir.path());

        EXPECT_EQ(d.useLogoFile(dir.filePath("largo.png")), QString());
        // The path is that of the stored copy, not of the chosen file. The 3200 x 1200 image is
        // halved to 1600 x 600, which keeps its proportions.
        EXPECT_EQ(d.logoPath(), companyLogoPath());
        EXPECT_EQ(QImage(companyLogoPath()).size(), QSize(1600, 600));
        EXPECT_TRUE(logoPreview(d)->text().isEmpty());
        // At 38 pixels high the stored image is 1600 * 38 / 600 = 101.3 pixels wide, cut to 101,
        // which fits the 130 x 44 label.
        EXPECT_EQ(logoPreview(d)->pixmap().size(), QSize(101, 38));
        EXPECT_TRUE(byText<QPushButton>(d, "Remover")->isEnabled());
        d.saveSettings();
    }
    EXPECT_EQ(settings::value("print/companyLogo").toString(), companyLogoPath());

    ASSERT_TRUE(QFile::remove(companyLogoPath())); // gone between two uses
    MarkerPrintDialog d(&doc, info);
    EXPECT_EQ(logoPreview(d)->text(), "sem logo");
    EXPECT_FALSE(byText<QPushButton>(d, "Remover")->isEnabled());
    // Saving now writes the empty path over the old one, so the lost logo does not return with the
    // next dialog.
    d.saveSettings();
    EXPECT_EQ(settings::value("print/companyLogo").toString(), QString());
}

TEST_F(MarkerPrintDialogTest, PreviewPaintsThePageAndSavesTheSettingsFirst)
{
    MarkerPrintDialog d(&doc, info);
    byText<QRadioButton>(d, "Vertical")->setChecked(true);
    QString title;
    // Queued before the click, which does not return while the preview is open. The timer fires
    // inside the preview's own event loop, and reject() there is what lets the click return.
    QTimer::singleShot(0, [&title] {
        QWidget* preview = QApplication::activeModalWidget();
        ASSERT_NE(preview, nullptr);
        title = preview->windowTitle();
        EXPECT_EQ(preview->size(), QSize(1100, 800));
        qobject_cast<QDialog*>(preview)->reject();
    });
    byText<QPushButton>(d, "Pré-visualizar e imprimir…")->click();
    EXPECT_EQ(title, "Pré-visualização — Camisa verão");
    EXPECT_FALSE(settings::value("print/landscape").toBool());
    EXPECT_EQ(d.result(), 0); // the accept-role button does not close the dialog
}

// Runs the information dialog, letting `edit` act on it once it is shown.
bool runInfoDialog(const std::function<void(QDialog&)>& edit)
{
    QTimer::singleShot(0, [edit] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        edit(*dialog);
    });
    // Blocks until `edit` closes the dialog, so an edit has to end by clicking one of its buttons.
    // The result is true after Ok and false after Cancel.
    return editPltInfoOptions(nullptr);
}

TEST_F(MarkerPrintDialogTest, InformationDialogSavesOnOkOnly)
{
    // The whole file is compared, so a write to any key would show. Flipping each box first makes
    // sure that a save would have changed something.
    const QByteArray before = testing_support::settingsFileBytes();
    EXPECT_FALSE(runInfoDialog([](QDialog& d) {
        for (QCheckBox* c : d.findChildren<QCheckBox*>())
            c->setChecked(!c->isChecked());
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    }));
    EXPECT_EQ(testing_support::settingsFileBytes(), before);

    EXPECT_TRUE(runInfoDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Informações do risco no PLT");
        EXPECT_EQ(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(),
                  "Cancelar");
        EXPECT_EQ(d.findChildren<QCheckBox*>().size(), 13);
        QCheckBox* client = nullptr;
        for (QCheckBox* c : d.findChildren<QCheckBox*>())
            if (c->text() == "Cliente")
                client = c;
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(client->isChecked());
        QLineEdit* edit = d.findChildren<QLineEdit*>().front(); // the client row comes first
        // The text is set before the box is unticked: the line is then disabled but keeps its
        // text, and "ACME" is still stored, trimmed, next to the false flag.
        edit->setText("  ACME  ");
        client->setChecked(false);
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_TRUE(testing_support::savePicture(d, "plt_info_dialog.png"));
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }));
    EXPECT_FALSE(settings::value("pltInfo/client").toBool());
    EXPECT_EQ(settings::value("print/clientText").toString(), "ACME");
    const PrintOptions o = loadPltInfoOptions();
    EXPECT_FALSE(o.client);
    EXPECT_TRUE(o.fileName);
    // The text is shared with the print dialog.
    MarkerPrintDialog print(&doc, info);
    EXPECT_EQ(print.options().clientText, "ACME");
}

} // namespace
