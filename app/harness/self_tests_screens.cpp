// The screens and shortcuts self tests: each main screen pictured and checked against the
// screen's available area, and each window state audited for shared shortcuts, with the list of
// commands that do nothing.
//
// The pattern-making states are visited only while the window has its pattern-making page; the
// technical-sheet state only with the sheet's page. Nothing is imported into the draft, so it
// stays as it starts and its opposite-side picture waits for pieces.
#include "app/harness/report.h"
#include "app/harness/samples.h"
#include "app/harness/screens.h"
#include "app/harness/self_tests.h"
#include "app/harness/shortcut_audit.h"
#include "app/shell/main_window.h"
#include "app/shell/modes.h"
#include "app/shell/page_stack.h"
#include "marker/document.h"
#include "ui/drafting/draft_canvas.h"
#include "ui/pattern/draft_workspace.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QScreen>

namespace harness {

namespace {

bool hasPage(MainWindow& window, int mode)
{
    return window.pages()->page(mode) != nullptr;
}

// The pattern page's sections, in the order of its section bar.
constexpr int kSections = 5;

// The pictures of the pattern page: the page itself, the first piece with a temporary opposite
// side (undone again), the finishing section and the grading section with its tool.
void checkPatternScreens(MainWindow& window, const QString& folder, int& failures)
{
    window.setMode(Mode::Modelagem);
    checkFitsScreen(&window, folder, failures, QStringLiteral("modelagem.png"));
    DraftWorkspace* workspace = window.draftWorkspace();
    DraftCanvas* canvas = workspace->canvas();
    const pattern::Draft& draft = canvas->draft();
    if (!draft.pieces.empty()) {
        workspace->setSection(1);
        canvas->selectPiece(QString::fromStdString(draft.pieces.front().id), -1);
        canvas->addOppositeSide();
        canvas->fitToView();
        checkFitsScreen(&window, folder, failures, QStringLiteral("lado_oposto.png"));
        canvas->undo();
        workspace->setSection(0);
    }
    workspace->setSection(2);
    checkFitsScreen(&window, folder, failures, QStringLiteral("acabamento.png"));
    workspace->setSection(3);
    canvas->setTool(DraftCanvas::Tool::Grade);
    checkFitsScreen(&window, folder, failures, QStringLiteral("gradacao.png"));
    canvas->setTool(DraftCanvas::Tool::Select);
    workspace->setSection(0);
}

} // namespace

void testScreens(MainWindow& window, const QString& folder)
{
    int failures = 0;
    if (QScreen* s = window.screen())
        window.setGeometry(s->availableGeometry());
    QCoreApplication::processEvents();
    if (hasPage(window, 0))
        checkPatternScreens(window, folder, failures);
    window.setMode(Mode::Encaixe);
    checkFitsScreen(&window, folder, failures, QStringLiteral("encaixe.png"));
    finishChecks(QStringLiteral("TELAS"), failures);
}

void testShortcuts(MainWindow& window)
{
    int failures = 0;
    if (hasPage(window, 0)) {
        window.setMode(Mode::Modelagem);
        QCoreApplication::processEvents();
        auditShortcuts(&window, failures, QStringLiteral("Modelagem vazia"));
        DraftWorkspace* workspace = window.draftWorkspace();
        workspace->canvas()->selectAll();
        QCoreApplication::processEvents();
        auditShortcuts(&window, failures, QStringLiteral("Modelagem com seleção"));
        for (int section = 0; section < kSections; ++section) {
            workspace->setSection(section);
            QCoreApplication::processEvents();
            auditShortcuts(&window, failures, QStringLiteral("Modelagem seção %1").arg(section));
        }
        workspace->setSection(0);
    }
    window.setMode(Mode::Encaixe);
    QCoreApplication::processEvents();
    auditShortcuts(&window, failures, QStringLiteral("Encaixe vazio"));
    window.importPieces({sampleMarkerPlot()}, false, {}, false);
    QCoreApplication::processEvents();
    if (Document* d = window.currentDocument()) {
        d->select(-1);
        window.updateContextToolbar();
        auditShortcuts(&window, failures, QStringLiteral("Encaixe sem seleção"));
        if (!d->pieces().empty()) {
            d->select(0);
            window.updateContextToolbar();
            QCoreApplication::processEvents();
            auditShortcuts(&window, failures, QStringLiteral("Encaixe com peça selecionada"));
        }
    }
    if (hasPage(window, 3)) {
        window.setMode(Mode::FichaTecnica);
        QCoreApplication::processEvents();
        auditShortcuts(&window, failures, QStringLiteral("Ficha"));
    }
    for (const QAction* action : actionsWithoutFunction(&window)) {
        ++failures;
        QString text = action->text();
        text.remove(QLatin1Char('&'));
        qInfo().noquote() << "FALHA ação sem função:" << text << "em"
                          << action->parent()->metaObject()->className();
    }
    qInfo().noquote() << QStringLiteral("ATALHOS: %1 falha(s)").arg(failures);
    QCoreApplication::exit(failures != 0 ? 1 : 0);
}

} // namespace harness
