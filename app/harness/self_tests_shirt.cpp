// The T-shirt self tests: a basic T-shirt taken from an empty pattern page to a nested marker
// the way a pattern maker takes it. testCamiseta drafts the back, front, sleeve and rib collar
// from typed centimetres, measures the curves, turns the closed areas into pieces, names them,
// opens three on the fold, adds hems and notches and prints the piece sizes. testCamisetaGrad
// goes on with the same draft: sizes P M G GG with base M, grading point by point, a grading
// table with three checks per size, grading rules, the pattern saved and read back, 12 garments
// sent to a new marker, the collar on a second fabric, the split by fabric and both fabrics
// nested by the engine.
//
// Every position the test computes or clicks is in millimetres of the draft (y up from the hem);
// typed values are centimetres, the display unit the test switches to. No check stops the run.
#include "app/harness/draft_helpers.h"
#include "app/harness/input.h"
#include "app/harness/probes.h"
#include "app/harness/report.h"
#include "app/harness/screens.h"
#include "app/harness/self_tests.h"
#include "app/shell/fabric_page.h"
#include "app/shell/main_window.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/modes.h"
#include "core/geometry/geom.h"
#include "core/units/units.h"
#include "marker/document.h"
#include "pattern/file/draft_file.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/draft_canvas.h"
#include "ui/drafting/tools/grade_tool.h"
#include "ui/marker/canvas_widget.h"
#include "ui/pattern/draft_workspace.h"
#include "ui/pattern/model/grading_rules.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QJsonObject>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace harness {

namespace {

using Tool = DraftCanvas::Tool;

// The collar has no stored id: the grading table and the fabric change in the marker find it by
// this exact name, which pieces() gives it.
const QString kCollar = QStringLiteral("Gola (ribana)");

// The first vertex within 0.6 mm of p; -1 when none.
int vertexAt(const pattern::PatternPiece& piece, core::Vec2 p)
{
    // The index returned is what outlineLength and selectGradingPoint take. It holds only as long
    // as the piece keeps its vertices in the same order.
    for (size_t i = 0; i < piece.vertices.size(); ++i) {
        if (near(piece.vertices[i].pos, p, 0.6))
            return static_cast<int>(i);
    }
    return -1;
}

// The last piece of the draft named `name`; null when none.
const pattern::PatternPiece* lastPieceNamed(const pattern::Draft& draft, const QString& name)
{
    // The loop runs to the end so that a later piece of the same name wins. The pointer goes into
    // draft.pieces and must not be kept across a change to the draft.
    const pattern::PatternPiece* found = nullptr;
    for (const pattern::PatternPiece& p : draft.pieces) {
        if (QString::fromStdString(p.nome) == name)
            found = &p;
    }
    return found;
}

// Fits the marker in the view and then lets events run, so that the picture taken next shows the
// new zoom. Without a canvas it just waits.
void fitMarker(MainWindow& window)
{
    if (CanvasWidget* c = window.currentCanvas())
        c->zoomToFit();
    QCoreApplication::processEvents();
    waitEvents(300);
}

// --- the draft -------------------------------------------------------------------------------

class ShirtDraft
{
  public:
    // Needs a window that has a draft workspace. canvas_ is fetched through workspace_, so
    // workspace_ must stay declared before it: members are initialised in declaration order.
    ShirtDraft(MainWindow& window, const QString& folder)
        : window_(window), folder_(folder), workspace_(window.draftWorkspace()),
          canvas_(workspace_->canvas())
    {}

    // The order of the steps matters: the collar needs the measured neckline, pieces() needs
    // closed outlines, and fold(), hems() and notches() need the pieces. A graded run hands the
    // failure count on instead of leaving; otherwise the exit code is 1 when a check failed.
    void run(bool graded)
    {
        QDir().mkpath(folder_);
        // Set before anything is typed, since the texts are read in the display unit: "21;65,5"
        // becomes the point {210, 655} in the millimetres used for clicks.
        units::setCurrent(units::Unit::Cm);
        window_.resize(1440, 900);
        window_.setMode(Mode::Modelagem);
        waitEvents(300);
        // Starts from an empty draft, whatever the page held, because later steps address the
        // pieces by index from 0 and by fixed positions.
        canvas_->setDraft(pattern::Draft());
        workspace_->setSection(0);
        back();
        front();
        sleeve();
        const double neckline = measureCurves();
        collar(neckline);
        pieces();
        fold();
        hems();
        notches();
        printPieces();
        workspace_->setSection(0);
        canvas_->setTool(Tool::Select);
        printLine(QStringLiteral("CAMISETA: %1 falha(s)").arg(failures_));
        if (graded)
            testCamisetaGrad(window_, folder_, failures_);
        else
            QCoreApplication::exit(failures_ != 0 ? 1 : 0);
    }

  private:
    const pattern::Draft& draft() const { return canvas_->draft(); }
    void lines(const QStringList& texts) { typeValues(canvas_, failures_, Tool::Line, texts); }
    void curve(const QStringList& texts) { typeValues(canvas_, failures_, Tool::Curve, texts); }
    void shot(const QString& name, double zoom = -1, core::Vec2 centre = {})
    {
        shotDraft(&window_, canvas_, folder_, name, zoom, centre);
    }
    // The index must be in range, which the callers check first. fold() passes a side as well,
    // because openOnFold works on the selected one.
    void selectPieceAt(size_t i, int side = -1)
    {
        canvas_->selectPiece(QString::fromStdString(draft().pieces[i].id), side);
    }

    // Half a back, with the fold line at x = 0, the hem at y = 0 and the side at x = 26. The
    // straight lines leave two gaps, at the neck and at the armhole, which the curves then close.
    void back()
    {
        lines({"0;0", "0;68"});
        lines({"8;70", "21;65,5"});
        lines({"26;46", "26;0", "0;0"});
        shot(QStringLiteral("c01_costas_retas"));
        // The first and last points repeat the ends of the straight lines (0;68 and 8;70 here). If
        // they differed, the outline would stay open and give no closed area to turn into a piece.
        curve({"0;68", "4;68,3", "6,8;69", "8;70"});
        curve({"21;65,5", "21,6;55", "23,2;49", "26;46"});
        canvas_->setTool(Tool::Select);
        shot(QStringLiteral("c02_costas_curvas"));
        shot(QStringLiteral("c02b_decote_costas"), 6, {50, 670});
    }

    // The same half drawn 60 cm to the right. Less that offset, shoulder and side match the back
    // (68;70 is 8;70, 81;65,5 is 21;65,5), which keeps the shoulders equal in length. The neck is
    // lower, 61 against 68, and the armhole has its own curve.
    void front()
    {
        lines({"60;0", "60;61"});
        lines({"68;70", "81;65,5"});
        lines({"86;46", "86;0", "60;0"});
        curve({"60;61", "65;62,4", "67,3;65", "68;70"});
        curve({"81;65,5", "81,3;56", "82,8;49,5", "86;46"});
        canvas_->setTool(Tool::Select);
        shot(QStringLiteral("c03_frente"));
    }

    // Half a sleeve with its fold line at x = 120. The cap falls from 20 cm at the fold to 10 cm
    // at the underarm, 18 cm further out.
    void sleeve()
    {
        lines({"120;0", "120;20"});
        lines({"138;10", "136;0", "120;0"});
        curve({"120;20", "128;19", "134;15,4", "138;10"});
        canvas_->setTool(Tool::Select);
        shot(QStringLiteral("c04_manga"));
    }

    // The armholes, the half sleeve cap and the necklines; returns the whole neckline in cm.
    double measureCurves()
    {
        // Lengths are in millimetres. Each pair of points is the two ends of one curve drawn
        // above, so a change to a typed end must be repeated here.
        const double backArmhole = curvePathLength(draft(), {210, 655}, {260, 460});
        const double frontArmhole = curvePathLength(draft(), {810, 655}, {860, 460});
        const double halfCap = curvePathLength(draft(), {1200, 200}, {1380, 100});
        const double backNeck = curvePathLength(draft(), {0, 680}, {80, 700});
        const double frontNeck = curvePathLength(draft(), {600, 610}, {680, 700});
        // Only half of each neckline is drawn, hence the doubling; the division turns millimetres
        // into centimetres. With 85 mm at the back and 130 mm at the front, the result is 2 * 215
        // / 10 = 43 cm.
        const double neckline = 2 * (backNeck + frontNeck) / 10;
        printLine(QString::asprintf("MEDIDAS cava costas %.1f cm, cava frente %.1f cm, meia copa "
                                    "%.1f cm, meio decote costas %.1f, frente %.1f, decote "
                                    "inteiro %.1f cm",
                                    backArmhole / 10, frontArmhole / 10, halfCap / 10,
                                    backNeck / 10, frontNeck / 10, neckline));
        // Needed besides the next check, which five zero lengths would pass.
        reportCheck(failures_,
                    backArmhole > 0 && frontArmhole > 0 && halfCap > 0 && backNeck > 0 &&
                        frontNeck > 0,
                    QStringLiteral("curvas desenhadas"));
        // Opened on the fold, the sleeve has two half caps to go into one back and one front
        // armhole, so one half cap is compared with their mean. The limit is 12 mm.
        reportCheck(failures_, std::abs(halfCap - (backArmhole + frontArmhole) / 2) < 12,
                    QStringLiteral("meia copa da manga ≈ média das cavas (diferença < 1,2 cm)"));
        return neckline;
    }

    void collar(double neckline)
    {
        // The collar is 85% of the neckline, rounded to whole centimetres: 43 gives 36.55, so 37.
        // The whole number also keeps a decimal separator out of the typed text. gradePoints()
        // looks for the right-hand corners at x = 1880, that is a collar of 38 cm from 1500, so a
        // change to the neckline or the ratio may need a change there.
        collarLength_ = std::round(neckline * 0.85);
        typeValues(canvas_, failures_, Tool::Rectangle,
                   {"150;0", QStringLiteral("%1;5").arg(collarLength_, 0, 'g')});
        canvas_->setTool(Tool::Select);
        shot(QStringLiteral("c05_gola"));
    }

    // Clicks inside each closed area with the piece tool. The click order (back, front, sleeve,
    // collar) has to match the names below and the indices used by fold() and hems().
    void pieces()
    {
        workspace_->setSection(1);
        // A default for new pieces, so it is set before the clicks that make them.
        canvas_->setDefaultAllowance(10);
        canvas_->setTool(Tool::Piece);
        // The collar is clicked at its middle: half its length in millimetres is 5 times the
        // centimetres, so 38 cm gives x = 1500 + 190 = 1690.
        for (core::Vec2 inside : {core::Vec2{130, 300}, core::Vec2{730, 300},
                                  core::Vec2{1280, 60}, core::Vec2{1500 + 5 * collarLength_, 25}})
            canvas_->clickAt(inside);
        canvas_->setTool(Tool::Select);
        const int count = static_cast<int>(draft().pieces.size());
        reportCheck(failures_, count == 4, QStringLiteral("4 moldes (%1)").arg(count));
        const std::array<QString, 4> names = {QStringLiteral("Costas"), QStringLiteral("Frente"),
                                              QStringLiteral("Manga"), kCollar};
        // Bounded by both sizes, so a run that made fewer pieces names those it has and goes on.
        // The edit acts on the selected piece, which is why each one is selected first.
        for (size_t i = 0; i < names.size() && i < draft().pieces.size(); ++i) {
            selectPieceAt(i);
            canvas_->editSelectedPiece("Nome", setPieceName(names[i], static_cast<int>(i)),
                                       QString());
        }
        if (!draft().pieces.empty())
            selectPieceAt(0);
        shot(QStringLiteral("c06_moldes"));
    }

    // The side on the fold line x (both ends within 0.5 mm of it, more than 50 mm long); -1
    // when none.
    static int foldSide(const pattern::PatternPiece& piece, double x)
    {
        // The modulo closes the outline: the last side runs from the last vertex back to the
        // first. A piece without vertices skips the loop and gives -1.
        const int n = static_cast<int>(piece.vertices.size());
        for (int i = 0; i < n; ++i) {
            const core::Vec2 a = piece.vertices[static_cast<size_t>(i)].pos;
            const core::Vec2 b = piece.vertices[static_cast<size_t>((i + 1) % n)].pos;
            if (std::abs(a.x - x) <= 0.5 && std::abs(b.x - x) <= 0.5 && std::abs(a.y - b.y) > 50)
                return i;
        }
        return -1;
    }

    // Mirrors the three half pieces over their fold lines; the collar was drawn whole. Afterwards
    // the back spans x = -260 to 260, the front 340 to 860 and the sleeve 1020 to 1380, the
    // positions gradePoints() relies on.
    void fold()
    {
        const std::array<std::pair<QString, double>, 3> folds = {
            std::pair{QStringLiteral("Costas"), 0.0}, std::pair{QStringLiteral("Frente"), 600.0},
            std::pair{QStringLiteral("Manga"), 1200.0}};
        for (size_t i = 0; i < folds.size(); ++i) {
            // A piece that is missing or has no side on its fold line ends up as -1, and so as a
            // failed check under its name.
            const int side = i < draft().pieces.size() ? foldSide(draft().pieces[i], folds[i].second)
                                                       : -1;
            QString error;
            bool opened = false;
            if (side >= 0) {
                selectPieceAt(i, side);
                opened = canvas_->openOnFold(&error);
            }
            reportCheck(failures_, opened,
                        QStringLiteral("%1 aberto na dobra %2").arg(folds[i].first, error));
        }
        // An empty id clears the selection, so that no piece is highlighted in the picture.
        canvas_->selectPiece(QString(), -1);
        shot(QStringLiteral("c07_dobra"));
    }

    void hems()
    {
        workspace_->setSection(2);
        // The first three pieces are back, front and sleeve; the collar at index 3 gets no hem.
        for (size_t i = 0; i < 3 && i < draft().pieces.size(); ++i) {
            selectPieceAt(i);
            canvas_->editSelectedPiece("Barra", hemFold(), QString());
        }
    }

    void notches()
    {
        // The style applies to the clicks that follow, so it is set before each change: one style
        // for the front, another for the back, then the first again for the sleeve.
        canvas_->setNotchStyle(2, 3, 5, false, 5);
        canvas_->setTool(Tool::Notch);
        // 55% of the way along the armhole from shoulder to side. The point is computed on the
        // curve itself, so the click still lands on it if the curve's inner points change.
        canvas_->clickAt(pointAlongCurves(draft(), {810, 655}, {860, 460}, 0.55));
        canvas_->setNotchStyle(2, 3, 5, true, 6);
        canvas_->clickAt(pointAlongCurves(draft(), {210, 655}, {260, 460}, 0.55));
        canvas_->setNotchStyle(2, 3, 5, false, 5);
        // The top of the cap on the fold line, which is the middle of the opened sleeve.
        canvas_->clickAt({1200, 200});
        canvas_->setTool(Tool::Select);
        // Counted over all pieces. One notch per click is the least expected, and more are
        // accepted.
        size_t notchCount = 0;
        for (const pattern::PatternPiece& p : draft().pieces)
            notchCount += p.piques.size();
        reportCheck(failures_, notchCount >= 3,
                    QStringLiteral("piques nas cavas e na copa (%1)").arg(notchCount));
        canvas_->selectPiece(QString(), -1);
        shot(QStringLiteral("c08_acabamento"));
        if (draft().pieces.size() >= 2)
            selectPieceAt(1);
        shot(QStringLiteral("c09_frente_pronta"), 0.74, {600, 330});
    }

    // Sizes come from the bounding box of the cut outline, not of the drawn one, and are divided
    // by 10 to print centimetres.
    void printPieces()
    {
        for (const pattern::PatternPiece& p : draft().pieces) {
            const core::geom::Bounds box = core::geom::bbox(canvas_->pieceGeometry(p).cut);
            printLine(QString::asprintf("MOLDE %s: %.1f x %.1f cm (corte), %d por roupa",
                                        p.nome.c_str(), (box.maxX - box.minX) / 10,
                                        (box.maxY - box.minY) / 10, p.quantidade));
        }
    }

    MainWindow& window_;
    QString folder_;
    DraftWorkspace* workspace_;
    DraftCanvas* canvas_;
    // The drawing helpers and reportCheck add to this by reference; run() reads it at the end.
    int failures_ = 0;
    double collarLength_ = 0; // cm
};

// --- grading, the pattern file and the marker --------------------------------------------

class ShirtGrading : public std::enable_shared_from_this<ShirtGrading>
{
  public:
    // The count starts from the failures of the drafting half, so the final result covers both.
    ShirtGrading(MainWindow& window, const QString& folder, int failures)
        : window_(window), folder_(folder), workspace_(window.draftWorkspace()),
          canvas_(workspace_->canvas()), failures_(newFailures(failures))
    {}

    // Everything up to the marker runs in this call. marker() starts a nest, and the remaining
    // checks follow from its callback: checkKnitMarker(), then checkRibMarker(), which ends the
    // run. run() can therefore return while nesting is still going on.
    void run()
    {
        workspace_->setSection(3);
        QCoreApplication::processEvents();
        sizes();
        gradePoints();
        gradingTable();
        pictures();
        rules();
        saveAndReopen();
        marker();
    }

  private:
    const pattern::Draft& draft() const { return canvas_->draft(); }
    int& failures() { return *failures_; }
    QString file(const char* name) const { return QDir(folder_).filePath(QString::fromLatin1(name)); }
    void shot(const QString& name, double zoom = -1, core::Vec2 centre = {})
    {
        shotDraft(&window_, canvas_, folder_, name, zoom, centre);
    }
    // Does nothing when no action has this text; the check after the call is what shows it.
    void trigger(const QString& text)
    {
        if (QAction* action = findWorkspaceAction(workspace_, text))
            action->trigger();
    }
    // The back's vertex at the shoulder point, -1 without the back.
    int backShoulder() const
    {
        const pattern::PatternPiece* back = findDraftPiece(draft(), backId_);
        return back ? vertexAt(*back, {210, 655}) : -1;
    }

    void sizes()
    {
        const QString folder = folder_;
        // Registered before the action is triggered, because a modal dialog holds up the caller
        // until it closes. The handler fills in, pictures and accepts it from inside that wait.
        onNextModalDialog([folder](QDialog* dialog) {
            // The sizes are typed before the base is chosen: setCurrentText on a combo box that is
            // not editable picks only an entry already in the list. A field not found is skipped,
            // and the check below then decides.
            if (auto* list = dialog->findChild<QLineEdit*>(QStringLiteral("listaTamanhos")))
                list->setText(QStringLiteral("P M G GG"));
            if (auto* base = dialog->findChild<QComboBox*>(QStringLiteral("tamanhoBase")))
                base->setCurrentText(QStringLiteral("M"));
            QCoreApplication::processEvents();
            dialog->grab().save(QDir(folder).filePath(QStringLiteral("g01_tamanhos.png")));
            dialog->accept();
        });
        trigger(QStringLiteral("Tamanhos…"));
        reportCheck(failures(),
                    draft().sizes == std::vector<std::string>{"P", "M", "G", "GG"} &&
                        draft().baseSize == "M",
                    QStringLiteral("tamanhos P M G GG, base M"));
    }

    // Each entry pairs a vertex position in the base size with its grading movement, both in
    // millimetres. Mirrored vertices take the opposite x: 10 on one side and -10 on the other
    // widen the back by 20. The positions are those of the pieces opened on the fold, so fold()
    // must have worked.
    void gradePoints()
    {
        backId_ = gradePiecePoints(failures(), canvas_, QStringLiteral("Costas"),
                                   {{{260, 0}, {10, 0}},
                                    {{-260, 0}, {-10, 0}},
                                    {{260, 460}, {10, 7.5}},
                                    {{-260, 460}, {-10, 7.5}},
                                    {{210, 655}, {7.5, 15}},
                                    {{-210, 655}, {-7.5, 15}},
                                    {{80, 700}, {2.5, 15}},
                                    {{-80, 700}, {-2.5, 15}},
                                    {{0, 680}, {0, 15}}});
        // Shoulder and neck points move as on the back, which keeps both shoulders the same
        // length. The centre of the neck rises 12.5 while the neck points rise 15, so the front
        // neckline gets 2.5 mm deeper.
        frontId_ = gradePiecePoints(failures(), canvas_, QStringLiteral("Frente"),
                                    {{{860, 0}, {10, 0}},
                                     {{340, 0}, {-10, 0}},
                                     {{860, 460}, {10, 7.5}},
                                     {{340, 460}, {-10, 7.5}},
                                     {{810, 655}, {7.5, 15}},
                                     {{390, 655}, {-7.5, 15}},
                                     {{680, 700}, {2.5, 15}},
                                     {{520, 700}, {-2.5, 15}},
                                     {{600, 610}, {0, 12.5}}});
        // The underarm moves out by 7.5 and the cap top up by 2.5, so that the cap grows along
        // with the armholes. The collar after it grows at its right end alone, by 10.
        sleeveId_ = gradePiecePoints(failures(), canvas_, QStringLiteral("Manga"),
                                     {{{1360, 0}, {5, 0}},
                                      {{1040, 0}, {-5, 0}},
                                      {{1380, 100}, {7.5, 0}},
                                      {{1020, 100}, {-7.5, 0}},
                                      {{1200, 200}, {0, 2.5}}});
        (void)gradePiecePoints(failures(), canvas_, kCollar,
                               {{{1880, 0}, {10, 0}}, {{1880, 50}, {10, 0}}});
    }

    // Finds the corners by position in the base size and uses the same indices on the piece of
    // every size. This rests on pieceInSize keeping the vertex order, since the positions
    // themselves move with the grading.
    void gradingTable()
    {
        const pattern::PatternPiece* back = findDraftPiece(draft(), backId_);
        const pattern::PatternPiece* front = findDraftPiece(draft(), frontId_);
        const pattern::PatternPiece* sleeve = findDraftPiece(draft(), sleeveId_);
        const pattern::PatternPiece* collar = lastPieceNamed(draft(), kCollar);
        if (!back || !front || !sleeve || !collar)
            return;
        printLine(QStringLiteral("GRADUACAO (cm)      | larg.costas | ombro | cava C+F/2 | meia "
                                 "copa | dif | decote | gola | gola/decote"));
        const int bArm = vertexAt(*back, {260, 460});
        const int bShoulder = vertexAt(*back, {210, 655});
        const int bNeck = vertexAt(*back, {80, 700});
        // The mirrored neck point. From bNeck to this one the outline passes the centre and covers
        // the whole back neckline.
        const int bNeckOther = vertexAt(*back, {-80, 700});
        const int fArm = vertexAt(*front, {860, 460});
        const int fShoulder = vertexAt(*front, {810, 655});
        const int fNeck = vertexAt(*front, {680, 700});
        const int fNeckOther = vertexAt(*front, {520, 700});
        const int sUnder = vertexAt(*sleeve, {1380, 100});
        const int sTop = vertexAt(*sleeve, {1200, 200});
        // The same four names that sizes() typed, base included, so M is checked again here on the
        // finished pieces.
        for (const char* size : {"P", "M", "G", "GG"}) {
            const pattern::PatternPiece b = pattern::pieceInSize(*back, size);
            const pattern::PatternPiece f = pattern::pieceInSize(*front, size);
            const pattern::PatternPiece s = pattern::pieceInSize(*sleeve, size);
            const pattern::PatternPiece c = pattern::pieceInSize(*collar, size);
            const double backArmhole = outlineLength(b, bArm, bShoulder);
            const double frontArmhole = outlineLength(f, fArm, fShoulder);
            const double halfCap = outlineLength(s, sUnder, sTop);
            const double backShoulderLength = outlineLength(b, bShoulder, bNeck);
            const double frontShoulderLength = outlineLength(f, fShoulder, fNeck);
            // No doubling here, unlike measureCurves(): the pieces are open, so back and front
            // together make the full neckline.
            const double neckline =
                outlineLength(b, bNeck, bNeckOther) + outlineLength(f, fNeck, fNeckOther);
            // The side from vertex 0 to 1 stands for the collar's length, so the rectangle must
            // start with its long side.
            const double collarLength = outlineLength(c, 0, 1);
            const double armhole = (backArmhole + frontArmhole) / 2;
            const core::geom::Bounds box = core::geom::bbox(pattern::pieceOutline(b, 0.05));
            // Lengths are converted to centimetres; the last column is a plain ratio.
            printLine(QString::asprintf(
                "GRAD %-3s             | %6.1f | %5.1f | %6.1f | %6.1f | %4.1f | %5.1f | %4.1f | "
                "%.2f",
                size, (box.maxX - box.minX) / 10, backShoulderLength / 10, armhole / 10,
                halfCap / 10, (halfCap - armhole) / 10, neckline / 10, collarLength / 10,
                collarLength / neckline));
            const QString name = QString::fromLatin1(size);
            // Half a millimetre is the limit, because the two shoulders are sewn to each other and
            // are graded by the same amounts.
            reportCheck(failures(), std::abs(backShoulderLength - frontShoulderLength) < 0.5,
                        QStringLiteral("ombro costas = ombro frente no ") + name);
            reportCheck(failures(), std::abs(halfCap - armhole) < 12,
                        QStringLiteral("meia copa ≈ cava no ") + name +
                            QStringLiteral(" (diferença < 1,2 cm)"));
            // The base collar was cut at about 85%, and this shows whether grading keeps it near
            // that: a 380 mm collar on a 447 mm neckline gives 0.85. Both limits are exclusive.
            const double ratio = collarLength / neckline;
            reportCheck(failures(), ratio > 0.8 && ratio < 0.92,
                        QStringLiteral("gola 80 a 92% do decote no ") + name);
        }
    }

    // Turns on the display of all sizes before the pictures, then takes one with the back's
    // shoulder selected in the grading tool and two with nothing selected.
    void pictures()
    {
        canvas_->setShowSizes(true);
        canvas_->update();
        canvas_->setTool(Tool::Grade);
        // Skipped without the back, since backShoulder() would then give -1.
        if (findDraftPiece(draft(), backId_))
            canvas_->tool<drafting::GradeTool>()->selectGradingPoint(backId_, backShoulder());
        shot(QStringLiteral("g02_graduar_ombro"), 2, {290, 590});
        canvas_->setTool(Tool::Select);
        canvas_->selectPiece(QString(), -1);
        shot(QStringLiteral("g03_todos_tamanhos"));
        shot(QStringLiteral("g04_costas_tamanhos"), 0.8, {0, 385});
    }

    // Saves six named rules with the same movements gradePoints() used, such as 10 and 7.5 for the
    // underarm, then opens the rules dialog for a picture. The rules are saved before the dialog
    // opens so that it can show them.
    void rules()
    {
        QJsonObject rules;
        addGradingRule(rules, QStringLiteral("Barra lateral"), 10, 0);
        addGradingRule(rules, QStringLiteral("Cava embaixo (lateral)"), 10, 7.5);
        addGradingRule(rules, QStringLiteral("Ombro na cava"), 7.5, 15);
        addGradingRule(rules, QStringLiteral("Ombro no decote"), 2.5, 15);
        addGradingRule(rules, QStringLiteral("Centro do decote costas"), 0, 15);
        addGradingRule(rules, QStringLiteral("Centro do decote frente"), 0, 12.5);
        pattern_page::saveGradingRules(rules);
        if (findDraftPiece(draft(), backId_)) {
            canvas_->setTool(Tool::Grade);
            canvas_->tool<drafting::GradeTool>()->selectGradingPoint(backId_, backShoulder());
        }
        const QString folder = folder_;
        onNextModalDialog([folder](QDialog* dialog) {
            dialog->resize(760, 330);
            QCoreApplication::processEvents();
            dialog->grab().save(QDir(folder).filePath(QStringLiteral("g05_regras.png")));
            // Closed by rejecting, because the dialog is wanted for its picture and not for a
            // change to the draft.
            dialog->reject();
        });
        if (QAction* action = findWorkspaceAction(workspace_, QStringLiteral("Regras de gradação…"))) {
            action->trigger();
        } else {
            // Counted as a failure here, since no later check would notice that the action is
            // missing.
            reportCheck(failures(), false, QStringLiteral("ação Regras de gradação"));
        }
    }

    // Reads the file into a separate draft, so the check looks at what was written while the open
    // draft stays in place for the marker.
    void saveAndReopen()
    {
        const QString path = file("camiseta_basica.mod");
        const bool saved = workspace_->saveTo(path);
        pattern::Draft read;
        QString error;
        // The file is read only after a successful save; otherwise one left by an earlier run
        // could pass the check.
        const bool opened = saved && pattern::readDraftFile(path, read, &error);
        std::set<std::string> graded; // a vertex graded twice keeps its last entry
        if (!read.pieces.empty()) {
            for (const pattern::VertexGrading& g : read.pieces.front().graduacao)
                graded.insert(g.vertice);
        }
        // Nine is the number of points gradePoints() graded on the back, which is the first piece.
        reportCheck(failures(),
                    opened && read.sizes.size() == 4 && read.pieces.size() == 4 && graded.size() == 9,
                    QStringLiteral("salvar e abrir a camiseta graduada ") + error);
    }

    // Sends the pieces to a new marker, moves the collar to fabric 2, splits the marker by fabric
    // and starts the first nest. The dialog handler is again registered before the call that opens
    // the dialog.
    void marker()
    {
        const QString folder = folder_;
        onNextModalDialog([folder](QDialog* dialog) {
            const QList<QSpinBox*> spins = dialog->findChildren<QSpinBox*>();
            // Garments for P, M, G and GG, 12 in all. The spin boxes are filled in the order they
            // are found, so the first four must be those of the sizes.
            const int garments[] = {2, 4, 4, 2};
            for (int i = 0; i < 4 && i < spins.size(); ++i)
                spins[i]->setValue(garments[i]);
            QCoreApplication::processEvents();
            dialog->grab().save(QDir(folder).filePath(QStringLiteral("e01_grade.png")));
            dialog->accept();
        });
        const int sent = window_.sendPiecesToMarker(false, 2);
        // Five pieces per garment, 12 * 5 = 60: four of the knit, 48 in all, and one collar, 12 in
        // all, the counts checked after each nest.
        reportCheck(failures(), sent == 60,
                    QStringLiteral("12 camisetas: 60 peças no Encaixe (%1)").arg(sent));
        window_.setFabricWidth(1600);
        if (Document* d = window_.currentDocument()) {
            // A copy is changed and handed back through applyGrade, with garments and copies as
            // they were. The loop does not stop at the first match, so each entry under the
            // collar's name gets fabric 2.
            PropertiesMap properties = d->properties();
            for (auto& [key, entry] : properties) {
                if (QString::fromStdString(key.piece) == kCollar)
                    entry.fabric = 2;
            }
            d->applyGrade(d->garments(), d->copiesPerGarment(), properties);
        }
        fitMarker(window_);
        window_.grab().save(file("e02_pecas.png"));
        // Remembered before the split, because the fabric pages are looked up by this tab now and
        // again after the first nest.
        tab_ = window_.markerTabs()->tabWidget()->currentIndex();
        window_.splitByFabric(false);
        const size_t fabrics = window_.markerTabs()->fabricPages(tab_).size();
        reportCheck(failures(), fabrics == 2,
                    QStringLiteral("separado em 2 tecidos (%1)").arg(fabrics));
        printLine(QStringLiteral("Encaixando a malha (20 s)..."));
        nestThen(20, &ShirtGrading::checkKnitMarker);
    }

    // Nests the current fabric page and goes on with `step` once the result is applied; at
    // once when no run starts, so that the checks fail instead of the run waiting forever.
    void nestThen(double seconds, void (ShirtGrading::*step)())
    {
        // Shared by all copies of the callback, since both the nest and the fallback below may
        // call it. The exchange lets the step run once.
        auto done = std::make_shared<bool>(false);
        // Holding a shared pointer to this object keeps it alive until the nest ends, long after
        // testCamisetaGrad has returned.
        const std::function<void()> next = [self = shared_from_this(), step, done] {
            if (!std::exchange(*done, true))
                ((*self).*step)();
        };
        window_.startNest(seconds, next);
        // Not running can mean that the nest never started or that it has already finished. In the
        // second case the flag is set and this call does nothing.
        if (!window_.nestRunning())
            next();
    }

    void checkKnitMarker()
    {
        if (Document* d = window_.currentDocument()) {
            const int placed = placedPieces(*d);
            const size_t total = d->pieces().size();
            printLine(QString::asprintf("MALHA: %d de %zu peças, comprimento %.2f m, "
                                        "aproveitamento %.1f%%, consumo por camiseta %.3f m",
                                        placed, total, d->usedLength() / 1000,
                                        d->efficiency() * 100,
                                        d->consumptionPerGarment() / 1000));
            // 48 is 12 garments of four knit pieces. Comparing with the total as well shows that
            // no collar stayed on this page.
            reportCheck(failures(), placed == 48 && static_cast<size_t>(placed) == total,
                        QStringLiteral("malha: as 48 peças encaixadas"));
            // Efficiency is a fraction, so 0.7 is the 70% of the message; the line above prints it
            // times 100.
            reportCheck(failures(), d->efficiency() > 0.7,
                        QStringLiteral("malha: aproveitamento acima de 70%"));
        }
        fitMarker(window_);
        window_.grab().save(file("e03_malha.png"));
        // Makes the second fabric's page current. This comes before the width is set, because
        // setFabricWidth and the next nest work on the current page.
        const std::vector<FabricPage*> pages = window_.markerTabs()->fabricPages(tab_);
        if (pages.size() >= 2 && pages[1]->fabricBar)
            pages[1]->fabricBar->setCurrentIndex(pages[1]->fabricTab);
        QCoreApplication::processEvents();
        window_.setFabricWidth(1000);
        waitEvents(300);
        printLine(QStringLiteral("Encaixando a ribana (5 s)..."));
        nestThen(5, &ShirtGrading::checkRibMarker);
    }

    void checkRibMarker()
    {
        // Declared outside the block so that a page without a document counts as 0 placed and
        // fails the check below.
        int placed = 0;
        if (Document* d = window_.currentDocument()) {
            placed = placedPieces(*d);
            printLine(QString::asprintf("RIBANA: %d de %zu peças, comprimento %.2f m, "
                                        "aproveitamento %.1f%%",
                                        placed, d->pieces().size(), d->usedLength() / 1000,
                                        d->efficiency() * 100));
        }
        reportCheck(failures(), placed == 12, QStringLiteral("ribana: as 12 golas encaixadas"));
        fitMarker(window_);
        window_.grab().save(file("e04_ribana.png"));
        // Last step of the chain: ends the run with the failures of drafting and grading together.
        finishChecks(QStringLiteral("CAMISETA GRAD"), failures());
    }

    MainWindow& window_;
    QString folder_;
    DraftWorkspace* workspace_;
    DraftCanvas* canvas_;
    // A shared counter, read and raised through failures(), that starts at the count given to the
    // constructor.
    Failures failures_;
    // Ids are kept instead of pointers, as editing the draft can move its pieces in memory;
    // findDraftPiece looks them up when needed.
    QString backId_;
    QString frontId_;
    QString sleeveId_;
    // Marker tab that was split by fabric; -1 until marker() sets it.
    int tab_ = -1;
};

} // namespace

// A temporary is enough here because the drafting half finishes inside run(). With graded set, the
// second half may still be nesting when this returns.
void testCamiseta(MainWindow& window, const QString& folder, bool graded)
{
    ShirtDraft(window, folder).run(graded);
}

// The object must be created through make_shared: nestThen() calls shared_from_this(), which
// throws on an object no shared pointer owns. Once this pointer is gone, the nest callbacks keep
// it alive.
void testCamisetaGrad(MainWindow& window, const QString& folder, int failures)
{
    std::make_shared<ShirtGrading>(window, folder, failures)->run();
}

} // namespace harness
