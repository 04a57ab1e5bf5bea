// The drafting self test: the pattern page worked the way a pattern maker works it, step by
// step, with one check line per expectation. Tools are switched on the drafting canvas, values
// typed into the tools, the floating input box and the coordinate box, mouse and key events
// sent at model points, option panels set, files saved and read back; after each step the
// drawing, the pieces, the canvas state or the written files are checked.
//
// Most phases build their own drawing: they keep the page's draft, work on a new empty one and
// give the kept one back at their end, so that later phases find the drawing they expect. No
// check stops the run; the summary "MODELAGEM: N falha(s)" ends it with 1 when one failed.
#include "app/harness/draft_helpers.h"
#include "app/harness/input.h"
#include "app/harness/probes.h"
#include "app/harness/report.h"
#include "app/harness/self_tests.h"
#include "app/files/marker_files.h"
#include "app/shell/action_table.h"
#include "app/shell/main_window.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/marker_page.h"
#include "app/shell/page_stack.h"
#include "marker/document.h"
#include "core/units/units.h"
#include "pattern/curve.h"
#include "pattern/file/draft_file.h"
#include "pattern/grain_line.h"
#include "pattern/ops/line_construction.h"
#include "pattern/piece_geometry.h"
#include "ui/foundation/length_spin.h"
#include "ui/marker/canvas_widget.h"
#include "ui/pattern/dialogs/seam_link_manager.h"
#include "ui/pattern/draft_workspace.h"
#include "ui/foundation/theme.h"
#include "core/settings/settings_store.h"
#include "digitize/board.h"
#include "digitize/window/digitize_dialog.h"
#include "digitize/vectorize.h"
#include "app/harness/screens.h"
#include "ui/pattern/seamlinks/seam_link_editor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QScrollBar>
#include <QFrame>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace harness {

namespace {

constexpr double kFree = std::numeric_limits<double>::quiet_NaN();

using Tool = DraftCanvas::Tool;

class DraftingTest
{
  public:
    DraftingTest(MainWindow& window, const QString& folder)
        : window_(window), folder_(folder), workspace_(window.draftWorkspace()),
          canvas_(workspace_->canvas())
    {}

    void run()
    {
        const units::Unit startUnit = units::current();
        pageAndStart();
        typedRectangle();
        floatingInputBox();
        curveThroughThree();
        magnets();
        measure();
        dragAndTypedMove();
        piecesLinkedToTheDrawing();
        pointByCoordinate();
        guidesAndLiveLength();
        pointOnACurve();
        auxiliaryLine();
        centimetres();
        rectanglesAndCircles();
        grainInACurvedBand();
        rightButton();
        skirt();
        pocket();
        regionsBecomePieces();
        edgeAllowanceCornerAndFold();
        notchesOnTheRectangle();
        grainAndPatternFile();
        notchesInThePlotFile();
        pieceWithoutAllowance();
        reopenFirstDrawing();
        skirtToTheMarker();
        foldSplitJoinFan();
        dartBoxAndFanOpening();
        cornerDartWalkCompare();
        seamLinkNeckToCollar();
        severalPiecesAtOnce();
        canvas_->setDraft(shapesKept_);
        finishingSection();
        sectionSwitching();
        grading();
        drawingSpeed();
        importedPattern();
        lineOperations();
        pleatsDartsAndPieceCommands();
        digitizing();
        richTooltips();
        themes();
        window_.setMode(2);
        report(window_.markerTabs()->tabWidget()->isVisible() &&
                   window_.actions()->action(ActionId::Nest)->isEnabled() &&
                   window_.actions()->action(ActionId::Save)->isEnabled(),
               QStringLiteral("volta ao Encaixe com os atalhos dele"));
        units::setCurrent(startUnit);
        finishChecks(QStringLiteral("MODELAGEM"), failures_);
    }

  private:
    // --- reading the draft -------------------------------------------------------------------
    const pattern::Draft& draft() const { return canvas_->draft(); }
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

    // --- acting on the page ------------------------------------------------------------------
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

    // --- phase 1: the page ---------------------------------------------------------------------
    void pageAndStart()
    {
        units::setCurrent(units::Unit::Mm);
        window_.setMode(0);
        QCoreApplication::processEvents();
        canvas_->setRectangleOptions(500, 500, false, false);
        QWidget* shown = window_.pages()->stack()->currentWidget();
        const bool onlyBoard = shown != nullptr && workspace_->isVisible() &&
                               (shown == workspace_ || shown->isAncestorOf(workspace_)) &&
                               !window_.markerTabs()->tabWidget()->isVisible();
        report(onlyBoard,
               QStringLiteral("Modelagem mostra só a prancheta (sem a lista de moldes do Encaixe)"));
        const bool markerOff = !window_.actions()->action(ActionId::Save)->isEnabled() &&
                               !window_.actions()->action(ActionId::Nest)->isEnabled();
        report(markerOff, QStringLiteral("atalhos do Encaixe desligados na Modelagem"));
    }

    // --- phase 2: a rectangle typed as relative polar measures --------------------------------
    static QStringList rectangleMeasures(const QString& first)
    {
        return {first, "500<0", "300<90", "500<180", "300<270"};
    }
    void typedRectangle()
    {
        canvas_->setTool(Tool::Line);
        bool allTaken = true;
        for (const QString& text : rectangleMeasures("0;0"))
            allTaken = type(text) && allTaken;
        const core::Vec2 corners[] = {{0, 0}, {500, 0}, {500, 300}, {0, 300}};
        double e = 0;
        for (int i = 0; i < std::min(4, points()); ++i)
            e = std::max(e, (draft().points[static_cast<size_t>(i)].pos - corners[i]).length());
        QString error;
        const bool refused = !type(QStringLiteral("abc"), &error);
        report(allTaken && lines() == 4 && points() == 4 && canvas_->step() == 0,
               QStringLiteral("retângulo digitado fecha sozinho (4 retas, 4 pontos)"));
        report(e < 0.01, QStringLiteral("erro dos cantos %1 mm (< 0,01)").arg(e, 0, 'g', 3));
        report(refused && !error.isEmpty(), QStringLiteral("medida inválida recusada: ") + error);
    }

    // --- phase 3: the same measures through the floating input box ---------------------------
    void floatingInputBox()
    {
        const pattern::Draft kept = keepDraft();
        canvas_->setTool(Tool::Line);
        QWidget* box = canvas_->findChild<QWidget*>(QStringLiteral("DraftInput"));
        for (const QString& text : rectangleMeasures("0,0")) {
            sendKey(canvas_, text.at(0).unicode(), text.left(1));
            if (box == nullptr)
                continue;
            for (int i = 1; i < text.size(); ++i)
                sendKey(box, text.at(i).unicode(), text.mid(i, 1));
            sendKey(box, Qt::Key_Return, QStringLiteral("\r"));
        }
        report(box != nullptr && points() == 4 && lines() == 4 && canvas_->step() == 0,
               QStringLiteral("digitando com Enter: cantos emendados (%1 pontos, %2 linhas; "
                              "esperado 4 e 4)")
                   .arg(points())
                   .arg(lines()));
        report(hasPoint(0, 0) && hasPoint(500, 300),
               QStringLiteral("\"0,0\" aceito como origem no primeiro ponto"));
        giveBack(kept);
    }

    // --- phase 4: a curve through three points on the rectangle -------------------------------
    void curveThroughThree()
    {
        canvas_->setTool(Tool::Curve);
        bool taken = true;
        for (const char* text : {"0;300", "@250;60", "500;300"}) {
            if (!type(QString::fromLatin1(text))) {
                taken = false;
                break;
            }
        }
        canvas_->finishCurve();
        const pattern::DraftLine* curve = nullptr;
        for (const pattern::DraftLine& l : draft().lines) {
            if (l.tipo == pattern::LineKind::Curva)
                curve = &l;
        }
        report(taken && curve != nullptr && points() == 5 && hasPoint(250, 360) &&
                   near(draft().lineMidpoint(*curve), {250, 360}, 0.5),
               QStringLiteral("curva por 3 pontos usa os cantos existentes e passa 60 mm acima "
                              "do meio"));
    }

    // --- phase 5: magnets ------------------------------------------------------------------------
    void magnets()
    {
        canvas_->setZoom(2, {250, 150});
        canvas_->setTool(Tool::Line);
        canvas_->hoverAt({498.5, 1});
        report(snapIs(1, {500, 0}, 1e-9), QStringLiteral("ímã de ponta"));
        canvas_->hoverAt({252, 1.5});
        report(snapIs(3, {250, 0}, 1e-9), QStringLiteral("ímã de meio"));
        type(QStringLiteral("120;150"));
        canvas_->hoverAt({121.5, 1});
        report(snapIs(4, {120, 0}, 1e-9), QStringLiteral("ímã perpendicular"));
        canvas_->hoverAt({333.3, 101.4});
        report(snapIs(6, {330, 100}, 1e-9), QStringLiteral("ímã de grade (10 mm)"));
    }

    // --- phase 6: measuring ------------------------------------------------------------------
    void measure()
    {
        canvas_->cancelStep();
        canvas_->setTool(Tool::Measure);
        canvas_->clickAt({0.5, 0.5});
        canvas_->clickAt({499, 299});
        const QString text = canvas_->measureText();
        report(text.contains(localNumber(std::hypot(500.0, 300.0), 1)),
               QStringLiteral("medir diagonal: ") + text);
    }

    // --- phase 7: a point dragged, moved by a typed value, undone --------------------------
    void dragAndTypedMove()
    {
        canvas_->setTool(Tool::Select);
        const int corner = draft().nearestPoint({500, 300}, 1e-6);
        drag({500, 300}, {{510, 301}, {519.2, 300.9}}, {519.2, 300.9});
        report(corner >= 0 && canvas_->selectedPoint() == corner &&
                   near(pointAt(corner), {520, 300}, 1e-9),
               QStringLiteral("arrastar ponto (ímã de grade leva a 520;300)"));
        report(corner >= 0 && draft().linesAt(corner).size() == 3,
               QStringLiteral("o canto continua ligado às 3 linhas (2 retas e a curva)"));
        type(QStringLiteral("@-20;0"));
        report(near(pointAt(corner), {500, 300}, 1e-9),
               QStringLiteral("ponto selecionado: @-20;0 volta para 500;300"));
        canvas_->undo();
        report(near(pointAt(corner), {520, 300}, 1e-9), QStringLiteral("desfazer (digitado)"));
        canvas_->undo();
        report(near(pointAt(corner), {500, 300}, 1e-9), QStringLiteral("desfazer (arrasto)"));
        canvas_->redo();
        canvas_->undo();
    }

    // --- phase 8: pieces that follow the drawing ----------------------------------------------
    bool isLinked(const std::string& id) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr && p->ligado;
    }
    void piecesLinkedToTheDrawing()
    {
        linkedKept_ = keepDraft();
        canvas_->setZoom(1, {300, 200});
        canvas_->setTool(Tool::Rectangle);
        type(QStringLiteral("0;0"));
        type(QStringLiteral("600;400"));
        canvas_->setTool(Tool::Line);
        type(QStringLiteral("300;0"));
        type(QStringLiteral("300;400"));
        canvas_->cancelStep();
        canvas_->setDefaultAllowance(10);
        canvas_->setTool(Tool::Piece);
        canvas_->clickAt({150, 200});
        canvas_->clickAt({450, 200});
        if (pieces() >= 2) {
            pieceA_ = draft().pieces[0].id;
            pieceB_ = draft().pieces[1].id;
        }
        report(pieces() == 2 && isLinked(pieceA_) && isLinked(pieceB_),
               QStringLiteral("moldes novos nascem ligados ao desenho"));
        canvas_->selectPiece(QString::fromStdString(pieceA_), -1);
        canvas_->editSelectedPiece("Barra", hemAllowanceThirty(), QString());
        canvas_->setTool(Tool::Select);
        canvas_->selectPiece(QString(), -1);
        drag({300, 400}, {{320, 400}, {340, 400}}, {340, 400});
        report(std::abs(area(pieceA_, 0.001) - 128000) < 1e-6 &&
                   std::abs(area(pieceB_, 0.001) - 112000) < 1e-6,
               QStringLiteral("mexer na lateral do desenho atualiza os dois moldes (um cresce, o "
                              "outro diminui)"));
        bool hem = false;
        if (const pattern::PatternPiece* a = piece(pieceA_)) {
            for (const pattern::PieceEdge& e : a->arestas)
                hem = hem || e.margem == 30;
        }
        report(hem, QStringLiteral("a margem de 30 mm da barra ficou"));
        canvas_->undo();
        report(std::abs(area(pieceA_, 0.001) - 120000) < 1e-6,
               QStringLiteral("desfazer volta desenho e moldes juntos"));
        const QString path = QDir(folder_).filePath(QStringLiteral("teste_ligados.zqd"));
        workspace_->saveTo(path);
        pattern::Draft read;
        QString error;
        (void)pattern::readDraftFile(path, read, &error);
        bool edgesKeepLines = !read.pieces.empty();
        if (!read.pieces.empty()) {
            for (const pattern::PieceEdge& e : read.pieces.front().arestas)
                edgesKeepLines = edgesKeepLines && e.origem >= 0;
        }
        report(read.pieces.size() == 2 && edgesKeepLines &&
                   read.fingerprint() == draft().fingerprint() && read.pieces.front().ligado,
               QStringLiteral("salvar e abrir: moldes continuam ligados às linhas"));
    }

    // --- phase 9: points by coordinate, the coordinate box ----------------------------------
    void pointByCoordinate()
    {
        canvas_->setTool(Tool::PointByCoord);
        canvas_->clickAt({0.4, 0.3});
        canvas_->setCoordValues(kFree, kFree, 90, 85);
        canvas_->applyCoordBox();
        report(hasPoint(0, 85), QStringLiteral("ponto por coordenada: ângulo 90° e distância 85 a "
                                               "partir da referência"));
        canvas_->setCoordValues(-20, -35, kFree, kFree);
        canvas_->applyCoordBox();
        report(hasPoint(-20, -35), QStringLiteral("ponto por coordenada: ΔX −20 e ΔY −35 (a "
                                                  "referência continua a mesma)"));
        canvas_->cancelStep();
        window_.activateWindow();
        QApplication::setActiveWindow(&window_);
        QCoreApplication::processEvents();
        canvas_->clickAt({599.6, 399.7});
        canvas_->hoverAt({900, 650});
        canvas_->hoverAt({1200, 900});
        QCoreApplication::processEvents();
        const bool spin = qobject_cast<QDoubleSpinBox*>(QApplication::focusWidget()) != nullptr;
        typeText(QStringLiteral("12"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("-30"));
        pressKey(Qt::Key_Return);
        report(spin && hasPoint(612, 370),
               QStringLiteral("referência, mouse andando, digita 12 Tab -30 Enter: ponto em "
                              "(612;370) — campos não seguem o mouse"));
        typeText(QStringLiteral("0"));
        pressKey(Qt::Key_Tab);
        typeText(QStringLiteral("-50"));
        pressKey(Qt::Key_Return);
        report(hasPoint(600, 350), QStringLiteral("segundo ponto da mesma referência: (600;350)"));
        typeText(QStringLiteral("-8,5"));
        canvas_->hoverAt({820, 560});
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("coord_digitando.png"));
        pressKey(Qt::Key_Escape);
        canvas_->cancelStep();
    }

    // --- phase 10: the guide circle, a locked ΔX, the live length ----------------------------
    void guidesAndLiveLength()
    {
        canvas_->setTool(Tool::Line);
        type(QStringLiteral("0;400"));
        canvas_->setCoordValues(kFree, kFree, kFree, 500);
        canvas_->hoverAt({301, 2});
        report(snapIs(2, {300, 0}, 1e-6),
               QStringLiteral("círculo-guia de 500: ímã no cruzamento com a base (300;0)"));
        canvas_->setCoordValues(250, kFree, kFree, kFree);
        canvas_->hoverAt({190, 330});
        report(snapIsExactly({250, 330}), QStringLiteral("ΔX travado em 250: o cursor só anda na "
                                                         "vertical"));
        auto kept = std::make_shared<QString>();
        const QMetaObject::Connection c =
            QObject::connect(canvas_, &DraftCanvas::liveLength, &window_,
                             [kept](const QString& text) { *kept = text; });
        canvas_->clearLocks();
        canvas_->hoverAt({0, 700});
        QObject::disconnect(c);
        report(kept->contains(localNumber(300, 1)),
               QStringLiteral("comprimento ao vivo na barra: ") + *kept);
    }
    bool snapIsExactly(core::Vec2 p) const
    {
        const core::Vec2 s = canvas_->snapHit().pos;
        return std::abs(s.x - p.x) < 1e-9 && std::abs(s.y - p.y) < 1e-9;
    }

    // --- phase 11: a point put into a curve by a double click, smoothed, taken out -------------
    void pointOnACurve()
    {
        canvas_->cancelStep();
        canvas_->setTool(Tool::Curve);
        for (const char* text : {"0;-100", "100;-40", "200;-100"})
            type(QString::fromLatin1(text));
        canvas_->finishCurve();
        canvas_->setTool(Tool::Select);
        const pattern::DraftLine* curve = nullptr;
        for (const pattern::DraftLine& l : draft().lines) {
            if (l.tipo == pattern::LineKind::Curva && draft().pointPos(l.a).y < -50)
                curve = &l;
        }
        int q = -1;
        if (curve != nullptr) {
            const core::Vec2 p = draft().pointOnLine(*curve, 0.3);
            click(p);
            mouseAt(canvas_, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
            q = canvas_->selectedPoint();
        }
        report(q >= 0 && draft().linesAt(q).size() == 2,
               QStringLiteral("duplo clique na curva insere um ponto (duas curvas)"));
        report(canvas_->smoothSelectedPoint(), QStringLiteral("suavizar no ponto"));
        const bool joined = canvas_->joinSelectedPoint();
        report(joined && draft().findPoint(q) == nullptr,
               QStringLiteral("tirar o ponto: volta a uma curva só"));
    }

    // --- phase 12: the middle line made auxiliary detaches its piece ------------------------
    bool isDetached(const std::string& id, bool expected) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr && p->detached == expected;
    }
    void auxiliaryLine()
    {
        canvas_->setTool(Tool::Select);
        int middle = -1;
        for (const pattern::DraftLine& l : draft().lines) {
            if (std::abs(draft().pointPos(l.a).x - 300) < 1e-9 &&
                std::abs(draft().pointPos(l.b).x - 300) < 1e-9)
                middle = l.id;
        }
        const int regionsBefore = canvas_->regionCount();
        click({300, 150});
        canvas_->setLineAuxiliary(true);
        const pattern::DraftLine* m = draft().findLine(middle);
        report(middle >= 0 && canvas_->selectedLine() == middle && m != nullptr && m->auxiliar &&
                   regionsBefore == canvas_->regionCount() + 1,
               QStringLiteral("linha do meio auxiliar: as duas áreas viram uma"));
        report(isDetached(pieceA_, true),
               QStringLiteral("molde que dependia dela fica marcado como desligado (não some)"));
        canvas_->undo();
        report(isDetached(pieceA_, false), QStringLiteral("desfazer: molde ligado de novo"));
        canvas_->setTool(Tool::Line);
        type(QStringLiteral("0;0"));
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("coordenadas.png"));
        canvas_->cancelStep();
        giveBack(linkedKept_);
    }

    // --- phase 13: centimetres and the length field ----------------------------------------
    void centimetres()
    {
        unitKept_ = keepDraft();
        canvas_->setZoom(1, {300, 300});
        units::setCurrent(units::Unit::Cm);
        canvas_->setTool(Tool::Line);
        for (const char* text : {"0;0", "50<0", "@0;12,5"})
            type(QString::fromLatin1(text));
        canvas_->cancelStep();
        report(hasPoint(500, 0) && hasPoint(500, 125),
               QStringLiteral("em cm: 50 = 500 mm e 12,5 = 125 mm por dentro"));
        spin_ = std::make_unique<units::LengthSpin>();
        spin_->setRange(0, 5000);
        spin_->setValue(105);
        const QString t1 = spin_->text();
        const QString expected = localNumber(10.5, 2) + QStringLiteral(" cm");
        if (QLineEdit* edit = spin_->findChild<QLineEdit*>())
            edit->setText(QStringLiteral("12,5"));
        spin_->interpretText();
        const QString t2 = spin_->text();
        report(t1 == expected && std::abs(spin_->value() - 125) < 1e-9,
               QStringLiteral("campo de medida: mostra ") + t2 + QStringLiteral(", guarda 125 mm"));
        units::setCurrent(units::Unit::Inch);
        const QString t3 = spin_->text();
        units::setCurrent(units::Unit::Cm);
        report(t3.endsWith(QStringLiteral(" pol")) && std::abs(spin_->value() - 125) < 1e-9,
               QStringLiteral("trocar a unidade muda só o texto (valor continua 125 mm)"));
    }

    // --- phase 14: rectangles and circles --------------------------------------------------
    void rectanglesAndCircles()
    {
        rectangleWithPiece();
        rectangleDirections();
        circles();
        canvas_->setTool(Tool::Select);
        giveBack(unitKept_);
        units::setCurrent(units::Unit::Mm);
        spin_.reset();
    }
    void rectangleWithPiece()
    {
        canvas_->setDefaultAllowance(10);
        canvas_->setRectangleOptions(500, 500, true, true);
        canvas_->setTool(Tool::Rectangle);
        canvas_->clickAt({1000, 0});
        const bool first = draft().lines.empty() || !hasPoint(1500, 500);
        canvas_->clickAt({1100, 100});
        report(first && hasPoint(1500, 500) && pieces() == 1,
               QStringLiteral("retângulo 50 × 50 cm com molde: ponto inicial, depois clique para "
                              "o lado"));
        const pattern::PatternPiece* last = draft().pieces.empty() ? nullptr : &draft().pieces.back();
        report(last != nullptr && last->arestas.size() == 4 &&
                   std::abs(area(last->id, 0.05) - 250000) < 1e-6 &&
                   canvas_->selectedPieceId() == QString::fromStdString(last->id),
               QStringLiteral("molde do retângulo criado junto e selecionado (50 × 50 cm)"));
        const int n = lines();
        canvas_->undo();
        report(pieces() == 0 && n == lines() + 4,
               QStringLiteral("um desfazer tira o retângulo e o molde juntos"));
        canvas_->redo();
        const std::string p = lastPieceId();
        const auto firstVertex = [this, &p]() {
            const pattern::PatternPiece* pp = piece(p);
            return pp != nullptr && !pp->vertices.empty() ? pp->vertices.front().pos
                                                          : core::Vec2{kFree, kFree};
        };
        const core::Vec2 start = firstVertex();
        canvas_->setTool(Tool::Select);
        canvas_->selectPiece(QString(), -1);
        drag({1250, 250}, {{1300, 260}, {1550, 350}}, {1550, 350});
        const core::Vec2 moved = firstVertex();
        report(!p.empty() && canvas_->selectedPieceId() == QString::fromStdString(p) &&
                   near(moved - start, {300, 100}, 1e-6),
               QStringLiteral("arrastar o molde: andou 30 × 10 cm junto com o mouse"));
        report(hasPoint(1000, 0) && hasPoint(1500, 500),
               QStringLiteral("as linhas do desenho ficaram no lugar"));
        canvas_->undo();
        report(near(firstVertex(), start, 1e-9), QStringLiteral("desfazer devolve o molde"));
    }
    void rectangleDirections()
    {
        canvas_->setDraft(pattern::Draft());
        canvas_->setRectangleOptions(300, 200, true, false);
        canvas_->setTool(Tool::Rectangle);
        canvas_->clickAt({0, 0});
        canvas_->hoverAt({-40, -40});
        const bool made = canvas_->commitShape();
        report(made && hasPoint(-300, -200) && hasPoint(0, 0),
               QStringLiteral("retângulo para a esquerda/baixo: vai de (0;0) a (-30;-20) cm"));
        canvas_->clickAt({1000, 0});
        canvas_->hoverAt({1050, -40});
        canvas_->commitShape();
        report(hasPoint(1300, -200), QStringLiteral("retângulo para a direita/baixo"));
        canvas_->clickAt({0, 1000});
        canvas_->hoverAt({-40, 1040});
        canvas_->commitShape();
        report(hasPoint(-300, 1200), QStringLiteral("retângulo para a esquerda/cima"));
        report(!canvas_->commitShape(), QStringLiteral("Enter sem ponto inicial não cria nada"));
        auto* w = workspace_->findChild<QDoubleSpinBox*>(QStringLiteral("rectLargura"));
        auto* h = workspace_->findChild<QDoubleSpinBox*>(QStringLiteral("rectAltura"));
        const double keptW = w != nullptr ? w->value() : 0;
        const double keptH = h != nullptr ? h->value() : 0;
        if (w != nullptr && h != nullptr) {
            w->setValue(300);
            h->setValue(200);
        }
        canvas_->clickAt({3000, 0});
        canvas_->hoverAt({3050, 50});
        if (w != nullptr)
            sendKey(w, Qt::Key_Return, QString());
        report(w != nullptr && hasPoint(3300, 200),
               QStringLiteral("Enter no campo de medida do painel cria o retângulo"));
        if (w != nullptr && h != nullptr) {
            w->setValue(keptW);
            h->setValue(keptH);
        }
    }
    void circles()
    {
        canvas_->setDraft(pattern::Draft());
        canvas_->setCircleOptions(100, true, true);
        canvas_->setTool(Tool::Circle);
        canvas_->clickAt({500, 500});
        canvas_->commitShape();
        double perimeter = 0;
        for (const pattern::DraftLine& l : draft().lines)
            perimeter += draft().lineLength(l);
        const std::string last = lastPieceId();
        const double a = last.empty() ? 0.0 : area(last, 0.05);
        report(lines() == 4 && std::abs(perimeter - 628.318530717958) < 0.2,
               QStringLiteral("círculo de raio 10 cm: 4 curvas, perímetro %1 mm")
                   .arg(perimeter, 0, 'f', 2));
        report(!last.empty() && isLinked(last) && std::abs(a - 31415.9265358979) < 60,
               QStringLiteral("molde do círculo ligado ao desenho, área %1 mm²").arg(a, 0, 'f', 0));
        canvas_->setCircleOptions(100, false, false);
        canvas_->clickAt({2000, 0});
        canvas_->clickAt({2050, 0});
        report(hasPoint(2000, -50), QStringLiteral("círculo sem raio fixo: o raio vai até o clique"));
    }

    // --- phase 15: the grain line of a piece between two arcs ------------------------------
    void grainInACurvedBand()
    {
        const pattern::Draft kept = draft();
        pattern::Draft band;
        pattern::addRectangle(band, {0, 0}, 250, 250);
        const double h = std::sqrt(0.5);
        pattern::addArcThrough(band, band.findOrAddPoint({0, 150}, 0.01),
                               {100 * h, 250 - 100 * h}, band.findOrAddPoint({100, 250}, 0.01));
        pattern::addArcThrough(band, band.findOrAddPoint({50, 0}, 0.01),
                               {250 - 200 * h, 200 * h}, band.findOrAddPoint({250, 200}, 0.01));
        canvas_->setDraft(band);
        canvas_->setZoom(2, {125, 125});
        canvas_->setDefaultAllowance(0);
        canvas_->setTool(Tool::Piece);
        canvas_->clickAt({40, 40});
        canvas_->setTool(Tool::Select);
        const pattern::PatternPiece* p = draft().pieces.empty() ? nullptr : &draft().pieces.back();
        report(p != nullptr && pattern::grainInside(pattern::pieceOutline(*p, 0.05), p->fio),
               QStringLiteral("faixa curva: fio dentro do molde"));
        canvas_->selectPiece(QString(), -1);
        canvas_->repaint();
        shotOf(canvas_, QStringLiteral("fio_dentro.png"));
        canvas_->setZoom(0.6, {125, 125});
        canvas_->repaint();
        shotOf(canvas_, QStringLiteral("fio_dentro_longe.png"));
        giveBack(kept);
        canvas_->setDefaultAllowance(10);
    }

    // --- phase 16: the right button ends a sequence, then lets go of the tool -----------------
    void rightButton()
    {
        const pattern::Draft kept = keepDraft();
        canvas_->setTool(Tool::Rectangle);
        rightClickAt(canvas_, {50, 50});
        report(canvas_->tool() == Tool::Select,
               QStringLiteral("botão direito sem nada pela metade: solta o Retângulo"));
        canvas_->setTool(Tool::Line);
        canvas_->clickAt({0, 0});
        canvas_->clickAt({100, 0});
        rightClickAt(canvas_, {150, 0});
        const bool ok1 = canvas_->tool() == Tool::Line && lines() == 1;
        rightClickAt(canvas_, {150, 0});
        report(ok1 && canvas_->tool() == Tool::Select,
               QStringLiteral("Reta: 1º botão direito termina a sequência, 2º solta a ferramenta"));
        canvas_->setRectangleOptions(300, 200, true, false);
        canvas_->setTool(Tool::Rectangle);
        canvas_->clickAt({500, 500});
        rightClickAt(canvas_, {520, 520});
        const bool ok2 = canvas_->tool() == Tool::Rectangle && lines() == 1;
        rightClickAt(canvas_, {520, 520});
        report(ok2 && canvas_->tool() == Tool::Select,
               QStringLiteral("Retângulo com ponto inicial: 1º botão direito desmarca o ponto, 2º "
                              "solta a ferramenta"));
        canvas_->setRectangleOptions(500, 500, false, false);
        giveBack(kept);
    }

    // --- phase 17: a skirt --------------------------------------------------------------------
    const pattern::DraftLine* lastLine(const std::function<bool(const pattern::DraftLine&)>& is) const
    {
        const pattern::DraftLine* found = nullptr;
        for (const pattern::DraftLine& l : draft().lines) {
            if (is(l))
                found = &l;
        }
        return found;
    }
    bool isVerticalAt(const pattern::DraftLine& l, double x) const
    {
        return std::abs(draft().pointPos(l.a).x - x) < 1e-9 &&
               std::abs(draft().pointPos(l.b).x - x) < 1e-9;
    }
    void hoverAndClick(core::Vec2 p)
    {
        canvas_->hoverAt(p);
        canvas_->clickAt(p);
    }
    int curveCount() const
    {
        return static_cast<int>(std::count_if(
            draft().lines.begin(), draft().lines.end(),
            [](const pattern::DraftLine& l) { return l.tipo == pattern::LineKind::Curva; }));
    }
    void skirt()
    {
        skirtKept_ = keepDraft();
        canvas_->setZoom(1, {250, 300});
        canvas_->setTool(Tool::Rectangle);
        type(QStringLiteral("0;0"));
        type(QStringLiteral("500;600"));
        report(lines() == 4 && points() == 4, QStringLiteral("saia: retângulo 500 × 600 digitado"));
        canvas_->setTool(Tool::PointOnLine);
        canvas_->clickAt({480, 600});
        type(QStringLiteral("250"));
        canvas_->cancelStep();
        canvas_->clickAt({20, 0});
        type(QStringLiteral("/2"));
        canvas_->cancelStep();
        report(hasPoint(250, 600) && hasPoint(250, 0),
               QStringLiteral("saia: pontos no meio da cintura (250 da ponta) e da barra (/2)"));
        canvas_->setTool(Tool::Square);
        canvas_->clickAt({250.4, 0.3});
        canvas_->hoverAt({262, 300});
        type(QStringLiteral("600"));
        const pattern::DraftLine* side =
            lastLine([this](const pattern::DraftLine& l) { return isVerticalAt(l, 250); });
        report(side != nullptr && std::abs(draft().lineLength(*side) - 600) < 1e-9,
               QStringLiteral("saia: lateral no esquadro, 600 mm"));
        canvas_->setTool(Tool::Extend);
        canvas_->hoverAt({250, 596});
        type(QStringLiteral("15"));
        report(hasPoint(250, 615),
               QStringLiteral("saia: lateral esticada 15 mm (cintura sobe na lateral)"));
        canvas_->setTool(Tool::Curve);
        for (const char* text : {"0;600", "125;607", "250;615"})
            type(QString::fromLatin1(text));
        canvas_->finishCurve();
        for (const char* text : {"250;615", "375;607", "500;600"})
            type(QString::fromLatin1(text));
        canvas_->finishCurve();
        report(curveCount() == 2, QStringLiteral("saia: duas curvas de cintura"));
        canvas_->setTool(Tool::Trim);
        hoverAndClick({100, 600});
        hoverAndClick({400, 600});
        const bool waistLeft = lastLine([this](const pattern::DraftLine& l) {
                                   return l.tipo == pattern::LineKind::Reta &&
                                          std::abs(draft().pointPos(l.a).y - 600) < 1e-9 &&
                                          std::abs(draft().pointPos(l.b).y - 600) < 1e-9;
                               }) != nullptr;
        report(!waistLeft, QStringLiteral("saia: cintura reta aparada nos dois lados"));
        canvas_->setTool(Tool::Piece);
        canvas_->clickAt({125, 300});
        canvas_->clickAt({375, 300});
        report(pieces() == 2,
               QStringLiteral("saia: dois moldes (costas e frente) com um clique cada"));
        skirtAreaAndWaist();
    }
    // The back piece's area against the polygon of its sides and its flattened waist curve.
    static double expectedSkirtArea()
    {
        pattern::Draft scratch;
        const std::vector<int> ids = {scratch.addPoint({0, 600}), scratch.addPoint({125, 607}),
                                      scratch.addPoint({250, 615})};
        const std::vector<int> curve = pattern::addCurveThrough(scratch, ids);
        std::vector<core::Vec2> waist;
        if (!curve.empty()) {
            if (const pattern::DraftLine* l = scratch.findLine(curve.front()))
                scratch.lineToPolyline(*l, waist, 0.001);
        }
        std::vector<core::Vec2> polygon = {{0, 0}, {250, 0}, {250, 615}};
        polygon.insert(polygon.end(), waist.rbegin(), waist.rend());
        return std::abs(core::geom::signedArea(polygon));
    }
    void skirtAreaAndWaist()
    {
        const double expected = expectedSkirtArea();
        double got = 0;
        for (const pattern::PatternPiece& p : draft().pieces)
            got = std::max(got, area(p.id, 0.001));
        report(std::abs(got - expected) < 0.5, QStringLiteral("saia: área do molde %1 mm² "
                                                              "(esperado %2)")
                                                   .arg(got, 0, 'f', 1)
                                                   .arg(expected, 0, 'f', 1));
        const bool fourSides = std::all_of(
            draft().pieces.begin(), draft().pieces.end(),
            [](const pattern::PatternPiece& p) { return p.arestas.size() == 4; });
        report(fourSides,
               QStringLiteral("saia: cada molde com 4 lados (barra, lateral, cintura curva, "
                              "centro)"));
        const pattern::DraftLine* back = lastLine([this](const pattern::DraftLine& l) {
            return l.tipo == pattern::LineKind::Curva &&
                   std::abs(draft().pointOnLine(l, 0.5).x - 125) < 30;
        });
        if (back == nullptr) {
            report(false, QStringLiteral("saia: cintura das costas encontrada"));
            return;
        }
        canvas_->setTool(Tool::Select);
        canvas_->selectPiece(QString(), -1);
        click(draft().pointOnLine(*back, 0.3));
        const double before = draft().lineLength(*back);
        QString message;
        const bool ok = canvas_->applyLineLength(before + 3, 0, &message);
        const pattern::DraftLine* sel = draft().findLine(canvas_->selectedLine());
        report(ok && sel != nullptr && std::abs(draft().lineLength(*sel) - (before + 3)) < 1e-6 &&
                   hasPoint(0, 600) && hasPoint(250, 615),
               QStringLiteral("saia: cintura de %1 para %2 mm, pontas no lugar %3")
                   .arg(before, 0, 'f', 2)
                   .arg(before + 3, 0, 'f', 2)
                   .arg(message));
    }

    // --- phase 18: a pocket with a rounded corner and its facing line ----------------------
    void pocket()
    {
        canvas_->setTool(Tool::Rectangle);
        type(QStringLiteral("700;300"));
        type(QStringLiteral("160;180"));
        canvas_->setCornerRadius(20);
        canvas_->setTool(Tool::Corner);
        hoverAndClick({760, 300});
        hoverAndClick({700, 400});
        const int rounded = static_cast<int>(
            std::count_if(draft().lines.begin(), draft().lines.end(), [this](const auto& l) {
                return l.tipo == pattern::LineKind::Curva && draft().pointPos(l.a).x >= 699;
            }));
        report(rounded == 1 && hasPoint(720, 300) && hasPoint(700, 320),
               QStringLiteral("bolso: canto de baixo arredondado (raio 20)"));
        canvas_->setTool(Tool::Parallel);
        hoverAndClick({780, 480});
        canvas_->setParallelDistance(25);
        canvas_->repaint();
        canvas_->clickAt({780, 470});
        const bool facing = lastLine([this](const pattern::DraftLine& l) {
                                return std::abs(draft().pointPos(l.a).y - 455) < 1e-9 &&
                                       std::abs(draft().pointPos(l.b).y - 455) < 1e-9;
                            }) != nullptr;
        report(facing, QStringLiteral("bolso: paralela a 25 mm da boca (vista do bolso)"));
        canvas_->setTool(Tool::Select);
        canvas_->fitToView();
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("saia.png"));
        giveBack(skirtKept_);
    }

    // --- phase 19: the closed regions of a drawing become pieces ---------------------------
    static pattern::Draft twentyLines()
    {
        pattern::Draft d;
        const std::pair<core::Vec2, core::Vec2> straight[] = {
            {{0, 0}, {600, 0}},       {{600, 0}, {600, 400}},  {{600, 400}, {0, 400}},
            {{0, 400}, {0, 0}},       {{300, -20}, {300, 420}}, {{-30, 250}, {630, 250}}};
        for (const auto& [a, b] : straight)
            lineBetween(d, a, b);
        curveBetween(d, {300, 330}, {335, 280}, {380, 250});
        const std::pair<core::Vec2, core::Vec2> more[] = {
            {{50, 120}, {120, 140}},   {{600, 100}, {540, 120}}, {{0, 0}, {300, 250}},
            {{0, 0}, {600, 0}},        {{700, 0}, {800, 0}},     {{800, 0}, {800, 100}},
            {{800, 100}, {700, 100}},  {{700, 100}, {700, 0}},   {{725, -10}, {725, 110}},
            {{775, -10}, {775, 110}}};
        for (const auto& [a, b] : more)
            lineBetween(d, a, b);
        curveBetween(d, {1000, 0}, {1050, 40}, {1100, 0});
        curveBetween(d, {1000, 0}, {1050, -40}, {1100, 0});
        curveBetween(d, {1200, 0}, {1250, 30}, {1300, 10});
        return d;
    }
    double cutArea(const std::string& id)
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr ? std::abs(core::geom::signedArea(canvas_->pieceGeometry(*p).cut)) : 0;
    }
    void regionsBecomePieces()
    {
        regionsKept_ = keepDraft();
        canvas_->setDraft(twentyLines());
        report(lines() == 20, QStringLiteral("desenho com 20 linhas carregado"));
        canvas_->setZoom(1.2, {600, 200});
        canvas_->setTool(Tool::Piece);
        for (core::Vec2 p : std::initializer_list<core::Vec2>{
                 {450, 100}, {50, 150}, {500, 350}, {310, 260}, {750, 50}, {1050, 0}})
            canvas_->clickAt(p);
        const int regions = canvas_->regionCount();
        report(pieces() == 6 && regions == 10,
               QStringLiteral("6 cliques = 6 moldes (%1 regiões no desenho)").arg(regions));
        canvas_->clickAt({460, 110});
        report(pieces() == 6, QStringLiteral("clicar de novo na mesma área não duplica o molde"));
        canvas_->clickAt({-200, -200});
        report(pieces() == 6, QStringLiteral("clique fora de área fechada não cria nada"));
        rect_.clear();
        for (const pattern::PatternPiece& p : draft().pieces) {
            if (p.arestas.size() == 4 && std::abs(area(p.id, 0.05) - 75000) < 0.01)
                rect_ = p.id;
        }
        report(!rect_.empty(), QStringLiteral("retângulo 300 × 250 virou molde de 4 lados"));
        report(std::abs(cutArea(rect_) - 86400) < 0.01,
               QStringLiteral("margem padrão de 10 mm em volta"));
        canvas_->setTool(Tool::Select);
        click({450, 120});
        report(!rect_.empty() && canvas_->selectedPieceId() == QString::fromStdString(rect_) &&
                   canvas_->selectedSide() < 0,
               QStringLiteral("clique dentro seleciona o molde"));
        click({450, 0.8});
        base_ = canvas_->selectedSide();
        bool onBase = false;
        if (const pattern::PatternPiece* r = piece(rect_); r != nullptr && base_ >= 0) {
            const std::vector<core::Vec2> edge = pattern::edgePolyline(*r, base_, 0.05);
            onBase = !edge.empty() && std::abs(edge.front().y) < 1e-9;
        }
        report(onBase, QStringLiteral("clique na base seleciona a aresta de baixo"));
    }

    // --- phase 20: one edge's allowance, merged undo, a mirrored corner and a fold ----------
    void edgeAllowanceCornerAndFold()
    {
        for (double v : {20.0, 25.0, 30.0})
            canvas_->editSelectedPiece("Margem da aresta", setEdgeAllowance(base_, v),
                                       QStringLiteral("t"));
        report(std::abs(cutArea(rect_) - 92800) < 0.01,
               QStringLiteral("barra com 30 mm: corte atualizado"));
        const double ms = canvas_->lastGeometryMs();
        report(ms < 50, QStringLiteral("margem refeita em %1 ms (meta < 50)").arg(ms, 0, 'f', 3));
        canvas_->undo();
        report(std::abs(cutArea(rect_) - 86400) < 0.01,
               QStringLiteral("um desfazer volta a margem de 30 para a original (as 3 mudanças "
                              "seguidas viram uma)"));
        canvas_->redo();
        canvas_->editSelectedPiece("Canto", mirrorPreviousCorner(base_), QString());
        canvas_->editSelectedPiece("Dobra", unsewNextEdge(base_), QString());
        bool valid = false;
        if (const pattern::PatternPiece* r = piece(rect_)) {
            const std::vector<core::Vec2>& cut = canvas_->pieceGeometry(*r).cut;
            valid = cut.size() >= 5 && !crossesItself(cut);
        }
        report(valid, QStringLiteral("bainha espelhada + lateral em dobra: linha de corte válida"));
    }
    // Whether two segments of the closed polygon that are not neighbours cross.
    static bool crossesItself(const std::vector<core::Vec2>& poly)
    {
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 2; j < n; ++j) {
                if (i == 0 && j == n - 1)
                    continue;
                const core::Vec2 p = poly[i], p2 = poly[(i + 1) % n];
                const core::Vec2 q = poly[j], q2 = poly[(j + 1) % n];
                const double den = (q2.y - q.y) * (p2.x - p.x) - (q2.x - q.x) * (p2.y - p.y);
                if (std::abs(den) < 1e-12)
                    continue;
                const double ua = ((q2.x - q.x) * (p.y - q.y) - (q2.y - q.y) * (p.x - q.x)) / den;
                const double ub = ((p2.x - p.x) * (p.y - q.y) - (p2.y - p.y) * (p.x - q.x)) / den;
                const auto inside = [](double t) { return t > 1e-7 && t < 0.9999999; };
                if (inside(ua) && inside(ub))
                    return true;
            }
        }
        return false;
    }

    // --- phase 21: notches of four kinds, one taken off again ---------------------------------
    int notchCount() const
    {
        const pattern::PatternPiece* r = piece(rect_);
        return r != nullptr ? static_cast<int>(r->piques.size()) : -1;
    }
    void notchesOnTheRectangle()
    {
        canvas_->setTool(Tool::Notch);
        canvas_->setNotchStyle(2, 3, 5, false, 5);
        canvas_->clickAt({452, -0.5});
        canvas_->setNotchStyle(1, 4, 5, false, 5);
        canvas_->clickAt({300.4, 120});
        canvas_->setNotchStyle(0, 4, 6, false, 5);
        canvas_->clickAt({599.6, 60});
        canvas_->setNotchStyle(2, 3, 5, false, 5);
        canvas_->clickAt({400, 0.3});
        const int before = notchCount();
        canvas_->clickAt({400.5, 0.2});
        report(before == 4 && notchCount() == 3,
               QStringLiteral("4 piques postos; clicar no último tira (sobram 3)"));
        const pattern::PatternPiece* r = piece(rect_);
        report(r != nullptr && !r->piques.empty() && std::abs(r->piques.front().pos - 150) < 1e-9 &&
                   r->piques.front().tipo == pattern::NotchKind::I,
               QStringLiteral("pique I no meio exato da base (150 mm)"));
        report(r != nullptr && canvas_->pieceGeometry(*r).marks.size() == 4,
               QStringLiteral("desenho dos piques: I (1 traço) + T (2) + V (1)"));
    }

    // --- phase 22: the grain on the bias, the pattern file with its pieces --------------------
    void grainAndPatternFile()
    {
        canvas_->selectPiece(QString::fromStdString(rect_), -1);
        canvas_->editSelectedPiece("Fio", biasGrain(), QString());
        const std::uint64_t fp = draft().fingerprint();
        const QString path = QDir(folder_).filePath(QStringLiteral("teste_moldes.zqd"));
        report(workspace_->saveTo(path), QStringLiteral("salvar com moldes"));
        pattern::Draft read;
        QString error;
        const bool ok = pattern::readDraftFile(path, read, &error);
        report(ok && read.fingerprint() == fp && read.pieces.size() == 6,
               QStringLiteral("reabrir: moldes, margens, cantos, piques e fio iguais ") + error);
    }

    // --- phase 23: notches in the plot file ------------------------------------------------
    NotchStrokes plotStrokes(const QString& name)
    {
        DraftWorkspace* workspace = workspace_;
        return pltStrokeCount(QDir(folder_).filePath(name),
                              [workspace](const QString& path, QString* error) {
                                  return workspace->exportPlt(path, error);
                              });
    }
    void notchesInThePlotFile()
    {
        const NotchStrokes with = plotStrokes(QStringLiteral("moldes.plt"));
        canvas_->selectPiece(QString::fromStdString(rect_), -1);
        canvas_->editSelectedPiece("Sem piques", clearNotches(), QString());
        const NotchStrokes without = plotStrokes(QStringLiteral("moldes_sem_piques.plt"));
        canvas_->undo();
        report(with.ok && without.ok, QStringLiteral("PLT dos moldes gravado"));
        const int straight = with.straight - without.straight;
        const int legs = with.vLegs - without.vLegs;
        report(straight == 2 && legs == 2,
               QStringLiteral("piques no PLT: +%1 traços de 5 mm (I e haste do T) e +%2 pernas do V")
                   .arg(straight)
                   .arg(legs));
        report(notchCount() == 3, QStringLiteral("desfazer devolve os piques"));
    }

    // --- phase 24: a piece without seam allowance ------------------------------------------
    void pieceWithoutAllowance()
    {
        std::string lens;
        for (const pattern::PatternPiece& p : draft().pieces) {
            if (p.arestas.size() == 2)
                lens = p.id;
        }
        canvas_->selectPiece(QString::fromStdString(lens), -1);
        canvas_->editSelectedPiece("Sem margem", zeroAllowance(), QString());
        bool same = false;
        if (const pattern::PatternPiece* p = piece(lens)) {
            const PieceGeometry& g = canvas_->pieceGeometry(*p);
            same = std::abs(std::abs(core::geom::signedArea(g.seam)) -
                            std::abs(core::geom::signedArea(g.cut))) < 0.01;
        }
        report(same, QStringLiteral("molde sem margem: linha de corte = linha do molde"));
        canvas_->undo();
        canvas_->setTool(Tool::Select);
        canvas_->selectPiece(QString::fromStdString(rect_), base_);
        canvas_->fitToView();
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("moldes.png"));
        giveBack(regionsKept_);
    }

    // --- phase 25: the first drawing saved, reopened, and a file from a newer version -------
    void reopenFirstDrawing()
    {
        const std::uint64_t fp = draft().fingerprint();
        const QString path = QDir(folder_).filePath(QStringLiteral("teste_modelagem.zqd"));
        const bool saved = workspace_->saveTo(path);
        report(saved && !workspace_->isModified(), QStringLiteral("salvar modelagem"));
        workspace_->newDraft();
        window_.setMode(2);
        const bool opened = window_.openMarkerFile(path);
        report(opened && window_.mode() == 0 && draft().fingerprint() == fp,
               QStringLiteral("reabrir: volta igual e na Modelagem"));
        QJsonObject object;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            object = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        report(object.value(QStringLiteral("formato")).toString() ==
                       QLatin1String("Talvora-modelagem") &&
                   object.value(QStringLiteral("versao")).toInt(0) == 2,
               QStringLiteral("arquivo marcado com formato e versão"));
        object.insert(QStringLiteral("versao"), 99);
        const QString future = QDir(folder_).filePath(QStringLiteral("teste_modelagem_v99.zqd"));
        QFile out(future);
        if (out.open(QIODevice::WriteOnly))
            out.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
        out.close();
        pattern::Draft read;
        QString error;
        const bool ok = pattern::readDraftFile(future, read, &error);
        report(!ok && error.contains(QStringLiteral("mais nova")),
               QStringLiteral("versão futura recusada: ") + error);
        canvas_->fitToView();
        canvas_->setTool(Tool::Line);
        type(QStringLiteral("0;0"));
        canvas_->hoverAt({250.8, 1.2});
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("modelagem.png"));
        canvas_->cancelStep();
    }

    // --- the second half's terms -------------------------------------------------------------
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
        for (MarkerPage* page : tabs->fabricPages(index))
            page->savedHash = marker_file::markerHash(*page->document);
        window_.closeMarkerTab(index);
    }

    // --- second half, phase 1: a skirt with an auxiliary dart, its finishing, to the marker --
    struct ModelCount
    {
        int pieces = 0;
        int mirrored = 0;
    };
    ModelCount modelPieces() const
    {
        ModelCount c;
        const Document* d = window_.currentDocument();
        if (d == nullptr)
            return c;
        const std::string model = workspace_->modelName().toStdString();
        for (const MarkerPiece& p : d->pieces()) {
            if (p.model == model) {
                ++c.pieces;
                c.mirrored += p.state.mirrored ? 1 : 0;
            }
        }
        return c;
    }
    int documentPieces() const
    {
        const Document* d = window_.currentDocument();
        return d != nullptr ? static_cast<int>(d->pieces().size()) : 0;
    }
    void skirtToTheMarker()
    {
        canvas_->cancelStep();
        const pattern::Draft kept = draft();
        pattern::Draft d;
        lineBetween(d, {0, 0}, {400, 0});
        lineBetween(d, {400, 0}, {350, 600});
        lineBetween(d, {350, 600}, {50, 600});
        lineBetween(d, {50, 600}, {0, 0});
        const int leg1 = lineBetween(d, {180, 600}, {200, 450});
        const int leg2 = lineBetween(d, {200, 450}, {220, 600});
        d.setAuxiliary(leg1, true);
        d.setAuxiliary(leg2, true);
        d.addPoint({120, 300});
        canvas_->setDraft(d);
        canvas_->setZoom(0.8, {200, 300});
        canvas_->setDefaultAllowance(10);
        const std::string skirt = pieceAt({200, 100});
        canvas_->setTool(Tool::Select);
        report(pieces() == 1, QStringLiteral("saia: um molde (a pence auxiliar não divide)"));
        auto* list = workspace_->findChild<QListWidget*>(QStringLiteral("listaMoldes"));
        report(list != nullptr && list->count() == 1 &&
                   list->item(0)->text().startsWith(QStringLiteral("Molde")),
               QStringLiteral("lista de moldes mostra o molde novo"));
        canvas_->selectPiece(QString(), -1);
        if (list != nullptr && list->count() > 0)
            emit list->itemClicked(list->item(0));
        report(!skirt.empty() && canvas_->selectedPieceId() == QString::fromStdString(skirt),
               QStringLiteral("clicar na lista seleciona o molde no desenho"));
        skirtFinishing(skirt);
        skirtSentToTheMarker(skirt);
        canvas_->setDraft(kept);
    }
    void skirtFinishing(const std::string& skirt)
    {
        auto* table = workspace_->findChild<QTableWidget*>(QStringLiteral("tabelaArestas"));
        report(table != nullptr && table->rowCount() == 4,
               QStringLiteral("tabela com os 4 lados do molde"));
        int hem = -1;
        if (const pattern::PatternPiece* p = piece(skirt)) {
            const size_t n = p->vertices.size();
            for (size_t i = 0; i < n; ++i) {
                if (std::abs(p->vertices[i].pos.y) < 1e-6 &&
                    std::abs(p->vertices[(i + 1) % n].pos.y) < 1e-6)
                    hem = static_cast<int>(i);
            }
        }
        if (table != nullptr && hem >= 0 && hem < table->rowCount()) {
            if (auto* allowance = qobject_cast<QDoubleSpinBox*>(table->cellWidget(hem, 1)))
                allowance->setValue(30);
            if (auto* folds = qobject_cast<QComboBox*>(table->cellWidget(hem, 3)))
                folds->setCurrentIndex(2);
        }
        const pattern::PatternPiece* p = piece(skirt);
        const bool hemSet = p != nullptr && hem >= 0 &&
                            p->arestas[static_cast<size_t>(hem)].margem == 30 &&
                            p->arestas[static_cast<size_t>(hem)].barraDobras == 2;
        report(hemSet, QStringLiteral("tabela: margem 3 cm e barra com 2 dobras no lado de baixo"));
        double lowest = kFree;
        if (p != nullptr) {
            lowest = std::numeric_limits<double>::infinity();
            for (core::Vec2 q : canvas_->pieceGeometry(*p).cut)
                lowest = std::min(lowest, q.y);
        }
        report(within(lowest, -30, 1e-6), QStringLiteral("corte da barra 3 cm abaixo da costura"));
        canvas_->editSelectedPiece("Par", setPairFlag(), QString());
        canvas_->setNotchStyle(2, 3, 5, true, 6);
        canvas_->setTool(Tool::Notch);
        canvas_->clickAt({25, 300});
        canvas_->setTool(Tool::Select);
        canvas_->setNotchStyle(2, 3, 5, false, 5);
        p = piece(skirt);
        report(p != nullptr && !p->piques.empty() && p->piques.back().duplo &&
                   canvas_->pieceGeometry(*p).marks.size() == 2,
               QStringLiteral("pique duplo: um pique com duas marcas"));
    }
    void skirtSentToTheMarker(const std::string& skirt)
    {
        const std::vector<MarkerPieceSpec> specs = workspace_->markerPieces(false);
        report(specs.size() == 1 && specs.front().count == 2 && specs.front().paired,
               QStringLiteral("molde para o Encaixe: 1 por roupa + par = 2 peças"));
        const int inner = specs.empty() ? 0 : static_cast<int>(specs.front().innerLines.size());
        report(!specs.empty() && inner == 7,
               QStringLiteral("internas no Encaixe: costura, piques, pence e furo (%1)").arg(inner));
        if (!specs.empty()) {
            const core::geom::Bounds b = core::geom::bbox(specs.front().outline);
            report(b.maxX - b.minX > b.maxY - b.minY,
                   QStringLiteral("fio no comprimento do tecido (molde deitado)"));
        }
        const int c0 = documentPieces();
        const int r1 = window_.sendPiecesToMarker(false, 1);
        const ModelCount first = modelPieces();
        report(r1 == 2 && first.pieces == 2 && first.mirrored == 1 && documentPieces() == c0 + 2 &&
                   window_.mode() == 2,
               QStringLiteral("enviado: 2 peças no Encaixe, uma espelhada, e a tela foi para o "
                              "Encaixe"));
        const Document* d = window_.currentDocument();
        report(d != nullptr && !d->pieces().empty() && d->pieces().back().internals.size() == 7,
               QStringLiteral("peça no Encaixe com as linhas internas"));
        QCoreApplication::processEvents();
        if (CanvasWidget* markerCanvas = window_.currentCanvas())
            markerCanvas->zoomToFit();
        waitEvents(300);
        shotOf(&window_, QStringLiteral("encaixe_029.png"));
        window_.setMode(0);
        canvas_->editSelectedPiece("Quantidade", setQuantityTwo(), QString());
        const int r2 = window_.sendPiecesToMarker(false, 1);
        report(r2 == 4 && modelPieces().pieces == 4 && documentPieces() == c0 + 4,
               QStringLiteral("enviar de novo atualiza (4 peças, sem duplicar)"));
        const int t0 = markerTabCount();
        window_.setMode(0);
        const int r3 = window_.sendPiecesToMarker(false, 2);
        report(r3 == 4 && markerTabCount() == t0 + 1 && documentPieces() == 4,
               QStringLiteral("encaixe novo: aba nova só com os moldes"));
        closeCurrentMarkerTabUnasked();
        report(markerTabCount() == t0, QStringLiteral("aba do encaixe novo fechada"));
        window_.setMode(0);
        canvas_->selectPiece(QString::fromStdString(skirt), -1);
        canvas_->editSelectedPiece("Mover", shiftRight800(), QString());
        canvas_->setZoom(0.6, {600, 300});
        QCoreApplication::processEvents();
        canvas_->repaint();
        shotOf(canvas_, QStringLiteral("saia_barra.png"));
        shotOf(&window_, QStringLiteral("modelagem_029.png"));
    }

    // --- second half, phase 2: open on the fold, close, split, join, fan, dart transfer -----
    int sideBetween(const std::string& id, core::Vec2 a, core::Vec2 b) const
    {
        return edgeIndexBetween(draft(), QString::fromStdString(id), a, b);
    }
    void foldSplitJoinFan()
    {
        shapesKept_ = draft();
        newRectangles({{{0, 0}, {200, 300}}});
        canvas_->setZoom(1, {200, 150});
        canvas_->setDefaultAllowance(10);
        std::string p = pieceAt({100, 150});
        canvas_->setTool(Tool::Select);
        canvas_->selectPiece(QString::fromStdString(p), sideBetween(p, {0, 300}, {0, 0}));
        QString m;
        const bool opened = canvas_->openOnFold(&m);
        report(opened && within(signedAreaOf(p), 120000, 1e-6),
               QStringLiteral("abrir na dobra: 200 × 300 vira 400 × 300 ") + m);
        canvas_->selectPiece(QString::fromStdString(p), -1);
        canvas_->setZoom(1.2, {0, 150});
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("dobra_030.png"));
        const std::vector<MarkerPieceSpec> specs = workspace_->markerPieces(true);
        report(specs.size() == 1 && !specs.front().innerLines.empty(),
               QStringLiteral("molde aberto vai ao Encaixe com o meio marcado"));
        m.clear();
        const bool closed = canvas_->closeOnFold(&m);
        report(closed && within(signedAreaOf(p), 60000, 1e-6),
               QStringLiteral("fechar na dobra: volta a 200 × 300"));
        report(vertexCount(p) == 4, QStringLiteral("metade com 4 lados (um deles é a dobra)"));
        canvas_->undo();
        canvas_->undo();
        report(within(signedAreaOf(p), 60000, 1e-6) && pieces() == 1,
               QStringLiteral("Ctrl+Z desfaz abrir e fechar"));
        canvas_->setTool(Tool::SplitPiece);
        canvas_->clickAt({100, 0});
        canvas_->clickAt({100, 300});
        report(pieces() == 2, QStringLiteral("dividir: dois moldes"));
        if (pieces() == 2) {
            const std::string first = draft().pieces[0].id, second = draft().pieces[1].id;
            report(within(signedAreaOf(first), 30000, 1e-6) &&
                       within(signedAreaOf(second), 30000, 1e-6),
                   QStringLiteral("metades de 100 × 300"));
            report(QString::fromStdString(draft().pieces[1].nome).contains(QStringLiteral("(2)")),
                   QStringLiteral("o segundo ganha \"(2)\" no nome"));
            const bool firstRight = !draft().pieces[0].vertices.empty() &&
                                    draft().pieces[0].vertices.front().pos.x > 50;
            const std::string right = firstRight ? first : second;
            canvas_->selectPiece(QString::fromStdString(right), -1);
            canvas_->movePiece({500, 0});
            canvas_->setTool(Tool::JoinPieces);
            canvas_->clickAt({100, 150});
            canvas_->clickAt({600, 150});
            report(pieces() == 1 && within(signedAreaOf(lastPieceId()), 60000, 1e-6),
                   QStringLiteral("unir: volta a um molde de 200 × 300 (o outro veio encostar)"));
        }
        if (pieces() == 1) {
            p = lastPieceId();
            const core::geom::Bounds b = boxOf(p);
            canvas_->setFanAngle(10);
            canvas_->setFanByMeasure(false);
            canvas_->update();
            canvas_->setTool(Tool::Fan);
            canvas_->clickAt({(b.minX + b.maxX) / 2, b.maxY});
            canvas_->clickAt({(b.minX + b.maxX) / 2, b.minY});
            const double gained = signedAreaOf(p) - 60000;
            report(within(signedAreaOf(p), kFanArea, 1),
                   QStringLiteral("leque 10°: ganhou %1 mm² (esperado %2)")
                       .arg(gained, 0, 'f', 1)
                       .arg(kFanArea - 60000, 0, 'f', 1));
        }
        pattern::Draft dart;
        const core::Vec2 ring[] = {{0, 0},     {200, 0},   {200, 300}, {110, 300},
                                   {100, 200}, {90, 300},  {0, 300}};
        std::vector<int> ids;
        for (core::Vec2 q : ring)
            ids.push_back(dart.addPoint(q));
        for (size_t i = 0; i < ids.size(); ++i)
            dart.addLine(ids[i], ids[(i + 1) % ids.size()]);
        canvas_->setDraft(dart);
        p = pieceAt({50, 100});
        canvas_->setTool(Tool::Dart);
        canvas_->clickAt({100, 200});
        canvas_->clickAt({200, 150});
        report(hasVertex(p, {200, 150}) && !hasVertex(p, {110, 300}),
               QStringLiteral("transferir pence: a pence saiu da cintura e foi para a lateral"));
    }
    // A 200 × 300 piece opened by 10° at the middle of its top.
    static inline const double kFanArea = 60000 + std::sin(10 * M_PI / 180) * 45000;

    // --- second half, phase 3: the dart box, a typed dart length, the fan's opening ----------
    void dartBoxAndFanOpening()
    {
        newRectangles({{{0, 0}, {200, 300}}});
        canvas_->setZoom(1, {100, 150});
        std::string p = pieceAt({100, 150});
        canvas_->setTool(Tool::Dart);
        auto* width = canvas_->findChild<QDoubleSpinBox*>(QStringLiteral("penceAbertura"));
        auto* length = canvas_->findChild<QDoubleSpinBox*>(QStringLiteral("penceComprimento"));
        report(width != nullptr && length != nullptr && width->isVisibleTo(canvas_) &&
                   length->isVisibleTo(canvas_),
               QStringLiteral("ferramenta Pence mostra a caixa flutuante"));
        if (width != nullptr)
            width->setValue(20);
        canvas_->clickAt({100, 300});
        canvas_->hoverAt({100, 200});
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("pence_previa.png"));
        canvas_->clickAt({100, 200});
        report(within(signedAreaOf(p), 59000, 1e-6),
               QStringLiteral("criar pence no meio do lado: 2 cm × 10 cm (área %1)")
                   .arg(signedAreaOf(p), 0, 'f', 0));
        canvas_->clickAt({40, 300});
        if (length != nullptr) {
            length->setValue(80);
            sendKey(length, Qt::Key_Return, QString());
        }
        report(hasVertex(p, {40, 220}),
               QStringLiteral("comprimento digitado + Enter: bico 8 cm reto para dentro"));
        canvas_->clickAt({100, 200});
        canvas_->clickAt({200, 150});
        report(hasVertex(p, {200, 150}),
               QStringLiteral("pence criada pode ser transferida (clicando no bico laranja)"));
        newRectangles({{{0, 0}, {200, 300}}});
        p = pieceAt({100, 150});
        canvas_->setTool(Tool::Fan);
        canvas_->clickAt({100, 300});
        const double opening = std::sin(5 * M_PI / 180) * 600;
        if (auto* fan = canvas_->findChild<QDoubleSpinBox*>(QStringLiteral("lequeAbertura")))
            fan->setValue(opening);
        canvas_->hoverAt({100, 0});
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("leque_previa.png"));
        canvas_->clickAt({100, 0});
        report(within(signedAreaOf(p), kFanArea, 1),
               QStringLiteral("leque com %1 de abertura na barra = 10°").arg(opening, 0, 'f', 2));
        canvas_->setFanAngle(10);
        canvas_->setFanByMeasure(false);
        canvas_->update();
    }

    // --- second half, phase 4: a dart at a corner, walking a piece, comparing lengths -------
    void cornerDartWalkCompare()
    {
        newRectangles({{{0, 0}, {200, 300}}, {{500, 0}, {100, 300}}});
        canvas_->setZoom(0.9, {250, 150});
        const std::string a = pieceAt({100, 150});
        const std::string b = pieceAt({550, 150});
        canvas_->setTool(Tool::Dart);
        canvas_->clickAt({200, 300});
        report(!canvas_->walkStarted() && vertexCount(a) == 4,
               QStringLiteral("pence no canto: avisa e não faz nada"));
        canvas_->setTool(Tool::WalkPiece);
        canvas_->clickAt({0, 300});
        canvas_->clickAt({600, 300});
        report(canvas_->walkStarted(), QStringLiteral("caminhar: dois cliques e começa"));
        canvas_->setWalkDistance(100);
        report(canvas_->markWalkNotches(), QStringLiteral("pique nos dois a 10 cm"));
        canvas_->setWalkDistance(150);
        auto* info = canvas_->findChild<QLabel*>(QStringLiteral("caixaInfo"));
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("caminhar_031.png"));
        report(info != nullptr && info->text().contains(QStringLiteral("bate")),
               QStringLiteral("a caixa mostra que os piques batem"));
        report(canvas_->attachWalkedPiece(), QStringLiteral("deixar o molde encostado"));
        const core::geom::Bounds bb = boxOf(b);
        report(within(bb.minX, -100, 1e-6) && within(bb.minY, 0, 1e-6) &&
                   within(bb.maxX, 0, 1e-6) && within(bb.maxY, 300, 1e-6),
               QStringLiteral("molde encostado do lado de fora, lateral com lateral"));
        const auto notches = [this](const std::string& id) {
            const pattern::PatternPiece* p = piece(id);
            return p != nullptr ? static_cast<int>(p->piques.size()) : -1;
        };
        report(notches(a) == 1 && notches(b) == 1, QStringLiteral("um pique em cada molde"));
        canvas_->setTool(Tool::CompareMeasures);
        canvas_->clearLinkGroups();
        canvas_->clickAt({100, 0});
        canvas_->clickAt({200, 150});
        canvas_->toggleLinkGroup();
        canvas_->clickAt({-50, 300});
        report(within(canvas_->compareGroupLength(0, {}), 500, 1e-6) &&
                   within(canvas_->compareGroupLength(1, {}), 100, 1e-6),
               QStringLiteral("comparar: grupo 1 = 50 cm, grupo 2 = 10 cm"));
        report(info != nullptr && info->text().contains(QStringLiteral("Diferen")),
               QStringLiteral("a caixa mostra a diferença"));
        canvas_->clickAt({-50, 300});
        QCoreApplication::processEvents();
        canvas_->setTool(Tool::Select);
        report(within(canvas_->compareGroupLength(1, {}), 0, 1e-6),
               QStringLiteral("clicar de novo tira o lado do grupo"));
    }

    // --- second half, phase 5: a seam link from a front's neckline to a collar's foot --------
    // The collar's side that follows the neckline, measured in the base size.
    double collarLength(const std::string& collar, const pattern::SeamLink& link) const
    {
        if (link.destinoLados.empty())
            return -1;
        return linkSideLength(draft(), QString::fromStdString(collar),
                              QString::fromStdString(link.destinoLados.front()));
    }
    // 400 ms from now, inside the dialog that opens next: `inside` with the dialog, then the
    // dialog accepted.
    static void answerNextDialog(std::function<void(QWidget*)> inside)
    {
        QTimer::singleShot(400, [inside = std::move(inside)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr)
                return;
            inside(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->accept();
        });
    }
    void seamLinkNeckToCollar()
    {
        newRectangles({{{0, 0}, {200, 300}}, {{400, 0}, {300, 40}}});
        canvas_->setZoom(0.9, {350, 150});
        const std::string front = pieceAt({100, 150});
        const std::string collar = pieceAt({550, 20});
        const int neck = horizontalEdgeAt(draft(), QString::fromStdString(front), 300);
        const int foot = horizontalEdgeAt(draft(), QString::fromStdString(collar), 0);
        report(neck >= 0 && foot >= 0,
               QStringLiteral("vínculo: achei o decote (cima da frente) e o pé da gola"));
        canvas_->selectPiece(QString::fromStdString(front), -1);
        if (neck >= 0)
            canvas_->editSelectedPiece("Pique", notchEdgeMiddle(neck), QStringLiteral("t"));
        canvas_->setTool(Tool::CompareMeasures);
        canvas_->clearLinkGroups();
        canvas_->clickAt({100, 300});
        canvas_->toggleLinkGroup();
        canvas_->clickAt({550, 0});
        auto* linkButton = canvas_->findChild<QPushButton*>(QStringLiteral("vincularCostura"));
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("vinculo_comparar.png"));
        report(linkButton != nullptr && linkButton->isVisible() && linkButton->isEnabled(),
               QStringLiteral("comparar: o botão Vincular aparece com os dois grupos"));
        pattern::SeamLink link;
        QString m;
        const bool built = canvas_->linkFromGroups(link, &m);
        report(built && link.destinoMolde == collar && link.origem.size() == 1,
               QStringLiteral("vínculo montado pelo Comparar: ") + m);
        const QString folder = folder_;
        answerNextDialog([folder](QWidget* dialog) {
            dialog->grab().save(QDir(folder).filePath(QStringLiteral("vinculo_opcoes.png")));
        });
        report(seamlinks::editLink(canvas_, draft(), link, true),
               QStringLiteral("janela de opções do vínculo abre e confirma"));
        QString linkId;
        report(canvas_->addSeamLink(link, &m, &linkId), QStringLiteral("vínculo criado"));
        const double length = collarLength(collar, link);
        report(within(length, 200, 0.05),
               QStringLiteral("gola ficou com 20 cm (o decote): %1").arg(length, 0, 'g', -1));
        const pattern::PatternPiece* c = piece(collar);
        report(c != nullptr && c->ligado && !c->detached,
               QStringLiteral("gola continua ligada ao desenho"));
        const std::string firstLink = draft().links.empty() ? std::string() : draft().links[0].id;
        const auto matched = c == nullptr ? 0 : std::count_if(c->piques.begin(), c->piques.end(),
                                                              [&firstLink](const auto& n) {
                                                                  return !firstLink.empty() &&
                                                                         n.vinculo == firstLink;
                                                              });
        report(matched == 1,
               QStringLiteral("o pique do decote apareceu na gola (piques casados)"));
        linkPanelAndNeckLength(collar, link, linkId);
    }
    void linkPanelAndNeckLength(const std::string& collar, const pattern::SeamLink& link,
                                const QString& linkId)
    {
        canvas_->clearLinkGroups();
        canvas_->setTool(Tool::Select);
        canvas_->selectPiece(QString(), -1);
        canvas_->selectPiece(QString::fromStdString(collar), -1);
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(30);
        }
        shotOf(&window_, QStringLiteral("vinculo_painel.png"));
        QString panel;
        for (const QLabel* label : window_.findChildren<QLabel*>()) {
            if (label->text().contains(QStringLiteral("Área com margem")))
                panel = label->text();
        }
        report(panel.contains(QStringLiteral("Vínculos de costura")),
               QStringLiteral("painel do molde mostra o vínculo: ") + panel.right(120));
        canvas_->setTool(Tool::Select);
        canvas_->selectPiece(QString(), -1);
        click({60, 300});
        report(canvas_->selectedLine() >= 0, QStringLiteral("linha do decote selecionada"));
        QString m;
        report(canvas_->applyLineLength(260, 1, &m), QStringLiteral("decote passa para 26 cm"));
        const double followed = collarLength(collar, link);
        report(within(followed, 260, 0.05),
               QStringLiteral("a gola acompanhou sozinha: %1").arg(followed, 0, 'g', -1));
        canvas_->undo();
        report(within(collarLength(collar, link), 200, 0.05),
               QStringLiteral("Ctrl+Z: decote e gola voltam juntos"));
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
        QTimer::singleShot(400, [failures, folder] { checkLinkList(*failures, folder); });
        seamlinks::showLinks(canvas_, {});
        report(canvas_->removeSeamLink(linkId) && draft().links.empty(),
               QStringLiteral("apagar vínculo"));
        canvas_->undo();
        report(draft().links.size() == 1, QStringLiteral("Ctrl+Z traz o vínculo de volta"));
    }

    // --- second half, phase 6: several pieces selected and changed at once -------------------
    core::Vec2 firstVertexOf(size_t index) const
    {
        if (index >= draft().pieces.size() || draft().pieces[index].vertices.empty())
            return {kFree, kFree};
        return draft().pieces[index].vertices.front().pos;
    }
    void severalPiecesAtOnce()
    {
        newRectangles({{{0, 0}, {100, 200}}, {{300, 0}, {100, 200}}});
        pieceAt({50, 100});
        pieceAt({350, 100});
        canvas_->setTool(Tool::Select);
        canvas_->selectPiece(QString(), -1);
        canvas_->setZoom(1, {200, 100});
        QCoreApplication::processEvents();
        drag({-50, 260}, {{460, -60}}, {460, -60});
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("varios_030.png"));
        const int selected = static_cast<int>(canvas_->selectedPieces().size());
        report(selected == 2, QStringLiteral("caixa seleciona os dois moldes (%1)").arg(selected));
        canvas_->rotatePiece(90);
        std::vector<core::Vec2> all;
        for (const pattern::PatternPiece& p : draft().pieces) {
            const std::vector<core::Vec2> outline = pattern::pieceOutline(p, 0.05);
            all.insert(all.end(), outline.begin(), outline.end());
        }
        const core::geom::Bounds joint = core::geom::bbox(all);
        report(within(joint.maxX - joint.minX, 200, 1e-6) &&
                   within(joint.maxY - joint.minY, 400, 1e-6),
               QStringLiteral("girar 90°: o grupo deitado fica em pé"));
        report(!draft().pieces.empty() && !draft().pieces.front().ligado,
               QStringLiteral("molde girado fica solto do desenho"));
        canvas_->mirrorPiece(true);
        report(canvas_->selectedPieces().size() == 2,
               QStringLiteral("espelhar mantém os dois selecionados"));
        const core::Vec2 x0 = firstVertexOf(0), x1 = firstVertexOf(1);
        canvas_->movePiece({10, 0});
        report(within(firstVertexOf(0).x, x0.x + 10, 1e-6) &&
                   within(firstVertexOf(1).x, x1.x + 10, 1e-6),
               QStringLiteral("setas movem os dois"));
        const QStringList chosen = canvas_->selectedPieces();
        const QString q = chosen.isEmpty() ? QString() : chosen.front();
        const core::geom::Bounds b = boxOf(q.toStdString());
        controlClick({(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2});
        const QStringList after = canvas_->selectedPieces();
        report(after.size() == 1 && after.front() != q,
               QStringLiteral("Ctrl+clique tira um molde da seleção"));
        canvas_->deleteSelection();
        canvas_->setTool(Tool::Select);
        report(pieces() == 1, QStringLiteral("Delete apaga só o selecionado"));
    }
    // A left click with the Control key held at the model point.
    void controlClick(core::Vec2 p)
    {
        const QPointF at(canvas_->scale() * p.x + canvas_->originX(),
                         canvas_->originY() - canvas_->scale() * p.y);
        const QPointF global = canvas_->mapToGlobal(at);
        for (const auto& [type, buttons] :
             {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
              std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent e(type, at, global, Qt::LeftButton, buttons, Qt::ControlModifier);
            QCoreApplication::sendEvent(canvas_, &e);
        }
    }

    // --- second half, phase 7: the finishing section ----------------------------------------
    static bool hasActionText(const QList<QAction*>& actions, const QString& text)
    {
        return std::any_of(actions.begin(), actions.end(),
                           [&text](const QAction* a) { return a != nullptr && a->text() == text; });
    }
    const pattern::PieceEdge* edgeOf(const std::string& id, core::Vec2 a, core::Vec2 b) const
    {
        const int i = sideBetween(id, a, b);
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr && i >= 0 ? &p->arestas[static_cast<size_t>(i)] : nullptr;
    }
    int markCount(const std::string& id)
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr ? static_cast<int>(canvas_->pieceGeometry(*p).marks.size()) : -1;
    }
    void finishingSection()
    {
        const pattern::Draft kept = draft();
        newRectangles({{{0, 0}, {200, 300}}});
        canvas_->setZoom(1.2, {100, 150});
        canvas_->setDefaultAllowance(10);
        const std::string p = pieceAt({100, 150});
        workspace_->setSection(2);
        report(hasActionText(workspace_->contextActions(), QStringLiteral("Barra")),
               QStringLiteral("seção Acabamento mostra a Barra"));
        canvas_->setAllowanceToolValue(15);
        canvas_->setAllowanceToolFold(false);
        canvas_->setTool(Tool::SeamAllowance);
        canvas_->clickAt({200, 150});
        canvas_->setAllowanceToolFold(true);
        canvas_->clickAt({0, 150});
        const pattern::PieceEdge* right = edgeOf(p, {200, 0}, {200, 300});
        report(right != nullptr && within(right->margem, 15, 1e-9),
               QStringLiteral("Margem: clique no lado direito = 1,5 cm"));
        const pattern::PieceEdge* left = edgeOf(p, {0, 300}, {0, 0});
        report(left != nullptr && !left->costura, QStringLiteral("Margem: lado esquerdo virou dobra"));
        canvas_->setAllowanceToolFold(false);
        canvas_->setHemOptions(30, 2, 10, true);
        const int s0 = markCount(p);
        canvas_->setTool(Tool::Hem);
        canvas_->clickAt({100, 0});
        const pattern::PieceEdge* hem = edgeOf(p, {0, 0}, {200, 0});
        report(hem != nullptr && hem->barraDobras == 2 && hem->barraPiques,
               QStringLiteral("Barra: 2 dobras com piques"));
        report(markCount(p) >= s0 + 2, QStringLiteral("piques nas dobras aparecem no molde"));
        canvas_->setNotchStyle(4, 12, 5, false, 5);
        canvas_->setNotchInset(20);
        canvas_->setTool(Tool::Notch);
        canvas_->clickAt({200, 200});
        const pattern::PatternPiece* pp = piece(p);
        report(pp != nullptr && !pp->piques.empty() &&
                   pp->piques.back().tipo == pattern::NotchKind::Botao &&
                   within(pp->piques.back().dentro, 20, 1e-9),
               QStringLiteral("pique botão a 2 cm para dentro"));
        canvas_->setNotchStyle(2, 2, 5, false, 5);
        canvas_->setTextNotchText(QStringLiteral("1 cm para bainha"));
        canvas_->setTool(Tool::TextNotch);
        canvas_->hoverAt({100, 0});
        QCoreApplication::processEvents();
        canvas_->clickAt({100, 0});
        pp = piece(p);
        report(pp != nullptr && pp->textos.size() == 1 && within(pp->textos.front().pos, 100, 1),
               QStringLiteral("pique texto no meio da barra"));
        const std::vector<MarkerPieceSpec> specs = workspace_->markerPieces(false);
        report(!specs.empty() && specs.front().innerLines.size() >= 11,
               QStringLiteral("texto e piques vão para o Encaixe como linhas"));
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("acabamento_033.png"));
        finishingFileAndContour(p);
        canvas_->setShowNames(false);
        canvas_->setShowGrain(false);
        canvas_->repaint();
        canvas_->setShowNames(true);
        canvas_->setShowGrain(true);
        canvas_->setTool(Tool::Select);
        workspace_->setSection(0);
        canvas_->setDraft(kept);
    }
    void finishingFileAndContour(const std::string& p)
    {
        const QString path = QDir(folder_).filePath(QStringLiteral("acabamento.zqmod"));
        QString m;
        const bool written = pattern::writeDraftFile(path, draft(), &m);
        pattern::Draft read;
        const bool ok = written && pattern::readDraftFile(path, read, &m);
        bool same = false;
        if (ok && !read.pieces.empty()) {
            const pattern::PatternPiece& last = read.pieces.back();
            same = last.textos.size() == 1 && !last.piques.empty() &&
                   last.piques.back().tipo == pattern::NotchKind::Botao &&
                   std::any_of(last.arestas.begin(), last.arestas.end(),
                               [](const pattern::PieceEdge& e) { return e.barraPiques; });
        }
        report(same, QStringLiteral("salvar e abrir: texto, botão e piques da barra voltam ") + m);
        canvas_->selectPiece(QString::fromStdString(p), -1);
        double a0 = 0;
        if (const pattern::PatternPiece* pp = piece(p))
            a0 = core::geom::signedArea(canvas_->pieceGeometry(*pp).cut);
        m.clear();
        const bool contour = canvas_->allowanceToContour(&m);
        const pattern::PatternPiece* pp = piece(p);
        report(contour && pp != nullptr && std::abs(area(p, 0.05) - std::abs(a0)) < 1 &&
                   pp->margem == 0,
               QStringLiteral("margem em contorno: o contorno novo é a linha de corte de antes"));
        report(pp != nullptr && pp->textos.size() == 1, QStringLiteral("o texto continua no molde"));
        const int k = canvas_->removeNotches(true, true);
        pp = piece(p);
        report(k >= 2 && pp != nullptr && pp->piques.empty() && pp->textos.empty(),
               QStringLiteral("apagar todos os piques e textos"));
        canvas_->undo();
        pp = piece(p);
        report(pp != nullptr && !pp->piques.empty(), QStringLiteral("Ctrl+Z traz os piques de volta"));
    }

    // --- second half, phase 8: the tools take the section bar along ---------------------------
    void sectionSwitching()
    {
        workspace_->setSection(3);
        const QList<QAction*> grading = workspace_->contextActions();
        report(hasActionText(grading, QStringLiteral("Graduar")) &&
                   !hasActionText(grading, QStringLiteral("Reta")),
               QStringLiteral("seção Gradação mostra Graduar e esconde a Reta"));
        canvas_->setTool(Tool::Line);
        report(workspace_->section() == 0,
               QStringLiteral("atalho da Reta volta a barra para a seção Traçado"));
        canvas_->setTool(Tool::WalkPiece);
        report(workspace_->section() == 4, QStringLiteral("Caminhar leva a barra para Conferir"));
        canvas_->setTool(Tool::Select);
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("secoes_032.png"));
        workspace_->setSection(0);
    }

    // --- second half, phase 9: grading a point, the grading box, a graded marker -------------
    static bool offsetIs(const PointGrading& g, const char* size, core::Vec2 v)
    {
        const auto it = g.find(size);
        return it != g.end() && near(it->second, v, 1e-9);
    }
    static int rowsHeight(const QTableWidget* t)
    {
        int total = 0;
        for (int r = 0; r < t->rowCount(); ++r)
            total += t->rowHeight(r);
        return total;
    }
    // The increment field starts no higher than the table ends, both seen from the box.
    static bool belowTable(const QWidget* increment, const QTableWidget* table, const QWidget* box)
    {
        return increment != nullptr && table != nullptr && box != nullptr &&
               increment->mapTo(box, QPoint(0, 0)).y() >=
                   table->mapTo(box, QPoint(0, table->height())).y();
    }
    void grading()
    {
        const pattern::Draft kept = draft();
        newRectangles({{{0, 0}, {200, 300}}});
        canvas_->setZoom(1, {100, 150});
        const std::string p = pieceAt({100, 150});
        const QString pid = QString::fromStdString(p);
        canvas_->setSizes({"P", "M", "G", "GG"}, "M");
        report(draft().sizes.size() == 4 && draft().baseSize == "M",
               QStringLiteral("tamanhos P M G GG, base M"));
        canvas_->setTool(Tool::Grade);
        canvas_->clickAt({200, 300});
        const int g1 = canvas_->gradingPoint();
        report(g1 >= 0, QStringLiteral("graduar: clicar no ponto escolhe o ponto"));
        canvas_->fillGradingByIncrement(2, 10);
        const PointGrading filled = canvas_->pointGrading(pid, g1);
        report(filled.size() == 3 && offsetIs(filled, "G", {10, 10}) &&
                   offsetIs(filled, "P", {-10, -10}) && offsetIs(filled, "GG", {20, 20}),
               QStringLiteral("incremento 1 cm em X e Y: P −1, G +1, GG +2"));
        auto* table = canvas_->findChild<QTableWidget*>(QStringLiteral("tabelaGradacao"));
        report(table != nullptr && table->rowCount() == 4 && table->item(2, 1) != nullptr &&
                   table->item(2, 1)->text().startsWith(QStringLiteral("10")),
               QStringLiteral("tabela mostra G = 10"));
        if (table != nullptr && table->item(0, 1) != nullptr)
            table->item(0, 1)->setText(QStringLiteral("-5"));
        const PointGrading typed = canvas_->pointGrading(pid, g1);
        report(typed.count("P") == 1 && within(typed.at("P").x, -5, 1e-9),
               QStringLiteral("digitar na tabela muda o ponto (P ΔX = −5)"));
        canvas_->copyPointGrading();
        canvas_->clickAt({0, 300});
        const int g2 = canvas_->gradingPoint();
        canvas_->pastePointGrading(2);
        canvas_->negatePointGrading(0);
        report(g2 != g1 && offsetIs(canvas_->pointGrading(pid, g2), "G", {-10, 10}),
               QStringLiteral("copiar, colar e inverter X no outro canto"));
        gradingBoxLayout(pid, g1, table);
        canvas_->setSizes({"P", "M", "G", "GG"}, "M");
        canvas_->selectGradingPoint(pid, g2);
        canvas_->setTool(Tool::CompareMeasures);
        canvas_->clearLinkGroups();
        canvas_->clickAt({100, 300});
        QCoreApplication::processEvents();
        auto* info = canvas_->findChild<QLabel*>(QStringLiteral("caixaInfo"));
        report(within(canvas_->compareGroupLength(0, {}), 200, 1e-6),
               QStringLiteral("comparar: lado de cima 20 cm no base"));
        report(info != nullptr && info->text().contains(QStringLiteral("Por tamanho")),
               QStringLiteral("comparar mostra a medida em cada tamanho"));
        canvas_->clearLinkGroups();
        canvas_->setTool(Tool::Grade);
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("gradacao_032.png"));
        gradedFileAndMarker();
        canvas_->setTool(Tool::Select);
        canvas_->setDraft(kept);
    }
    void gradingBoxLayout(const QString& pid, int g1, QTableWidget* table)
    {
        canvas_->setSizes({"PP", "P", "M", "G", "GG", "XG", "SG"}, "M");
        canvas_->selectGradingPoint(pid, g1);
        QCoreApplication::processEvents();
        const int total = table != nullptr ? rowsHeight(table) : 0;
        auto* increment = canvas_->findChild<QDoubleSpinBox*>(QStringLiteral("gradeIncremento"));
        QFrame* box = canvas_->gradingBox();
        const int viewport = table != nullptr ? table->viewport()->height() : 0;
        report(table != nullptr && table->rowCount() == 7 && viewport >= total - 1,
               QStringLiteral("7 tamanhos: todas as linhas aparecem (%1 de %2 px)")
                   .arg(viewport)
                   .arg(total));
        report(belowTable(increment, table, box),
               QStringLiteral("a tabela não fica por baixo do Incremento"));
        const auto inside = [this, box] {
            return box != nullptr && canvas_->rect().contains(box->geometry());
        };
        report(inside(), QStringLiteral("a caixa fica inteira dentro da prancheta"));
        shotOf(&window_, QStringLiteral("grade7_0332.png"));
        const QSize s = box != nullptr ? box->size() : QSize();
        canvas_->resizeGradingBox(QSize(s.width() + 60, s.height() + 150));
        QCoreApplication::processEvents();
        report(box != nullptr && box->height() >= s.height() + 140,
               QStringLiteral("arrastar o canto estica a caixa para baixo"));
        report(inside(), QStringLiteral("esticada, continua dentro da prancheta"));
        canvas_->resizeGradingBox(QSize(s.width(), 200));
        QCoreApplication::processEvents();
        report(table != nullptr && table->verticalScrollBar()->maximum() > 0,
               QStringLiteral("caixa pequena: a tabela ganha barra de rolagem"));
        report(belowTable(increment, table, box),
               QStringLiteral("caixa pequena: mesmo assim nada fica por cima de nada"));
        auto* grip = canvas_->findChild<QLabel*>(QStringLiteral("gradeEsticar"));
        if (grip != nullptr) {
            const QPointF at(3, 3);
            QMouseEvent e(QEvent::MouseButtonDblClick, at, grip->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(grip, &e);
            QCoreApplication::processEvents();
        }
        report(grip != nullptr && table != nullptr && table->viewport()->height() >= total - 1,
               QStringLiteral("duplo clique no canto: volta ao tamanho que mostra tudo"));
    }
    void gradedFileAndMarker()
    {
        const QString path = QDir(folder_).filePath(QStringLiteral("gradacao.zqmod"));
        QString m;
        pattern::Draft read;
        const bool ok = pattern::writeDraftFile(path, draft(), &m) &&
                        pattern::readDraftFile(path, read, &m);
        std::set<std::string> graded;
        if (ok && !read.pieces.empty()) {
            for (const pattern::VertexGrading& g : read.pieces.back().graduacao)
                graded.insert(g.vertice);
        }
        report(ok && read.sizes == draft().sizes && read.baseSize == "M" && graded.size() == 2,
               QStringLiteral("salvar e abrir: tamanhos e regras voltam ") + m);
        const std::map<std::string, int> grade = {{"P", 1}, {"M", 2}, {"G", 1}, {"GG", 0}};
        const int t1 = markerTabCount();
        const int r4 = window_.sendPiecesToMarker(false, 2, &grade);
        std::map<std::string, int> perSize;
        double areaP = 0, areaG = 0;
        if (const Document* d = window_.currentDocument()) {
            for (const MarkerPiece& piece : d->pieces()) {
                ++perSize[piece.size];
                if (piece.size == "P")
                    areaP = piece.area;
                if (piece.size == "G")
                    areaG = piece.area;
            }
        }
        report(r4 == 4 && perSize["P"] == 1 && perSize["M"] == 2 && perSize["G"] == 1 &&
                   perSize["GG"] == 0,
               QStringLiteral("Encaixe com a grade: 1 P, 2 M, 1 G, nenhum GG"));
        report(areaG > areaP + 1000, QStringLiteral("no Encaixe, a peça G é maior que a P"));
        closeCurrentMarkerTabUnasked();
        report(markerTabCount() == t1, QStringLiteral("aba do encaixe da grade fechada"));
        window_.setMode(0);
    }

    // --- second half, phase 10: painting 2,000 lines ----------------------------------------
    void drawingSpeed()
    {
        pattern::Draft d;
        for (int i = 0; i < 2000; ++i) {
            const core::Vec2 p{(i % 50) * 22.0, (i / 50) * 22.0};
            const core::Vec2 q = p + core::Vec2{17, 13};
            const int a = d.addPoint(p);
            const int b = d.addPoint(q);
            if (i % 3 != 0) {
                d.addLine(a, b);
            } else {
                core::Vec2 c1, c2;
                pattern::cubicThrough(p, p + core::Vec2{11, 2}, q, c1, c2);
                d.addCurve(a, b, c1, c2);
            }
        }
        canvas_->setDraft(d);
        canvas_->setTool(Tool::Line);
        canvas_->benchmarkPaint(3, QSize(1600, 900));
        const double ms = canvas_->benchmarkPaint(60, QSize(1600, 900));
        canvas_->setTool(Tool::Select);
        canvas_->setDraft(pattern::Draft());
        const QString text =
            QStringLiteral("2.000 linhas: %1 ms por quadro (60 fps = 16,7 ms)").arg(ms, 0, 'f', 2);
        const QString renderer = softwareRenderer();
        if (renderer.isEmpty()) {
            report(ms < 1000.0 / 60, text);
            return;
        }
        // Without graphics hardware (a software renderer on a shared test machine) the figure
        // says what that machine did, not what a user's computer does: it is measured, not
        // judged.
        printLine(QStringLiteral("MODELAGEM: pintura_2000_linhas_ms=%1 | meta_ms=16.67 | "
                                 "renderizador='%2' (medida, sem aceleração gráfica)")
                      .arg(ms, 0, 'f', 2)
                      .arg(renderer));
    }
    // The marker canvas's OpenGL renderer when it is a software one (llvmpipe, softpipe), else
    // empty.
    QString softwareRenderer() const
    {
        const CanvasWidget* marker = window_.currentCanvas();
        const QString text = marker != nullptr ? marker->rendererText() : QString();
        for (const char* name : {"llvmpipe", "softpipe", "Software"}) {
            if (text.contains(QLatin1String(name), Qt::CaseInsensitive))
                return text;
        }
        return {};
    }

    // --- second half, phase 11: a plotter pattern, its opposite side, box selection, tabs ------
    // Runs only when ZQ_TEST_PLT names a plotter file of trousers (TRASEIRO, DIANTEIRO) in
    // several sizes; the import takes the middle size without asking while ZQ_TEST_IMPORTAR is
    // set. File paths are the folder's text followed by the name.
    void importedPattern()
    {
        const QString plt = qEnvironmentVariable("ZQ_TEST_PLT");
        if (plt.isEmpty())
            return;
        qputenv("ZQ_TEST_IMPORTAR", "1");
        canvas_->setDraft(pattern::Draft());
        const bool imported = workspace_->importFiles({plt});
        int linked = 0;
        int notches = 0;
        bool upright = true;
        for (const pattern::PatternPiece& p : draft().pieces) {
            linked += p.ligado ? 1 : 0;
            notches += static_cast<int>(p.piques.size());
            if (p.nome == "TRASEIRO" || p.nome == "DIANTEIRO") {
                const core::geom::Bounds b = boxOf(p.id);
                upright = upright && b.maxY - b.minY > b.maxX - b.minX;
            }
        }
        QCoreApplication::processEvents();
        shotOf(&window_, QStringLiteral("importado.png"));
        const int np = pieces();
        report(imported && np >= 8 && linked == np,
               QStringLiteral("importar PLT na modelagem: %1 moldes ligados às linhas").arg(np));
        report(notches >= 1, QStringLiteral("riscos de pique do PLT viraram piques (%1)").arg(notches));
        const int sizes = static_cast<int>(draft().sizes.size());
        report(sizes >= 2, QStringLiteral("tamanhos do arquivo foram para a tabela (%1)").arg(sizes));
        report(upright, QStringLiteral("calça importada em pé (comprimento na vertical)"));
        report(workspace_->saveTo(folder_ + QStringLiteral("/importado.zqmod")),
               QStringLiteral("salva a modelagem como .zqmod"));
        canvas_->setDraft(pattern::Draft());
        (void)workspace_->saveTo(folder_ + QStringLiteral("/vazio.zqmod"));
        window_.setMode(2);
        const bool opened = window_.openMarkerFile(folder_ + QStringLiteral("/importado.zqmod"));
        report(opened && window_.mode() == 0 && pieces() == np,
               QStringLiteral("abrir .zqmod (pelo mesmo caminho do encaixe/arrastar) cai na "
                              "Modelagem"));
        canvas_->undo();
        qunsetenv("ZQ_TEST_IMPORTAR");
        oppositeSideOfTheBack();
        boxSelection();
        draftTabs();
        canvas_->setDraft(pattern::Draft());
        (void)workspace_->saveTo(folder_ + QStringLiteral("/vazio.zqmod"));
    }
    std::string lastPieceNamed(const std::string& name) const
    {
        std::string id;
        for (const pattern::PatternPiece& p : draft().pieces) {
            if (p.nome == name)
                id = p.id;
        }
        return id;
    }
    static std::string oppositeOf(const pattern::Draft& d, const std::string& source)
    {
        std::string id;
        for (const pattern::PatternPiece& p : d.pieces) {
            if (!source.empty() && p.ladoOpostoDe == source)
                id = p.id;
        }
        return id;
    }
    // The largest distance from a vertex of `source`, mirrored about the opposite side's axis
    // and moved by its offset, to the nearest vertex of `opposite`.
    static double mirrorError(const pattern::PatternPiece& source,
                              const pattern::PatternPiece& opposite)
    {
        double worst = 0;
        for (const pattern::PieceVertex& v : source.vertices) {
            const core::Vec2 mirrored{2 * opposite.eixoLadoOposto - v.pos.x + opposite.deslocamento.x,
                                      v.pos.y + opposite.deslocamento.y};
            double nearest = 1e9;
            for (const pattern::PieceVertex& w : opposite.vertices)
                nearest = std::min(nearest, (w.pos - mirrored).length());
            worst = std::max(worst, nearest);
        }
        return worst;
    }
    double firstSideAllowance(const std::string& id) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr && !p->arestas.empty() ? p->arestas.front().margem : kFree;
    }
    std::string sourceOf(const std::string& id) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr ? p->ladoOpostoDe : std::string();
    }
    void oppositeSideOfTheBack()
    {
        const std::string b = lastPieceNamed("TRASEIRO");
        report(!b.empty(), QStringLiteral("traseiro importado"));
        std::string o;
        if (!b.empty()) {
            canvas_->selectPiece(QString::fromStdString(b), -1);
            canvas_->editSelectedPiece("Par", setPairSingle(), QString());
            const int c1 = pieces();
            const int r = canvas_->addOppositeSide();
            o = oppositeOf(draft(), b);
            report(r == 1 && !o.empty() && pieces() == c1 + 1,
                   QStringLiteral("Lado oposto cria um molde ligado ao original (%1 feito, %2 "
                                  "moldes de %3)")
                       .arg(r)
                       .arg(pieces())
                       .arg(c1));
        }
        const pattern::PatternPiece* back = piece(b);
        const pattern::PatternPiece* opposite = o.empty() ? nullptr : piece(o);
        core::geom::Bounds bB, bO;
        if (back != nullptr && opposite != nullptr) {
            report(!back->par && back->quantidade == 1 && opposite->quantidade == 1,
                   QStringLiteral("o par virou dois moldes de 1 por roupa"));
            bB = boxOf(b);
            bO = boxOf(o);
        }
        const bool both = back != nullptr && opposite != nullptr;
        report(both && within(bB.maxX - bB.minX, bO.maxX - bO.minX, 0.05) &&
                   within(bB.maxY - bB.minY, bO.maxY - bO.minY, 0.05) && bB.maxX < bO.minX &&
                   within(area(b, 0.05), area(o, 0.05), 1),
               QStringLiteral("lado oposto do mesmo tamanho, à direita"));
        const double e = both ? mirrorError(*back, *opposite) : 1e9;
        report(e < 0.01, QStringLiteral("forma espelhada (erro %1 mm)").arg(e, 0, 'g', -1));
        report(both && opposite->piques.size() == back->piques.size() &&
                   opposite->graduacao.size() == back->graduacao.size(),
               QStringLiteral("piques e gradação vão junto"));
        if (!b.empty()) {
            canvas_->selectPiece(QString::fromStdString(b), -1);
            canvas_->editSelectedPiece("Margem", allowanceTwelve(), QString());
        }
        o = oppositeOf(draft(), b);
        report(!o.empty() && within(firstSideAllowance(o), 12, 1e-9),
               QStringLiteral("margem do original passa para o lado oposto"));
        if (!o.empty()) {
            canvas_->selectPiece(QString::fromStdString(o), -1);
            canvas_->movePiece({0, 200});
        }
        report(!o.empty() && sourceOf(o) == b && within(boxOf(o).minY, bO.minY + 200, 0.05),
               QStringLiteral("arrastar o lado oposto mantém a ligação"));
        if (!o.empty())
            canvas_->editSelectedPiece("Margem", edgeAllowanceFive(), QString());
        report(!o.empty() && sourceOf(o).empty() && within(firstSideAllowance(o), 5, 1e-9),
               QStringLiteral("mexer direto no lado oposto o torna independente"));
        if (!o.empty())
            canvas_->undo();
        report(!o.empty() && sourceOf(o) == b, QStringLiteral("Ctrl+Z religa"));
        const QString saved = folder_ + QStringLiteral("/lado_oposto.zqmod");
        (void)workspace_->saveTo(saved);
        pattern::Draft r5;
        const bool read = pattern::readDraftFile(saved, r5, nullptr);
        const pattern::PatternPiece* kept = o.empty() ? nullptr : r5.findPiece(o);
        report(read && kept != nullptr && !b.empty() && kept->ladoOpostoDe == b,
               QStringLiteral("salvar/abrir mantém o lado oposto"));
    }
    void boxSelection()
    {
        const int np2 = pieces();
        const core::geom::Bounds b = draft().bounds();
        QStringList all;
        for (const pattern::PatternPiece& p : draft().pieces)
            all << QString::fromStdString(p.id);
        canvas_->selectPieces(all);
        canvas_->movePiece({0, b.maxY - b.minY + 300});
        const int nl = lines();
        const core::Vec2 low{b.minX - 1, b.minY - 1};
        const core::Vec2 half{(b.minX + b.maxX) / 2, b.maxY + 1};
        const int inside = canvas_->selectInRect(low, half, false, false);
        const int touching = canvas_->selectInRect(low, half, true, false);
        canvas_->selectInRect(low, {b.maxX + 1, b.maxY + 1}, false, false);
        report(inside >= 1 && touching >= inside,
               QStringLiteral("caixa: %1 linhas dentro, %2 encostando").arg(inside).arg(touching));
        report(static_cast<int>(canvas_->selectedLines().size()) == nl &&
                   canvas_->selectedPieces().isEmpty(),
               QStringLiteral("caixa em volta de tudo pega todas as linhas e nenhum molde"));
        QAction* erase = nullptr;
        for (QAction* a : workspace_->findChildren<QAction*>()) {
            if (a->shortcut() == QKeySequence(QKeySequence::Delete) &&
                a->text() == QLatin1String("Apagar"))
                erase = a;
        }
        report(erase != nullptr && erase->isEnabled(),
               QStringLiteral("botão Apagar (Delete) ligado com linhas na caixa de seleção"));
        if (erase != nullptr && erase->isEnabled())
            erase->trigger();
        else
            canvas_->deleteSelection();
        report(lines() == 0 && pieces() == np2,
               QStringLiteral("Delete apaga todas as linhas de uma vez; os moldes ficam (soltos do "
                              "desenho)"));
        canvas_->undo();
        report(lines() == nl, QStringLiteral("Ctrl+Z traz as linhas de volta"));
    }
    void draftTabs()
    {
        const int d0 = workspace_->draftCount();
        const QString f0 = workspace_->currentFile();
        const std::uint64_t h0 = draft().fingerprint();
        workspace_->newDraft();
        report(workspace_->draftCount() == d0 + 1 && points() == 0 && lines() == 0 &&
                   workspace_->currentFile().isEmpty(),
               QStringLiteral("Nova modelagem abre outra aba em branco (a anterior continua "
                              "aberta)"));
        canvas_->setTool(Tool::Line);
        type(QStringLiteral("0;0"));
        type(QStringLiteral("100<0"));
        canvas_->setTool(Tool::Select);
        const std::uint64_t h1 = draft().fingerprint();
        report((points() > 0 || lines() > 0) && canvas_->canUndo(),
               QStringLiteral("desenha na aba nova"));
        const bool switched = window_.openMarkerFile(f0);
        report(switched && draft().fingerprint() == h0 && workspace_->currentFile() == f0 &&
                   workspace_->draftCount() == d0 + 1,
               QStringLiteral("abrir um arquivo que já está aberto só troca para a aba dele"));
        workspace_->newDraft();
        const int d1 = workspace_->draftCount();
        report(d1 == d0 + 2, QStringLiteral("terceira aba"));
        QTabBar* first = workspace_->findChild<QTabBar*>();
        QTabBar* bar = nullptr;
        for (QTabBar* t : workspace_->findChildren<QTabBar*>()) {
            if (t->tabsClosable())
                bar = t;
        }
        report(first != nullptr && bar != nullptr, QStringLiteral("barra de abas da Modelagem"));
        if (bar != nullptr) {
            emit bar->tabCloseRequested(bar->currentIndex());
            report(workspace_->draftCount() == d1 - 1,
                   QStringLiteral("X fecha a aba em branco sem perguntar"));
            bar->setCurrentIndex(bar->count() - 1);
        }
        report(bar != nullptr && draft().fingerprint() == h1 && canvas_->canUndo(),
               QStringLiteral("voltar para a aba: desenho e desfazer de antes"));
        if (bar != nullptr)
            canvas_->undo();
        report(bar != nullptr && points() == 0 && lines() == 0,
               QStringLiteral("desfazer na aba certa"));
        if (bar != nullptr)
            emit bar->tabCloseRequested(bar->currentIndex());
        report(bar != nullptr && workspace_->draftCount() == d1 - 2,
               QStringLiteral("fecha aba (só tinha desfeito: nada a salvar)"));
    }

    // --- second half, phase 12: operations on drawing lines ---------------------------------
    void lineOperations()
    {
        canvas_->setDraft(pattern::Draft());
        canvas_->setTool(Tool::Select);
        report(canvas_->createRectangle({0, 0}, 400, 600, true),
               QStringLiteral("retângulo 400×600 com molde"));
        const int nl = lines();
        canvas_->selectAll();
        report(static_cast<int>(canvas_->selectedLines().size()) == nl,
               QStringLiteral("todas as linhas selecionadas"));
        const int copied = canvas_->copyLines();
        const int pasted = canvas_->pasteLines();
        report(copied == nl && pasted == nl && lines() == 2 * nl,
               QStringLiteral("copiar e colar linhas"));
        canvas_->undo();
        canvas_->selectAll();
        const bool moved = canvas_->moveLines({1000, 0}, true);
        report(moved && lines() == 2 * nl && hasPoint(1400, 600),
               QStringLiteral("mover com cópia (+1000 em X)"));
        const bool mirrored = canvas_->mirrorLines(true, true);
        report(mirrored && hasPoint(1800, 600), QStringLiteral("cópia espelhada encostada à direita"));
        canvas_->undo();
        canvas_->undo();
        canvas_->selectAll();
        const bool turned = canvas_->rotateLines(90, false);
        report(turned && hasPoint(500, 100), QStringLiteral("girar 90° em volta do centro (200;300)"));
        canvas_->undo();
        canvas_->selectAll();
        const bool scaled = canvas_->scaleLines(50, false);
        report(scaled && hasPoint(100, 150) && hasPoint(300, 450),
               QStringLiteral("dimensionar 50% em volta do centro"));
        canvas_->undo();
        const int l0 = draft().lines.empty() ? -1 : draft().lines.front().id;
        canvas_->selectPieces({});
        canvas_->selectInRect({-1, -1}, {401, 1}, false, false);
        canvas_->invertSelection();
        const std::vector<int> selected = canvas_->selectedLines();
        report(static_cast<int>(selected.size()) == nl - 1 &&
                   std::find(selected.begin(), selected.end(), l0) == selected.end(),
               QStringLiteral("inverter seleção (%1 de %2)").arg(selected.size()).arg(nl));
    }

    // --- second half, phase 13: pleats, an inner dart, a dimension, piece commands -----------
    int marksOf(const std::string& id) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr ? static_cast<int>(p->marcasInternas.size()) : -1;
    }
    void pleatsDartsAndPieceCommands()
    {
        canvas_->selectPieces({});
        const std::string q = draft().pieces.empty() ? std::string() : draft().pieces.front().id;
        const double a1 = area(q, 0.05);
        canvas_->setPleatOptions(15, false);
        canvas_->update();
        canvas_->setTool(Tool::Pleat);
        canvas_->clickAt({200, 600});
        canvas_->clickAt({200, 0});
        report(piece(q) != nullptr && within(area(q, 0.05), a1 + 18000, 1) && marksOf(q) >= 3,
               QStringLiteral("prega faca: área %1 (esperado %2) e marcas de dobra")
                   .arg(area(q, 0.05), 0, 'g', -1)
                   .arg(a1 + 18000, 0, 'g', -1));
        canvas_->undo();
        canvas_->setPleatOptions(15, true);
        canvas_->update();
        canvas_->clickAt({200, 600});
        canvas_->clickAt({200, 0});
        report(piece(q) != nullptr && within(area(q, 0.05), a1 + 36000, 1),
               QStringLiteral("prega macho abre 4× o fundo"));
        canvas_->undo();
        canvas_->setInnerDartOptions(30, 140, 90);
        canvas_->setTool(Tool::InnerDart);
        canvas_->clickAt({200, 300});
        report(marksOf(q) > 0 && within(area(q, 0.05), a1, 1e-6),
               QStringLiteral("pence interna: marcas dentro, contorno igual"));
        canvas_->setTool(Tool::Dimension);
        canvas_->clickAt({0, 0});
        canvas_->clickAt({400, 0});
        canvas_->clickAt({200, -30});
        report(draft().dimensions.size() == 1 && draft().dimensions.front().pa >= 0 &&
                   within(draft().dimensions.front().afastamento, -30, 1e-6),
               QStringLiteral("cota presa aos dois pontos, 30 abaixo"));
        canvas_->setTool(Tool::Select);
        canvas_->setModelInfo({{"referencia", "REF-123"}, {"colecao", "Verão"}});
        const QString path = folder_ + QStringLiteral("/v041.zqmod");
        workspace_->saveTo(path);
        pattern::Draft read;
        QString m;
        const bool ok = pattern::readDraftFile(path, read, &m);
        const pattern::PatternPiece* readQ = read.findPiece(q);
        const auto ref = read.model.find("referencia");
        report(ok && read.dimensions.size() == 1 && ref != read.model.end() &&
                   ref->second == "REF-123" && readQ != nullptr &&
                   !readQ->marcasInternas.empty() && read.fingerprint() == draft().fingerprint(),
               QStringLiteral("salvar/abrir: cotas, dados do modelo e marcas do molde ") + m);
        canvas_->setTool(Tool::Dimension);
        canvas_->hoverAt({200, -30});
        canvas_->clickAt({200, -30});
        report(draft().dimensions.empty(), QStringLiteral("clicar na cota apaga"));
        canvas_->setTool(Tool::Select);
        pieceCommands(q);
    }
    int notchesOf(const std::string& id) const
    {
        const pattern::PatternPiece* p = piece(id);
        return p != nullptr ? static_cast<int>(p->piques.size()) : -1;
    }
    void pieceCommands(const std::string& q)
    {
        const QString qid = QString::fromStdString(q);
        canvas_->addRestorePoint(QStringLiteral("antes"));
        const std::uint64_t h2 = draft().fingerprint();
        canvas_->selectPiece(qid, 0);
        const int n = notchesOf(q);
        QString m;
        const int c = canvas_->addNotchSeries(3, 0, &m);
        report(c == 3 && notchesOf(q) == n + 3, QStringLiteral("3 piques em série ") + m);
        canvas_->setNotchStyle(1, 3, 6, false, 5);
        canvas_->selectPiece(qid, -1);
        const int k = canvas_->retypeNotches();
        const pattern::PatternPiece* p = piece(q);
        report(k == n + 3 && p != nullptr && !p->piques.empty() &&
                   p->piques.back().tipo == pattern::NotchKind::T,
               QStringLiteral("trocar o tipo dos piques do molde"));
        const double a2 = area(q, 0.05);
        m.clear();
        const bool seam = canvas_->convertToSeam(10, &m);
        const double converted = area(q, 0.05);
        report(seam && within(converted, 220400, 2) && converted < a2,
               QStringLiteral("converter em costura: costura 380×580 (área %1) %2")
                   .arg(converted, 0, 'g', -1)
                   .arg(m));
        canvas_->setSizes({"P", "M", "G"}, "M");
        canvas_->selectPiece(qid, -1);
        const int np = pieces();
        m.clear();
        canvas_->setPointGrading(qid, 0, {{"P", {-10, 0}}, {"G", {10, 0}}}, m);
        const int separated = canvas_->separateSizes(&m);
        report(separated == 2 && pieces() == np + 2,
               QStringLiteral("separar tamanhos: P e G à direita ") + m);
        const std::string last = lastPieceId();
        const int nl = lines();
        canvas_->selectPiece(QString::fromStdString(last), -1);
        m.clear();
        const bool toLines = canvas_->pieceToLines(&m);
        report(toLines && lines() > nl && isLinked(last),
               QStringLiteral("molde → linhas (fica ligado) ") + m);
        const bool back = canvas_->revertToRestorePoint(0);
        report(back && draft().fingerprint() == h2, QStringLiteral("voltar ao ponto de restauração"));
        canvas_->undo();
        report(draft().fingerprint() != h2, QStringLiteral("Ctrl+Z desfaz a volta"));
        canvas_->setDraft(pattern::Draft());
    }

    // --- second half, phase 14: digitizing synthetic photographs ----------------------------
    static core::geom::Bounds pointsBox(const std::vector<core::Vec2>& points)
    {
        return core::geom::bbox(points);
    }
    // A photo of a 300 × 500 mm rectangle with a V notch and a piece with a curved side, on a
    // dark ground, 20 pixels per cm.
    static QImage twoPiecesPhoto()
    {
        QImage photo(2640, 1480, QImage::Format_RGB888);
        photo.fill(QColor(28, 30, 33));
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(2, 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(205, 165, 112));
        const QPointF rectangle[] = {{100, 100}, {245, 100}, {250, 110}, {255, 100},
                                     {400, 100}, {400, 600}, {100, 600}};
        painter.drawPolygon(rectangle, 7);
        QPainterPath curved;
        curved.moveTo(600, 200);
        curved.lineTo(1000, 200);
        curved.lineTo(1000, 500);
        curved.quadTo(800, 380, 600, 500);
        curved.closeSubpath();
        painter.drawPath(curved);
        return photo;
    }
    // The drawn semicircle template, tilted and unevenly scaled, with a 30 × 50 cm piece.
    static QImage templatePhoto()
    {
        QImage photo(2600, 1700, QImage::Format_RGB888);
        photo.fill(QColor(225, 222, 215));
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(1300, 850);
        painter.rotate(3);
        painter.scale(16, 15.52);
        painter.translate(-66.01, -37.2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 31, 33));
        painter.drawRect(QRectF(-4.5, -4.55, 141.02, 83.5));
        painter.setBrush(QColor(238, 238, 240));
        drawHalfDiscRow(painter, {0, 0}, {1, 0}, {0, -1}, 55, 1.2, 2.4);
        drawHalfDiscRow(painter, {0, 74.4}, {1, 0}, {0, 1}, 55, 1.2, 2.4);
        drawHalfDiscRow(painter, {0, 0}, {0, 1}, {-1, 0}, 31, 1.2, 2.4);
        drawHalfDiscRow(painter, {132.02, 0}, {0, 1}, {1, 0}, 31, 1.2, 2.4);
        painter.setBrush(QColor(205, 165, 112));
        painter.drawRect(QRectF(40, 15, 30, 50));
        return photo;
    }
    // A plain dark board, slightly turned, with a 30 × 50 and a 20 × 25 cm piece.
    static QImage plainBoardPhoto()
    {
        QImage photo(2600, 1700, QImage::Format_RGB888);
        photo.fill(QColor(222, 220, 214));
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(1300, 850);
        painter.rotate(-2.5);
        painter.scale(15, 14.7);
        painter.translate(-70.5, -41.75);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(28, 29, 31));
        painter.drawRect(QRectF(0, 0, 141, 83.5));
        painter.setBrush(QColor(205, 165, 112));
        painter.drawRect(QRectF(50, 20, 30, 50));
        painter.setBrush(QColor(240, 240, 238));
        painter.drawRect(QRectF(95, 30, 20, 25));
        return photo;
    }
    // " W×H" in cm for every outline found.
    static QString outlineSizes(const digitize::Result& r, std::vector<QSizeF>* sizes)
    {
        QString text;
        for (const QPolygonF& outline : r.outlines) {
            const QRectF b = outline.boundingRect();
            const QSizeF cm(b.width() / r.pxPerCm, b.height() / r.pxPerCm);
            text += QStringLiteral(" %1×%2").arg(cm.width(), 0, 'f', 2).arg(cm.height(), 0, 'f', 2);
            sizes->push_back(cm);
        }
        return text;
    }
    void digitizing()
    {
        digitizeTwoPieces();
        digitize::Result drawn = digitize::detectBoard(templatePhoto(), digitize::Options{});
        digitize::vectorize(drawn, digitize::Options{}, {});
        std::vector<QSizeF> sizes;
        const QString v = outlineSizes(drawn, &sizes);
        const double boardW = drawn.pxPerCm > 0 ? drawn.image.width() / drawn.pxPerCm : 0;
        const double boardH = drawn.pxPerCm > 0 ? drawn.image.height() / drawn.pxPerCm : 0;
        report(drawn.boardFound && drawn.semicirclesOk,
               QStringLiteral("quadro desenhado achado pelos semicírculos (%1 × %2 cm)")
                   .arg(boardW, 0, 'f', 3)
                   .arg(boardH, 0, 'f', 3));
        report(std::any_of(sizes.begin(), sizes.end(),
                           [](QSizeF s) {
                               return within(s.width(), 30, 0.25) && within(s.height(), 50, 0.35);
                           }),
               QStringLiteral("molde de 30 × 50 cm volta certo depois de endireitar (veio%1)")
                   .arg(v));
        const QImage plain = plainBoardPhoto();
        for (int type : {0, 2}) {
            digitize::Options options;
            options.boardType = type;
            digitize::Result r = digitize::detectBoard(plain, options);
            digitize::vectorize(r, options, {});
            std::vector<QSizeF> found;
            const QString text = outlineSizes(r, &found);
            const auto count = [&found](double w, double h, double tw, double th) {
                return static_cast<int>(std::count_if(found.begin(), found.end(), [=](QSizeF s) {
                    return within(s.width(), w, tw) && within(s.height(), h, th);
                }));
            };
            const int m2 = count(30, 50, 0.3, 0.4) + count(20, 25, 0.3, 0.3);
            report(r.boardFound && r.plainBoard,
                   QStringLiteral("quadro liso achado (%1): %2")
                       .arg(type == 0 ? QStringLiteral("automático") : QStringLiteral("liso"))
                       .arg(r.message));
            report(m2 == 2,
                   QStringLiteral("moldes 30 × 50 e 20 × 25 cm no quadro liso (veio%1)").arg(text));
        }
        digitize::Options semicircles;
        semicircles.boardType = 1;
        const digitize::Result wrong = digitize::detectBoard(plain, semicircles);
        report(!wrong.semicirclesOk && !wrong.plainBoard,
               QStringLiteral("modo semicírculos não confunde o quadro liso"));
    }
    void digitizeTwoPieces()
    {
        settings::setValue(QStringLiteral("digitalizar/quadro"), false);
        auto dialog = std::make_unique<DigitizeDialog>(&window_);
        dialog->setPhoto(twoPiecesPhoto(), QStringLiteral("Foto teste"));
        report(within(dialog->pixelsPerCm(), 20, 0.01),
               QStringLiteral("escala estimada pela largura do quadro: %1 px/cm")
                   .arg(dialog->pixelsPerCm(), 0, 'g', -1));
        dialog->detect();
        const std::vector<pattern::PieceOutline> found = dialog->patternPieces();
        report(found.size() == 2,
               QStringLiteral("achou os 2 moldes da foto (%1)").arg(found.size()));
        if (found.size() == 2) {
            const core::geom::Bounds b0 = pointsBox(found[0].points);
            const core::geom::Bounds b1 = pointsBox(found[1].points);
            const bool firstTaller = b0.maxY - b0.minY > b1.maxY - b1.minY;
            const core::geom::Bounds rect = firstTaller ? b0 : b1;
            const core::geom::Bounds curved = firstTaller ? b1 : b0;
            const double rw = rect.maxX - rect.minX, rh = rect.maxY - rect.minY;
            const double cw = curved.maxX - curved.minX, ch = curved.maxY - curved.minY;
            report(within(rw, 300, 4) && within(rh, 500, 4),
                   QStringLiteral("retângulo 300 × 500 mm (veio %1 × %2)")
                       .arg(rw, 0, 'f', 1)
                       .arg(rh, 0, 'f', 1));
            report(within(cw, 400, 4) && within(ch, 300, 4),
                   QStringLiteral("peça curva 400 × 300 mm (veio %1 × %2)")
                       .arg(cw, 0, 'f', 1)
                       .arg(ch, 0, 'f', 1));
            canvas_->setDraft(pattern::Draft());
            const PieceImportStats made = canvas_->importPieces(found, {}, {});
            report(made.pieces == 2 && made.notClosed.empty(),
                   QStringLiteral("viraram 2 moldes ligados (%1 retas, %2 curvas, %3 piques)")
                       .arg(made.straightLines)
                       .arg(made.curves)
                       .arg(made.notches));
            int corners = 0;
            for (const pattern::PatternPiece& p : draft().pieces)
                corners += static_cast<int>(p.vertices.size());
            report(corners < 21,
                   QStringLiteral("poucos pontos de controle (%1 cantos nos 2 moldes)").arg(corners));
            const int inPhoto = dialog->notchCount();
            report(!(inPhoto > 0 && made.notches == 0),
                   QStringLiteral("piques: %1 achados na foto, %2 no molde")
                       .arg(inPhoto)
                       .arg(made.notches));
            shotOf(canvas_, QStringLiteral("digitalizado.png"));
            shotOf(dialog.get(), QStringLiteral("digitalizar_janela.png"));
            canvas_->setDraft(pattern::Draft());
        }
        settings::remove({QStringLiteral("digitalizar/quadro")});
    }

    // --- second half, phase 15: rich tooltips -------------------------------------------------
    static QWidget* shownTip()
    {
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("RichTip") && w->isVisible())
                tip = w;
        }
        return tip;
    }
    static void askForTip(QWidget* button)
    {
        const QPoint at(4, 4);
        QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
        QCoreApplication::sendEvent(button, &help);
        QCoreApplication::processEvents();
    }
    void richTooltips()
    {
        QToolButton* tool = nullptr;
        for (QToolButton* b : window_.findChildren<QToolButton*>()) {
            const QAction* a = b->defaultAction();
            if (a != nullptr && !a->shortcut().isEmpty() && !a->icon().isNull()) {
                tool = b;
                break;
            }
        }
        report(tool != nullptr, QStringLiteral("achou um botão de ferramenta com atalho"));
        if (tool == nullptr)
            return;
        askForTip(tool);
        QWidget* tip = shownTip();
        QString title;
        if (tip != nullptr) {
            if (auto* label = tip->findChild<QLabel*>(QStringLiteral("RichTipTitle")))
                title = label->text();
            shotOf(tip, QStringLiteral("dica.png"));
        }
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(tool, &leave);
        const QString keys = tool->defaultAction()->shortcut().toString(QKeySequence::PortableText);
        report(tip != nullptr && title.contains(keys) && !title.contains(QLatin1Char('&')),
               QStringLiteral("dica com nome e atalho: ") + title);
        QWidget* still = shownTip();
        report(still == nullptr || !still->isVisible(), QStringLiteral("dica some quando o mouse sai"));
        int saved = 0;
        for (const char* text : {"Reta", "Prega", "Copiar linhas", "Cota", "Converter em costura…"}) {
            const QString wanted = MainWindow::tr(text);
            for (QToolButton* b : window_.findChildren<QToolButton*>()) {
                if (b->defaultAction() != nullptr && b->defaultAction()->text() == wanted) {
                    askForTip(b);
                    break;
                }
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("RichTip") && w->isVisible())
                    shotOf(w, QStringLiteral("dica_%1.png").arg(++saved));
            }
        }
    }

    // --- second half, phase 16: themes ---------------------------------------------------------
    void themes()
    {
        const theme::Kind kind0 = theme::current();
        const QVariant stored0 = settings::value(QStringLiteral("aparencia/tema"));
        theme::setTheme(theme::Kind::Dark);
        const bool light0 = iconIsLight();
        theme::setTheme(theme::Kind::Light);
        QCoreApplication::processEvents();
        const QImage board = canvas_->grab().toImage();
        const bool centreLight =
            !board.isNull() && board.pixelColor(board.width() / 2, board.height() / 2).lightness() >= 201;
        report(theme::palette().dark == 0 && light0 && !iconIsLight() && centreLight,
               QStringLiteral("tema claro: ícones escuros e prancheta clara, na hora"));
        theme::setTheme(theme::Kind::Navy);
        report(theme::current() == theme::Kind::Navy &&
                   qApp->styleSheet().contains(theme::hexName(theme::palette()[19])),
               QStringLiteral("tema azul-marinho"));
        theme::setTheme(kind0);
        if (stored0.isValid())
            settings::setValue(QStringLiteral("aparencia/tema"), stored0);
        else
            settings::remove({QStringLiteral("aparencia/tema")});
    }

    MainWindow& window_;
    QString folder_;
    DraftWorkspace* workspace_;
    DraftCanvas* canvas_;
    int failures_ = 0;
    pattern::Draft linkedKept_; // the typed rectangle, while the linked-pieces drawing is up
    pattern::Draft unitKept_;   // the typed rectangle again, during the unit phases
    pattern::Draft skirtKept_;   // the typed rectangle, while the skirt is drawn
    pattern::Draft regionsKept_; // the typed rectangle, while the regions become pieces
    pattern::Draft shapesKept_;  // the first drawing, while the piece shapes are worked
    std::string pieceA_;
    std::string pieceB_;
    std::string rect_; // the 300 × 250 piece of the regions drawing
    int base_ = -1;    // its bottom edge
    std::unique_ptr<units::LengthSpin> spin_; // the length field of phases 13 and 14
};

} // namespace

void testDrafting(MainWindow& window, const QString& folder)
{
    if (window.draftWorkspace() == nullptr) {
        int failures = 0;
        check(failures, false, QStringLiteral("página de Modelagem"));
        finishChecks(QStringLiteral("MODELAGEM"), failures);
        return;
    }
    DraftingTest(window, folder).run();
}

} // namespace harness
