// The picture series of the step-by-step manual: the pattern page's five sections on a sample
// pattern, the marker page before and after nesting a sample plot file, the technical sheet
// with filled model data, then the command palette, the import, width comparison, print and
// digitizing windows, and the marker report as a PDF. Numbered pictures "01_..." to "14_..."
// and "13_relatorio.pdf" land in the output folder; the run prints "SHOTS: ok" and ends with 0.
//
// The samples: ZQ_TEST_SHOTS_MODELAGEM names the pattern (default
// /tmp/mdlm/importado.zqmod), ZQ_TEST_PLT the plot file (default calca_social.plt),
// ZQ_TEST_FOTO the digitizing photo (default /tmp/digi_foto.png), ZQ_TEST_FICHA_FRENTE and
// ZQ_TEST_FICHA_COSTAS the sheet's drawings.
#include "app/harness/input.h"
#include "app/harness/report.h"
#include "app/harness/samples.h"
#include "app/harness/screens.h"
#include "app/harness/self_tests.h"
#include "app/shell/action_table.h"
#include "app/shell/export_commands.h"
#include "app/shell/main_window.h"
#include "app/shell/modes.h"
#include "core/settings/settings_store.h"
#include "digitize/window/digitize_dialog.h"
#include "marker/document.h"
#include "marker/print/print_options.h"
#include "marker/print/report_page.h"
#include "pattern/model_fields.h"
#include "techsheet/tech_sheet.h"
#include "ui/foundation/command_palette.h"
#include "ui/foundation/theme.h"
#include "ui/import/import_dialog.h"
#include "ui/marker/side_panel.h"
#include "ui/marker/width_compare_dialog.h"
#include "ui/output/marker_print_dialog.h"
#include "ui/pattern/draft_workspace.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

#include <array>
#include <map>
#include <memory>
#include <string>

namespace harness {

namespace {

QString sampleDraftFile()
{
    const QString named = qEnvironmentVariable("ZQ_TEST_SHOTS_MODELAGEM");
    return named.isEmpty() ? QStringLiteral("/tmp/mdlm/importado.zqmod") : named;
}

// The pattern page's sections, in the order of its section bar, and their pictures.
constexpr std::array<const char*, 5> kSectionShots = {
    "01_modelagem_tracado", "02_modelagem_moldes", "03_modelagem_acabamento",
    "04_modelagem_gradacao", "05_modelagem_conferir"};

// The model data of the sample sheet, over what the draft holds, and the drawings named by
// ZQ_TEST_FICHA_FRENTE and ZQ_TEST_FICHA_COSTAS when they open.
void fillSampleModelData(DraftWorkspace& workspace)
{
    std::map<std::string, std::string> info = workspace.currentDraft()->model;
    using pattern::modelKey;
    using enum pattern::ModelFieldId;
    const std::map<std::string, std::string> typed = {
        {modelKey(Reference), "CL-2041"},
        {modelKey(Description), "Calça social masculina"},
        {modelKey(Collection), "Inverno 2027"},
        {modelKey(Client), "Loja Exemplo"},
        {modelKey(MainFabric), "Alfaiataria 98% poliéster"},
        {modelKey(Trims), "1 zíper metálico 18 cm\n1 botão 18 mm"},
        {modelKey(Assembly),
         "1. Overlocar as partes\n2. Fechar pences das costas\n3. Pregar zíper"},
    };
    for (const auto& [key, value] : typed)
        info[key] = value;
    for (const auto& [variable, key] : {std::pair{"ZQ_TEST_FICHA_FRENTE", "ficha_frente"},
                                        std::pair{"ZQ_TEST_FICHA_COSTAS", "ficha_costas"}}) {
        const QImage image = readUpright(qEnvironmentVariable(variable));
        if (!image.isNull())
            info[key] = techsheet::encodeImage(image);
    }
    workspace.setModelInfo(std::move(info));
}

// Steps 6 to 8: the marker page with the imported plot file, nested, then the sheet.
void shootMarkerAndSheet(MainWindow* w, const QString& folder)
{
    w->setMode(Mode::Encaixe);
    QTimer::singleShot(900, w, [w, folder] {
        w->importPieces({sampleMarkerPlot()}, false, {}, false);
        QTimer::singleShot(1500, w, [w, folder] {
            saveWidgetShot(folder, w, QStringLiteral("06_encaixe_importado"));
            w->startNest(4, [w, folder] {
                QTimer::singleShot(900, w, [w, folder] {
                    saveWidgetShot(folder, w, QStringLiteral("07_encaixe_resultado"));
                    if (DraftWorkspace* workspace = w->draftWorkspace())
                        fillSampleModelData(*workspace);
                    w->setMode(Mode::FichaTecnica);
                    QTimer::singleShot(900, w, [w, folder] {
                        saveWidgetShot(folder, w, QStringLiteral("08_ficha"));
                        testManualScreens(*w, folder);
                    });
                });
            });
        });
    });
}

// Section i of the pattern page and its picture 800 ms later, then section i + 1.
void shootSection(MainWindow* w, const QString& folder, std::size_t i)
{
    if (i >= kSectionShots.size()) {
        shootMarkerAndSheet(w, folder);
        return;
    }
    if (DraftWorkspace* workspace = w->draftWorkspace())
        workspace->setSection(static_cast<int>(i));
    QTimer::singleShot(800, w, [w, folder, i] {
        saveWidgetShot(folder, w, QString::fromLatin1(kSectionShots[i]));
        shootSection(w, folder, i + 1);
    });
}

// The palette filtered on "salvar", cut from the screen, so the popup is in the picture.
void shootPalette(MainWindow& window, const QString& folder)
{
    CommandPalette* palette = window.commandPalette();
    palette->popup(window.actions()->all());
    QLineEdit* filter = palette->filterField();
    if (filter && QApplication::focusWidget() == filter)
        typeText(QStringLiteral("salvar"));
    else if (filter)
        filter->setText(QStringLiteral("salvar"));
    waitEvents(600);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect frame = window.frameGeometry();
        screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .save(QDir(folder).filePath(QStringLiteral("09_busca_comandos.png")));
    }
    palette->hide();
}

void shootImport(MainWindow& window, const QString& folder)
{
    const Document* doc = window.currentDocument();
    auto dialog = std::make_unique<ImportDialog>(ImportDialog::loadFiles({sampleMarkerPlot()}),
                                                 doc ? doc->fabricWidth() : 1600.0, true,
                                                 &window);
    dialog->resize(1150, 760);
    dialog->show();
    waitEvents(900);
    saveWidgetShot(folder, dialog.get(), QStringLiteral("10_importar"));
}

void shootWidthComparison(MainWindow& window, const QString& folder)
{
    Document* doc = window.currentDocument();
    SidePanel* panel = window.currentSidePanel();
    if (!doc || !panel)
        return;
    core::nest::Params params = panel->params();
    params.repeatLength = doc->stripes().repeatLength;
    params.repeatWidth = doc->stripes().repeatWidth;
    params.repeatStartLength = doc->stripes().repeatStartLength;
    params.repeatStartWidth = doc->stripes().repeatStartWidth;
    auto dialog = std::make_unique<WidthCompareDialog>(
        doc->nestItems(panel->sense(), panel->pinnedMode()), params, doc->fabricWidth(),
        doc->garmentCount(), &window);
    // Four seconds a width, so that the three widths are compared when the picture is taken.
    if (auto* seconds = dialog->findChild<QSpinBox*>())
        seconds->setValue(4);
    dialog->show();
    waitEvents(500);
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text().contains(QObject::tr("Comparar")))
            b->click();
    }
    waitEvents(16000);
    saveWidgetShot(folder, dialog.get(), QStringLiteral("11_comparar_larguras"));
}

void shootPrint(MainWindow& window, const QString& folder)
{
    Document* doc = window.currentDocument();
    if (!doc)
        return;
    PrintJobInfo info = window.exports()->reportInfo();
    info.filePath.clear();
    auto dialog = std::make_unique<MarkerPrintDialog>(doc, info, &window);
    dialog->show();
    waitEvents(700);
    saveWidgetShot(folder, dialog.get(), QStringLiteral("12_imprimir"));
    (void)writeMarkerReportPdf(QDir(folder).filePath(QStringLiteral("13_relatorio.pdf")), *doc,
                               info, loadPrintHeader());
}

void shootDigitize(MainWindow& window, const QString& folder)
{
    settings::setValue(QStringLiteral("digitalizar/quadro"), false);
    auto dialog = std::make_unique<DigitizeDialog>(&window);
    QString path = qEnvironmentVariable("ZQ_TEST_FOTO");
    if (path.isEmpty())
        path = QStringLiteral("/tmp/digi_foto.png");
    const QImage photo = readUpright(path);
    if (!photo.isNull())
        dialog->setPhoto(photo, QStringLiteral("moldes_camisa.jpg"));
    dialog->resize(1200, 780);
    dialog->show();
    waitEvents(500);
    dialog->detect();
    waitEvents(900);
    saveWidgetShot(folder, dialog.get(), QStringLiteral("14_digitalizar"));
}

} // namespace

void testManualShots(MainWindow& window, const QString& folder)
{
    QDir().mkpath(folder);
    theme::setTheme(theme::Kind::Light);
    if (DraftWorkspace* workspace = window.draftWorkspace())
        workspace->openFile(sampleDraftFile());
    window.setMode(Mode::Modelagem);
    MainWindow* w = &window;
    QTimer::singleShot(900, w, [w, folder] { shootSection(w, folder, 0); });
}

void testManualScreens(MainWindow& window, const QString& folder)
{
    window.setMode(Mode::Encaixe);
    waitEvents(600);
    shootPalette(window, folder);
    shootImport(window, folder);
    shootWidthComparison(window, folder);
    shootPrint(window, folder);
    shootDigitize(window, folder);
    printLine(QStringLiteral("SHOTS: ok"));
    finishReport(0);
}

} // namespace harness
