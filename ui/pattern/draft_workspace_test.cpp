// The page as a whole: sections and their following of the tool, the context toolbar's list,
// the panel proportions, the status line, the display toggles and activation.
#include "ui/pattern/testing/workspace_fixture.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>

#include "core/settings/settings_store.h"

namespace {

using pattern_page::PageActionId;
using testing_support::WorkspaceTest;

class Page : public WorkspaceTest
{
};

TEST_F(Page, StoredSectionIsClamped)
{
    const struct
    {
        QVariant stored;
        int shown;
    } cases[] = {{7, 4}, {-2, 0}, {QVariant(), 0}, {2, 2}};
    for (const auto& c : cases) {
        testing_support::clearSettings();
        if (c.stored.isValid())
            settings::setValue(QStringLiteral("modelagem/secao"), c.stored);
        make(false);
        EXPECT_EQ(ws->section(), c.shown) << c.stored.toInt();
    }
    ws->setSection(9);
    EXPECT_EQ(ws->section(), 4);
}

TEST_F(Page, SectionFollowsTheChosenTool)
{
    QSignalSpy refills(ws.get(), &DraftWorkspace::contextActionsChanged);
    ASSERT_EQ(ws->section(), 0);
    QTest::keyClick(&canvas(), Qt::Key_J); // "Margem de costura"
    EXPECT_EQ(canvas().tool(), DraftCanvas::Tool::SeamAllowance);
    EXPECT_EQ(ws->section(), 2);
    EXPECT_EQ(settings::value(QStringLiteral("modelagem/secao")).toInt(), 2);
    EXPECT_EQ(refills.count(), 1);
    QTest::keyClick(&canvas(), Qt::Key_S); // Select is in every section
    EXPECT_EQ(canvas().tool(), DraftCanvas::Tool::Select);
    EXPECT_EQ(ws->section(), 2);
    // A tool the canvas chooses itself checks its action and moves the section too.
    canvas().setTool(DraftCanvas::Tool::WalkPiece);
    EXPECT_TRUE(action(PageActionId::WalkPiece)->isChecked());
    EXPECT_EQ(ws->section(), 4);
}

// The Medida box shows a command's outcome until the user goes to another section; there it
// shows the last measurement again, or the invitation to measure when there is none.
TEST_F(Page, ACommandsMessageEndsWithItsSection)
{
    const QString fold = QStringLiteral("Molde aberto na dobra (o meio fica tracejado).");
    ASSERT_EQ(measureText(), QStringLiteral("Use a ferramenta Medir (M)."));
    emit canvas().measured(fold);
    ws->setSection(0);
    EXPECT_EQ(measureText(), fold) << "the same section keeps it";
    ws->setSection(2);
    EXPECT_EQ(measureText(), QStringLiteral("Use a ferramenta Medir (M)."));

    canvas().setTool(DraftCanvas::Tool::Measure);
    ASSERT_EQ(ws->section(), 4);
    canvas().clickAt({0, 0});
    canvas().clickAt({30, 40});
    const QString measurement = measureText();
    ASSERT_TRUE(measurement.startsWith(QStringLiteral("Distância "))) << measurement.toStdString();
    emit canvas().measured(fold);
    ws->setSection(1);
    EXPECT_EQ(measureText(), measurement);
}

// The Medida box tells of the state the draft is in: undoing a command takes its message away
// ("Molde aberto na dobra …" had stayed after the fold was undone), and the last measurement, or
// the invitation, shows again; undoing a later step leaves it.
TEST_F(Page, UndoingAStepTakesItsMessageAway)
{
    const QString invitation = QStringLiteral("Use a ferramenta Medir (M).");
    putPieces({testing_support::namedPiece("FRENTE SAIA", testing_support::box(0, 0, 260, 600))});
    const QString id = QString::fromStdString(draft().pieces[0].id);
    canvas().selectPiece(id, 3);
    ASSERT_TRUE(canvas().openOnFold(nullptr));
    const QString fold = measureText();
    ASSERT_TRUE(fold.startsWith(QStringLiteral("Molde aberto na dobra")));
    canvas().editSelectedPiece(
        "Margem do molde", [](pattern::PatternPiece& p) { p.margem = 20; }, QString());
    action(PageActionId::Undo)->trigger();
    EXPECT_EQ(measureText(), fold) << "the fold is still there";
    action(PageActionId::Undo)->trigger();
    EXPECT_EQ(measureText(), invitation);
    action(PageActionId::Redo)->trigger();
    EXPECT_EQ(measureText(), invitation);

    canvas().setTool(DraftCanvas::Tool::Measure);
    canvas().clickAt({0, 0});
    canvas().clickAt({30, 40});
    const QString measurement = measureText();
    ASSERT_TRUE(measurement.startsWith(QStringLiteral("Distância "))) << measurement.toStdString();
    canvas().setTool(DraftCanvas::Tool::Select);
    action(PageActionId::Undo)->trigger();
    EXPECT_EQ(measureText(), measurement);
    action(PageActionId::Redo)->trigger();
    EXPECT_EQ(measureText(), measurement);
    // Nothing left to redo: the box stays as it is.
    action(PageActionId::Redo)->trigger();
    ASSERT_FALSE(canvas().document()->canRedo());
    emit canvas().measured(QStringLiteral("Nenhum pique para apagar."));
    action(PageActionId::Redo)->trigger();
    EXPECT_EQ(measureText(), QStringLiteral("Nenhum pique para apagar."));
}

// The Medida box belongs to the draft shown: another tab shows what the box said there, a new
// one the invitation, and closing a tab never leaves its news in the tab that comes up (an
// import's report had stayed in the skirt's tab).
TEST_F(Page, EachTabHasItsOwnMedidaBox)
{
    const QString invitation = QStringLiteral("Use a ferramenta Medir (M).");
    const QString skirt = QStringLiteral("Moldes unidos.");
    const QString import =
        QStringLiteral("7 molde(s) importado(s) no tamanho 50: 95 retas, 17 curvas, 0 piques.");
    emit canvas().measured(skirt);
    ws->newDraft();
    EXPECT_EQ(measureText(), invitation);
    emit canvas().measured(import);
    ws->switchToTab(0);
    EXPECT_EQ(measureText(), skirt);
    ws->switchToTab(1);
    EXPECT_EQ(measureText(), import);
    ws->closeTab(1);
    ASSERT_EQ(ws->draftCount(), 1);
    EXPECT_EQ(measureText(), skirt);
    // The last tab closed leaves a blank draft, which has had no news yet.
    ws->closeTab(0);
    EXPECT_EQ(measureText(), invitation);
}

TEST_F(Page, ContextActionsOfTheGradingSection)
{
    ws->setSection(3);
    QStringList texts;
    for (QAction* a : ws->contextActions())
        texts << (a ? a->text() : QStringLiteral("—"));
    const QStringList expected = {"Nova modelagem",
                                  "Abrir modelagem…",
                                  "Importar moldes (PLT/DXF)…",
                                  "Digitalizar foto…",
                                  "Salvar",
                                  "Exportar PLT dos moldes…",
                                  "Enviar moldes para o Encaixe",
                                  "Lista de moldes",
                                  "Propriedades do modelo…",
                                  "Pontos de restauração…",
                                  "—",
                                  "Selecionar / mover ponto",
                                  "Graduar",
                                  "Tamanhos…",
                                  "Mostrar os tamanhos",
                                  "—",
                                  "Regras de gradação…",
                                  "Separar tamanhos",
                                  "—",
                                  "Apagar",
                                  "Ímã",
                                  "Mostrar…",
                                  "Ajustar à tela",
                                  "—",
                                  "Desfazer",
                                  "Refazer"};
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(ws->sectionActions(5).isEmpty());
}

TEST_F(Page, FitToWidthSetsThePanelProportions)
{
    auto* splitter = ws->findChild<QSplitter*>();
    auto* list = named<QListWidget>("listaMoldes");
    const struct
    {
        int width;
        QList<int> sizes;
        int sideMinimum, listMinimum, icon;
    } cases[] = {{1000, {190, 570, 240}, 240, 130, 36},
                 {1500, {195, 1005, 300}, 270, 150, 52},
                 {2560, {230, 2010, 320}, 270, 150, 52}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // A page as wide as the three panels, so that the splitter keeps them as given.
        ws->resize(c.sizes[0] + c.sizes[1] + c.sizes[2] + 2 * splitter->handleWidth(), 900);
        QCoreApplication::processEvents();
        ws->fitToWidth(c.width);
        EXPECT_EQ(splitter->sizes(), c.sizes);
        EXPECT_EQ(ws->findChild<QScrollArea*>()->minimumWidth(), c.sideMinimum);
        EXPECT_EQ(splitter->widget(0)->minimumWidth(), c.listMinimum);
        EXPECT_EQ(list->iconSize(), QSize(c.icon, c.icon));
    }
    ws->fitToWidth(0);
    EXPECT_EQ(splitter->sizes(), cases[2].sizes);
}

TEST_F(Page, StatusLineJoinsCursorSnapAndLiveMeasure)
{
    QSignalSpy status(ws.get(), &DraftWorkspace::cursorText);
    emit canvas().cursorMoved(125, 40, QString());
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("X 12,50  Y 4,00 cm"));
    emit canvas().liveLength(QStringLiteral("L 3,00 cm"));
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("X 12,50  Y 4,00 cm  ·  L 3,00 cm"));
    emit canvas().cursorMoved(125, 40, QStringLiteral("ponta"));
    EXPECT_EQ(status.last().at(0).toString(),
              QStringLiteral("X 12,50  Y 4,00 cm  ·  ímã: ponta  ·  L 3,00 cm"));
    emit canvas().liveLength(QString());
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("X 12,50  Y 4,00 cm  ·  ímã: ponta"));
}

// Opens "Mostrar…", toggles the entry with that text and closes the menu.
void toggleInDisplayMenu(DraftWorkspace& ws, const QString& entry)
{
    QTimer::singleShot(0, [entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            if (a->text() == entry)
                a->trigger();
        menu->close();
    });
    ws.showDisplayMenu();
}

TEST_F(Page, DisplayTogglesAreKeptAndFollowTheSizesAction)
{
    EXPECT_FALSE(canvas().displayFlags().perimeter);
    EXPECT_TRUE(canvas().displayFlags().seam);
    toggleInDisplayMenu(*ws, QStringLiteral("Costura de volta (perímetro)"));
    EXPECT_TRUE(canvas().displayFlags().perimeter);
    toggleInDisplayMenu(*ws, QStringLiteral("Tamanhos da gradação"));
    EXPECT_FALSE(action(PageActionId::ShowSizes)->isChecked());
    EXPECT_FALSE(canvas().showSizes());
    make();
    EXPECT_TRUE(canvas().displayFlags().perimeter);
    EXPECT_TRUE(canvas().displayFlags().seam);
    EXPECT_FALSE(action(PageActionId::ShowSizes)->isChecked());
    EXPECT_FALSE(canvas().showSizes());
}

TEST_F(Page, ShortcutsWorkOnlyWhileActive)
{
    QTest::keyClick(&canvas(), Qt::Key_L);
    EXPECT_EQ(canvas().tool(), DraftCanvas::Tool::Line);
    canvas().setDraft(testing_support::rectangleOfLines());
    canvas().selectAll();
    ws->setActive(false);
    for (QAction* a : ws->actions())
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    QTest::keyClick(&canvas(), Qt::Key_S);
    QTest::keyClick(&canvas(), Qt::Key_Delete);
    EXPECT_EQ(canvas().tool(), DraftCanvas::Tool::Line);
    EXPECT_EQ(draft().lines.size(), 4u);
    ws->setActive(true);
    EXPECT_TRUE(canvas().hasFocus());
    QTest::keyClick(&canvas(), Qt::Key_S);
    EXPECT_EQ(canvas().tool(), DraftCanvas::Tool::Select);
}

} // namespace
