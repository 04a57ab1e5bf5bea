/*
 * Turns the pieces of a draft and a grade of garments per size into what the marker needs for one
 * model, and remembers the grade in the settings. buildModelPieces does the main work: it takes
 * names by position from uniqueNames, then for each size adds the lines from markerLines and
 * labels every copy with copyLabel. A caller gets the named sizes from gradedSizes, prepares their
 * pieces and passes them in together with the grade.
 */
#include "workflow/send_to_marker/send_to_marker.h"

#include "core/settings/settings_store.h"

#include <QSettings>

namespace send_to_marker {
namespace {

// rememberedGrade and rememberGrade both build their key here; changing it loses the garments
// stored so far.
QString gradeKey(const std::string& size)
{
    return QStringLiteral("encaixe/gradeModelagem/") + QString::fromStdString(size);
}

} // namespace

MarkerLines markerLines(const MarkerPieceSpec& spec)
{
    // The kinds may be fewer than the lines, even none. core::addLine keeps them matched: one
    // drawn line without a kind plus a centre line gives Unknown, Fold.
    MarkerLines out{spec.innerLines, spec.innerKinds};
    if (spec.centreLine.size() >= 2)
        core::addLine(out.lines, out.kinds, spec.centreLine, core::LineKind::Fold);
    return out;
}

std::vector<std::string> uniqueNames(const std::vector<MarkerPieceSpec>& base)
{
    std::vector<std::string> names;
    std::map<std::string, int> seen;
    for (const MarkerPieceSpec& spec : base) {
        const std::string name = spec.name.empty() ? std::string("MOLDE") : spec.name;
        // A new name starts at 0, so its first piece gets n = 1 and no number. Unnamed pieces
        // share one counter with pieces really called "MOLDE".
        const int n = ++seen[name];
        names.push_back(n == 1 ? name : name + " (" + std::to_string(n) + ")");
    }
    return names;
}

std::string copyLabel(const std::string& name, const std::string& size, int copy, int copies)
{
    std::string label = name;
    if (!size.empty())
        label += " " + size;
    if (copies >= 2)
        label += " (" + std::to_string(copy) + "/" + std::to_string(copies) + ")";
    return label;
}

std::vector<std::string> gradedSizes(const std::map<std::string, int>& grade)
{
    std::vector<std::string> sizes;
    for (const auto& [size, garments] : grade) {
        if (garments > 0 && !size.empty())
            sizes.push_back(size);
    }
    return sizes;
}

ModelPieces buildModelPieces(const std::string& model, const std::vector<MarkerPieceSpec>& base,
                             const std::map<std::string, int>& grade, const SizedPieces& graded)
{
    ModelPieces out;
    const std::vector<std::string> names = uniqueNames(base);
    const std::vector<MarkerPieceSpec> none;
    for (const auto& [size, garments] : grade) {
        if (garments <= 0)
            continue;
        // Recorded before the pieces are looked up, so a size missing from `graded` still keeps
        // its garments here.
        out.grade[size] = garments;
        const auto sized = graded.find(size);
        // All three choices are existing const lists, so the reference binds without a copy;
        // `none` is declared outside the loop to give it something to refer to.
        const std::vector<MarkerPieceSpec>& specs =
            size.empty() ? base : (sized != graded.end() ? sized->second : none);
        // Names come from the base list, so pieces beyond its length are left out.
        for (std::size_t k = 0; k < specs.size() && k < names.size(); ++k) {
            const MarkerPieceSpec& spec = specs[k];
            const std::string& name = names[k];
            const MarkerLines lines = markerLines(spec);
            out.molds.push_back({model, name, size, spec.outline, lines.lines, lines.kinds});
            out.copiesPerGarment[{model, name, size}] = spec.count;
            MoldProperties properties;
            properties.pair = spec.paired;
            properties.allow180 = spec.turn180;
            properties.fabric = Document::defaultFabricForPiece(name);
            // The key has no size, so each size overwrites the one before and the last in byte
            // order decides. With G and P, the values of P stay.
            out.properties[{model, name}] = properties;
            // In 64 bits: 999 garments of a piece with a large count must not wrap.
            const long long copies = static_cast<long long>(garments) * spec.count;
            for (long long i = 1; i <= copies; ++i) {
                MarkerPiece p;
                p.index = -1;
                p.piece = name;
                p.size = size;
                p.model = model;
                p.copy = static_cast<int32_t>(i);
                p.copies = static_cast<int32_t>(copies);
                p.name = copyLabel(name, size, p.copy, p.copies);
                p.contour = spec.outline;
                p.internals = lines.lines;
                p.internalKinds = lines.kinds;
                // With 2 garments of a paired piece counted 2 there are 4 copies, and copies 2 and
                // 4 are mirrored.
                p.state.mirrored = spec.paired && i % 2 == 0;
                // Called once the contour is in place; the bounds and the area are not set by hand
                // above.
                p.updateOutline();
                out.pieces.push_back(std::move(p));
            }
        }
    }
    return out;
}

std::map<std::string, int> rememberedGrade(const std::vector<std::string>& sizes)
{
    std::map<std::string, int> grade;
    // The default 1 applies to a size that was not stored; a stored 0 comes back as 0.
    for (const std::string& size : sizes)
        grade[size] = settings::value(gradeKey(size), 1).toInt();
    return grade;
}

void rememberGrade(const std::map<std::string, int>& grade)
{
    std::unique_ptr<QSettings> store = settings::open();
    // Zeros are written too, so a size left out stays out next time. Sizes not in this grade keep
    // their old value.
    for (const auto& [size, garments] : grade)
        store->setValue(gradeKey(size), garments);
}

std::map<std::string, int> baseSizeGrade()
{
    return {{std::string(), 1}};
}

int garmentCount(const std::map<std::string, int>& grade)
{
    int total = 0;
    for (const auto& [size, garments] : grade)
        if (garments > 0)
            total += garments;
    return total;
}

QString sentMessage(int specs, const QString& model, int copies, int sizes, bool draftHasSizes)
{
    const QString sizesPart =
        draftHasSizes ? QStringLiteral(" em %1 tamanho(s)").arg(sizes) : QString();
    // One arg() call fills all the places in a single pass, so a model name that contains "%1" is
    // kept as it is. Chained calls would replace it.
    return QStringLiteral("%1 molde(s) de \"%2\" no Encaixe: %3 peça(s)%4. Use o encaixe "
                          "automático para arrumar.")
        .arg(QString::number(specs), model, QString::number(copies), sizesPart);
}

} // namespace send_to_marker
