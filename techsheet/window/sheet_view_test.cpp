// The "Ficha técnica" page over a pattern page stand-in: its two modes, the form, the drawings,
// the files, the PDF and the upload of sheets saved in the cloud folder.
#include "techsheet/window/sheet_view.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "cloud/testing/environment.h"
#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/figures.h"
#include "pattern/model_fields.h"
#include "techsheet/sheet_pages.h"
#include "techsheet/testing/shirt_sheet.h"
#include "ui/foundation/localize.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

namespace {

using testing_support::answerNextBox;

// The pattern page as the sheet sees it: the shirt draft, its model data edited in undo steps.
class PatternStandIn : public techsheet::SheetSource
{
  public:
    std::map<std::string, std::string> modelInfo() const override { return draft.model; }
    std::vector<std::string> sizes() const override { return draft.sizes; }
    std::string baseSize() const override { return draft.baseSize; }
    QString currentFile() const override { return file; }
    std::vector<TechSheetMould> sheetPieces() override
    {
        ++pieceCalls;
        // The moulds are made from the draft at each call, so a test that resizes or clears
        // draft.pieces sees the change at the next rebuild of the sheet.
        return techsheet::testing::sheetMoulds(draft);
    }
    void setModelInfo(std::map<std::string, std::string> info) override
    {
        // The same data again is no edit. Without this return undoSteps would count commits
        // instead of changes, and the tests that expect an unchanged number would fail.
        if (info == draft.model)
            return;
        draft.model = std::move(info);
        ++undoSteps;
    }

    pattern::Draft draft = techsheet::testing::shirtDraft();
    QString file = QStringLiteral("/trabalho/camisa social.mod");
    int undoSteps = 0;
    int pieceCalls = 0;
};

class SheetPage : public cloud::testing::CloudTest
{
  public:
    static void SetUpTestSuite()
    {
        // The application has to exist before the first widget is made, and one serves the whole
        // suite. The translation of the message boxes is installed on it.
        QApplication& app = testing_support::guiApp();
        localize::install(&app);
        cloud::testing::prepareEnvironment();
    }
    void SetUp() override
    {
        CloudTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        view = std::make_unique<techsheet::View>(&pattern);
        view->cloud = &client;
        view->askOpenPath = [this](QWidget*, const QString& title, const QString&, const QString&) {
            titles << title;
            // The path is given out once and then emptied, so a second dialog that the test did
            // not prepare reads as cancelled instead of opening the same file again.
            return std::exchange(nextOpen, {});
        };
        view->askSavePath = [this](QWidget*, const QString& title, const QString& suggestion,
                                   const QString&) {
            titles << title;
            suggestions << suggestion;
            return std::exchange(nextSave, {});
        };
        view->resize(1200, 800);
        // Entering the page fills the form and the sheet, so each test starts in the mode that
        // follows the pattern, with no opened file.
        view->rebuildFromCurrent();
    }

    // The shirt's sheet (or the one given) saved as a file of its own.
    QString sheetFile(const QString& name = QStringLiteral("camisa.fch"),
                      const TechSheet& sheet = techsheet::testing::shirtSheet())
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes come from the same save() the page writes with. The file is closed as f goes
        // out of scope, so the caller gets the path of a complete file.
        f.write(techsheet::save(sheet));
        return path;
    }
    // The sheet saved as `name` and opened (true when it did); *note gets the text of the box
    // shown on opening, pictured as `picture`.
    bool openWithNote(const TechSheet& sheet, const QString& name, const QString& picture,
                      QString* note)
    {
        // Prepared before loadFile, because the box holds that call until it is answered. The
        // answer copies the text and takes the picture first, since both need the box still open.
        testing_support::answerNext<QMessageBox>([note, picture](QMessageBox* box) {
            *note = box->text();
            box->grab().save(testing_support::picturePath(picture, "techsheet/window"));
            box->button(QMessageBox::Ok)->click();
        });
        return view->loadFile(sheetFile(name, sheet));
    }

    QTemporaryDir dir;
    // Declared before the view, and therefore destroyed after it: the view keeps a plain pointer
    // to this source and must not outlive it.
    PatternStandIn pattern;
    std::unique_ptr<techsheet::View> view;
    QString nextOpen, nextSave;
    QStringList titles, suggestions;
};

TEST_F(SheetPage, FollowsTheOpenPatternAndTheMarker)
{
    const TechSheet& sheet = view->sheet();
    EXPECT_EQ(sheet.moldes.size(), 5u);
    EXPECT_EQ(sheet.tamanhos, (std::vector<std::string>{"P", "M", "G"}));
    EXPECT_EQ(sheet.modelagem, pattern.file);
    EXPECT_FALSE(sheet.hasMarker);
    EXPECT_EQ(view->lineEdit("referencia")->text(), "CL-2041");
    EXPECT_TRUE(view->textEdit("montagem")->toPlainText().startsWith("1. Fechar ombros"));
    EXPECT_TRUE(view->emptyLabel()->isHidden());
    EXPECT_FALSE(view->preview()->isHidden());
    EXPECT_TRUE(view->fileBar()->isHidden());

    auto marker = std::make_unique<Document>();
    techsheet::testing::fillMarker(*marker, pattern.draft);
    // The marker is handed over first and the sheet rebuilt after it, as on entering the page. The
    // tab title becomes the sheet's nome.
    view->setMarker(marker.get(), "Encaixe 2");
    view->rebuildFromCurrent();
    EXPECT_TRUE(view->sheet().hasMarker);
    EXPECT_EQ(view->sheet().nome, "Encaixe 2");
    EXPECT_EQ(view->sheet().pecas, 4);
    EXPECT_DOUBLE_EQ(view->sheet().comprimento, marker->usedLength());
    EXPECT_TRUE(view->sheet().aviso.isEmpty());
    // On a narrower fabric the sheet counts what still lies on it, and says what does not.
    marker->setFabricWidth(1000);
    view->rebuildFromCurrent();
    EXPECT_EQ(view->sheet().aviso, marker_figures::fabricWarning(*marker));
    EXPECT_FALSE(view->sheet().aviso.isEmpty());
    EXPECT_EQ(view->sheet().pecas, marker->madeGarmentCount());
    // The line above compares two computed counts and would also pass if the narrower fabric lost
    // nothing; this one proves that fewer than the first 4 garments remain.
    EXPECT_LT(view->sheet().pecas, 4);
    EXPECT_LE(view->sheet().aproveitamento, 1);
    // A marker tab closed meanwhile reads as none.
    marker.reset();
    view->rebuildFromCurrent();
    EXPECT_FALSE(view->sheet().hasMarker);

    // A pattern without pieces shows the empty state instead of the pages.
    pattern.draft.pieces.clear();
    view->rebuildFromCurrent();
    EXPECT_FALSE(view->emptyLabel()->isHidden());
    EXPECT_TRUE(view->preview()->isHidden());
}

TEST_F(SheetPage, FormEditsGoIntoTheDraftTrimmed)
{
    // A key added straight to the draft, not through the form. It must survive the commit of
    // another field, which shows that the form's values are merged into the model data and do not
    // replace it.
    pattern.draft.model["marca_propria"] = "fica";
    view->rebuildFromCurrent();
    QLineEdit* customer = view->lineEdit("cliente");
    customer->setText("  Loja Nova  ");
    // setText does not send editingFinished, so the test sends it to stand for the user leaving
    // the field.
    emit customer->editingFinished();
    EXPECT_EQ(pattern.draft.model.at("cliente"), "Loja Nova");
    EXPECT_EQ(pattern.draft.model.at("marca_propria"), "fica");
    EXPECT_EQ(pattern.undoSteps, 1);
    customer->setText("   ");
    emit customer->editingFinished();
    // Blanks trim down to nothing, and an empty value removes its key instead of being stored as
    // empty text. That is a change too, so it costs one undo step.
    EXPECT_EQ(pattern.draft.model.count("cliente"), 0u);
    EXPECT_EQ(pattern.undoSteps, 2);
    // Finishing an edit without a change adds no undo step.
    emit view->lineEdit("autor")->editingFinished();
    EXPECT_EQ(pattern.undoSteps, 2);
}

// The form holds every field of the garment under its label, filled from the draft: a line edit
// in "Dados do modelo", or a text box of its own with its example.
TEST_F(SheetPage, EveryFieldOfTheGarmentHasItsEditor)
{
    for (const pattern::ModelField& field : pattern::kModelFields) {
        SCOPED_TRACE(field.key);
        const QString label = QString::fromUtf8(field.label);
        // Checked before at() is called on the next line, which would throw on a missing key. A
        // field added to kModelFields must therefore get a value in the shirt draft as well.
        ASSERT_EQ(pattern.draft.model.count(field.key), 1u) << "the shirt's sheet fills each field";
        const QString value = QString::fromStdString(pattern.draft.model.at(field.key));
        if (field.multiLine) {
            // Asking for a key in the wrong kind of editor gives null, so each field is proved to
            // have one editor and not two.
            EXPECT_EQ(view->lineEdit(field.key), nullptr);
            QPlainTextEdit* edit = view->textEdit(field.key);
            ASSERT_NE(edit, nullptr);
            auto* group = qobject_cast<QGroupBox*>(edit->parentWidget());
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->title(), label);
            EXPECT_EQ(edit->placeholderText(), QString::fromUtf8(field.example));
            EXPECT_EQ(edit->toPlainText(), value);
        } else {
            EXPECT_EQ(view->textEdit(field.key), nullptr);
            QLineEdit* edit = view->lineEdit(field.key);
            ASSERT_NE(edit, nullptr);
            // A line edit's label is found through the form layout that pairs them, so the test
            // checks the label of that very row and not just that such a text exists somewhere.
            auto* form = qobject_cast<QFormLayout*>(edit->parentWidget()->layout());
            ASSERT_NE(form, nullptr);
            auto* row = qobject_cast<QLabel*>(form->labelForField(edit));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->text(), label);
            EXPECT_EQ(edit->text(), value);
        }
    }
}

TEST_F(SheetPage, LongTextsCommitOnce900MsAfterTheLastChange)
{
    QPlainTextEdit* remarks = view->textEdit("observacoes");
    remarks->setPlainText("Lavar");
    EXPECT_TRUE(view->commitTimer().isActive());
    EXPECT_EQ(view->commitTimer().interval(), 900);
    // A second change while the timer runs. Both texts together must give a single commit holding
    // the last one, so undoSteps goes from 0 to 1 and not to 2.
    remarks->setPlainText("Lavar à mão");
    // The timer fires from the event loop, which has not run since the first change, so nothing
    // can have been committed yet.
    EXPECT_EQ(pattern.undoSteps, 0);
    ASSERT_TRUE(testing_support::waitFor([&] { return !view->commitTimer().isActive(); }));
    EXPECT_EQ(pattern.undoSteps, 1);
    EXPECT_EQ(pattern.draft.model.at("observacoes"), "Lavar à mão");
    // Filling the form from the draft starts no commit.
    pattern.draft.model["observacoes"] = "Outro texto";
    // Writing the draft's text into the box changes it just as typing does. If that started the
    // timer, each refill would be followed by a commit nobody asked for.
    view->fillForm();
    EXPECT_FALSE(view->commitTimer().isActive());
}

TEST_F(SheetPage, AnOpenedFileIsEditedOnItsOwn)
{
    const QString path = sheetFile();
    // The file holds 5 moulds and the draft now 2, so the number of moulds tells below whether the
    // page shows the file or the pattern.
    pattern.draft.pieces.resize(2);
    ASSERT_TRUE(view->openPath(path));
    EXPECT_EQ(view->openedPath(), path);
    EXPECT_EQ(view->sheet().moldes.size(), 5u);
    EXPECT_TRUE(view->sheet().hasMarker);
    EXPECT_FALSE(view->fileBar()->isHidden());
    EXPECT_EQ(view->fileLabel()->text(), "Ficha aberta do arquivo camisa.fch");

    // The same value again changes nothing; another one marks the sheet, not the draft.
    QLineEdit* reference = view->lineEdit("referencia");
    emit reference->editingFinished();
    EXPECT_FALSE(view->isModified());
    reference->setText("CL-2042");
    emit reference->editingFinished();
    EXPECT_TRUE(view->isModified());
    EXPECT_EQ(view->sheet().dados.at("referencia"), "CL-2042");
    EXPECT_EQ(pattern.undoSteps, 0);
    EXPECT_EQ(view->fileLabel()->text(),
              "Ficha aberta do arquivo camisa.fch (alterada, não salva)");

    // Going back, answered with Cancel, keeps the file, its form and its bar.
    QString question;
    // The answer is set up before the call that opens the box, since backToPattern does not return
    // until the question is answered.
    answerNextBox(QMessageBox::Cancel, &question);
    view->backToPattern();
    EXPECT_EQ(question, "A ficha \"camisa.fch\" foi alterada. Salvar antes de sair dela?");
    EXPECT_EQ(view->openedPath(), path);
    EXPECT_EQ(reference->text(), "CL-2042");
    EXPECT_FALSE(view->fileBar()->isHidden());
    // Discard leaves it; the page follows the pattern again.
    answerNextBox(QMessageBox::Discard);
    view->backToPattern();
    EXPECT_TRUE(view->openedPath().isEmpty());
    EXPECT_EQ(view->sheet().moldes.size(), 2u);
    // The editor is the same widget as before, filled again from the draft. The edit to CL-2042
    // was made in the loaded sheet, so the draft still has CL-2041.
    EXPECT_EQ(reference->text(), "CL-2041");
}

TEST_F(SheetPage, EnteringAgainDropsAnUnchangedFileUnasked)
{
    ASSERT_TRUE(view->loadFile(sheetFile()));
    view->rebuildFromCurrent(); // a question would wait for an answer here
    EXPECT_TRUE(view->openedPath().isEmpty());
    EXPECT_TRUE(view->fileBar()->isHidden());
}

TEST_F(SheetPage, SaveOnLeavingThatFailsKeepsTheFile)
{
    const QString path = sheetFile();
    ASSERT_TRUE(view->loadFile(path));
    view->lineEdit("cliente")->setText("Outra loja");
    emit view->lineEdit("cliente")->editingFinished();
    // With a folder of the same name in its place, the file cannot be written on leaving. Two
    // boxes follow: the question, answered with Save, and then the warning from writeFile.
    QFile::remove(path);
    ASSERT_TRUE(QDir(dir.path()).mkdir("camisa.fch")); // a folder now stands in its place
    QString warning;
    answerNextBox(QMessageBox::Save);
    testing_support::answerNext<QMessageBox>([&warning](QMessageBox* box) {
        warning = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_FALSE(view->confirmLeave());
    EXPECT_EQ(warning, "Não consegui gravar a ficha em " + path + ".");
    EXPECT_EQ(view->openedPath(), path);
    // writeFile changes the path and the mark after a successful commit, so a failure leaves the
    // sheet open and still marked as changed, and the user can save it elsewhere.
    EXPECT_TRUE(view->isModified());
}

TEST_F(SheetPage, FilesThatAreNoSheetsAreRefused)
{
    QFile bad(dir.filePath("modelagem.fch"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Readable JSON whose "formato" names another kind of file: it must be refused for what it is
    // and not for its syntax. The second case is a path where no file exists.
    bad.write(R"({"formato":"Talvora-modelagem"})");
    bad.close();
    struct Case
    {
        QString path;
        QString message;
    };
    for (const Case& c :
         {Case{bad.fileName(), "Este arquivo não é uma ficha técnica."},
          Case{dir.filePath("nada.fch"), "Não consegui abrir " + dir.filePath("nada.fch") + "."}}) {
        SCOPED_TRACE(c.path.toStdString());
        QString text;
        answerNextBox(QMessageBox::Ok, &text);
        EXPECT_FALSE(view->loadFile(c.path));
        EXPECT_EQ(text, c.message);
        EXPECT_TRUE(view->openedPath().isEmpty());
        // A refused file leaves the sheet built from the pattern, with its 5 moulds, on the page.
        EXPECT_EQ(view->sheet().moldes.size(), 5u);
    }
}

// A sheet whose text the pages cannot lay out opens with that text cut, says so, and counts as
// changed: the page no longer shows what the file holds.
TEST_F(SheetPage, TextsTooLongForThePagesOpenCutWithANote)
{
    TechSheet sheet = techsheet::testing::shirtSheet();
    sheet.dados["aviamentos"] = std::string(500000, 'x');
    // One character above the limit, the smallest text that must be cut; the other field exceeds
    // it by far. The note names both by their form labels, and not the texts that fit.
    sheet.dados["observacoes"] = std::string(techsheet::kMaxTextChars + 1, 'y');
    QString note;
    ASSERT_TRUE(openWithNote(sheet, "longa.fch", "ficha_texto_cortado.png", &note));
    EXPECT_EQ(note, QStringLiteral("Estes textos da ficha eram longos demais para a página e "
                                   "ficaram com os primeiros 20 mil caracteres: Aviamentos, "
                                   "Observações. Salvar a ficha guarda os textos cortados."));
    // The stored text is UTF-8, where size() counts bytes. It equals the number of characters here
    // because the text is plain ASCII.
    EXPECT_EQ(view->sheet().dados.at("aviamentos").size(),
              static_cast<size_t>(techsheet::kMaxTextChars));
    EXPECT_EQ(view->textEdit("aviamentos")->toPlainText().size(), techsheet::kMaxTextChars);
    EXPECT_TRUE(view->isModified());
    EXPECT_EQ(view->fileLabel()->text(),
              "Ficha aberta do arquivo longa.fch (alterada, não salva)");
    view->grab().save(
        testing_support::picturePath("ficha_texto_cortado_pagina.png", "techsheet/window"));
}

// The marker's warning is cut as the other texts are, and a mould's allowances beyond its edges
// are dropped: one note says both, and the sheet opens at once.
TEST_F(SheetPage, AWarningAndAllowancesBeyondTheEdgesOpenCutWithOneNote)
{
    TechSheet sheet = techsheet::testing::shirtSheet();
    sheet.hasMarker = true;
    // The phrase has 20 characters, so the warning comes to 2,000,000, far above the limit for one
    // text.
    sheet.aviso = QStringLiteral("peça fora do tecido ").repeated(100000);
    // A reference into the test's own sheet, not the view's. Its name and costura can still be
    // compared with the loaded mould after opening.
    TechSheetMould& mould = sheet.moldes.at(0);
    for (int i = 0; i < 100000; ++i)
        mould.margens.push_back({i * 0.01, i % 2 == 1, 1});
    QString note;
    ASSERT_TRUE(openWithNote(sheet, "achado.fch", "ficha_aviso_e_margens_cortados.png", &note));
    EXPECT_EQ(note, techsheet::cutTextsMessage({QStringLiteral("aviso do encaixe")},
                                               {QString::fromStdString(mould.nome)}));
    EXPECT_EQ(view->sheet().aviso.size(), techsheet::kMaxTextChars);
    // 100,000 allowances went into the file; those kept can be no more than the points of the
    // mould's costura.
    EXPECT_LE(view->sheet().moldes.at(0).margens.size(), mould.costura.size());
    EXPECT_TRUE(view->isModified());
}

TEST_F(SheetPage, DrawingsAreStoredSmallAndShown)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 200));
    ASSERT_TRUE(photo.save(dir.filePath("frente.jpg")));
    QImage transparent(200, 300, QImage::Format_ARGB32);
    transparent.fill(QColor(0, 0, 0, 0));
    ASSERT_TRUE(transparent.save(dir.filePath("costas.png")));

    nextOpen = dir.filePath("frente.jpg");
    view->chooseDrawing(true);
    nextOpen = dir.filePath("costas.png");
    view->chooseDrawing(false);
    EXPECT_EQ(titles, (QStringList{"Desenho da frente", "Desenho das costas"}));
    EXPECT_EQ(pattern.undoSteps, 2);
    // Decodes the base64 text kept in the draft and reads format and size from the image data
    // itself, so the test sees what would travel with the pattern file and not what the page
    // shows.
    const auto stored = [this](const char* key) {
        QByteArray bytes =
            QByteArray::fromBase64(QByteArray::fromStdString(pattern.draft.model.at(key)));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        return std::make_pair(reader.format(), reader.size());
    };
    // The longer side is brought down to 1200: 4000 x 3000 times 0.3 gives 1200 x 900, stored as
    // JPEG. The transparent 200 x 300 picture is smaller, so it keeps its size, and it stays a PNG
    // because JPEG has no transparency.
    EXPECT_EQ(stored("ficha_frente"), std::make_pair(QByteArray("jpeg"), QSize(1200, 900)));
    EXPECT_EQ(stored("ficha_costas"), std::make_pair(QByteArray("png"), QSize(200, 300)));
    EXPECT_EQ(view->sheet().frontDrawing.size(), QSize(1200, 900));
    EXPECT_FALSE(view->drawingSlot(true)->pixmap().isNull());
    EXPECT_TRUE(view->removeButton(true)->isEnabled());
    EXPECT_EQ(settings::value("ficha/imgDir").toString(), dir.path());

    view->removeDrawing(true);
    EXPECT_EQ(pattern.draft.model.count("ficha_frente"), 0u);
    EXPECT_EQ(view->drawingSlot(true)->text(), "Frente\n(sem imagem)");
    EXPECT_FALSE(view->removeButton(true)->isEnabled());

    QFile broken(dir.filePath("quebrada.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is no image, so the refusal has to come from decoding
    // it.
    broken.write("not an image");
    broken.close();
    nextOpen = broken.fileName();
    QString text;
    answerNextBox(QMessageBox::Ok, &text);
    view->chooseDrawing(true);
    EXPECT_EQ(text, "Não consegui abrir esta imagem.");
    // Two drawings chosen and one removed make 3 steps; the refused picture adds none.
    EXPECT_EQ(pattern.undoSteps, 3);
}

TEST_F(SheetPage, SavingAndNames)
{
    EXPECT_EQ(view->suggestedName(), "Ficha técnica CL-2041");
    // Without a reference: the pattern file's name, then "modelo".
    pattern.draft.model.erase("referencia");
    view->rebuildFromCurrent();
    EXPECT_EQ(view->suggestedName(), "Ficha técnica camisa social");
    pattern.file.clear();
    view->rebuildFromCurrent();
    EXPECT_EQ(view->suggestedName(), "Ficha técnica modelo");
    pattern.draft.model["referencia"] = "CL-2041";
    view->rebuildFromCurrent();

    struct Case
    {
        QString typed;
        QString written;
    };
    // A name without the suffix gets ".fch" added, while "FICHA.FCH" is kept as typed because the
    // suffix is compared without regard to case.
    for (const Case& c : {Case{dir.filePath("ficha nova"), dir.filePath("ficha nova.fch")},
                          Case{dir.filePath("FICHA.FCH"), dir.filePath("FICHA.FCH")}}) {
        SCOPED_TRACE(c.typed.toStdString());
        nextSave = c.typed;
        QString info;
        answerNextBox(QMessageBox::Ok, &info);
        view->saveAs();
        EXPECT_TRUE(QFile::exists(c.written));
        EXPECT_EQ(info,
                  "Ficha salva em " + c.written + ".\nPara ver de novo, use \"Abrir ficha…\".");
        // The page still follows the pattern.
        EXPECT_TRUE(view->openedPath().isEmpty());
    }
    EXPECT_TRUE(suggestions.value(0).endsWith("/Ficha técnica CL-2041.fch"));
    EXPECT_EQ(settings::value("ficha/fileDir").toString(), dir.path());

    // An opened sheet saved under a new name is that file from then on.
    ASSERT_TRUE(view->loadFile(dir.filePath("FICHA.FCH")));
    // An opened sheet proposes its own file name, without the "Ficha técnica" prefix and whatever
    // its reference says.
    EXPECT_EQ(view->suggestedName(), "FICHA");
    const QString other = dir.filePath("outra.fch");
    ASSERT_TRUE(view->saveToPath(other));
    EXPECT_EQ(view->openedPath(), other);
    // The label shows the new name and no mark of changes, so the file bar was refreshed after the
    // save.
    EXPECT_EQ(view->fileLabel()->text(), "Ficha aberta do arquivo outra.fch");

    // A sheet without moulds saves nothing.
    pattern.draft.pieces.clear();
    // The save above cleared the mark, so going back asks nothing. The sheet is then rebuilt from
    // a draft without pieces, and saveToPath returns false before it touches the disk.
    view->backToPattern();
    EXPECT_FALSE(view->saveToPath(dir.filePath("vazia.fch")));
    EXPECT_FALSE(QFile::exists(dir.filePath("vazia.fch")));
}

TEST_F(SheetPage, SheetsSavedInTheCloudFolderAreUploaded)
{
    connectDirectly();
    const QString elsewhere = dir.filePath("local.fch");
    ASSERT_TRUE(view->saveToPath(elsewhere));
    // A sheet saved outside the cloud folder must send nothing, even though the client is
    // connected.
    EXPECT_TRUE(standIn.seen("PUT", "/graph/").isEmpty());
    const QString inCloud = client.localPath(cloud::sheetsFolder(), "Ficha técnica CL-2041.fch");
    // Saving does not create folders, so the cloud folder's local copy has to exist before the
    // sheet is written into it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(inCloud).absolutePath()));
    ASSERT_TRUE(view->saveToPath(inCloud));
    const cloud::testing::StandIn::File* sent =
        standIn.find(cloud::sheetsFolder(), "Ficha técnica CL-2041.fch");
    ASSERT_NE(sent, nullptr);
    QFile written(inCloud);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared with the bytes on disk, so the upload is proved to carry the finished file; the
    // empty queue below shows that nothing is left to send.
    EXPECT_EQ(sent->content, written.readAll());
    EXPECT_EQ(client.pendingCount(), 0);
}

TEST_F(SheetPage, PdfAndPrinter)
{
    nextSave = dir.filePath("ficha");
    view->exportPdf();
    EXPECT_TRUE(suggestions.value(0).endsWith("/Ficha técnica CL-2041.pdf"));
    EXPECT_GT(QFileInfo(dir.filePath("ficha.pdf")).size(), 0);
    EXPECT_EQ(settings::value("ficha/pdfDir").toString(), dir.path());

    QString printed;
    // Stands in for the printer dialog. It checks the page layout as it arrives, then turns the
    // output into a PDF file, so the test needs no real printer and can measure the result.
    view->askPrinter = [&](QWidget*, QPrinter& printer) {
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
        printed = dir.filePath("impressa.pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    view->print();
    EXPECT_GT(QFileInfo(printed).size(), 0);

    // An export that fails says so.
    nextSave = dir.filePath("sem/pasta/ficha.pdf");
    QString text;
    answerNextBox(QMessageBox::Ok, &text);
    view->exportPdf();
    EXPECT_EQ(text, "Não consegui gravar o PDF.");
}

TEST_F(SheetPage, PreviewFollowsTheWidth)
{
    view->show();
    ASSERT_TRUE(testing_support::waitFor([&] { return view->isVisible(); }));
    const int pages = techsheet::pageCount(view->sheet());
    const int w = view->preview()->viewport()->width();
    // The page's width on screen: 20 px stay free on each side, and it does not go below 300,
    // which gives the least widget width of 340.
    const double a = std::max(w - 40, 300);
    EXPECT_EQ(view->pagesWidget()->width(), std::max(340, w));
    // Each page takes its A4 height (width times 297 / 210) plus a gap of 20, and one more gap
    // closes the column. With w = 640 and two pages: a = 600, a height of 848.57 each, 2 x 868.57
    // + 20 = 1757.14, cut to 1757.
    EXPECT_EQ(view->pagesWidget()->height(), static_cast<int>(pages * (a * 297 / 210 + 20) + 20));
    view->grab().save(testing_support::picturePath("ficha_pagina.png", "techsheet/window"));
    view->preview()->verticalScrollBar()->setValue(view->preview()->verticalScrollBar()->maximum());
    view->grab().save(testing_support::picturePath("ficha_pagina_fim.png", "techsheet/window"));

    view->preview()->setFixedWidth(300); // a viewport narrower than 340 px
    // The new width reaches the viewport through the event loop, so the test waits for it;
    // measured at once, pagesWidget could still have its old width.
    ASSERT_TRUE(
        testing_support::waitFor([&] { return view->preview()->viewport()->width() < 340; }));
    EXPECT_EQ(view->pagesWidget()->width(), 340);
}

} // namespace
