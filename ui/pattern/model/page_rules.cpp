/*
 * Computes the page's panel sizes, its status and piece list texts, and the changes that the piece
 * panel's choices make to grain lines and edges. The functions keep no state between calls: most
 * return a value, while applyGrainChoice() and applyHemChoice() change the record passed to them.
 * Texts with lengths go through the units helpers, so they follow the display unit.
 * pieceListSignature() goes with pieceListText(): it tells when the list has to be built again.
 */
#include "ui/pattern/model/page_rules.h"

#include "core/units/units.h"
#include "pattern/curve.h"
#include "ui/drafting/model/typed_measure.h"

#include <algorithm>
#include <cmath>

namespace pattern_page {

namespace {

const QString kSeparator = QStringLiteral("  ·  ");

} // namespace

// For a width of 1400 the left share, 182, is raised to 190, the right is 280 and the centre gets
// the remaining 930, with the narrow sizes.
PanelSizes panelSizes(int width)
{
    PanelSizes s;
    s.left = std::clamp(static_cast<int>(width * 0.13), 190, 230);
    s.right = std::clamp(static_cast<int>(width * 0.2), 240, 320);
    // The centre's floor can make the sum exceed the width: at 700 the sides take 190 + 240, which
    // leaves 270, and the centre is still 300.
    s.centre = std::max(300, width - s.left - s.right);
    s.narrow = width < 1500;
    s.sidePanelMinimum = s.narrow ? 240 : 270;
    s.pieceListMinimum = s.narrow ? 130 : 150;
    s.iconSize = s.narrow ? 36 : 52;
    return s;
}

QString typedMeasureHelp()
{
    // The text is rich text, so the "<" of the angle example is written as an entity; a bare one
    // could be read as the start of a tag.
    return QStringLiteral(
               "<b>Medidas digitadas</b><br>Com a Reta ou a Curva, comece a digitar:<br>• "
               "<b>%1</b> — comprimento na direção do mouse<br>• <b>%2&lt;90</b> — comprimento e "
               "ângulo (graus)<br>• <b>@%3;%4</b> — deslocamento X;Y<br>• <b>0;0</b> — ponto "
               "exato X;Y, medido da origem (a cruz verde)<br>Vírgula ou ponto como decimal. "
               "Enter confirma, Esc cancela.<br><br><b>Botão direito</b> (ou Esc): termina o que "
               "está pela metade; clicando de novo, solta a ferramenta (volta para Selecionar).")
        .arg(units::exampleText(drafting::kExampleLengthMm),
             units::exampleText(drafting::kExampleShorterMm),
             units::exampleText(drafting::kExampleOffsetXMm),
             units::exampleText(drafting::kExampleOffsetYMm));
}

int clampStoredSection(int stored)
{
    return std::clamp(stored, 0, 4);
}

QString cursorStatusText(double xMm, double yMm, const QString& snap)
{
    // Only Y goes through format(), which adds the unit, so the unit is shown once for both
    // numbers.
    QString text = QStringLiteral("X %1  Y %2").arg(units::toText(xMm), units::format(yMm));
    if (!snap.isEmpty())
        text += kSeparator + QStringLiteral("ímã: %1").arg(snap);
    return text;
}

QString statusLine(const QString& cursor, const QString& live)
{
    return live.isEmpty() ? cursor : cursor + kSeparator + live;
}

// The inverse of the mode that applyGrainChoice() sets, so a choice applied and read back gives
// the same index.
int grainChoiceOf(pattern::GrainMode mode)
{
    switch (mode) {
    case pattern::GrainMode::Vies45:
        return 1;
    case pattern::GrainMode::Livre:
        return 2;
    default:
        return 0;
    }
}

void applyGrainChoice(pattern::GrainLine& grain, int k)
{
    // Length and midpoint are taken before the ends are overwritten. The new direction comes from
    // k alone, so a line whose ends coincide still works and becomes 20 mm long.
    const double length = (grain.b - grain.a).length();
    const double direction = k == 1 ? 45.0 : k == 2 ? 0.0 : 90.0;
    // Half the length, because the ends are set at equal distances on both sides of the midpoint:
    // a 10 mm line counts as 20 and gives 10 each way.
    const double half = 0.5 * std::max(20.0, length);
    const core::Vec2 v = pattern::polarPoint({0, 0}, half, direction);
    const core::Vec2 mid = (grain.a + grain.b) * 0.5;
    grain.a = mid - v;
    grain.b = mid + v;
    grain.modo = k == 1   ? pattern::GrainMode::Vies45
                 : k == 2 ? pattern::GrainMode::Livre
                          : pattern::GrainMode::Reto;
}

void applyHemChoice(pattern::PieceEdge& edge, double pieceAllowance, int folds)
{
    edge.barraDobras = folds;
    // Taking the folds away leaves the edge's allowance and its sewn flag as they are, including a
    // 30 set earlier.
    if (folds < 1)
        return;
    // A negative edge allowance means that the piece's is used. With 10 on the piece the edge gets
    // 30; with 20 it stays as it is, and so does an edge with its own value, even 0.
    if (edge.margem < 0 && pieceAllowance < 20)
        edge.margem = 30;
    edge.costura = true;
}

bool showsNoAllowance(const pattern::PatternPiece& piece)
{
    if (piece.margem != 0)
        return false;
    // Edges with a negative allowance follow the piece's, which is 0 here, so they don't count. A
    // piece without edges gives true.
    return std::none_of(piece.arestas.begin(), piece.arestas.end(),
                        [](const pattern::PieceEdge& e) { return e.costura && e.margem > 0; });
}

double restoredNewPieceAllowance(double keptBefore)
{
    return std::max(keptBefore, 0.5);
}

// Brings stored values into range one by one; the double flag needs no limit and passes through.
NotchSettings clampedNotchSettings(NotchSettings s)
{
    s.typeIndex = std::clamp(s.typeIndex, 0, 4);
    s.width = std::clamp(s.width, 0.5, 20.0);
    s.depth = std::clamp(s.depth, 0.5, 50.0);
    s.distance = std::clamp(s.distance, 1.0, 30.0);
    return s;
}

QString pieceListText(const pattern::Draft& draft, const pattern::PatternPiece& piece)
{
    QStringList lines{QString::fromStdString(piece.nome)};
    // A quantity of 0 counts as 1, so a pair then shows 2; a quantity of 3 with a pair shows 6.
    const int n = std::max(1, piece.quantidade) * (piece.par ? 2 : 1);
    lines << (piece.par ? QStringLiteral("%1× por roupa (par)") : QStringLiteral("%1× por roupa"))
                 .arg(n);
    lines << (piece.margem > 0 ? QStringLiteral("margem %1").arg(units::format(piece.margem))
                               : QStringLiteral("sem margem"));
    if (piece.ligado && piece.detached)
        lines << QStringLiteral("desligado do desenho");
    if (!piece.ladoOpostoDe.empty()) {
        // If the source piece is no longer in the draft, the line is left out.
        if (const pattern::PatternPiece* source = draft.findPiece(piece.ladoOpostoDe))
            lines << QStringLiteral("lado oposto de %1").arg(QString::fromStdString(source->nome));
    }
    return lines.join(QLatin1Char('\n'));
}

// The contentHash function must not be empty once the draft has pieces, since it is called for
// each of them.
std::uint64_t
pieceListSignature(const pattern::Draft& draft, int unit,
                   const std::function<std::uint64_t(const pattern::PatternPiece&)>& contentHash)
{
    constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t sig = 0xcbf29ce484222325ULL;
    const std::uint64_t count = draft.pieces.size();
    // Mixes in the piece count one byte at a time, lowest first.
    for (int i = 0; i < 8; ++i) {
        sig ^= (count >> (8 * i)) & 0xffU;
        sig *= kPrime;
    }
    // The item texts show lengths in the display unit, so a change of unit must change the value.
    sig ^= 977ULL * static_cast<std::uint64_t>(unit);
    for (const pattern::PatternPiece& piece : draft.pieces) {
        // Each piece starts from the value of those before it, so reordering the pieces counts as
        // a change too.
        std::uint64_t h = (sig * kPrime) ^ contentHash(piece);
        // Characters are widened as signed on every platform, so accented names give the same
        // value whether plain char is signed or not.
        for (const std::string* text : {&piece.nome, &piece.id})
            for (char c : *text)
                h = h * 31 + static_cast<std::uint64_t>(
                                 static_cast<std::int64_t>(static_cast<signed char>(c)));
        const bool detached = piece.ligado && piece.detached;
        // Quantity 2 with a pair adds 2 × 62 + 31 = 155. The flags add 0, 7, 31 or 38, all below
        // 62, so for the same h no two combinations of quantity and flags give the same sum.
        sig = static_cast<std::uint64_t>(piece.quantidade) * 62 + (detached ? 7 : 0) +
              (piece.par ? 31 : 0) + h * 961;
    }
    return sig;
}

} // namespace pattern_page
