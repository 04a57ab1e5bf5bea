// The drafting self test (testDrafting), one class whose phases are spread over one file per
// family: self_tests_drafting.cpp runs them in order, self_tests_drafting_<family>.cpp hold
// the phases and their own helpers. This header holds what the phases share: the terms that
// read the draft and act on the page, and the state one phase leaves for a later one.
//
// GUI thread only.
#pragma once

#include "app/files/marker_files.h"
#include "app/harness/draft_helpers.h"
#include "app/harness/input.h"
#include "app/harness/probes.h"
#include "app/harness/report.h"
#include "app/shell/fabric_page.h"
#include "app/shell/main_window.h"
#include "app/shell/marker_tabs.h"
#include "core/geometry/geom.h"
#include "pattern/draft.h"
#include "pattern/ops/line_construction.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/draft_canvas.h"
#include "ui/drafting/tools/compare_measures_tool.h"
#include "ui/drafting/tools/grade_tool.h"
#include "ui/drafting/tools/walk_piece_tool.h"
#include "ui/foundation/length_spin.h"
#include "ui/pattern/draft_workspace.h"

#include <QDir>
#include <QLocale>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>

class QTableWidget;

namespace harness {

class DraftingTest
{
  public:
    DraftingTest(MainWindow& window, const QString& folder)
        : window_(window), folder_(folder), workspace_(window.draftWorkspace()),
          canvas_(workspace_->canvas())
    {
    }

    // Every phase in order, then the summary that ends the run.
    void run();

  private:
    using Tool = DraftCanvas::Tool;

    static constexpr double kFree = std::numeric_limits<double>::quiet_NaN();

    // --- reading the draft -----------------------------------------------------------------------
    const pattern::Draft& draft() const { return canvas_->draft(); }
    // The canvas's tools whose commands the test calls.
    drafting::WalkPieceTool& walk() const { return *canvas_->tool<drafting::WalkPieceTool>(); }
    drafting::CompareMeasuresTool& compare() const
    {
        return *canvas_->tool<drafting::CompareMeasuresTool>();
    }
    drafting::GradeTool& grade() const { return *canvas_->tool<drafting::GradeTool>(); }
    int points() const { return static_cast<int>(draft().points.size()); }
    int lines() const { return static_cast<int>(draft().lines.size()); }
    int pieces() const { return static_cast<int>(draft().pieces.size()); }
    bool hasPoint(double x, double y) const { return draft().nearestPoint({x, y}, 1e-6) >= 0; }
    // The point's position, or NaNs when it is gone.
    core::Vec2 pointAt(int id) const
    {
        const pattern::DraftPoint* p = draft().findPoint(id);
        return p != nullptr ? p->pos : core::Vec2{kFree, kFree};
    }
    const pattern::PatternPiece* piece(const std::string& id) const
    {
        return draft().findPiece(id);
    }
    double area(const std::string& id, double tolerance) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr ? std::abs(core::geom::signedArea(pattern::pieceOutline(*p, tolerance)))
                            : 0.0;
    }
    std::string lastPieceId() const
    {
        return draft().pieces.empty() ? std::string() : draft().pieces.back().id;
    }
    bool snapIs(int kind, core::Vec2 p, double tolerance) const
    {
        return canvas_->snapHit().kind == kind && near(canvas_->snapHit().pos, p, tolerance);
    }
    // A number as the program's locale writes it, fixed notation.
    static QString localNumber(double v, int decimals)
    {
        return QLocale().toString(v, 'f', decimals);
    }
    bool isLinked(const std::string& id) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr && p->ligado;
    }

    // --- acting on the page ----------------------------------------------------------------------
    void report(bool ok, const QString& text) { check(failures_, ok, text); }
    bool type(const QString& text, QString* error = nullptr)
    {
        return canvas_->typeValue(text, error);
    }
    void click(core::Vec2 p)
    {
        mouseAt(canvas_, QEvent::MouseButtonPress, p, Qt::LeftButton);
        mouseAt(canvas_, QEvent::MouseButtonRelease, p, Qt::NoButton);
    }
    void drag(core::Vec2 from, std::initializer_list<core::Vec2> over, core::Vec2 to)
    {
        mouseAt(canvas_, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (core::Vec2 q : over)
            mouseAt(canvas_, QEvent::MouseMove, q, Qt::LeftButton);
        mouseAt(canvas_, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // Keeps the page's draft and gives the canvas an empty one.
    pattern::Draft keepDraft()
    {
        pattern::Draft kept = draft();
        canvas_->setDraft(pattern::Draft());
        return kept;
    }
    void giveBack(const pattern::Draft& kept) { canvas_->setDraft(kept); }
    void shotOf(QWidget* widget, const QString& name)
    {
        widget->grab().save(QDir(folder_).filePath(name));
    }

    // --- the second half's terms -----------------------------------------------------------------
    // A(X): signed area of the outline at 0.01 mm; 0 without the piece.
    double signedAreaOf(const std::string& id) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr ? core::geom::signedArea(pattern::pieceOutline(*p, 0.01)) : 0.0;
    }
    bool hasVertex(const std::string& id, core::Vec2 at) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr && std::any_of(p->vertices.begin(), p->vertices.end(),
                                           [at](const auto& v) { return near(v.pos, at, 1e-6); });
    }
    int vertexCount(const std::string& id) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr ? static_cast<int>(p->vertices.size()) : -1;
    }
    core::geom::Bounds boxOf(const std::string& id) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr ? core::geom::bbox(pattern::pieceOutline(*p, 0.05))
                            : core::geom::Bounds{};
    }
    static bool within(double a, double b, double t) { return std::abs(a - b) < t; }
    // A new drawing of rectangles (corner, width, height), given to the canvas.
    void newRectangles(std::initializer_list<std::pair<core::Vec2, core::Vec2>> rectangles)
    {
        pattern::Draft d;
        for (const auto& [corner, size] : rectangles)
            pattern::addRectangle(d, corner, size.x, size.y);
        canvas_->setDraft(d);
    }
    // The Piece tool's click; the id of the piece it made, empty when none came.
    std::string pieceAt(core::Vec2 p)
    {
        const int before = pieces();
        canvas_->setTool(Tool::Piece);
        canvas_->clickAt(p);
        return pieces() > before ? lastPieceId() : std::string();
    }
    int markerTabCount() const { return window_.markerTabs()->tabWidget()->count(); }
    // The current marker tab marked as saved, then closed without a question.
    void closeCurrentMarkerTabUnasked()
    {
        MarkerTabs* tabs = window_.markerTabs();
        const int index = tabs->tabWidget()->currentIndex();
        for (FabricPage* page : tabs->fabricPages(index))
            page->savedHash = marker_file::markerHash(*page->document);
        window_.closeMarkerTab(index);
    }
    int sideBetween(const std::string& id, core::Vec2 a, core::Vec2 b) const
    {
        return edgeIndexBetween(draft(), QString::fromStdString(id), a, b);
    }

    // --- typing, snapping, the coordinate box (self_tests_drafting_input.cpp) --------------------
    void pageAndStart();
    void typedRectangle();
    void floatingInputBox();
    void curveThroughThree();
    void magnets();
    void measure();
    void dragAndTypedMove();
    void pointByCoordinate();
    void guidesAndLiveLength();
    bool snapIsExactly(core::Vec2 p) const;
    void pointOnACurve();

    // --- pieces linked to the drawing (self_tests_drafting_linked.cpp) ---------------------------
    void piecesLinkedToTheDrawing();
    bool isDetached(const std::string& id, bool expected) const;
    void auxiliaryLine();

    // --- units, rectangles, circles, the right button (self_tests_drafting_shapes.cpp) -----------
    void centimetres();
    void rectanglesAndCircles();
    void rectangleWithPiece();
    void rectangleDirections();
    void circles();
    void grainInACurvedBand();
    void rightButton();

    // --- a skirt and its pocket (self_tests_drafting_skirt.cpp) ----------------------------------
    const pattern::DraftLine*
    lastLine(const std::function<bool(const pattern::DraftLine&)>& is) const;
    bool isVerticalAt(const pattern::DraftLine& l, double x) const;
    void hoverAndClick(core::Vec2 p);
    int curveCount() const;
    void skirt();
    void skirtAreaAndWaist();
    void pocket();

    // --- regions become pieces, allowances, notches, files (self_tests_drafting_pieces.cpp) ------
    double cutArea(const std::string& id);
    void regionsBecomePieces();
    void edgeAllowanceCornerAndFold();
    int notchCount() const;
    void notchesOnTheRectangle();
    void grainAndPatternFile();
    NotchStrokes plotStrokes(const QString& name);
    void notchesInThePlotFile();
    void pieceWithoutAllowance();
    void reopenFirstDrawing();

    // --- a skirt sent to the marker (self_tests_drafting_to_marker.cpp) --------------------------
    struct ModelCount
    {
        int pieces = 0;
        int mirrored = 0;
    };
    ModelCount modelPieces() const;
    int documentPieces() const;
    void skirtToTheMarker();
    void skirtFinishing(const std::string& skirt);
    void skirtSentToTheMarker(const std::string& skirt);

    // --- the piece tools (self_tests_drafting_piece_tools.cpp) -----------------------------------
    void foldSplitJoinFan();
    void dartBoxAndFanOpening();
    void cornerDartWalkCompare();
    core::Vec2 firstVertexOf(size_t index) const;
    void severalPiecesAtOnce();
    void controlClick(core::Vec2 p);

    // --- a seam link (self_tests_drafting_seam_link.cpp) -----------------------------------------
    double collarLength(const std::string& collar, const pattern::SeamLink& link) const;
    void seamLinkNeckToCollar();
    void linkPanelAndNeckLength(const std::string& collar, const pattern::SeamLink& link,
                                const QString& linkId);

    // --- the finishing section and the section bar (self_tests_drafting_finishing.cpp) -----------
    const pattern::PieceEdge* edgeOf(const std::string& id, core::Vec2 a, core::Vec2 b) const;
    int markCount(const std::string& id);
    void finishingSection();
    void finishingFileAndContour(const std::string& p);
    void sectionSwitching();

    // --- grading (self_tests_drafting_grading.cpp) -----------------------------------------------
    void grading();
    void gradingBoxLayout(const QString& pid, int g1, QTableWidget* table);
    void gradedFileAndMarker();

    // --- an imported plotter pattern (self_tests_drafting_imported.cpp) --------------------------
    void importedPattern();
    std::string lastPieceNamed(const std::string& name) const;
    double firstSideAllowance(const std::string& id) const;
    std::string sourceOf(const std::string& id) const;
    void oppositeSideOfTheBack();
    void boxSelection();
    void draftTabs();

    // --- line operations, pleats, darts and piece commands (self_tests_drafting_lines.cpp) -------
    void lineOperations();
    int marksOf(const std::string& id) const;
    void pleatsDartsAndPieceCommands();
    int notchesOf(const std::string& id) const;
    void pieceCommands(const std::string& q);

    // --- digitizing synthetic photographs (self_tests_drafting_digitize.cpp) ---------------------
    void digitizing();
    void digitizeTwoPieces();

    // --- painting speed, tooltips, themes (self_tests_drafting_window.cpp) -----------------------
    void drawingSpeed();
    QString softwareRenderer() const;
    void richTooltips();
    void themes();

    MainWindow& window_;
    QString folder_;
    DraftWorkspace* workspace_;
    DraftCanvas* canvas_;
    int failures_ = 0;
    pattern::Draft linkedKept_;  // the typed rectangle, while the linked-pieces drawing is up
    pattern::Draft unitKept_;    // the typed rectangle again, during the unit phases
    pattern::Draft skirtKept_;   // the typed rectangle, while the skirt is drawn
    pattern::Draft regionsKept_; // the typed rectangle, while the regions become pieces
    pattern::Draft shapesKept_;  // the first drawing, while the piece shapes are worked
    std::string pieceA_;
    std::string pieceB_;
    std::string rect_;                        // the 300 × 250 piece of the regions drawing
    int base_ = -1;                           // its bottom edge
    std::unique_ptr<units::LengthSpin> spin_; // the length field of phases 13 and 14
};

} // namespace harness
