/*
 * Loads a marker file into a list of fabric entries, nests them one after another in memory, then
 * saves the marker and after it the plots. A single marker becomes a one-entry list, so nestFabric
 * does the same work for both shapes of input and fills one NestedFabric per entry. The first
 * entry that fails ends nestFile before the saving stage. Failures travel as text, empty meaning
 * success, until failure() makes a result of them; exceptions pass through nestFile and are caught
 * in guarded.
 */
#include "workflow/batch/batch_nest.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "core/nest/dispatcher.h"
#include "io/export/cut_file_basics.h"
#include "io/export/output_settings.h"
#include "io/export/plt_writer.h"
#include "marker/document.h"
#include "marker/figures.h"
#include "marker/marker_file.h"
#include "marker/nest_settings.h"

namespace batch {
namespace {

// One fabric of the input: its number and its marker object as JSON text.
struct FabricEntry
{
    // Stays 0 for a single marker; in a container it comes from the entry's "tecido", names the
    // plot file and opens the summary line.
    int fabric = 0;
    // The file's bytes as read for a single marker, or the entry's "encaixe" object written out
    // again for a container.
    QByteArray marker;
};

// One nested fabric, ready to be written.
struct NestedFabric
{
    int fabric = 0;
    QByteArray marker; // the serialised document with its meta
    std::string plot;  // plot text; empty when no plot was asked for
    QString summary;   // "%1 m · %2% · %3/%4 peças", with "tecido N: " in a container
};

// completeBaseName drops the last suffix alone, so "/a/camisa.v2.zqd" gives "/a/camisa.v2". A bare
// "camisa.tlx" has the path "." and gives "./camisa".
QString stemPath(const QString& input)
{
    const QFileInfo info(input);
    return info.path() + QLatin1Char('/') + info.completeBaseName();
}

// ok stays false and outputPath empty, which tells the caller that no marker was written.
BatchFileResult failure(const QString& text)
{
    BatchFileResult r;
    r.text = text;
    return r;
}

// The parameters of one fabric: the template's, with the fabric and stripes of the marker and
// the nesting settings saved in its meta; the channels are the run's.
core::nest::Params fabricParams(const core::nest::Params& base, const Document& doc,
                                const QJsonObject& meta)
{
    core::nest::Params p{marker_nest::readSettings(meta, base), base};
    // Set after the settings, so the document has the last word: each fabric of a container runs
    // with its own width and stripes, whatever the template holds.
    p.width = doc.fabricWidth();
    p.repeatLength = doc.stripes().repeatLength;
    p.repeatWidth = doc.stripes().repeatWidth;
    p.repeatStartLength = doc.stripes().repeatStartLength;
    p.repeatStartWidth = doc.stripes().repeatStartWidth;
    return p;
}

// Counts with isPieceOk, the test plotText filters by.
int okCount(const Document& doc)
{
    int n = 0;
    for (const MarkerPiece& p : doc.pieces())
        n += doc.isPieceOk(p) ? 1 : 0;
    return n;
}

// Check lines on standard error: the nested document against itself read back from its own
// text, so a field the writer or reader loses shows as a moved or changed piece.
void writeCheckLines(const Document& doc, const QJsonObject& meta, size_t itemCount,
                     const core::nest::Result& result)
{
    Document back;
    (void)back.fromJson(doc.toJson(meta), false, nullptr, nullptr);
    const std::vector<MarkerPiece>& a = doc.pieces();
    const std::vector<MarkerPiece>& b = back.pieces();
    // Stops at the end of the shorter list, as a piece lost in the text would leave the two
    // unequal.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const PieceState& s = a[i].state;
        const PieceState& t = b[i].state;
        // Small shifts pass: (100, 50) read back as (100.04, 50.03) is 0.05 away and prints no
        // line by itself.
        const bool moved = std::hypot(s.x - t.x, s.y - t.y) > 0.1;
        if (moved || s.rot180 != t.rot180 || a[i].name != b[i].name || s.mirrored != t.mirrored ||
            a[i].outline.size() != b[i].outline.size())
            std::fprintf(stderr,
                         "  %zu %s/%s pos(%.1f,%.1f)->(%.1f,%.1f) rot %d->%d esp %d->%d "
                         "pts %zu->%zu\n",
                         i, a[i].name.c_str(), b[i].name.c_str(), s.x, s.y, t.x, t.y,
                         s.rot180 ? 1 : 0, t.rot180 ? 1 : 0, s.mirrored ? 1 : 0, t.mirrored ? 1 : 0,
                         a[i].outline.size(), b[i].outline.size());
    }
    std::fprintf(stderr,
                 "fila: depois do encaixe %d/%zu sobrepostas=%d | relido %d sobrepostas=%d | "
                 "itens=%zu r.placed=%d\n",
                 okCount(doc), a.size(), static_cast<int>(doc.conflictCount()), okCount(back),
                 static_cast<int>(back.conflictCount()), itemCount,
                 static_cast<int>(result.placed));
}

// The nested marker's own figures, as the marker page shows them.
QString summaryLine(const LastNestInfo& nest)
{
    // The two-argument arg fills %1 and %2 in one pass; each later arg takes the lowest marker
    // left, so placed goes to %3 and total to %4. The bare % after %2 stays as text.
    return QStringLiteral("%1 m · %2% · %3/%4 peças")
        .arg(marker_figures::length(nest.length, 1000, 3),
             marker_figures::efficiencyPercent(nest.efficiency, 1))
        .arg(nest.placed)
        .arg(nest.total);
}

// The plot of the pieces lying correctly on the fabric, in document order.
std::string plotText(const Document& doc, const PltOptions& options)
{
    std::vector<MarkerPiece> onFabric;
    for (const MarkerPiece& p : doc.pieces())
        if (doc.isPieceOk(p))
            onFabric.push_back(p);
    return core::plt::markerText(onFabric, doc.fabricWidth(), options);
}

// Nests one fabric into `out`; an empty text on success, else the failure text.
QString nestFabric(const FabricEntry& entry, bool container, const core::nest::Params& base,
                   bool writePlt, const PltOptions& pltOptions, NestedFabric& out)
{
    Document doc;
    QJsonObject meta;
    QString error;
    if (!doc.fromJson(entry.marker, false, &meta, &error))
        return error.isEmpty() ? QStringLiteral("arquivo inválido") : error;
    const core::nest::Params params = fabricParams(base, doc, meta);
    const std::vector<core::nest::Item> items = doc.nestItems(
        marker_nest::readSense(meta).value_or(marker_nest::SenseBoth), marker_nest::KeepPinned);
    // A marker can hold pieces and still offer none to nest, as when its one piece is suppressed.
    if (items.empty())
        return QStringLiteral("nenhuma peça para encaixar");
    const core::nest::Result result = core::nest::run(items, params);
    if (!result.ok)
        return QStringLiteral("interrompido antes do primeiro encaixe");
    // Must come before the check lines, the summary, the text and the plot, which all read the
    // layout from the document.
    doc.applyNestResult(result, params);

    meta["programa"] = QStringLiteral("Talvora ") + QCoreApplication::applicationVersion();
    // Being set is enough: a value of "0" turns the lines on too.
    if (std::getenv("ZQ_DEBUG_FILA"))
        writeCheckLines(doc, meta, items.size(), result);
    // Past every failure return, so a fabric that fails leaves its slot as it was.
    out.fabric = entry.fabric;
    out.summary = summaryLine(doc.lastNest());
    if (container)
        out.summary = QStringLiteral("tecido %1: ").arg(entry.fabric) + out.summary;
    out.marker = doc.toJson(meta);
    if (writePlt)
        out.plot = plotText(doc, pltOptions);
    return {};
}

} // namespace

// The suffix is .tlx whatever the input had.
QString nestedMarkerPath(const QString& input)
{
    return stemPath(input) + QStringLiteral(" - encaixado.tlx");
}

// fabric matters for a container alone; a single marker's plot name ignores it.
QString nestedPlotPath(const QString& input, bool container, int fabric)
{
    QString path = stemPath(input) + QStringLiteral(" - encaixado");
    if (container)
        path += QStringLiteral(" - Tecido %1").arg(fabric);
    return path + QStringLiteral(".plt");
}

BatchFileResult nestFile(const QString& path, const core::nest::Params& params, bool overwrite,
                         bool writePlt, const PltOptions& pltOptions)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("não abriu: %1").arg(file.errorString()));
    // Measured before reading, so an oversized file is refused without being loaded.
    if (file.size() > kMaxFileBytes)
        return failure(QStringLiteral("arquivo grande demais"));
    const QByteArray bytes = file.readAll();
    file.close();

    // Text that is not JSON reads as an empty object and is left to the marker reader.
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    // The key's presence decides, not its type: {"tecidos":5} is a container with an empty array,
    // and ends as "arquivo sem encaixe".
    const bool container = top.contains(QLatin1String("tecidos"));
    std::vector<FabricEntry> entries;
    if (container) {
        const QJsonArray fabrics = top["tecidos"].toArray();
        if (fabrics.size() > kMaxFabrics)
            return failure(QStringLiteral("arquivo com mais de %1 tecidos").arg(kMaxFabrics));
        for (const QJsonValue& v : fabrics) {
            const QJsonObject o = v.toObject();
            // An element that is not an object reads as an empty one and goes on as "{}", left to
            // the marker reader.
            entries.push_back(
                {readBoundedInt(o["tecido"], 0, 9, 0),
                 QJsonDocument(o["encaixe"].toObject()).toJson(QJsonDocument::Compact)});
        }
    } else {
        entries.push_back({0, bytes});
    }
    if (entries.empty())
        return failure(QStringLiteral("arquivo sem encaixe"));

    // One slot per entry, filled by index, keeps the input's order in the written marker and the
    // summary.
    std::vector<NestedFabric> nested(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        const QString error =
            nestFabric(entries[k], container, params, writePlt, pltOptions, nested[k]);
        if (!error.isEmpty())
            return failure(error);
    }

    QByteArray output;
    if (container) {
        QJsonArray fabrics;
        for (const NestedFabric& f : nested)
            fabrics.append(QJsonObject{{"tecido", f.fabric},
                                       {"encaixe", QJsonDocument::fromJson(f.marker).object()}});
        // Starts from the object as read and replaces one key, so the other top-level keys
        // survive.
        QJsonObject root = top;
        root["tecidos"] = fabrics;
        output = QJsonDocument(root).toJson(QJsonDocument::Compact);
    } else {
        // front() relies on the check for empty entries above.
        output = nested.front().marker;
    }
    const QString outputPath = overwrite ? path : nestedMarkerPath(path);
    QSaveFile save(outputPath);
    // Tested left to right, so commit runs only after a full write. Without a commit QSaveFile
    // drops its temporary file and the earlier file stays.
    if (!save.open(QIODevice::WriteOnly) || save.write(output) != output.size() || !save.commit())
        return failure(QStringLiteral("não salvou: %1").arg(save.errorString()));

    QStringList lines;
    for (const NestedFabric& f : nested) {
        lines << f.summary;
        if (!writePlt)
            continue;
        std::string error;
        // Built from the input's path, not outputPath, so overwriting camisa.tlx still gives
        // "camisa - encaixado.plt".
        const QString plotPath = nestedPlotPath(path, container, f.fabric);
        // A plot that cannot be written adds a line but leaves the result ok, since the marker is
        // already in place.
        if (!core::writeTextFile(plotPath.toStdWString(), f.plot, error))
            lines << QStringLiteral("PLT não salvo: %1").arg(QString::fromStdString(error));
    }
    BatchFileResult r;
    r.ok = true;
    r.text = lines.join(QStringLiteral(" | "));
    r.outputPath = outputPath;
    return r;
}

// A result that work returns passes through unchanged, failed or not.
BatchFileResult guarded(const std::function<BatchFileResult()>& work)
{
    try {
        return work();
    } catch (const std::exception& e) {
        return failure(QStringLiteral("erro: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        return failure(QStringLiteral("erro: falha desconhecida"));
    }
}

// With HP-GL/2 last used, the contents loaded for plain HP-GL are replaced whole; any other format
// keeps them.
PltOptions batchPlotOptions(double defaultLabelMm)
{
    PltOptions options = loadPltOptions(defaultLabelMm);
    if (loadOutputSettings(defaultLabelMm).format == kFormatHpgl2) {
        options.hpgl2 = true;
        options.contents = loadFormatContents(kFormatHpgl2, defaultLabelMm);
    }
    return options;
}

} // namespace batch
