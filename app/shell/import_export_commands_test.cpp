// Import into a marker, export to the five output formats and drops on the window, through the
// real window and its dialogs.
#include "app/files/testing/import_fixtures.h"
#include "app/shell/export_commands.h"
#include "app/shell/marker_commands.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/start_steps.h"
#include "app/shell/testing/window_fixture.h"
#include "app/startup/startup_options.h"
#include "core/settings/settings_store.h"
#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/foundation/length_spin.h"
#include "ui/import/import_dialog.h"
#include "ui/marker/batch_nest_dialog.h"
#include "ui/marker/mold_list.h"
#include "ui/marker/properties_dialog.h"
#include "ui/marker/side_panel.h"
#include "ui/output/plt_export_dialog.h"
#include "ui/pattern/draft_workspace.h"
#include "ui/testing/widget_lookup.h"
#include "ui/testing/widget_pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

namespace {

using marker_testing::place;
using marker_testing::rectangle;
using testing_support::AamaPiece;
using testing_support::WindowTest;

// Each test registers its dialog answers, through answerNext, nextOpen or nextSave, before the
// call or event that opens the dialog. A modal dialog holds up the caller, so an answer set after
// that call would come too late.
class ImportExport : public WindowTest
{
  protected:
    // Two moulds in sizes P and M, quantity 1 each: one garment of either size is two pieces, and
    // a plain import of the file brings four. The file's name matters as well, since tests expect
    // it in the tab title.
    QString shirtDxf()
    {
        return testing_support::writeFixture(
            dir, "camisa.dxf",
            testing_support::aamaDxf(
                {{"FRENTE", "P", 1}, {"FRENTE", "M", 1}, {"COSTAS", "P", 1}, {"COSTAS", "M", 1}}));
    }
    QTabWidget* tabs() const { return window->markerTabs()->tabWidget(); }
};

TEST_F(ImportExport, CommandLineImportWithGradeAndWidth)
{
    const QString dxf = shirtDxf();
    // A plotter file carries shapes without size names, so the grade has nothing to multiply here
    // and the two squares come in once each.
    const QString plt =
        testing_support::writeFixture(dir, "golas.plt", testing_support::squaresPlt(2, 100));
    // The options go through the real parser, so the test covers the argument list as well as the
    // import. The width is given in millimetres, the unit fabricWidth() answers in.
    const app::StartupOptions options =
        app::parseStartupOptions({"--import", dxf, plt, "--grade", "P=2,M=3", "--largura", "1600"});
    app::applyStartupRequests(*window, options);
    // The command line's path must run without asking anything. A dialog left open here would stop
    // an unattended start.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Document* d = window->currentDocument();
    // Both files went into the tab the window started with: this import replaces the current
    // marker instead of opening a tab for each file.
    ASSERT_EQ(tabs()->count(), 1);
    // The title is the first file's base name plus the number of further files, here one. The
    // tooltip keeps the full paths, one on each line.
    EXPECT_EQ(tabs()->tabText(0), "camisa +1");
    EXPECT_EQ(tabs()->tabToolTip(0), dxf + "\n" + plt);
    EXPECT_EQ(d->fabricWidth(), 1600);
    std::map<std::string, int> bySize;
    for (const MarkerPiece& p : d->pieces())
        ++bySize[p.size];
    // Front and back: 2 garments of P, 3 of M; the plot's two squares have no size: 1 each.
    EXPECT_EQ(bySize, (std::map<std::string, int>{{"", 2}, {"M", 6}, {"P", 4}}));
    // The garment count is kept under the DXF's base name in capitals. It holds the grade itself,
    // 2 and 3, not the piece counts 4 and 6.
    EXPECT_EQ(d->garments().at("CAMISA"), (std::map<std::string, int>{{"M", 3}, {"P", 2}}));
    // 4 pieces of P, 6 of M and the 2 squares without a size make 12.
    EXPECT_EQ(statusText(), "12 peça(s) importada(s).");
}

TEST_F(ImportExport, InteractiveImportThroughTheDialog)
{
    // Stands in for the user's choice in the file dialog, which importFromDialog opens before the
    // import dialog.
    nextOpen = {shirtDxf()};
    bool shown = false;
    testing_support::answerNext<ImportDialog>([&](ImportDialog* dialog) {
        shown = true;
        EXPECT_EQ(dialog->openMode(), 1); // the marker is empty: replace it
        dialog->accept();
    });
    window->importFromDialog();
    EXPECT_TRUE(shown);
    EXPECT_EQ(titles.last(), "Importar moldes");
    // The folder of the chosen file is remembered in the settings, for which the test's own folder
    // serves here.
    EXPECT_EQ(settings::value("lastDir").toString(), dir.path());
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(window->currentDocument()->pieces().size(), 4u);
    EXPECT_EQ(tabs()->tabText(0), "camisa");
    // With pieces in the tab the dialog starts on a new tab.
    nextOpen = {shirtDxf()};
    // The mode the dialog starts on is accepted unchanged, so the second tab checked below results
    // from the default itself.
    testing_support::answerNext<ImportDialog>([&](ImportDialog* dialog) {
        EXPECT_EQ(dialog->openMode(), 0);
        dialog->accept();
    });
    window->importFromDialog();
    EXPECT_EQ(tabs()->count(), 2);
    // Pieces of a lining ask right after the import whether to split by fabric.
    const QString lined = testing_support::writeFixture(
        dir, "forrada.dxf",
        testing_support::aamaDxf({{"FRENTE", "M", 1}, {"FORRO FRENTE", "M", 1}}));
    QString question;
    // The answer to the split question is registered inside the import dialog's handler, before
    // accept(). It is then already waiting when the question follows the import.
    testing_support::answerNext<ImportDialog>([&](ImportDialog* dialog) {
        testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
            question = box->windowTitle();
            box->button(QMessageBox::Yes)->click();
        });
        dialog->accept();
    });
    EXPECT_TRUE(window->importPieces({lined}, true, {}, false));
    // The question may come up after importPieces has returned, so the test lets events run until
    // the handler has filled the text. The split then needs a second wait, because it starts from
    // the click on Yes.
    testing_support::waitFor([&] { return !question.isEmpty(); });
    EXPECT_EQ(question, "Moldes de tecidos diferentes");
    testing_support::waitFor([&] { return window->markerTabs()->fabricPages(2).size() == 2; });
    // One page for the lining and one for the other fabric: the file's two pieces are of different
    // fabrics.
    EXPECT_EQ(window->markerTabs()->fabricPages(2).size(), 2u);
}

TEST_F(ImportExport, EachOutputFormatThroughTheDialogs)
{
    Document* d = window->currentDocument();
    place(*d, {rectangle(300, 200, 200, 300, "FRENTE"), rectangle(300, 200, 2200, 1200, "COSTAS")});
    // The slash is deliberate: it cannot stand in a file name, and the suggestions checked in the
    // loop must carry an underscore in its place.
    window->markerTabs()->setTabTitle(0, "Saia/Longa");
    struct Row
    {
        int format;
        const char* suffix;
        const char* status;
    };
    // The status texts are beginnings, compared with startsWith, because the message goes on after
    // the piece count.
    const Row rows[] = {
        {kFormatHpgl, "plt", "PLT salvo: 2 peças"},
        {kFormatHpgl2, "plt", "PLT salvo: 2 peças"},
        {kFormatIso6983, "iso", "Arquivo ISO salvo: 2 peças"},
        {kFormatDxfAama, "dxf", "DXF-AAMA salvo: 2 peças"},
        {kFormatIsoFaca, "txt", "Arquivo ISO Faca salvo: 2 peças"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        testing_support::answerNext<PltExportDialog>([&](PltExportDialog* dialog) {
            auto* format = dialog->findChild<QComboBox*>("format");
            // The entry is found by the format value it carries, so the test does not depend on
            // the order of the list.
            format->setCurrentIndex(format->findData(r.format));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        // The format's number is part of the name because both HPGL formats write .plt. With one
        // shared name, the second row could pass on the file left by the first.
        const QString path = dir.filePath(QStringLiteral("saida%1.%2").arg(r.format).arg(r.suffix));
        nextSave = path;
        window->exportMarker();
        EXPECT_TRUE(suggestions.last().endsWith(QStringLiteral("/Saia_Longa.%1").arg(r.suffix)))
            << suggestions.last().toStdString();
        EXPECT_TRUE(QFileInfo(path).size() > 0);
        EXPECT_TRUE(statusText().startsWith(r.status)) << statusText().toStdString();
    }
    // Overlapping pieces ask first; "Não" exports nothing.
    d->applyState(1, d->pieces()[0].state);
    QString question;
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        box->button(QMessageBox::No)->click();
    });
    nextSave = dir.filePath("nao.plt");
    window->exportMarker();
    // Piece 1 was given the state of piece 0, so the two lie on top of each other. Both members of
    // an overlapping pair are counted: one pair reads as 2.
    EXPECT_EQ(question, "Há 0 peças fora do tecido e 2 sobrepostas. Exportar mesmo assim?");
    // "Não" ends the export before the format dialog, which is why no answer for that dialog is
    // registered in this part.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nao.plt")));

    // A piece dragged partly before the fabric's start overlaps nothing: it is counted apart,
    // and on "Sim" the file leaves it out and the status names it.
    d->applyState(1, {100, 1200, false, false, 0, false});
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        box->grab().save(testing_support::picturePath("exportar_fora_do_tecido.png", "app/shell"));
        box->button(QMessageBox::Yes)->click();
    });
    // Registered ahead together with the question's answer: after "Sim" the export goes straight
    // on to the format dialog.
    testing_support::answerNext<PltExportDialog>([&](PltExportDialog* dialog) {
        auto* format = dialog->findChild<QComboBox*>("format");
        format->setCurrentIndex(format->findData(kFormatDxfAama));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    nextSave = dir.filePath("fora.dxf");
    window->exportMarker();
    // COSTAS is 300 long and its position is its centre, so at x 100 it runs from -50 to 250 and
    // crosses the fabric's start at 0. At y 1200 it is clear of FRENTE, hence 0 overlaps.
    EXPECT_EQ(question,
              "Há 1 peça fora do tecido (fica de fora) e 0 sobrepostas. Exportar mesmo assim?");
    EXPECT_TRUE(
        statusText().startsWith("DXF-AAMA salvo: 1 peças; 1 fora do tecido ficou de fora: COSTAS;"))
        << statusText().toStdString();
    for (int i = 0; i < 20; ++i) // the status line grows to its text
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    window->grab().save(
        testing_support::picturePath("exportar_fora_do_tecido_salvo.png", "app/shell"));
}

// The file takes the extension of the format chosen: a name typed without one gets it, and a
// name with another format's extension (a click that chose ISO Faca for a DXF-AAMA file) is
// asked about, never written as it is.
TEST_F(ImportExport, TheFileTakesTheExtensionOfTheFormatChosen)
{
    place(*window->currentDocument(), {rectangle(300, 200, 200, 300, "FRENTE")});
    // Runs one export with the given format and typed name. A question about the extension needs
    // its own handler, registered by the caller beforehand.
    const auto exportAs = [&](int format, const QString& typed) {
        testing_support::answerNext<PltExportDialog>([format](PltExportDialog* dialog) {
            auto* combo = dialog->findChild<QComboBox*>("format");
            combo->setCurrentIndex(combo->findData(format));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        nextSave = dir.filePath(typed);
        window->exportMarker();
    };
    struct Row
    {
        const char* what;
        int format;
        QString typed;
        QMessageBox::StandardButton answer; // NoButton: no question
        QString written;                    // empty: nothing written
    };
    // The second row's capitals show that the extension is compared without regard to case and
    // that the name stays as the user typed it.
    const Row rows[] = {
        {"no extension", kFormatIsoFaca, "a", QMessageBox::NoButton, "a.txt"},
        {"the format's own", kFormatDxfAama, "b.DXF", QMessageBox::NoButton, "b.DXF"},
        {"another format's, saved under the right one", kFormatIsoFaca, "c.dxf", QMessageBox::Yes,
         "c.txt"},
        {"another format's, not saved", kFormatIsoFaca, "d.dxf", QMessageBox::No, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QString question;
        // A handler is registered just for the rows that expect a question; the others must get
        // through the export without one.
        if (r.answer != QMessageBox::NoButton) {
            testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
                question = box->text();
                box->grab().save(testing_support::shellPicture("export_extension_question.png"));
                box->button(r.answer)->click();
            });
        }
        exportAs(r.format, r.typed);
        if (r.answer != QMessageBox::NoButton) {
            testing_support::waitFor([&] { return !question.isEmpty(); });
            // The proposed name swaps the extension rather than adding one: "c.dxf" becomes
            // "c.txt". The text can name .dxf outright because both rows that ask were typed with
            // it.
            EXPECT_EQ(question, QStringLiteral("O nome \"%1\" é de um arquivo .dxf, mas o formato "
                                               "escolhido é ISO Faca (M14/M15). Salvar como "
                                               "\"%2.txt\"?")
                                    .arg(r.typed, QFileInfo(r.typed).completeBaseName()));
        }
        // Nothing may be left under the typed name unless that is the expected result. For "a",
        // expected as "a.txt", a file called plain "a" fails the test; for "b.DXF" the two names
        // agree and the check passes.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(r.typed)) && r.written != r.typed);
        // An empty expected name means the user said no. The folder is then searched for d.*, the
        // name typed in that row, so a file under either extension would show up.
        if (!r.written.isEmpty())
            EXPECT_GT(QFileInfo(dir.filePath(r.written)).size(), 0);
        else
            EXPECT_EQ(QDir(dir.path()).entryList({"d.*"}, QDir::Files), QStringList());
    }
}

// The plot's information block of a marker whose fabric was typed narrower than its pieces:
// the figures of the pieces that lie on the fabric, which alone go out, and what is off.
TEST_F(ImportExport, PlotInformationSaysWhatLiesOffTheFabric)
{
    Document* d = window->currentDocument();
    // The order matters: the pieces are laid on a fabric of 1000 and the width is cut to 700
    // afterwards. Narrowing leaves them where they lie, so one row of two ends up off the fabric.
    d->setFabricWidth(1000);
    place(*d, marker_testing::twoRowsOnAMetre());
    d->setFabricWidth(700);
    // Pieces off the fabric raise the question first, and the plot is written only after Yes. Both
    // handlers must be in place before exportMarker.
    testing_support::answerNext<QMessageBox>(
        [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    testing_support::answerNext<PltExportDialog>([](PltExportDialog* dialog) {
        auto* format = dialog->findChild<QComboBox*>("format");
        format->setCurrentIndex(format->findData(kFormatHpgl2));
        // The information block is optional, so it is switched on here; the labels checked below
        // belong to it.
        dialog->findChild<QCheckBox*>("infoOn")->setChecked(true);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    const QString path = dir.filePath(QStringLiteral("estreito.plt"));
    nextSave = path;
    window->exportMarker();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray plot = file.readAll();
    // In HPGL the LB command writes text up to the character \x03. Including it proves that the
    // label ends there, so "2/4" cannot be the start of a longer figure. The efficiency is matched
    // without it, as a beginning.
    for (const char* text : {"LBAtencao: 2 pecas fora do tecido\x03", "LBAproveitamento: 70,01%",
                             "Encaixados: 2/4\x03"})
        EXPECT_TRUE(plot.contains(text)) << text;
    // The warning names just what applies: nothing about overlaps may appear in this plot.
    EXPECT_FALSE(plot.contains("sobrepost"));
}

// The properties dialog's outcome reaches the marker tab: width changes above 0.5 mm, the name.
TEST_F(ImportExport, PropertiesCarryTheirChangesIntoTheTab)
{
    Document* d = window->currentDocument();
    place(*d, {rectangle(300, 200, 200, 300, "FRENTE")});
    struct Row
    {
        double widthChange;
        QString name;
        QString status;
    };
    // One row on each side of the 0.5 mm limit. With 0.4 the width stays and no message appears;
    // with 2 the width goes from 1500 to 1502 mm, shown as 150,20 cm.
    const Row rows[] = {
        {0.4, "", ""},
        {2, "Verão", "Propriedades: largura 150,20 cm."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.widthChange);
        // Clears the message line, so that the first row's empty status is a result of this row
        // and not of something earlier.
        showStatus({});
        const double before = d->fabricWidth();
        testing_support::answerNext<PropertiesDialog>([&](PropertiesDialog* dialog) {
            auto* width =
                testing_support::formField<units::LengthSpin>(dialog, "Largura do tecido");
            width->setValue(width->value() + r.widthChange);
            // An empty name in the table leaves the field alone, so the first row changes nothing
            // but the width.
            if (!r.name.isEmpty())
                testing_support::formField<QLineEdit>(dialog, "Nome")->setText(r.name);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        window->showProperties(0);
        EXPECT_EQ(d->fabricWidth(), r.widthChange > 0.5 ? before + r.widthChange : before);
        EXPECT_EQ(statusText(), r.status);
    }
    // The name entered in the second row must reach both the tab and the window title.
    EXPECT_EQ(tabs()->tabText(0), "Verão");
    EXPECT_EQ(window->windowTitle(), "Talvora - Sistema de Desenvolvimento de Vestuário — Verão");
}

TEST_F(ImportExport, DroppedFilesOpenFirstThenImport)
{
    Document saved;
    place(saved, {rectangle(300, 200, 200, 300), rectangle(300, 200, 600, 300)});
    // The odd capitals here and in FRENTE.DXF below check that dropped files are recognised
    // whatever the case of their extension.
    const QString tlx = dir.filePath("risco.Tlx");
    {
        QFile f(tlx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(saved.toJson({}));
    }
    const QString dxf = dir.filePath("FRENTE.DXF");
    QFile::copy(shirtDxf(), dxf);
    auto* data = new QMimeData;
    // The marker file stands last on purpose: the window has to open it before the import,
    // whatever the order of the drop. ficha.fch is not created on disk, and the drop is still
    // accepted with it in the list.
    data->setUrls({QUrl::fromLocalFile(dxf), QUrl::fromLocalFile(dir.filePath("ficha.fch")),
                   QUrl::fromLocalFile(tlx)});
    QDragEnterEvent enter(QPoint(600, 400), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(600, 400), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    bool imported = false;
    testing_support::answerNext<ImportDialog>([&](ImportDialog* dialog) {
        // The marker file is open already: the import comes second.
        EXPECT_EQ(tabs()->tabText(tabs()->currentIndex()), "risco");
        imported = true;
        dialog->accept();
    });
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop event returns before the work is finished, so the test waits for the import
    // dialog's answer and the second tab. The opened marker holds the first tab and the import
    // gets its own.
    testing_support::waitFor([&] { return imported && tabs()->count() == 2; });
    EXPECT_EQ(tabs()->tabText(0), "risco");
    EXPECT_EQ(tabs()->tabText(1), "FRENTE");
    delete data;

    // A drop of files the window does not take is refused.
    QMimeData sheet;
    sheet.setUrls({QUrl::fromLocalFile(dir.filePath("ficha.zqficha"))});
    QDragEnterEvent refused(QPoint(600, 400), Qt::CopyAction, &sheet, Qt::LeftButton,
                            Qt::NoModifier);
    // The event starts out refused, so an accepted flag at the end could come only from the
    // window's handling.
    refused.setAccepted(false);
    QApplication::sendEvent(window.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// On the pattern-making page dropped pieces of other systems go into the current draft, in the
// size its question gives, and no marker is touched.
TEST_F(ImportExport, FilesDroppedOnThePatternPageGoIntoTheDraft)
{
    window->setMode(0);
    // Taken before the drop, to show at the end that no marker tab was added.
    const int markers = tabs()->count();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(shirtDxf())});
    QDragEnterEvent enter(QPoint(600, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(600, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QString proposed;
    // The proposed size is noted and accepted as it stands, so the draft's size checked below is
    // the window's own proposal.
    testing_support::answerNext<QInputDialog>([&proposed](QInputDialog* d) {
        proposed = d->textValue();
        d->accept();
    });
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    const pattern::Draft& draft = *window->draftWorkspace()->currentDraft();
    // The size question follows the drop event, so the draft fills later. Its pieces are waited
    // for before anything is read from it.
    ASSERT_TRUE(testing_support::waitFor([&] { return !draft.pieces.empty(); }));
    EXPECT_EQ(proposed, "M");
    // The file has four pieces, two for each size. With M chosen, only FRENTE and COSTAS of M come
    // in.
    EXPECT_EQ(draft.pieces.size(), 2u);
    EXPECT_EQ(draft.baseSize, "M");
    EXPECT_EQ(tabs()->count(), markers);
}

TEST_F(ImportExport, AMouldDroppedOnTheCanvasIsLaidByHand)
{
    Document* d = window->currentDocument();
    d->setFabricWidth(1000);
    // Both pieces start at y 1300, beyond the fabric's width of 1000, so neither is laid yet and
    // the drop has a piece to take.
    place(*d, {rectangle(300, 200, 200, 1300, "FRENTE"), rectangle(300, 200, 600, 1300, "FRENTE")});
    CanvasWidget* canvas = window->currentCanvas();
    QMimeData data;
    data.setData(kMoldMimeType, moldDragPayload("M", "FRENTE", ""));
    // The events go to the window, not to the canvas, so the canvas centre is converted to window
    // coordinates.
    const QPoint inCanvas = canvas->mapTo(window.get(), canvas->rect().center());
    QDragEnterEvent enter(inCanvas, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent over(inCanvas, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &over);
    EXPECT_TRUE(over.isAccepted());
    QDropEvent drop(QPointF(inCanvas), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    const core::Vec2 at = canvas->toModel(QPointF(canvas->rect().center()));
    const MarkerPiece& laid = d->pieces()[0];
    EXPECT_TRUE(laid.state.fixed);
    // The piece is centred on the drop point but held back from the fabric's start: at a length of
    // 300 its centre cannot lie below 150. A drop at x 80 would give 150, one at 400 stays at 400.
    EXPECT_EQ(laid.state.x, std::max(at.x, 150.0));
    EXPECT_EQ(d->undoStack()->undoText(), "Encaixar à mão");
    // Over the side panel the drop is refused.
    const QPoint onPanel = window->currentSidePanel()->mapTo(
        window.get(), window->currentSidePanel()->rect().center());
    // The same data is refused here: what counts is the place under the pointer, not just the kind
    // of data dragged.
    QDragMoveEvent panel(onPanel, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &panel);
    EXPECT_FALSE(panel.isAccepted());
}

// "Gerar também o PLT (com as opções da última Saída)": an ISO Faca file written after a plot
// leaves the queue's plots with the plot's labels, grain and frame; they came out as bare
// outlines, the cutter file's contents.
TEST_F(ImportExport, BatchQueuePlotsWithTheLastPlotOptions)
{
    // The order is the point of the test: the plot comes first and the cutter format last, so the
    // most recent output is not the one the queue must use.
    for (const int format : {kFormatHpgl2, kFormatIsoFaca}) {
        PltExportDialog d(1500, 15);
        QComboBox* f = d.findChild<QComboBox*>(QStringLiteral("format"));
        f->setCurrentIndex(f->findData(format));
        // The dialog is not shown; clicking OK is enough for it to keep its options for later.
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    window->openBatch();
    BatchNestDialog* batch = window->markerCommands()->batchDialog();
    ASSERT_NE(batch, nullptr);
    const PltOptions& o = batch->plotOptions();
    // HPGL/2 was chosen in the first round, so finding it here shows that the second round did not
    // replace the plot's options.
    EXPECT_TRUE(o.hpgl2);
    EXPECT_GT(o.contents.labelMm, 0);
    EXPECT_TRUE(o.contents.grain && o.contents.frame && o.contents.internals);
    batch->close();
}

} // namespace
