/*
 * Takes a marker from its document to a plotter or cutter file and to the Portuguese text that
 * reports the result. The pieces are first split into those on the fabric and the names of the
 * others, and the split travels as one value: the writers get the first part, the status line
 * tells of both. A table with one row per format gives the dialog texts as well as the writer, so
 * a format is added in a single place. A writer that reports a failure ends in an ExportOutcome
 * with ok false, the dialog's title and the writer's own text.
 */
#include "app/files/export_flow.h"

#include "app/files/name_list.h"
#include "io/export/cut_file_basics.h"
#include "io/export/dxf_aama_writer.h"
#include "io/export/iso6983_writer.h"
#include "io/export/iso_faca_writer.h"
#include "io/export/output_settings.h"
#include "io/export/plt_strips.h"
#include "io/export/plt_writer.h"
#include "marker/document.h"
#include "marker/print/print_options.h"

#include <QFileInfo>

#include <iterator>

namespace export_flow {

QString exportBaseName(const QString& tabText, int fabric, const QString& fabricLabel)
{
    QString name = tabText.trimmed().remove(QLatin1Char('&'));
    if (fabric >= 1) {
        QString label = fabricLabel.trimmed();
        if (label.isEmpty())
            label = QStringLiteral("Tecido %1").arg(fabric);
        // Compared before the forbidden characters are replaced, so a label such as "A/B" is still
        // found in a tab text that holds it.
        if (!name.contains(label, Qt::CaseInsensitive))
            name += QStringLiteral(" - ") + label;
    }
    // Runs after the label is added, because the label is typed text too and may hold these
    // characters. Each becomes one "_", so "Saia/Longa" gives "Saia_Longa".
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        name.replace(c, QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("encaixe") : name;
}

ExportPieces exportedPieces(const Document& document)
{
    ExportPieces out;
    // One pass sends each piece to one side or the other, so the two lists together account for
    // all of the document's pieces and both keep its order.
    for (const MarkerPiece& p : document.pieces()) {
        if (document.liesOnFabric(p))
            out.pieces.push_back(p);
        else
            out.offFabric << pieceName(p);
    }
    return out;
}

QString pieceName(const MarkerPiece& piece)
{
    QString name = QString::fromStdString(piece.piece.empty() ? piece.name : piece.piece);
    if (!piece.size.empty())
        name += QLatin1Char(' ') + QString::fromStdString(piece.size);
    if (piece.copies > 1)
        name += QStringLiteral(" (%1/%2)").arg(piece.copy).arg(piece.copies);
    return name;
}

QString exportQuestion(const marker_figures::FabricProblems& problems)
{
    const int off = problems.offFabric;
    const int over = problems.overlapping;
    if (off <= 0 && over <= 0)
        return QString();
    // Portuguese takes the singular for 1 only; 0 goes with the plural, as in "0 sobrepostas".
    // Both counts are given once either is above zero.
    QString text = (off == 1 ? QStringLiteral("Há %1 peça fora do tecido")
                             : QStringLiteral("Há %1 peças fora do tecido"))
                       .arg(off);
    if (off > 0)
        text += off == 1 ? QStringLiteral(" (fica de fora)") : QStringLiteral(" (ficam de fora)");
    text += (over == 1 ? QStringLiteral(" e %1 sobreposta") : QStringLiteral(" e %1 sobrepostas"))
                .arg(over);
    return text + QStringLiteral(". Exportar mesmo assim?");
}

FormatPath pathForFormat(const QString& path, const QString& extension)
{
    // The extensions of the files the program writes (every output format) and of those it
    // opens: a name typed with one of them for another format is a slip to ask about.
    static const QStringList known = {
        QStringLiteral("plt"),   QStringLiteral("hpgl"), QStringLiteral("hpg"),
        QStringLiteral("hgl"),   QStringLiteral("dxf"),  QStringLiteral("iso"),
        QStringLiteral("nc"),    QStringLiteral("txt"),  QStringLiteral("cut"),
        QStringLiteral("tlx"),   QStringLiteral("zqd"),  QStringLiteral("mod"),
        QStringLiteral("zqmod"), QStringLiteral("pdf")};
    // The point is looked for in the file name alone, so that the one in "/riscos.2026/saia" is
    // not taken for the start of an extension.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A point in first place starts a hidden file's name, not an extension: ".plt" has no suffix
    // here and becomes ".plt.dxf".
    const QString suffix = dot > 0 ? name.mid(dot + 1) : QString();
    // Returned as typed, with its case: "saia.DXF" is not turned into "saia.dxf", which on some
    // file systems would be another file.
    if (!suffix.isEmpty() && suffix.compare(extension, Qt::CaseInsensitive) == 0)
        return {path, {}};
    // Only the letters after the point are cut off, and the point itself stays: "saia.dxf" loses 3
    // characters to "saia." and gets "txt". An unknown suffix, as in "saia.v2", is taken for part
    // of the name and falls through to the last line.
    if (!suffix.isEmpty() && known.contains(suffix, Qt::CaseInsensitive))
        return {path.left(path.size() - suffix.size()) + extension, suffix};
    return {path + QLatin1Char('.') + extension, {}};
}

namespace {

QString metres(double mm)
{
    return formatFixed(mm / 1000.0, 2);
}

// The pieces of a saved file in its status, with the punctuation before what follows: "2
// peças," or, when some were left out, "34 peças; 1 fora do tecido ficou de fora: GOLA G;".
QString savedPieces(const ExportPieces& pieces)
{
    QString text = QStringLiteral("%1 peças").arg(pieces.pieces.size());
    const qsizetype off = pieces.offFabric.size();
    if (off == 0)
        return text + QLatin1Char(',');
    return text + QStringLiteral("; %1 fora do tecido ").arg(off) +
           (off == 1 ? QStringLiteral("ficou de fora: ") : QStringLiteral("ficaram de fora: ")) +
           file_messages::nameList(pieces.offFabric) + QLatin1Char(';');
}

ExportOutcome failed(const QString& title, const std::string& error)
{
    ExportOutcome o;
    o.errorTitle = title;
    o.error = QString::fromStdString(error);
    return o;
}

// Unlike the other cutter formats this one also reports its notches, so it does not go through
// writeProgram.
ExportOutcome writeFaca(const QString& path, const ExportChoice& c, const ExportPieces& out,
                        double width, double used)
{
    const std::vector<MarkerPiece>& pieces = out.pieces;
    std::string error;
    const std::string text = core::iso::writeFaca(pieces, width, c.faca, c.contents);
    if (!core::writeTextFile(path.toStdWString(), text, error))
        return failed(QStringLiteral("Salvar arquivo de corte"), error);
    // Counted for the message, after the file is written, with the depth the writer was given.
    // With notches switched off nothing is counted, and marks away from the outline are not
    // mentioned either.
    size_t notches = 0;
    int notCut = 0;
    if (c.faca.notches) {
        for (const MarkerPiece& p : pieces) {
            const core::iso::NotchCuts cuts = core::iso::notchCuts(p, c.faca.depth);
            notches += cuts.cuts.size();
            notCut += static_cast<int>(cuts.offOutline.size());
        }
    }
    QString piques = QStringLiteral("%1 piques").arg(notches);
    if (notCut > 0)
        piques +=
            QStringLiteral(" (%1 marca(s) de pique longe do contorno, não cortada(s))").arg(notCut);
    ExportOutcome o;
    o.ok = true;
    o.files = 1;
    o.status = QStringLiteral("Arquivo ISO Faca salvo: ") + savedPieces(out) + QLatin1Char(' ') +
               piques + QStringLiteral(", %1 m de comprimento.").arg(metres(used));
    return o;
}

// A cutter program written as one text: `what` names it in the status bar.
ExportOutcome writeProgram(const QString& path, const std::string& text, const QString& what,
                           const ExportPieces& pieces, double used)
{
    std::string error;
    if (!core::writeTextFile(path.toStdWString(), text, error))
        return failed(QStringLiteral("Salvar arquivo de corte"), error);
    ExportOutcome o;
    o.ok = true;
    o.files = 1;
    o.status = what + QStringLiteral(" salvo: ") + savedPieces(pieces) +
               QStringLiteral(" %1 m de comprimento.").arg(metres(used));
    return o;
}

// The program's name: the file's complete base name.
std::string programName(const QString& path)
{
    // Cut at the last point only, so "saia.v2.iso" names the program "saia.v2".
    return QFileInfo(path).completeBaseName().toStdString();
}

ExportOutcome writeIso6983(const QString& path, const ExportChoice& c, const ExportPieces& out,
                           double width, double used)
{
    return writeProgram(
        path, core::iso::write6983(out.pieces, width, c.iso, c.contents, programName(path)),
        QStringLiteral("Arquivo ISO"), out, used);
}

ExportOutcome writeDxfAama(const QString& path, const ExportChoice& c, const ExportPieces& out,
                           double width, double used)
{
    return writeProgram(path,
                        core::dxf::writeAama(out.pieces, width, c.contents, programName(path)),
                        QStringLiteral("DXF-AAMA"), out, used);
}

// Serves both HP-GL rows and does not look at c.format: which of the two languages comes out rests
// on c.plt, which the caller has to set to match the format.
ExportOutcome writePlot(const QString& path, const ExportChoice& c, const ExportPieces& out,
                        double width, double used)
{
    const std::vector<MarkerPiece>& pieces = out.pieces;
    // Planned here from the same width and options the writers get, because both the choice of
    // writer and the wording of the status depend on the number of strips.
    const size_t strips = core::plt::planStrips(width, c.plt).strips.size();
    std::string error;
    int files = 1;
    // Separate files need at least two strips; a plot that fits the paper goes to the typed path
    // as one file even when separateFiles is set.
    if (c.separateFiles && strips >= 2) {
        std::vector<std::wstring> written;
        if (!core::plt::writeStrips(path.toStdWString(), pieces, width, error, written, c.plt))
            return failed(QStringLiteral("Exportar PLT"), error);
        files = static_cast<int>(written.size());
    } else if (!core::plt::writeMarker(path.toStdWString(), pieces, width, error, c.plt)) {
        return failed(QStringLiteral("Exportar PLT"), error);
    }
    ExportOutcome o;
    o.ok = true;
    o.files = files;
    o.status = QStringLiteral("PLT salvo: ") + savedPieces(out) +
               QStringLiteral(" %1 m de comprimento").arg(metres(used));
    if (strips >= 2) {
        // With several strips, a count of one file means that they follow one another in it, along
        // the roll.
        const QString where = files < 2 ? QStringLiteral("em sequência no rolo")
                                        : QStringLiteral("%1 arquivos").arg(files);
        o.status += QStringLiteral(", %1 faixas para papel de %2 m (%3)")
                        .arg(strips)
                        .arg(metres(c.plt.paper))
                        .arg(where);
    }
    o.status += QLatin1Char('.');
    return o;
}

// The extensions the output dialog lets the user choose.
struct ChosenExtensions
{
    // Both members are references, so a value of this type may live no longer than the strings it
    // was made from; saveTarget builds one just for the call.
    const QString& iso;  // the ISO 6983 profile's
    const QString& faca; // the ISO Faca options'
};

// One output format: its save dialog (title, filter with %1 for the extension, the file's
// extension) and its writer.
struct ExportFormat
{
    int format;
    const char* title;
    const char* filter;
    // A plain function pointer, which a lambda without captures converts to; this lets the whole
    // table be constexpr and be checked while compiling.
    QString (*extension)(const ChosenExtensions&);
    ExportOutcome (*write)(const QString& path, const ExportChoice& c, const ExportPieces& pieces,
                           double width, double used);
};

constexpr ExportFormat kExportFormats[] = {
    {kFormatHpgl, "Exportar PLT", "HPGL (*.%1)",
     [](const ChosenExtensions&) { return QStringLiteral("plt"); }, writePlot},
    {kFormatHpgl2, "Exportar PLT", "HPGL (*.%1)",
     [](const ChosenExtensions&) { return QStringLiteral("plt"); }, writePlot},
    {kFormatIso6983, "Salvar arquivo de corte", "ISO 6983 (*.%1)",
     [](const ChosenExtensions& e) { return e.iso; }, writeIso6983},
    {kFormatDxfAama, "Salvar arquivo de corte", "DXF-AAMA (*.%1)",
     [](const ChosenExtensions&) { return QStringLiteral("dxf"); }, writeDxfAama},
    {kFormatIsoFaca, "Salvar arquivo de corte ISO Faca (M14/M15)", "ISO Faca (M14/M15) (*.%1)",
     [](const ChosenExtensions& e) { return e.faca; }, writeFaca},
};

constexpr bool inFormatOrder()
{
    // The row is found by using the format as an index, so a row out of place would give one
    // format the dialog and writer of another. The assertion below makes that a build error; it
    // compares the sizes first, which keeps this loop inside the table.
    for (int f = 0; f < kFormatCount; ++f)
        if (kExportFormats[f].format != f)
            return false;
    return true;
}
static_assert(std::size(kExportFormats) == kFormatCount && inFormatOrder(),
              "one row per output format, in the order of the format names");

// The row of a format; a format out of range is written as HP-GL.
const ExportFormat& exportFormat(int format)
{
    // Both ends are tested, since a format is a plain int: -1 and kFormatCount lead to the HP-GL
    // row alike.
    return kExportFormats[format >= 0 && format < kFormatCount ? format : kFormatHpgl];
}

} // namespace

SaveTarget saveTarget(int format, const QString& isoExtension, const QString& facaExtension)
{
    const ExportFormat& f = exportFormat(format);
    const QString extension = f.extension({isoExtension, facaExtension});
    // The name is asked for with f.format, not with the argument, so that a format out of range is
    // called by the name of the HP-GL row it is saved with.
    return {QString::fromUtf8(f.title), QString::fromUtf8(f.filter).arg(extension), extension,
            QString::fromUtf8(formatName(f.format))};
}

ExportOutcome writeExport(const QString& path, const ExportChoice& choice,
                          const ExportPieces& pieces, double fabricWidth, double usedLength)
{
    return exportFormat(choice.format).write(path, choice, pieces, fabricWidth, usedLength);
}

} // namespace export_flow
