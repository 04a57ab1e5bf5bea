// The drafting self test's seam link: a link from a front's neckline to a collar's foot made
// from the compared groups, its options, the matched notch, the piece panel, the collar that
// follows a longer neckline, the link in the file, its list, its removal and undo.
#include "app/harness/self_tests_drafting.h"
#include "pattern/file/draft_file.h"
#include "ui/pattern/dialogs/seam_link_manager.h"
#include "ui/pattern/seamlinks/seam_link_editor.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace harness {

namespace {

// 400 ms from now, inside the dialog that opens next: `inside` with the dialog, then the
// dialog accepted.
void answerNextDialog(std::function<void(QWidget*)> inside)
{
    // The timer has to be set before the call that opens the dialog, because that call does not
    // return until the dialog closes. The timer then fires from the dialog's own event loop.
    QTimer::singleShot(400, [inside = std::move(inside)] {
        QWidget* modal = QApplication::activeModalWidget();
        // With no dialog open by then there is nothing to answer, and `inside` is not called.
        if (modal == nullptr)
            return;
        inside(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
}

} // namespace

// --- second half, phase 5: a seam link from a front's neckline to a collar's foot ----------------
// The collar's side that follows the neckline, measured in the base size.
double DraftingTest::collarLength(const std::string& collar, const pattern::SeamLink& link) const
{
    // A link without a destination side gives -1, a length that no check can take for a real one.
    if (link.destinoLados.empty())
        return -1;
    return linkSideLength(draft(), QString::fromStdString(collar),
                          QString::fromStdString(link.destinoLados.front()));
}

void DraftingTest::seamLinkNeckToCollar()
{
    newRectangles({{{0, 0}, {200, 300}}, {{400, 0}, {300, 40}}});
    canvas_->setZoom(0.9, {350, 150});
    const std::string front = pieceAt({100, 150});
    const std::string collar = pieceAt({550, 20});
    // The neckline is the front's edge at y = 300 and the foot the collar's edge at y = 0. A
    // negative index means that no such edge was found.
    const int neck = horizontalEdgeAt(draft(), QString::fromStdString(front), 300);
    const int foot = horizontalEdgeAt(draft(), QString::fromStdString(collar), 0);
    report(neck >= 0 && foot >= 0,
           QStringLiteral("vínculo: achei o decote (cima da frente) e o pé da gola"));
    canvas_->selectPiece(QString::fromStdString(front), -1);
    // The notch goes on the neckline before the link exists, so that making the link has one to
    // carry over to the collar.
    if (neck >= 0)
        canvas_->editSelectedPiece("Pique", notchEdgeMiddle(neck), QStringLiteral("t"));
    canvas_->setTool(Tool::CompareMeasures);
    compare().clearLinkGroups();
    // The neckline is the first group and the foot, after the toggle, the second. The order
    // matters: the link runs from the first to the second, so the collar is the piece that
    // changes.
    canvas_->clickAt({100, 300});
    compare().toggleLinkGroup();
    canvas_->clickAt({550, 0});
    auto* linkButton = canvas_->findChild<QPushButton*>(QStringLiteral("vincularCostura"));
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("vinculo_comparar.png"));
    report(linkButton != nullptr && linkButton->isVisible() && linkButton->isEnabled(),
           QStringLiteral("comparar: o botão Vincular aparece com os dois grupos"));
    pattern::SeamLink link;
    QString m;
    const bool built = compare().linkFromGroups(link, &m);
    report(built && link.destinoMolde == collar && link.origem.size() == 1,
           QStringLiteral("vínculo montado pelo Comparar: ") + m);
    const QString folder = folder_;
    // The answer is queued before editLink opens its window. The folder is captured by value, so
    // the lambda does not need the test itself.
    answerNextDialog([folder](QWidget* dialog) {
        dialog->grab().save(QDir(folder).filePath(QStringLiteral("vinculo_opcoes.png")));
    });
    report(seamlinks::editLink(canvas_, draft(), link, true),
           QStringLiteral("janela de opções do vínculo abre e confirma"));
    QString linkId;
    report(canvas_->document()->addSeamLink(link, &m, &linkId), QStringLiteral("vínculo criado"));
    const double length = collarLength(collar, link);
    // The foot was drawn 300 long and must have shrunk to the neckline's 200.
    report(within(length, 200, 0.05),
           QStringLiteral("gola ficou com 20 cm (o decote): %1").arg(length, 0, 'g', -1));
    const pattern::PatternPiece* c = piece(collar);
    // The link reshapes the collar through the drawing, so the piece must still be tied to it and
    // not have become a loose copy.
    report(c != nullptr && c->ligado && !c->detached,
           QStringLiteral("gola continua ligada ao desenho"));
    const std::string firstLink = draft().links.empty() ? std::string() : draft().links[0].id;
    const auto matched =
        c == nullptr
            ? 0
            : std::count_if(c->piques.begin(), c->piques.end(), [&firstLink](const auto& n) {
                  // A notch counts only if it carries this link's id. Without a link the id is
                  // empty and none counts, so the report fails.
                  return !firstLink.empty() && n.vinculo == firstLink;
              });
    report(matched == 1, QStringLiteral("o pique do decote apareceu na gola (piques casados)"));
    linkPanelAndNeckLength(collar, link, linkId);
}

void DraftingTest::linkPanelAndNeckLength(const std::string& collar, const pattern::SeamLink& link,
                                          const QString& linkId)
{
    compare().clearLinkGroups();
    canvas_->setTool(Tool::Select);
    // The selection is dropped and made again so that the panel is filled afresh with the new
    // link. The five rounds of events, 30 ms apart, give it time to be laid out before the
    // picture.
    canvas_->selectPiece(QString(), -1);
    canvas_->selectPiece(QString::fromStdString(collar), -1);
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(30);
    }
    shotOf(&window_, QStringLiteral("vinculo_painel.png"));
    QString panel;
    // The panel's label is recognised by a text it shows; if none matches, the panel text stays
    // empty and the report fails.
    for (const QLabel* label : window_.findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("Área com margem")))
            panel = label->text();
    }
    report(panel.contains(QStringLiteral("Vínculos de costura")),
           QStringLiteral("painel do molde mostra o vínculo: ") + panel.right(120));
    canvas_->setTool(Tool::Select);
    // The piece is deselected first, so that the click on the neckline takes the drawn line and
    // not the piece's side.
    canvas_->selectPiece(QString(), -1);
    click({60, 300});
    report(canvas_->selectedLine() >= 0, QStringLiteral("linha do decote selecionada"));
    QString m;
    report(canvas_->applyLineLength(260, 1, &m), QStringLiteral("decote passa para 26 cm"));
    // Nothing touches the collar directly here: lengthening the neckline from 200 to 260 must
    // carry its foot to 260 as well.
    const double followed = collarLength(collar, link);
    report(within(followed, 260, 0.05),
           QStringLiteral("a gola acompanhou sozinha: %1").arg(followed, 0, 'g', -1));
    // One undo must bring both back, since the collar's change belongs to the same step as the
    // neckline's.
    canvas_->undo();
    report(within(collarLength(collar, link), 200, 0.05),
           QStringLiteral("Ctrl+Z: decote e gola voltam juntos"));
    // The longer neckline is restored, so the file is written with a collar that has already
    // followed its link.
    canvas_->redo();
    const QString path = QDir(folder_).filePath(QStringLiteral("vinculo.mod"));
    QString error;
    report(pattern::writeDraftFile(path, draft(), &error), QStringLiteral("salvar com vínculo"));
    pattern::Draft read;
    const bool ok = pattern::readDraftFile(path, read, &error);
    report(ok && read.links.size() == 1 && read.links.front().destinoMolde == collar &&
               read.fingerprint() == draft().fingerprint(),
           QStringLiteral("abrir: vínculo igual ao salvo"));
    QCoreApplication::processEvents();
    shotOf(&window_, QStringLiteral("vinculo_gola.png"));
    const QString folder = folder_;
    int* failures = &failures_;
    // The check is queued before the list is shown, as with answerNextDialog. It gets the failure
    // counter by pointer, so what it finds is added to this test's own count.
    QTimer::singleShot(400, [failures, folder] { checkLinkList(*failures, folder); });
    seamlinks::showLinks(canvas_, {});
    // The id given when the link was created still has to find it after the undo and redo above.
    report(canvas_->document()->removeSeamLink(linkId) && draft().links.empty(),
           QStringLiteral("apagar vínculo"));
    canvas_->undo();
    report(draft().links.size() == 1, QStringLiteral("Ctrl+Z traz o vínculo de volta"));
}

} // namespace harness
