// The pattern-making page in the window: modes Modelagem and Gradação, its commands live only
// on its page, the context toolbar, title, status text and palette, files opened from either
// page, the close question, and pictures of the page with a shirt in each theme.
#include "app/recovery/recovery.h"
#include "app/shell/action_table.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/pattern_page.h"
#include "app/shell/testing/window_fixture.h"
#include "app/shell/top_bar.h"
#include "core/units/units.h"
#include "digitize/window/digitize_dialog.h"
#include "marker/document.h"
#include "pattern/file/draft_file.h"
#include "ui/drafting/testing/piece_scenes.h"
#include "ui/drafting/tools/grade_tool.h"
#include "ui/foundation/command_palette.h"
#include "ui/foundation/context_toolbar.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/draft_workspace.h"
#include "ui/pattern/testing/shirt_draft.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <map>

namespace {

using testing_support::answerNext;
using testing_support::WindowTest;
using A = pattern_page::PageActionId;

class PatternPageInWindow : public WindowTest
{
  protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The page's shortcuts work in the active window.
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        testing_support::waitFor([this] { return window->isActiveWindow(); });
    }
    DraftWorkspace* ws() const { return window->draftWorkspace(); }
    QAction* page(A id) const { return ws()->action(id); }
    void addPoint()
    {
        ws()->canvas()->runEdit("Ponto", [](pattern::Draft& d, std::string&) {
            d.addPoint({1, 1});
            return true;
        });
    }
};

TEST_F(PatternPageInWindow, ModesActivateThePage)
{
    window->actions()->modeActions()[1]->trigger(); // "Gradação (seção da Modelagem)"
    EXPECT_EQ(window->mode(), 0);
    EXPECT_EQ(ws()->section(), 3);
    EXPECT_TRUE(window->topBar()->modeButtons()->button(0)->isChecked());
    EXPECT_TRUE(page(A::Line)->isEnabled());
    EXPECT_FALSE(window->actions()->action(ActionId::Rotate)->isEnabled());
    EXPECT_EQ(window->contextToolbar()->titleLabel()->text(), "Modelagem");
    EXPECT_EQ(window->windowTitle(),
              "Talvora - Sistema de Desenvolvimento de Vestuário — Modelagem sem nome");

    // The page's shortcuts act on the draft, and Ctrl+Z undoes its step.
    QTest::keyClick(ws()->canvas(), Qt::Key_L);
    EXPECT_EQ(ws()->canvas()->tool(), DraftCanvas::Tool::Line);
    EXPECT_EQ(ws()->section(), 0);
    addPoint();
    EXPECT_EQ(window->windowTitle(),
              "Talvora - Sistema de Desenvolvimento de Vestuário — Modelagem sem nome *");
    QTest::keyClick(ws()->canvas(), Qt::Key_Escape);
    QTest::keyClick(ws()->canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(ws()->currentDraft()->points.empty());

    window->setMode(2);
    for (QAction* a : ws()->actions())
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    window->setMode(0);
    EXPECT_TRUE(page(A::Select)->isEnabled());
}

TEST_F(PatternPageInWindow, ToolbarTitleStatusAndPalette)
{
    window->setMode(0);
    QTest::keyClick(ws()->canvas(), Qt::Key_J);
    EXPECT_EQ(ws()->section(), 2);
    QList<QAction*> shown;
    for (QAction* a : window->contextToolbar()->actions())
        if (!a->isSeparator() && !a->text().isEmpty() && a->text() != "Modelagem")
            shown << a;
    EXPECT_TRUE(shown.contains(page(A::SeamAllowance)));
    EXPECT_FALSE(shown.contains(page(A::Line)));

    QLabel* cursor = window->patternPage()->cursorLabel();
    emit ws()->canvas()->cursorMoved(125, 40, QString());
    EXPECT_EQ(cursor->text(), "X 12,50  Y 4,00 cm");
    EXPECT_TRUE(cursor->isVisibleTo(window.get()));
    window->setMode(2);
    EXPECT_FALSE(cursor->isVisibleTo(window.get()));

    window->setMode(0);
    window->openCommandPalette();
    QStringList listed;
    QListWidget* list = window->commandPalette()->list();
    for (int i = 0; i < list->count(); ++i)
        listed << list->item(i)->text();
    window->commandPalette()->hide();
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [](const QString& t) { return t.startsWith("Pique texto"); }));
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [](const QString& t) { return t.startsWith("Modo Encaixe"); }));
    EXPECT_FALSE(std::any_of(listed.begin(), listed.end(),
                             [](const QString& t) { return t.startsWith("Girar 180°"); }));
}

// "Digitalizar foto…" opens the digitize dialog that the window hands the page; a cancelled one
// brings nothing.
TEST_F(PatternPageInWindow, DigitizingAPhotoOpensTheDigitizeDialog)
{
    window->setMode(0);
    bool opened = false;
    answerNext<DigitizeDialog>([&opened](DigitizeDialog* d) {
        opened = true;
        d->reject();
    });
    page(A::DigitizePhoto)->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(ws()->currentDraft()->pieces.empty());
}

TEST_F(PatternPageInWindow, FilesFindTheirPage)
{
    pattern::Draft d = testing_support::rectangleOfLines();
    const QString path = dir.filePath("saia.mod");
    QString error;
    ASSERT_TRUE(pattern::writeDraftFile(path, d, &error));
    // A pattern file opened as a marker (a drop, the command line, the marker's open dialog).
    ASSERT_TRUE(window->openMarkerFile(path));
    EXPECT_EQ(window->mode(), 0);
    EXPECT_EQ(ws()->currentFile(), path);
    EXPECT_EQ(ws()->currentDraft()->lines.size(), 4u);

    // A marker chosen in the pattern page's open dialog opens on the marker page.
    emit ws()->openMarkerRequested(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx"));
    EXPECT_EQ(window->mode(), 2);
    EXPECT_FALSE(window->currentDocument()->pieces().empty());
}

// Autosave names a draft's copy by the draft, so a draft whose tab moves keeps its name.
TEST_F(PatternPageInWindow, UnsavedDraftsKeepTheirIdentityWhereverTheirTabGoes)
{
    window->setMode(0);
    addPoint();
    ws()->newDraft();
    addPoint();
    addPoint();
    const auto idsByPoints = [this] {
        std::map<std::size_t, quint64> ids;
        for (const UnsavedDocument& d : window->patternPage()->unsavedDocuments()) {
            pattern::Draft draft;
            EXPECT_TRUE(pattern::readDraftBytes(d.bytes, draft, nullptr));
            ids[draft.points.size()] = d.id;
        }
        return ids;
    };
    const std::map<std::size_t, quint64> before = idsByPoints();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_NE(before.at(1), before.at(2));
    EXPECT_NE(before.at(1), 0u);
    ws()->tabBar()->moveTab(0, 1);
    EXPECT_EQ(window->patternPage()->unsavedDocuments().front().number, 1);
    EXPECT_EQ(idsByPoints(), before);
}

TEST_F(PatternPageInWindow, ClosingAsksAboutModifiedDrafts)
{
    window->setMode(0);
    addPoint();
    EXPECT_EQ(window->patternPage()->unsavedDocuments().size(), 1);
    EXPECT_EQ(window->patternPage()->unsavedDocuments().front().suffix, "mod");
    QString asked;
    testing_support::answerNext<QMessageBox>([&asked](QMessageBox* box) {
        asked = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    QCloseEvent close;
    QApplication::sendEvent(window.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(asked.startsWith("A modelagem \"sem nome\" tem alterações não salvas."));
}

TEST_F(PatternPageInWindow, AutosaveCopiesDraftsAndRecoveryReopensThem)
{
    addPoint();
    EXPECT_EQ(window->writeBackups(), 1);
    recovery::RecoveryIndex index;
    ASSERT_TRUE(recovery::readIndex(window->sessionDir(), &index));
    ASSERT_EQ(index.itens.size(), 1);
    EXPECT_EQ(index.itens[0].tipo, QStringLiteral("modelagem"));
    EXPECT_EQ(index.itens[0].nome, QStringLiteral("Modelagem sem nome")); // without the " *"

    // A copy left by another session reopens in a draft tab of its own, modified.
    const QString left = dir.filePath(QStringLiteral("recuperacao/20260314-092600-11"));
    QDir().mkpath(left);
    QString error;
    ASSERT_TRUE(pattern::writeDraftFile(QDir(left).filePath("modelagem_1.mod"),
                                        testing_support::rectangleOfLines(), &error));
    QFile indexFile(QDir(left).filePath(recovery::kIndexFile));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly));
    indexFile.write(recovery::indexJson(
        {QDateTime::currentDateTime(), {{"modelagem", "modelagem_1.mod", "/m/saia.mod", "saia"}}}));
    indexFile.close();
    EXPECT_EQ(window->restoreBackups(left), 1);
    EXPECT_EQ(ws()->draftCount(), 2);
    EXPECT_EQ(ws()->currentFile(), QStringLiteral("/m/saia.mod"));
    EXPECT_TRUE(ws()->isModified());
    EXPECT_EQ(ws()->currentDraft()->lines.size(), 4u);
}

// The review's draft: a 20 × 30 cm piece "Molde 1" in sizes P M G (base M); its point 2 lies at
// (200, 0).
pattern::Draft gradedRectangle()
{
    pattern::Draft d;
    d.addPiece(testing_support::namedPiece("Molde 1", testing_support::box(0, 0, 200, 300)));
    d.setSizes({"P", "M", "G"}, "M");
    return d;
}

// Graded to the bound, a draft saves, reopens the same, and its autosave copy recovers the same.
TEST_F(PatternPageInWindow, ADraftGradedToTheBoundSavesReopensAndRecoversTheSame)
{
    units::setCurrent(units::Unit::Cm);
    window->setMode(0);
    DraftCanvas* canvas = ws()->canvas();
    canvas->setDraft(gradedRectangle());
    canvas->setTool(DraftCanvas::Tool::Grade);
    const QString piece = QString::fromStdString(canvas->draft().pieces[0].id);
    canvas->tool<drafting::GradeTool>()->selectGradingPoint(piece, 1);
    auto* table = canvas->findChild<QTableWidget*>(QStringLiteral("tabelaGradacao"));
    table->item(2, 1)->setText(QStringLiteral("999980"));   // G's ΔX: the point at 10 000 000 mm
    table->item(0, 2)->setText(QStringLiteral("-1000000")); // P's ΔY: -10 000 000 mm
    ASSERT_EQ(canvas->pointGrading(piece, 1),
              (PointGrading{{"G", {9999800, 0}}, {"P", {0, -1e7}}}));
    const QJsonObject held = pattern::draftToJson(canvas->draft());
    // The review's value is refused where it is typed and on the page's measure line.
    table->item(2, 1)->setText(QStringLiteral("2000000"));
    const QString refusal =
        QStringLiteral("Medida grande demais: 2000000. A maior aceita é 999.980,00 cm.");
    EXPECT_EQ(ws()->findChild<QLabel*>(QStringLiteral("medidaModelagem"))->text(), refusal);
    EXPECT_EQ(canvas->findChild<QLabel*>(QStringLiteral("gradeRecusa"))->text(), refusal);
    // (A draft that took it could not be saved: the save's refusal would wait for an answer.)
    ASSERT_EQ(pattern::draftToJson(canvas->draft()), held);
    QCoreApplication::processEvents();
    window->grab().save(testing_support::shellPicture(QStringLiteral("gradacao_recusada.png")));

    ASSERT_EQ(window->writeBackups(), 1);
    EXPECT_EQ(window->restoreBackups(window->sessionDir()), 1);
    EXPECT_EQ(ws()->draftCount(), 2);
    EXPECT_EQ(pattern::draftToJson(*ws()->currentDraft()), held);

    const QString path = dir.filePath(QStringLiteral("no_limite.mod"));
    ASSERT_TRUE(ws()->saveTo(path));
    pattern::Draft reopened;
    QString error;
    ASSERT_TRUE(pattern::readDraftFile(path, reopened, &error)) << error.toStdString();
    EXPECT_EQ(pattern::draftToJson(reopened), held);
}

// A copy an older version wrote with a grade beyond the bounds (the review's 2000000 cm) opens
// with the grade at the bound, marked modified and savable, and the recovery says what changed.
TEST_F(PatternPageInWindow, AnOlderCopyWithAGradeBeyondTheBoundsRecoversAtTheBound)
{
    units::setCurrent(units::Unit::Cm);
    pattern::Draft older = gradedRectangle();
    older.pieces[0].graduacao.push_back({"v2", {{"G", {2e7, 0}}}});
    // A session folder beside this window's, left by an instance that died.
    const QString left =
        QFileInfo(window->sessionDir()).dir().filePath(QStringLiteral("20260314-092600-11"));
    QDir().mkpath(left);
    QFile copy(QDir(left).filePath("modelagem_1.mod"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(QJsonDocument(pattern::draftToJson(older)).toJson()); // as autosave wrote it
    copy.close();
    pattern::Draft unread;
    EXPECT_FALSE(pattern::readDraftFile(copy.fileName(), unread, nullptr));
    QFile indexFile(QDir(left).filePath(recovery::kIndexFile));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly));
    indexFile.write(recovery::indexJson(
        {QDateTime::currentDateTime(), {{"modelagem", "modelagem_1.mod", "", "saia"}}}));
    indexFile.close();

    QString said;
    answerNext<QMessageBox>([&](QMessageBox* box) {
        answerNext<QMessageBox>([&](QMessageBox* second) {
            said = second->text();
            second->grab().save(
                testing_support::shellPicture(QStringLiteral("recuperar_ajustado.png")));
            second->button(QMessageBox::Ok)->click();
        });
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Recuperar"))
                b->click();
    });
    window->offerRecovery();
    EXPECT_TRUE(said.contains(QStringLiteral("• saia: molde \"Molde 1\", ponto 2, tamanho G: ΔX "
                                             "2.000.000,00 cm passou a 999.980,00 cm")))
        << said.toStdString();
    ASSERT_EQ(ws()->currentDraft()->pieces.size(), 1u); // in the blank tab the window had
    EXPECT_TRUE(ws()->isModified());
    EXPECT_EQ(
        ws()->canvas()->pointGrading(QString::fromStdString(ws()->currentDraft()->pieces[0].id), 1),
        (PointGrading{{"G", {9999800, 0}}}));
    EXPECT_TRUE(ws()->saveTo(dir.filePath(QStringLiteral("saia.mod"))));
}

// The names and bytes of the entries of a ZIP of stored entries, in file order.
std::map<QString, QByteArray> zipEntries(const QByteArray& zip)
{
    auto u16 = [&](qsizetype at) { return quint16(quint8(zip[at]) | quint8(zip[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    std::map<QString, QByteArray> out;
    qsizetype at = 0;
    while (at + 30 <= zip.size() && u32(at) == 0x04034b50) {
        const qsizetype nameLength = u16(at + 26);
        const qsizetype size = u32(at + 18);
        const qsizetype data = at + 30 + nameLength + u16(at + 28);
        out[QString::fromUtf8(zip.mid(at + 30, nameLength))] = zip.mid(data, size);
        at = data + size;
    }
    return out;
}

TEST_F(PatternPageInWindow, SupportBundlePacksTheDraftsAndTheOpenPatternFile)
{
    QTemporaryDir out;
    qputenv("ZQ_SUPORTE_DIR", QFile::encodeName(out.path()));
    qputenv("ZQ_TEST_RECUPERA", "1");
    // A modified draft never saved, then saia.mod opened in a tab of its own and modified.
    window->setMode(0);
    addPoint();
    const QString saia = dir.filePath(QStringLiteral("saia.mod"));
    QString error;
    ASSERT_TRUE(pattern::writeDraftFile(saia, testing_support::rectangleOfLines(), &error));
    ASSERT_TRUE(window->openPatternFile(saia));
    ASSERT_EQ(ws()->draftCount(), 2);
    addPoint();
    QFile saved(saia);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = saved.readAll();

    answerNext<QInputDialog>([](QInputDialog* d) { d->accept(); });
    window->sendSupportBundle();
    QFile zip(window->lastSupportBundle());
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly)) << zip.fileName().toStdString();
    const std::map<QString, QByteArray> entries = zipEntries(zip.readAll());
    QStringList names;
    for (const auto& [name, bytes] : entries)
        names << name;
    EXPECT_EQ(names, (QStringList{"computador.txt", "descricao.txt",
                                  "modelagem_1_Modelagem sem nome.mod", "modelagem_2_saia.mod",
                                  "modelagem_aberta_saia.mod"}));
    // Each copy reads back as its draft as it is now; the open file as it is on disk.
    const std::pair<const char*, std::size_t> points[] = {
        {"modelagem_1_Modelagem sem nome.mod", 1}, {"modelagem_2_saia.mod", 5}};
    for (const auto& [name, count] : points) {
        pattern::Draft back;
        ASSERT_TRUE(pattern::readDraftBytes(entries.at(name), back, &error)) << name;
        EXPECT_EQ(back.points.size(), count) << name;
    }
    EXPECT_EQ(entries.at("modelagem_aberta_saia.mod"), savedBytes);
    EXPECT_TRUE(entries.at("computador.txt").contains("modo Modelagem"));
    qunsetenv("ZQ_SUPORTE_DIR");
    qunsetenv("ZQ_TEST_RECUPERA");
}

// Pictures of the pattern page with a shirt in the window, for a person to look at.
TEST_F(PatternPageInWindow, PicturesInEachTheme)
{
    window->setMode(0);
    testing_support::draftShirt(*ws());
    ws()->setSection(1);
    settle(200);
    ws()->canvas()->fitToView();
    const std::pair<theme::Kind, const char*> themes[] = {
        {theme::Kind::Light, "modelagem_janela_claro.png"},
        {theme::Kind::Dark, "modelagem_janela_escuro.png"},
        {theme::Kind::Navy, "modelagem_janela_marinho.png"}};
    const auto* side = ws()->findChild<QScrollArea*>(QStringLiteral("painelLateral"));
    ASSERT_NE(side, nullptr);
    for (const auto& [kind, name] : themes) {
        theme::setTheme(kind);
        settle(300);
        EXPECT_TRUE(window->grab().save(testing_support::shellPicture(name)));
        // Long commands of the side panel wrap instead of making it scroll sideways.
        EXPECT_EQ(side->horizontalScrollBar()->maximum(), 0) << name;
    }
    theme::setTheme(theme::Kind::Light);
}

} // namespace
