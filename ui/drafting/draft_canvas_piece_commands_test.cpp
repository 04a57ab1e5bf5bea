/*
 * Runs the canvas commands that act on whole pieces and their notches, and checks what they leave
 * behind. A typical test loads a small draft, selects a piece and perhaps one of its sides, calls
 * a command, then reads the draft, the undo count, the last step's label and the messages.
 * Selection has to come first, because the commands on existing pieces take their target from it
 * and not from an argument. Refusals are checked as well as successes: by return value, by
 * wording, and often by whether an undo step was added.
 */
#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/testing/piece_scenes.h"

#include "core/geometry/geom.h"
#include "pattern/piece_geometry.h"

namespace {

using testing_support::box;
using testing_support::CanvasTest;
using testing_support::namedPiece;

// Measures the outline derived from the piece, not its stored fields, so a test sees where the
// piece ends up after a move, mirror or turn.
core::geom::Bounds boundsOf(const pattern::PatternPiece& piece)
{
    return core::geom::bbox(pattern::pieceOutline(piece, 0.05));
}

class PieceCommands : public CanvasTest
{
  protected:
    // Replaces the whole draft, so a loop can call it again for a fresh start. Messages are
    // cleared last, which lets messages.last() and isEmpty() speak only for the commands under
    // test.
    void pieces(std::vector<pattern::PatternPiece> list)
    {
        pattern::Draft d;
        for (pattern::PatternPiece& p : list)
            d.addPiece(std::move(p));
        canvas->setDraft(d);
        messages.clear();
    }
    // The index must be that of an existing piece; nothing here checks it.
    QString id(int i) const { return QString::fromStdString(draft().pieces[size_t(i)].id); }
};

TEST_F(PieceCommands, OppositeSideBesideItsSourceOrPastACrowd)
{
    struct Case
    {
        const char* what;
        bool neighbour; // a third piece where the opposite would stand
        double left;    // x of the opposite's left edge
    };
    // The source's contour spans 0 … 100: the opposite mirrors about x = 120.
    const Case cases[] = {{"alone", false, 140}, {"crowded", true, 350 + 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<pattern::PatternPiece> list = {namedPiece("Costas", box(0, 0, 100, 200))};
        if (c.neighbour)
            list.push_back(namedPiece("Vizinho", box(200, 50, 150, 100), 0));
        pieces(list);
        canvas->selectPiece(id(0), -1);
        ASSERT_EQ(canvas->addOppositeSide(), 1);
        // The command appends its result, so the opposite is the last piece, with or without the
        // neighbour.
        const pattern::PatternPiece& made = draft().pieces.back();
        EXPECT_EQ(made.nome, "Costas (oposto)");
        EXPECT_EQ(made.ladoOpostoDe, draft().pieces[0].id);
        EXPECT_NEAR(boundsOf(made).minX, c.left, 1e-6);
        EXPECT_EQ(lastLabel(), "Lado oposto");
        EXPECT_EQ(canvas->selectedPieceId(), QString::fromStdString(made.id));
    }
}

TEST_F(PieceCommands, OppositeSideOfAPairAndOfAPieceAlreadyPaired)
{
    pattern::PatternPiece pair = namedPiece("Manga", box(0, 0, 100, 200));
    pair.par = true;
    pair.quantidade = 2;
    pieces({pair});
    canvas->selectPiece(id(0), -1);
    ASSERT_EQ(canvas->addOppositeSide(), 1);
    // The original gives up its pair flag because the second half now exists as a piece of its
    // own; the quantity of 2 carries over to that piece unchanged.
    EXPECT_FALSE(draft().pieces[0].par);
    EXPECT_EQ(draft().pieces[1].quantidade, 2);
    EXPECT_TRUE(messages.last().endsWith(QString::fromUtf8(
        "O “par” do original virou os dois moldes à vista: cada um sai 2 vez(es) por roupa no "
        "encaixe.")));
    for (int which : {0, 1}) { // the source now has its opposite; the opposite is one
        SCOPED_TRACE(which);
        const std::size_t steps = undoCount();
        canvas->selectPiece(id(which), -1);
        EXPECT_EQ(canvas->addOppositeSide(), 0);
        EXPECT_EQ(messages.last(),
                  QString::fromUtf8("Esse molde já tem o lado oposto (ou já é um lado oposto)."));
        EXPECT_EQ(undoCount(), steps + 1) << "the step is recorded all the same";
        EXPECT_EQ(draft().pieces.size(), 2u);
    }
    // An empty id with side -1 clears the selection, which is refused with a different message
    // from the one for a piece already paired.
    canvas->selectPiece({}, -1);
    EXPECT_EQ(canvas->addOppositeSide(), 0);
    EXPECT_EQ(messages.last(),
              QString::fromUtf8("Lado oposto: selecione o molde (clique nele) e use de novo."));
}

TEST_F(PieceCommands, RotateAndMirrorAboutTheSelectionsCentre)
{
    pieces({namedPiece("A", box(0, 0, 100, 50)), namedPiece("B", box(300, 0, 100, 50))});
    const std::size_t start = undoCount();
    EXPECT_FALSE(canvas->rotatePiece(90)) << "nothing selected";
    canvas->selectPieces({id(0), id(1)});
    EXPECT_FALSE(canvas->rotatePiece(0));
    // Both refusals, no selection and a zero angle, leave the undo history alone, unlike the
    // refused opposite side above.
    EXPECT_EQ(undoCount(), start);
    // Mirrored about x = 200 together, the two change places.
    ASSERT_TRUE(canvas->mirrorPiece(true));
    EXPECT_NEAR(boundsOf(draft().pieces[0]).minX, 300, 1e-6);
    EXPECT_NEAR(boundsOf(draft().pieces[1]).minX, 0, 1e-6);
    EXPECT_EQ(lastLabel(), "Espelhar molde");
    ASSERT_TRUE(canvas->rotatePiece(90));
    EXPECT_EQ(lastLabel(), "Girar molde");
    EXPECT_TRUE(messages.isEmpty()) << "unlinked pieces: nothing to report";
    const core::geom::Bounds a = boundsOf(draft().pieces[0]);
    // A quarter turn swaps the 100 × 50 sides, so the width is now 50.
    EXPECT_NEAR(a.maxX - a.minX, 50, 1e-6);
    // A's middle (350, 25) turned about the pair's middle (200, 25).
    EXPECT_NEAR((a.minX + a.maxX) / 2, 200, 1e-6);
    // The offset from the centre, (150, 0), turns into (0, 150), giving y = 25 + 150 = 175. A turn
    // the other way would give -125, so this line also fixes the direction of a positive angle.
    EXPECT_NEAR((a.minY + a.maxY) / 2, 175, 1e-6);
}

TEST_F(PieceCommands, NotchSeriesBySpacingOrCount)
{
    struct Case
    {
        int count;
        double spacing;
        std::vector<double> at; // positions along the 300 mm side
    };
    // By count, n notches split the side into n + 1 equal gaps: 3 on 300 gives 300 / 4 = 75. With
    // a spacing of 299 the first position is already not below 299, and the count of 2 is not used
    // as a fallback.
    const Case cases[] = {{9, 100, {100, 200}},     // spacing wins; 300 is not below 299
                          {3, 0.5, {75, 150, 225}}, // a spacing of 0.5 or less: by count
                          {2, 299, {}},             // nothing fits
                          {0, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " / " << c.spacing);
        pieces({namedPiece("A", box(0, 0, 300, 100))});
        QString error;
        // From the second case on, this relies on pieces() leaving no side selected, since the
        // case before it chose side 0.
        EXPECT_EQ(canvas->addNotchSeries(c.count, c.spacing, &error), 0) << "no side selected";
        EXPECT_EQ(error,
                  QString::fromUtf8("Selecione o molde e clique no lado onde vão os piques."));
        canvas->selectPiece(id(0), 0);
        error.clear();
        const int added = canvas->addNotchSeries(c.count, c.spacing, &error);
        ASSERT_EQ(added, static_cast<int>(c.at.size()));
        std::vector<double> at;
        for (const pattern::PieceNotch& n : draft().pieces[0].piques)
            at.push_back(n.pos);
        // Compared exactly, so number and order along the side count too, not just the values.
        EXPECT_EQ(at, c.at);
        if (added == 0) {
            EXPECT_EQ(error, QString::fromUtf8("Não coube nenhum pique nesse lado."));
        } else {
            EXPECT_EQ(lastLabel(), "Piques em série");
            // Sides are indexed from 0 in selectPiece but numbered from 1 in the message, so side
            // 0 reads "lado 1".
            EXPECT_EQ(messages.last(), QString::fromUtf8("%1 pique(s) no lado 1.").arg(added));
        }
    }
}

TEST_F(PieceCommands, RemovingAndRetypingNotches)
{
    using K = pattern::NotchKind;
    pattern::PatternPiece a = namedPiece("A", box(0, 0, 100, 100));
    a.piques = {testing_support::notch("a1", 50, K::V)};
    pattern::PieceText text;
    text.aresta = "a2";
    text.texto = "A";
    a.textos = {text};
    pattern::PatternPiece b = namedPiece("B", box(200, 0, 100, 100));
    b.piques = {testing_support::notch("a1", 20, K::I), testing_support::notch("a3", 20, K::T)};
    pieces({a, b});
    canvas->setNotchStyle(3, 6, 5, false, 5);
    canvas->selectPiece(id(1), -1);
    // Only B is selected, so its two notches are retyped. The T on a3 becomes X and keeps its
    // side, while A's V stays.
    EXPECT_EQ(canvas->retypeNotches(), 2);
    EXPECT_EQ(draft().pieces[1].piques[1].tipo, K::X);
    EXPECT_EQ(draft().pieces[1].piques[1].aresta, "a3");
    EXPECT_EQ(draft().pieces[0].piques[0].tipo, K::V);
    canvas->selectPiece({}, -1);
    // Three is A's one notch plus B's two. A's text is neither counted nor removed, as the second
    // argument is false.
    EXPECT_EQ(canvas->removeNotches(true, false), 3) << "nothing selected: every piece";
    EXPECT_TRUE(draft().pieces[1].piques.empty());
    EXPECT_EQ(draft().pieces[0].textos.size(), 1u);
    EXPECT_EQ(lastLabel(), "Apagar piques");
    // With no notches left the command returns 0 and records no step.
    const std::size_t steps = undoCount();
    EXPECT_EQ(canvas->removeNotches(true, false), 0);
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(PieceCommands, SeparateSizesLaysOnePiecePerSizeToTheRight)
{
    pattern::Draft d = testing_support::garment();
    d.sizes = {"P", "M", "G"};
    d.baseSize = "M";
    canvas->setDraft(d);
    canvas->selectPiece(QString::fromStdString(draft().pieces[1].id), -1); // the graded sleeve
    QString error;
    // Three sizes give two new pieces, because the base size M is already there as the graded
    // piece. They follow the garment's existing pieces, at indices 4 and 5, in the order of the
    // size list.
    ASSERT_EQ(canvas->separateSizes(&error), 2) << error.toStdString();
    const pattern::PatternPiece& p = draft().pieces[4];
    const pattern::PatternPiece& g = draft().pieces[5];
    EXPECT_EQ(p.nome, "Manga P");
    EXPECT_EQ(g.nome, "Manga G");
    // The copy stands for one fixed size, so it carries no grading of its own.
    EXPECT_TRUE(p.graduacao.empty());
    EXPECT_FALSE(draft().pieces[1].graduacao.empty()) << "the graded piece stays as it was";
    // P and G stand 60 apart, edge to edge, and P lines up with the minY of the source.
    EXPECT_NEAR(boundsOf(g).minX - boundsOf(p).maxX, 60, 1e-6);
    EXPECT_NEAR(boundsOf(p).minY, boundsOf(draft().pieces[1]).minY, 1e-6);
    EXPECT_EQ(lastLabel(), "Separar tamanhos");

    canvas->setSizes({}, {});
    EXPECT_EQ(canvas->separateSizes(&error), 0);
    EXPECT_EQ(error, QString::fromUtf8("A modelagem não tem tamanhos (Gradação › Tamanhos…)."));
}

TEST_F(PieceCommands, FailuresComeBackInTheirOwnWords)
{
    pieces({namedPiece("A", box(0, 0, 100, 100))});
    QString error;
    canvas->selectPiece(id(0), -1);
    EXPECT_FALSE(canvas->closeOnFold(&error));
    EXPECT_EQ(error, QString::fromUtf8("Este molde não foi aberto na dobra."));
    EXPECT_FALSE(canvas->openOnFold(&error));
    EXPECT_EQ(error,
              QString::fromUtf8("Selecione o molde e clique no lado reto onde fica a dobra."));
    // Neither refusal left a step: closing a piece that was never opened, and opening with no side
    // chosen.
    EXPECT_EQ(undoCount(), 0u);
    // A side is needed here as the fold axis; the same call with side -1 was refused above.
    canvas->selectPiece(id(0), 1);
    ASSERT_TRUE(canvas->openOnFold(&error));
    EXPECT_TRUE(draft().pieces[0].dobraAberta);
    EXPECT_EQ(lastLabel(), "Abrir na dobra");
    ASSERT_TRUE(canvas->closeOnFold(&error));
    EXPECT_FALSE(draft().pieces[0].dobraAberta);
    canvas->selectPiece({}, -1);
    EXPECT_FALSE(canvas->pieceToLines(&error));
    EXPECT_EQ(error, QString::fromUtf8("Selecione o molde."));
}

TEST_F(PieceCommands, ImportedOutlinesStartAtTheOriginOfAnEmptyDraft)
{
    pattern::PieceOutline outline;
    outline.name = "Bolso";
    outline.quantity = 2;
    // The points start at (500, 500), so the import has to shift them by -500 both ways to reach
    // the origin.
    outline.points = {{500, 500}, {600, 500}, {600, 620}, {500, 620}};
    const PieceImportStats stats = canvas->importPieces({outline}, {"P", "M", "G"}, "M");
    EXPECT_EQ(stats.pieces, 1);
    ASSERT_EQ(draft().pieces.size(), 1u);
    const core::geom::Bounds b = boundsOf(draft().pieces[0]);
    EXPECT_NEAR(b.minX, 0, 1e-6);
    EXPECT_NEAR(b.minY, 0, 1e-6);
    EXPECT_EQ(draft().pieces[0].quantidade, 2);
    EXPECT_EQ(draft().sizes, (std::vector<std::string>{"P", "M", "G"}));
    EXPECT_EQ(lastLabel(), "Importar moldes");
    // Pieces and size list arrive as a single step, so one undo takes back the whole import.
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(canvas->selectedPieceId(), QString::fromStdString(draft().pieces[0].id));
}

} // namespace
