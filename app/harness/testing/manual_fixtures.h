// The inputs of the manual's picture series and of the digitizing self test, made by the
// project's own code: a graded trouser pattern (front and back, as the trouser plot file of
// self_test_fixtures.h lays them), a front drawing for its technical sheet, and photos of
// paper shirt pieces drawn by the digitizing tests' scene painter: on the semicircle board,
// on the plain dark panel, without a board, and stand-ins for the board photos whose piece
// counts the engine measurements expect.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <string>
#include <utility>
#include <vector>

#include "app/harness/testing/self_test_fixtures.h"
#include "digitize/testing/photos.h"
#include "pattern/draft.h"
#include "pattern/ops/testing/piece_fixture.h"

namespace testing_support {

// The trouser halves of trouserPlt() in size 40, graded to 38 and 42 by 10 mm at the side
// seam and the waist, with a straight grain line and notches at the knee.
inline pattern::Draft trouserDraft()
{
    pattern::Draft d;
    double x = 0;
    for (const bool back : {true, false}) {
        std::vector<core::Vec2> corners = trouserOutline(20, back);
        for (core::Vec2& c : corners)
            c.x += x;
        pattern::PatternPiece p = pattern::testing::polygonPiece(corners);
        p.id = back ? "traseiro" : "dianteiro";
        p.nome = back ? "Traseiro" : "Dianteiro";
        p.par = true; // a left and a right half

        // The crotch curve, from the waist's inner end to the inside leg.
        pattern::PieceEdge& crotch = p.arestas[5];
        crotch.tipo = pattern::LineKind::Curva;
        crotch.c1 = {corners[5].x - 20, corners[5].y - 140};
        crotch.c2 = {corners[6].x + 10, corners[6].y + 90};
        const double mid = (corners[0].x + corners[1].x) / 2;
        p.fio = {{mid, 120}, {mid, 900}, pattern::GrainMode::Reto};
        for (const char* edge : {"a2", "a8"}) {
            pattern::PieceNotch n;
            n.aresta = edge;
            n.pos = 260;
            p.piques.push_back(n);
        }
        for (const char* vertex : {"v2", "v3", "v4", "v5"}) {
            pattern::VertexGrading g;
            g.vertice = vertex;
            g.deslocamentos = {{"38", {-10, 0}}, {"42", {10, 0}}};
            p.graduacao.push_back(g);
        }
        d.addPiece(p);
        x += 420;
    }
    d.setSizes({"38", "40", "42"}, "40");
    return d;
}

// A line drawing of the trousers from the front, for the technical sheet.
inline QImage trouserFrontDrawing()
{
    QImage image(600, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 30, 30), 4));
    const QPolygonF trousers = QPolygonF{} << QPointF(170, 60) << QPointF(430, 60)
                                           << QPointF(470, 740) << QPointF(330, 740)
                                           << QPointF(300, 260) << QPointF(270, 740)
                                           << QPointF(130, 740);
    painter.drawPolygon(trousers);
    painter.drawLine(QPointF(170, 110), QPointF(430, 110)); // waistband
    painter.setPen(QPen(QColor(30, 30, 30), 2, Qt::DashLine));
    painter.drawLine(QPointF(300, 110), QPointF(300, 230)); // fly
    painter.drawLine(QPointF(235, 110), QPointF(205, 200)); // pockets
    painter.drawLine(QPointF(365, 110), QPointF(395, 200));
    return image;
}

namespace manual_photos {

using namespace digitize::fixtures;

// A shirt sleeve: a cap narrowing to the cuff, in board centimetres.
inline PaperPiece sleeve(double x, double y, double w, double h)
{
    const QPolygonF p = QPolygonF{} << QPointF(x, y) << QPointF(x + w, y)
                                    << QPointF(x + w - w / 7, y + h) << QPointF(x + w / 7, y + h);
    return plainPiece(p, {p[0], p[1], p[2], p[3]});
}

// A collar stand: a band narrower at its bottom.
inline PaperPiece collar(double x, double y, double w, double h)
{
    const QPolygonF p = QPolygonF{} << QPointF(x, y) << QPointF(x + w, y)
                                    << QPointF(x + w - 2, y + h) << QPointF(x + 2, y + h);
    return plainPiece(p, {p[0], p[1], p[2], p[3]});
}

// Front, back, sleeve and cuff of a shirt, laid out within 132 × 70 cm.
inline std::vector<PaperPiece> shirtPieces()
{
    return {armholePiece(6, 6, 30, 58, 10, 20, 0), armholePiece(42, 6, 32, 60, 10, 20, 0),
            sleeve(80, 8, 40, 42), rectanglePiece(84, 56, 26, 7)};
}

// The semicircle board with the shirt's four pieces.
inline Scene semicircleShirt()
{
    Scene s;
    s.pieces = shirtPieces();
    s.boardToPhoto = boardView(templateW, templateH, 16.0, 15.52, 3.0, 2500, 1500);
    s.photo = paintPhoto(
        2500, 1500, s.boardToPhoto, [](QPainter& p) { paintSemicircleBoard(p, discCmDiameter); },
        s.pieces, 17);
    return s;
}

// The plain panel with the shirt and its collar: five pieces.
inline Scene panelShirt()
{
    std::vector<PaperPiece> pieces = {armholePiece(8, 8, 30, 60, 10, 20, 0),
                                      armholePiece(44, 8, 32, 62, 10, 20, 0),
                                      sleeve(84, 8, 42, 44), rectanglePiece(84, 60, 26, 8),
                                      collar(115, 60, 20, 9)};
    return panelScene(std::move(pieces));
}

// The shirt's pieces on a table, photographed as wide as the board's reference rectangle.
inline Scene shirtWithoutBoard()
{
    return flatScene(templateW, 80, shirtPieces(), 15.0);
}

// A panel photo of seven pieces among which, in pixels of the straightened photo (20 px/cm,
// the panel's edge 12 px outside it), the pieces under (1790, 1285) and (600, 849).
inline Scene panelSevenPieces()
{
    std::vector<PaperPiece> pieces = {
        rectanglePiece(6, 5, 26, 30),
        discPiece(QPointF(48, 20), 13),
        lPiece(66, 5, 28, 30, 12),
        armholePiece(100, 5, 34, 36, 10, 14, 0),
        notchedRectangle(16, 40, 30, 38, {15.0}, {19.0}), // holds (600, 849): (30.6, 43.05) cm
        rectanglePiece(74, 46, 32, 32),                   // holds (1790, 1285): (90.1, 64.85) cm
        collar(112, 50, 24, 12)};
    return panelScene(std::move(pieces));
}

// White paper on the panel: four pieces.
inline Scene panelWhitePaper()
{
    Scene s;
    s.pieces = {armholePiece(10, 8, 30, 60, 10, 20, 0), armholePiece(48, 8, 32, 62, 10, 20, 0),
                sleeve(88, 8, 40, 44), rectanglePiece(92, 60, 26, 8)};
    s.boardToPhoto = boardView(panelW, panelH, 15.0, 14.7, 1.5, 2600, 1700);
    s.photo = paintPhoto(2600, 1700, s.boardToPhoto, paintPanel, s.pieces, 23, whitePaper());
    return s;
}

// The board photos made here under the names the engine measurements look for; the others
// of those names are left out.
inline std::vector<std::pair<const char*, Scene (*)()>> boardPhotoStandIns()
{
    return {{"quadro_escuro_vs3_gola.jpg", panelSevenPieces},
            {"quadro_vs3_papel_branco_4moldes.jpg", panelWhitePaper}};
}

} // namespace manual_photos

} // namespace testing_support
