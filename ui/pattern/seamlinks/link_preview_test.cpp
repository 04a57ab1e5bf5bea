/*
 * Renders the preview off screen and counts pixels of exact theme colours in bands of rows, which
 * tells what was drawn without comparing whole pictures. The fixture rebuilds a collar draft and
 * link for each test; a test alters them and then calls `paint()`, which makes a new widget every
 * time. The bands follow the widget's layout, with the bars centred 78 and 30 px above the bottom
 * edge.
 */
#include "ui/pattern/seamlinks/link_preview.h"

#include <QImage>

#include <gtest/gtest.h>

#include "pattern/ops/seam_link.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/testing/collar_draft.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

namespace {

// Pixels of exactly that colour in a band of rows (all rows by default).
int countColour(const QImage& image, const QColor& colour, int top = 0, int bottom = -1)
{
    if (bottom < 0)
        bottom = image.height() - 1;
    // Both end rows are included. Pixels blended by antialiasing match no pure colour, so drawn
    // shapes are checked against loose minimums.
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

class LinkPreviewPaint : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The application has to exist before `qApp` is used and before a widget is made. Fixing
        // the theme keeps the colours looked up here equal to those painted.
        testing_support::guiApp();
        theme::apply(qApp, theme::Kind::Light);
        draft = testing_support::collarDraft();
        link = testing_support::collarLink();
    }

    QImage paint()
    {
        seamlinks::LinkPreview preview(nullptr, &draft);
        preview.link = link;
        preview.resize(kW, kH);
        return preview.grab().toImage();
    }
    const QColor& colour(int entry) const { return theme::palette()[entry]; }

    static constexpr int kW = 600;
    static constexpr int kH = 300;
    pattern::Draft draft;
    pattern::SeamLink link;
};

TEST_F(LinkPreviewPaint, StretchAndCurveModesDrawThePieceSideAndBars)
{
    for (const pattern::LinkMode mode : {pattern::LinkMode::Alongar, pattern::LinkMode::Curva}) {
        SCOPED_TRACE(static_cast<int>(mode));
        link.modo = mode;
        const QImage image = paint();
        const QString name = mode == pattern::LinkMode::Curva
                                 ? QStringLiteral("previa_curva.png")
                                 : QStringLiteral("previa_alongar.png");
        EXPECT_TRUE(
            image.save(testing_support::picturePath(name, QStringLiteral("ui/pattern/seamlinks"))));
        EXPECT_LT(countColour(image, colour(34)), kW * kH * 9 / 10);       // far from blank
        EXPECT_GT(countColour(image, colour(54), 0, kH - 98), 100);        // the side that follows
        // Rows 219 to 225 enclose the 6 px bar centred at 222. The floor is low because every
        // second side is drawn in a darker teal that does not count.
        EXPECT_GT(countColour(image, colour(53), kH - 81, kH - 75), 300);  // the origin bar
        // The bar is 516 px long and 6 px thick, about 3096 pixels, so half of it may be hidden by
        // marks.
        EXPECT_GT(countColour(image, colour(54), kH - 33, kH - 27), 1500); // the destination bar
    }
}

TEST_F(LinkPreviewPaint, WhatIsMissingIsNotDrawn)
{
    link.destinoMolde = "sumiu";
    EXPECT_EQ(countColour(paint(), colour(34)), kW * kH); // background only

    link = testing_support::collarLink();
    // An id that matches no edge leaves the path empty, and painting stops after the outline. The
    // piece's fill is translucent, so it does not count as teal.
    link.destinoLados = {"a9"};
    QImage image = paint();
    EXPECT_EQ(countColour(image, colour(54)), 0);              // no side, arrow or bar
    EXPECT_EQ(countColour(image, colour(53), kH - 90, kH), 0); // no bars
    EXPECT_GT(countColour(image, colour(38)), 100);            // the piece alone

    link = testing_support::collarLink();
    link.origem = {{"sumiu", "a1", false}};
    image = paint();
    EXPECT_GT(countColour(image, colour(54), 0, kH - 98), 100);
    EXPECT_EQ(countColour(image, colour(53), kH - 81, kH - 75), 0);
    EXPECT_EQ(countColour(image, colour(54), kH - 33, kH - 27), 0);
}

TEST_F(LinkPreviewPaint, JointMarksOnlyWhenNotchesAreMatched)
{
    // The cut line shares the joints' orange and would spoil the zero count at the end.
    link.modo = pattern::LinkMode::Curva; // no cut line
    link.piques = true;
    link.piques_emendas = true;
    const QImage with = paint();
    EXPECT_GT(countColour(with, colour(52), kH - 90, kH - 20), 10); // on both bars
    EXPECT_GT(countColour(with, colour(52), 0, kH - 98), 5);        // and on the side
    link.piques = false;
    EXPECT_EQ(countColour(paint(), colour(52)), 0);
}

TEST_F(LinkPreviewPaint, ADoubleNotchShowsAsTwoStrokes)
{
    link.modo = pattern::LinkMode::Curva; // no cut line
    link.piques_emendas = false;
    pattern::PieceNotch back;
    back.aresta = "a3";
    back.pos = 30;
    draft.findPiece("costas")->piques = {back};
    // Names and end labels in this band are ink too, so the double notch is measured against this
    // picture and not against a fixed number.
    const int single = countColour(paint(), colour(38), kH - 90, kH - 20);
    draft.findPiece("costas")->piques[0].duplo = true;
    const QImage image = paint();
    EXPECT_TRUE(image.save(testing_support::picturePath(QStringLiteral("previa_pique_duplo.png"),
                                                        QStringLiteral("ui/pattern/seamlinks"))));
    // The bars' captions stay; the notch's strokes on both bars come twice.
    EXPECT_GT(countColour(image, colour(38), kH - 90, kH - 20), single + 20);
}

} // namespace
