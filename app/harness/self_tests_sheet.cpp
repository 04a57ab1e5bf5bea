// The technical-sheet self test: a pattern opened on the pattern page, its model data filled
// in as one edit, the sheet page shown, exported to PDF, pictured (the window, and every page
// of the preview in ficha_previa.png) and saved as a sheet file;
// optionally another pattern opened and the saved sheet read back over it. It prints one
// measurement line ("FICHA: ...") and leaves the judgement to its reader.
#include "app/harness/captures.h"
#include "app/harness/report.h"
#include "app/harness/self_tests.h"
#include "app/shell/main_window.h"
#include "app/shell/modes.h"
#include "pattern/model_fields.h"
#include "techsheet/sheet_pdf.h"
#include "techsheet/tech_sheet.h"
#include "techsheet/window/sheet_view.h"
#include "ui/pattern/draft_workspace.h"

#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QTimer>

#include <map>
#include <string>

namespace harness {

namespace {

// The garment data of the sample sheet, by model-data key.
std::map<std::string, std::string> sampleModelData()
{
    using pattern::modelKey;
    using enum pattern::ModelFieldId;
    // Trims and Assembly hold line breaks (four and seven lines), so the sheet and its PDF get
    // multi-line values as well as short ones.
    return {
        {modelKey(Reference), "CL-2041"},
        {modelKey(Description), "Calça social masculina"},
        {modelKey(Collection), "Inverno 2027"},
        {modelKey(Client), "Loja Exemplo"},
        {modelKey(PatternMaker), "Marta Figueiredo"},
        {modelKey(MainFabric), "Alfaiataria 98% poliéster"},
        {modelKey(Trims), "1 zíper metálico 18 cm\n1 botão 18 mm\n1 colchete\n"
                          "Etiqueta de composição e tamanho"},
        {modelKey(Assembly),
         "1. Overlocar as partes\n2. Fechar pences das costas\n3. Montar bolsos\n"
         "4. Pregar zíper\n5. Fechar laterais e entrepernas\n6. Pregar cós\n7. Barra"},
        {modelKey(Notes), "Lavar a 30 °C. Conferir o sentido do fio no enfesto."},
    };
}

} // namespace

// Works in two halves: the pattern is opened and filled in at once, the rest runs from a timer, so
// the function returns before any file is written. Both ways out pass 0 to finishReport whatever
// was measured; a failed step shows as a zero in the FICHA line.
void testTechSheet(MainWindow& window, const QString& patternFile, const QString& folder)
{
    DraftWorkspace* pattern = window.draftWorkspace();
    techsheet::View* sheetPage = window.techSheet();
    if (!pattern || !sheetPage) {
        // Same fields in the same order as the full line below, so a reader can parse both alike.
        printLine(QStringLiteral("FICHA: aberto=0 moldes=0 tamanhos=0 pdf=0 salva=0 | outra=0 "
                                 "reaberta=0 moldes=0 pdf2=0"));
        finishReport(0);
        return;
    }
    QDir().mkpath(folder);
    // A failed open does not stop the run; it is reported as aberto=0.
    const bool opened = pattern->openFile(patternFile);

    // Works on a copy of the pattern's own model data: the sample values replace entries with the
    // same key, and other keys keep what the pattern had.
    std::map<std::string, std::string> info = pattern->currentDraft()->model;
    for (auto& [key, value] : sampleModelData())
        info[key] = value;
    // Optional picture: with the variable unset or empty, ficha_frente stays as the pattern has
    // it.
    const QString image = qEnvironmentVariable("ZQ_TEST_FICHA_IMG");
    if (!image.isEmpty())
        info["ficha_frente"] = techsheet::encodeImage(QImage(image));
    pattern->setModelInfo(std::move(info));

    window.setMode(Mode::FichaTecnica);
    // The delay lets the event loop lay out the sheet page before it is pictured. The callback
    // outlives this call, hence the copies of folder and opened; with the window as context it is
    // dropped if the window is destroyed first.
    QTimer::singleShot(600, &window, [&window, pattern, sheetPage, folder, opened] {
        const QDir out(folder);
        const bool pdf = techsheet::writePdf(out.filePath("ficha.pdf"), sheetPage->sheet());
        captureWindow(window, out.filePath("ficha_tela.png"));
        // Grabs the widget inside the scroll area, not the area itself, so pages scrolled out of
        // view are in the picture too.
        if (QWidget* pages = sheetPage->preview()->widget())
            pages->grab().save(out.filePath("ficha_previa.png"));
        // Counted now, because opening the second pattern below changes the sheet.
        const size_t moulds = sheetPage->sheet().moldes.size();
        const bool saved = sheetPage->writeFile(out.filePath("ficha.fch"));

        // These stay zero when no second pattern is given, and are printed that way.
        size_t other = 0, mouldsAgain = 0;
        bool reopened = false, pdf2 = false;
        const QString otherFile = qEnvironmentVariable("ZQ_TEST_FICHA_OUTRA");
        if (!otherFile.isEmpty()) {
            pattern->openFile(otherFile);
            window.setMode(Mode::FichaTecnica);
            // Three counts tell whether the read-back worked: with 4 moulds saved and 7 in the
            // other pattern, the line should read moldes=4, outra=7, then moldes=4 again.
            other = sheetPage->sheet().moldes.size();
            reopened = sheetPage->loadFile(out.filePath("ficha.fch"));
            mouldsAgain = sheetPage->sheet().moldes.size();
            pdf2 = techsheet::writePdf(out.filePath("ficha_reaberta.pdf"), sheetPage->sheet());
            waitEvents(300);
            captureWindow(window, out.filePath("ficha_reaberta_tela.png"));
        }
        // Read last, so after a reopening this is the size count of the sheet read back.
        const size_t sizes = sheetPage->sheet().tamanhos.size();
        printLine(QStringLiteral("FICHA: aberto=%1 moldes=%2 tamanhos=%3 pdf=%4 salva=%5 | "
                                 "outra=%6 reaberta=%7 moldes=%8 pdf2=%9")
                      .arg(int(opened))
                      .arg(moulds)
                      .arg(sizes)
                      .arg(int(pdf))
                      .arg(int(saved))
                      .arg(other)
                      .arg(int(reopened))
                      .arg(mouldsAgain)
                      .arg(int(pdf2)));
        finishReport(0);
    });
}

} // namespace harness
