// The sheet as a PDF, read back with poppler's tools; the pages are also rendered as pictures
// (build/techsheet/ficha-*.png) for a person to look at.
#include "techsheet/sheet_pdf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "marker/print/testing/print_app.h"
#include "techsheet/sheet_pages.h"
#include "techsheet/testing/shirt_sheet.h"

// Fontconfig keeps a few small allocations of its cache until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

QString run(const char* program, const QStringList& args)
{
    QProcess p;
    p.start(QString::fromLatin1(program), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(QString::fromLatin1(program), QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfoField(const QString& info, const QString& name)
{
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(name),
                                QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

// A simple front view of a shirt, as a pattern maker's drawing would show it.
QImage shirtDrawing()
{
    QImage image(600, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 4));
    const QPolygonF body({{200, 80},
                          {260, 60},
                          {300, 100},
                          {340, 60},
                          {400, 80},
                          {560, 200},
                          {510, 280},
                          {440, 230},
                          {440, 660},
                          {160, 660},
                          {160, 230},
                          {90, 280},
                          {40, 200}});
    p.drawPolygon(body);
    p.drawLine(QPointF(300, 100), QPointF(300, 660));
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(315, 150 + i * 85), 6, 6);
    return image;
}

// The sheet of the findings' scripts: one mould and a marker block, each given more by `put`.
QByteArray findingSheet(const std::function<void(QJsonObject& mould, QJsonObject& marker)>& put)
{
    const auto points = [](std::initializer_list<std::pair<int, int>> list) {
        QJsonArray out;
        for (const auto& [x, y] : list)
            out.append(QJsonArray{x, y});
        return out;
    };
    QJsonObject mould{{"id", "m1"},
                      {"nome", "FRENTE"},
                      {"margem", 10},
                      {"corte", points({{0, 0}, {300, 0}, {300, 600}, {0, 600}})},
                      {"costura", points({{10, 10}, {290, 10}, {290, 590}})},
                      {"medidas", QJsonObject{{"M", QJsonArray{600, 300, 1800, 180000}}}}};
    QJsonObject marker{{"nome", "Camisa"},      {"largura", 1500}, {"comprimento", 2000},
                       {"aproveitamento", 0.8}, {"porPeca", 0.5},  {"pecas", 44}};
    put(mould, marker);
    return QJsonDocument(QJsonObject{{"formato", "Talvora-ficha"},
                                     {"dados", QJsonObject{{"referencia", "REF-1"}}},
                                     {"tamanhos", QJsonArray{"P", "M", "G"}},
                                     {"base", "M"},
                                     {"moldes", QJsonArray{mould}},
                                     {"encaixe", marker}})
        .toJson(QJsonDocument::Compact);
}

class SheetPdf : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        print_testing::printApp();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

TEST_F(SheetPdf, ShirtSheetReadsBack)
{
    TechSheet sheet = techsheet::testing::shirtSheet();
    sheet.frontDrawing = shirtDrawing();
    const QString path = dir.filePath("ficha.pdf");
    ASSERT_TRUE(techsheet::writePdf(path, sheet));

    const QString info = run(TALVORA_PDFINFO, {path});
    EXPECT_EQ(pdfInfoField(info, "Title"), "Ficha técnica CL-2041");
    EXPECT_EQ(pdfInfoField(info, "Creator"), "Talvora");
    EXPECT_TRUE(pdfInfoField(info, "Page size").contains("(A4)")) << info.toStdString();
    const int pages = pdfInfoField(info, "Pages").toInt();
    EXPECT_GE(pages, 2);
    EXPECT_EQ(pages, techsheet::pageCount(sheet));

    const QString text = run(TALVORA_PDFTOTEXT, {path, "-"});
    for (const char* expected :
         {"FICHA TÉCNICA", "Ref. CL-2041", "LISTA DE MOLDES", "MEDIDAS POR TAMANHO", "Página 1 de",
          "DESENHO TÉCNICO", "CONSUMO", "Camisa social masculina manga longa"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }

    // The pages as pictures, for a person to look at.
    const QString build = qEnvironmentVariable("TALVORA_BUILD_DIR");
    const QString prefix = build.isEmpty() ? dir.filePath("ficha") : build + "/techsheet/ficha";
    run(TALVORA_PDFTOPPM, {"-r", "80", "-png", path, prefix});
    EXPECT_TRUE(QFileInfo::exists(prefix + "-1.png"));
}

TEST_F(SheetPdf, TitleWithoutReference)
{
    TechSheet sheet;
    EXPECT_EQ(techsheet::pdfTitle(sheet), "Ficha técnica");
    sheet.dados["referencia"] = "  A-7 ";
    EXPECT_EQ(techsheet::pdfTitle(sheet), "Ficha técnica A-7");
}

TEST_F(SheetPdf, FailedWriteKeepsTheOldFile)
{
    const TechSheet sheet = techsheet::testing::shirtSheet();
    const QString path = dir.filePath("ficha.pdf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF old sheet");
    }
    // The process may write only a few kilobytes: the new pages cannot be stored.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 4096;
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = techsheet::writePdf(path, sheet);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(saved);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "%PDF old sheet");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ficha.pdf"});

    for (const QString& bad : {dir.filePath("sem/pasta.pdf"), dir.path()}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(techsheet::writePdf(bad, sheet));
    }
}

// The sheet of the finding: a file just under the size limit whose one text field is about 200
// million letters. Its pages (the text box of "aviamentos", the field cell of "descricao")
// crashed the text layout; the text is now cut when the file is read.
TEST_F(SheetPdf, AFileWithAHugeTextIsLaidOutCut)
{
    const QString script = QStringLiteral(TALVORA_FINDINGS_DIR "/sheet-long-text-200mb.py");
    if (!QFileInfo::exists(script))
        GTEST_SKIP() << "no " << script.toStdString();
    for (const char* field : {"aviamentos", "descricao"}) {
        SCOPED_TRACE(field);
        const QString sheetPath = dir.filePath("longa.fch");
        QProcess write;
        write.start(QStringLiteral(TALVORA_PYTHON3), {script, sheetPath, QLatin1String(field)});
        ASSERT_TRUE(write.waitForFinished(120000));
        ASSERT_EQ(write.exitCode(), 0) << write.readAllStandardError().toStdString();
        TechSheet sheet;
        QString error;
        QStringList cut;
        ASSERT_TRUE(techsheet::readFile(sheetPath, sheet, &error, &cut)) << error.toStdString();
        QFile::remove(sheetPath);
        EXPECT_EQ(cut.size(), 1);
        EXPECT_EQ(sheet.dados.at(field).size(), static_cast<size_t>(techsheet::kMaxTextChars));
        EXPECT_GE(techsheet::pageCount(sheet), 2);
        const QString pdf = dir.filePath("longa.pdf");
        ASSERT_TRUE(techsheet::writePdf(pdf, sheet));
        EXPECT_EQ(pdfInfoField(run(TALVORA_PDFINFO, {pdf}), "Pages").toInt(),
                  techsheet::pageCount(sheet));
    }
}

// The sheets of the findings at a smaller scale: a marker warning of 2 MB (read whole, it
// crashed the page's layout when it was 180 million letters) and a mould listing 100,000
// allowances (the pages took time growing with their square). Both open and their PDF is written.
TEST_F(SheetPdf, SheetsWithALongWarningOrManyAllowancesAreWritten)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        QStringList cut, trimmed;
    };
    const Case cases[] = {
        {"a warning of 2 MB",
         findingSheet([](QJsonObject&, QJsonObject& marker) {
             marker["aviso"] = QStringLiteral("peça fora do tecido ").repeated(100000);
         }),
         {"aviso do encaixe"},
         {}},
        {"100,000 allowances",
         findingSheet([](QJsonObject& mould, QJsonObject&) {
             QJsonArray list;
             for (int i = 0; i < 100000; ++i)
                 list.append(QJsonObject{
                     {"margem", i * 0.01}, {"barra", i % 2 == 1}, {"lados", 1 + i % 4}});
             mould["margens"] = list;
         }),
         {},
         {"FRENTE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sheetPath = dir.filePath("achado.fch");
        QFile file(sheetPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();
        TechSheet sheet;
        QString error;
        QStringList cut, trimmed;
        ASSERT_TRUE(techsheet::readFile(sheetPath, sheet, &error, &cut, &trimmed))
            << error.toStdString();
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(trimmed, c.trimmed);
        EXPECT_LE(sheet.aviso.size(), techsheet::kMaxTextChars);
        EXPECT_LE(sheet.moldes.at(0).margens.size(), 3u);
        const QString pdf = dir.filePath("achado.pdf");
        ASSERT_TRUE(techsheet::writePdf(pdf, sheet));
        EXPECT_EQ(pdfInfoField(run(TALVORA_PDFINFO, {pdf}), "Pages").toInt(),
                  techsheet::pageCount(sheet));
    }
}

} // namespace
