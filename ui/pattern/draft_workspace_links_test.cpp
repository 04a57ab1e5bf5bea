// A seam link named by its pieces shows the same name in every place of the page (the Seleção
// box, the link manager and the link editor) after the pieces are renamed, cut and joined, and
// after an older file is opened; a name the user typed stays as typed. A link that does not hold
// in one of the sizes it grades says which in each of those places.
#include "ui/pattern/testing/workspace_fixture.h"

#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTableWidget>

#include "pattern/file/draft_file.h"
#include "ui/pattern/dialogs/seam_link_manager.h"
#include "ui/pattern/seamlinks/seam_link_editor.h"
#include "ui/pattern/testing/collar_draft.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/widget_lookup.h"

namespace {

using pattern_page::PageActionId;
using testing_support::answerNext;
using Tool = DraftCanvas::Tool;

class LinkNames : public testing_support::WorkspaceTest
{
  public:
    // The shirt's front, back and collar, and a yoke below the back (250 × 100 at y −200); the
    // collar's link stored as the canvas stores one made from the compare groups, with no name
    // of its own, or with the name given.
    void start(const std::string& typedName = {})
    {
        pattern::Draft d = testing_support::collarDraft();
        d.addPiece(testing_support::namedPiece("Pala", testing_support::box(400, -200, 250, 100)));
        canvas().setDraft(d);
        pattern::SeamLink link = testing_support::collarLink();
        link.nome = typedName;
        QString error;
        ASSERT_TRUE(canvas().addSeamLink(link, &error)) << error.toStdString();
        canvas().setZoom(1, {500, 200});
    }

    // The steps a pattern maker takes.
    void rename(const std::string& from, const QString& to)
    {
        const auto it =
            std::find_if(draft().pieces.begin(), draft().pieces.end(),
                         [&](const pattern::PatternPiece& p) { return p.nome == from; });
        ASSERT_NE(it, draft().pieces.end()) << from;
        canvas().selectPiece(QString::fromStdString(it->id), -1);
        QLineEdit* name = nullptr;
        for (QGroupBox* g : ws->findChildren<QGroupBox*>())
            if (g->title() == QStringLiteral("Molde"))
                name = g->findChild<QLineEdit*>();
        ASSERT_NE(name, nullptr);
        name->setText(to);
        emit name->editingFinished();
    }
    // Dividir molde across the back at 25 cm: the upper part, with the neckline, is "Costas (2)".
    void splitBack()
    {
        canvas().setTool(Tool::SplitPiece);
        canvas().clickAt({400, 250});
        canvas().clickAt({650, 250});
        EXPECT_EQ(draft().pieces.size(), 5u);
    }
    void undo() { canvas().undo(); }
    // Unir moldes on the line the two parts of the back share.
    void joinBack()
    {
        canvas().setTool(Tool::JoinPieces);
        canvas().clickAt({525, 250});
        canvas().clickAt({525, 250});
        EXPECT_EQ(draft().pieces.size(), 4u);
    }
    // Unir moldes, the yoke's top side first: the back comes onto the yoke, which names the piece.
    void joinYoke()
    {
        canvas().setTool(Tool::JoinPieces);
        canvas().clickAt({525, -100});
        canvas().clickAt({525, 0});
        EXPECT_EQ(draft().pieces.size(), 3u);
    }
    // The draft saved by a version that kept only the link's name text, written when the back was
    // still called "Costas velhas", and opened again.
    void reopenAsOlderFile()
    {
        QJsonObject root = pattern::draftToJson(draft());
        QJsonArray links = root["vinculos"].toArray();
        QJsonObject link = links[0].toObject();
        link.remove(QStringLiteral("nome_automatico"));
        link["nome"] = QStringLiteral("Gola ← Frente + Costas velhas");
        links[0] = link;
        root["vinculos"] = links;
        pattern::Draft d;
        QString error;
        ASSERT_TRUE(pattern::readDraftBytes(QJsonDocument(root).toJson(), d, &error))
            << error.toStdString();
        canvas().setDraft(d);
    }

    // Where the page shows the link's name.
    QString inSelectionBox()
    {
        canvas().selectPiece(QStringLiteral("gola"), -1);
        for (QGroupBox* g : ws->findChildren<QGroupBox*>())
            if (g->title() == QStringLiteral("Seleção"))
                return g->findChild<QLabel*>()->text();
        return {};
    }
    QString inManager()
    {
        QString name;
        answerNext<QDialog>([&name](QDialog* d) {
            const QTableWidget* table =
                d->findChild<QTableWidget*>(QStringLiteral("tabelaVinculos"));
            if (table->rowCount() > 0)
                name = table->item(0, 1)->text();
            d->reject();
        });
        action(PageActionId::SeamLinks)->trigger();
        return name;
    }
    QString inEditor()
    {
        QString name;
        answerNext<QDialog>([&name](QDialog* d) {
            name = d->findChild<QLineEdit*>(QStringLiteral("vinculoNome"))->text();
            d->reject();
        });
        pattern::SeamLink copy = draft().links.front();
        (void)seamlinks::editLink(ws.get(), draft(), copy, false);
        return name;
    }
};

TEST_F(LinkNames, EveryPlaceShowsTheNameOfTheLinksPiecesAfterEachChange)
{
    const struct
    {
        const char* name;
        std::string typedName;
        std::function<void(LinkNames&)> steps;
        const char* shown;
    } cases[] = {
        {"as made", {}, [](LinkNames&) {}, "Gola ← Frente + Costas"},
        {"the collar renamed",
         {},
         [](LinkNames& t) { t.rename("Gola", "CÓS"); },
         "CÓS ← Frente + Costas"},
        {"the back renamed",
         {},
         [](LinkNames& t) { t.rename("Costas", "Costas baixas"); },
         "Gola ← Frente + Costas baixas"},
        {"the back cut in two",
         {},
         [](LinkNames& t) { t.splitBack(); },
         "Gola ← Frente + Costas (2)"},
        {"the back cut and joined back",
         {},
         [](LinkNames& t) {
             t.splitBack();
             t.joinBack();
         },
         "Gola ← Frente + Costas"},
        {"the back joined onto the yoke",
         {},
         [](LinkNames& t) { t.joinYoke(); },
         "Gola ← Frente + Pala"},
        {"joined onto the yoke, then the collar named as the back was",
         {},
         [](LinkNames& t) {
             t.joinYoke();
             t.rename("Gola", "Costas");
         },
         "Costas ← Frente + Pala"},
        {"a rename undone",
         {},
         [](LinkNames& t) {
             t.rename("Gola", "CÓS");
             t.undo();
         },
         "Gola ← Frente + Costas"},
        {"an older file named before a rename",
         {},
         [](LinkNames& t) { t.reopenAsOlderFile(); },
         "Gola ← Frente + Costas"},
        {"a typed name through a rename and a join", "Gola da camisa",
         [](LinkNames& t) {
             t.rename("Gola", "CÓS");
             t.joinYoke();
         },
         "Gola da camisa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.typedName);
        c.steps(*this);
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_TRUE(inSelectionBox().contains(QStringLiteral("⛓ %1 — ").arg(shown.toHtmlEscaped())))
            << inSelectionBox().toStdString();
        EXPECT_EQ(inManager(), shown);
        EXPECT_EQ(inEditor(), shown);
        // The name a file keeps for versions that read only the text.
        EXPECT_EQ(QString::fromStdString(draft().links.front().nome), shown);
    }
}

} // namespace

namespace {

// Pictures for a person to look at: the page with the collar selected after the back was joined
// onto the yoke and the collar renamed, and the link manager then.
TEST_F(LinkNames, PicturesAfterAJoinAndARename)
{
    ws->resize(1600, 1000);
    start();
    joinYoke();
    rename("Gola", QStringLiteral("CÓS/CINTURA ÚNICO"));
    canvas().setTool(Tool::Select);
    canvas().selectPiece(QStringLiteral("gola"), -1);
    canvas().fitToView();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ws->grab().save(
        testing_support::patternPicturePath(QStringLiteral("vinculo_depois_de_unir.png"))));
    answerNext<QDialog>([](QDialog* d) {
        d->resize(1000, 300);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->grab().save(
            testing_support::patternPicturePath(QStringLiteral("vinculos_depois_de_unir.png"))));
        d->reject();
    });
    action(PageActionId::SeamLinks)->trigger();
}

} // namespace

namespace {

// A front whose bottom side (100 mm, 40 mm in P) a waistband's bottom side follows, graded: the
// band cannot shorten that much in P, so the link holds in M and G only, and every place that
// shows the link says that P does not hold.
TEST_F(LinkNames, ALinkThatDoesNotHoldInOneSizeNamesItEverywhere)
{
    ws->resize(1600, 1000);
    pattern::Draft d;
    d.addPiece(testing_support::namedPiece("Frente", testing_support::box(0, 0, 100, 20)));
    d.addPiece(testing_support::namedPiece("Cós", testing_support::box(0, 100, 100, 50)));
    d.setSizes({"P", "M", "G"}, "M");
    d.pieces[0].graduacao.push_back({"v2", {{"P", {-60, 0}}, {"G", {10, 0}}}});
    canvas().setDraft(d);
    pattern::SeamLink link;
    link.origem = {{d.pieces[0].id, "a1", false}};
    link.destinoMolde = d.pieces[1].id;
    link.destinoLados = {"a1"};
    link.gradua = true;
    QString error;
    ASSERT_TRUE(canvas().addSeamLink(link, &error)) << error.toStdString();
    const QString says = QString::fromUtf8("o tamanho P não chega no comprimento pedido");

    canvas().setTool(Tool::Select);
    canvas().fitToView();
    canvas().selectPiece(QString::fromStdString(d.pieces[1].id), -1);
    QString box;
    for (QGroupBox* g : ws->findChildren<QGroupBox*>())
        if (g->title() == QStringLiteral("Seleção"))
            box = g->findChild<QLabel*>()->text();
    EXPECT_TRUE(box.contains(QStringLiteral("— <span style='color:#e8774a'>⚠ %1</span>").arg(says)))
        << box.toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ws->grab().save(
        testing_support::patternPicturePath(QStringLiteral("vinculo_tamanho_nao_fecha.png"))));

    QString situation;
    answerNext<QDialog>([&situation](QDialog* dialog) {
        const QTableWidget* table =
            dialog->findChild<QTableWidget*>(QStringLiteral("tabelaVinculos"));
        situation = table->item(0, 4)->text();
        dialog->resize(1000, 300);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(
            testing_support::patternPicturePath(QStringLiteral("vinculos_tamanho_nao_fecha.png"))));
        dialog->reject();
    });
    action(PageActionId::SeamLinks)->trigger();
    EXPECT_EQ(situation, says);

    QString result;
    answerNext<QDialog>([&result](QDialog* dialog) {
        result = testing_support::formField<QLabel>(dialog, QStringLiteral("Resultado"))->text();
        dialog->resize(1000, 640);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(testing_support::patternPicturePath(
            QStringLiteral("editor_vinculo_tamanho_nao_fecha.png"))));
        dialog->reject();
    });
    pattern::SeamLink stored = draft().links.front();
    (void)seamlinks::editLink(ws.get(), draft(), stored, false);
    EXPECT_TRUE(result.contains(says + QStringLiteral(" (alvo 4,00 cm, agora 10,00 cm)")))
        << result.toStdString();
}

} // namespace
