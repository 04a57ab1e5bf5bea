// The pattern page's pieces sent to a marker in the real window: the grade dialog, the question
// of where they go, the marker's moulds, copies, names and mirrored copies, the counts
// remembered per size, and the refusals.
#include "app/shell/marker_tabs.h"
#include "app/shell/send_to_marker_commands.h"
#include "app/shell/testing/window_fixture.h"
#include "core/settings/settings_store.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"
#include "pattern/file/draft_file.h"
#include "ui/drafting/testing/piece_scenes.h"
#include "ui/pattern/draft_workspace.h"

#include <QSpinBox>
#include <QTabWidget>

namespace {

using testing_support::answerNext;
using testing_support::WindowTest;

// A shirt front and a sleeve cut in pairs, in sizes P and M (base M); the sleeve is 20 mm
// narrower in P, the front the same in both.
pattern::Draft shirt()
{
    pattern::Draft d;
    d.addPiece(testing_support::namedPiece("FRENTE", testing_support::box(0, 0, 260, 420)));
    pattern::PatternPiece sleeve =
        testing_support::namedPiece("MANGA", testing_support::box(400, 0, 200, 300));
    sleeve.par = true;
    for (std::size_t v : {std::size_t{1}, std::size_t{2}}) {
        pattern::VertexGrading g;
        g.vertice = sleeve.vertices[v].id;
        g.deslocamentos["P"] = {-20, 0};
        sleeve.graduacao.push_back(g);
    }
    d.addPiece(sleeve);
    d.setSizes({"P", "M"}, "M");
    return d;
}

class SendToMarkerWindow : public WindowTest
{
  protected:
    DraftWorkspace* ws() const { return window->draftWorkspace(); }
    QTabWidget* tabs() const { return window->markerTabs()->tabWidget(); }

    // The draft opened from camisa.mod: its model is "camisa".
    void openShirt(const pattern::Draft& d = shirt())
    {
        const QString path = dir.filePath(QStringLiteral("camisa.mod"));
        QString error;
        ASSERT_TRUE(pattern::writeDraftFile(path, d, &error)) << error.toStdString();
        ASSERT_TRUE(window->openPatternFile(path));
    }

    static std::vector<std::string> labels(const Document& d, const std::string& model)
    {
        std::vector<std::string> out;
        for (const MarkerPiece& p : d.pieces())
            if (p.model == model)
                out.push_back(p.name + (p.state.mirrored ? " esp" : ""));
        return out;
    }
    // Extent of a mould across the fabric length, which is across the grain.
    static double acrossGrain(const Document& d, const std::string& piece, const std::string& size)
    {
        for (const Mold& m : d.molds())
            if (m.piece == piece && m.size == size) {
                const core::geom::Bounds b = core::geom::bbox(m.contour);
                return b.maxY - b.minY;
            }
        return 0;
    }
};

} // namespace

TEST_F(SendToMarkerWindow, EverySizeOfTheGradeBecomesNumberedCopies)
{
    openShirt();
    settings::setValue(QStringLiteral("encaixe/gradeModelagem/P"), 3);
    std::map<std::string, int> shown;
    QString title;
    answerNext<GradeDialog>([&](GradeDialog* dialog) {
        title = dialog->windowTitle();
        shown = dialog->grade();
        dialog->spinBox("P")->setValue(2);
        EXPECT_EQ(dialog->spinBox("P")->maximum(), 999);
        EXPECT_TRUE(dialog->grab().save(testing_support::shellPicture("grade_encaixe.png")));
        dialog->accept();
    });
    // The page's command, as the button sends it.
    emit ws()->sendToMarkerRequested(false);

    EXPECT_EQ(title, QStringLiteral("Grade para o Encaixe"));
    // P as last given, M never given: 1.
    EXPECT_EQ(shown, (std::map<std::string, int>{{"M", 1}, {"P", 3}}));
    EXPECT_EQ(window->mode(), 2);
    ASSERT_EQ(tabs()->count(), 1); // the empty marker was used without asking
    const Document& d = *window->currentDocument();
    // Sizes in byte order; the sleeve counts two a garment, its even copies mirrored.
    EXPECT_EQ(labels(d, "camisa"),
              (std::vector<std::string>{"FRENTE M", "MANGA M (1/2)", "MANGA M (2/2) esp",
                                        "FRENTE P (1/2)", "FRENTE P (2/2)", "MANGA P (1/4)",
                                        "MANGA P (2/4) esp", "MANGA P (3/4)",
                                        "MANGA P (4/4) esp"}));
    EXPECT_EQ(d.garments().at("camisa"), (std::map<std::string, int>{{"M", 1}, {"P", 2}}));
    EXPECT_EQ(d.copiesPerGarment().at({"camisa", "MANGA", "P"}), 2);
    EXPECT_EQ(d.copiesPerGarment().at({"camisa", "FRENTE", "M"}), 1);
    EXPECT_TRUE(d.properties().at({"camisa", "MANGA"}).pair);
    EXPECT_FALSE(d.properties().at({"camisa", "FRENTE"}).pair);
    ASSERT_EQ(d.molds().size(), 4u);
    // Each size its own outline: the graded sleeve is narrower in P (across the grain, which
    // the marker lays along its length), the front the same.
    EXPECT_NEAR(acrossGrain(d, "MANGA", "M") - acrossGrain(d, "MANGA", "P"), 20, 0.5);
    EXPECT_NEAR(acrossGrain(d, "FRENTE", "M"), acrossGrain(d, "FRENTE", "P"), 0.01);
    // The counts given are remembered for the next time.
    EXPECT_EQ(settings::value(QStringLiteral("encaixe/gradeModelagem/P")).toInt(), 2);
    EXPECT_EQ(settings::value(QStringLiteral("encaixe/gradeModelagem/M")).toInt(), 1);
    EXPECT_EQ(statusText(), QStringLiteral("2 molde(s) de \"camisa\" no Encaixe: 9 peça(s) em 2 "
                                           "tamanho(s). Use o encaixe automático para arrumar."));
    settle(200);
    window->grab().save(testing_support::shellPicture("moldes_enviados.png"));
}

TEST_F(SendToMarkerWindow, AMarkerWithPiecesAsksWhereTheyGo)
{
    openShirt();
    const std::map<std::string, int> grade{{"M", 1}, {"P", 0}};
    marker_testing::place(*window->currentDocument(),
                          {marker_testing::square(100, 60, 60, "BOLSO", "saia")});
    struct Case
    {
        const char* name;
        const char* answer;  // button pressed; null: Cancelar
        const char* offered; // the first button, the default one
        const char* asked;   // start of the question
        int copies;          // returned
        int tabs;            // marker tabs afterwards
        std::size_t firstTabPieces;
    };
    const Case cases[] = {
        {"cancelled", nullptr, "Acrescentar a este encaixe",
         "Onde colocar os moldes de \"camisa\"?", 0, 1, 1},
        {"added", "Acrescentar a este encaixe", "Acrescentar a este encaixe", "Onde colocar", 3,
         1, 4},
        // Sent again: the model's copies are replaced, the other model's piece stays.
        {"updated", "Atualizar neste encaixe", "Atualizar neste encaixe",
         "O encaixe aberto já tem os moldes de \"camisa\". Atualizar com os moldes de agora (as "
         "peças dos outros modelos ficam onde estão)?",
         3, 1, 4},
        {"new marker", "Encaixe novo", "Atualizar neste encaixe", "O encaixe aberto já tem", 3, 2,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->markerTabs()->activateMarkerTab(0);
        QString asked;
        QString offered;
        answerNext<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            offered = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (c.answer == nullptr) {
                EXPECT_TRUE(box->grab().save(testing_support::shellPicture("enviar_onde.png")));
                box->button(QMessageBox::Cancel)->click();
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(c.answer))
                    b->click();
        });
        EXPECT_EQ(window->sendPiecesToMarker(false, 0, &grade), c.copies);
        EXPECT_TRUE(asked.startsWith(QString::fromUtf8(c.asked))) << asked.toStdString();
        EXPECT_EQ(offered, QString::fromUtf8(c.offered));
        ASSERT_EQ(tabs()->count(), c.tabs);
        const std::vector<FabricPage*> first = window->markerTabs()->fabricPages(0);
        EXPECT_EQ(first[0]->document->pieces().size(), c.firstTabPieces);
        EXPECT_EQ(labels(*first[0]->document, "saia"), (std::vector<std::string>{"BOLSO"}));
    }
    // The new tab is named after the model and holds only its pieces.
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("camisa"));
    EXPECT_EQ(labels(*window->currentDocument(), "camisa"),
              (std::vector<std::string>{"FRENTE M", "MANGA M (1/2)", "MANGA M (2/2) esp"}));
    EXPECT_EQ(window->currentDocument()->pieces().size(), 3u);
    // A grade given by the caller is not remembered.
    EXPECT_FALSE(settings::contains(QStringLiteral("encaixe/gradeModelagem/M")));
}

TEST_F(SendToMarkerWindow, DraftWithoutSizesSendsOneGarmentWithoutAsking)
{
    pattern::Draft d = shirt();
    d.setSizes({}, "");
    // Two pockets of one name.
    for (const char* name : {"BOLSO", "BOLSO"})
        d.addPiece(testing_support::namedPiece(name, testing_support::box(700, 0, 80, 90)));
    openShirt(d);
    EXPECT_EQ(window->sendPiecesToMarker(false, 2, nullptr), 5);
    EXPECT_EQ(labels(*window->currentDocument(), "camisa"),
              (std::vector<std::string>{"FRENTE", "MANGA (1/2)", "MANGA (2/2) esp", "BOLSO",
                                        "BOLSO (2)"}));
    EXPECT_EQ(statusText(), QStringLiteral("4 molde(s) de \"camisa\" no Encaixe: 5 peça(s). Use "
                                           "o encaixe automático para arrumar."));
}

TEST_F(SendToMarkerWindow, NothingIsSentWithoutPiecesOrGarments)
{
    struct Case
    {
        const char* name;
        bool selectedOnly;
        std::function<void()> answer; // what the send will ask
        QString status;               // the status line afterwards; empty: unchanged
        int rememberedP;              // encaixe/gradeModelagem/P afterwards, -1 none
    };
    QString info;
    const Case cases[] = {
        {"the grade dialog is cancelled", false,
         [] { answerNext<GradeDialog>([](GradeDialog* g) { g->reject(); }); }, QString(), -1},
        // The counts given are kept even so.
        {"every count is 0", false,
         [] {
             answerNext<GradeDialog>([](GradeDialog* g) {
                 g->spinBox("P")->setValue(0);
                 g->spinBox("M")->setValue(0);
                 g->accept();
             });
         },
         QStringLiteral("Nenhuma roupa na grade: nada foi enviado."), 0},
        {"no piece is selected", true,
         [&info] { testing_support::answerNextBox(QMessageBox::Ok, &info); }, QString(), 0},
    };
    openShirt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showStatus(QStringLiteral("antes"));
        c.answer();
        EXPECT_EQ(window->sendPiecesToMarker(c.selectedOnly, 0, nullptr), 0);
        EXPECT_EQ(statusText(), c.status.isEmpty() ? QStringLiteral("antes") : c.status);
        EXPECT_EQ(settings::value(QStringLiteral("encaixe/gradeModelagem/P"), -1).toInt(),
                  c.rememberedP);
        EXPECT_TRUE(window->currentDocument()->pieces().empty());
        EXPECT_EQ(tabs()->count(), 1);
    }
    EXPECT_EQ(info, QStringLiteral("Não há molde para enviar. Crie os moldes com a ferramenta "
                                   "Molde (P)."));
}
