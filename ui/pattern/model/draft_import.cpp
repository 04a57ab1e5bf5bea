/*
 * Takes foreign pieces from files to draft outlines and words the questions and reports around
 * that. loadDraftImport comes first, and its result feeds the size census, from which a size is
 * proposed, and then draftOutlines and sidesNote with the size chosen. Those two walk the pieces
 * through forEachDraftPiece and ask draftCut about each, so the note speaks of the same pieces,
 * cut the same way, as the outlines. No state is kept between calls, so the caller must pass both
 * the same files and size.
 */
#include "ui/pattern/model/draft_import.h"

#include "core/sizes/size_names.h"
#include "workflow/import_pieces/marker_pieces.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace pattern_page {

namespace {

// A count of 0 or more fills %n and picks the plural form; the default -1 is for texts without a
// count.
QString tr(const char* text, int n = -1)
{
    return QCoreApplication::translate("DraftImport", text, nullptr, n);
}

QString joinedNames(const std::vector<std::string>& names)
{
    QStringList out;
    for (const std::string& name : names)
        out << QString::fromStdString(name);
    return out.join(QStringLiteral(", "));
}

// " Não fecharam (ficaram só as linhas): a, b." or nothing.
QString notClosedPart(const pattern::ImportStats& stats)
{
    if (stats.notClosed.empty())
        return QString();
    return tr(" Não fecharam (ficaram só as linhas): %1.").arg(joinedNames(stats.notClosed));
}

// Calls visit(file, piece) for every piece that goes into the draft, file by file and piece by
// piece: with a chosen size only the pieces of that size and those without one.
template <typename Visit>
void forEachDraftPiece(const DraftImportFiles& loaded, const std::string& chosenSize, Visit visit)
{
    // An empty chosenSize lets every piece through. A piece without a size passes whatever the
    // choice, since no other size could bring it in.
    for (const core::importer::LoadedDxf& file : loaded.files)
        for (const core::importer::ImportedPiece& piece : file.result.pieces)
            if (chosenSize.empty() || piece.size.empty() || piece.size == chosenSize)
                visit(file, piece);
}

// The piece's name in the draft: its own, else the file's base name.
std::string draftName(const core::importer::LoadedDxf& file,
                      const core::importer::ImportedPiece& piece)
{
    return piece.name.empty() ? file.baseName.toStdString() : piece.name;
}

} // namespace

DraftImportFiles loadDraftImport(const QStringList& paths)
{
    std::vector<core::importer::LoadedDxf> all = core::importer::loadFiles(paths);
    core::importer::interpretFiles(all, core::importer::ImportOptions{});
    DraftImportFiles loaded;
    for (core::importer::LoadedDxf& file : all) {
        // Taken before the file is moved into the result. A failed file is told apart first, so
        // that it shows the reader's message and not that it had no pieces.
        const QString name = QFileInfo(file.path).fileName();
        if (!file.ok)
            loaded.problems << QStringLiteral("%1: %2").arg(name, file.error);
        else if (file.result.pieces.empty())
            loaded.problems << tr("%1: nenhum molde encontrado").arg(name);
        else
            loaded.files.push_back(std::move(file));
    }
    return loaded;
}

std::map<std::string, int> sizeCensus(const DraftImportFiles& loaded)
{
    std::map<std::string, int> census;
    for (const core::importer::LoadedDxf& file : loaded.files)
        for (const core::importer::ImportedPiece& piece : file.result.pieces)
            if (!piece.size.empty())
                ++census[piece.size];
    return census;
}

std::vector<std::string> importedSizes(const DraftImportFiles& loaded)
{
    // The census map is in plain string order, which is not the order of garment sizes, hence the
    // sorting by size name.
    return core::sortedSizeNames(sizeCensus(loaded));
}

std::string proposedSize(const std::vector<std::string>& sizes)
{
    // With an even count this is the upper of the two middle sizes: of P M G GG it is index 2, G;
    // of P M G it is index 1, M.
    return sizes.empty() ? std::string() : sizes[sizes.size() / 2];
}

namespace {

// Cosine and sine with quarter turns exact, so that a piece turned by a right angle keeps its
// coordinates bit for bit.
core::Vec2 cosSin(double angle)
{
    // std::cos of a quarter turn gives about 6e-17 instead of 0, which would add a trace of one
    // coordinate to the other; anything within 1e-12 of -1, 0 or 1 is taken as that value.
    auto snap = [](double v) {
        for (const double exact : {-1.0, 0.0, 1.0})
            if (std::abs(v - exact) < 1e-12)
                return exact;
        return v;
    };
    return {snap(std::cos(angle)), snap(std::sin(angle))};
}

core::Vec2 turned(core::Vec2 p, core::Vec2 cs)
{
    // A rotation about the origin by the angle whose cosine is cs.x and sine cs.y.
    return {cs.x * p.x - cs.y * p.y, cs.y * p.x + cs.x * p.y};
}

} // namespace

core::Vec2 uprightPoint(core::Vec2 p, double turn)
{
    // As drawn: the import's turn undone, then its y flip.
    const core::Vec2 drawn = turned(p, cosSin(-turn));
    // The grain, along x after the import's turn, runs at -turn in the drawing: the nearest
    // vertical is a quarter turn away one way or the other, at most a quarter from the drawing.
    const double quarter = std::numbers::pi / 2;
    // After the y flip the grain lies at turn, so adding stand puts it at minus or plus a quarter.
    // In degrees, a turn of -30 gives stand 30 - 90 = -60 and the grain ends at -90; a turn of 30
    // gives -120, which is too far, so stand is -30 + 90 = 60 and the grain ends at 90. For turns
    // of up to a half turn either way, stand stays within a quarter.
    const double stand = -turn - quarter > -quarter ? -turn - quarter : -turn + quarter;
    // The flip must come before the last turn, as swapping them would turn the piece the other
    // way. For a turn of -90 degrees, (3, 1) is drawn at (-1, 3), flips to (-1, -3), and stand is
    // 0. For a turn of 0, stand is a quarter and (3, 1) becomes (1, 3).
    return turned({drawn.x, -drawn.y}, cosSin(stand));
}

DraftCut draftCut(const core::importer::ImportedPiece& piece)
{
    const int copies = import_pieces::fileQuantity(piece);
    const int mirrored =
        import_pieces::mirroredPerGarment(piece, copies, import_pieces::kPairsByDefault);
    DraftCut cut;
    // Starts from the total count, which stays for plain, mirrored-only and unheld mixes; only a
    // pair lowers it.
    cut.quantity = copies;
    if (mirrored == 0)
        return cut;
    // 4 copies with 2 mirrored become quantity 2 as a pair. 2 copies, both mirrored, fail this
    // test (4 is not 2) and become quantity 2, mirrored. 3 copies with 1 mirrored fit neither, so
    // the quantity stays 3 with kept false.
    if (2 * mirrored == copies) {
        cut.quantity = mirrored;
        cut.pair = true;
    } else if (mirrored == copies) {
        cut.mirrored = true;
    } else {
        cut.kept = false;
    }
    return cut;
}

std::vector<pattern::PieceOutline> draftOutlines(const DraftImportFiles& loaded,
                                                 const std::string& chosenSize)
{
    std::vector<pattern::PieceOutline> outlines;
    forEachDraftPiece(
        loaded, chosenSize,
        [&](const core::importer::LoadedDxf& file, const core::importer::ImportedPiece& piece) {
            const DraftCut cut = draftCut(piece);
            // A piece the file cuts only mirrored comes as its mirror image about the vertical,
            // its grain standing as it did.
            auto upright = [&](const std::vector<core::Vec2>& points) {
                // The outline and the inner lines go through this same mapping, so that the lines
                // stay in place inside the piece.
                std::vector<core::Vec2> out;
                out.reserve(points.size());
                for (core::Vec2 p : points) {
                    const core::Vec2 q = uprightPoint(p, piece.turn);
                    // Negating x after the piece stands upright leaves a vertical grain vertical.
                    // The points keep their order, so a mirrored outline runs round the opposite
                    // way from the plain one.
                    out.push_back(cut.mirrored ? core::Vec2{-q.x, q.y} : q);
                }
                return out;
            };
            pattern::PieceOutline outline;
            outline.name = draftName(file, piece);
            outline.quantity = cut.quantity;
            outline.pair = cut.pair;
            outline.points = upright(piece.outline);
            for (const std::vector<core::Vec2>& line : piece.internals)
                outline.innerLines.push_back(upright(line));
            outlines.push_back(std::move(outline));
        });
    return outlines;
}

QString sidesNote(const DraftImportFiles& loaded, const std::string& chosenSize)
{
    std::vector<std::string> mirrored;
    std::vector<std::string> mixed;
    forEachDraftPiece(
        loaded, chosenSize,
        [&](const core::importer::LoadedDxf& file, const core::importer::ImportedPiece& piece) {
            const DraftCut cut = draftCut(piece);
            if (cut.mirrored)
                mirrored.push_back(draftName(file, piece));
            if (!cut.kept) // the file's n,m: the draft got n + m copies, m of them meant mirrored
                mixed.push_back(draftName(file, piece) + ' ' +
                                std::to_string(cut.quantity - piece.mirroredCopies) + '+' +
                                std::to_string(piece.mirroredCopies));
        });
    QString note;
    if (!mirrored.empty())
        note += tr(" Entraram espelhados, como o arquivo os corta: %1.").arg(joinedNames(mirrored));
    if (!mixed.empty())
        note += tr(" Cópias e espelhadas que a modelagem não guarda em par: %1 (entraram todas "
                   "sem espelhar; confira no Encaixe).")
                    .arg(joinedNames(mixed));
    return note;
}

namespace {

// A draft with two sizes or more keeps its table when pieces of a graded file come in.
bool keepsItsSizes(const std::vector<std::string>& draftSizes)
{
    // A single size is not yet a table worth keeping. importSizeQuestion and keptSizesNote both
    // ask here, so what the question announces and what the report says afterwards agree.
    return draftSizes.size() >= 2;
}

QString joined(const std::vector<std::string>& names)
{
    QStringList out;
    for (const std::string& name : names)
        out << QString::fromStdString(name);
    return out.join(QLatin1Char(' '));
}

} // namespace

QString importSizeQuestion(std::size_t fileSizes, const std::vector<std::string>& draftSizes,
                           const std::string& draftBase)
{
    const QString ask =
        tr("O arquivo tem %1 tamanhos. Qual tamanho vai para a modelagem?").arg(fileSizes);
    if (!keepsItsSizes(draftSizes))
        return ask + tr("\n(Os outros tamanhos entram na tabela de tamanhos para você graduar.)");
    // The base size is named so that the user sees under which size the chosen one will be stored:
    // choosing 42 for a draft with base M brings the outlines of 42 in as M.
    return ask + tr("\n(A modelagem fica com a tabela de tamanhos dela, %1: o tamanho escolhido "
                    "entra como o tamanho base %2, e os outros tamanhos do arquivo não entram.)")
                     .arg(joined(draftSizes), QString::fromStdString(draftBase));
}

QString keptSizesNote(const std::vector<std::string>& fileSizes,
                      const std::vector<std::string>& draftSizes, const std::string& draftBase)
{
    // With fewer than two sizes in the file there was no other table to bring in, so there is
    // nothing to explain.
    if (fileSizes.size() < 2 || !keepsItsSizes(draftSizes))
        return QString();
    return tr(" A tabela de tamanhos da modelagem (%1) ficou como estava; os moldes entraram no "
              "tamanho base %2.")
        .arg(joined(draftSizes), QString::fromStdString(draftBase));
}

QString draftImportReport(const pattern::ImportStats& stats, const std::string& chosenSize,
                          const QStringList& problems, const QString& sides)
{
    // The parts that follow begin with their own space or colon, so that an empty one drops out
    // without leaving a gap.
    QString report = tr("%n molde(s) importado(s)", stats.pieces);
    if (!chosenSize.empty())
        report += tr(" no tamanho %1").arg(QString::fromStdString(chosenSize));
    // The counts are filled in before this text joins the report, so a percent sign in a size name
    // already there is not taken for a place to fill.
    report += tr(": %1 retas, %2 curvas, %3 piques, %4 linhas de dentro. O contorno do arquivo "
                 "entrou como linha de corte (margem 0); se ele for a linha de costura, dê a "
                 "margem em Acabamento > Margem.")
                  .arg(stats.straightLines)
                  .arg(stats.curves)
                  .arg(stats.notches)
                  .arg(stats.innerLines);
    if (!stats.paired.empty())
        report += tr(" Cortar em par (espelhado) marcado em: %1.").arg(joinedNames(stats.paired));
    report += sides;
    report += notClosedPart(stats);
    if (!problems.isEmpty())
        report += tr(" Arquivos com problema: %1").arg(problems.join(QStringLiteral("; ")));
    return report;
}

QString digitizeReport(const pattern::ImportStats& stats)
{
    // The .arg calls belong to the second text only; the first has its count from %n. Inner lines
    // and pairs are not reported here, unlike in draftImportReport, while pieces that did not
    // close are named the same way.
    return tr("%n molde(s) digitalizado(s)", stats.pieces) +
           tr(": %1 retas, %2 curvas, %3 piques. O contorno da foto é a linha de corte (margem "
              "0); se for a linha de costura, dê a margem em Acabamento > Margem. Confira uma "
              "medida com o Medir.")
               .arg(stats.straightLines)
               .arg(stats.curves)
               .arg(stats.notches) +
           notClosedPart(stats);
}

} // namespace pattern_page
