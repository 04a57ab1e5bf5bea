// The drafting self test's grading: sizes with a base, a point graded by increment, typed in
// the table, copied, pasted and negated; the grading box with seven sizes, stretched and
// shrunk; compared lengths per size; the graded file and a graded marker.
#include "app/harness/self_tests_drafting.h"
#include "app/shell/modes.h"
#include "marker/document.h"
#include "pattern/file/draft_file.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>

#include <map>
#include <set>

namespace harness {

namespace {

// A size without an entry gives false, so a missing rule is not mistaken for an offset of zero.
bool offsetIs(const PointGrading& g, const char* size, core::Vec2 v)
{
    const auto it = g.find(size);
    return it != g.end() && near(it->second, v, 1e-9);
}

// Adds up the rows without the header, which makes the sum comparable with the height of the
// table's viewport.
int rowsHeight(const QTableWidget* t)
{
    int total = 0;
    for (int r = 0; r < t->rowCount(); ++r)
        total += t->rowHeight(r);
    return total;
}

// The increment field starts no higher than the table ends, both seen from the box.
bool belowTable(const QWidget* increment, const QTableWidget* table, const QWidget* box)
{
    return increment != nullptr && table != nullptr && box != nullptr &&
           increment->mapTo(box, QPoint(0, 0)).y() >=
               table->mapTo(box, QPoint(0, table->height())).y();
}

} // namespace

// --- second half, phase 9: grading a point, the grading box, a graded marker ---------------------
void DraftingTest::grading()
{
    const pattern::Draft kept = draft();
    newRectangles({{{0, 0}, {200, 300}}});
    canvas_->setZoom(1, {100, 150});
    const std::string p = pieceAt({100, 150});
    const QString pid = QString::fromStdString(p);
    // The order matters: increments are counted in steps from the base M, and the table rows
    // follow it, with P in row 0 and G in row 2.
    canvas_->setSizes({"P", "M", "G", "GG"}, "M");
    report(draft().sizes.size() == 4 && draft().baseSize == "M",
           QStringLiteral("tamanhos P M G GG, base M"));
    canvas_->setTool(Tool::Grade);
    canvas_->clickAt({200, 300});
    const int g1 = grade().gradingVertex();
    report(g1 >= 0, QStringLiteral("graduar: clicar no ponto escolhe o ponto"));
    // With 10 mm per step, G is one step above the base and gets +10, GG two steps and +20, P one
    // below and −10. The base has no entry, which leaves three. The 2 covers X and Y together.
    canvas_->fillGradingByIncrement(2, 10);
    const PointGrading filled = canvas_->pointGrading(pid, g1);
    report(filled.size() == 3 && offsetIs(filled, "G", {10, 10}) &&
               offsetIs(filled, "P", {-10, -10}) && offsetIs(filled, "GG", {20, 20}),
           QStringLiteral("incremento 1 cm em X e Y: P −1, G +1, GG +2"));
    // Found by its object name, so renaming the widget would break this lookup. Column 1 holds ΔX.
    auto* table = canvas_->findChild<QTableWidget*>(QStringLiteral("tabelaGradacao"));
    report(table != nullptr && table->rowCount() == 4 && table->item(2, 1) != nullptr &&
               table->item(2, 1)->text().startsWith(QStringLiteral("10")),
           QStringLiteral("tabela mostra G = 10"));
    // Setting the item's text makes the table report a changed item, the same signal a typed value
    // ends in. P's X goes from −10 to −5.
    if (table != nullptr && table->item(0, 1) != nullptr)
        table->item(0, 1)->setText(QStringLiteral("-5"));
    const PointGrading typed = canvas_->pointGrading(pid, g1);
    report(typed.count("P") == 1 && within(typed.at("P").x, -5, 1e-9),
           QStringLiteral("digitar na tabela muda o ponto (P ΔX = −5)"));
    // Copying reads the point chosen at that moment, so it must happen before the click on the
    // other corner. There the pasted G offset (10, 10) has its X negated to (−10, 10), so the left
    // corner grows outward to the left.
    canvas_->copyPointGrading();
    canvas_->clickAt({0, 300});
    const int g2 = grade().gradingVertex();
    canvas_->pastePointGrading(2);
    canvas_->negatePointGrading(0);
    report(g2 != g1 && offsetIs(canvas_->pointGrading(pid, g2), "G", {-10, 10}),
           QStringLiteral("copiar, colar e inverter X no outro canto"));
    gradingBoxLayout(pid, g1, table);
    // The layout check left seven sizes behind. The file and marker checks count on these four.
    canvas_->setSizes({"P", "M", "G", "GG"}, "M");
    grade().selectGradingPoint(pid, g2);
    canvas_->setTool(Tool::CompareMeasures);
    compare().clearLinkGroups();
    // The clicked side runs from x 0 to x 200 at y 300, so its length in the base size is 200 mm.
    canvas_->clickAt({100, 300});
    QCoreApplication::processEvents();
    auto* info = canvas_->findChild<QLabel*>(QStringLiteral("caixaInfo"));
    report(within(compare().linkGroupLength(0, {}), 200, 1e-6),
           QStringLiteral("comparar: lado de cima 20 cm no base"));
    report(info != nullptr && info->text().contains(QStringLiteral("Por tamanho")),
           QStringLiteral("comparar mostra a medida em cada tamanho"));
    compare().clearLinkGroups();
    canvas_->setTool(Tool::Grade);
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("gradacao_032.png"));
    gradedFileAndMarker();
    canvas_->setTool(Tool::Select);
    canvas_->setDraft(kept);
}

void DraftingTest::gradingBoxLayout(const QString& pid, int g1, QTableWidget* table)
{
    // Seven rows need more height than the four before. The point is chosen again, and pending
    // events run, before anything is measured.
    canvas_->setSizes({"PP", "P", "M", "G", "GG", "XG", "SG"}, "M");
    grade().selectGradingPoint(pid, g1);
    QCoreApplication::processEvents();
    const int total = table != nullptr ? rowsHeight(table) : 0;
    auto* increment = canvas_->findChild<QDoubleSpinBox*>(QStringLiteral("gradeIncremento"));
    QFrame* box = canvas_->gradingBox();
    const int viewport = table != nullptr ? table->viewport()->height() : 0;
    // Every row is visible when the viewport is as high as the rows together; one pixel is allowed
    // for rounding.
    report(table != nullptr && table->rowCount() == 7 && viewport >= total - 1,
           QStringLiteral("7 tamanhos: todas as linhas aparecem (%1 de %2 px)")
               .arg(viewport)
               .arg(total));
    report(belowTable(increment, table, box),
           QStringLiteral("a tabela não fica por baixo do Incremento"));
    // Reads the geometry afresh at each call, so the same test serves before and after stretching.
    const auto inside = [this, box] {
        return box != nullptr && canvas_->rect().contains(box->geometry());
    };
    report(inside(), QStringLiteral("a caixa fica inteira dentro da prancheta"));
    shotOf(&window_, QStringLiteral("grade7_0332.png"));
    const QSize s = box != nullptr ? box->size() : QSize();
    // Asks for 150 more pixels of height and accepts 140, which leaves some slack for the layout.
    canvas_->resizeGradingBox(QSize(s.width() + 60, s.height() + 150));
    QCoreApplication::processEvents();
    report(box != nullptr && box->height() >= s.height() + 140,
           QStringLiteral("arrastar o canto estica a caixa para baixo"));
    report(inside(), QStringLiteral("esticada, continua dentro da prancheta"));
    // Too low for seven rows, so the table has to scroll; a scroll bar maximum above 0 means that
    // rows lie outside the view.
    canvas_->resizeGradingBox(QSize(s.width(), 200));
    QCoreApplication::processEvents();
    report(table != nullptr && table->verticalScrollBar()->maximum() > 0,
           QStringLiteral("caixa pequena: a tabela ganha barra de rolagem"));
    report(belowTable(increment, table, box),
           QStringLiteral("caixa pequena: mesmo assim nada fica por cima de nada"));
    auto* grip = canvas_->findChild<QLabel*>(QStringLiteral("gradeEsticar"));
    // The box is still at its small size here, so the double click has something to restore.
    // sendEvent delivers the event directly, and the following processEvents lets the layout
    // settle before the table is measured.
    if (grip != nullptr) {
        const QPointF at(3, 3);
        QMouseEvent e(QEvent::MouseButtonDblClick, at, grip->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grip, &e);
        QCoreApplication::processEvents();
    }
    report(grip != nullptr && table != nullptr && table->viewport()->height() >= total - 1,
           QStringLiteral("duplo clique no canto: volta ao tamanho que mostra tudo"));
}

void DraftingTest::gradedFileAndMarker()
{
    const QString path = QDir(folder_).filePath(QStringLiteral("gradacao.zqmod"));
    QString m;
    pattern::Draft read;
    const bool ok =
        pattern::writeDraftFile(path, draft(), &m) && pattern::readDraftFile(path, read, &m);
    // A graded point can have one entry per size, so collecting vertex names in a set counts
    // points, not entries. Two corners were graded.
    std::set<std::string> graded;
    if (ok && !read.pieces.empty()) {
        for (const pattern::VertexGrading& g : read.pieces.back().graduacao)
            graded.insert(g.vertice);
    }
    report(ok && read.sizes == draft().sizes && read.baseSize == "M" && graded.size() == 2,
           QStringLiteral("salvar e abrir: tamanhos e regras voltam ") + m);
    // Quantities per size: 1 + 2 + 1 + 0 gives the 4 pieces expected from the draft's single
    // rectangle.
    const std::map<std::string, int> grade = {{"P", 1}, {"M", 2}, {"G", 1}, {"GG", 0}};
    const int t1 = markerTabCount();
    const int r4 = window_.sendPiecesToMarker(false, 2, &grade);
    std::map<std::string, int> perSize;
    // Both start at 0, so a missing G cannot pass the comparison of areas.
    double areaP = 0, areaG = 0;
    if (const Document* d = window_.currentDocument()) {
        for (const MarkerPiece& piece : d->pieces()) {
            ++perSize[piece.size];
            if (piece.size == "P")
                areaP = piece.area;
            if (piece.size == "G")
                areaG = piece.area;
        }
    }
    report(r4 == 4 && perSize["P"] == 1 && perSize["M"] == 2 && perSize["G"] == 1 &&
               perSize["GG"] == 0,
           QStringLiteral("Encaixe com a grade: 1 P, 2 M, 1 G, nenhum GG"));
    // By the contour alone, P is 190 wide at its graded side and 290 high, about 56,550 mm²; G is
    // 220 wide and 310 high, about 65,100. The margin of 1000 is well below that difference.
    report(areaG > areaP + 1000, QStringLiteral("no Encaixe, a peça G é maior que a P"));
    // Closes the tab made for this check, so the number of marker tabs is the same as before, then
    // returns to drafting for the caller's remaining steps.
    closeCurrentMarkerTabUnasked();
    report(markerTabCount() == t1, QStringLiteral("aba do encaixe da grade fechada"));
    window_.setMode(Mode::Modelagem);
}

} // namespace harness
