/*
 * Checks the selection texts against small drafts built in the tests, in Brazilian number format
 * and centimetres. The fixture resets settings, locale and unit before each test, and its text()
 * plays the part of the page by supplying piece geometry from a cache. One test walks through
 * lines, points and loose selections, one through a piece's summary, and one through the states of
 * a seam link, read both directly and inside the summary.
 */
#include "ui/pattern/model/selection_text.h"

#include <gtest/gtest.h>

#include "core/settings/testing/settings_sandbox.h"
#include "core/units/testing/qt_printers.h"
#include "core/units/units.h"
#include "pattern/ops/testing/seam_link_fixture.h"

#include <QLocale>

#include <unordered_map>

namespace {

using namespace pattern_page;

class SelectionText : public ::testing::Test
{
  protected:
    // The expected strings depend on process-wide state, the default locale and the display unit,
    // so both are set afresh here and a test that changes the unit cannot disturb the next.
    void SetUp() override
    {
        testing_support::clearSettings();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        units::setCurrent(units::Unit::Cm);
    }
    QString text(const pattern::Draft& d, const SelectionState& s)
    {
        return selectionText(
            d, s, [this](const pattern::PatternPiece& p) -> const drafting::PieceGeometry& {
                // emplace keeps the first geometry stored under an id, so a piece changed later in
                // the same test still yields its earlier cut outline. The references stay valid as
                // the map grows, which selectionText relies on.
                return cache.emplace(p.id, drafting::buildPieceGeometry(p)).first->second;
            });
    }
    std::unordered_map<std::string, drafting::PieceGeometry> cache;
};

TEST_F(SelectionText, LinesPointsAndLooseSelections)
{
    pattern::Draft d;
    const int a = d.addPoint({0, 0});
    const int b = d.addPoint({0, 100});
    const int up = d.addLine(a, b);
    // Same two points in the opposite direction, to tell the angles apart: upwards gives 90°,
    // downwards 270° and not −90°.
    const int down = d.addLine(b, a);
    const int c = d.addPoint({50, 0});
    const int curve = d.addCurve(a, c, {10, 20}, {40, 20});

    SelectionState line;
    line.lineId = up;
    EXPECT_EQ(text(d, line), QStringLiteral("<b>Reta</b> #%1<br>Comprimento: <b>10,00 cm</b><br>"
                                            "Ângulo: 90,0°<br>De (0,00; 0,00) a (0,00; 10,00) cm")
                                 .arg(up));
    line.lineId = down;
    EXPECT_TRUE(text(d, line).contains(QStringLiteral("Ângulo: 270,0°")));
    line.lineId = curve;
    EXPECT_TRUE(text(d, line).startsWith(QStringLiteral("<b>Curva</b> #%1").arg(curve)));
    EXPECT_TRUE(text(d, line).contains(QStringLiteral("Corda: 5,00 cm")));

    SelectionState point;
    point.pointId = a;
    EXPECT_EQ(
        text(d, point),
        QStringLiteral("<b>Ponto</b> #%1<br>X 0,00 cm<br>Y 0,00 cm<br>Linhas ligadas: 3").arg(a));
    // Three lines end at a, the two straight ones and the curve; b has just the straight pair.
    EXPECT_FALSE(pointJoinsTwoLines(d, a));
    EXPECT_TRUE(pointJoinsTwoLines(d, b));

    SelectionState loose;
    // Four line ids although the draft has three lines: the summary counts what is selected
    // without looking it up.
    loose.lineIds = {1, 2, 3, 4};
    loose.pointIds = {7, 8};
    EXPECT_TRUE(
        text(d, loose).startsWith(QStringLiteral("<b>4 linha(s) e 2 ponto(s) solto(s)</b>")));

    SelectionState pieces;
    pieces.pieceIds = {"m1", "m2"};
    EXPECT_TRUE(text(d, pieces).startsWith(QStringLiteral("<b>2 moldes selecionados</b>")));
    EXPECT_EQ(text(d, SelectionState{}), QStringLiteral("Nada selecionado."));
    SelectionState stale;
    // Neither id exists in the draft, so both lookups fail and the text ends in the empty case.
    stale.lineId = 999;
    stale.pieceId = "m9";
    EXPECT_EQ(text(d, stale), QStringLiteral("Nada selecionado."));
    EXPECT_EQ(statisticsText(d), QStringLiteral("3 pontos · 3 linhas · 0 moldes"));
}

TEST_F(SelectionText, PieceSummary)
{
    pattern::testing::LinkDraft ld(120);
    // A reference into the draft, so the grading added further down reaches the piece that text()
    // reads.
    pattern::PatternPiece& gola = ld.dest();
    gola.nome = "Gola <1> %2";
    SelectionState s;
    s.pieceId = "gola";
    s.pieceIds = {"gola"};
    const QString t = text(ld.d, s);
    // 100 × 50 with 10 mm all round; the name is escaped and its "%2" left alone.
    EXPECT_TRUE(t.startsWith(QStringLiteral("<b>Gola &lt;1&gt; %2</b><br>4 lados · 0 piques<br>"
                                            "Tamanho com margem: 12,00 cm × 7,00 cm<br>Costura: "
                                            "30,00 cm de volta<br>Área com margem: 84,0 cm²")))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Costura por tamanho")));
    EXPECT_FALSE(t.contains(QStringLiteral("Vínculos")));

    // The area in the display unit's area: square centimetres in cm and mm, square inches in
    // inches (120 × 70 mm is 8400 mm²).
    const std::pair<units::Unit, const char*> areas[] = {
        {units::Unit::Mm, "Área com margem: 84,0 cm²"},
        {units::Unit::Inch, "Área com margem: 13,02 pol²"},
    };
    // The same piece under two other units: 8400 mm² is 84,0 cm², and divided by 645,16 it is
    // 13,02 square inches.
    for (const auto& [unit, area] : areas) {
        units::setCurrent(unit);
        EXPECT_TRUE(text(ld.d, s).contains(QString::fromUtf8(area))) << text(ld.d, s).toStdString();
    }
    // Back to centimetres, which the per-size figures below are written in.
    units::setCurrent(units::Unit::Cm);

    // Graded, the seam length is given per size in the draft's order.
    gola.graduacao = {{"v3", {{"G", {10, 0}}}}, {"v4", {{"G", {10, 0}}}}};
    // Moving v3 and v4 by 10 mm lengthens two opposite sides, 300 + 2 × 10 = 320 mm. This figure
    // does not come from the cached geometry.
    EXPECT_TRUE(text(ld.d, s).contains(QStringLiteral("Costura por tamanho: M 30,00 · G 32,00")));
}

TEST_F(SelectionText, SeamLinkStates)
{
    // The linked side is 100 mm long, so an origin of 100.3 differs by −0.3 and holds, while 99
    // differs by +1. The last two rows share their lengths and differ in `grades` alone: the extra
    // 10 mm in G matters just when the link grades that size.
    const struct
    {
        const char* what;
        double originLength;
        bool active;
        const char* side;
        double longerInG; // the origin in G, graded by the link when `grades`
        bool grades;
        QString status;
    } cases[] = {
        {"within 0.5 mm", 100.3, true, "a2", 0, false, QStringLiteral("ok")},
        {"1 mm long", 99, true, "a2", 0, false,
         QStringLiteral("<span style='color:#e8b54a'>diferença 0,10 cm</span>")},
        {"switched off", 99, false, "a2", 0, false, QStringLiteral("desligado")},
        {"missing side", 100, true, "a9", 0, false,
         QStringLiteral("<span style='color:#e8774a'>⚠ ")},
        {"a size that does not hold", 100, true, "a2", 10, true,
         QStringLiteral("<span style='color:#e8774a'>⚠ o tamanho G não chega no comprimento "
                        "pedido</span>")},
        {"a size it does not grade", 100, true, "a2", 10, false, QStringLiteral("ok")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pattern::testing::LinkDraft ld(c.originLength, c.longerInG);
        ld.link.gradua = c.grades;
        ld.link.ativo = c.active;
        ld.link.destinoLados = {c.side};
        // The link is copied into the draft, so its fields must be set before this. pieceText
        // finds links through the draft, whereas linkStatusText is handed one.
        ld.d.links.push_back(ld.link);
        // Compared by its start, as the missing-side row gives only the opening of the warning.
        EXPECT_TRUE(linkStatusText(ld.d, ld.link).startsWith(c.status))
            << linkStatusText(ld.d, ld.link).toStdString();
        SelectionState s;
        s.pieceId = "frente"; // the origin's piece lists the link too
        EXPECT_TRUE(text(ld.d, s).contains(
            QStringLiteral("<br><b>Vínculos de costura</b><br>⛓ Gola — ") + c.status));
    }
}

} // namespace
