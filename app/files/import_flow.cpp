/*
 * Turns a list of files into marker pieces: the files are loaded, interpreted with options derived
 * from the loaded set, then counted against a grade that has been widened with zeros. That order
 * is needed, because the options look at loaded files and the widening looks at interpreted
 * pieces. The naming and message helpers work on plain values and share nothing with that path.
 */
#include "app/files/import_flow.h"

#include <QFileInfo>

namespace import_flow {

QString importName(const QStringList& files)
{
    if (files.isEmpty())
        return QString();
    QString name = QFileInfo(files.front()).completeBaseName();
    if (files.size() > 1)
        name += QStringLiteral(" +%1").arg(files.size() - 1);
    return name;
}

core::importer::ImportOptions
commandLineOptions(const std::vector<core::importer::LoadedDxf>& files)
{
    return core::importer::importOptionsFor(files);
}

std::map<std::string, int> commandLineGrade(const std::vector<core::importer::LoadedDxf>& files,
                                            const std::map<std::string, int>& grade)
{
    std::map<std::string, int> out = grade;
    if (grade.empty())
        return out;
    for (const core::importer::LoadedDxf& f : files) {
        if (!f.ok)
            continue;
        // Sizes are looked up in the caller's grade, not in the growing copy. With M=2 named and
        // pieces in P and M, P gets a model-specific key holding 0 and M stays at 2. Pieces
        // without a size are skipped so that they are not zeroed.
        for (const core::importer::ImportedPiece& p : f.result.pieces)
            if (!p.size.empty() && !grade.contains(p.size))
                out[import_pieces::gradeKey(import_pieces::modelName(f, p), p.size)] = 0;
    }
    return out;
}

ImportedPieces readCommandLineImport(const QStringList& files,
                                     const std::map<std::string, int>& named)
{
    std::vector<core::importer::LoadedDxf> loaded = core::importer::loadFiles(files);
    core::importer::interpretFiles(loaded, commandLineOptions(loaded));
    const std::map<std::string, int> grade = commandLineGrade(loaded, named);
    ImportedPieces r;
    // Stays empty; both builders get the same grade and table, so copies and molds agree.
    const std::map<std::string, int> perPiece;
    r.copies =
        import_pieces::listPieceCopies(loaded, grade, import_pieces::kPairsByDefault, perPiece);
    r.molds =
        import_pieces::buildMarkerPieces(loaded, grade, import_pieces::kPairsByDefault, perPiece);
    r.status = core::importer::statusLines(loaded);
    return r;
}

QString importedMessage(size_t copies, int taller)
{
    QString text = QStringLiteral("%1 peça(s) importada(s).").arg(copies);
    if (taller > 0)
        text += QStringLiteral(" %1 peça(s) mais alta(s) que a largura do tecido.").arg(taller);
    return text;
}

} // namespace import_flow
