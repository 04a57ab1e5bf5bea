// Open, save and merge of marker files through the real window.
#include "app/files/marker_files.h"
#include "app/files/testing/import_fixtures.h"
#include "app/recovery/recovery.h"
#include "app/shell/marker_file_commands.h"
#include "app/shell/marker_tab_file.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/start_steps.h"
#include "app/shell/testing/window_fixture.h"
#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/import/import_dialog.h"
#include "ui/marker/side_panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

using marker_testing::place;
using marker_testing::square;
using testing_support::WindowTest;

class MarkerFiles : public WindowTest
{
  protected:
    QTabWidget* tabs() const { return window->markerTabs()->tabWidget(); }
    // Shirt pieces, a lining and an interlining: three fabrics.
    void fillThreeFabrics()
    {
        Document* d = window->currentDocument();
        place(*d, {square(100, 60, 60, "FRENTE"), square(120, 200, 80, "FRENTE"),
                   square(80, 400, 60, "FORRO FRENTE"), square(60, 600, 60, "ENTRETELA GOLA")});
    }
    std::vector<size_t> hashes(int tab) const
    {
        std::vector<size_t> h;
        for (const FabricPage* p : window->markerTabs()->fabricPages(tab))
            h.push_back(marker_file::markerHash(*p->document));
        return h;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Answers the next message box, keeping "title|text" in `text` (and its picture under that
    // name, when one is given).
    static void recordNextBox(QString& text, const QString& picture = QString())
    {
        text.clear();
        testing_support::answerNext<QMessageBox>([&text, picture](QMessageBox* box) {
            text = box->windowTitle() + "|" + box->text();
            if (!picture.isEmpty())
                box->grab().save(testing_support::shellPicture(picture));
            box->accept();
        });
    }
};

TEST_F(MarkerFiles, SaveCloseReopenGivesTheSameMarkerInBothForms)
{
    fillThreeFabrics();
    window->currentSidePanel()->setNestOptions(3, 1, false);
    // A plain marker: saved as CAMISA.TLX, the default tab name follows the file.
    nextSave = dir.filePath("CAMISA.TLX");
    ASSERT_TRUE(window->saveMarker(false));
    EXPECT_EQ(titles.last(), "Salvar encaixe");
    EXPECT_EQ(suggestions.last(), "/Encaixe 1.tlx");
    EXPECT_EQ(tabs()->tabText(0), "CAMISA");
    EXPECT_FALSE(marker_tab_file::isModified(*window->markerTabs()->currentRecord()));
    const std::vector<size_t> plain = hashes(0);
    EXPECT_FALSE(
        QJsonDocument::fromJson(read(nextSave.isEmpty() ? dir.filePath("CAMISA.TLX") : nextSave))
            .object()
            .contains("tecidos"));

    // Split: three pages, saved as a container; the name is the user's now, so it stays.
    window->splitByFabric(false);
    ASSERT_EQ(window->markerTabs()->fabricPages(0).size(), 3u);
    const std::vector<size_t> split = hashes(0);
    ASSERT_TRUE(window->saveMarker(false)); // to its file, no dialog
    EXPECT_EQ(titles.size(), 1);
    const QJsonObject container =
        QJsonDocument::fromJson(read(dir.filePath("CAMISA.TLX"))).object();
    ASSERT_EQ(container["tecidos"].toArray().size(), 3);
    EXPECT_EQ(container["tecidos"][2]["tecido"].toInt(), 3);

    window->closeMarkerTab(0); // saved: no question
    ASSERT_EQ(tabs()->count(), 1);
    ASSERT_TRUE(window->openMarkerFile(dir.filePath("CAMISA.TLX")));
    EXPECT_EQ(tabs()->count(), 1); // the empty tab was taken
    EXPECT_EQ(tabs()->tabText(0), "CAMISA");
    EXPECT_EQ(hashes(0), split);
    const std::vector<FabricPage*> pages = window->markerTabs()->fabricPages(0);
    QTabBar* bar = pages.front()->fabricBar;
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->tabText(pages[1]->fabricTab), "Tecido 2");
    for (const FabricPage* p : pages) {
        EXPECT_FALSE(marker_tab_file::isModified(*p));
        EXPECT_EQ(p->sidePanel->params().gap, 3); // every page carries the split page's settings
        EXPECT_FALSE(p->sidePanel->params().compact);
    }
    EXPECT_TRUE(statusText().startsWith("Encaixe aberto: 2 peças · 3 tecidos · "))
        << statusText().toStdString();
    // Opening it again only shows its tab; the plain form round trip was exact too.
    window->actions()->action(ActionId::New)->trigger();
    ASSERT_TRUE(window->openMarkerFile(dir.filePath("CAMISA.TLX")));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(plain.size(), 1u);
}

// Saving under a file name renames a marker named after its import or an older file; a name the
// user gave it in its properties stays, through saving and reopening.
TEST_F(MarkerFiles, SaveAsNamesTheMarkerAfterItsFileUnlessTheUserNamedIt)
{
    const QString dxf = testing_support::writeFixture(
        dir, "MEN_CLASSIC_TEE.DXF", testing_support::aamaDxf({{"FRENTE", "M", 1}}));
    ASSERT_TRUE(window->importPieces({dxf}, false, {}, false));
    ASSERT_EQ(tabs()->tabText(0), "MEN_CLASSIC_TEE");
    nextSave = dir.filePath("tee-grade.tlx");
    ASSERT_TRUE(window->saveMarker(true));
    EXPECT_EQ(tabs()->tabText(0), "tee-grade");
    window->closeMarkerTab(0);
    ASSERT_TRUE(window->openMarkerFile(dir.filePath("tee-grade.tlx")));
    EXPECT_EQ(tabs()->tabText(0), "tee-grade");
    nextSave = dir.filePath("outro.tlx");
    ASSERT_TRUE(window->saveMarker(true));
    EXPECT_EQ(tabs()->tabText(0), "outro");

    window->markerTabs()->setTabTitle(0, "Verão", QString(), true);
    nextSave = dir.filePath("terceiro.tlx");
    ASSERT_TRUE(window->saveMarker(true));
    EXPECT_EQ(tabs()->tabText(0), "Verão");
    window->closeMarkerTab(0);
    ASSERT_TRUE(window->openMarkerFile(dir.filePath("terceiro.tlx")));
    EXPECT_EQ(tabs()->tabText(0), "Verão");
    nextSave = dir.filePath("quarto.tlx");
    ASSERT_TRUE(window->saveMarker(true));
    EXPECT_EQ(tabs()->tabText(0), "Verão");
}

TEST_F(MarkerFiles, NothingToSaveAndFailedWrites)
{
    EXPECT_FALSE(window->saveMarker(false));
    EXPECT_EQ(statusText(), "Nada para salvar: o encaixe está vazio.");
    EXPECT_TRUE(titles.isEmpty());
    place(*window->currentDocument(), {square(100, 60, 60)});
    nextSave = dir.filePath("nao/existe/x.tlx");
    QString error;
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        error = box->windowTitle() + "|" + box->text();
        box->accept();
    });
    EXPECT_FALSE(window->saveMarker(true));
    EXPECT_TRUE(error.startsWith("Salvar encaixe|Não foi possível salvar em:\n" +
                                 dir.filePath("nao/existe/x.tlx") + "\n\n"))
        << error.toStdString();
    EXPECT_TRUE(window->markerTabs()->currentRecord()->filePath.isEmpty());
    nextSave.clear(); // a cancelled dialog
    EXPECT_FALSE(window->saveMarker(true));
}

// A container whose second fabric cannot be read: the first page is there, but it does not
// hold the whole file, so a save asks for a name instead of writing over the file without the
// lost fabric.
TEST_F(MarkerFiles, APartlyReadContainerKeepsNoPath)
{
    Document good;
    place(good, {square(100, 60, 60), square(100, 200, 60)});
    const QJsonObject marker = QJsonDocument::fromJson(good.toJson({})).object();
    QJsonObject broken = marker;
    broken["versao"] = 99;
    const QJsonObject top{{"formato", "Talvora-encaixe"},
                          {"versao", 1},
                          {"tecidos", QJsonArray{QJsonObject{{"tecido", 1}, {"encaixe", marker}},
                                                 QJsonObject{{"tecido", 2}, {"encaixe", broken}}}}};
    const QString path = dir.filePath("dois.tlx");
    write(path, QJsonDocument(top).toJson());
    const QByteArray before = read(path);
    QString error;
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        error = box->text();
        box->accept();
    });
    EXPECT_FALSE(window->openMarkerFile(path));
    EXPECT_EQ(error,
              "O encaixe foi salvo por uma versão mais nova do Talvora. Atualize o programa.");
    ASSERT_EQ(window->markerTabs()->fabricPages(0).size(), 1u); // the unread fabric's page went
    const FabricPage* first = window->markerTabs()->fabricPages(0).front();
    EXPECT_EQ(first->document->pieces().size(), 2u);
    EXPECT_TRUE(first->filePath.isEmpty());
    EXPECT_TRUE(marker_tab_file::isModified(*first));
    nextSave.clear();
    EXPECT_FALSE(window->saveMarker(false)); // asks for a name; cancelled
    EXPECT_EQ(titles.last(), "Salvar encaixe");
    EXPECT_EQ(read(path), before);
}

TEST_F(MarkerFiles, OpenErrors)
{
    struct Row
    {
        const char* file;
        QByteArray bytes;
        QString message; // the box's title, "|", the start of its text
    };
    const QString cut = dir.filePath("cortada.mod");
    const Row rows[] = {
        {"sem tecido.tlx", R"({"formato": "Talvora-encaixe", "versao": 1, "tecidos": []})",
         "Abrir encaixe|O arquivo não tem encaixes."},
        {"texto.tlx", "não é json", "Abrir encaixe|O arquivo não é um encaixe válido (valor inválido)."},
        // A pattern file cut short is told as a pattern file.
        {"cortada.mod", R"({"formato": "Talvora-modelagem", "versao": 1, "pont)",
         "Abrir modelagem|Não foi possível abrir:\n" + QDir::toNativeSeparators(cut) +
             "\n\nArquivo corrompido: um texto não foi fechado"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        const QString path = dir.filePath(QString::fromUtf8(r.file));
        write(path, r.bytes);
        QString text;
        testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
            text = box->windowTitle() + "|" + box->text();
            box->accept();
        });
        EXPECT_FALSE(window->openMarkerFile(path));
        EXPECT_TRUE(text.startsWith(r.message)) << text.toStdString();
    }
    EXPECT_EQ(tabs()->count(), 1);
}

// A piece whose outline is no polygon is left out of the marker, and the user is told which.
TEST_F(MarkerFiles, PiecesLeftOutOfAFileAreNamed)
{
    Document three;
    place(three, {square(100, 60, 60, "FRENTE"), square(100, 200, 60, "GOLA"),
                  square(100, 400, 60, "COSTAS")});
    QJsonObject file = QJsonDocument::fromJson(three.toJson({})).object();
    QJsonArray pieces = file.value("pecas").toArray();
    QJsonObject collar = pieces[1].toObject();
    collar.insert("contorno", "x");
    pieces[1] = collar;
    file.insert("pecas", pieces);
    const QString path = dir.filePath("gola.tlx");
    write(path, QJsonDocument(file).toJson());
    const QString leftOut = QStringLiteral("A peça GOLA do arquivo ficou de fora: o contorno dela "
                                           "não é um polígono de 3 pontos ou mais.");

    QString text;
    recordNextBox(text);
    ASSERT_TRUE(window->openMarkerFile(path));
    EXPECT_EQ(window->currentDocument()->pieces().size(), 2u);
    EXPECT_EQ(text, "Abrir encaixe|" + QDir::toNativeSeparators(path) + "\n\n" + leftOut);

    recordNextBox(text);
    nextOpen = {path};
    window->mergeMarker();
    EXPECT_EQ(window->currentDocument()->pieces().size(), 4u);
    EXPECT_EQ(text, "Unir encaixe|" + leftOut);
    EXPECT_EQ(marker_file::leftOutText(QStringList(12, QStringLiteral("M"))),
              QStringLiteral("12 peças do arquivo ficaram de fora, porque o contorno delas não é "
                             "um polígono de 3 pontos ou mais: M, M, M, M, M, M, M, M, M, M e "
                             "mais 2."));
}

// A file whose grade asks for other garments than its pieces make opens with a word about it;
// the figures count the garments of the pieces, and the stored grade stays as the file has it.
TEST_F(MarkerFiles, AGradeThatDoesNotMatchThePiecesIsToldOnOpen)
{
    struct Case
    {
        const char* what;
        int grade; // garments of size 48 in the file's grade
        const char* text;
    };
    const Case cases[] = {
        {"the grade asks for 999", 999,
         "A grade do arquivo pede 999 roupas, mas as peças são de 4 (TEE 48: 999 na grade, 4 nas "
         "peças). O consumo por roupa conta as roupas das peças; a grade do arquivo fica como "
         "está."},
        {"the grade asks for 1", 1,
         "A grade do arquivo pede 1 roupa, mas as peças são de 4 (TEE 48: 1 na grade, 4 nas "
         "peças). O consumo por roupa conta as roupas das peças; a grade do arquivo fica como "
         "está."},
        {"the grade and the pieces agree", 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document tee;
        std::vector<MarkerPiece> pieces;
        for (int k = 0; k < 4; ++k) {
            pieces.push_back(square(100, 60 + 120.0 * k, 60, "COSTAS", "TEE", "48"));
            pieces.push_back(square(100, 60 + 120.0 * k, 200, "MANGA", "TEE", "48"));
            pieces.push_back(square(100, 60 + 120.0 * k, 340, "MANGA", "TEE", "48"));
        }
        place(tee, pieces);
        tee.setMolds({}, {{"TEE", {{"48", c.grade}}}},
                     {{{"TEE", "COSTAS", "48"}, 1}, {{"TEE", "MANGA", "48"}, 2}}, {}, false);
        const QString path = dir.filePath(QStringLiteral("tee%1.tlx").arg(c.grade));
        write(path, tee.toJson({}));

        if (c.text) {
            QString text;
            testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
                text = box->windowTitle() + "|" + box->text();
                box->accept();
            });
            ASSERT_TRUE(window->openMarkerFile(path));
            EXPECT_EQ(text, "Abrir encaixe|" + QDir::toNativeSeparators(path) + "\n\n" +
                                QString::fromUtf8(c.text));
        } else {
            // Told into a list rather than a box, so that a word where none belongs fails the
            // case instead of waiting for an answer.
            QStringList messages;
            ASSERT_TRUE(window->openMarkerFile(path, &messages));
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        }
        const Document* d = window->currentDocument();
        EXPECT_EQ(d->garments().at("TEE").at("48"), c.grade);
        EXPECT_EQ(d->madeGarmentCount(), 4);
        EXPECT_DOUBLE_EQ(d->consumptionPerGarment(), d->spreadLength() / 4);
        EXPECT_FALSE(marker_tab_file::isModified(*window->markerTabs()->currentRecord()));
    }
}

// Files another start handed over are opened one by one, and whatever did not open is told in
// one box, however many they were.
TEST_F(MarkerFiles, HandedOverFilesThatDoNotOpenAreToldInOneBox)
{
    const QString empty = dir.filePath("vazio.tlx");
    write(empty, R"({"formato": "Talvora-encaixe", "versao": 1, "tecidos": []})");
    QStringList paths;
    for (int k = 1; k <= 3; ++k)
        paths << dir.filePath(QStringLiteral("falta%1.tlx").arg(k));
    paths << empty << QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx");
    QStringList boxes;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        boxes << box->windowTitle() + "|" + box->text();
        box->grab().save(testing_support::shellPicture(QStringLiteral("entregues_sem_abrir.png")));
        box->accept();
    });
    answering.start(10);
    app::openHandedOffFiles(*window, paths);
    answering.stop();
    ASSERT_EQ(boxes.size(), 1);
    const QString& box = boxes.front();
    EXPECT_TRUE(box.startsWith("Abrir encaixe|Problemas ao abrir 4 arquivos:\n\nNão foi possível "
                               "abrir:\n" +
                               QDir::toNativeSeparators(paths[0])))
        << box.toStdString();
    EXPECT_TRUE(box.endsWith(QDir::toNativeSeparators(empty) + ":\nO arquivo não tem encaixes."))
        << box.toStdString();
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("camisa"), Qt::CaseInsensitive))
        << window->windowTitle().toStdString();
}

TEST_F(MarkerFiles, MergeAddsAfterTheEndAndLeavesThePageChanged)
{
    Document other;
    place(other, {square(100, 60, 60), square(100, 200, 60), square(100, 400, 60)});
    const QString path = dir.filePath("outro.tlx");
    write(path, other.toJson({}));
    Document* d = window->currentDocument();
    place(*d, {square(100, 60, 60), square(100, 200, 60)});
    nextSave = dir.filePath("meu.tlx");
    ASSERT_TRUE(window->saveMarker(false));
    nextOpen = {path};
    window->mergeMarker();
    EXPECT_EQ(titles.last(), "Unir encaixe a este");
    EXPECT_EQ(d->pieces().size(), 5u);
    EXPECT_EQ(statusText(),
              "3 peça(s) de outro.tlx entraram depois do fim deste encaixe. Encaixe de novo para "
              "misturar os dois.");
    EXPECT_TRUE(marker_tab_file::isModified(*window->markerTabs()->currentRecord()));
    EXPECT_EQ(window->markerTabs()->currentRecord()->filePath, dir.filePath("meu.tlx"));

    // A file beyond the open's limit is refused with the open's message (nothing is read).
    const QString big = dir.filePath("grande.tlx");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(marker_file::kMaxFileBytes + 1));
    }
    QString text;
    recordNextBox(text);
    nextOpen = {big};
    window->mergeMarker();
    EXPECT_EQ(text, "Unir encaixe|Arquivo grande demais para um encaixe (mais de 300 MB):\n" + big);
    EXPECT_EQ(d->pieces().size(), 5u);
}

TEST_F(MarkerFiles, SplitByFabricAndItsMessages)
{
    place(*window->currentDocument(), {square(100, 60, 60, "FRENTE")});
    window->splitByFabric(false);
    EXPECT_EQ(statusText(),
              "Todos os moldes deste encaixe são do mesmo tecido. Para mudar, use Propriedades > "
              "Molde > Propriedades > Tecido.");
    window->actions()->action(ActionId::New)->trigger();
    fillThreeFabrics();
    QString question;
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        box->button(QMessageBox::No)->click();
    });
    window->splitByFabric(true);
    EXPECT_TRUE(question.startsWith("Este modelo tem moldes de 3 tecidos:\n\n• Tecido 1: FRENTE\n• "
                                    "Tecido 2: FORRO FRENTE\n• Tecido 3: ENTRETELA GOLA\n\n"))
        << question.toStdString();
    EXPECT_EQ(window->markerTabs()->fabricPages(1).size(), 1u);
    window->splitByFabric(false);
    const std::vector<FabricPage*> pages = window->markerTabs()->fabricPages(1);
    ASSERT_EQ(pages.size(), 3u);
    const size_t counts[] = {2, 1, 1};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(pages[k]->fabric, int(k) + 1);
        EXPECT_EQ(pages[k]->document->pieces().size(), counts[k]);
        EXPECT_EQ(pages[k]->fabricBar->tabText(pages[k]->fabricTab),
                  QStringLiteral("Tecido %1").arg(k + 1));
    }
    EXPECT_EQ(statusText(),
              "3 tecidos neste encaixe: troque nas abas embaixo do risco e encaixe cada um (N).");
    window->splitByFabric(false);
    EXPECT_EQ(statusText(), "Este encaixe já está separado por tecido (abas embaixo do risco).");
    EXPECT_EQ(window->exportBaseName(), "Encaixe 2 - Tecido 1");
}

// A style exported before its quantities were set: every piece says 0. Its moulds are a marker
// of their own, at 0 copies: they come in, count as work, are saved, copied by the autosave,
// asked about on close and reopened with their quantities.
TEST_F(MarkerFiles, MouldsThatCameWithoutPiecesAreWorkToKeep)
{
    const QString dxf = testing_support::writeFixture(
        dir, "camisa.dxf",
        testing_support::aamaDxf({{"FRENTE", "M", 0}, {"COSTAS", "M", 0}, {"GOLA", "M", 0}}));
    const auto moulds = [](const Document& d) {
        std::map<std::string, int> out;
        for (const Mold& m : d.molds())
            out[m.piece] = d.copiesPerGarment().at({m.model, m.piece, m.size});
        return out;
    };
    const std::map<std::string, int> zeros{{"COSTAS", 0}, {"FRENTE", 0}, {"GOLA", 0}};

    // The command line's import and the dialog's alike.
    EXPECT_TRUE(window->importPieces({dxf}, false, {}, false));
    EXPECT_EQ(tabs()->tabText(0), "camisa");
    EXPECT_TRUE(window->currentDocument()->pieces().empty());
    EXPECT_EQ(moulds(*window->currentDocument()), zeros);
    EXPECT_EQ(statusText(), "3 molde(s) com 0 peça por roupa (não são cortados): defina as "
                            "quantidades por roupa para cortá-los.");
    bool enabled = false;
    testing_support::answerNext<ImportDialog>([&](ImportDialog* dialog) {
        EXPECT_EQ(dialog->openMode(), 0); // the tab holds moulds: a new tab
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            enabled = enabled || (b->text() == QStringLiteral("Importar") && b->isEnabled());
        dialog->accept();
    });
    EXPECT_TRUE(window->importPieces({dxf}, true, {}, false));
    EXPECT_TRUE(enabled);
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_EQ(moulds(*window->currentDocument()), zeros);
    EXPECT_TRUE(marker_tab_file::isModified(*window->markerTabs()->currentRecord()));

    // The autosave copies both tabs.
    EXPECT_EQ(window->writeBackups(), 2);

    // Closing asks as for any changed marker.
    QString question;
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    window->closeMarkerTab(1);
    EXPECT_EQ(question, "O encaixe \"camisa\" tem alterações que não foram salvas. Salvar antes de "
                        "fechar?");
    ASSERT_EQ(tabs()->count(), 2);

    // Saved and reopened with its moulds and their quantities.
    nextSave = dir.filePath("camisa.tlx");
    ASSERT_TRUE(window->saveMarker(false));
    EXPECT_FALSE(marker_tab_file::isModified(*window->markerTabs()->currentRecord()));
    window->closeMarkerTab(1); // saved: no question
    ASSERT_EQ(tabs()->count(), 1);
    window->actions()->action(ActionId::New)->trigger();
    ASSERT_TRUE(window->openMarkerFile(dir.filePath("camisa.tlx")));
    EXPECT_EQ(tabs()->tabText(tabs()->currentIndex()), "camisa");
    EXPECT_EQ(moulds(*window->currentDocument()), zeros);
    EXPECT_TRUE(statusText().startsWith("Encaixe aberto: 0 peças · "))
        << statusText().toStdString();

    // The copy the autosave kept reopens as the recovery does it.
    recovery::RecoveryIndex index;
    ASSERT_TRUE(recovery::readIndex(window->sessionDir(), &index));
    const QString left = dir.filePath(QStringLiteral("recuperacao/20260314-092600-11"));
    QDir().mkpath(left);
    int copied = 0;
    for (const recovery::RecoveryItem& item : index.itens)
        copied += QFile::copy(QDir(window->sessionDir()).filePath(item.arquivo),
                              QDir(left).filePath(item.arquivo))
                      ? 1
                      : 0;
    ASSERT_EQ(copied, 2);
    QFile indexFile(QDir(left).filePath(recovery::kIndexFile));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly));
    indexFile.write(recovery::indexJson(index));
    indexFile.close();
    const int before = tabs()->count();
    EXPECT_EQ(window->restoreBackups(left), 2);
    ASSERT_EQ(tabs()->count(), before + 2);
    EXPECT_EQ(moulds(*window->currentDocument()), zeros);
    EXPECT_TRUE(marker_tab_file::isModified(*window->markerTabs()->currentRecord()));
}

// A file whose stored values the reader cannot take as they are (a width that is no width, a
// piece a kilometre and more away) opens with a word on each in the "Abrir encaixe" box, and
// the result card gives the width the layout was made at beside the one the fabric now has.
TEST_F(MarkerFiles, StoredValuesBeyondTheirBoundsAreNamedOnOpen)
{
    Document two;
    place(two, {square(100, 60, 60, "FRENTE"), square(100, 200, 60, "GOLA")});
    QJsonObject file = QJsonDocument::fromJson(two.toJson({})).object();
    file.insert("larguraTecido", -1500);
    QJsonArray pieces = file.value("pecas").toArray();
    QJsonObject collar = pieces[1].toObject();
    collar.insert("x", 2259374.8);
    pieces[1] = collar;
    file.insert("pecas", pieces);
    file.insert("ultimoEncaixe", QJsonObject{{"largura", 1500},
                                             {"comprimento", 250},
                                             {"aproveitamento", 0.5},
                                             {"encaixadas", 2},
                                             {"total", 2}});
    const QString path = dir.filePath("estragado.tlx");
    write(path, QJsonDocument(file).toJson());

    QString text;
    recordNextBox(text, QStringLiteral("abrir_valores_mudados.png"));
    ASSERT_TRUE(window->openMarkerFile(path));
    EXPECT_EQ(text, "Abrir encaixe|" + QDir::toNativeSeparators(path) +
                        "\n\nO arquivo guarda valores que o encaixe não pode usar como estão; o "
                        "encaixe abriu com estes:\n• Largura do tecido: o arquivo guarda -1.500 "
                        "mm, fora de 100 a 5.000 mm; o encaixe usa 100 mm.\n• 1 peça está "
                        "guardada além de 1.000.000 mm do início do encaixe ou da ourela (a "
                        "2.259.374,8 mm) e foi posta nesse limite: confira onde ela está.");
    const Document* d = window->currentDocument();
    EXPECT_EQ(d->fabricWidth(), 100);
    EXPECT_EQ(d->pieces()[1].state.x, 1000000);
    QLabel* card = window->currentSidePanel()->findChild<QLabel*>("nestCard");
    EXPECT_TRUE(card->text().contains(QStringLiteral(">150,00&nbsp;cm</span>")))
        << card->text().toStdString();
    EXPECT_TRUE(card->text().contains(QStringLiteral(
        "O risco foi feito com 150,00 cm de largura; o tecido do encaixe tem 10,00 cm.")))
        << card->text().toStdString();
    card->grab().save(testing_support::shellPicture(QStringLiteral("cartao_largura_guardada.png")));

    // The same file merged into a marker: its pieces' values are named, its width is not read.
    recordNextBox(text);
    nextOpen = {path};
    window->mergeMarker();
    EXPECT_TRUE(text.startsWith("Unir encaixe|O arquivo guarda valores")) << text.toStdString();
    EXPECT_FALSE(text.contains("Largura do tecido")) << text.toStdString();
    EXPECT_TRUE(text.contains("1 peça está guardada além de")) << text.toStdString();
}

// Nesting settings stored beyond what the side panel offers open at the panel's bounds, and a
// run and a save take them from there.
TEST_F(MarkerFiles, NestSettingsBeyondTheirBoundsOpenAtTheBounds)
{
    Document two;
    place(two, {square(100, 60, 60, "FRENTE"), square(100, 200, 60, "GOLA")});
    const QString path = dir.filePath("ajustes.tlx");
    write(path, two.toJson(QJsonObject{
                    {"espacamento", 45}, {"toleranciaGiro", 12}, {"reducao", 9}, {"sentido", 7}}));
    ASSERT_TRUE(window->openMarkerFile(path));
    const SidePanel* panel = window->currentSidePanel();
    const core::nest::Params p = panel->params();
    EXPECT_EQ(p.gap, 30);
    EXPECT_EQ(p.tiltDegrees, 10);
    EXPECT_EQ(p.shrink, 5);
    EXPECT_EQ(panel->sense(), 3);
    const QJsonObject saved = marker_tab_file::currentMarkerMeta(*window->markerTabs());
    EXPECT_EQ(saved["espacamento"].toDouble(), 30);
    EXPECT_EQ(saved["reducao"].toDouble(), 5);
}

// A marker laid beyond the position bound of the file (a hand-made one of two pieces) is not
// written, by a save nor by the autosave, and both say why; once its pieces lie within the
// bound it is saved, copied and reopened as it was.
TEST_F(MarkerFiles, AMarkerBeyondThePositionBoundIsNotWrittenUntilItFits)
{
    Document* d = window->currentDocument();
    place(*d, {square(100, 60, 60, "FRENTE"), square(100, 1200000, 60, "GOLA")});
    const QString path = dir.filePath("longo.tlx");
    QString text;
    recordNextBox(text);
    EXPECT_FALSE(window->saveMarker(false, path));
    const QString problem = "a peça \"GOLA\" está a 1.200.000 mm do início do encaixe ou da "
                            "ourela, além dos 1.000.000 mm que um arquivo de encaixe guarda. "
                            "Divida as roupas em mais de um encaixe, ou tire do tecido as peças "
                            "que passam.";
    EXPECT_EQ(text, "Salvar encaixe|Não é possível salvar: " + problem);
    EXPECT_FALSE(QFileInfo::exists(path));

    EXPECT_EQ(window->writeBackups(), 0);
    EXPECT_EQ(statusText(), "Sem cópia de segurança de \"Encaixe 1\": " + problem);
    recovery::RecoveryIndex index;
    ASSERT_TRUE(recovery::readIndex(window->sessionDir(), &index));
    EXPECT_TRUE(index.itens.isEmpty());

    window->actions()->action(ActionId::UnfixedOffFabric)->trigger();
    EXPECT_EQ(window->writeBackups(), 1);
    ASSERT_TRUE(window->saveMarker(false, path));
    const size_t saved = marker_file::markerHash(*d);
    window->closeMarkerTab(0);
    ASSERT_TRUE(window->openMarkerFile(path));
    EXPECT_EQ(marker_file::markerHash(*window->currentDocument()), saved);
}

} // namespace
