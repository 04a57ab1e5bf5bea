// Pictures of the page with a real draft, in the three themes, for a person to look at: the
// whole page with the shirt's front selected at its hem, and the side panel at full height.
#include "ui/pattern/testing/shirt_draft.h"
#include "ui/pattern/testing/workspace_fixture.h"

#include <QScrollArea>

#include "ui/foundation/theme.h"

namespace {

using testing_support::WorkspaceTest;

class Pictures : public WorkspaceTest
{
};

TEST_F(Pictures, AShirtInTheThreeThemes)
{
    // The program applies its theme before it builds the window.
    theme::apply(qApp, theme::Kind::Light);
    make();
    ws->resize(1600, 1000);
    testing_support::draftShirt(*ws);
    ASSERT_EQ(draft().pieces.size(), 3u);
    EXPECT_EQ(draft().pieces[0].nome, "Frente");
    EXPECT_EQ(draft().pieces[2].nome, "Manga");
    EXPECT_TRUE(draft().pieces[2].par);
    EXPECT_EQ(draft().pieces[0].piques.size(), 2u);
    ws->setSection(2);
    ws->fitToWidth(1600);
    canvas().fitToView();
    const struct
    {
        theme::Kind kind;
        const char* name;
    } themes[] = {{theme::Kind::Dark, "escuro"},
                  {theme::Kind::Light, "claro"},
                  {theme::Kind::Navy, "marinho"}};
    for (const auto& t : themes) {
        theme::apply(qApp, t.kind);
        emit theme::Notifier::instance()->changed();
        QCoreApplication::processEvents();
        EXPECT_TRUE(ws->grab().save(testing_support::patternPicturePath(
            QStringLiteral("modelagem_%1.png").arg(QLatin1String(t.name)))));
        QWidget* panel = ws->findChild<QScrollArea*>()->widget();
        EXPECT_TRUE(panel->grab().save(testing_support::patternPicturePath(
            QStringLiteral("modelagem_painel_%1.png").arg(QLatin1String(t.name)))));
    }
    // The front close up: the notches on its side seam and its folded hem.
    theme::apply(qApp, theme::Kind::Light);
    canvas().showPiece(QString::fromStdString(draft().pieces[0].id), true);
    EXPECT_TRUE(canvas().grab().save(
        testing_support::patternPicturePath(QStringLiteral("modelagem_frente_claro.png"))));
}

} // namespace
