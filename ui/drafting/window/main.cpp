// The drafting canvas in a window of its own, to draw on by hand until the pattern-making page
// holds it: a tool bar with every tool, the edit commands on their usual keys, and the canvas's
// messages and cursor in the status bar.
//
//   talvora-draft-window [--shot OUT.png]   with --shot: a picture of the window, then exit
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QStatusBar>
#include <QStringList>
#include <QToolBar>

#include "core/units/units.h"
#include "ui/drafting/draft_canvas.h"
#include "ui/foundation/theme.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brelande"));
    QApplication::setApplicationName(QStringLiteral("Talvora"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    theme::init(&app);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Talvora — desenho"));
    auto* canvas = new DraftCanvas(&window);
    window.setCentralWidget(canvas);

    // The tools in rows of ten, so that every one is in sight.
    QToolBar* tools = nullptr;
    for (int id = 0; id < drafting::kDraftToolCount; ++id) {
        if (id % 10 == 0) {
            if (tools)
                window.addToolBarBreak();
            tools = window.addToolBar(QStringLiteral("Ferramentas"));
            tools->setMovable(false);
        }
        const drafting::DraftToolInfo& info = drafting::kDraftTools[id];
        tools->addAction(QString::fromUtf8(info.label), canvas,
                         [canvas, tool = info.id] { canvas->setTool(tool); });
    }
    auto addEdit = [&](const char* text, QKeySequence keys, auto slot) {
        auto* action = new QAction(QString::fromUtf8(text), &window);
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, canvas, slot);
        window.addAction(action);
    };
    addEdit("Desfazer", QKeySequence::Undo, [canvas] { canvas->undo(); });
    addEdit("Refazer", QKeySequence::Redo, [canvas] { canvas->redo(); });
    addEdit("Copiar", QKeySequence::Copy, [canvas] { canvas->copyLines(); });
    addEdit("Recortar", QKeySequence::Cut, [canvas] { canvas->cutLines(); });
    addEdit("Colar", QKeySequence::Paste, [canvas] { canvas->pasteLines(); });
    addEdit("Apagar", QKeySequence::Delete, [canvas] { canvas->deleteSelection(); });
    addEdit("Selecionar tudo", QKeySequence::SelectAll, [canvas] { canvas->selectAll(); });

    auto* message = new QLabel(&window);
    auto* cursor = new QLabel(&window);
    window.statusBar()->addWidget(message, 1);
    window.statusBar()->addPermanentWidget(cursor);
    QObject::connect(canvas, &DraftCanvas::measured, message, &QLabel::setText);
    QObject::connect(
        canvas, &DraftCanvas::cursorMoved, cursor,
        [cursor](double x, double y, const QString& snap) {
            cursor->setText(
                QStringLiteral("%1 ; %2 %3").arg(units::format(x), units::format(y), snap));
        });
    window.resize(1280, 800);
    window.show();
    const QStringList args = QApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--shot"));
        at >= 0 && at + 1 < args.size()) {
        QApplication::processEvents();
        return window.grab().save(args[at + 1]) ? 0 : 1;
    }
    return QApplication::exec();
}
