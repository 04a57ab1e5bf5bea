// The drafting self test's digitizing: synthetic photographs of pieces on a dark ground, on
// the drawn semicircle board and on a plain board, found, straightened, measured and brought
// into the draft as pieces.
#include "app/harness/self_tests_drafting.h"
#include "core/settings/settings_store.h"
#include "digitize/board.h"
#include "digitize/vectorize.h"
#include "digitize/window/digitize_dialog.h"

#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace harness {

namespace {

core::geom::Bounds pointsBox(const std::vector<core::Vec2>& points)
{
    return core::geom::bbox(points);
}

// A photo of a 300 × 500 mm rectangle with a V notch and a piece with a curved side, on a
// dark ground, 20 pixels per cm.
QImage twoPiecesPhoto()
{
    // At 20 pixels per cm the width of 2640 pixels stands for 132 cm, and digitizeTwoPieces
    // expects the dialog to arrive at exactly that scale. Changing the size here shifts every
    // measurement taken from the photo.
    QImage photo(2640, 1480, QImage::Format_RGB888);
    photo.fill(QColor(28, 30, 33));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // One drawing unit becomes 2 pixels, which is 1 mm at 20 pixels per cm, so the coordinates
    // below read as millimetres.
    painter.scale(2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(205, 165, 112));
    // The V is 10 mm wide and 10 mm deep and points into the piece from its top side. It therefore
    // leaves the bounding box at 300 × 500, which is what the test measures.
    const QPointF rectangle[] = {{100, 100}, {245, 100}, {250, 110}, {255, 100},
                                 {400, 100}, {400, 600}, {100, 600}};
    painter.drawPolygon(rectangle, 7);
    QPainterPath curved;
    curved.moveTo(600, 200);
    curved.lineTo(1000, 200);
    curved.lineTo(1000, 500);
    // The lower side bends inward: halfway along, y is 0.25·500 + 0.5·380 + 0.25·500 = 440. The
    // corners at y 500 still set the box, so the piece measures 400 × 300.
    curved.quadTo(800, 380, 600, 500);
    curved.closeSubpath();
    painter.drawPath(curved);
    return photo;
}

// The drawn semicircle template, tilted and unevenly scaled, with a 30 × 50 cm piece.
QImage templatePhoto()
{
    QImage photo(2600, 1700, QImage::Format_RGB888);
    photo.fill(QColor(225, 222, 215));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter applies these steps to a point in reverse order. The template's middle (66.01,
    // 37.2) goes to the origin, is scaled to 16 × 15.52 pixels per cm, turned by 3° and placed at
    // the photo's centre. Drawing below is therefore in template centimetres.
    painter.translate(1300, 850);
    painter.rotate(3);
    painter.scale(16, 15.52);
    painter.translate(-66.01, -37.2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 31, 33));
    // The dark ground reaches past the lines the half discs start on: 4.5 cm at the left and
    // right, 4.55 cm above and below.
    painter.drawRect(QRectF(-4.5, -4.55, 141.02, 83.5));
    painter.setBrush(QColor(238, 238, 240));
    // In these four calls the second vector points away from the board's middle: up at y 0, down
    // at y 74.4, left at x 0 and right at x 132.02.
    drawHalfDiscRow(painter, {0, 0}, {1, 0}, {0, -1}, 55, 1.2, 2.4);
    drawHalfDiscRow(painter, {0, 74.4}, {1, 0}, {0, 1}, 55, 1.2, 2.4);
    drawHalfDiscRow(painter, {0, 0}, {0, 1}, {-1, 0}, 31, 1.2, 2.4);
    drawHalfDiscRow(painter, {132.02, 0}, {0, 1}, {1, 0}, 31, 1.2, 2.4);
    painter.setBrush(QColor(205, 165, 112));
    painter.drawRect(QRectF(40, 15, 30, 50));
    return photo;
}

// A plain dark board, slightly turned, with a 30 × 50 and a 20 × 25 cm piece.
QImage plainBoardPhoto()
{
    QImage photo(2600, 1700, QImage::Format_RGB888);
    photo.fill(QColor(222, 220, 214));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // Same reverse order as in templatePhoto: the 141 × 83.5 cm board is centred on (70.5, 41.75),
    // scaled by 15 × 14.7 and turned by −2.5°. At about 2166 × 1319 pixels, the turned board stays
    // inside the photo with light ground on every side.
    painter.translate(1300, 850);
    painter.rotate(-2.5);
    painter.scale(15, 14.7);
    painter.translate(-70.5, -41.75);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(28, 29, 31));
    painter.drawRect(QRectF(0, 0, 141, 83.5));
    painter.setBrush(QColor(205, 165, 112));
    painter.drawRect(QRectF(50, 20, 30, 50));
    painter.setBrush(QColor(240, 240, 238));
    painter.drawRect(QRectF(95, 30, 20, 25));
    return photo;
}

// " W×H" in cm for every outline found.
QString outlineSizes(const digitize::Result& r, std::vector<QSizeF>* sizes)
{
    QString text;
    for (const QPolygonF& outline : r.outlines) {
        const QRectF b = outline.boundingRect();
        const QSizeF cm(b.width() / r.pxPerCm, b.height() / r.pxPerCm);
        text += QStringLiteral(" %1×%2").arg(cm.width(), 0, 'f', 2).arg(cm.height(), 0, 'f', 2);
        sizes->push_back(cm);
    }
    return text;
}

} // namespace

// --- second half, phase 14: digitizing synthetic photographs -------------------------------------
void DraftingTest::digitizing()
{
    // This part goes through the dialog and the canvas; the checks after it call the detection
    // functions directly on generated images.
    digitizeTwoPieces();
    // Detection comes first because vectorize continues on the same result, and outlineSizes then
    // needs both its outlines and its scale.
    digitize::Result drawn = digitize::detectBoard(templatePhoto(), digitize::Options{});
    digitize::vectorize(drawn, digitize::Options{}, {});
    std::vector<QSizeF> sizes;
    const QString v = outlineSizes(drawn, &sizes);
    // The size of the straightened image in cm, for the message alone. Without a scale it becomes
    // 0 instead of a division by zero.
    const double boardW = drawn.pxPerCm > 0 ? drawn.image.width() / drawn.pxPerCm : 0;
    const double boardH = drawn.pxPerCm > 0 ? drawn.image.height() / drawn.pxPerCm : 0;
    report(drawn.boardFound && drawn.semicirclesOk,
           QStringLiteral("quadro desenhado achado pelos semicírculos (%1 × %2 cm)")
               .arg(boardW, 0, 'f', 3)
               .arg(boardH, 0, 'f', 3));
    // One matching outline is enough, so extra ones do not fail the check. The tolerances do catch
    // a remaining tilt: at 3° a 30 × 50 box would be about 30·0.9986 + 50·0.0523 = 32.6 cm wide.
    report(std::any_of(sizes.begin(), sizes.end(),
                       [](QSizeF s) {
                           return within(s.width(), 30, 0.25) && within(s.height(), 50, 0.35);
                       }),
           QStringLiteral("molde de 30 × 50 cm volta certo depois de endireitar (veio%1)").arg(v));
    const QImage plain = plainBoardPhoto();
    // The same photo has to be recognised as a plain board both with automatic choice (0) and with
    // the plain type demanded (2).
    for (int type : {0, 2}) {
        digitize::Options options;
        options.boardType = type;
        digitize::Result r = digitize::detectBoard(plain, options);
        digitize::vectorize(r, options, {});
        std::vector<QSizeF> found;
        const QString text = outlineSizes(r, &found);
        // Counts the outlines near w × h, with tw and th as the tolerances of width and height.
        const auto count = [&found](double w, double h, double tw, double th) {
            return static_cast<int>(std::count_if(found.begin(), found.end(), [=](QSizeF s) {
                return within(s.width(), w, tw) && within(s.height(), h, th);
            }));
        };
        // The two size ranges lie far apart, so one outline cannot be counted twice. Outlines of
        // other sizes do not enter the sum.
        const int m2 = count(30, 50, 0.3, 0.4) + count(20, 25, 0.3, 0.3);
        report(r.boardFound && r.plainBoard,
               QStringLiteral("quadro liso achado (%1): %2")
                   .arg(type == 0 ? QStringLiteral("automático") : QStringLiteral("liso"))
                   .arg(r.message));
        report(m2 == 2,
               QStringLiteral("moldes 30 × 50 e 20 × 25 cm no quadro liso (veio%1)").arg(text));
    }
    // The opposite case: with semicircles demanded, a board without them must be reported neither
    // as a semicircle board nor as a plain one.
    digitize::Options semicircles;
    semicircles.boardType = 1;
    const digitize::Result wrong = digitize::detectBoard(plain, semicircles);
    report(!wrong.semicirclesOk && !wrong.plainBoard,
           QStringLiteral("modo semicírculos não confunde o quadro liso"));
}

void DraftingTest::digitizeTwoPieces()
{
    // Stored before the dialog is created, so that the whole life of the dialog runs with it, and
    // removed again at the end.
    settings::setValue(QStringLiteral("digitalizar/quadro"), false);
    auto dialog = std::make_unique<DigitizeDialog>(&window_);
    dialog->setPhoto(twoPiecesPhoto(), QStringLiteral("Foto teste"));
    report(within(dialog->pixelsPerCm(), 20, 0.01),
           QStringLiteral("escala estimada pela largura do quadro: %1 px/cm")
               .arg(dialog->pixelsPerCm(), 0, 'g', -1));
    dialog->detect();
    const std::vector<pattern::PieceOutline> found = dialog->patternPieces();
    report(found.size() == 2, QStringLiteral("achou os 2 moldes da foto (%1)").arg(found.size()));
    if (found.size() == 2) {
        const core::geom::Bounds b0 = pointsBox(found[0].points);
        const core::geom::Bounds b1 = pointsBox(found[1].points);
        // The order in which the pieces are found is not relied on. The taller box, 500 against
        // 300 mm, is taken as the rectangle.
        const bool firstTaller = b0.maxY - b0.minY > b1.maxY - b1.minY;
        const core::geom::Bounds rect = firstTaller ? b0 : b1;
        const core::geom::Bounds curved = firstTaller ? b1 : b0;
        const double rw = rect.maxX - rect.minX, rh = rect.maxY - rect.minY;
        const double cw = curved.maxX - curved.minX, ch = curved.maxY - curved.minY;
        report(within(rw, 300, 4) && within(rh, 500, 4),
               QStringLiteral("retângulo 300 × 500 mm (veio %1 × %2)")
                   .arg(rw, 0, 'f', 1)
                   .arg(rh, 0, 'f', 1));
        report(within(cw, 400, 4) && within(ch, 300, 4),
               QStringLiteral("peça curva 400 × 300 mm (veio %1 × %2)")
                   .arg(cw, 0, 'f', 1)
                   .arg(ch, 0, 'f', 1));
        // Starting from an empty draft makes the corner count below cover the imported pieces
        // alone.
        canvas_->setDraft(pattern::Draft());
        const PieceImportStats made = canvas_->importPieces(found, {}, {});
        report(made.pieces == 2 && made.notClosed.empty(),
               QStringLiteral("viraram 2 moldes ligados (%1 retas, %2 curvas, %3 piques)")
                   .arg(made.straightLines)
                   .arg(made.curves)
                   .arg(made.notches));
        // The drawn shapes have 7 and 4 corners, 11 together. The limit leaves some room but
        // rejects a traced outline that became a long chain of points.
        int corners = 0;
        for (const pattern::PatternPiece& p : draft().pieces)
            corners += static_cast<int>(p.vertices.size());
        report(corners < 21,
               QStringLiteral("poucos pontos de controle (%1 cantos nos 2 moldes)").arg(corners));
        const int inPhoto = dialog->notchCount();
        // Fails just when the photo had notches and none arrived in the draft. Finding none in the
        // photo passes.
        report(!(inPhoto > 0 && made.notches == 0),
               QStringLiteral("piques: %1 achados na foto, %2 no molde")
                   .arg(inPhoto)
                   .arg(made.notches));
        shotOf(canvas_, QStringLiteral("digitalizado.png"));
        shotOf(dialog.get(), QStringLiteral("digitalizar_janela.png"));
        canvas_->setDraft(pattern::Draft());
    }
    settings::remove({QStringLiteral("digitalizar/quadro")});
}

} // namespace harness
