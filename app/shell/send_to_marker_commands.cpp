/*
 * Turns the pieces of the current draft into numbered copies inside a marker document.
 * sendPiecesToMarker is a chain of checks and questions (busy, pieces, grade, placement, room for
 * a tab), and each of them can end the send with 0 before a marker is touched. The grade comes
 * from chooseGrade, which may open GradeDialog, and the destination from askPlacement; both
 * dialogs block until answered. Only then are the outlines collected per size, built into copies
 * and handed to the document in a single replaceModel call.
 */
#include "app/shell/send_to_marker_commands.h"

#include "app/shell/marker_tabs.h"
#include "app/shell/modes.h"
#include "app/shell/tab_limit_notice.h"
#include "marker/document.h"
#include "ui/foundation/localize.h"
#include "ui/marker/canvas_widget.h"
#include "ui/pattern/draft_workspace.h"
#include "workflow/send_to_marker/send_to_marker.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const char* const kTitle = "Enviar para o Encaixe";

} // namespace

// --- the grade dialog ------------------------------------------------------------------------

GradeDialog::GradeDialog(const std::vector<std::string>& sizes,
                         const std::map<std::string, int>& start, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Grade para o Encaixe"));
    setModal(true);
    // Created without a parent; the scroll area takes ownership in setWidget below.
    auto* rows = new QWidget;
    auto* form = new QFormLayout(rows);
    auto* question = new QLabel(
        tr("Quantas roupas de cada tamanho vão neste encaixe? (0 = não corta esse tamanho)"));
    question->setWordWrap(true);
    form->addRow(question);
    for (const std::string& size : sizes) {
        auto* spin = new QSpinBox;
        spin->setRange(0, 999);
        // Only a size missing from `start` begins at 1; a stored 0 stays 0. With sizes P and M and
        // start {P: 3}, the boxes show 3 and 1.
        const auto at = start.find(size);
        spin->setValue(at != start.end() ? at->second : 1);
        spin->setObjectName(QStringLiteral("grade_") + QString::fromStdString(size));
        // The size's name as plain text, whatever it looks like.
        auto* label = new QLabel(QString::fromStdString(size));
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(spin);
        form->addRow(label, spin);
        // The dialog's widget tree owns the spin boxes; this list only borrows them and keeps the
        // order of the sizes for grade() and spinBox().
        spins_.emplace_back(size, spin);
    }
    // A long size list scrolls instead of growing past the screen.
    auto* scroll = new QScrollArea;
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sideways scrolling is off, so the area must be at least as wide as the rows or their ends
    // would be cut off.
    scroll->setMinimumWidth(rows->sizeHint().width() + 24);
    // A short list gets its own height and a long one stops at 420: rows 300 high ask for 300,
    // rows 900 high ask for 420 and scroll.
    scroll->setMinimumHeight(std::min(rows->sizeHint().height(), 420));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    localize::buttons(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(scroll, 1);
    column->addWidget(buttons);
    // A dialog built with no sizes has no first box, and front() on an empty vector is undefined.
    if (!spins_.empty()) {
        spins_.front().second->setFocus();
        spins_.front().second->selectAll();
    }
}

// The result is a map, so it comes out in byte order of the size names ("M" before "P") and not in
// the order shown.
std::map<std::string, int> GradeDialog::grade() const
{
    std::map<std::string, int> out;
    for (const auto& [size, spin] : spins_)
        out[size] = spin->value();
    return out;
}

QSpinBox* GradeDialog::spinBox(const std::string& size) const
{
    for (const auto& [name, spin] : spins_)
        if (name == size)
            return spin;
    return nullptr;
}

// --- sending ---------------------------------------------------------------------------------

SendToMarkerCommands::SendToMarkerCommands(MarkerTabs* tabs, DraftWorkspace* workspace,
                                           std::function<bool()> busy,
                                           std::function<void(int)> setMode, QWidget* window)
    : QObject(window), tabs_(tabs), workspace_(workspace), busy_(std::move(busy)),
      setMode_(std::move(setMode)), window_(window)
{
}

int SendToMarkerCommands::sendPiecesToMarker(bool selectedOnly, int placement,
                                             const std::map<std::string, int>* given)
{
    // Checked before anything else, so that no dialog opens for a send that would be refused
    // anyway.
    if (busy_()) {
        emit statusMessage(tr("Espere o encaixe automático terminar para enviar os moldes."),
                           8000);
        return 0;
    }
    const std::vector<MarkerPieceSpec> base = workspace_->markerPieces(selectedOnly);
    if (base.empty()) {
        localize::information(
            window_, tr(kTitle),
            tr("Não há molde para enviar. Crie os moldes com a ferramenta Molde (P)."));
        return 0;
    }
    const QString modelName = workspace_->modelName();
    const std::string model = modelName.toStdString();
    // A copy, so the dialog, the grade and the final message all work from the same list even
    // though event loops run in between.
    const std::vector<std::string> sizes = workspace_->currentDraft()->sizes;

    std::map<std::string, int> grade;
    if (!chooseGrade(sizes, given, grade))
        return 0;
    // A grade such as {P: 0, M: 0} stops here. If it came from the dialog, chooseGrade has already
    // remembered those zeros.
    if (send_to_marker::garmentCount(grade) == 0) {
        emit statusMessage(tr("Nenhuma roupa na grade: nada foi enviado."), 8000);
        return 0;
    }

    Document* doc = tabs_->currentDocument();
    if (placement == 0) {
        // Suppressed pieces count too: a marker whose pieces are all suppressed looks empty but
        // still leads to the question.
        const bool holdsPieces = doc && (!doc->pieces().empty() || !doc->suppressed().empty());
        // With no marker or an empty one there is nothing to ask. A 0 coming back from
        // askPlacement means cancelled, no longer "ask".
        placement = holdsPieces ? askPlacement(model) : 1;
        if (placement == 0)
            return 0;
    }
    // Placement 1 also lands here when no marker is open, since there is no current one to use.
    if (placement == 2 || !doc) {
        if (!roomForMarkerTab(*tabs_, window_, tr(kTitle)))
            return 0;
        tabs_->addMarkerTab(modelName);
        // Read again because `doc` still points at the earlier marker, or is null.
        doc = tabs_->currentDocument();
    }

    send_to_marker::SizedPieces graded;
    // Uses the same selectedOnly as `base`, so the outlines of each size cover the same pieces as
    // the base list.
    for (const std::string& size : send_to_marker::gradedSizes(grade))
        graded[size] = workspace_->markerPiecesOfSize(selectedOnly, size);
    send_to_marker::ModelPieces pieces =
        send_to_marker::buildModelPieces(model, base, grade, graded);
    // Only pieces.pieces is moved away; pieces.grade is passed by address and read again for the
    // message below.
    const int copies =
        doc->replaceModel(model, std::move(pieces.pieces), pieces.molds, pieces.copiesPerGarment,
                          pieces.properties, &pieces.grade);

    setMode_(Mode::Encaixe);
    if (CanvasWidget* canvas = tabs_->currentCanvas())
        canvas->zoomToFit();
    // Moulds and copies are counted separately. A FRENTE and a paired MANGA with grade {M: 1, P:
    // 2} are 2 moulds but 9 copies: 1 + 2 fronts and 2 + 4 sleeves.
    emit statusMessage(send_to_marker::sentMessage(static_cast<int>(base.size()), modelName,
                                                   copies, static_cast<int>(pieces.grade.size()),
                                                   !sizes.empty()),
                       12000);
    return copies;
}

// A draft without sizes wins over a given grade, and a given grade wins over the dialog. On cancel
// `grade` is left as it was.
bool SendToMarkerCommands::chooseGrade(const std::vector<std::string>& sizes,
                                       const std::map<std::string, int>* given,
                                       std::map<std::string, int>& grade)
{
    if (sizes.empty()) {
        grade = send_to_marker::baseSizeGrade();
        return true;
    }
    if (given) {
        grade = *given;
        return true;
    }
    GradeDialog dialog(sizes, send_to_marker::rememberedGrade(sizes), window_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    grade = dialog.grade();
    // Reached only through an accepted dialog, so a grade passed in by a caller never overwrites
    // the remembered counts.
    send_to_marker::rememberGrade(grade);
    return true;
}

// Needs an open marker, as the document is used without a null check. The caller ensures this by
// asking only when `holdsPieces` is true. The results use the same numbers as `placement`.
int SendToMarkerCommands::askPlacement(const std::string& model)
{
    Document* doc = tabs_->currentDocument();
    const QString name = QString::fromStdString(model);
    const bool update = doc->hasModel(model);
    const QString text =
        update ? tr("O encaixe aberto já tem os moldes de \"%1\". Atualizar com os moldes de "
                    "agora (as peças dos outros modelos ficam onde estão)?")
                     .arg(name)
               : tr("Onde colocar os moldes de \"%1\"?").arg(name);
    QMessageBox box(QMessageBox::Question, tr(kTitle), text, QMessageBox::NoButton, window_);
    QPushButton* here =
        box.addButton(update ? tr("Atualizar neste encaixe") : tr("Acrescentar a este encaixe"),
                      QMessageBox::AcceptRole);
    QPushButton* fresh = box.addButton(tr("Encaixe novo"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    localize::buttons(&box);
    box.setDefaultButton(here);
    box.exec();
    // The clicked button is compared because exec() gives no meaningful standard value for custom
    // buttons. Escape or closing the box counts as Cancel and falls through to 0.
    if (box.clickedButton() == here)
        return 1;
    if (box.clickedButton() == fresh)
        return 2;
    return 0;
}
