/*
 * Tests the mould list from the drag payload up to the widget. The payload cases need no widget.
 * The fixture cases first fill a document, then build a list over it and read the cards,
 * rectangles and counts of its view, or send mouse events to that view. Since the cards are a
 * snapshot, the order matters: a change made to the document after the list exists shows only once
 * the event loop has run the delayed rebuild. Expected positions are worked out from the layout's
 * own numbers, such as the 134-pixel column pitch and 15-pixel lines.
 */
#include "ui/marker/mold_list.h"

#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/units/testing/qt_printers.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/foundation/theme.h"
#include "ui/marker/testing/gl_app.h"
#include "ui/testing/widget_pictures.h"

namespace {

using marker_testing::place;
using marker_testing::rectangle;

// Runs the event loop until cond holds or two seconds passed.
template <typename Cond> bool waitUntil(Cond cond)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond() && clock.elapsed() < 2000)
        QTest::qWait(10);
    // The condition is asked once more after the loop, so one that came true during the last wait
    // still counts. It therefore has to bear being called repeatedly.
    return cond();
}

class MoldListTest : public ::testing::Test
{
  protected:
    void SetUp() override { theme::apply(&app, theme::Kind::Light); }

    // A list over the document as it is now, with its view width-fixed.
    MoldListView& makeList(int width = 290, int height = 400)
    {
        // The cards are taken from the document at this point, so a test fills the document first
        // and can read them straight away, without waiting for the refresh delay.
        list = std::make_unique<MoldList>(&doc);
        list->resize(width, height);
        list->show();
        // Delivers the pending show and resize events, so the view has its final width and the
        // card rectangles are settled before a test reads them.
        QApplication::processEvents();
        return *list->view();
    }
    // The list resized so that its view is w pixels wide (the view follows the list's width).
    void setViewWidth(int w)
    {
        // The list's width less the view's is what the frame and any scroll bar take up, and it is
        // added back. With a list of 290 and a view of 280, asking for 154 resizes the list to
        // 164.
        list->resize(w + list->width() - list->view()->width(), list->height());
        QApplication::processEvents();
        // A failed assertion leaves only this helper; the calling test goes on with the wrong
        // width.
        ASSERT_EQ(list->view()->width(), w);
    }
    // Counts per garment for (piece, size) pairs of model M, no pieces.
    void countsOnly(const std::vector<std::pair<std::string, std::string>>& keys)
    {
        // A key in this table is enough to give a card a size line, which then reads 0:0 because
        // no piece exists. That makes card heights easy to control in the layout tests.
        CopiesPerGarment copies;
        for (const auto& [piece, size] : keys)
            copies[{"M", piece, size}] = 1;
        doc.setMolds({}, {}, copies, {}, false);
    }
    // Finds a card by piece name alone, so with several models it gives the first match. The
    // reference points into the view's own vector: look the card up again after a rebuild instead
    // of keeping it.
    const MoldCard& card(const std::string& piece) const
    {
        for (const MoldCard& c : list->view()->cards())
            if (c.piece == piece)
                return c;
        throw std::runtime_error("no card " + piece);
    }
    // Joins the size lines in card order into one string, for example "M 2:3, G 0:1", so one
    // comparison covers sizes, order and both counts.
    static QString lines(const MoldCard& c)
    {
        QStringList out;
        for (const MoldSizeCount& s : c.sizes)
            out << QStringLiteral("%1 %2:%3")
                       .arg(QString::fromStdString(s.size))
                       .arg(s.placed)
                       .arg(s.total);
        return out.join(QStringLiteral(", "));
    }

    // The order of these members matters. The application is there before any widget is made, and
    // members are destroyed in reverse, so the list goes before the document it refers to.
    QApplication& app = testing_support::glApp();
    Document doc;
    std::unique_ptr<MoldList> list;
};

TEST(MoldDragPayload, ThreeNamesSeparatedByUnitSeparator)
{
    // The literals are split because a hex escape takes in every hex digit after it: without the
    // break, the F of FRENTE would be read as part of \x1F. The same goes for the A after \x87
    // below.
    EXPECT_EQ(moldDragPayload("CAMISA", "FRENTE", "M"), QByteArray("CAMISA\x1F"
                                                                   "FRENTE\x1F"
                                                                   "M"));
    // Empty names keep their separators, so the reader still finds three parts.
    EXPECT_EQ(moldDragPayload("", "GOLA", ""), QByteArray("\x1FGOLA\x1F"));
    // UTF-8 names are copied byte for byte.
    EXPECT_EQ(moldDragPayload("CALÇA", "BOLSO", "G"), QByteArray("CAL\xC3\x87"
                                                                 "A\x1F"
                                                                 "BOLSO\x1FG"));
}

TEST(MoldDragPayload, ReaderNeedsTheTypeAndThreeParts)
{
    struct Case
    {
        const char* what;
        const char* type;
        QByteArray bytes;
        bool read;
        MoldDrop drop;
    };
    const std::vector<Case> cases = {
        {"a mould",
         kMoldMimeType,
         "CAMISA\x1F"
         "FRENTE\x1F"
         "M",
         true,
         {"CAMISA", "FRENTE", "M"}},
        {"empty size",
         kMoldMimeType,
         "CAMISA\x1F"
         "GOLA\x1F",
         true,
         {"CAMISA", "GOLA", ""}},
        {"extra part ignored",
         kMoldMimeType,
         "A\x1F"
         "B\x1F"
         "C\x1F"
         "D",
         true,
         {"A", "B", "C"}},
        {"two parts",
         kMoldMimeType,
         "CAMISA\x1F"
         "FRENTE",
         false,
         {}},
        {"other type",
         "text/plain",
         "CAMISA\x1F"
         "FRENTE\x1F"
         "M",
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMimeData data;
        data.setData(QString::fromLatin1(c.type), c.bytes);
        // The type alone decides whether a drag carries a mould. The "two parts" case is thus
        // accepted here and still yields no drop below, so a drop handler has to check both.
        EXPECT_EQ(carriesMold(data), std::string(c.type) == kMoldMimeType);
        const std::optional<MoldDrop> drop = readMoldDrop(data);
        ASSERT_EQ(drop.has_value(), c.read);
        if (drop) {
            EXPECT_EQ(drop->model, c.drop.model);
            EXPECT_EQ(drop->piece, c.drop.piece);
            EXPECT_EQ(drop->size, c.drop.size);
        }
    }
}

TEST_F(MoldListTest, CountsPlacedAgainstAllCopiesPerSize)
{
    doc.setFabricWidth(1000);
    place(doc, {
                   rectangle(100, 100, 100, 100, "FRENTE", "M", "M"),
                   rectangle(100, 100, 300, 100, "FRENTE", "M", "M"),
                   rectangle(100, 100, 500, 100, "FRENTE", "M", "M"), // suppressed below
                   rectangle(100, 100, 700, 1200, "MANGA", "M", "M"), // beyond the fabric
                   rectangle(100, 100, 900, 100, "GOLA", "M", "P"),   // these two overlap
                   rectangle(100, 100, 950, 100, "GOLA", "M", "P"),
                   rectangle(100, 100, 1200, 100, "PUNHO", "M", "M"),
               });
    // Index 2 is the third FRENTE. Suppression works on the selection, so the select has to come
    // first.
    doc.select(2);
    doc.suppressSelection();
    // These are copies per garment, not copies on the marker: they add size lines but do not enter
    // the totals. FRENTE M has 1 here and still shows a total of 3.
    CopiesPerGarment copies = {{{"M", "FRENTE", "M"}, 1}, {{"M", "MANGA", "G"}, 1}};
    doc.setMolds({}, {}, copies, {}, false);
    makeList();

    EXPECT_EQ(lines(card("FRENTE")), "M 2:3");
    EXPECT_FALSE(card("FRENTE").complete());
    EXPECT_EQ(lines(card("MANGA")), "M 0:1, G 0:0"); // G only in the counts table
    // The two GOLA copies are 100 wide and only 50 apart, so each is in conflict and neither
    // counts as placed.
    EXPECT_EQ(lines(card("GOLA")), "P 0:2");
    // PUNHO is missing from the counts table; its piece on the marker is enough for a card. Its x
    // of 1200 does no harm, as the fabric width of 1000 limits y only.
    EXPECT_EQ(lines(card("PUNHO")), "M 1:1");
    EXPECT_TRUE(card("PUNHO").complete());
    EXPECT_FALSE(list->view()->multiModel());
}

TEST_F(MoldListTest, CardsWithOnlyEmptyLinesAreNotComplete)
{
    countsOnly({{"GOLA", "M"}, {"GOLA", "G"}});
    makeList();
    EXPECT_EQ(lines(card("GOLA")), "M 0:0, G 0:0");
    // Comparing placed with total would not be enough, since 0 equals 0 here; a card needs at
    // least one copy to be complete.
    EXPECT_FALSE(card("GOLA").complete());
}

TEST_F(MoldListTest, CardsByModelThenPieceAndTitlesNameModelsWhenThereAreSeveral)
{
    // Placed in the reverse of the expected order, so the sorting shows. FRENTE occurs in two
    // models and must give two cards, which is why the checks below go by index.
    place(doc, {rectangle(50, 50, 100, 100, "MANGA", "CAMISA", "M"),
                rectangle(50, 50, 200, 100, "FRENTE", "CAMISA", "M"),
                rectangle(50, 50, 300, 100, "FRENTE", "CALCA", "M")});
    makeList();
    const auto& cards = list->view()->cards();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].model + "/" + cards[0].piece, "CALCA/FRENTE");
    EXPECT_EQ(cards[1].model + "/" + cards[1].piece, "CAMISA/FRENTE");
    EXPECT_EQ(cards[2].model + "/" + cards[2].piece, "CAMISA/MANGA");
    EXPECT_TRUE(list->view()->multiModel());
}

// Numbered pieces, as a cutter file gives them, in the order people count them.
TEST_F(MoldListTest, NumberedPiecesInNaturalOrder)
{
    std::vector<MarkerPiece> pieces;
    for (const char* n : {"10", "2", "100", "1", "11"})
        pieces.push_back(
            rectangle(50, 50, 100, 100, std::string("GEMINI #") + n, "GEMINI", ""));
    place(doc, pieces);
    makeList();
    std::vector<std::string> order;
    for (const MoldCard& c : list->view()->cards())
        order.push_back(c.piece);
    // Digits compare by value; plain text order would give 1, 10, 100, 11, 2.
    EXPECT_EQ(order, (std::vector<std::string>{"GEMINI #1", "GEMINI #2", "GEMINI #10",
                                               "GEMINI #11", "GEMINI #100"}));
}

TEST_F(MoldListTest, LongTitlesStayTellableApartAndTheTooltipHasThemWhole)
{
    place(doc, {rectangle(50, 50, 100, 100, "REGULAR TEESL BK", "MEN_CLASSIC_TEE", "42"),
                rectangle(50, 50, 200, 100, "REGULAR TEESL FR", "MEN_CLASSIC_TEE", "42")});
    makeList();
    MoldListView* view = list->view();
    const auto& cards = view->cards();
    ASSERT_EQ(cards.size(), 2u);
    const QFont font = view->titleFont();
    const QString bk = view->shownTitle(cards[0], font);
    const QString fr = view->shownTitle(cards[1], font);
    // The two names differ only in their last two letters. Eliding in the middle keeps both ends,
    // whereas cutting off the end could make the titles equal.
    EXPECT_NE(bk, fr);
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(bk), 116);
    EXPECT_TRUE(
        view->toolTipAt(cards[1].rect.center()).startsWith(QStringLiteral("REGULAR TEESL FR\n")));
    // The y of 2 lies in the 6-pixel margin above the first row, so no card is hit whatever the
    // number of columns.
    EXPECT_TRUE(view->toolTipAt(QPoint(cards[1].rect.right() + 40, 2)).isEmpty());
}

TEST_F(MoldListTest, OutlineComesFromTheFirstMouldThenFromAPiece)
{
    // The contours differ in their number of points, so the size of a card's outline tells which
    // mould it came from.
    const std::vector<core::Vec2> two = {{0, 0}, {10, 0}};
    const std::vector<core::Vec2> tri = {{0, 0}, {10, 0}, {0, 10}};
    place(doc,
          {rectangle(40, 20, 100, 100, "A", "M", "P"), rectangle(40, 20, 200, 100, "B", "M", "P"),
           rectangle(40, 20, 300, 100, "C", "M", "P")});
    doc.setMolds({{"M", "A", "G", two, {}}, {"M", "A", "P", tri, {}}, {"M", "B", "P", {}, {}}}, {},
                 {}, {}, false);
    makeList();
    // A: the first mould of A, whatever its size, even with two points (then no drawing).
    EXPECT_EQ(card("A").outline.size(), 2u);
    // B: its mould has no contour, so the piece's own one.
    EXPECT_EQ(card("B").outline, doc.pieces()[1].contour);
    // C: no mould at all.
    EXPECT_EQ(card("C").outline, doc.pieces()[2].contour);
}

TEST_F(MoldListTest, ColumnsFollowTheWidth)
{
    countsOnly({{"A", "M"}, {"B", "M"}, {"C", "M"}});
    struct Case
    {
        int width;
        std::vector<int> lefts;
    };
    // The list's own minimum width leaves a view of 154 pixels, one column.
    const std::vector<Case> cases = {
        {154, {6, 6, 6}}, {273, {6, 6, 6}}, {274, {6, 140, 6}}, {408, {6, 140, 274}}};
    // One view serves all the widths, so each case also checks that a resize lays the cards out
    // again. A further column needs its full pitch: 6 + 2 x 134 = 274 gives two, 273 still one,
    // and 6 + 3 x 134 = 408 three.
    MoldListView& view = makeList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        setViewWidth(c.width);
        std::vector<int> lefts;
        for (const MoldCard& card : view.cards())
            lefts.push_back(card.rect.left());
        if (c.width == 274) { // two columns of equal height: the third card goes left
            EXPECT_EQ(view.cards()[2].rect.top(), 6 + 93 + 6);
        }
        EXPECT_EQ(lefts, c.lefts);
    }
}

TEST_F(MoldListTest, MasonryTakesTheShortestColumnAndSetsTheMinimumHeight)
{
    // Heights 108, 93, 93, 108, 93 (two, one, one, two and one size lines).
    countsOnly(
        {{"A", "P"}, {"A", "M"}, {"B", "M"}, {"C", "M"}, {"D", "P"}, {"D", "M"}, {"E", "M"}});
    MoldListView& view = makeList();
    setViewWidth(274);
    std::vector<int> columns, heights;
    for (const MoldCard& card : view.cards()) {
        // Turns a left edge back into a column index: 6 gives 0 and 140 gives 1.
        columns.push_back((card.rect.left() - 6) / 134);
        heights.push_back(card.rect.height());
    }
    EXPECT_EQ(heights, (std::vector<int>{108, 93, 93, 108, 93}));
    // Each card goes to the column whose next free top is higher up. After A and B these are 120
    // and 105, so C goes right (204); D then goes left (234), and E right again because 204 is
    // less than 234.
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 1, 0, 1}));
    // Column 0: 6 + 108 + 6 + 108 + 6 = 234; column 1: 6 + 3 x (93 + 6) = 303.
    EXPECT_EQ(view.minimumHeight(), 303 + 6);
}

TEST_F(MoldListTest, HitTestFindsTheSizeLineOrTheFirstSize)
{
    countsOnly({{"A", "P"}, {"A", "M"}, {"A", "G"}, {"B", ""}});
    MoldListView& view = makeList();
    const QRect a = view.cards()[0].rect;
    struct Case
    {
        const char* what;
        QPoint p;
        std::string size;
    };
    // Size lines start 72 pixels below the card's top. The third-line point is at 109, and (109 -
    // 72) / 15 = 2 in whole numbers, the index of G. The card is 72 + 45 + 6 = 123 high, so the
    // last point falls in the 6 pixels below the lines.
    const std::vector<Case> cases = {
        {"drawing", a.topLeft() + QPoint(60, 30), "P"},
        {"title", a.topLeft() + QPoint(20, 60), "P"},
        {"first line", a.topLeft() + QPoint(20, 72 + 7), "P"},
        {"third line", a.topLeft() + QPoint(20, 72 + 30 + 7), "G"},
        {"bottom margin", a.bottomLeft() + QPoint(20, -1), "P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Preset so that a hit which fails to write the size is noticed.
        std::string size = "unchanged";
        const MoldCard* hit = view.hitTest(c.p, size);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->piece, "A");
        EXPECT_EQ(size, c.size);
    }
    std::string size = "unchanged";
    // Three pixels past the right edge is inside the 6-pixel gap between columns. A miss must
    // leave the caller's string untouched.
    EXPECT_EQ(view.hitTest(a.topRight() + QPoint(3, 0), size), nullptr);
    EXPECT_EQ(size, "unchanged");
}

TEST_F(MoldListTest, ClickAsksForThePieceAndADragEmitsNothing)
{
    place(doc, {rectangle(100, 60, 100, 100, "FRENTE", "CAMISA", "M"),
                rectangle(100, 60, 300, 100, "FRENTE", "CAMISA", "G")});
    MoldListView& view = makeList();
    std::vector<std::string> requests;
    QObject::connect(list.get(), &MoldList::pieceRequested,
                     [&](std::string m, std::string p, std::string s) {
                         requests.push_back(m + "/" + p + "/" + s);
                     });
    std::vector<QByteArray> drags;
    // Takes the place of QDrag::exec, which would hold the test in its own event loop. The payload
    // is copied out before the drag is deleted.
    view.setDragRunner([&](QDrag* drag) {
        drags.push_back(drag->mimeData()->data(QString::fromLatin1(kMoldMimeType)));
        delete drag;
    });
    const QRect r = view.cards()[0].rect;
    const QPoint onG = r.topLeft() + QPoint(30, 72 + 15 + 7); // sizes are M, G
    const int far = QApplication::startDragDistance();

    QTest::mousePress(&view, Qt::LeftButton, {}, onG);
    // One pixel short of the drag distance, so the press stays a click and the release asks for
    // the piece.
    QTest::mouseMove(&view, onG + QPoint(far - 1, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, onG + QPoint(far - 1, 0));
    EXPECT_EQ(requests, std::vector<std::string>{"CAMISA/FRENTE/G"});
    EXPECT_TRUE(drags.empty());

    requests.clear();
    QTest::mousePress(&view, Qt::LeftButton, {}, onG);
    // The two offsets add up to exactly the drag distance, for example 5 + 5 = 10, though the
    // straight line is only about 7. The drag therefore starts at the threshold itself, measured
    // as the sum of both axes.
    QTest::mouseMove(&view, onG + QPoint(far / 2, far - far / 2));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, onG + QPoint(far, 0));
    // A press that turned into a drag must not count as a click on release too, or a drop would
    // also request the piece.
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(drags, std::vector<QByteArray>{QByteArray("CAMISA\x1F"
                                                        "FRENTE\x1FG")});

    QTest::mousePress(&view, Qt::RightButton, {}, onG);
    QTest::mouseRelease(&view, Qt::RightButton, {}, onG);
    EXPECT_TRUE(requests.empty());
}

TEST_F(MoldListTest, DragImageShowsTheOutlineOnlyWithThreePoints)
{
    doc.setMolds({{"M", "A", "P", {{0, 0}, {10, 0}}, {}},
                  {"M", "B", "P", {{-50, -20}, {50, -20}, {50, 20}, {-50, 20}}, {}}},
                 {}, {{{"M", "A", "P"}, 1}, {{"M", "B", "P"}, 1}}, {}, false);
    MoldListView& view = makeList();
    for (const auto& [piece, drawn] : {std::pair{"A", false}, std::pair{"B", true}}) {
        SCOPED_TRACE(piece);
        // This drag is never run, so the test owns it and deletes it at the end of each pass,
        // while the view still exists.
        std::unique_ptr<QDrag> drag(view.makeDrag(card(piece), "P"));
        const QImage image = drag->pixmap().toImage();
        EXPECT_EQ(image.size(), QSize(72, 48));
        EXPECT_EQ(drag->hotSpot(), QPoint(36, 24));
        // B is centred on the origin, so its drawing covers the middle of the image. Being 100 x
        // 40, it is flatter than the 72 x 48 image and leaves the corner checked below
        // transparent.
        EXPECT_EQ(image.pixelColor(36, 24).alpha() > 0, drawn);
        EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    }
}

TEST_F(MoldListTest, EmptyDocumentShowsThePlaceholderAndOffersNothing)
{
    MoldListView& view = makeList(200, 200);
    EXPECT_TRUE(view.cards().empty());
    int requests = 0;
    QObject::connect(list.get(), &MoldList::pieceRequested, [&] { ++requests; });
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(requests, 0);
    EXPECT_TRUE(testing_support::savePicture(*list, QStringLiteral("mold_list_empty.png")));
}

TEST_F(MoldListTest, DocumentSignalsRebuildOnceAfterTheBurst)
{
    place(doc, {rectangle(100, 60, 100, 100, "FRENTE", "M", "M")});
    MoldListView& view = makeList();
    EXPECT_EQ(lines(card("FRENTE")), "M 1:1");
    doc.applyState(0, PieceState{100, 2000});  // parked beyond the fabric
    // No events have been processed since the change, so the refresh timer cannot have fired,
    // however slow the machine is.
    EXPECT_EQ(lines(card("FRENTE")), "M 1:1"); // not yet
    // The card is looked up anew on each try, because the rebuild replaces the cards.
    EXPECT_TRUE(waitUntil([&] { return lines(card("FRENTE")) == "M 0:1"; }));
    (void)view;
}

TEST_F(MoldListTest, Picture)
{
    doc.setFabricWidth(1000);
    std::vector<MarkerPiece> pieces;
    const std::vector<core::Vec2> front = {
        {-120, -80}, {90, -80}, {120, -20}, {120, 80}, {-120, 80}};
    int x = 150;
    for (const char* size : {"P", "M", "G"}) {
        MarkerPiece p = rectangle(240, 160, x, 100, "FRENTE", "CAMISA", size);
        p.contour = front;
        // Has to follow the new contour, so that what the piece derives from it matches the
        // five-point shape and not the rectangle.
        p.updateOutline();
        pieces.push_back(p);
        pieces.push_back(rectangle(80, 300, x + 200, 400, "MANGA", "CAMISA", size));
        x += 400;
    }
    pieces.push_back(rectangle(60, 60, 100, 1300, "BOLSO", "CAMISA", "M")); // off the fabric
    place(doc, pieces);
    // Gives BOLSO a second line, G 0:0, beside M 0:1 for the piece off the fabric. The picture
    // thus shows an unfinished card next to the complete FRENTE and MANGA.
    doc.setMolds({}, {}, {{{"CAMISA", "BOLSO", "G"}, 1}}, {}, true);
    makeList(290, 420);
    EXPECT_TRUE(testing_support::savePicture(*list, QStringLiteral("mold_list.png")));
}

} // namespace
