/*
 * Reduces what the program shows or writes to values and lines that a test can compare: fabric
 * pages, piece positions, notch strokes, an action, a dialog's table. Most functions only read;
 * pltStrokeCount first runs the caller's export and then hands the file's bytes to
 * countNotchStrokes, and checkLinkList closes the dialog it has examined.
 */
#include "app/harness/probes.h"

#include "app/harness/report.h"
#include "app/shell/main_window.h"
#include "app/shell/marker_tabs.h"
#include "marker/document.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>
#include <cstdio>

namespace harness {

void printFabricPages(MainWindow& window, const QString& label)
{
    MarkerTabs* tabs = window.markerTabs();
    QTabWidget* widget = tabs->tabWidget();
    const int current = widget->currentIndex();
    for (const FabricPage* page : tabs->fabricPages(current)) {
        QStringList names;
        for (const MarkerPiece& p : page->document->pieces()) {
            const QString name = QString::fromStdString(p.piece);
            // Names are listed once while the count covers every piece, so a page may read "3
            // pecas [COSTAS, FRENTE]".
            if (!names.contains(name))
                names.append(name);
        }
        const QString line = QStringLiteral("%1 aba=%2 (de %3) tecido %4: %5 pecas [%6]\n")
                                 .arg(label, widget->tabText(current))
                                 .arg(widget->count())
                                 .arg(page->fabric)
                                 .arg(page->document->pieces().size())
                                 .arg(names.join(QStringLiteral(", ")));
        std::fputs(line.toUtf8().constData(), stdout);
    }
}

std::vector<core::Vec2> piecePositions(const Document& document)
{
    // Entry i belongs to pieces()[i], so two results can be compared index by index only while no
    // piece is added, removed or reordered in between.
    std::vector<core::Vec2> out;
    out.reserve(document.pieces().size());
    for (const MarkerPiece& p : document.pieces())
        out.push_back({p.state.x, p.state.y});
    return out;
}

int placedPieces(const Document& document)
{
    int n = 0;
    for (const MarkerPiece& p : document.pieces())
        n += document.isPieceOk(p) ? 1 : 0;
    return n;
}

NotchStrokes countNotchStrokes(const QByteArray& plotText)
{
    NotchStrokes counts;
    const QString text = QString::fromLatin1(plotText);
    // Takes a command and the run of numbers directly after it; a semicolon ends the run, and
    // other commands such as IN do not match.
    static const QRegularExpression command(QStringLiteral("(PU|PD|PA)([-0-9.,]*)"));
    // About 6.325 mm. The bands 4.95 to 5.05 and 6.275 to 6.375 do not overlap, so a stroke counts
    // at most once.
    const double vLeg = std::hypot(2.0, 6.0);
    bool penDown = false;
    core::Vec2 at{0, 0};
    for (auto it = command.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == QLatin1String("PD"))
            penDown = true;
        else if (m.captured(1) == QLatin1String("PU"))
            penDown = false;
        // A bare "PD;" yields no parts and changes only the pen.
        const QStringList parts = m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // An odd last number has no partner and is dropped: "PD200" neither draws nor moves the
        // point.
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            const core::Vec2 next{parts[i].toDouble(), parts[i + 1].toDouble()};
            if (penDown) {
                // 200 units give 5 mm; a move of (80, 240) units gives 252.98 / 40 = 6.325 mm.
                const double mm = std::hypot(next.x - at.x, next.y - at.y) / 40.0;
                if (std::abs(mm - 5.0) <= 0.05)
                    ++counts.straight;
                else if (std::abs(mm - vLeg) <= 0.05)
                    ++counts.vLegs;
            }
            // Updated with the pen up too, so that the next stroke is measured from where the pen
            // really stands.
            at = next;
        }
    }
    counts.ok = !text.isEmpty();
    return counts;
}

NotchStrokes pltStrokeCount(const QString& path,
                            const std::function<bool(const QString&, QString*)>& exportPlt)
{
    QString error;
    // An empty function counts as a failed export and is not called.
    const bool exported = exportPlt && exportPlt(path, &error);
    QFile file(path);
    NotchStrokes counts =
        countNotchStrokes(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    // A file left at this path by an earlier run is still counted when the export fails, so the
    // counts mean nothing unless ok is set.
    counts.ok = counts.ok && exported;
    return counts;
}

QAction* findWorkspaceAction(const QWidget* workspace, const QString& text)
{
    if (!workspace)
        return nullptr;
    // Searches by object ownership, not by QWidget::actions(): an action added to the workspace
    // but owned elsewhere is not found.
    for (QAction* action : workspace->findChildren<QAction*>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void checkLinkList(int& failures, const QString& folder)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    const auto* table = modal->findChild<QTableWidget*>(QStringLiteral("tabelaVinculos"));
    // A missing table, another row count or an empty cell all end as null, which fails the check
    // below instead of crashing.
    const QTableWidgetItem* situation =
        table && table->rowCount() == 1 ? table->item(0, 4) : nullptr;
    check(failures, situation && situation->text().startsWith(QLatin1String("ok")),
          QStringLiteral("lista: 1 vínculo, situação ok"));
    // Must come before accept(), which hides the dialog.
    modal->grab().save(QDir(folder).filePath(QStringLiteral("vinculos_lista.png")));
    // Done whatever the verdict, because the dialog's exec() would otherwise go on blocking its
    // caller.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->accept();
}

} // namespace harness
