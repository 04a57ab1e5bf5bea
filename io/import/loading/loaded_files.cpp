/*
 * Takes an import from paths to status text in two passes over the same records. loadFiles makes
 * one record per path and fills in its drawing; interpretFiles turns each readable drawing into
 * pieces, and can run again with other options because the drawing is left as read.
 * importOptionsFor looks at the format tags, so it belongs between the two passes, while
 * statusLines reports the results of both. Each pass catches exceptions inside its loop, which
 * confines a failure to the `ok` and `error` of one record.
 */
#include "io/import/loading/loaded_files.h"

#include "io/import/piece_builder.h"
#include "io/import/read_pattern_file.h"

#include <QFileInfo>

#include <exception>
#include <filesystem>
#include <new>

namespace core::importer {
namespace {

// The message of a failure that escaped a reader or the builder, for the file's error.
QString failureText(const char* stage)
{
    // Rethrows the exception being handled in order to sort it by type, so this may be called only
    // from within a catch block; with no exception active, the bare throw would end the program.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("memória insuficiente ao %1.").arg(QString::fromUtf8(stage));
    } catch (const std::exception& e) {
        return QStringLiteral("falha inesperada ao %1 (%2).")
            .arg(QString::fromUtf8(stage), QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("falha inesperada ao %1.").arg(QString::fromUtf8(stage));
    }
}

} // namespace

std::vector<LoadedDxf> loadFiles(const QList<QString>& paths)
{
    std::vector<LoadedDxf> files;
    files.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        LoadedDxf f;
        f.path = path;
        // Cuts at the last dot only: "frente.v2.dxf" gives "frente.v2".
        f.baseName = QFileInfo(path).completeBaseName();
        try {
            std::string error;
            // Built from UTF-16 so that accented names survive on Windows, where a narrow string
            // would be read in the system code page.
            const std::filesystem::path native(path.toStdU16String());
            f.ok = readPatternFile(native, f.drawing, error);
            f.error = QString::fromUtf8(error.data(), static_cast<qsizetype>(error.size()));
        } catch (...) {
            f.ok = false;
            // The reader fills the drawing in place and may have thrown halfway; the partial
            // contours are dropped.
            f.drawing = dxf::File();
            f.error = failureText("ler o arquivo");
        }
        // Failed files are added too, so files[i] belongs to paths[i].
        files.push_back(std::move(f));
    }
    return files;
}

void interpretFiles(std::vector<LoadedDxf>& files, const ImportOptions& options)
{
    for (LoadedDxf& f : files) {
        // Also skips a file whose build failed in an earlier call, since `ok` is not set back to
        // true here.
        if (!f.ok)
            continue;
        try {
            f.result = buildPieces(f.drawing, f.baseName.toStdString(), options);
        } catch (...) {
            f.ok = false;
            // When buildPieces throws, the assignment never happens and the result of an earlier
            // call would still be there.
            f.result = ImportResult();
            f.error = failureText("montar as peças do arquivo");
        }
    }
}

QString statusLines(const std::vector<LoadedDxf>& files)
{
    QStringList lines;
    for (const LoadedDxf& f : files) {
        const QString name = QFileInfo(f.path).fileName();
        if (!f.ok) {
            // The status stays short; the reason is in the record's `error`.
            lines << QStringLiteral("%1: erro de leitura").arg(name);
            continue;
        }
        QString line = QStringLiteral("%1: %2 peça(s), %3")
                           .arg(name, QString::number(f.result.pieces.size()),
                                QString::fromStdString(f.result.unitName));
        if (f.result.unitAssumed)
            line += QStringLiteral(" (deduzida, conferir)");
        // The remaining parts are added only when there is something to tell, so an ordinary file
        // ends after its unit.
        if (f.result.noiseContours > 0)
            line += QStringLiteral(", %1 contornos pequenos ignorados").arg(f.result.noiseContours);
        if (f.result.internalContours > 0)
            line += QStringLiteral(", %1 internos").arg(f.result.internalContours);
        if (dxf::damaged(f.drawing))
            line += QStringLiteral(", danificado: %1").arg(damageText(f.drawing));
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString damageText(const dxf::File& drawing)
{
    QStringList parts;
    if (!drawing.unfinished.empty()) {
        QStringList names;
        for (const std::string& n : drawing.unfinished)
            names << QString::fromStdString(n);
        // The count is filled in first and the names last, so a percent sign in a name is not
        // taken for a placeholder.
        parts << QStringLiteral("%1 contorno(s) incompleto(s) deixado(s) de fora (%2)")
                     .arg(drawing.unfinished.size())
                     .arg(names.join(QStringLiteral(", ")));
    }
    if (!drawing.missingEnd.empty())
        parts << QStringLiteral("sem código de fim (%1)")
                     .arg(QString::fromStdString(drawing.missingEnd));
    // With one kind of damage there is no separator, and with none the text is empty.
    return parts.join(QStringLiteral("; "));
}

ImportOptions importOptionsFor(const std::vector<LoadedDxf>& files)
{
    ImportOptions o;
    for (const LoadedDxf& f : files) {
        const std::string& tag = f.drawing.formatTag;
        // rfind from position 0 tests for a prefix, so text after "PLT" or "ISO Faca" does not
        // matter. The options hold for the whole import: one such file among several drawings sets
        // the rule for all of them.
        if (f.ok && (tag.rfind("PLT", 0) == 0 || tag.rfind("ISO Faca", 0) == 0))
            o.grainRule = GrainAsDrawn;
    }
    return o;
}

} // namespace core::importer
