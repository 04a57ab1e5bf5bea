#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/testing/piece_scenes.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pattern/piece_geometry.h"
#include "ui/drafting/tools/compare_measures_tool.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/widget_lookup.h"

namespace {

using testing_support::box;
using testing_support::CanvasTest;
using testing_support::namedPiece;
using Tool = DraftCanvas::Tool;

// A neckline of two pieces (120 + 80 mm along their tops) and a collar 150 mm long.
class SeamLinks : public CanvasTest
{
  protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        pattern::Draft d;
        d.addPiece(namedPiece("Frente", box(0, 0, 120, 200)));
        d.addPiece(namedPiece("Costas", box(200, 0, 80, 200)));
        d.addPiece(namedPiece("Gola", box(0, 300, 150, 40)));
        canvas->setDraft(d);
        canvas->setZoom(1, {200, 150});
        canvas->setTool(Tool::CompareMeasures);
        messages.clear();
    }
    std::string id(int i) const { return draft().pieces[size_t(i)].id; }
    // The collar follows both tops.
    pattern::SeamLink collarLink() const
    {
        pattern::SeamLink link;
        link.id = "v999";
        link.origem = {{id(0), "a3", false}, {id(1), "a3", false}};
        link.destinoMolde = id(2);
        link.destinoLados = {"a1"};
        return link;
    }
    QString info() const { return canvas->findChild<QLabel*>(QStringLiteral("caixaInfo"))->text(); }
    drafting::CompareMeasuresTool& compare() const
    {
        return *canvas->tool<drafting::CompareMeasuresTool>();
    }
};

// The picking is the tool's (tools/compare_measures_tool_test.cpp): on the canvas the piece box
// shows the groups' difference and the link button follows them.
TEST_F(SeamLinks, TheBoxShowsTheGroupsAndTheLinkButtonFollowsThem)
{
    units::setCurrent(units::Unit::Mm);
    canvas->clickAt({60, 200});
    canvas->clickAt({240, 200});
    key(Qt::Key_Space);
    canvas->clickAt({75, 300});
    EXPECT_TRUE(info().contains(QStringLiteral("Diferen")));
    EXPECT_TRUE(info().contains(QStringLiteral("-50,0 mm"))) << info().toStdString();
    auto* link = canvas->findChild<QPushButton*>(QStringLiteral("vincularCostura"));
    EXPECT_TRUE(link->isEnabled());
    compare().clearLinkGroups();
    EXPECT_FALSE(link->isEnabled());
}

TEST_F(SeamLinks, AddApplyChangeAndRemoveEachOneStep)
{
    QString error, made;
    ASSERT_TRUE(canvas->addSeamLink(collarLink(), &error, &made)) << error.toStdString();
    EXPECT_NE(made, QStringLiteral("v999")) << "always a fresh id";
    EXPECT_EQ(lastLabel(), "Vincular costura");
    EXPECT_NEAR(pattern::edgeLength(draft().pieces[2], 0), 200, 0.05) << "the collar follows";
    EXPECT_EQ(draft().links[0].nome, "Gola ← Frente + Costas");

    const std::size_t steps = undoCount();
    EXPECT_FALSE(canvas->applySeamLink(QStringLiteral("nenhum")));
    EXPECT_EQ(undoCount(), steps);
    QString message = QStringLiteral("untouched");
    EXPECT_TRUE(canvas->applySeamLink(made, &message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(lastLabel(), "Ajustar vínculo de costura");

    pattern::SeamLink changed = draft().links[0];
    changed.folga = 10;
    ASSERT_TRUE(canvas->editSeamLink(changed, &error));
    EXPECT_EQ(lastLabel(), "Mudar vínculo de costura");
    EXPECT_NEAR(pattern::edgeLength(draft().pieces[2], 0), 210, 0.05);
    changed.id = "gone";
    EXPECT_FALSE(canvas->editSeamLink(changed, &error));
    EXPECT_EQ(error, QString::fromUtf8("Esse vínculo não existe mais."));
    changed = draft().links[0];
    changed.fator = 0;
    EXPECT_FALSE(canvas->editSeamLink(changed, &error));
    EXPECT_EQ(error, QString::fromUtf8("o fator precisa ser maior que zero"));

    EXPECT_TRUE(canvas->removeSeamLink(made));
    EXPECT_EQ(lastLabel(), "Apagar vínculo de costura");
    EXPECT_FALSE(canvas->removeSeamLink(made));
    pattern::SeamLink none = collarLink();
    none.origem.clear();
    EXPECT_FALSE(canvas->addSeamLink(none, &error));
    EXPECT_EQ(error, QString::fromUtf8("escolha pelo menos um lado de origem"));
}

TEST_F(SeamLinks, TheLinkButtonAsksTheEditorFirst)
{
    canvas->clickAt({60, 200});
    canvas->clickAt({240, 200});
    compare().toggleLinkGroup();
    canvas->clickAt({75, 300});
    testing_support::answerNext<QDialog>([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Vincular costura"));
        dialog->reject();
    });
    canvas->findChild<QPushButton*>(QStringLiteral("vincularCostura"))->click();
    EXPECT_TRUE(draft().links.empty());
    EXPECT_EQ(compare().comparePick().groups[1].size(), 1u) << "a cancel keeps the groups";
    testing_support::answerNext<QDialog>([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("  Gola no decote "));
        EXPECT_TRUE(dialog->grab().save(
            testing_support::draftingPicturePath(QStringLiteral("seam_link_editor.png"))));
        testing_support::withText<QPushButton>(dialog, QString::fromUtf8("Vincular"))->click();
    });
    canvas->findChild<QPushButton*>(QStringLiteral("vincularCostura"))->click();
    ASSERT_EQ(draft().links.size(), 1u);
    EXPECT_EQ(draft().links[0].nome, "Gola no decote");
    EXPECT_EQ(messages.last(), QString::fromUtf8("Vínculo criado: Gola no decote. Mudou a origem, "
                                                 "o destino se ajusta sozinho."));
    EXPECT_TRUE(compare().comparePick().groups[0].empty());
}

// A bodice front and back whose armholes (a3, from the underarm up to the shoulder) a sleeve cap
// follows: the front armhole along the cap's front half, the back one walked backwards along its
// back half. The sewing room tells front from back by the notches: single in front, double at
// the back. What the link puts on the cap must say the same.
class SleeveCap : public CanvasTest
{
  protected:
    // The armhole curve of a bodice piece shifted by dx, from the underarm to the shoulder.
    static pattern::PatternPiece bodice(const std::string& name, double dx)
    {
        pattern::PatternPiece p =
            namedPiece(name, {{dx, 0}, {dx + 180, 0}, {dx + 180, 150}, {dx + 120, 330}, {dx, 330}});
        pattern::PieceEdge& armhole = p.arestas[2];
        armhole.tipo = pattern::LineKind::Curva;
        armhole.c1 = {dx + 130, 170};
        armhole.c2 = {dx + 120, 260};
        return p;
    }
    // Where the armhole of the bodice at dx is at curve parameter t.
    static core::Vec2 onArmhole(double dx, double t)
    {
        const core::Vec2 p0{dx + 180, 150}, c1{dx + 130, 170}, c2{dx + 120, 260}, p3{dx + 120, 330};
        const double u = 1 - t;
        return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
    }
    void SetUp() override
    {
        CanvasTest::SetUp();
        pattern::Draft d;
        pattern::PatternPiece front = bodice("Frente", 0);
        front.piques = {testing_support::notch("a3", 100, pattern::NotchKind::I)};
        d.addPiece(front);
        d.addPiece(bodice("Costas", 250));
        pattern::PatternPiece sleeve =
            namedPiece("Manga", {{520, 300}, {680, 400}, {840, 300}, {810, 0}, {550, 0}});
        sleeve.arestas[0].tipo = sleeve.arestas[1].tipo = pattern::LineKind::Curva;
        sleeve.arestas[0].c1 = {560, 360};
        sleeve.arestas[0].c2 = {620, 400};
        sleeve.arestas[1].c1 = {740, 400};
        sleeve.arestas[1].c2 = {800, 360};
        d.addPiece(sleeve);
        canvas->setDraft(d);
        canvas->setZoom(1, {430, 200});
        pattern::SeamLink link;
        link.origem = {{id(0), "a3", false}, {id(1), "a3", true}};
        link.destinoMolde = id(2);
        link.destinoLados = {"a1", "a2"};
        link.modo = pattern::LinkMode::Curva;
        link.folga = 15;
        QString error;
        ASSERT_TRUE(canvas->addSeamLink(link, &error)) << error.toStdString();
        canvas->setTool(Tool::Notch);
    }
    std::string id(int i) const { return draft().pieces[size_t(i)].id; }
    // The cap's notches placed by the link, in order along the cap: double or not.
    std::vector<bool> capNotches() const
    {
        std::vector<bool> out;
        for (const pattern::PieceNotch& n : draft().pieces[2].piques)
            if (!n.vinculo.empty())
                out.push_back(n.duplo);
        return out;
    }
    // The edge of the cap the last notch placed by the link lies on.
    std::string lastCapEdge() const
    {
        std::string edge;
        for (const pattern::PieceNotch& n : draft().pieces[2].piques)
            if (!n.vinculo.empty())
                edge = n.aresta;
        return edge;
    }
};

TEST_F(SleeveCap, SingleNotchesComeFromTheFrontAndDoubleOnesFromTheBack)
{
    using Doubled = std::vector<bool>;
    // The front's notch and the join at the top of the cap, both single.
    EXPECT_EQ(capNotches(), (Doubled{false, false}));

    canvas->setNotchStyle(2, 2, 5, true, 5); // "Pique duplo (costas)"
    canvas->clickAt(onArmhole(250, 0.5));
    ASSERT_EQ(draft().pieces[1].piques.size(), 1u);
    EXPECT_TRUE(draft().pieces[1].piques[0].duplo);
    EXPECT_EQ(capNotches(), (Doubled{false, false, true}));
    EXPECT_EQ(lastCapEdge(), "a2") << "the back half of the cap";

    canvas->setNotchStyle(2, 2, 5, false, 5);
    canvas->clickAt(onArmhole(0, 0.8));
    ASSERT_EQ(draft().pieces[0].piques.size(), 2u);
    EXPECT_EQ(capNotches(), (Doubled{false, false, false, true}));

    canvas->setZoom(3, {680, 380});
    EXPECT_TRUE(canvas->grab().save(testing_support::draftingPicturePath(
        QStringLiteral("manga_piques_simples_frente_duplos_costas.png"))));
}

} // namespace
