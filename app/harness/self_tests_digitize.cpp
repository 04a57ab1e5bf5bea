// The digitizing self test of the manual: the help commands in every mode, the pattern page's
// pieces section with the place of its digitize button, the digitize dialog on a photo of the
// semicircle board and one of the plain panel (straightened, pieces found, brought into a new
// draft), the camera dialog on a still frame, a watched folder that a photo is copied into,
// the engine and the magic wand on the board photos of ZQ_TEST_FOTOS_REAIS, and the wand in
// the dialog. Every step prints one "DIGI" line with its verdict; the pictures land in the
// output folder.
//
// The photos: ZQ_TEST_FOTO_SEMI (semicircle board) and ZQ_TEST_FOTO_LISO (plain panel, five
// pieces), shown under the names of ZQ_TEST_FOTO_SEMI_NOME and ZQ_TEST_FOTO_LISO_NOME. A photo
// that is missing skips the steps that need it.
#include "app/harness/report.h"
#include "app/harness/samples.h"
#include "app/harness/screens.h"
#include "app/harness/self_tests.h"
#include "app/shell/main_window.h"
#include "core/settings/settings_store.h"
#include "digitize/board.h"
#include "digitize/vectorize.h"
#include "digitize/wand.h"
#include "digitize/window/camera_dialog.h"
#include "digitize/window/digitize_dialog.h"
#include "digitize/window/photo_preview.h"
#include "ui/drafting/draft_canvas.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/draft_workspace.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace harness {

namespace {

// One sample photo of the dialog steps.
struct SamplePhoto
{
    // Prefix of this sample's picture names and report lines: "s" gives s1_foto_endireitada,
    // s2_moldes_achados and s3_na_modelagem, so two samples must not share a letter.
    QString letter;
    QString path;
    // Only for show: its base name goes to the dialog with the photo and the whole name into the
    // caption, while the pixels come from path.
    QString shownName;
    // Written to the digitalizar/tipoQuadro setting before the sample's dialog is built.
    int boardType;
};

// The board photos of the engine measurements, with the pieces each holds.
struct BoardPhoto
{
    const char* file;
    // The count must be met exactly, and it also sets the notch limit of three per piece.
    int pieces;
};

// Shared by the engine check and the wand check; a changed photo needs its piece count changed
// here too.
constexpr BoardPhoto kBoardPhotos[] = {{"quadro_branco_kraft_1.jpg", 4},
                                       {"quadro_branco_kraft_2.jpg", 3},
                                       {"quadro_escuro_vs3_gola.jpg", 7},
                                       {"quadro_vidro_short_9moldes.jpg", 9},
                                       {"quadro_vs3_papel_branco_4moldes.jpg", 4}};

// The verdicts of one run; "DIGI: ok" only when none failed.
struct Verdicts
{
    int failures = 0;
    // Counts as well as words: a false verdict raises failures, so call it exactly once per check.
    // Steps that print their own wording raise failures themselves.
    QString word(bool ok)
    {
        failures += ok ? 0 : 1;
        return ok ? QStringLiteral("ok") : QStringLiteral("FALHA");
    }
};

// Shoelace formula: the cross products of neighbouring corners add up to twice the signed area,
// and the absolute value makes the winding direction irrelevant. A 4 by 3 rectangle sums to 24 or
// -24 and gives 12. Empty polygons, single points and two-point lines give 0.
double polygonArea(const QPolygonF& p)
{
    double twice = 0;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QPointF& a = p[i];
        // The modulo joins the last corner to the first. A polygon that already repeats its first
        // point only gains a zero-length edge, which adds nothing.
        const QPointF& b = p[(i + 1) % p.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

// Waits in 500 ms slices, at most 20, until `done` holds.
bool waitUntil(const std::function<bool()>& done)
{
    // The condition is tested before each slice, so one that already holds costs no wait; the
    // longest wait is about 10 seconds. The event loop has to run here, or timers and queued
    // results could not arrive.
    for (int i = 0; i < 20 && !done(); ++i)
        waitEvents(500);
    // Asked once more so that a result arriving in the last slice still counts. The condition is
    // therefore called repeatedly and must not change anything.
    return done();
}

// The screen's pixels under the widget's frame: popups over it are in the picture.
void saveScreenUnder(QWidget* widget, const QString& path)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = widget->frameGeometry();
    // Window 0 stands for the whole screen. A combo box popup is a top-level window of its own,
    // which a grab of the dialog alone would leave out.
    screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
}

// The path as the photo's folder on a Windows computer shows it, in the caption.
void showWindowsPath(DigitizeDialog& dialog, const QString& name)
{
    // The search gives no object name, so it takes the first label Qt finds in the dialog; a label
    // added ahead of the caption would receive the text instead.
    if (QLabel* caption = dialog.findChild<QLabel*>())
        caption->setText(QStringLiteral("C:\\Fotos\\") + name);
}

// Shown with show() rather than run modally, so the test keeps control and can drive the dialog.
// The caller owns it; when it is destroyed before the window, Qt takes it off the window's child
// list, so it is not deleted twice.
std::unique_ptr<DigitizeDialog> openDialog(MainWindow& window)
{
    auto dialog = std::make_unique<DigitizeDialog>(&window);
    dialog->resize(1240, 760);
    dialog->show();
    return dialog;
}

// Actions are looked up by their visible text, so renaming a menu entry fails this check just as
// disabling it does. When several actions carry the same text, all of them must be enabled.
bool helpActionsEnabled(MainWindow& window)
{
    const QList<QAction*> all = window.findChildren<QAction*>();
    for (const char* text : {"Manual passo a passo", "Enviar problema ao suporte…",
                             "Salvamento automático…"}) {
        const QString wanted = QString::fromUtf8(text);
        bool found = false;
        for (QAction* a : all) {
            // The mnemonic marker is dropped before comparing, so "&Manual passo a passo" matches.
            // text() returns a copy, so the action itself keeps its marker.
            if (a->text().remove(QLatin1Char('&')) != wanted)
                continue;
            found = true;
            if (!a->isEnabled())
                return false;
        }
        if (!found)
            return false;
    }
    return true;
}

// The pieces section of a new draft, and where its digitize buttons are.
void shootPiecesSection(MainWindow& window, const QString& folder)
{
    DraftWorkspace* workspace = window.draftWorkspace();
    workspace->newDraft();
    workspace->setSection(1);
    // Time for the section to be laid out and painted; both the picture and the button positions
    // below depend on it.
    waitEvents(900);
    saveWidgetShot(folder, &window, QStringLiteral("d01_modelagem_moldes"));
    // QSaveFile writes to a temporary file and puts it under the final name only at commit, so a
    // half-written list never appears there. The content is one JSON object per line, not an
    // array, and it is empty when no button matches.
    QSaveFile file(QDir(folder).filePath(QStringLiteral("d01_botao.json")));
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (QToolButton* b : window.findChildren<QToolButton*>()) {
        const QAction* action = b->defaultAction();
        if (!b->isVisible() || !action ||
            !action->text().startsWith(QStringLiteral("Digitalizar")))
            continue;
        // Measured from the window's own top left corner, not the screen's, so the numbers refer
        // to the same widget as the d01 picture.
        const QPoint at = b->mapTo(&window, QPoint(0, 0));
        file.write(QStringLiteral("{\"x\":%1,\"y\":%2,\"w\":%3,\"h\":%4}\n")
                       .arg(at.x())
                       .arg(at.y())
                       .arg(b->width())
                       .arg(b->height())
                       .toUtf8());
    }
    file.commit();
}

// One sample photo through the dialog and into a new draft; false when it did not open.
bool digitizeSample(MainWindow& window, const QString& folder, const SamplePhoto& sample,
                    bool firstOpened)
{
    // Both settings are written before the dialog is built. They also outlast this step: the later
    // dialog steps do not set digitalizar/quadro themselves, and run with the value left here.
    settings::setValue(QStringLiteral("digitalizar/quadro"), true);
    settings::setValue(QStringLiteral("digitalizar/tipoQuadro"), sample.boardType);
    std::unique_ptr<DigitizeDialog> dialog = openDialog(window);
    waitEvents(600);
    // The pictures of the empty window and of the type list are needed once, so they are skipped
    // after a sample has opened. If the first photo does not open, the second sample takes them,
    // saving d02 again under the same name.
    if (!firstOpened)
        saveWidgetShot(folder, dialog.get(), QStringLiteral("d02_janela_vazia"));
    const QImage photo = readUpright(sample.path);
    // A photo that does not open is reported but not counted as a failure; the caller goes on with
    // the next sample.
    if (photo.isNull()) {
        printLine(QStringLiteral("DIGI: foto %1 não abriu").arg(sample.path));
        return false;
    }
    dialog->setPhoto(photo, QFileInfo(sample.shownName).completeBaseName());
    showWindowsPath(*dialog, sample.shownName);
    waitEvents(700);
    if (!firstOpened) {
        // Found by type alone, so the board type list has to be the first combo box Qt finds in
        // the dialog.
        if (QComboBox* boardType = dialog->findChild<QComboBox*>()) {
            // showPopup returns at once; the wait lets the list appear before the screen is
            // grabbed, and the list is closed again so that it does not cover the following
            // pictures.
            boardType->showPopup();
            waitEvents(500);
            saveScreenUnder(dialog.get(), QDir(folder).filePath(QStringLiteral("d03_tipo_quadro.png")));
            boardType->hidePopup();
            waitEvents(300);
        }
    }
    saveWidgetShot(folder, dialog.get(), sample.letter + QStringLiteral("1_foto_endireitada"));
    dialog->detect();
    waitEvents(900);
    saveWidgetShot(folder, dialog.get(), sample.letter + QStringLiteral("2_moldes_achados"));
    // Printed for reading only: the sample steps compare the counts with nothing and add no
    // failure.
    printLine(QString::asprintf("DIGI %s: %d moldes, %d piques, %.2f px/cm",
                                sample.letter.toUtf8().constData(),
                                static_cast<int>(dialog->digitizeResult().outlines.size()),
                                dialog->notchCount(), dialog->pixelsPerCm()));

    const std::vector<pattern::PieceOutline> pieces = dialog->patternPieces();
    dialog->hide();
    DraftWorkspace* workspace = window.draftWorkspace();
    workspace->newDraft();
    workspace->setSection(1);
    DraftCanvas* canvas = workspace->canvas();
    // The import's own counts are printed below, so pieces or notches lost between the dialog and
    // the draft show up as a difference between the two report lines.
    const PieceImportStats made = canvas->importPieces(pieces, {}, {});
    canvas->fitToView();
    waitEvents(900);
    saveWidgetShot(folder, &window, sample.letter + QStringLiteral("3_na_modelagem"));
    printLine(QString::asprintf("DIGI %s: %d moldes, %d retas, %d curvas, %d piques",
                                sample.letter.toUtf8().constData(), made.pieces,
                                made.straightLines, made.curves, made.notches));
    // True means that the photo opened, even if no piece was found in it.
    return true;
}

void cameraOnStill(MainWindow& window, const QString& folder, Verdicts& verdicts)
{
    settings::setValue(QStringLiteral("digitalizar/tipoQuadro"), 1);
    digitize::Options options;
    options.boardType = 1;
    auto dialog = std::make_unique<CameraDialog>(options, &window);
    dialog->show();
    waitEvents(600);
    // Taken before any still frame is handed over, so it shows the dialog as it starts.
    saveWidgetShot(folder, dialog.get(), QStringLiteral("c0_camera_sem_camera"));
    const QImage still = readUpright(qEnvironmentVariable("ZQ_TEST_FOTO_SEMI"));
    if (!still.isNull())
        dialog->setFrame(still);
    CameraDialog* camera = dialog.get();
    // The answer is polled while events run instead of being read straight after setFrame, which
    // leaves the dialog up to about 10 seconds to find the board.
    const bool found = waitUntil([camera] { return camera->boardFound(); });
    saveWidgetShot(folder, dialog.get(), QStringLiteral("c1_camera_quadro_achado"));
    verdicts.failures += found ? 0 : 1;
    printLine(QStringLiteral("DIGI câmera: quadro %1")
                  .arg(found ? QStringLiteral("achado (ok)") : QStringLiteral("NÃO achado (FALHA)")));
    dialog->hide();
}

void watchedFolder(MainWindow& window, const QString& folder, Verdicts& verdicts)
{
    const QString watched = folder + QStringLiteral("/pasta_vigiada");
    // Emptied first because QFile::copy does not overwrite: an IMG_0001.JPG left by an earlier run
    // would make the copy below fail.
    QDir(watched).removeRecursively();
    QDir().mkpath(watched);
    settings::setValue(QStringLiteral("digitalizar/tipoQuadro"), 0);
    std::unique_ptr<DigitizeDialog> dialog = openDialog(window);
    DigitizeDialog* d = dialog.get();
    // Watching starts while the folder is still empty, so the pieces can only come from a photo
    // that arrives afterwards.
    dialog->watchFolder(watched);
    waitEvents(800);
    QFile::copy(qEnvironmentVariable("ZQ_TEST_FOTO_LISO"), watched + QStringLiteral("/IMG_0001.JPG"));
    // The returned value is not needed: after a timeout the outline list is still empty, and the
    // comparison with 5 below fails.
    waitUntil([d] { return !d->digitizeResult().outlines.empty(); });
    saveWidgetShot(folder, dialog.get(), QStringLiteral("c2_pasta_vigiada"));
    const int found = static_cast<int>(dialog->digitizeResult().outlines.size());
    printLine(QStringLiteral("DIGI pasta vigiada: %1 moldes (%2)")
                  .arg(found)
                  .arg(verdicts.word(found == 5)));
    dialog->hide();
}

// The board found and the pieces vectorized with the default options.
digitize::Result vectorized(const QImage& photo, const digitize::Options& options)
{
    digitize::Result r = digitize::detectBoard(photo, options);
    // Works in place on the result of detectBoard, so the board search must come first. The
    // callers then read board, scale, outlines and notches from the one result.
    digitize::vectorize(r, options, {});
    return r;
}

QImage boardPhoto(const char* file)
{
    const QString folder = qEnvironmentVariable("ZQ_TEST_FOTOS_REAIS");
    // An unset folder and an unreadable file both give a null image, which callers treat as a
    // skip. Without the empty check the path would start at the root of the file system.
    return folder.isEmpty() ? QImage() : readUpright(folder + QLatin1Char('/') + QLatin1String(file));
}

// The engine on each board photo: the board, the pieces, few notches, and the refined
// outlines no more than 3 % larger than the raw ones.
void engineOnBoardPhotos(Verdicts& verdicts)
{
    const digitize::Options options;
    for (const BoardPhoto& b : kBoardPhotos) {
        const QImage photo = boardPhoto(b.file);
        if (photo.isNull()) {
            printLine(QStringLiteral("DIGI fundo branco %1: foto não achada (pulado)")
                          .arg(QLatin1String(b.file)));
            continue;
        }
        const digitize::Result r = vectorized(photo, options);
        int notches = 0;
        for (const auto& list : r.notches)
            notches += static_cast<int>(list.size());
        // Segmented from the result's own image and scale, so raw and refined outlines are in the
        // same pixels and their areas can be compared directly.
        const digitize::Segmentation raw = digitize::segmentPieces(
            r.image, options.minPerimeterCm, r.pxPerCm, {}, options.precisionCm);
        // The two lists may differ in length, so only the common part is compared. Outlines are
        // paired by index, which relies on both lists having the same order.
        const std::size_t compared =
            std::min(r.outlines.size(), static_cast<std::size_t>(raw.outlines.size()));
        double growth = 0;
        for (std::size_t i = 0; i < compared; ++i) {
            const double before = polygonArea(raw.outlines[static_cast<qsizetype>(i)]);
            const double after = polygonArea(r.outlines[i]);
            // Growth in percent of the raw area: 50000 to 51000 gives 2 and passes, 51500 gives 3
            // and fails because the limit is strict. Starting from 0, the maximum ignores outlines
            // that shrank. Raw areas of 1 or less are divided by 1, which avoids a division by
            // zero.
            growth = std::max(growth, (after - before) * 100 / (before > 1 ? before : 1));
        }
        // All four conditions must hold. A photo with 4 pieces may have at most 12 notches in
        // total, one with 7 pieces at most 21.
        const bool ok = r.boardFound && static_cast<int>(r.outlines.size()) == b.pieces &&
                        notches <= 3 * b.pieces && growth < 3;
        printLine(QString::asprintf("DIGI foto real %s: quadro=%d, %zu moldes (esperado %d), %d "
                                    "piques, borda refinada aumenta a área em até %.1f%% (%s)",
                                    b.file, r.boardFound ? 1 : 0,
                                    static_cast<size_t>(r.outlines.size()), b.pieces, notches,
                                    growth, verdicts.word(ok).toUtf8().constData()));
    }
}

// The wand at the deepest inside point of every vectorized outline gives it back, its area
// within 8 %.
void wandOnBoardPhotos(Verdicts& verdicts)
{
    const digitize::Options options;
    for (const BoardPhoto& b : kBoardPhotos) {
        const QImage photo = boardPhoto(b.file);
        // Skipped without a line, since engineOnBoardPhotos, which runs before, has already
        // reported the missing photo.
        if (photo.isNull())
            continue;
        const digitize::Result r = vectorized(photo, options);
        // A copy keeps the image, scale and board of the full run; only the found pieces are
        // cleared, so that every outline in it comes from a pick.
        digitize::Result picked = r;
        picked.outlines.clear();
        picked.notches.clear();
        int picks = 0;
        double worst = 0;
        for (const QPolygonF& outline : r.outlines) {
            const int index = digitize::pickPieceAt(picked, digitize::labelPoint(outline), options);
            // A miss is not counted here, but it leaves picks below the number of outlines, which
            // fails the verdict.
            if (index < 0)
                continue;
            ++picks;
            const double area = polygonArea(outline);
            // The returned index points into picked.outlines. The difference counts in both
            // directions: 20000 against 18800 is 6 percent, as is 20000 against 21200.
            worst = std::max(worst, std::abs(polygonArea(picked.outlines[index]) - area) * 100 /
                                        area);
        }
        // Compared with what vectorize found, not with the expected piece count; that one is
        // checked by engineOnBoardPhotos.
        const bool ok = picks == static_cast<int>(r.outlines.size()) && worst <= 8;
        printLine(QString::asprintf("DIGI varinha %s: %d de %zu moldes, área difere até %.1f%% (%s)",
                                    b.file, picks, static_cast<size_t>(r.outlines.size()), worst,
                                    verdicts.word(ok).toUtf8().constData()));
    }
}

// Two wand clicks in the dialog give two pieces; taking one away leaves one.
void wandInDialog(MainWindow& window, const QString& folder, Verdicts& verdicts)
{
    const QImage photo = boardPhoto("quadro_escuro_vs3_gola.jpg");
    if (photo.isNull())
        return;
    std::unique_ptr<DigitizeDialog> dialog = openDialog(window);
    dialog->setPhoto(photo, QStringLiteral("blusa_gola"));
    showWindowsPath(*dialog, QStringLiteral("blusa_gola.jpg"));
    waitEvents(300);
    if (auto* wand = dialog->findChild<QPushButton*>(QStringLiteral("botaoVarinha")))
        wand->setChecked(true);
    // Both points belong to this one photo and must fall on two different pieces; with another
    // photo or another scale they have to be chosen again.
    const QPointF first(1790, 1285);
    const QPointF second(600, 849);
    const int a = dialog->wandAt(first);
    const int b = dialog->wandAt(second);
    // Stored at once, because the removal and the last click below change the same result.
    const int afterClicks = static_cast<int>(dialog->digitizeResult().outlines.size());
    dialog->removeAt(second);
    const int afterRemoving = static_cast<int>(dialog->digitizeResult().outlines.size());
    // Picks the removed piece again so that the picture shows both. The counts are already taken,
    // so this click has no effect on the verdict.
    dialog->wandAt(second);
    waitEvents(300);
    saveWidgetShot(folder, dialog.get(), QStringLiteral("v1_varinha"));
    const bool ok = a >= 0 && b >= 0 && afterClicks == 2 && afterRemoving == 1;
    printLine(QStringLiteral("DIGI varinha na janela: cliques %1/%2, %3 molde(s), tirar → %4 (%5)")
                  .arg(a)
                  .arg(b)
                  .arg(afterClicks)
                  .arg(afterRemoving)
                  .arg(verdicts.word(ok)));
    dialog->hide();
}

} // namespace

void testManualDigitize(MainWindow& window, const QString& folder)
{
    QDir().mkpath(folder);
    Verdicts verdicts;
    theme::setTheme(theme::Kind::Light);
    // Mode 0 comes last because the window stays in it, and the steps after the loop work on the
    // draft workspace and picture it.
    for (const int mode : {2, 3, 0}) {
        window.setMode(mode);
        const bool enabled = helpActionsEnabled(window);
        verdicts.failures += enabled ? 0 : 1;
        printLine(QStringLiteral("DIGI ajuda no modo %1: %2")
                      .arg(mode)
                      .arg(enabled ? QStringLiteral("ok") : QStringLiteral("FALHA (desabilitado)")));
    }
    shootPiecesSection(window, folder);

    // The fallback names apply only when the variables are unset. The order matters too: the first
    // sample that opens is the one that provides the dialog's general pictures.
    const SamplePhoto samples[] = {
        {QStringLiteral("s"), qEnvironmentVariable("ZQ_TEST_FOTO_SEMI"),
         qEnvironmentVariable("ZQ_TEST_FOTO_SEMI_NOME", QStringLiteral("camisa_semicirculos.jpg")),
         1},
        {QStringLiteral("l"), qEnvironmentVariable("ZQ_TEST_FOTO_LISO"),
         qEnvironmentVariable("ZQ_TEST_FOTO_LISO_NOME", QStringLiteral("camisa_quadro_liso.jpg")),
         2}};
    bool opened = false;
    // The call stands on the left of the "or" on purpose: the other way round, short-circuiting
    // would skip the second sample once the first had opened.
    for (const SamplePhoto& sample : samples)
        opened = digitizeSample(window, folder, sample, opened) || opened;

    // The order carries settings along: the camera step sets board type 1, the watched folder sets
    // 0, and wandInDialog, which sets none, runs with that 0.
    cameraOnStill(window, folder, verdicts);
    watchedFolder(window, folder, verdicts);
    engineOnBoardPhotos(verdicts);
    wandOnBoardPhotos(verdicts);
    wandInDialog(window, folder, verdicts);

    if (verdicts.failures == 0)
        printLine(QStringLiteral("DIGI: ok"));
    else
        printLine(QStringLiteral("DIGI: %1 falha(s)").arg(verdicts.failures));
    // Comes last, since it closes the report with the result code: 0 without failures, otherwise 1
    // however many there were.
    finishReport(verdicts.failures == 0 ? 0 : 1);
}

} // namespace harness
