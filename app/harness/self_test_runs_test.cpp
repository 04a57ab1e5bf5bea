// The self tests run as the program's users would run them: the real Talvora on an X display
// of its own (Xvfb with the openbox window manager), with its own settings, data, recovery and
// output folders and inputs made by the project's writers, judged by its exit code, by having
// no "FALHA" line and by the values its report lines carry. ctest runs them side by side.
#include "app/harness/testing/manual_fixtures.h"
#include "app/harness/testing/self_test_fixtures.h"
#include "app/harness/testing/x_display.h"
#include "app/update/manifest.h"
#include "app/update/testing/update_stand_in.h"
#include "cloud/testing/stand_in.h"
#include "core/units/testing/qt_printers.h"
#include "io/import/loading/testing/fixture_files.h"
#include "pattern/file/draft_file.h"
#include "ui/pattern/testing/collar_draft.h"
#include "ui/testing/gui_app.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

constexpr int kLimitSeconds = 240;

struct Outcome
{
    int code = -1;
    bool finished = false;
    QString out;
    QString err;

    // The lines of both streams that report a failed check.
    QStringList failureLines() const
    {
        QStringList failed;
        for (const QString& text : {out, err}) {
            for (const QString& line : text.split('\n')) {
                if (line.startsWith(QLatin1String("FALHA")))
                    failed << line;
            }
        }
        return failed;
    }
    // The captures of the first line of standard output that matches `pattern`; empty when none.
    QStringList match(const QString& pattern) const
    {
        const QRegularExpression re(pattern, QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = re.match(out);
        return m.hasMatch() ? m.capturedTexts() : QStringList();
    }
    int countLines(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : out.split('\n'))
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

std::ostream& operator<<(std::ostream& os, const Outcome& r)
{
    return os << "exit " << r.code << (r.finished ? "" : " (killed at the time limit)")
              << "\n--- stdout\n"
              << r.out.toStdString() << "--- stderr\n"
              << r.err.toStdString();
}

class SelfTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testing_support::guiApp();
        // For looking at what a run wrote: its folder stays and is named, its output printed.
        if (qEnvironmentVariableIsSet("TALVORA_SELFTEST_KEEP")) {
            dir.setAutoRemove(false);
            std::cout << "folder of the run: " << dir.path().toStdString() << std::endl;
        }
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        out = dir.filePath("saida");
        QDir().mkpath(out);
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        return testing_support::writeFixture(dir, name, bytes);
    }
    QString shirtDxf() { return write("camisa.dxf", testing_support::shirtPiecesDxf()); }
    QString twoFabricDxf() { return write("casaco.dxf", testing_support::twoFabricDxf()); }
    QString trouserPlt() { return write("calca_social.plt", testing_support::trouserPlt()); }
    static QString exampleMarker() { return QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx"); }

    // Runs Talvora with the variables and arguments, ZQ_MOTOR=0 unless `variables` names it.
    Outcome run(const std::map<QString, QString>& variables, const QStringList& args,
            int limitSeconds = kLimitSeconds)
    {
        Outcome r;
        testing_support::XDisplay display(QStringLiteral(TALVORA_XVFB), QStringLiteral(TALVORA_OPENBOX));
        QString error;
        if (!display.start(dir.path(), &error)) {
            ADD_FAILURE() << error.toStdString();
            return r;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : env.keys()) {
            if (name.startsWith(QLatin1String("ZQ_")))
                env.remove(name);
        }
        env.remove("XAUTHORITY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("DISPLAY", display.name());
        env.insert("HOME", dir.path());
        env.insert("USER", "teste");
        env.remove("USERNAME");
        env.insert("LANG", "C.UTF-8");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", dir.path());
        env.insert("ZQ_RECUPERA_DIR", dir.filePath("recuperacao"));
        env.insert("ZQ_MOTOR", "0");
        // Mesa's software renderer otherwise starts a thread per core in every run, and the
        // runs go side by side with the rest of the suite.
        env.insert("LP_NUM_THREADS", "2");
        for (const auto& [name, value] : variables)
            env.insert(name, value);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(TALVORA_EXE), args);
        // Waits in an event loop, so that services of the test (loopback stand-ins) answer the
        // program meanwhile.
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(limitSeconds * 1000, &loop, &QEventLoop::quit);
        if (p.state() != QProcess::NotRunning)
            loop.exec();
        r.finished = p.state() == QProcess::NotRunning;
        if (!r.finished) {
            p.kill();
            p.waitForFinished(10000);
        }
        r.code = p.exitStatus() == QProcess::NormalExit && r.finished ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        if (qEnvironmentVariableIsSet("TALVORA_SELFTEST_KEEP"))
            std::cout << r << std::endl;
        return r;
    }

    // The verdict every run shares: ended by itself with `code` and no failed check.
    static void expectPassed(const Outcome& r, int code = 0)
    {
        EXPECT_TRUE(r.finished) << r;
        EXPECT_EQ(r.code, code) << r;
        EXPECT_EQ(r.failureLines(), QStringList()) << r;
    }

    QString outFile(const QString& name) const { return QDir(out).filePath(name); }

    QTemporaryDir dir;
    QString out;
};

double number(const QStringList& captures, int i)
{
    return captures.size() > i ? captures[i].toDouble() : -1;
}

// --- nesting ------------------------------------------------------------------------------

struct EngineCase
{
    const char* name;
    bool external;
};

void PrintTo(const EngineCase& c, std::ostream* os)
{
    *os << c.name;
}

class Engines : public SelfTest, public ::testing::WithParamInterface<EngineCase>
{};

// Each engine nests the imported shirt without overlaps, and a stop after 5 s of a 60 s run
// ends it with its best layout.
TEST_P(Engines, NestAndStopOnRequest)
{
    const EngineCase c = GetParam();
    const Outcome r = run({{"ZQ_TEST_MOTOR", "1"},
                       {"ZQ_MOTOR", c.external ? QStringLiteral(TALVORA_MOTOR_PATH) : "0"}},
                      {"--import", shirtDxf(), "--grade", "P=2,M=2"});
    expectPassed(r);
    const QString flag = c.external ? "1" : "0";
    const QStringList first = r.match(
        "^MOTOR: externo=(\\d) nota='.*' \\| no tecido=(\\d+) de (\\d+) \\| sobrepostas=(\\d+)");
    ASSERT_EQ(first.size(), 5) << r;
    EXPECT_EQ(first[1], flag) << r;
    EXPECT_EQ(first[2], first[3]) << r;
    EXPECT_EQ(first[4], "0") << r;
    const QStringList stop = r.match("^PARAR: externo=(\\d) parou em ([0-9.]+) s \\| no "
                                     "tecido=(\\d+) de (\\d+) \\| sobrepostas=(\\d+) \\| "
                                     "interrompido=(\\d)");
    ASSERT_EQ(stop.size(), 7) << r;
    EXPECT_EQ(stop[1], flag) << r;
    // The stop comes 5 s into a 60 s run; the engine then hands back its best layout, which on
    // a busy machine can take a few seconds more. A stop not heeded runs the whole minute.
    EXPECT_GE(number(stop, 2), 4.5) << r;
    EXPECT_LE(number(stop, 2), 30.0) << r;
    EXPECT_EQ(stop[5], "0") << r;
    EXPECT_EQ(stop[6], "1") << r;
}

INSTANTIATE_TEST_SUITE_P(SelfTest, Engines,
                         ::testing::Values(EngineCase{"Externo", true},
                                           EngineCase{"Interno", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelfTest, PinnedPiecesStayThroughANest)
{
    const Outcome r = run({{"ZQ_TEST_FLOW", "1"}}, {exampleMarker()});
    expectPassed(r);
    const QStringList m =
        r.match("^FLUXO: fixadas=(\\d+) ficaram=(\\d+) \\| no tecido=(\\d+) de (\\d+) \\| "
                "sobrepostas=(\\d+)");
    ASSERT_EQ(m.size(), 6) << r;
    EXPECT_EQ(m[1], "3") << r;
    EXPECT_EQ(m[2], "3") << r;
    EXPECT_EQ(m[3], m[4]) << r;
    EXPECT_EQ(m[5], "0") << r;
}

TEST_F(SelfTest, APieceLaidByHandKeepsItsPlace)
{
    const QString shot = outFile("manual.png");
    const Outcome r = run({{"ZQ_TEST_MANUAL", "1"}, {"ZQ_TEST_MANUAL_SHOT", shot}}, {exampleMarker()});
    expectPassed(r);
    const QStringList laid = r.match("^MANUAL: fixadas=(\\d+) escopo=(\\d+) pos=");
    ASSERT_EQ(laid.size(), 3) << r;
    EXPECT_EQ(laid[1], "1") << r;
    EXPECT_EQ(laid[2], "1") << r;
    const QStringList after = r.match("^MANUAL: depois do encaixe fixa=(\\d) mesma_pos=(\\d) "
                                      "encaixadas=(\\d+)/(\\d+) sobrepostas=(\\d+)");
    ASSERT_EQ(after.size(), 6) << r;
    EXPECT_EQ(after[1], "1") << r;
    EXPECT_EQ(after[2], "1") << r;
    EXPECT_EQ(after[3], after[4]) << r;
    EXPECT_EQ(after[5], "0") << r;
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST_F(SelfTest, FabricTabsStayPutDuringANest)
{
    const Outcome r = run({{"ZQ_TEST_SWITCH", "1"}}, {exampleMarker()});
    expectPassed(r);
    EXPECT_EQ(r.countLines("TROCA: abas de tecido travadas durante o encaixe=1"), 1) << r;
    EXPECT_EQ(r.countLines("TROCA: tela trocada para o tecido 1 no meio do encaixe"), 1) << r;
    const QStringList m = r.match("^TROCA: tecido 1 encaixado (\\d+)/(\\d+) \\| tecido 2 "
                                  "intacto=(\\d) \\| tela no tecido (\\d+)");
    ASSERT_EQ(m.size(), 5) << r;
    EXPECT_EQ(m[1], m[2]) << r;
    EXPECT_EQ(m[3], "1") << r;
    EXPECT_EQ(m[4], "1") << r;
}

TEST_F(SelfTest, PiecesLieOnTheStripeGrid)
{
    const QString shot = outFile("listras.png");
    const Outcome r = run({{"ZQ_TEST_STRIPE", shot}}, {exampleMarker()});
    expectPassed(r);
    const QStringList m = r.match("^LISTRA: (\\d+) pecas, (\\d+) fora da linha, sobrepostas=(\\d+) "
                                  "\\| salvo e aberto: xadrez 80x60, moldes casados=(\\d+)");
    ASSERT_EQ(m.size(), 5) << r;
    EXPECT_GT(number(m, 1), 0) << r;
    EXPECT_EQ(m[2], "0") << r;
    EXPECT_EQ(m[3], "0") << r;
    EXPECT_EQ(m[4], "5") << r; // the shirt's five moulds
    EXPECT_FALSE(QImage(shot).isNull());
}

// --- files -----------------------------------------------------------------------------------

TEST_F(SelfTest, MarkerFileRoundTripMergeAndReports)
{
    const Outcome r = run({{"ZQ_TEST_FILE", out}}, {exampleMarker()});
    expectPassed(r);
    const QStringList m =
        r.match("^ARQUIVO: salvo=(\\d) aberto=(\\d) identico=(\\d) pecas=(\\d+) "
                "aproveitamento=[0-9.]+% \\| unir: (\\d+) pecas, (\\d+) modelos \\| pdf=(\\d)");
    ASSERT_EQ(m.size(), 8) << r;
    EXPECT_EQ(m.mid(1, 3), (QStringList{"1", "1", "1"})) << r;
    EXPECT_EQ(number(m, 5), 2 * number(m, 4)) << r;
    EXPECT_EQ(m[7], "1") << r;
    for (const char* name : {"teste.zqd", "relatorio.pdf", "relatorio_vertical.pdf"})
        EXPECT_TRUE(QFileInfo::exists(outFile(name))) << name;
}

TEST_F(SelfTest, SplitByFabricSavesAndReopensInTheOutputFolder)
{
    const Outcome r = run({{"ZQ_TEST_SPLIT", "1"}, {"ZQ_TEST_SPLIT_DIR", out}},
                      {"--import", twoFabricDxf()});
    expectPassed(r);
    for (const char* label : {"SEPARADO", "REABERTO"}) {
        const QString at = QStringLiteral("^%1 aba=.* tecido ").arg(label);
        EXPECT_EQ(r.match(at + "1: 3 pecas \\[COSTAS, FRENTE\\]").size(), 1) << label << r;
        EXPECT_EQ(r.match(at + "2: 3 pecas \\[FORRO COSTAS, FORRO FRENTE\\]").size(), 1)
            << label << r;
    }
    EXPECT_EQ(r.countLines("salvo=1 aberto=1"), 1) << r;
    EXPECT_TRUE(QFileInfo::exists(outFile("tecidos.zqd")));
}

TEST_F(SelfTest, ExportNamesPerFabricPage)
{
    const Outcome r = run({{"ZQ_TEST_EXPNAME", "1"}}, {"--import", twoFabricDxf()});
    expectPassed(r);
    EXPECT_EQ(r.countLines("NOME: "), 3) << r;
}

TEST_F(SelfTest, InformationBlockOfPlotFiles)
{
    const Outcome r = run({{"ZQ_TEST_PLTINFO", out}}, {exampleMarker()});
    expectPassed(r);
    const QStringList m = r.match("^PLTINFO: (\\d+) linhas, superior com papel 914 mm vira (\\d)");
    ASSERT_EQ(m.size(), 3) << r;
    EXPECT_EQ(r.countLines("  | "), number(m, 1)) << r;
    EXPECT_EQ(r.countLines("  | Cliente: Confecção Exemplo"), 1) << r;
    for (const char* place : {"inicio", "fim", "superior", "inferior", "faixas"})
        EXPECT_GT(QFileInfo(outFile(QStringLiteral("info_%1.plt").arg(place))).size(), 0) << place;
}

TEST_F(SelfTest, BatchQueueAndWidthComparison)
{
    const Outcome r = run({{"ZQ_TEST_BATCH", out}}, {exampleMarker()});
    expectPassed(r);
    EXPECT_EQ(r.match("^FILA simples: ok=1 .* -> simples - encaixado\\.tlx$").size(), 1) << r;
    EXPECT_EQ(r.match("^FILA dois_tecidos: ok=1 .* -> dois_tecidos - encaixado\\.tlx$").size(), 1)
        << r;
    const QStringList reopened =
        r.match("^FILA reaberto: (\\d+)/(\\d+) no tecido, sobrepostas=(\\d+), PLT=(.*)$");
    ASSERT_EQ(reopened.size(), 5) << r;
    EXPECT_EQ(reopened[1], reopened[2]) << r;
    EXPECT_EQ(reopened[3], "0") << r;
    EXPECT_EQ(reopened[4], "1 1 1") << r;
    EXPECT_EQ(r.countLines("LARGURAS: "), 4) << r;
    EXPECT_EQ(r.match("^LARGURAS: aplicada -> largura do tecido 1700 mm").size(), 1) << r;
    EXPECT_FALSE(QImage(outFile("larguras.png")).isNull());
}

TEST_F(SelfTest, DeleteEveryPiecePlaceOneAndRestore)
{
    const Outcome r = run({{"ZQ_TEST_DEL", "1"}}, {exampleMarker()});
    expectPassed(r);
    EXPECT_EQ(r.countLines("APAGAR: ativas=0 apagadas=44 | arrastou: ativas=1 fixada=1 | "
                           "restaurou 43 -> ativas=44"),
              1)
        << r;
}

// --- the window --------------------------------------------------------------------------

TEST_F(SelfTest, ScreensFitTheScreen)
{
    const Outcome r = run({{"ZQ_TEST_TELA", out}, {"ZQ_TEST_PLT", trouserPlt()}}, {exampleMarker()});
    expectPassed(r);
    EXPECT_EQ(r.countLines("TELAS: 0 falha(s)"), 1) << r;
    for (const char* name : {"modelagem.png", "acabamento.png", "gradacao.png", "encaixe.png"})
        EXPECT_FALSE(QImage(outFile(name)).isNull()) << name;
}

TEST_F(SelfTest, NoSharedShortcutsNorIdleCommands)
{
    const Outcome r = run({{"ZQ_TEST_ATALHOS", "1"}, {"ZQ_TEST_PLT", trouserPlt()}}, {});
    expectPassed(r);
    EXPECT_TRUE(r.err.contains("ATALHOS: 0 falha(s)")) << r;
    const char* states[] = {"Modelagem com seleção", "Modelagem seção 4",
                            "Encaixe com peça selecionada"};
    for (const char* state : states)
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(state) + " auditado")) << state << r;
}

TEST_F(SelfTest, RecoveryFindsAndReopensAnAbandonedSession)
{
    const Outcome r = run({{"ZQ_TEST_RECUPERA", out}}, {});
    expectPassed(r);
    EXPECT_EQ(r.countLines("OK   "), 5) << r;
    EXPECT_EQ(r.countLines("RECUPERA: 0 falha(s)"), 1) << r;
    const QStringList bundles = QDir(out).entryList({"Talvora_suporte_*.zip"}, QDir::Files);
    ASSERT_EQ(bundles.size(), 1) << r;
    QProcess unzip;
    unzip.start(QStringLiteral(TALVORA_UNZIP), {"-t", outFile(bundles.front())});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
}

TEST_F(SelfTest, RubberBandSelectionAndWheelTouches)
{
    const QString prefix = outFile("selecao");
    const Outcome r = run({{"ZQ_TEST_SELECT", prefix}, {"ZQ_TEST_DELAY", "1500"}}, {exampleMarker()});
    expectPassed(r);
    EXPECT_EQ(r.countLines("toque "), 3) << r;
    // A wheel touch on a plain piece mirrors it first, and the third brings it back.
    EXPECT_EQ(r.match("^toque 1: espelhada=1 girada180=0").size(), 1) << r;
    EXPECT_EQ(r.match("^toque 3: espelhada=0 girada180=0").size(), 1) << r;
    const QStringList selected = r.match("^selecionadas=(\\d+) ");
    ASSERT_EQ(selected.size(), 2) << r;
    const QStringList left = r.match("^pecas no encaixe depois de suprimir=(\\d+)$");
    ASSERT_EQ(left.size(), 2) << r;
    EXPECT_EQ(number(left, 1), 44 - number(selected, 1)) << r;
    for (const char* step : {"_1_retangulo", "_2_selecionadas", "_3_girado", "_4_suprimidas"})
        EXPECT_FALSE(QImage(prefix + step + ".png").isNull()) << step;
}

struct CaptureCase
{
    const char* name;
    const char* variable;
    const char* file; // in the output folder; empty: the folder itself
    const char* line; // printed, when not empty
};

void PrintTo(const CaptureCase& c, std::ostream* os)
{
    *os << c.name;
}

class Captures : public SelfTest, public ::testing::WithParamInterface<CaptureCase>
{};

TEST_P(Captures, SaveTheirPicturesAndEnd)
{
    const CaptureCase c = GetParam();
    const QString target = QString::fromLatin1(c.file).isEmpty() ? out : outFile(c.file);
    std::map<QString, QString> variables{{c.variable, target}};
    if (QString::fromLatin1(c.variable) == QLatin1String("ZQ_PROPS_SHOT"))
        variables.emplace("ZQ_PROPS_PAGE", "1");
    const Outcome r = run(variables, {exampleMarker()});
    expectPassed(r);
    if (*c.line) {
        EXPECT_EQ(r.match(QStringLiteral("^") + c.line).size(), 1) << r;
    }
    if (*c.file) {
        EXPECT_FALSE(QImage(target).isNull()) << target.toStdString();
    } else {
        EXPECT_EQ(QDir(out).entryList({"*.png"}).size(), 64) << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SelfTest, Captures,
    ::testing::Values(CaptureCase{"DialogoSaida", "ZQ_TEST_OUTDLG", "saida.png", "SAIDA: janela "},
                      CaptureCase{"Icones", "ZQ_TEST_ICONS", "", "ICONS: ok"},
                      CaptureCase{"Propriedades", "ZQ_PROPS_SHOT", "propriedades.png", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture while an automatic nest runs, a series of three (an empty time reads as 0) and the
// final screenshot, which ends the run.
TEST_F(SelfTest, PicturesDuringAndAfterTheCommandLineNest)
{
    const QString series = outFile("serie");
    const Outcome r = run({{"ZQ_SHOT_DURING", outFile("durante.png")},
                       {"ZQ_SHOT_SERIES", series},
                       {"ZQ_SHOT_TIMES", "100,,300"}},
                      {"--import", shirtDxf(), "--encaixar", "2", "--screenshot",
                       outFile("depois.png"), "--zoom", "0.5"});
    expectPassed(r);
    for (const char* name : {"durante", "serie_0", "serie_1", "serie_2", "depois"})
        EXPECT_FALSE(QImage(outFile(QString::fromLatin1(name) + ".png")).isNull()) << name;
    EXPECT_FALSE(QFileInfo::exists(outFile("serie_3.png")));
}

// A command-line nest that cannot start (an empty marker) still takes its screenshot, which
// ends the run.
TEST_F(SelfTest, TheCommandLineScreenshotEndsARunWithNothingToNest)
{
    const QString shot = outFile("vazio.png");
    const Outcome r = run({}, {"--encaixar", "2", "--screenshot", shot}, 60);
    expectPassed(r);
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST_F(SelfTest, ScreenshotOfAnImportAtTheFixedSize)
{
    const QString shot = outFile("janela.png");
    const Outcome r = run({}, {"--import", shirtDxf(), "--largura", "1600", "--screenshot", shot});
    expectPassed(r);
    EXPECT_EQ(QImage(shot).size(), QSize(1440, 900));
}

TEST_F(SelfTest, BenchmarkReportsCanvasAndMagnet)
{
    const Outcome r = run({}, {"--benchmark", "200"});
    expectPassed(r);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << r;
    const char* starts[] = {"GL: ", "CANVAS: 200 peças", "RESULTADO CANVAS: ", "IMA: 800 "
                                                                                "deslizamentos, media ",
                            "RESULTADO IMA: "};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lines[i].startsWith(QString::fromUtf8(starts[i]))) << lines[i].toStdString();
    EXPECT_TRUE(lines[2].contains(QRegularExpression("^RESULTADO CANVAS: (OK|ABAIXO DA META) ")));
    QFile file(QFileInfo(QStringLiteral(TALVORA_EXE)).dir().filePath("benchmark.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts), lines);
}

// --- the pattern page ------------------------------------------------------------------

// The drafting test works the pattern page from an empty draft, imports a trouser pattern
// from a plotter file, writes its pictures and patterns into its folder and ends with its
// summary.
TEST_F(SelfTest, DraftingWorksThePatternPage)
{
    const QString plt = write("calca_moldes.plt", testing_support::trouserPatternPlt());
    const Outcome r = run({{"ZQ_TEST_MODELAGEM", out}, {"ZQ_TEST_PLT", plt}}, {});
    expectPassed(r);
    EXPECT_EQ(r.countLines("MODELAGEM: 0 falha(s)"), 1) << r;
    EXPECT_EQ(r.countLines(QString::fromUtf8("OK   importar PLT na modelagem: 9 moldes")), 1) << r;
    EXPECT_GE(r.countLines("OK   "), 260) << r;
    for (const char* name : {"coord_digitando.png", "fio_dentro.png", "modelagem.png",
                             "encaixe_029.png", "vinculo_opcoes.png", "vinculos_lista.png",
                             "grade7_0332.png", "importado.png", "digitalizar_janela.png",
                             "dica.png"})
        EXPECT_FALSE(QImage(outFile(name)).isNull()) << name;
    for (const char* name : {"teste_ligados.zqd", "teste_modelagem.zqd", "vinculo.mod",
                             "acabamento.zqmod", "gradacao.zqmod", "importado.zqmod",
                             "lado_oposto.zqmod", "vazio.zqmod", "v041.zqmod", "moldes.plt"})
        EXPECT_GT(QFileInfo(outFile(name)).size(), 0) << name;
    pattern::Draft imported;
    QString error;
    ASSERT_TRUE(pattern::readDraftFile(outFile("importado.zqmod"), imported, &error))
        << error.toStdString();
    EXPECT_EQ(imported.pieces.size(), 9u);
    EXPECT_EQ(imported.sizes, (std::vector<std::string>{"38", "40", "42"}));
}

// --- the T-shirt -----------------------------------------------------------------------

// The pictures of the T-shirt draft, one per step.
const char* const kShirtPictures[] = {
    "c01_costas_retas.png", "c02_costas_curvas.png", "c02b_decote_costas.png", "c03_frente.png",
    "c04_manga.png",        "c05_gola.png",          "c06_moldes.png",         "c07_dobra.png",
    "c08_acabamento.png",   "c09_frente_pronta.png"};

// The T-shirt drafted from typed measures: curves that match, four named pieces opened on the
// fold, hemmed and notched, and the summary.
TEST_F(SelfTest, ShirtDraftedFromTypedMeasures)
{
    const Outcome r = run({{"ZQ_TEST_CAMISETA", out}}, {});
    expectPassed(r);
    EXPECT_EQ(r.countLines("CAMISETA: 0 falha(s)"), 1) << r;
    EXPECT_EQ(r.countLines("CAMISETA GRAD:"), 0) << r;
    EXPECT_EQ(r.countLines("MOLDE "), 4) << r;
    EXPECT_EQ(r.match("^MOLDE Manga: .* 2 por roupa$").size(), 1) << r;
    for (const char* name : kShirtPictures)
        EXPECT_FALSE(QImage(outFile(name)).isNull()) << name;
}

// The same T-shirt graded in four sizes, saved and read back, sent as 12 garments to a marker
// split into knit and rib, both nested by the external engine: the knit above 70 % in 20 s.
TEST_F(SelfTest, ShirtGradedAndNestedOnKnitAndRib)
{
    const Outcome r = run({{"ZQ_TEST_CAMISETA_GRAD", out},
                           {"ZQ_MOTOR", QStringLiteral(TALVORA_MOTOR_PATH)}},
                          {});
    expectPassed(r);
    EXPECT_EQ(r.countLines("CAMISETA: 0 falha(s)"), 1) << r;
    EXPECT_EQ(r.countLines("CAMISETA GRAD: 0 falha(s)"), 1) << r;
    EXPECT_EQ(r.countLines("GRAD "), 4) << r;
    const QStringList knit = r.match("^MALHA: (\\d+) de (\\d+) peças, .* aproveitamento ([0-9.]+)%");
    ASSERT_EQ(knit.size(), 4) << r;
    EXPECT_EQ(knit[1], "48") << r;
    EXPECT_GT(number(knit, 3), 70.0) << r;
    EXPECT_EQ(r.match("^RIBANA: 12 de 12 peças").size(), 1) << r;
    for (const char* name : kShirtPictures)
        EXPECT_FALSE(QImage(outFile(name)).isNull()) << name;
    for (const char* name : {"g01_tamanhos.png", "g02_graduar_ombro.png", "g03_todos_tamanhos.png",
                             "g04_costas_tamanhos.png", "g05_regras.png", "e01_grade.png",
                             "e02_pecas.png", "e03_malha.png", "e04_ribana.png"})
        EXPECT_FALSE(QImage(outFile(name)).isNull()) << name;
    pattern::Draft read;
    QString error;
    ASSERT_TRUE(pattern::readDraftFile(outFile("camiseta_basica.mod"), read, &error))
        << error.toStdString();
    EXPECT_EQ(read.sizes, (std::vector<std::string>{"P", "M", "G", "GG"}));
    EXPECT_EQ(read.pieces.size(), 4u);
}

// --- the cloud -------------------------------------------------------------------------

// The identity and Graph stand-in with the two control requests of the cloud self test.
class CloudService : public cloud::testing::StandIn
{
  protected:
    core::testing::HttpAnswer serve(const cloud::testing::SeenRequest& request) override
    {
        if (request.method == "POST" && request.path == QLatin1String("/_alterar")) {
            const QString item = request.query.value(0).second;
            File* file = find(item.section(u'/', 0, 0), item.section(u'/', 1));
            if (!file)
                return {404, {}, {}, false};
            file->eTag = QStringLiteral("\"alterado-%1\"").arg(++changes_);
            return {200, {}, {}, false};
        }
        if (request.method == "POST" && request.path == QLatin1String("/_vencer")) {
            revokeAccess();
            return {200, {}, {}, false};
        }
        return StandIn::serve(request);
    }

  private:
    int changes_ = 0;
};

int indexOf(const QList<core::testing::HttpRequest>& requests, const QString& path)
{
    for (int i = 0; i < requests.size(); ++i)
        if (requests[i].path == path)
            return i;
    return -1;
}

// The whole storage day against the stand-in: every check passes, and the service saw what
// the client must send: the PKCE sign-in, downloads without the token, the large file in three
// pieces, the conflict's condition and the forced upload without it, one token renewal after
// the token expired; no token lies in the clear on disk.
TEST_F(SelfTest, CloudStorageAgainstTheLoopbackService)
{
    pattern::Draft draft = testing_support::collarDraft();
    const QString source = dir.filePath("importado.mod");
    QString error;
    ASSERT_TRUE(pattern::writeDraftFile(source, draft, &error)) << error.toStdString();
    CloudService service;
    const Outcome r = run({{"ZQ_TEST_ONEDRIVE", service.base()},
                           {"ZQ_TEST_ONEDRIVE_MODELAGEM", source},
                           {"ZQ_TEST_ONEDRIVE_TELAS", out}},
                          {});
    expectPassed(r);
    EXPECT_EQ(r.countLines("ONEDRIVE: 0 falha(s)"), 1) << r;
    EXPECT_EQ(r.countLines("  ok "), 29) << r;

    EXPECT_EQ(service.authorizeKeys,
              (QStringList{"client_id", "response_type", "redirect_uri", "response_mode", "scope",
                           "code_challenge", "code_challenge_method", "state", "prompt"}));
    const auto authorize = service.seen("GET", "/login/authorize");
    ASSERT_EQ(authorize.size(), 1);
    EXPECT_TRUE(authorize.front().target.contains("code_challenge_method=S256"));
    for (const auto& download : service.seen("GET", "/download/"))
        EXPECT_FALSE(download.has("Authorization")) << download.target.toStdString();
    EXPECT_GE(service.seen("GET", "/download/").size(), 2);
    EXPECT_EQ(service.seen("PUT", "/upload/").size(), 3);

    const QList<core::testing::HttpRequest>& all = service.requests;
    const int changed = indexOf(all, "/_alterar");
    ASSERT_GE(changed, 0);
    QList<core::testing::HttpRequest> puts;
    for (int i = changed + 1; i < all.size() && puts.size() < 2; ++i)
        if (all[i].method == "PUT" && all[i].path.endsWith(QString::fromUtf8("calça teste.mod:/content")))
            puts << all[i];
    ASSERT_EQ(puts.size(), 2);
    EXPECT_TRUE(puts[0].has("If-Match"));
    EXPECT_FALSE(puts[1].has("If-Match"));
    const int expired = indexOf(all, "/_vencer");
    ASSERT_GE(expired, 0);
    int renewals = 0;
    for (int i = expired + 1; i < all.size(); ++i)
        renewals += all[i].path == QLatin1String("/login/token") &&
                    all[i].body.contains("grant_type=refresh_token");
    EXPECT_EQ(renewals, 1);

    QDirIterator files(dir.filePath("config"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(service.refreshToken.toUtf8())) << file.fileName().toStdString();
        EXPECT_FALSE(bytes.contains(service.accessToken.toUtf8())) << file.fileName().toStdString();
    }
    for (const char* name : {"nuvem_janela.png", "nuvem_janela_escuro.png", "nuvem_abrir.png",
                             "nuvem_pesquisa.png", "nuvem_menu.png"})
        EXPECT_FALSE(QImage(outFile(name)).isNull()) << name;
}

// --- the technical sheet ----------------------------------------------------------------

// The sheet of a three-piece pattern in three sizes is exported, pictured and saved; over a
// one-piece pattern the saved file brings its three moulds back. The PDF carries the typed
// model data and the file is a sheet file holding it.
TEST_F(SelfTest, TechSheetExportsSavesAndReopens)
{
    const auto writeDraft = [&](const QString& name, const pattern::Draft& draft) {
        const QString path = dir.filePath(name);
        QString error;
        EXPECT_TRUE(pattern::writeDraftFile(path, draft, &error)) << error.toStdString();
        return path;
    };
    const QString three = writeDraft("camisa.mod", testing_support::collarDraft());
    pattern::Draft single;
    single.addPiece(testing_support::collarDraft().pieces.front());
    const QString one = writeDraft("frente.mod", single);

    const Outcome r =
        run({{"ZQ_TEST_FICHA", three}, {"ZQ_TEST_FICHA_DIR", out}, {"ZQ_TEST_FICHA_OUTRA", one}}, {});
    expectPassed(r);
    EXPECT_EQ(r.countLines("FICHA: aberto=1 moldes=3 tamanhos=3 pdf=1 salva=1 | outra=1 "
                           "reaberta=1 moldes=3 pdf2=1"),
              1)
        << r;
    for (const char* name : {"ficha.pdf", "ficha_reaberta.pdf"}) {
        QProcess text;
        text.start(QStringLiteral(TALVORA_PDFTOTEXT), {outFile(name), "-"});
        ASSERT_TRUE(text.waitForFinished(60000)) << name;
        EXPECT_EQ(text.exitCode(), 0) << name;
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* typed : {"CL-2041", "Calça social masculina", "Loja Exemplo"})
            EXPECT_TRUE(words.contains(QString::fromUtf8(typed))) << name << " " << typed;
    }
    QFile file(outFile("ficha.fch"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(root.value("formato").toString(), "Talvora-ficha");
    EXPECT_EQ(root.value("dados").toObject().value("colecao").toString(), "Inverno 2027");
    for (const char* name : {"ficha_tela.png", "ficha_previa.png", "ficha_reaberta_tela.png"})
        EXPECT_FALSE(QImage(outFile(name)).isNull()) << name;
}

// --- the updater -------------------------------------------------------------------------

// The test update server: it signs, with a key pair of its own, the manifest that its
// administration command (admin.py) last wrote into the data folder, and serves the installers
// kept there.
class UpdateServer : public core::testing::LoopbackHttpServer
{
  public:
    explicit UpdateServer(const QString& data) : data_(data) {}

    const atualizacao::testing::KeyPair key = atualizacao::testing::KeyPair::make();

  protected:
    core::testing::HttpAnswer serve(const core::testing::HttpRequest& request) override
    {
        if (request.method != "GET")
            return {405, {}, {}, false};
        if (request.path == QLatin1String("/api/v1/versao")) {
            QFile manifest(data_.filePath("manifesto.json"));
            if (!manifest.open(QIODevice::ReadOnly))
                return {404, {}, {}, false};
            return {200,
                    atualizacao::testing::signedAnswer(key, atualizacao::manifestPrefix(),
                                                       manifest.readAll()),
                    {},
                    false};
        }
        const QString folder = QStringLiteral("/instaladores/");
        const QString name = request.path.mid(folder.size());
        QFile installer(data_.filePath("instaladores/" + name));
        if (request.path.startsWith(folder) && !name.contains(u'/') &&
            name != QLatin1String("..") && installer.open(QIODevice::ReadOnly))
            return {
                200, installer.readAll(), {{"Content-Type", "application/octet-stream"}}, false};
        return {404, {}, {}, false};
    }

  private:
    QDir data_;
};

// The server's administration command on the data folder; its exit code.
int publishVersion(const QString& data, const QStringList& arguments)
{
    QProcess admin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALVORA_ATUALIZACAO_DADOS", data);
    admin.setProcessEnvironment(env);
    admin.setWorkingDirectory(QStringLiteral(TALVORA_UPDATE_ADMIN_DIR));
    admin.start(QStringLiteral(TALVORA_PYTHON3), QStringList{"admin.py"} + arguments);
    if (!admin.waitForFinished(60000))
        return -1;
    return admin.exitStatus() == QProcess::NormalExit ? admin.exitCode() : -1;
}

QJsonObject publishedManifest(const QString& data)
{
    QFile file(QDir(data).filePath("manifesto.json"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

// The administration command refuses a wrong call and a version that is no dotted number, and
// publishes nothing then.
TEST(UpdateServerAdmin, RefusesWrongCallsWithoutPublishing)
{
    QTemporaryDir dir;
    const QString installer = testing_support::writeFixture(dir, "instalador.sh", "#!/bin/sh\n");
    const QString data = dir.filePath("dados");
    const QStringList wrong[] = {{"publicar-versao", "9.9.9"},
                                 {"publicar-versao", "9.9.x", installer},
                                 {"publicar-versao", "9.9.9", dir.filePath("nenhum.sh")},
                                 {"apagar-versao", "9.9.9", installer}};
    for (const QStringList& arguments : wrong) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(publishVersion(data, arguments), 2);
        EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath("manifesto.json")));
    }
}

// A version above the running one (the program counts its versions by year, so the 9.9.9 of
// the test is 9999.9.9) is announced, offered and downloaded; once the server publishes the
// running version nothing is new. The server saw three version requests (two checks and the
// test's own) and one download.
TEST_F(SelfTest, UpdaterAgainstTheLoopbackServer)
{
    QByteArray bytes("#!/bin/sh\n# Instalador de teste do Talvora: nunca roda.\nexit 0\n");
    for (int i = 0; bytes.size() < 1234567; ++i)
        bytes += QByteArray("# ") + QByteArray::number(i) + '\n';
    const QString installer = write("Talvora-instalador.sh", bytes);
    const QString data = dir.filePath("servidor_atualizacao");
    ASSERT_EQ(publishVersion(data, {"publicar-versao", "9999.9.9", installer,
                                    QString::fromUtf8("Encaixe automático mais rápido em malhas "
                                                      "tubulares.\nCorreção na leitura de DXF com "
                                                      "curvas.")}),
              0);
    UpdateServer server(data);
    ASSERT_FALSE(server.key.publicKey.isEmpty());
    const QString temporary = dir.filePath("tmp");
    QDir().mkpath(temporary);

    const Outcome r =
        run({{"ZQ_TEST_ATUALIZACAO", out},
             {"ZQ_TEST_ATUALIZACAO_SERVIDOR", server.base()},
             {"ZQ_TEST_ATUALIZACAO_PASTA", TALVORA_UPDATE_ADMIN_DIR},
             {"ZQ_TEST_ATUALIZACAO_DADOS", data},
             {"ZQ_TEST_ATUALIZACAO_CHAVE", QString::fromLatin1(server.key.publicKey.toHex())},
             {"TMPDIR", temporary}},
            {});
    expectPassed(r);
    EXPECT_EQ(r.countLines("ATUALIZACAO: 0 falha(s)"), 1) << r;
    EXPECT_EQ(r.countLines("OK   "), 9) << r;
    EXPECT_EQ(r.countLines(QString::fromUtf8("OK   versão nova: botão '⬆ Talvora 9999.9.9 "
                                             "disponível' na barra de baixo")),
              1)
        << r;
    EXPECT_EQ(server.seen("GET", "/api/v1/versao").size(), 3);
    EXPECT_EQ(server.seen("GET", "/instaladores/").size(), 1);
    EXPECT_EQ(publishedManifest(data).value("versao").toString(), "2026");
    QFile downloaded(QDir(temporary).filePath("Talvora-9999.9.9-instalador.sh"));
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), bytes);
    for (const char* name : {"a1_botao.png", "a2_janela.png"})
        EXPECT_FALSE(QImage(outFile(name)).isNull()) << name;
    // The user's server address is back as it was (none).
    QFile settings(QDir(dir.filePath("config")).filePath("Brelande/Talvora.conf"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("servidor")) << r;
}

// --- the manual's pictures and digitizing ---------------------------------------------

// What a poppler tool prints about a PDF; empty when the tool failed.
QString pdfTool(const char* tool, const QStringList& args)
{
    QProcess p;
    p.start(QString::fromUtf8(tool), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString writeImage(const QString& path, const QImage& image)
{
    QImageWriter writer(path);
    writer.setQuality(92);
    EXPECT_TRUE(writer.write(image)) << path.toStdString();
    return path;
}

// The manual's series on a graded trouser pattern, its plot file and a photo of shirt pieces:
// fourteen pictures of the screens a user meets first, at the sizes the series gives them, and
// the marker report as a one-page A4 PDF.
TEST_F(SelfTest, ManualPictureSeries)
{
    const QString pattern = dir.filePath("importado.zqmod");
    QString error;
    ASSERT_TRUE(pattern::writeDraftFile(pattern, testing_support::trouserDraft(), &error))
        << error.toStdString();
    namespace photos = testing_support::manual_photos;
    const Outcome r =
        run({{"ZQ_TEST_SHOTS", out},
             {"ZQ_TEST_SHOTS_MODELAGEM", pattern},
             {"ZQ_TEST_PLT", trouserPlt()},
             {"ZQ_TEST_FOTO", writeImage(dir.filePath("moldes.jpg"), photos::shirtWithoutBoard().photo)},
             {"ZQ_TEST_FICHA_FRENTE",
              writeImage(dir.filePath("frente.png"), testing_support::trouserFrontDrawing())}},
            {});
    expectPassed(r);
    EXPECT_EQ(r.countLines("SHOTS: ok"), 1) << r;
    const QSize window(1440, 900);
    const std::pair<const char*, QSize> pictures[] = {
        {"01_modelagem_tracado", window}, {"02_modelagem_moldes", window},
        {"03_modelagem_acabamento", window}, {"04_modelagem_gradacao", window},
        {"05_modelagem_conferir", window}, {"06_encaixe_importado", window},
        {"07_encaixe_resultado", window}, {"08_ficha", window},
        {"09_busca_comandos", {}}, {"10_importar", {1150, 760}},
        {"11_comparar_larguras", {}}, {"12_imprimir", {}},
        {"14_digitalizar", {1200, 780}}};
    for (const auto& [name, size] : pictures) {
        const QImage picture(outFile(QString::fromLatin1(name) + ".png"));
        ASSERT_FALSE(picture.isNull()) << name;
        // Dialogs may need more width than the series gives them, never less.
        if (size.isValid()) {
            EXPECT_GE(picture.width(), size.width()) << name;
            EXPECT_EQ(picture.height(), size.height()) << name;
        } else {
            EXPECT_GE(picture.width(), 400) << name;
        }
    }
    // The palette is cut from the screen with the window's frame.
    const QImage palette(outFile("09_busca_comandos.png"));
    EXPECT_GE(palette.width(), window.width());
    EXPECT_GE(palette.height(), window.height());

    const QString info = pdfTool(TALVORA_PDFINFO, {outFile("13_relatorio.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
    const QString words = pdfTool(TALVORA_PDFTOTEXT, {outFile("13_relatorio.pdf"), "-"});
    for (const char* line : {"Modelo: CALCA_SOCIAL", "Encaixados: 4/4"})
        EXPECT_TRUE(words.contains(line)) << line << "\n" << words.toStdString();
}

// Digitizing as the manual shows it, on generated photos of paper shirt pieces: four on the
// semicircle board, five on the plain panel (also through the watched folder), the camera on
// a still of the board, and two stand-ins of the board photos for the engine and the wand;
// the three board photos not made here are skipped.
TEST_F(SelfTest, DigitizingOnGeneratedBoardPhotos)
{
    namespace photos = testing_support::manual_photos;
    const QString boards = dir.filePath("fotos");
    QDir().mkpath(boards);
    for (const auto& [name, scene] : photos::boardPhotoStandIns())
        writeImage(QDir(boards).filePath(name), scene().photo);
    const Outcome r =
        run({{"ZQ_TEST_DIGI_MANUAL", out},
             {"ZQ_TEST_FOTO_SEMI", writeImage(dir.filePath("semi.jpg"), photos::semicircleShirt().photo)},
             {"ZQ_TEST_FOTO_LISO", writeImage(dir.filePath("liso.jpg"), photos::panelShirt().photo)},
             {"ZQ_TEST_FOTOS_REAIS", boards}},
            {});
    expectPassed(r);
    // The verdicts stand at the ends of the DIGI lines.
    EXPECT_FALSE(r.out.contains("FALHA")) << r;
    EXPECT_EQ(r.countLines("DIGI: ok"), 1) << r;
    EXPECT_EQ(r.countLines("DIGI ajuda no modo "), 3) << r;
    EXPECT_EQ(r.match("^DIGI s: 4 moldes, \\d+ piques, 20.00 px/cm$").size(), 1) << r;
    EXPECT_EQ(r.match("^DIGI l: 5 moldes, \\d+ piques, 20.00 px/cm$").size(), 1) << r;
    EXPECT_EQ(r.match("^DIGI s: 4 moldes, \\d+ retas, \\d+ curvas, \\d+ piques$").size(), 1) << r;
    EXPECT_EQ(r.match("^DIGI l: 5 moldes, \\d+ retas, \\d+ curvas, \\d+ piques$").size(), 1) << r;
    EXPECT_EQ(r.countLines(QString::fromUtf8("DIGI câmera: quadro achado (ok)")), 1) << r;
    EXPECT_EQ(r.countLines("DIGI pasta vigiada: 5 moldes (ok)"), 1) << r;
    EXPECT_EQ(r.countLines("DIGI fundo branco "), 3) << r;
    EXPECT_EQ(r.countLines("DIGI foto real "), 2) << r;
    EXPECT_EQ(r.countLines("DIGI varinha quadro_"), 2) << r;
    EXPECT_EQ(r.match("^DIGI varinha na janela: cliques \\d+/\\d+, 2 molde\\(s\\), tirar → 1 \\(ok\\)$")
                  .size(),
              1)
        << r;
    for (const char* name :
         {"d01_modelagem_moldes", "d02_janela_vazia", "d03_tipo_quadro", "s1_foto_endireitada",
          "s2_moldes_achados", "s3_na_modelagem", "l1_foto_endireitada", "l2_moldes_achados",
          "l3_na_modelagem", "c0_camera_sem_camera", "c1_camera_quadro_achado",
          "c2_pasta_vigiada", "v1_varinha"})
        EXPECT_FALSE(QImage(outFile(QString::fromLatin1(name) + ".png")).isNull()) << name;
    QFile buttons(outFile("d01_botao.json"));
    ASSERT_TRUE(buttons.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = buttons.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines.front()).object();
    EXPECT_GT(first.value("w").toInt(), 0) << lines.front().toStdString();
    EXPECT_GT(first.value("h").toInt(), 0) << lines.front().toStdString();
}

} // namespace
