// Foreign pieces into the draft (the size question, the report, the files that could not be
// read) and the draft's pieces out to a plot file, as the page runs them.
#include "ui/pattern/testing/workspace_fixture.h"

#include <QFile>
#include <QInputDialog>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/settings/settings_store.h"
#include "io/import/plt_reader.h"
#include "ui/testing/dialog_driving.h"

namespace {

using testing_support::answerNext;
using testing_support::namedPiece;

const QString kTee = QStringLiteral(TALVORA_SAMPLES_DIR "/MEN_CLASSIC_TEE.DXF");

class PageImport : public testing_support::WorkspaceTest
{
  protected:
    void TearDown() override
    {
        qunsetenv("ZQ_TEST_IMPORTAR");
        WorkspaceTest::TearDown();
    }
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

// 15 sizes, 42 to 70: the question proposes 56, the middle one; the self test's variable takes
// it without asking. The chosen size's 7 pieces come in and the file's sizes become the draft's.
TEST_F(PageImport, MultiSizeFileAsksForTheSizeProposingTheMiddleOne)
{
    if (!QFile::exists(kTee))
        GTEST_SKIP() << "no sample files here";
    const struct
    {
        const char* variable;
        const char* answer; // null: no question expected
        const char* size;
    } cases[] = {{"", "44", "44"}, {"1", nullptr, "56"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        make();
        qputenv("ZQ_TEST_IMPORTAR", c.variable);
        QStringList asked;
        QString proposed;
        if (c.answer)
            answerNext<QInputDialog>([&, answer = c.answer](QInputDialog* d) {
                asked = d->comboBoxItems();
                proposed = d->textValue();
                d->grab().save(
                    testing_support::patternPicturePath(QStringLiteral("importar_tamanho.png")));
                d->setTextValue(QString::fromLatin1(answer));
                d->accept();
            });
        EXPECT_TRUE(ws->importFiles({kTee}));
        if (c.answer) {
            EXPECT_EQ(asked.size(), 15);
            EXPECT_EQ(proposed, QStringLiteral("56"));
        }
        EXPECT_EQ(draft().pieces.size(), 7u);
        EXPECT_EQ(draft().sizes.size(), 15u);
        EXPECT_EQ(draft().baseSize, c.size);
        EXPECT_TRUE(measureText().startsWith(
            QStringLiteral("7 molde(s) importado(s) no tamanho %1: ").arg(c.size)))
            << measureText().toStdString();
        EXPECT_EQ(undoCount(), 1u);
        EXPECT_TRUE(ws->isModified());
        if (!c.answer) {
            QCoreApplication::processEvents(); // the side panel lays out the selected piece
            EXPECT_TRUE(ws->grab().save(
                testing_support::patternPicturePath(QStringLiteral("importar_camiseta.png"))));
            // The small pieces close up, each with its label on it.
            canvas().setZoom(0.55, {2250, 100});
            EXPECT_TRUE(canvas().grab().save(testing_support::patternPicturePath(
                QStringLiteral("importar_camiseta_pequenos.png"))));
        }
    }
}

// A draft graded in P M G GG keeps its table: the question and the report say that the chosen
// size comes in as the base size M instead of promising the file's sizes.
TEST_F(PageImport, AGradedDraftKeepsItsSizeTableAndSaysSo)
{
    if (!QFile::exists(kTee))
        GTEST_SKIP() << "no sample files here";
    pattern::Draft d;
    d.addPiece(namedPiece("Frente", testing_support::box(0, 0, 200, 300)));
    d.setSizes({"P", "M", "G", "GG"}, "M");
    canvas().setDraft(d);
    QString question;
    answerNext<QInputDialog>([&](QInputDialog* dialog) {
        question = dialog->labelText();
        dialog->grab().save(
            testing_support::patternPicturePath(QStringLiteral("importar_tamanho_graduada.png")));
        dialog->setTextValue(QStringLiteral("50"));
        dialog->accept();
    });
    EXPECT_TRUE(ws->importFiles({kTee}));
    EXPECT_TRUE(question.contains(QStringLiteral(
        "A modelagem fica com a tabela de tamanhos dela, P M G GG: o tamanho escolhido entra "
        "como o tamanho base M")))
        << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("entram na tabela")));
    EXPECT_EQ(draft().sizes, (std::vector<std::string>{"P", "M", "G", "GG"}));
    EXPECT_EQ(draft().baseSize, "M");
    EXPECT_TRUE(measureText().endsWith(QStringLiteral(
        " A tabela de tamanhos da modelagem (P M G GG) ficou como estava; os moldes entraram no "
        "tamanho base M.")))
        << measureText().toStdString();
}

TEST_F(PageImport, CancelledSizeQuestionLeavesTheDraft)
{
    if (!QFile::exists(kTee))
        GTEST_SKIP() << "no sample files here";
    answerNext<QInputDialog>([](QInputDialog* d) { d->reject(); });
    EXPECT_FALSE(ws->importFiles({kTee}));
    EXPECT_TRUE(draft().pieces.empty());
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(PageImport, UnreadableFilesAreListedWithTheirReason)
{
    const QString rectangle =
        write("retangulo.plt", "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU;");
    const QString broken = write("quebrado.dxf", "isto não é um desenho");
    const QString missing = dir.filePath(QStringLiteral("sumiu.plt"));

    // With one good file its piece comes (no sizes, no question) and the report names the others.
    EXPECT_TRUE(modalsDuring([&] {
                    EXPECT_TRUE(ws->importFiles({broken, rectangle, missing}));
                }).isEmpty());
    ASSERT_EQ(draft().pieces.size(), 1u);
    EXPECT_EQ(draft().pieces.front().nome.rfind("retangulo", 0), 0u) << draft().pieces.front().nome;
    const QString report = measureText();
    EXPECT_TRUE(report.startsWith(QStringLiteral("1 molde(s) importado(s): ")))
        << report.toStdString();
    const int problems = report.indexOf(QStringLiteral(" Arquivos com problema: quebrado.dxf: "));
    EXPECT_GT(problems, 0) << report.toStdString();
    EXPECT_GT(report.indexOf(QStringLiteral("; sumiu.plt: "), problems), problems);

    // With none, a warning lists every problem on a line of its own and the draft stays.
    make();
    const QStringList boxes = modalsDuring(
        [&] {
            EXPECT_FALSE(ws->importFiles({broken, missing}));
        },
        QMessageBox::Ok);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Nada para importar.\n\nquebrado.dxf: ")));
    EXPECT_EQ(boxes[0].count(QLatin1Char('\n')), 3);
    EXPECT_TRUE(draft().pieces.empty());
    EXPECT_EQ(undoCount(), 0u);
}

// The plot file of a graded draft's pieces, with their seam allowance, brought into a new draft:
// one size, the base size plotted, without a question, each cut line a piece with its seam line
// inside. It read as two sizes, the seam lines being size 1 and the cut lines size 2.
TEST_F(PageImport, OwnPlotFileComesBackInTheSizePlotted)
{
    pattern::Draft graded;
    graded.addPiece(namedPiece("FRENTE SAIA", testing_support::box(0, 0, 260, 600)));
    graded.addPiece(namedPiece("COS", testing_support::box(400, 0, 400, 120)));
    graded.setSizes({"P", "M", "G", "GG"}, "M");
    canvas().setDraft(graded);
    const QString path = dir.filePath(QStringLiteral("saia.plt"));
    ASSERT_TRUE(ws->exportPlt(path));

    make();
    EXPECT_TRUE(modalsDuring([&] { EXPECT_TRUE(ws->importFiles({path})); }).isEmpty());
    EXPECT_LT(draft().sizes.size(), 2u); // one size: no size table made from the file
    ASSERT_EQ(draft().pieces.size(), 2u);
    EXPECT_TRUE(measureText().startsWith(QStringLiteral("2 molde(s) importado(s) no tamanho M: ")))
        << measureText().toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ws->grab().save(
        testing_support::patternPicturePath(QStringLiteral("importar_plt_proprio.png"))));
}

// The plot file of a draft without sizes, its pieces with seam allowance and one with notches,
// brought into a new draft: one size (none), without a question, each cut line a piece with its
// seam line inside as a line and its notches. It read as sizes 1 and 2, the seam lines and the
// cut lines.
TEST_F(PageImport, OwnPlotFileOfADraftWithoutSizesComesBackAsOneSize)
{
    using K = pattern::NotchKind;
    pattern::Draft plain;
    pattern::PatternPiece front = namedPiece("FRENTE SAIA", testing_support::box(0, 0, 260, 600));
    front.piques = {testing_support::notch("a2", 150, K::I),
                    testing_support::notch("a2", 300, K::I),
                    testing_support::notch("a4", 200, K::I)};
    plain.addPiece(front);
    plain.addPiece(namedPiece("COS", testing_support::box(400, 0, 400, 120)));
    canvas().setDraft(plain);
    const QString path = dir.filePath(QStringLiteral("saia.plt"));
    ASSERT_TRUE(ws->exportPlt(path));

    make();
    EXPECT_TRUE(modalsDuring([&] { EXPECT_TRUE(ws->importFiles({path})); }).isEmpty());
    EXPECT_TRUE(draft().sizes.empty());
    ASSERT_EQ(draft().pieces.size(), 2u);
    EXPECT_TRUE(measureText().startsWith(QStringLiteral("2 molde(s) importado(s): ")))
        << measureText().toStdString();
    EXPECT_TRUE(measureText().contains(QStringLiteral(" 3 piques, 2 linhas de dentro.")))
        << measureText().toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ws->grab().save(
        testing_support::patternPicturePath(QStringLiteral("importar_plt_sem_tamanhos.png"))));
}

// The sleeves of an ASTM file that says "Quantity: 1,1" come in as one of each side per garment,
// as the marker page cuts them: one per garment, cut in pairs, and the report says so.
TEST_F(PageImport, SleevesOfOneOfEachSideComeInPairs)
{
    const QString astm = QStringLiteral(TALVORA_SAMPLES_DIR "/GLX4802S19_ASTM.DXF");
    if (!QFile::exists(astm))
        GTEST_SKIP() << "no sample files here";
    qputenv("ZQ_TEST_IMPORTAR", "1");
    EXPECT_TRUE(ws->importFiles({astm}));
    ASSERT_EQ(draft().pieces.size(), 3u);
    QStringList names;
    for (const pattern::PatternPiece& p : draft().pieces) {
        SCOPED_TRACE(p.nome);
        EXPECT_EQ(p.quantidade, 1);
        EXPECT_TRUE(p.par);
        names << QString::fromStdString(p.nome);
    }
    EXPECT_TRUE(measureText().contains(QStringLiteral(" Cortar em par (espelhado) marcado em: %1.")
                                           .arg(names.join(QStringLiteral(", ")))))
        << measureText().toStdString();
    QCoreApplication::processEvents(); // the side panel lays out the selected piece
    EXPECT_TRUE(ws->grab().save(
        testing_support::patternPicturePath(QStringLiteral("importar_astm_em_par.png"))));
    QWidget* report = named<QLabel>("medidaModelagem")->parentWidget();
    EXPECT_TRUE(report->grab().save(
        testing_support::patternPicturePath(QStringLiteral("importar_astm_relatorio.png"))));
}

// Every piece of the draft, selected or not, once in the file; the name gets ".plt" unless it
// ends so in any case, and the status line names the file.
TEST_F(PageImport, PlotFileOfAllPieces)
{
    QString error;
    EXPECT_FALSE(ws->exportPlt(dir.filePath(QStringLiteral("vazio.plt")), &error));
    EXPECT_EQ(error, QStringLiteral("Nenhum molde para exportar."));

    // Without allowance, so that each piece is one closed outline in the file.
    putPieces({namedPiece("Frente", testing_support::box(0, 0, 200, 300), 0),
               namedPiece("Costas", testing_support::box(300, 0, 150, 250), 0)});
    const std::uint64_t before = draft().fingerprint();
    const struct
    {
        const char* typed;
        const char* written;
    } cases[] = {{"moldes", "moldes.plt"}, {"MOLDES2.PLT", "MOLDES2.PLT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QSignalSpy status(ws.get(), &DraftWorkspace::cursorText);
        testing_support::chooseInNextFileDialog(dir.filePath(QString::fromLatin1(c.typed)));
        ws->exportPltCommand();
        const QString path = dir.filePath(QString::fromLatin1(c.written));
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".plt")));
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.back().at(0).toString(),
                  QStringLiteral("PLT salvo: %1").arg(QDir::toNativeSeparators(path)));
        core::dxf::File drawing;
        std::string readError;
        ASSERT_TRUE(core::plt::read(path.toStdString(), drawing, readError)) << readError;
        EXPECT_EQ(drawing.contours.size(), 2u);
    }
    EXPECT_EQ(draft().fingerprint(), before);
}

} // namespace
