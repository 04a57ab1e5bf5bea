// The marker and nesting self tests: the engines and the stop request, pinned pieces through a
// nesting, a piece laid by hand, the marker file round trip with merge and report PDFs, fabric
// tabs during a run, the information block of plot files, the split by fabric, stripes and the
// default export names.
#include "app/harness/probes.h"
#include "app/harness/report.h"
#include "app/harness/self_tests.h"
#include "app/shell/action_table.h"
#include "app/shell/main_window.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/nest_controller.h"
#include "io/export/plt_strips.h"
#include "io/export/plt_writer.h"
#include "marker/document.h"
#include "marker/print/marker_report.h"
#include "marker/print/print_options.h"
#include "marker/print/report_page.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/side_panel.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace harness {

namespace {

// Fabric pages of the marker tab on screen now. The list is a snapshot, so the tests that call
// splitByFabric fetch it afterwards, when the pages it made are there.
std::vector<FabricPage*> currentPages(MainWindow& window)
{
    MarkerTabs* tabs = window.markerTabs();
    return tabs->fabricPages(tabs->tabWidget()->currentIndex());
}

// Shows a fabric page through its fabric tab bar, as a click on the tab does.
void showFabricTab(const FabricPage& page)
{
    // A page without a fabric tab bar has nothing to switch, so the call leaves the window as it
    // is.
    if (page.fabricBar)
        page.fabricBar->setCurrentIndex(page.fabricTab);
}

// Finds the page by the document's address, among the pages of the current marker tab only. A
// document shown in another tab gives null, which testNestSwitch prints as fabric -1.
const FabricPage* pageOfDocument(MainWindow& window, const Document* d)
{
    for (const FabricPage* p : currentPages(window)) {
        if (p->document == d)
            return p;
    }
    return nullptr;
}

// Runs `test` again after 500 ms while a nesting run (the one of --encaixar, say) is still in
// progress; true when it did.
bool waitForRunningNest(MainWindow& window, std::function<void()> test)
{
    // On true the caller has to return at once, because the queued call runs its whole test again
    // from the start. On false nothing was queued and the caller goes on.
    if (!window.nestRunning())
        return false;
    // The window is the timer's context object, so the pending call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(500, &window, std::move(test));
    return true;
}

} // namespace

// Two runs, one after the other: the second starts inside the first one's completion callback, so
// they never overlap. The first reports on the engine and its result, the second on how fast a
// stop request ends a longer run.
void testEngine(MainWindow& window)
{
    MainWindow* w = &window;
    w->startNest(12, [w] {
        Document* d = w->currentDocument();
        const LastNestInfo& last = d->lastNest();
        printLine(QString::asprintf(
            "MOTOR: externo=%d nota='%s' | no tecido=%d de %zu | sobrepostas=%d | "
            "aproveitamento %.2f%% | %.1f s",
            last.externalEngine ? 1 : 0, last.message.c_str(), placedPieces(*d), d->pieces().size(),
            d->conflictCount(), last.efficiency * 100, last.seconds));
        // Armed before the second run starts, so the stop request arrives from the event loop
        // about 5 s into it. The PARAR line should then show 5 s plus whatever the engine needs to
        // wind down.
        QTimer::singleShot(5000, w, [w] { w->nest()->stop(); });
        QElapsedTimer clock;
        clock.start();
        // The clock is copied after start(), and the copy keeps the same starting point, so
        // elapsed() in the callback measures the whole run.
        w->startNest(60, [w, clock] {
            Document* doc = w->currentDocument();
            const LastNestInfo& info = doc->lastNest();
            printLine(QString::asprintf(
                "PARAR: externo=%d parou em %.1f s | no tecido=%d de %zu | sobrepostas=%d | "
                "interrompido=%d",
                info.externalEngine ? 1 : 0, clock.elapsed() / 1000.0, placedPieces(*doc),
                doc->pieces().size(), doc->conflictCount(), info.stopped ? 1 : 0));
            finishReport(0);
        });
    });
}

// Prints the default name before the split, then once for each fabric page: two pages give three
// NOME lines. exportBaseName takes no page, so each fabric's tab is shown before asking.
void testExportName(MainWindow& window)
{
    printLine(QStringLiteral("NOME: %1").arg(window.exportBaseName()));
    window.splitByFabric(false);
    for (const FabricPage* page : currentPages(window)) {
        showFabricTab(*page);
        printLine(QStringLiteral("NOME: %1").arg(window.exportBaseName()));
    }
    finishReport(0);
}

// Clears the marker, lays up to three copies of one piece by hand, and nests the rest around them.
// The verdict is in the printed line, where "ficaram" should equal "fixadas"; the exit code is 0
// either way.
void testFlow(MainWindow& window)
{
    Document* d = window.currentDocument();
    d->selectAll();
    window.actions()->action(ActionId::RemoveFromMarker)->trigger();
    std::vector<std::tuple<std::string, std::string, std::string>> chosen;
    // With no pieces the name stays empty, nothing is chosen or laid by hand, and the report shows
    // zeros.
    const std::string first = d->pieces().empty() ? std::string() : d->pieces().front().piece;
    for (const MarkerPiece& p : d->pieces()) {
        if (chosen.size() == 3)
            break;
        // Only the piece name has to match the first one; model and size may differ, so each tuple
        // carries its own.
        if (p.piece == first)
            chosen.emplace_back(p.model, p.piece, p.size);
    }
    const double width = d->fabricWidth();
    // Spread along the length, with the second place 5 units from the far edge of the fabric. At a
    // width of 1600 the y values are 200, 1595 and 800.
    const core::Vec2 places[3] = {{300, 200}, {900, width - 5}, {1500, width * 0.5}};
    for (size_t k = 0; k < chosen.size(); ++k) {
        const auto& [model, piece, size] = chosen[k];
        window.placeManually(model, piece, size, places[k]);
    }
    // Holds the index and position by value, so that the callback can look the piece up again
    // after the run instead of keeping a pointer into the document.
    struct Pinned
    {
        int index;
        double x;
        double y;
    };
    std::vector<Pinned> pinned;
    // Reads back what the document really holds as fixed instead of trusting the three placements,
    // so a placement that was refused lowers "fixadas".
    for (const MarkerPiece& p : d->pieces()) {
        if (p.state.fixed)
            pinned.push_back({p.index, p.state.x, p.state.y});
    }
    MainWindow* w = &window;
    w->startNest(2, [w, pinned] {
        Document* doc = w->currentDocument();
        int stayed = 0;
        for (const Pinned& p : pinned) {
            const MarkerPiece* piece = doc->piece(p.index);
            // The exact comparison of doubles is intended: a pinned piece must keep its stored
            // position, so even a shift of 0.001 counts as moved. A piece that is gone is not
            // counted either.
            if (piece && piece->state.x == p.x && piece->state.y == p.y && piece->state.fixed)
                ++stayed;
        }
        printLine(QString::asprintf(
            "FLUXO: fixadas=%zu ficaram=%d | no tecido=%d de %zu | sobrepostas=%d", pinned.size(),
            stayed, placedPieces(*doc), doc->pieces().size(), doc->conflictCount()));
        finishReport(0);
    });
}

void testManual(MainWindow& window)
{
    window.actions()->action(ActionId::UnfixedOffFabric)->trigger();
    Document* d = window.currentDocument();
    if (d->pieces().empty()) {
        printLine(QStringLiteral("MANUAL: o encaixe não tem peças"));
        finishReport(1);
        return;
    }
    // A copy, because placeManually changes the document while it still needs the model, piece and
    // size names.
    const MarkerPiece first = d->pieces().front();
    window.placeManually(first.model, first.piece, first.size, {400, 300});
    // The test follows the document's current piece, not `first`: laying a piece by hand is
    // expected to make it current, and without one the test ends with 1.
    const MarkerPiece* current = d->piece(d->currentPiece());
    if (!current) {
        printLine(QStringLiteral("MANUAL: nenhuma peça ficou atual depois de encaixar à mão"));
        finishReport(1);
        return;
    }
    printLine(QString::asprintf("MANUAL: fixadas=%d escopo=%d pos=(%.0f,%.0f)", d->fixedCount(),
                                window.currentSidePanel()->pinnedMode(), current->state.x,
                                current->state.y));
    // Plain values outlive the run; the callback finds the piece again by its index and compares
    // positions exactly.
    const int index = current->index;
    const double x = current->state.x;
    const double y = current->state.y;
    MainWindow* w = &window;
    w->startNest(2, [w, index, x, y] {
        Document* doc = w->currentDocument();
        const MarkerPiece* p = doc->piece(index);
        printLine(QString::asprintf(
            "MANUAL: depois do encaixe fixa=%d mesma_pos=%d encaixadas=%d/%zu sobrepostas=%d",
            p && p->state.fixed ? 1 : 0, p && p->state.x == x && p->state.y == y ? 1 : 0,
            doc->lastNest().placed, doc->pieces().size(), doc->conflictCount()));
        // Leaves the window 1.5 s to show the result. The report is finished inside the timer, so
        // the optional picture is saved before the test ends.
        QTimer::singleShot(1500, w, [w] {
            if (qEnvironmentVariableIsSet("ZQ_TEST_MANUAL_SHOT"))
                w->grab().save(qEnvironmentVariable("ZQ_TEST_MANUAL_SHOT"));
            finishReport(0);
        });
    });
}

void testFileRoundTrip(MainWindow& window, const QString& folder)
{
    MainWindow* w = &window;
    // A run in progress would change the document between the JSON snapshot and the save, so the
    // test waits and starts over.
    if (waitForRunningNest(window, [w, folder] { testFileRoundTrip(*w, folder); }))
        return;
    QDir().mkpath(folder);
    MarkerTabs* tabs = window.markerTabs();
    FabricPage* page = tabs->currentFabricPage(tabs->tabWidget()->currentIndex());
    const QString path = folder + QStringLiteral("/teste.zqd");
    Document* saved = window.currentDocument();
    const size_t pieces = saved->pieces().size();
    // Both snapshots are made with the same empty object, so a difference can only come from the
    // document itself.
    const QByteArray before = saved->toJson(QJsonObject());
    // The page gets its path only for the save. Once it is cleared, the first tab no longer claims
    // the file that is opened below.
    page->filePath = path;
    const bool written = window.saveMarker(false);
    page->filePath.clear();

    window.addMarkerTab(QStringLiteral("vazia"));
    // The current document must also differ from the saved one; otherwise the next check would
    // compare a document with itself and pass for nothing.
    const bool opened = window.openMarkerFile(path) && window.currentDocument() != saved;
    Document* reopened = window.currentDocument();
    const bool identical = reopened->toJson(QJsonObject()) == before;
    // Taken before the merge below, which changes the reopened document's pieces.
    const double efficiency = reopened->efficiency();

    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QString error;
    (void)reopened->fromJson(bytes, true, nullptr, &error);
    // Each model name counts once, so the number shows how many distinct models the merge left,
    // whatever the number of pieces.
    std::set<std::string> models;
    for (const MarkerPiece& p : reopened->pieces())
        models.insert(p.model);

    PrintOptions options;
    options.fabricName = QStringLiteral("Jeans");
    options.weightGm2 = 340;
    options.companyName = QStringLiteral("Confecções Exemplo Ltda.");
    options.companyLogo = qEnvironmentVariable("ZQ_TEST_LOGO");
    PrintJobInfo info;
    info.markerName = QStringLiteral("teste");
    info.senseText = window.currentSidePanel()->senseText();
    // Both reports are drawn from the first document, which the merge did not touch. The upright
    // one is tried only after the first succeeds, so pdf=1 means that both were written.
    bool pdf = writeMarkerReportPdf(folder + QStringLiteral("/relatorio.pdf"), *saved, info,
                                    options);
    if (pdf) {
        options.landscape = false;
        pdf = writeMarkerReportPdf(folder + QStringLiteral("/relatorio_vertical.pdf"), *saved,
                                   info, options);
    }
    printLine(QString::asprintf("ARQUIVO: salvo=%d aberto=%d identico=%d pecas=%d "
                                "aproveitamento=%.2f%% | unir: %d pecas, %zu modelos | pdf=%d",
                                written ? 1 : 0, opened ? 1 : 0, identical ? 1 : 0,
                                static_cast<int>(pieces), efficiency * 100,
                                static_cast<int>(reopened->pieces().size()), models.size(),
                                pdf ? 1 : 0));
    finishReport(0);
}

// Checks that a run stays with the fabric it started on: it begins on the first fabric, the view
// moves to the second meanwhile, and the second one's pieces must not have moved when the run
// ends.
void testNestSwitch(MainWindow& window)
{
    Document* d = window.currentDocument();
    if (d->piecesByFabric().size() < 2) {
        PropertiesMap properties = d->properties();
        int assigned = 0;
        for (const MarkerPiece& p : d->pieces()) {
            // Copies of a piece share one entry, created here if missing, so a later copy finds
            // its fabric set and is skipped. Distinct pieces without a fabric alternate: the first
            // gets 1, the second 2, the third 2 % 2 + 1 = 1.
            MoldProperties& entry = properties[{p.model, p.piece}];
            if (entry.fabric > 0)
                continue;
            entry.fabric = assigned % 2 + 1;
            ++assigned;
        }
        d->applyGrade(d->garments(), d->copiesPerGarment(), properties);
    }
    window.splitByFabric(false);
    const std::vector<FabricPage*> pages = currentPages(window);
    if (pages.size() < 2) {
        printLine(QString::asprintf("TROCA: precisa de 2 tecidos (pecas=%zu tecidos=%zu)",
                                    d->pieces().size(), d->piecesByFabric().size()));
        finishReport(1);
        return;
    }
    FabricPage* first = pages[0];
    FabricPage* second = pages[1];
    showFabricTab(*first);
    const std::vector<core::Vec2> untouched = piecePositions(*second->document);
    MainWindow* w = &window;
    const int firstFabric = first->fabric;
    const int secondFabric = second->fabric;
    Document* firstDoc = first->document;
    Document* secondDoc = second->document;
    // startNest returns while the run goes on, so the two TROCA lines below are printed before
    // this one. The documents are captured by pointer and have to stay open until then.
    w->startNest(3, [w, firstFabric, secondFabric, firstDoc, secondDoc, untouched] {
        const FabricPage* shown = pageOfDocument(*w, w->currentDocument());
        printLine(QString::asprintf(
            "TROCA: tecido %d encaixado %d/%zu | tecido %d intacto=%d | tela no tecido %d",
            firstFabric, placedPieces(*firstDoc), firstDoc->pieces().size(), secondFabric,
            piecePositions(*secondDoc) == untouched ? 1 : 0, shown ? shown->fabric : -1));
        finishReport(0);
    });
    printLine(QString::asprintf("TROCA: abas de tecido travadas durante o encaixe=%d",
                                first->fabricBar && !first->fabricBar->isEnabled() ? 1 : 0));
    // Switching from code works even while the bar is disabled, which only keeps the user's clicks
    // away.
    showFabricTab(*second);
    const FabricPage* now = pageOfDocument(window, window.currentDocument());
    printLine(QString::asprintf("TROCA: tela trocada para o tecido %d no meio do encaixe",
                                now ? now->fabric : -1));
}

void testPltInfo(MainWindow& window, const QString& folder)
{
    MainWindow* w = &window;
    if (waitForRunningNest(window, [w, folder] { testPltInfo(*w, folder); }))
        return;
    QDir().mkpath(folder);
    Document* d = window.currentDocument();
    PrintOptions options = loadPltInfoOptions();
    options.client = true;
    options.clientText = QStringLiteral("Confecção Exemplo");
    options.fabricName = QStringLiteral("Oxford");
    PrintJobInfo info;
    info.markerName = QStringLiteral("CALCA SOCIAL");
    std::vector<std::string> lines;
    for (const QString& line : buildMarkerReport(*d, info, options))
        lines.push_back(line.toStdString());
    std::vector<MarkerPiece> pieces;
    for (const MarkerPiece& p : d->pieces()) {
        if (d->isPieceOk(p))
            pieces.push_back(p);
    }
    // The order is that of infoPlace, whose value is the index here: place 2 writes
    // info_superior.plt.
    const char* places[] = {"inicio", "fim", "superior", "inferior"};
    std::string error;
    for (int place = 0; place < 4; ++place) {
        PltOptions o;
        o.infoLines = lines;
        o.infoPlace = place;
        o.infoTextMm = 10;
        const QString path = folder + QStringLiteral("/info_%1.plt").arg(places[place]);
        (void)core::plt::writeMarker(path.toStdWString(), pieces, d->fabricWidth(), error, o);
    }
    PltOptions strips;
    strips.infoLines = lines;
    strips.paper = 914;
    strips.infoPlace = 2;
    (void)core::plt::writeMarker((folder + QStringLiteral("/info_faixas.plt")).toStdWString(),
                                 pieces, d->fabricWidth(), error, strips);
    // On strips of paper the place asked for may not be the one used, so the line prints the place
    // infoPlace settles on, to be read as an index into the names above.
    printLineQuiet(QString::asprintf("PLTINFO: %zu linhas, superior com papel 914 mm vira %d",
                                     lines.size(), core::plt::infoPlace(d->fabricWidth(), strips)));
    for (const std::string& line : lines)
        printLineQuiet(QStringLiteral("  | %1").arg(QString::fromStdString(line)));
    finishReport(0);
}

void testSplitFabrics(MainWindow& window, const QString& folder)
{
    window.splitByFabric(false);
    printFabricPages(window, QStringLiteral("SEPARADO"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("tecidos.zqd"));
    const std::vector<FabricPage*> pages = currentPages(window);
    // All the fabrics go into one file, so each page carries the same path during the save.
    // Comparing the SEPARADO and REABERTO lists shows whether the split survived.
    for (FabricPage* p : pages)
        p->filePath = path;
    const bool saved = window.saveMarker(false);
    for (FabricPage* p : currentPages(window))
        p->filePath.clear();
    window.addMarkerTab(QStringLiteral("x"));
    const bool opened = window.openMarkerFile(path);
    printFabricPages(window, QStringLiteral("REABERTO"));
    printLine(QString::asprintf("salvo=%d aberto=%d", saved ? 1 : 0, opened ? 1 : 0));
}

void testStripes(MainWindow& window, const QString& shotPath)
{
    Document* d = window.currentDocument();
    StripeRepeat repeat;
    repeat.repeatLength = 80;
    repeat.repeatWidth = 60;
    repeat.repeatStartLength = 10;
    repeat.repeatStartWidth = 20;
    d->setStripeRepeat(repeat);
    PropertiesMap properties = d->properties();
    // Marks every distinct piece; the change is made on a copy of the properties and reaches the
    // document through applyGrade, with garments and copies unchanged.
    for (const MarkerPiece& p : d->pieces())
        properties[{p.model, p.piece}].matchStripe = true;
    d->applyGrade(d->garments(), d->copiesPerGarment(), properties);
    MainWindow* w = &window;
    w->startNest(6, [w, shotPath, repeat] {
        Document* doc = w->currentDocument();
        int laid = 0;
        int offGrid = 0;
        // Distance from v to the nearest stripe line, with a tolerance of 0.01. With start 10 and
        // step 80, 170 gives k = 2 and is on a line; 171 gives k = 2.0125, which is 1 unit away
        // and counts as off.
        const auto off = [](double v, double start, double step) {
            const double k = (v - start) / step;
            return std::abs(k - std::round(k)) * step > 0.01;
        };
        for (const MarkerPiece& p : doc->pieces()) {
            if (!doc->isPieceOk(p))
                continue;
            ++laid;
            if (off(p.state.x, repeat.repeatStartLength, repeat.repeatLength) ||
                off(p.state.y, repeat.repeatStartWidth, repeat.repeatWidth))
                ++offGrid;
        }
        // Saves and loads in memory, without a file, to show that the stripe repeat and the match
        // marks survive. The marks are counted per distinct piece, so "moldes casados" can be
        // lower than the number of pieces laid.
        Document copy;
        QString error;
        (void)copy.fromJson(doc->toJson(QJsonObject()), false, nullptr, &error);
        int matched = 0;
        for (const auto& [key, props] : copy.properties())
            matched += props.matchStripe ? 1 : 0;
        printLine(QString::asprintf(
            "LISTRA: %d pecas, %d fora da linha, sobrepostas=%d | salvo e aberto: xadrez "
            "%.0fx%.0f, moldes casados=%d",
            laid, offGrid, doc->conflictCount(), copy.stripes().repeatLength,
            copy.stripes().repeatWidth, matched));
        if (CanvasWidget* c = w->currentCanvas())
            c->zoomToFit();
        QTimer::singleShot(400, w, [w, shotPath] {
            if (!shotPath.isEmpty())
                w->grab().save(shotPath);
            finishReport(0);
        });
    });
}

} // namespace harness
