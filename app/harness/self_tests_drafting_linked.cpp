// The drafting self test's linked pieces: pieces made from the closed areas of a drawing
// follow it when a line moves, keep their hem, undo with it and keep their lines in the file;
// a line made auxiliary detaches the piece that rested on it.
#include "app/harness/self_tests_drafting.h"
#include "pattern/file/draft_file.h"

#include <QApplication>

namespace harness {

// --- phase 8: pieces that follow the drawing -----------------------------------------------------
void DraftingTest::piecesLinkedToTheDrawing()
{
    // Kept in a member and not a local because the phase with the auxiliary line goes on with this
    // drawing and the two piece ids, and gives the old draft back at its end. That phase must run
    // after this one.
    linkedKept_ = keepDraft();
    canvas_->setZoom(1, {300, 200});
    canvas_->setTool(Tool::Rectangle);
    type(QStringLiteral("0;0"));
    type(QStringLiteral("600;400"));
    // The line from (300,0) to (300,400) splits the 600×400 rectangle into two closed areas of
    // 300×400, and the two clicks below fall inside one each.
    canvas_->setTool(Tool::Line);
    type(QStringLiteral("300;0"));
    type(QStringLiteral("300;400"));
    canvas_->cancelStep();
    canvas_->setDefaultAllowance(10);
    canvas_->setTool(Tool::Piece);
    canvas_->clickAt({150, 200});
    canvas_->clickAt({450, 200});
    // The ids are stored only when both pieces exist, so the indexing stays within the list;
    // otherwise the count in the report fails.
    if (pieces() >= 2) {
        pieceA_ = draft().pieces[0].id;
        pieceB_ = draft().pieces[1].id;
    }
    report(pieces() == 2 && isLinked(pieceA_) && isLinked(pieceB_),
           QStringLiteral("moldes novos nascem ligados ao desenho"));
    canvas_->selectPiece(QString::fromStdString(pieceA_), -1);
    // The 30 mm hem is set before the line moves, because the piece is then updated from the
    // drawing and its own margins must outlast that.
    canvas_->editSelectedPiece("Barra", hemAllowanceThirty(), QString());
    canvas_->setTool(Tool::Select);
    canvas_->selectPiece(QString(), -1);
    // Moving the top of the middle line from 300 to 340 turns the halves into trapezoids: (300 +
    // 340) / 2 × 400 = 128000 and (300 + 260) / 2 × 400 = 112000. The sum stays at 240000.
    drag({300, 400}, {{320, 400}, {340, 400}}, {340, 400});
    report(std::abs(area(pieceA_, 0.001) - 128000) < 1e-6 &&
               std::abs(area(pieceB_, 0.001) - 112000) < 1e-6,
           QStringLiteral("mexer na lateral do desenho atualiza os dois moldes (um cresce, o "
                          "outro diminui)"));
    bool hem = false;
    if (const pattern::PatternPiece* a = piece(pieceA_)) {
        for (const pattern::PieceEdge& e : a->arestas)
            hem = hem || e.margem == 30;
    }
    report(hem, QStringLiteral("a margem de 30 mm da barra ficou"));
    // One undo must take back the line and both pieces, returning A to 300 × 400 = 120000.
    canvas_->undo();
    report(std::abs(area(pieceA_, 0.001) - 120000) < 1e-6,
           QStringLiteral("desfazer volta desenho e moldes juntos"));
    const QString path = QDir(folder_).filePath(QStringLiteral("teste_ligados.zqd"));
    workspace_->saveTo(path);
    pattern::Draft read;
    QString error;
    (void)pattern::readDraftFile(path, read, &error);
    // Starting from the not-empty test keeps a file without pieces from passing merely because
    // there was no edge to check. An origem of 0 or more means that the edge still names its line.
    bool edgesKeepLines = !read.pieces.empty();
    if (!read.pieces.empty()) {
        for (const pattern::PieceEdge& e : read.pieces.front().arestas)
            edgesKeepLines = edgesKeepLines && e.origem >= 0;
    }
    report(read.pieces.size() == 2 && edgesKeepLines &&
               read.fingerprint() == draft().fingerprint() && read.pieces.front().ligado,
           QStringLiteral("salvar e abrir: moldes continuam ligados às linhas"));
}

// --- phase 12: the middle line made auxiliary detaches its piece ---------------------------------
bool DraftingTest::isDetached(const std::string& id, bool expected) const
{
    // A missing piece gives false whichever state is expected, so it can't pass as attached.
    const pattern::PatternPiece* p = piece(id);
    return p != nullptr && p->detached == expected;
}

void DraftingTest::auxiliaryLine()
{
    canvas_->setTool(Tool::Select);
    int middle = -1;
    for (const pattern::DraftLine& l : draft().lines) {
        // Both ends must be at x = 300, which holds only because the earlier drag to 340 was
        // undone. If no line matches, middle stays −1 and the report fails.
        if (std::abs(draft().pointPos(l.a).x - 300) < 1e-9 &&
            std::abs(draft().pointPos(l.b).x - 300) < 1e-9)
            middle = l.id;
    }
    const int regionsBefore = canvas_->regionCount();
    click({300, 150});
    canvas_->setLineAuxiliary(true);
    // The line is looked up again by id after the change instead of through a pointer kept from
    // the loop. An auxiliary line no longer bounds an area, so the two halves merge and the region
    // count drops by one.
    const pattern::DraftLine* m = draft().findLine(middle);
    report(middle >= 0 && canvas_->selectedLine() == middle && m != nullptr && m->auxiliar &&
               regionsBefore == canvas_->regionCount() + 1,
           QStringLiteral("linha do meio auxiliar: as duas áreas viram uma"));
    report(isDetached(pieceA_, true),
           QStringLiteral("molde que dependia dela fica marcado como desligado (não some)"));
    // The detached mark has to go with the same undo that makes the line an ordinary one again.
    canvas_->undo();
    report(isDetached(pieceA_, false), QStringLiteral("desfazer: molde ligado de novo"));
    canvas_->setTool(Tool::Line);
    // An open line from the origin gives the picture something in progress; events are processed
    // first so that the window is up to date when it is taken.
    type(QStringLiteral("0;0"));
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("coordenadas.png"));
    canvas_->cancelStep();
    giveBack(linkedKept_);
}

} // namespace harness
