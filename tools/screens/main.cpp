// Pictures of the marker screens with real content, for a person to look at.
//
//   talvora-screens PREFIX SECONDS FILE...
//
// imports the pattern files (the import's defaults: pairs mirrored, one garment per size), nests
// them on a 1500 mm fabric for SECONDS seconds (0: one greedy pass) and writes PREFIX-NAME.png
// for every screen: the canvas (whole marker; labels on the narrowest piece; a selected piece
// dragged over its neighbours with the info card; stripes and pins), the side panel, the mould
// list, the properties tree, the output dialog, each in the three themes (PREFIX-NAME-claro.png,
// -escuro.png, -marinho.png); then, in the light theme, the printed page with a zoom of it and
// the width comparison of three widths. Exits with 0, or with 1 when a picture could not be
// written or nothing could be imported. Needs an X display for the canvas (xvfb-run -a); the
// settings store is the one of the run, so point XDG_CONFIG_HOME elsewhere.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSurfaceFormat>
#include <QThread>

#include <cstdio>
#include <memory>

#include "core/geometry/geom.h"
#include "core/nest/dispatcher.h"
#include "io/import/loading/loaded_files.h"
#include "marker/document.h"
#include "marker/nest_settings.h"
#include "marker/print/print_options.h"
#include "marker/print/report_page.h"
#include "ui/foundation/localize.h"
#include "ui/foundation/theme.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/mold_list.h"
#include "ui/marker/properties_dialog.h"
#include "ui/marker/select_move_tool.h"
#include "ui/marker/side_panel.h"
#include "ui/marker/width_compare_dialog.h"
#include "ui/output/plt_export_dialog.h"
#include "workflow/import_pieces/marker_pieces.h"

namespace {

constexpr double kFabricWidth = 1500;

int g_failures = 0;
QString g_prefix;

void save(const QImage& image, const QString& name)
{
    const QString path = g_prefix + QLatin1Char('-') + name + QStringLiteral(".png");
    if (!image.save(path)) {
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(path));
        ++g_failures;
    }
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void shoot(QWidget& w, const QString& name)
{
    settle();
    save(w.grab().toImage(), name);
}

void sendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

bool importAndNest(Document& doc, const QList<QString>& paths, double seconds)
{
    std::vector<core::importer::LoadedDxf> files = core::importer::loadFiles(paths);
    core::importer::interpretFiles(files, core::importer::ImportOptions{});
    const MoldImport molds =
        import_pieces::buildMarkerPieces(files, {}, import_pieces::kPairsByDefault, {});
    std::vector<MarkerPiece> pieces =
        import_pieces::listPieceCopies(files, {}, import_pieces::kPairsByDefault, {});
    if (pieces.empty())
        return false;
    doc.setFabricWidth(kFabricWidth);
    doc.setMolds(molds.molds, molds.garments, molds.copiesPerGarment, molds.properties, false);
    doc.addPieces(std::move(pieces), false);
    core::nest::Params params;
    params.width = kFabricWidth;
    params.seconds = seconds;
    params.threads = std::max(1, QThread::idealThreadCount() / 2);
    const core::nest::Result result =
        core::nest::run(doc.nestItems(marker_nest::SenseBoth, marker_nest::NestAll), params);
    doc.applyNestResult(result, params);
    return true;
}

// The piece whose own box is the most elongated (a binding, a strap), and the largest piece.
int narrowest(const Document& doc)
{
    int best = -1;
    double ratio = 0;
    for (const MarkerPiece& p : doc.pieces()) {
        const core::geom::Bounds b = p.bounds;
        const double w = b.maxX - b.minX, h = b.maxY - b.minY;
        const double r = std::max(w, h) / std::max(1e-9, std::min(w, h));
        if (r > ratio && b.maxY <= doc.fabricWidth()) {
            ratio = r;
            best = p.index;
        }
    }
    return best;
}

int largest(const Document& doc)
{
    int best = -1;
    for (const MarkerPiece& p : doc.pieces())
        if (best < 0 || p.area > doc.pieces()[static_cast<size_t>(best)].area)
            best = p.index;
    return best;
}

QPointF centreOf(const CanvasWidget& canvas, const MarkerPiece& p)
{
    return canvas.toScreen(p.mapPoint(p.labelAnchor));
}

void canvasPictures(Document& doc, const QString& themeKey)
{
    CanvasWidget canvas(&doc);
    canvas.setTool(std::make_unique<SelectMoveTool>());
    canvas.resize(1300, 620);
    canvas.show();
    settle();
    canvas.zoomToFit();
    shoot(canvas, QStringLiteral("canvas-overview-%1").arg(themeKey));

    const auto zoomOn = [&](const MarkerPiece& p, double scale) {
        CanvasView v = canvas.view();
        v.centerX = (p.bounds.minX + p.bounds.maxX) / 2;
        v.centerY = (p.bounds.minY + p.bounds.maxY) / 2;
        v.scale = scale;
        canvas.setView(v);
    };
    if (const MarkerPiece* thin = doc.piece(narrowest(doc))) {
        zoomOn(*thin, 0.9);
        shoot(canvas, QStringLiteral("canvas-labels-%1").arg(themeKey));
    }

    // The largest piece dragged a third of its length over its neighbours, selected, hovered.
    if (const MarkerPiece* big = doc.piece(largest(doc))) {
        const int i = big->index;
        const PieceState start = big->state;
        zoomOn(*big, 0.9);
        settle();
        const QPointF from = centreOf(canvas, *big);
        const double dx = 0.33 * (big->bounds.maxX - big->bounds.minX) * canvas.view().scale;
        sendMouse(&canvas, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        sendMouse(&canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        sendMouse(&canvas, QEvent::MouseMove, from + QPointF(dx / 2, 10), Qt::NoButton,
                  Qt::LeftButton);
        sendMouse(&canvas, QEvent::MouseMove, from + QPointF(dx, 20), Qt::NoButton, Qt::LeftButton);
        shoot(canvas, QStringLiteral("canvas-dragging-%1").arg(themeKey));
        sendMouse(&canvas, QEvent::MouseButtonRelease, from + QPointF(dx, 20), Qt::LeftButton,
                  Qt::NoButton);
        sendMouse(&canvas, QEvent::MouseMove, from + QPointF(dx, 20), Qt::NoButton, Qt::NoButton);
        shoot(canvas, QStringLiteral("canvas-conflict-%1").arg(themeKey));
        doc.applyState(i, start);
        doc.select(-1);
    }

    // Stripes across and along; fixed the pieces whose box corner is off the piece (sleeves,
    // shaped fronts), where a pin at the corner would stand on the fabric.
    const StripeRepeat before = doc.stripes();
    StripeRepeat stripes;
    stripes.repeatWidth = 40;
    stripes.repeatLength = 60;
    doc.setStripeRepeat(stripes);
    std::vector<std::pair<int, PieceState>> unfixed;
    for (const MarkerPiece& p : doc.pieces()) {
        if (core::geom::contains(p.outline, {p.bounds.minX + 8, p.bounds.minY + 8}))
            continue;
        PieceState s = p.state;
        unfixed.emplace_back(p.index, s);
        s.fixed = true;
        doc.applyState(p.index, s);
    }
    if (const MarkerPiece* first = doc.piece(unfixed.empty() ? -1 : unfixed.front().first)) {
        zoomOn(*first, 0.7);
        shoot(canvas, QStringLiteral("canvas-stripes-pins-%1").arg(themeKey));
    }
    for (const auto& [k, s] : unfixed)
        doc.applyState(k, s);
    doc.setStripeRepeat(before);
}

void panelPictures(Document& doc, const QString& themeKey)
{
    {
        SidePanel panel(&doc);
        panel.resize(330, 1100);
        panel.show();
        doc.select(largest(doc));
        shoot(panel, QStringLiteral("side-panel-%1").arg(themeKey));
        doc.select(-1);
    }
    {
        MoldList list(&doc);
        list.resize(300, 700);
        list.show();
        shoot(list, QStringLiteral("mold-list-%1").arg(themeKey));
    }
    {
        PropertiesDialog dialog(&doc, QStringLiteral("Encaixe 1"), 0);
        dialog.showPage(1);
        dialog.show();
        shoot(dialog, QStringLiteral("properties-%1").arg(themeKey));
    }
    {
        PltExportDialog dialog(doc.fabricWidth(), 15);
        dialog.show();
        shoot(dialog, QStringLiteral("output-%1").arg(themeKey));
    }
}

void printPictures(const Document& doc)
{
    // A landscape A4 page inside 10 mm margins at 300 dots per inch, as the PDF writes it.
    QImage page(3272, 2244, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        PrintJobInfo info;
        info.markerName = QStringLiteral("Encaixe 1");
        info.senseText = QStringLiteral("Sentido duplo");
        paintMarkerReport(painter, QRectF(page.rect()), doc, info, PrintOptions());
    }
    save(page.scaledToWidth(1300, Qt::SmoothTransformation), QStringLiteral("report-page"));
    save(page.copy(0, 150, 1100, 700), QStringLiteral("report-zoom"));
}

void widthComparePicture(Document& doc)
{
    core::nest::Params params;
    params.width = doc.fabricWidth();
    params.threads = std::max(1, QThread::idealThreadCount() / 2);
    WidthCompareDialog dialog(doc.nestItems(marker_nest::SenseBoth, marker_nest::NestAll), params,
                              doc.fabricWidth(), doc.garmentCount());
    dialog.show();
    settle();
    dialog.findChild<QSpinBox*>()->setValue(2);
    QPushButton* compare = nullptr;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Comparar"))
            compare = b;
    if (!compare)
        return;
    compare->click();
    QElapsedTimer clock;
    clock.start();
    while (compare->text() != QStringLiteral("Comparar de novo") && clock.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    shoot(dialog, QStringLiteral("width-compare"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "uso: talvora-screens PREFIXO SEGUNDOS ARQUIVO...\n");
        return 2;
    }
    QSurfaceFormat::setDefaultFormat(CanvasWidget::surfaceFormat(false));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    localize::install(&app);
    theme::apply(&app, theme::Kind::Light);
    g_prefix = QString::fromLocal8Bit(argv[1]);
    QList<QString> paths;
    for (int i = 3; i < argc; ++i)
        paths << QString::fromLocal8Bit(argv[i]);

    Document doc;
    if (!importAndNest(doc, paths, QString::fromLocal8Bit(argv[2]).toDouble())) {
        std::fprintf(stderr, "nenhuma peça importada\n");
        return 1;
    }
    for (theme::Kind kind : {theme::Kind::Light, theme::Kind::Dark, theme::Kind::Navy}) {
        theme::apply(&app, kind);
        const QString key = theme::kindKey(kind);
        canvasPictures(doc, key);
        panelPictures(doc, key);
    }
    theme::apply(&app, theme::Kind::Light);
    printPictures(doc);
    widthComparePicture(doc);
    return g_failures > 0 ? 1 : 0;
}
