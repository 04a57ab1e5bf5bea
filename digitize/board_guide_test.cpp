#include "digitize/board_guide.h"

#include "digitize/board.h"
#include "digitize/testing/photos.h"
#include "digitize/vectorize.h"

#include <gtest/gtest.h>

using namespace digitize;
using namespace digitize::fixtures;

namespace {

// A mid-grey floor, about as dark as a floor may be for the plain panel to be found.
const QColor kGreyFloor(120, 120, 118);

} // namespace

TEST(BoardGuide, TellsTheMeasuresOfTheBoards)
{
    struct Case
    {
        const char* name;
        BoardKind kind;
        double semicircleCm, plainWidthCm, plainHeightCm;
        std::vector<const char*> phrases;
    };
    const Case cases[] = {
        {"semicircle board",
         BoardKind::Semicircle,
         2.4,
         141,
         83.5,
         {"semicírculos brancos de 2,4 cm de diâmetro", "retângulo de 132,02 × 74,4 cm",
          "55 em cada lado comprido e 31 em cada lado curto", "a 2 cm ou mais da linha",
          "área útil de 128,0 × 70,4 cm"}},
        // Larger half-discs reach further in: the pieces keep further off.
        {"semicircle board of 5 cm half-discs",
         BoardKind::Semicircle,
         5,
         141,
         83.5,
         {"de 5 cm de diâmetro", "26 em cada lado comprido e 15 em cada lado curto",
          "a 3 cm ou mais da linha", "área útil de 126,0 × 68,4 cm"}},
        {"plain panel",
         BoardKind::Plain,
         2.4,
         141,
         83.5,
         {"de 141,0 × 83,5 cm de fora a fora", "pelo menos 5 cm desse fundo claro",
          "a 2 cm ou mais da borda", "área útil de 137,0 × 79,5 cm"}},
        {"plain panel of the size typed",
         BoardKind::Plain,
         2.4,
         150,
         90,
         {"de 150,0 × 90,0 cm de fora a fora", "área útil de 146,0 × 86,0 cm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.semicircleCm = c.semicircleCm;
        o.plainWidthCm = c.plainWidthCm;
        o.plainHeightCm = c.plainHeightCm;
        const QString text = boardDescription(c.kind, o);
        for (const char* phrase : c.phrases)
            EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n"
                                                                  << text.toStdString();
        EXPECT_TRUE(boardTip(c.kind, o).startsWith(
            QStringLiteral("<p><b>%1</b></p>").arg(boardTitle(c.kind))));
    }
}

// What the help tells about where the pieces go holds: pieces as close to the board's edge
// lines as it allows are traced, and one lying over the half-discs or the panel's edge is not.
TEST(BoardGuide, PiecesAsCloseToTheEdgeAsTheHelpAllowsAreTraced)
{
    const Options options;
    struct Case
    {
        const char* name;
        BoardKind kind;
        Scene (*scene)(const std::vector<PaperPiece>&);
    };
    const Case cases[] = {
        {"semicircle board", BoardKind::Semicircle,
         [](const std::vector<PaperPiece>& pieces) {
             Scene s;
             s.pieces = pieces;
             s.boardToPhoto = boardView(templateW, templateH, 16.0, 15.52, 2.0, 2500, 1500);
             s.photo = paintPhoto(
                 2500, 1500, s.boardToPhoto,
                 [](QPainter& p) { paintSemicircleBoard(p, discCmDiameter); }, s.pieces, 5);
             return s;
         }},
        {"plain panel", BoardKind::Plain,
         [](const std::vector<PaperPiece>& pieces) {
             return framedPanelScene(pieces, plainFloorCm, kGreyFloor, -2.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double w = c.kind == BoardKind::Semicircle ? templateW : panelW;
        const double h = c.kind == BoardKind::Semicircle ? templateH : panelH;
        const double clear = pieceClearanceCm(c.kind, options);
        const Scene s = c.scene({rectanglePiece(clear, clear, 30, 20),
                                 rectanglePiece(w - clear - 30, h - clear - 20, 30, 20),
                                 rectanglePiece(60, 0.4, 20, 14)});
        Result r = detectBoard(s.photo, options);
        ASSERT_EQ(r.plainBoard, c.kind == BoardKind::Plain);
        ASSERT_EQ(r.semicirclesOk, c.kind == BoardKind::Semicircle);
        vectorize(r, options, {});
        EXPECT_EQ(r.outlines.size(), 2u);
        EXPECT_EQ(r.dropped, 1);
    }
}

// The plain panel is found on a mid-grey floor when the photo shows as much of the floor as
// the help asks for, not when the photo ends at the panel's edge.
TEST(BoardGuide, APanelPhotoShowingTheFloorTheHelpAsksForIsFound)
{
    struct Case
    {
        const char* name;
        double floorCm;
        double degrees;
        bool found;
    };
    for (const Case& c :
         {Case{"level", plainFloorCm, 0.0, true}, Case{"turned", plainFloorCm, -2.5, true},
          Case{"without floor", 0.0, 0.0, false}}) {
        SCOPED_TRACE(c.name);
        const Scene s = framedPanelScene(panelScenePieces(), c.floorCm, kGreyFloor, c.degrees);
        EXPECT_EQ(detectBoard(s.photo, Options{}).plainBoard, c.found);
    }
}
