// Pictures of the page with a real draft, in the three themes, for a person to look at: the
// whole page with the shirt's front selected at its hem, and the side panel at full height.
#include "ui/pattern/testing/shirt_draft.h"
#include "ui/pattern/testing/workspace_fixture.h"

#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLineEdit>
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

// The page in inches with the shirt's front selected: every length of the side panel in "pol",
// the area in square inches; then the name field after an empty name was refused, and the long
// name the field takes, wrapped on its piece.
TEST_F(Pictures, ThePiecePanelInInches)
{
    theme::apply(qApp, theme::Kind::Light);
    make();
    ws->resize(1600, 1000);
    testing_support::draftShirt(*ws);
    units::setCurrent(units::Unit::Inch);
    ws->fitToWidth(1600);
    canvas().fitToView();
    canvas().selectPiece(QString::fromStdString(draft().pieces[0].id), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ws->grab().save(
        testing_support::patternPicturePath(QStringLiteral("modelagem_polegadas.png"))));

    QLineEdit* name = nullptr;
    for (QGroupBox* g : ws->findChildren<QGroupBox*>())
        if (g->title() == QStringLiteral("Molde"))
            for (QLineEdit* e : g->findChildren<QLineEdit*>())
                if (!qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
                    name = e; // not a spin box's own
    ASSERT_TRUE(name);
    name->setText(QString());
    emit name->editingFinished();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* panel = ws->findChild<QScrollArea*>()->widget();
    EXPECT_TRUE(panel->grab().save(
        testing_support::patternPicturePath(QStringLiteral("modelagem_nome_vazio.png"))));

    // 115 characters, of which the field takes 80.
    name->setText(QStringLiteral("FRENTE MUITO LONGA ÇÃO/FRENTE MUITO LONGA ÇÃO/FRENTE MUITO "
                                 "LONGA ÇÃO/FRENTE MUITO LONGA ÇÃO/FRENTE MUITO LONGA ÇÃO/"));
    emit name->editingFinished();
    canvas().selectPiece(QString(), -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(QString::fromStdString(draft().pieces[0].nome).size(), 80);
    EXPECT_TRUE(ws->grab().save(
        testing_support::patternPicturePath(QStringLiteral("modelagem_nome_longo.png"))));
    units::setCurrent(units::Unit::Cm);
}

} // namespace
