#include "marker/print/report_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/print/marker_report.h"
#include "marker/print/print_options.h"
#include "marker/print/testing/print_app.h"
#include "marker/print/testing/recording_device.h"
#include "marker/size_colors.h"
#include "marker/testing/marker_fixtures.h"

// Fontconfig keeps a few small allocations of its cache until the process ends; the leak
// checker of the sanitizer build would blame them on every test that lays out text.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

using marker_testing::rectangle;
using print_testing::Drawn;
using print_testing::RecordingDevice;

// The printable area of an A4 landscape page at 300 dots per inch.
constexpr int kPageW = 3272;
constexpr int kPageH = 2244;

QString run(const char* program, const QStringList& args)
{
    QProcess p;
    p.start(QString::fromLatin1(program), args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(QString::fromLatin1(program), QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The value of one "Name: value" line of pdfinfo.
QString pdfInfoField(const QString& info, const QString& name)
{
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(name),
                                QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

class ReportPdfTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        print_testing::printApp();
        testing_support::clearSettings();
        marker_testing::place(doc, {rectangle(500, 400, 250, 300, "FRENTE", "CAMISA", "M"),
                                    rectangle(500, 400, 750, 900, "COSTAS", "CAMISA", "G")});
        doc.setMolds({}, {{"CAMISA", {{"M", 10}, {"G", 10}}}}, {}, {}, false);
        info.markerName = QStringLiteral("Camisa verão");
        options.fabricName = QStringLiteral("jeans");
        options.companyName = QStringLiteral("Confecções Brisa");
    }

    // A page that failed a check is kept as a picture for a person to look at (every page
    // when TALVORA_KEEP_PAGES is set).
    void TearDown() override
    {
        const bool keep = HasFailure() || qEnvironmentVariableIsSet("TALVORA_KEEP_PAGES");
        if (!keep || written.isEmpty() || !QFileInfo::exists(written))
            return;
        const QString out = QString::fromLocal8Bit(qgetenv("TALVORA_BUILD_DIR"));
        const QString dir = (out.isEmpty() ? QDir::tempPath() : out) + "/test-output";
        QDir().mkpath(dir);
        const QString stem =
            dir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        run(TALVORA_PDFTOPPM, {"-png", "-r", "80", "-singlefile", written, stem});
        std::fprintf(stderr, "page kept for a look: %s.png\n", qPrintable(stem));
    }

    Document doc;
    PrintJobInfo info;
    PrintOptions options;
    QTemporaryDir dir;
    QString written;
};

TEST_F(ReportPdfTest, OneA4PageWithTitleCreatorAndReport)
{
    struct Case
    {
        bool landscape;
        double w, h; // points
    };
    for (const Case& c : {Case{true, 841.89, 595.28}, Case{false, 595.28, 841.89}}) {
        SCOPED_TRACE(c.landscape);
        options.landscape = c.landscape;
        written = dir.filePath(c.landscape ? "horizontal.pdf" : "vertical.pdf");
        ASSERT_TRUE(writeMarkerReportPdf(written, doc, info, options));

        const QString pdf = run(TALVORA_PDFINFO, {written});
        EXPECT_EQ(pdfInfoField(pdf, "Pages"), "1");
        EXPECT_EQ(pdfInfoField(pdf, "Title"), "Camisa verão");
        EXPECT_EQ(pdfInfoField(pdf, "Creator"), "Talvora");
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("([\\d.]+) x ([\\d.]+) pts"))
                .match(pdfInfoField(pdf, "Page size"));
        ASSERT_TRUE(size.hasMatch()) << pdf.toStdString();
        EXPECT_NEAR(size.captured(1).toDouble(), c.w, 1);
        EXPECT_NEAR(size.captured(2).toDouble(), c.h, 1);

        const QString text = run(TALVORA_PDFTOTEXT, {"-layout", written, "-"});
        EXPECT_TRUE(text.contains("Confecções Brisa")) << text.toStdString();
        EXPECT_TRUE(text.contains("Tecido: JEANS")) << text.toStdString();
        EXPECT_TRUE(text.contains("Modelo: CAMISA")) << text.toStdString();
    }
}

TEST_F(ReportPdfTest, FailedWriteKeepsTheOldFile)
{
    written = dir.filePath("relatorio.pdf");
    {
        QFile old(written);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF old report");
    }
    // The process may write only a few kilobytes: the new page cannot be stored.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 2048;
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = writeMarkerReportPdf(written, doc, info, options);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(saved);
    QFile old(written);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "%PDF old report");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"relatorio.pdf"});
}

TEST_F(ReportPdfTest, PathThatCannotBeCreatedFails)
{
    for (const QString& path : {dir.filePath("sem/pasta.pdf"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(writeMarkerReportPdf(path, doc, info, options));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("sem")));
}

// The page as painted, read from a recording device the size of a landscape A4 page at 300
// dots per inch.
struct Page
{
    std::vector<Drawn> items;
    QRectF frame;                  // the fabric frame
    std::vector<Drawn> pieces;     // closed outlines
    std::vector<Drawn> reportText; // the report lines, in order
    double lineHeight = 0;         // distance between two report lines
};

Page paintPage(const Document& d, PrintOptions o, int w = kPageW, int h = kPageH)
{
    o.ourLogo = false; // no header: the drawing starts at the top
    RecordingDevice device(w, h);
    EXPECT_TRUE(paintMarkerReportPage(&device, d, PrintJobInfo{}, o));
    Page page;
    page.items = device.items();
    // The frame is the first rectangle; the grounds of labels written beside their pieces
    // follow it.
    const std::vector<Drawn> rects = device.of(Drawn::Rect);
    EXPECT_GE(rects.size(), 1u);
    if (!rects.empty())
        page.frame = rects[0].rect;
    for (const Drawn& p : device.of(Drawn::Polygon))
        if (p.oddEven) // not the dots at the ends of the leaders
            page.pieces.push_back(p);
    const QStringList lines = buildMarkerReport(d, PrintJobInfo{}, o);
    for (const Drawn& t : device.of(Drawn::Text))
        if (lines.contains(t.text))
            page.reportText.push_back(t);
    if (page.reportText.size() >= 2)
        page.lineHeight = page.reportText[1].position.y() - page.reportText[0].position.y();
    return page;
}

class ReportPageTest : public ::testing::Test
{
  protected:
    void SetUp() override { print_testing::printApp(); }
};

TEST_F(ReportPageTest, DrawingScaleFollowsTheMarkerShape)
{
    PrintOptions o;
    o.date = false;
    {
        SCOPED_TRACE("empty marker: a frame 100 mm long, the report under it");
        Document d;
        const Page page = paintPage(d, o);
        EXPECT_EQ(page.frame.topLeft(), QPointF(0, 0));
        EXPECT_NEAR(page.frame.width() / page.frame.height(), 100.0 / 1500, 1e-9);
        ASSERT_EQ(page.reportText.size(), 4u);
        const double n = 4;
        EXPECT_NEAR(page.frame.height(), kPageH - (n + 2) * page.lineHeight, 0.5);
        EXPECT_GT(page.reportText[0].position.y(), page.frame.bottom());
    }
    {
        SCOPED_TRACE("long marker: the frame fills the width");
        Document d;
        marker_testing::place(
            d, {rectangle(10000, 500, 5000, 500), rectangle(10000, 500, 15000, 500)});
        const Page page = paintPage(d, o);
        EXPECT_NEAR(page.frame.width(), kPageW, 1e-6);
        EXPECT_NEAR(page.frame.height(), kPageW * 1500.0 / 20000, 1e-6);
    }
    {
        SCOPED_TRACE("very many report lines: the drawing keeps a quarter of the height");
        Document d;
        std::vector<MarkerPiece> pieces;
        for (int i = 0; i < 60; ++i)
            pieces.push_back(
                rectangle(20, 20, 15 + 25 * i, 15, "P", "MODELO " + std::to_string(i)));
        marker_testing::place(d, pieces);
        const Page page = paintPage(d, o);
        EXPECT_NEAR(page.frame.height(), 0.25 * kPageH, 1e-6);
        EXPECT_GT(page.reportText.back().position.y(), kPageH); // the text runs on below
    }
}

TEST_F(ReportPageTest, OnlyPiecesOnTheFabricAreDrawnWhole)
{
    Document d;
    marker_testing::place(d, {
                                 rectangle(100, 100, 0, 200),    // partly before x = 0: drawn
                                 rectangle(100, 100, 300, 1700), // beyond the far selvage
                                 rectangle(100, 100, -80, 600),  // wholly before x = 0
                                 rectangle(100, 100, 500, -70),  // wholly before y = 0
                                 rectangle(100, 100, 700, 1480), // across the far selvage
                             });
    const Page page = paintPage(d, PrintOptions());
    ASSERT_EQ(page.pieces.size(), 2u);
    const double s = page.frame.height() / 1500;
    EXPECT_NEAR(page.pieces[0].points.boundingRect().left(), -50 * s, 1e-6);
    EXPECT_NEAR(page.pieces[1].points.boundingRect().bottom(), 1530 * s, 1e-6);
    for (const Drawn& p : page.pieces)
        EXPECT_TRUE(p.oddEven);
}

// The fabric typed narrower than the marker: the pieces hanging over the far selvage are drawn
// whole above the report, which says what lies off the fabric; they ran over its lines.
TEST_F(ReportPageTest, PiecesHangingOverTheSelvageStayAboveTheReport)
{
    Document d;
    d.setFabricWidth(1600);
    marker_testing::place(d, {rectangle(3000, 400, 1500, 200), rectangle(3000, 1100, 1500, 1000)});
    d.setFabricWidth(600);
    const Page page = paintPage(d, PrintOptions());
    ASSERT_EQ(page.pieces.size(), 2u);
    ASSERT_FALSE(page.reportText.empty());
    const QFontMetricsF metrics(page.reportText[0].font);
    const double textTop = page.reportText[0].position.y() - metrics.ascent();
    EXPECT_GT(textTop, page.pieces[1].points.boundingRect().bottom());
    EXPECT_LE(page.reportText.back().position.y(), kPageH);
    QStringList lines;
    for (const Drawn& t : page.reportText)
        lines << t.text;
    EXPECT_TRUE(lines.contains(QStringLiteral("Atenção: 1 peça fora do tecido")))
        << lines.join('\n').toStdString();
}

TEST_F(ReportPageTest, OutlinesOutweighInternalLinesThatStayWithinTheirPiece)
{
    Document d;
    MarkerPiece p = rectangle(200, 100, 300, 200, "P", "M", "M");
    // A line the file carries 60 mm past the piece's left edge (before the fabric's start).
    p.internals = {{{-160, 0}, {50, 0}}};
    marker_testing::place(d, {p});
    for (const bool colors : {false, true}) {
        SCOPED_TRACE(colors);
        PrintOptions o;
        o.colors = colors;
        const Page page = paintPage(d, o);
        ASSERT_EQ(page.pieces.size(), 1u);
        std::vector<Drawn> lines;
        for (const Drawn& item : page.items)
            if (item.kind == Drawn::Polyline)
                lines.push_back(item);
        ASSERT_EQ(lines.size(), 1u);
        const QRectF outline = page.pieces[0].points.boundingRect();
        const QRectF internal = lines[0].points.boundingRect();
        EXPECT_NEAR(internal.left(), outline.left(), 1e-6);
        EXPECT_GE(page.pieces[0].pen.widthF(), 2.5 * lines[0].pen.widthF());
        EXPECT_NE(lines[0].pen.color(), page.pieces[0].pen.color());
    }
}

TEST_F(ReportPageTest, PieceColoursAndFills)
{
    Document d;
    marker_testing::place(d, {rectangle(100, 100, 100, 100, "P", "M", "M"),
                              rectangle(100, 100, 300, 100, "P", "M", "")});
    const QColor sized = sizeColour(d, "M");
    struct Case
    {
        bool filled, colors;
        QColor brush0, brush1, pen0, pen1; // invalid brush colour: no brush
    };
    const Case cases[] = {
        {false, false, QColor(), QColor(), Qt::black, Qt::black},
        {true, false, QColor(225, 225, 225), QColor(225, 225, 225), Qt::black, Qt::black},
        {true, true, sized, QColor(219, 227, 235), sized.darker(220),
         QColor(219, 227, 235).darker(220)},
        {false, true, QColor(), QColor(), sized.darker(220), QColor(219, 227, 235).darker(220)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filled << c.colors);
        PrintOptions o;
        o.filled = c.filled;
        o.colors = c.colors;
        const Page page = paintPage(d, o);
        ASSERT_EQ(page.pieces.size(), 2u);
        const QColor brushes[] = {c.brush0, c.brush1};
        const QColor pens[] = {c.pen0, c.pen1};
        for (size_t i = 0; i < 2; ++i) {
            const Drawn& p = page.pieces[i];
            if (brushes[i].isValid()) {
                EXPECT_EQ(p.brush.style(), Qt::SolidPattern);
                EXPECT_EQ(p.brush.color(), brushes[i]);
            } else {
                EXPECT_EQ(p.brush.style(), Qt::NoBrush);
            }
            EXPECT_EQ(p.pen.color(), pens[i]);
        }
    }
}

// Names of 4 cm letters on the fabric are longer than narrow pieces are wide: each label fits
// its piece as on the canvas (centred, turned along a tall piece, smaller), or lies along a
// slanted piece, or, where nothing fits, is written whole beside the piece with a leader from
// it; none starts outside the marker's frame. They piled up over the neighbours and ran off the
// frame's left edge, and then were cut at the piece's edge into fragments ("AR TEESL B").
TEST_F(ReportPageTest, LabelsFitTheirPiecesOrStandBesideThem)
{
    Document d;
    MarkerPiece slanted = rectangle(1100, 70, 2600, 600, "REGULAR TEESL BK", "TEE", "44");
    slanted.state.angle = 30; // a sleeve laid across the grain
    slanted.updateOutline();
    marker_testing::place(
        d, {rectangle(600, 400, 300, 200, "REGULAR TEEBK", "TEE", "58"),
            rectangle(60, 700, 30, 750, "REGULAR TEESL FR", "TEE", "46"),  // at the left edge
            rectangle(40, 1000, 700, 900, "REGULAR TEESFCO", "TEE", "58"), // a binding
            rectangle(90, 90, 900, 300, "REGULAR TEESFCO", "TEE", "50"),   // nothing fits
            rectangle(1000, 300, 1500, 1300, "REGULAR TEEFR", "TEE", "50"), slanted});
    PrintOptions o; // 4 cm letters
    o.pieceName = true;
    const Page page = paintPage(d, o);
    enum How { Upright, Turned, Slanted, Beside };
    struct Want
    {
        const char* text;
        How how;
        bool smaller;
    };
    const Want wants[] = {
        {"REGULAR TEEBK 58", Upright, false}, {"REGULAR TEESL FR 46", Turned, false},
        {"REGULAR TEESFCO 58", Turned, true}, {"REGULAR TEESFCO 50", Beside, true},
        {"REGULAR TEEFR 50", Upright, false}, {"REGULAR TEESL BK 44", Slanted, false},
    };
    const double full = std::floor(page.frame.height() / 1500 * 40);
    for (size_t i = 0; i < std::size(wants); ++i) {
        const Want& want = wants[i];
        SCOPED_TRACE(want.text);
        // Every label is one text item holding the whole label.
        const auto label = std::find_if(page.items.begin(), page.items.end(), [&](const Drawn& t) {
            return t.kind == Drawn::Text && t.text == want.text;
        });
        ASSERT_NE(label, page.items.end());
        const QFontMetricsF metrics(label->font);
        // The text's box from its baseline start, onto the page.
        const QRectF box(label->position.x(), label->position.y() - metrics.ascent(),
                         metrics.horizontalAdvance(label->text), metrics.height());
        const QPolygonF onPage = label->transform.map(QPolygonF(box));
        const double sine = std::abs(label->transform.m12());
        EXPECT_EQ(sine > 0.999, want.how == Turned);
        EXPECT_EQ(sine > 0.1 && sine < 0.9, want.how == Slanted);
        EXPECT_EQ(label->font.pixelSize() < full, want.smaller);
        const QPolygonF& piece = page.pieces.at(i).points;
        for (const QPointF& corner : onPage) {
            EXPECT_TRUE(page.frame.adjusted(-1, -1, 1, 1).contains(corner)) << corner.x();
            EXPECT_EQ(piece.containsPoint(corner, Qt::OddEvenFill), want.how != Beside)
                << corner.x() << ", " << corner.y();
        }
        if (want.how == Beside) {
            // A leader runs from the piece's label point to the label's ground.
            const MarkerPiece& p = d.pieces()[i];
            const core::Vec2 anchor = p.mapPoint(p.labelAnchor);
            const double scale = page.frame.width() / std::max(100.0, d.usedLength());
            const QPointF at = page.frame.topLeft() + QPointF(anchor.x, anchor.y) * scale;
            const auto leader =
                std::find_if(page.items.begin(), page.items.end(), [&](const Drawn& l) {
                    return l.kind == Drawn::Line && QLineF(l.points[0], at).length() < 1 &&
                           QLineF(l.points[1], at).length() > 5;
                });
            EXPECT_NE(leader, page.items.end());
        }
    }
}

TEST_F(ReportPageTest, LabelAndReportFontLimits)
{
    Document d;
    marker_testing::place(d, {rectangle(10000, 500, 5000, 500, "FRENTE", "CAMISA", "M"),
                              rectangle(10000, 500, 15000, 500, "FRENTE", "CAMISA", "G")});
    PrintOptions o;
    o.textMm = 1; // far below 3 pixels at this scale
    o.modelName = o.pieceName = true;
    o.observation = true;
    o.observationText = QString(400, QLatin1Char('x')); // much wider than the page
    const Page page = paintPage(d, o);
    QStringList labels;
    for (const Drawn& t : page.items)
        if (t.kind == Drawn::Text && t.text.startsWith("CAMISA")) {
            labels << t.text;
            EXPECT_EQ(t.font.pixelSize(), 3);
        }
    EXPECT_EQ(labels, (QStringList{"CAMISA FRENTE M", "CAMISA FRENTE G"}));
    ASSERT_FALSE(page.reportText.empty());
    const int pixels = page.reportText[0].font.pixelSize();
    EXPECT_GE(pixels, 5);
    EXPECT_LT(pixels, 35); // the unshrunk size: 9 points on a 297 mm sheet
    const QFontMetricsF metrics(page.reportText[0].font);
    EXPECT_LE(metrics.horizontalAdvance(page.reportText.back().text), kPageW * 1.02);
}

} // namespace
