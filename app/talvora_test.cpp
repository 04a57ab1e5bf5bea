// Runs the real Talvora program on small files and on the real files of other systems.
#include "core/units/testing/qt_printers.h"
#include "io/import/loading/testing/fixture_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// What one run of the program left behind. The tests read it only after the process has ended, so
// a test can compare several runs side by side.
struct Outcome
{
    // Holds the exit code only after a normal exit. A crash leaves -1, so a test that expects 0, 1
    // or 2 cannot mistake a crash for one of them.
    int status = -1;
    QByteArray out;
    QByteArray err;
    // Empty both when the run wrote no report file and when the file is empty; the tests take an
    // empty value as "no report".
    QByteArray reportFile;
};

// googletest builds a new fixture object for each test, so each test has its own dir_. That one
// folder is the working directory, the home of settings and data, and the runtime folder, which
// keeps tests from seeing each other's files, settings or sockets.
class Talvora : public ::testing::Test
{
  protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        return testing_support::writeFixture(dir_, name, bytes);
    }

    // lang: the locale the program runs under (LANG); pt_BR.UTF-8 is found under LOCPATH.
    // The environment of the program: its own settings and runtime folders in the test's.
    QProcessEnvironment environment(const QString& lang, bool display) const
    {
        // Starts from the caller's variables, so DISPLAY and the library paths still reach the
        // program; only what would make a result depend on the machine is replaced below.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
        env.insert("XDG_DATA_HOME", dir_.filePath("data"));
        env.insert("LANG", lang);
        env.insert("LOCPATH", QStringLiteral(TALVORA_TEST_LOCALES));
        // LC_ALL overrides LANG, and LC_NUMERIC overrides it for numbers. If either were
        // inherited, the lang argument would no longer decide how the program's locale formats
        // numbers.
        env.remove("LC_ALL");
        env.remove("LC_NUMERIC");
        // The socket of a running instance appears in this folder, so an instance started here
        // does not meet one that the developer has open. ASecondStartHandsItsFilesOver looks for
        // the socket in the same place.
        env.insert("XDG_RUNTIME_DIR", dir_.path());
        // All three have to go: an inherited QT_QPA_PLATFORM, for example, could select a platform
        // that needs no display, and the program would then start instead of refusing.
        if (!display) {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                env.remove(name);
        }
        return env;
    }

    // Starts the program, waits for it to end and collects exit code, both output streams and the
    // report file. It blocks until then, so a test that needs an instance kept open has to use
    // QProcess itself.
    Outcome run(const QStringList& args, const QString& lang = QStringLiteral("C.UTF-8"),
                bool display = true)
    {
        // Removes the report of an earlier run in the same test, so that reportFile can only come
        // from this run. QFile::remove does not delete a folder, which
        // AReportFileThatCannotBeWrittenFailsTheRunAndSaysSo depends on.
        QFile::remove(dir_.filePath("relatorio_importacao.txt"));
        QProcess p;
        p.setProcessEnvironment(environment(lang, display));
        p.setWorkingDirectory(dir_.path());
        p.start(QStringLiteral(TALVORA_EXE), args);
        // EXPECT rather than ASSERT, because the fatal googletest macros return without a value
        // and cannot be used in a function that returns an Outcome.
        EXPECT_TRUE(p.waitForFinished(60000));
        Outcome r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        QFile report(dir_.filePath("relatorio_importacao.txt"));
        if (report.open(QIODevice::ReadOnly))
            r.reportFile = report.readAll();
        return r;
    }

    // The report of the files, checked to be the same on standard output and in the file.
    QString report(const QStringList& paths)
    {
        QStringList args{"--import-report"};
        args << paths;
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 0);
        // Compared as raw bytes before decoding, so a difference in encoding or line ends between
        // the two copies is seen as well.
        EXPECT_EQ(r.out, r.reportFile);
        EXPECT_TRUE(r.out.endsWith('\n'));
        return QString::fromUtf8(r.out);
    }

    // Deletes the folder and what the program wrote in it when the fixture is destroyed at the end
    // of the test.
    QTemporaryDir dir_;
};

// A closed outline: the pen goes down at 0,0, visits the other three corners and returns to 0,0.
// With 40 units to the millimetre, the side of 4000 units is 100 mm.
const char kSquare[] = "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;SP0;";
// The lines shared by several expected reports are kept here once, so a change of wording in the
// program is followed in one place. Those with %1 take the number of pieces through arg().
const QString kNoSize =
    QStringLiteral("  • Nenhum tamanho encontrado no arquivo (texto \"Size: M\", "
                   "\"TAM: M\" ou \"M\" dentro da peça).\n");
const QString kVertical =
    QStringLiteral("  • Fio no comprimento do tecido: %1 sem linha de fio: fio "
                   "assumido vertical no desenho (girada 90°).\n");
// Plotter and cutter files are imported as drawn, and their report says so.
const QString kAsDrawn = QStringLiteral(
    "  • Fio no comprimento do tecido: %1 sem linha de fio: mantidas como no desenho.\n");

// Runs with no arguments, so the program would have to open its window. The refusal has to be one
// line on standard error with exit code 2, and no report may appear.
TEST_F(Talvora, WithoutADisplayItSaysHowToRunIt)
{
    const Outcome r = run({}, QStringLiteral("C.UTF-8"), false);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.count('\n'), 1);
    EXPECT_TRUE(r.err.contains("xvfb-run")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.reportFile.isEmpty());
}

// The window opens with an imported plot, at 1440 x 900 at most, and --screenshot saves it.
TEST_F(Talvora, ScreenshotOfTheWindow)
{
    // GTEST_SKIP returns from the test, so without a display the program is not started at all and
    // the test counts as skipped, not failed.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display: run under xvfb-run -a";
    const QString square = write("square.plt", kSquare);
    const QString shot = dir_.filePath("janela.png");
    const Outcome r = run({"--import", square, "--largura", "1600", "--screenshot", shot});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QImage picture(shot);
    // Has to stop the test here: a null image has width and height 0, which would satisfy both
    // upper limits below.
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), 1440);
    EXPECT_LE(picture.height(), 900);
    // The lower limit rules out a picture of a window that never got its real size.
    EXPECT_GE(picture.width(), 800);
}

// --benchmark fills the marker with generated pieces, measures the canvas for 5 s and the
// magnet, prints the five report lines and writes them beside the program.
TEST_F(Talvora, BenchmarkReport)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display: run under xvfb-run -a";
    // The number of pieces asked for comes back in the second line checked below, "CANVAS: 30
    // peças"; change both together.
    const Outcome r = run({"--benchmark", "30", "--novsync"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // trimmed() drops the final line break, which would otherwise make split() return a sixth,
    // empty entry.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    const char* starts[] = {"GL: ", "CANVAS: 30 peças",
                            "RESULTADO CANVAS: ", "IMA: 800 deslizamentos, media ",
                            "RESULTADO IMA: "};
    // Only the start of each line is fixed, because the measured values that follow differ from
    // run to run. The ASSERT on the size above keeps lines[i] in range.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lines[i].startsWith(starts[i])) << lines[i].toStdString();
    // Written beside the executable and not in dir_, so this file stays after the test and the
    // program's folder must be writable.
    QFile file(QFileInfo(QStringLiteral(TALVORA_EXE)).dir().filePath("benchmark.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), r.out);
}

// Checks only that the run succeeds and leaves an image that can be read; a missing or broken file
// gives a null QImage. The size and content of the dialog are not checked.
TEST_F(Talvora, PictureOfTheImportDialog)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display: run under xvfb-run -a";
    const QString square = write("square.plt", kSquare);
    const QString shot = dir_.filePath("importar.png");
    const Outcome r = run({"--import", square, "--import-shot", shot});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(shot).isNull());
}

// A second start naming a marker file hands it to the running instance and ends at once; a
// start for a screenshot neither listens nor hands over.
TEST_F(Talvora, ASecondStartHandsItsFilesOver)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display: run under xvfb-run -a";
    const QString marker = write("risco.tlx", "{}");
    // Started directly and not through run(), which would wait for the window to close. If an
    // ASSERT below ends the test early, the QProcess destructor kills the process.
    QProcess first;
    // Both processes get the same environment, hence the same runtime folder; with different ones
    // the second start would not find the first one's socket.
    first.setProcessEnvironment(environment(QStringLiteral("C.UTF-8"), true));
    first.setWorkingDirectory(dir_.path());
    first.start(QStringLiteral(TALVORA_EXE), QStringList());
    ASSERT_TRUE(first.waitForStarted(20000));
    // The first instance listens once its window is up: its socket appears in the runtime
    // folder.
    QDir runtime(dir_.path());
    // Polls for up to 400 × 50 ms = 20 s and leaves as soon as the socket is there. On Unix,
    // QDir::System is the filter that makes entryList() include sockets.
    for (int i = 0; i < 400; ++i) {
        if (!runtime.entryList({"Talvora-*"}, QDir::System).isEmpty())
            break;
        QThread::msleep(50);
    }
    // Looks again after the loop, which also ends when the time runs out. A second process started
    // before the socket exists would open a window of its own.
    ASSERT_FALSE(runtime.entryList({"Talvora-*"}, QDir::System).isEmpty());
    QProcess probe;
    probe.setProcessEnvironment(environment(QStringLiteral("C.UTF-8"), true));
    probe.start(QStringLiteral(TALVORA_EXE), {marker});
    // Ending within the limit is part of what is tested: a process that had opened a window
    // instead would still be running.
    ASSERT_TRUE(probe.waitForFinished(20000));
    Outcome second;
    second.status = probe.exitCode();
    EXPECT_EQ(second.status, 0);
    // The first instance has to survive the handover. What it does with the marker is not checked
    // here.
    EXPECT_EQ(first.state(), QProcess::Running);
    // Asks the first instance to close and waits for it, so that it has normally gone before the
    // fixture deletes the folder it works in.
    first.terminate();
    first.waitForFinished(20000);
}

// The expected size follows from the file: 4000 units / 40 = 100 mm, so 10,00 × 10,00 cm and 100,0
// cm². The piece has no name in the file and takes the file's base name with a number, "square
// #1".
TEST_F(Talvora, ReportOfAPlotterSquare)
{
    const QString square = write("square.plt", kSquare);
    EXPECT_EQ(report({square}), "■ square.plt\n"
                                "  Versão HP-GL · unidade no cabeçalho: mm\n"
                                "  • Arquivo PLT (HP-GL), 40 unidades = 1 mm.\n"
                                "  • Unidade lida do cabeçalho do arquivo: mm.\n"
                                "  • 1 peça(s) importada(s) de 1 contorno(s).\n" +
                                    kNoSize + kAsDrawn.arg(1) +
                                    "    – square #1: 10,00 × 10,00 cm, 100,0 cm²\n");
}

TEST_F(Talvora, AReportFileThatCannotBeWrittenFailsTheRunAndSaysSo)
{
    const QString square = write("square.plt", kSquare);
    // The successful run gives the reference output; the refused run must print exactly the same
    // report, since only writing the file fails.
    const Outcome written = run({"--import-report", square});
    ASSERT_EQ(written.status, 0);
    EXPECT_TRUE(written.err.isEmpty());
    // A folder of the report's name leaves no room for the file.
    ASSERT_TRUE(QFile::remove(dir_.filePath("relatorio_importacao.txt")));
    // A folder blocks the write whatever the user's rights are, whereas removing write permission
    // would not stop a test run as root.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("relatorio_importacao.txt"));
    const Outcome refused = run({"--import-report", square});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, written.out);
    EXPECT_TRUE(refused.err.startsWith("Não foi possível gravar relatorio_importacao.txt: "))
        << refused.err.toStdString();
    EXPECT_EQ(refused.err.count('\n'), 1);
}

TEST_F(Talvora, ReportOfAnAamaBlockAndAnIsoFacaFile)
{
    // A DXF text is pairs of lines, a group code and its value. The block FRENTE holds a closed
    // polyline of 300 × 300 with no unit stated, so it is taken as millimetres: 30,00 × 30,00 cm.
    // Its three texts supply the name, the size M and the "2×" of the piece line.
    const QString dxf = write(
        "frente.dxf",
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n1\n2\nFRENTE\n70\n0\n10\n0\n20\n0\n"
        "0\nPOLYLINE\n8\n1\n66\n1\n70\n1\n0\nVERTEX\n8\n1\n10\n0\n20\n0\n0\nVERTEX\n8\n1\n10\n300\n"
        "20\n0\n0\nVERTEX\n8\n1\n10\n300\n20\n300\n0\nVERTEX\n8\n1\n10\n0\n20\n300\n0\nSEQEND\n"
        "0\nTEXT\n8\n1\n10\n50\n20\n50\n40\n5\n1\nPiece Name: FRENTE\n"
        "0\nTEXT\n8\n1\n10\n50\n20\n40\n40\n5\n1\nSize: M\n"
        "0\nTEXT\n8\n1\n10\n50\n20\n30\n40\n5\n1\nQuantity: 2\n0\nENDBLK\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nFRENTE\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n");
    // The coordinates are tenths of a millimetre: X1000 and Y500 are 100 mm and 50 mm, which the
    // report shows as 10,00 × 5,00 cm and 50,0 cm².
    const QString cut =
        write("corte.txt", "H1*N1*X0Y0*M14*X1000Y0*X1000Y500*X0Y500*X0Y0*M15*M15*M0*");
    // Read as their import reads them: as drawn, since one of them is a cutter file.
    EXPECT_EQ(report({dxf, cut}),
              "■ frente.dxf\n"
              "  Versão AC1009 · unidade no cabeçalho: não informada\n"
              "  • O arquivo não informa unidade. Assumindo mm. Confira com uma medida conhecida.\n"
              "  • 1 peça(s) importada(s) de 1 contorno(s).\n"
              "  • Tamanhos encontrados: M (1).\n" +
                  kAsDrawn.arg(1) +
                  "  • Formato AAMA/ASTM detectado. Regras de gradação ainda não são lidas.\n"
                  "    – FRENTE · M · 2× por peça: 30,00 × 30,00 cm, 900,0 cm²\n"
                  "■ corte.txt\n"
                  "  Versão ? · unidade no cabeçalho: mm\n"
                  "  • 1 peça(s) e 0 pique(s) lidos do arquivo de corte ISO Faca. O arquivo não "
                  "traz nomes nem tamanhos.\n"
                  "  • Unidade lida do cabeçalho do arquivo: mm.\n"
                  "  • 1 peça(s) importada(s) de 1 contorno(s).\n" +
                  kNoSize + kAsDrawn.arg(1) + "    – corte #1: 10,00 × 5,00 cm, 50,0 cm²\n");
}

// Gives five files that are refused for different reasons, followed by a good one. report() also
// requires exit code 0, so a refused file must neither stop the others nor fail the run.
TEST_F(Talvora, RefusedFilesAreReportedAndTheOthersImported)
{
    const QString binary = write("bin.dxf", QByteArray("AutoCAD Binary DXF\r\n\x1a\0\0\0", 26));
    // After two complete pairs, "abc" stands where the next group code is due, and the message has
    // to quote it.
    const QString badCode = write("codigo.dxf", "0\nSECTION\n2\nENTITIES\nabc\nLINE\n0\nENDSEC\n");
    // Opens with a label, not with the plotter commands that the reader wants at the start of a
    // file.
    const QString label = write("rotulo.plt", "LB TEXTO\x03;");
    const QString huge = dir_.filePath("enorme.dxf");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 300 × 1024 × 1024 is 314572800, so this file is one byte over the limit. The inner block
        // closes it before the program runs.
        ASSERT_TRUE(f.resize(314572801)); // sparse: no disk space used
    }
    const QString square = write("square.plt", kSquare);
    // nada.dxf is never created; its path tests the message for a file that cannot be opened. The
    // reports must keep the order of the arguments.
    const QString text = report({binary, badCode, label, huge, dir_.filePath("nada.dxf"), square});
    EXPECT_TRUE(text.startsWith(
        "■ bin.dxf\n"
        "  Erro: DXF binário ainda não é suportado. Salve como DXF em texto (ASCII).\n"
        "■ codigo.dxf\n"
        "  Erro: Arquivo não parece DXF: código de grupo inválido \"abc\".\n"
        "■ rotulo.plt\n"
        "  Erro: O arquivo não parece PLT (HP-GL): não começa com comandos de plotter.\n"
        "■ enorme.dxf\n"
        "  Erro: Arquivo grande demais para moldes (mais de 300 MB).\n"
        "■ nada.dxf\n"
        "  Erro: Não foi possível abrir o arquivo.\n"
        "■ square.plt\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("    – square #1: 10,00 × 10,00 cm, 100,0 cm²\n"));
}

TEST_F(Talvora, FrameAndAtMostThirtyPieceLines)
{
    // The outer rectangle is the frame: 36000 units / 40 = 900 mm, the fabric width reported
    // below. It is removed and not counted, so the report says 31 outlines and not 32.
    QByteArray plt = "IN;SP1;PU0,0;PD60000,0,60000,36000,0,36000,0,0;";
    for (int i = 0; i < 31; ++i) {
        // Eight columns, 6000 units apart. The squares are 2000 wide, so they do not touch each
        // other or the frame: the last column ends at 2000 + 7 × 6000 + 2000 = 46000, inside
        // 60000.
        const int x = 2000 + (i % 8) * 6000;
        const int y = 2000 + (i / 8) * 6000;
        // arg() replaces each occurrence of its marker, so four values give all five points of the
        // closed square. A side of 2000 units is 50 mm, hence 5,00 × 5,00 cm and 25,0 cm².
        plt += QStringLiteral("PU%1,%2;PD%3,%2,%3,%4,%1,%4,%1,%2;")
                   .arg(x)
                   .arg(y)
                   .arg(x + 2000)
                   .arg(y + 2000)
                   .toLatin1();
    }
    plt += "PU;SP0;";
    QString expected = "■ quadros.plt\n"
                       "  Versão HP-GL · unidade no cabeçalho: mm\n"
                       "  • Arquivo PLT (HP-GL), 40 unidades = 1 mm.\n"
                       "  • Moldura do risco encontrada e removida: largura do tecido 900 mm.\n"
                       "  • Unidade lida do cabeçalho do arquivo: mm.\n"
                       "  • 31 peça(s) importada(s) de 31 contorno(s).\n" +
                       kNoSize + kAsDrawn.arg(31);
    // 31 pieces are one more than the report lists: thirty lines are expected, then a single "…"
    // in place of the last piece.
    for (int n = 1; n <= 30; ++n)
        expected += QStringLiteral("    – quadros #%1: 5,00 × 5,00 cm, 25,0 cm²\n").arg(n);
    expected += "    …\n";
    EXPECT_EQ(report({write("quadros.plt", plt)}), expected);
}

TEST_F(Talvora, ChainedLinesAndSkippedEntities)
{
    // Three separate lines whose ends meet at (300,0), (0,400) and (0,0) must be joined into one
    // outline. The HATCH, and the INSERT of a block SUMIU that the file does not define, must be
    // skipped and counted.
    const QString dxf =
        write("triangulo.dxf", "0\nSECTION\n2\nENTITIES\n"
                               "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n300\n21\n0\n"
                               "0\nLINE\n8\n0\n10\n300\n20\n0\n11\n0\n21\n400\n"
                               "0\nLINE\n8\n0\n10\n0\n20\n400\n11\n0\n21\n0\n"
                               "0\nHATCH\n8\n0\n0\nINSERT\n8\n0\n2\nSUMIU\n10\n0\n20\n0\n"
                               "0\nENDSEC\n0\nEOF\n");
    // The triangle is 300 wide and 400 high, with an area of 300 × 400 / 2 = 60000 mm², or 600,0
    // cm². It is reported as 40,00 × 30,00 cm because the piece is turned by 90° to lay its
    // assumed vertical grain along the fabric.
    EXPECT_EQ(report({dxf}),
              "■ triangulo.dxf\n"
              "  Versão ? · unidade no cabeçalho: não informada\n"
              "  • O arquivo não informa unidade. Assumindo mm. Confira com uma medida conhecida.\n"
              "  • 1 peça(s) importada(s) de 1 contorno(s).\n" +
                  kNoSize + kVertical.arg(1) +
                  "  • 1 contorno(s) montado(s) a partir de linhas soltas.\n"
                  "  • Ignorado: 1× HATCH.\n"
                  "  • Ignorado: 1× INSERT sem bloco.\n"
                  "    – triangulo #1: 40,00 × 30,00 cm, 600,0 cm²\n");
}

TEST_F(Talvora, SameBytesWhateverTheLocale)
{
    // The sample files are not present on every machine; without them the test is skipped.
    if (!QFile::exists(QStringLiteral(TALVORA_SAMPLES_DIR "/MEN_CLASSIC_TEE.DXF")))
        GTEST_SKIP() << "no sample files here";
    const QStringList args{"--import-report", write("square.plt", kSquare),
                           QStringLiteral(TALVORA_SAMPLES_DIR "/MEN_CLASSIC_TEE.DXF")};
    // The comma locale is really there for the program to run under.
    ASSERT_TRUE(QFile::exists(QStringLiteral(TALVORA_TEST_LOCALES "/pt_BR.UTF-8/LC_NUMERIC")));
    const Outcome c = run(args, "C");
    const Outcome br = run(args, "pt_BR.UTF-8");
    // Checked on the run under "C", whose own decimal sign is a point: the report must write
    // "6.166,8" by its own rule and not by the locale's.
    EXPECT_TRUE(c.out.contains("6.166,8 cm²"));
    EXPECT_EQ(c.out, br.out);
    EXPECT_EQ(br.reportFile, br.out);
}

// The real files: piece counts, names, sizes and measures as the files hold them.
TEST_F(Talvora, RealFiles)
{
    const QString dir = QStringLiteral(TALVORA_SAMPLES_DIR);
    if (!QFile::exists(dir + "/GEMINI.cut"))
        GTEST_SKIP() << "no sample files here";
    // One run reads all three files, so an error in the unit or the counts of one file that leaked
    // into the next would show.
    const QString text =
        report({dir + "/clo-pattern.dxf", dir + "/MEN_CLASSIC_TEE.DXF", dir + "/GEMINI.cut"});
    // Only chosen lines are fixed, so other lines of these long reports may change without
    // breaking the test. The figures agree with each other: 7 pieces in 15 sizes are the 105
    // pieces reported.
    const QStringList expectedLines = {
        // Metric, one size M, nine pieces; the sleeves (36, 39) are 41 cm long, and 36 has two
        // internal lines and four notches.
        "■ clo-pattern.dxf",
        "  • Unidade lida do texto \"UNITS: METRIC\" do arquivo: mm.",
        "  • 9 peça(s) importada(s) de 18 contorno(s).",
        "  • Tamanhos encontrados: M (9).",
        "  • 9 contorno(s) repetido(s) na camada 84 (ASTM) não usados como linha interna.",
        "  • 18 ponto(s) de pique (camada 4) lido(s) como pique(s), marcados do contorno para "
        "dentro, em esquadro, com 5 mm.",
        "    – 36 · M: 17,30 × 40,90 cm, 506,7 cm², 6 interno(s)",
        // Inches stated only in a text; 7 pieces in 15 sizes, each size's block over the others.
        "■ MEN_CLASSIC_TEE.DXF",
        "  • Unidade lida do texto \"Units: ENGLISH\" do arquivo: polegadas.",
        "  • 105 peça(s) importada(s) de 120 contorno(s).",
        "  • Tamanhos encontrados: 42 (7), 44 (7), 46 (7), 48 (7), 50 (7), 52 (7), 54 (7), 56 (7), "
        "58 (7), 60 (7), 62 (7), 64 (7), 66 (7), 68 (7), 70 (7).",
        "  • Fio no comprimento do tecido: 105 peça(s) alinhada(s) pela linha de fio do arquivo.",
        // Fronts and backs are halves with their mirror line: they are cut whole.
        "  • 30 peça(s) aberta(s) na linha de espelho (o arquivo traz a metade; cortadas "
        "inteiras): REGULAR TEEBK, REGULAR TEEFR.",
        "    – REGULAR TEEBK · 70: 88,49 × 81,00 cm, 6.166,8 cm², 21 interno(s)",
        // A trousers marker of 160 pieces in tenths of a millimetre: legs about 109 cm long.
        "■ GEMINI.cut",
        "  • 160 peça(s) importada(s) de 160 contorno(s).",
        "    – GEMINI #1: 108,78 × 39,40 cm, 3.014,6 cm²",
    };
    const QStringList lines = text.split('\n');
    // QStringList::contains compares whole lines, so the leading spaces and every digit count. The
    // order of the lines is not checked.
    for (const QString& line : expectedLines)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
}

} // namespace
