/*
 * Sorts what is dragged over the window into moulds and files, and sends each to the commands that
 * handle it. A mould is tested first in every handler and never falls through to the file
 * handling. Files are only collected during the drop and are opened or imported from the event
 * loop afterwards.
 */
#include "app/shell/window_drops.h"

#include "app/shell/import_commands.h"
#include "app/shell/marker_file_commands.h"
#include "app/shell/piece_commands.h"
#include "app/startup/file_kinds.h"
#include "ui/marker/mold_list.h"
#include "ui/pattern/draft_workspace.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <utility>

WindowDrops::WindowDrops(PieceCommands* pieces, MarkerFileCommands* files, ImportCommands* imports,
                         std::function<DraftWorkspace*()> patternImports, QWidget* window)
    : QObject(window), pieces_(pieces), files_(files), imports_(imports),
      patternImports_(std::move(patternImports))
{
}

void WindowDrops::enter(QDragEnterEvent* event)
{
    if (carriesMold(*event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    // One accepted local file is enough to take the drag; drop sorts the whole list later.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && file_kinds::isAcceptedFile(url.toLocalFile())) {
            event->acceptProposedAction();
            return;
        }
    }
}

bool WindowDrops::move(QDragMoveEvent* event)
{
    if (!carriesMold(*event->mimeData()))
        return false;
    // Asked at every move, because the answer depends on the position under the pointer.
    if (pieces_->acceptsMouldAt(event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
    return true;
}

void WindowDrops::drop(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (carriesMold(*data)) {
        if (pieces_->dropMould(*data, event->position()))
            event->acceptProposedAction();
        return;
    }
    QStringList local;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            local << url.toLocalFile();
    }
    const file_kinds::DroppedFiles files = file_kinds::sortDroppedFiles(local);
    if (files.open.isEmpty() && files.import.isEmpty())
        return;
    event->acceptProposedAction();
    // The lists are captured by copy, since the event and its data do not outlive the handler.
    // Files to open go first, so patternImports_ is asked about the state they leave behind.
    QTimer::singleShot(0, this, [this, files] {
        for (const QString& f : files.open)
            files_->openMarkerFile(f);
        // On the pattern-making page foreign files go into the current draft instead.
        if (files.import.isEmpty())
            return;
        if (DraftWorkspace* draft = patternImports_())
            draft->importFiles(files.import);
        else
            imports_->importPieces(files.import, true, {}, false);
    });
}
