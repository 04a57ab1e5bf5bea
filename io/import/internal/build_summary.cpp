// The closing lines of the piece builder's report.
#include "io/import/internal/build_summary.h"

#include "core/sizes/size_names.h"
#include "io/import/piece_builder.h"
#include "pattern/records.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace core::importer {
namespace {

// The text starts with a space because grainLine appends it straight after the number of pieces
// without a grain line. A rule value other than the two named ones falls to the default wording,
// which says the pieces stay as drawn.
std::string ruleText(int grainRule)
{
    switch (grainRule) {
    case GrainVertical:
        return " sem linha de fio: fio assumido vertical no desenho (girada 90°)";
    case GrainHorizontal:
        return " sem linha de fio: fio assumido horizontal no desenho";
    default:
        return " sem linha de fio: mantidas como no desenho";
    }
}

// The sizes found, or how many pieces lack one. Only with pieces.
std::string sizesLine(const std::vector<ImportedPiece>& pieces)
{
    const int count = static_cast<int>(pieces.size());
    // Empty sizes are kept out of this map and counted apart, so a piece without a size can't
    // appear as a nameless entry in the list.
    std::map<std::string, int> bySize;
    int unsized = 0;
    for (const ImportedPiece& p : pieces) {
        if (p.size.empty())
            ++unsized;
        else
            ++bySize[p.size];
    }
    // The list is written only when every piece has a size. Pieces P, M and M give "Tamanhos
    // encontrados: P (1), M (2).". With no pieces this branch would also be taken and end in an
    // empty list, which is why the caller must have at least one.
    if (unsized == 0) {
        std::string line = "Tamanhos encontrados: ";
        bool first = true;
        // Walking bySize itself would give plain string order, so the names go through
        // sortedSizeNames and each count is looked up again by name.
        for (const std::string& s : sortedSizeNames(bySize)) {
            line += (first ? "" : ", ") + s + " (" + std::to_string(bySize[s]) + ")";
            first = false;
        }
        return line + ".";
    }
    // Once one piece lacks a size the sizes that were found are not listed. Two unsized pieces of
    // five give only "2 peça(s) sem tamanho identificado.".
    if (unsized < count)
        return std::to_string(unsized) + " peça(s) sem tamanho identificado.";
    // Reached only when unsized equals count, so here the user is told which texts give a size.
    return "Nenhum tamanho encontrado no arquivo (texto \"Size: M\", \"TAM: M\" "
           "ou \"M\" dentro da peça).";
}

// How many pieces a grain line turned and what the rule did with the others. Only with pieces.
std::string grainLine(int count, int aligned, int grainRule)
{
    // The two groups add up to count, and a group of zero leaves no text. Five pieces, three of
    // them aligned, under GrainHorizontal give "3 peça(s) alinhada(s) pela linha de fio do
    // arquivo; 2 sem linha de fio: fio assumido horizontal no desenho.".
    std::string grain = "Fio no comprimento do tecido: ";
    if (aligned > 0)
        grain += std::to_string(aligned) + " peça(s) alinhada(s) pela linha de fio do arquivo";
    if (count - aligned > 0) {
        // The semicolon belongs to the second group and appears only when the first was written,
        // so a build with no aligned piece goes straight from the heading to the number.
        grain += (aligned > 0 ? "; " : "") + std::to_string(count - aligned) + ruleText(grainRule);
    }
    return grain + ".";
}

// The sizes of a detected grade, named by the user or numbered. Only for a graded drawing.
std::string gradeLine(int gradeCount, const std::vector<std::string>& gradeSizeNames)
{
    std::string names;
    for (int j = 0; j < gradeCount; ++j) {
        const auto ju = static_cast<std::size_t>(j);
        // The name list may be shorter than the grade or hold empty entries, and both fall back to
        // the position counted from 1. A grade of three with the names "P" and "" reads "P, 2, 3".
        // Names beyond gradeCount are not read.
        const bool named = ju < gradeSizeNames.size() && !gradeSizeNames[ju].empty();
        names += (j > 0 ? ", " : "") + (named ? gradeSizeNames[ju] : std::to_string(j + 1));
    }
    return "Molde graduado: " + std::to_string(gradeCount) +
           " tamanhos sobrepostos em cada peça, do menor ao maior: " + names +
           ". Informe os nomes dos tamanhos se não forem esses.";
}

// The names come out in the set's own order, each once, so the text does not depend on the order
// in which the pieces were built. An empty set gives an empty string.
std::string joined(const std::set<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// A text of the sample size taken by the other sizes of its piece.
std::string carriedLine(const char* what, int count, const std::string& sample)
{
    // Without a known sample size the sentence says that the text was read in a single size,
    // instead of ending in a blank name.
    const std::string from =
        sample.empty() ? " lida em um só tamanho" : " do tamanho-base " + sample;
    return std::string(what) + from + " aplicada a " + std::to_string(count) +
           " peça(s) de outros tamanhos, que não a trazem.";
}

// Mirror lines left, by piece and size: "FRENTE (M ×4, G)", the sizes in garment order.
void addLinesLeft(std::vector<std::string>& out, const MirrorLinesLeft& left, const char* text)
{
    // A tally with nothing in it adds no line. MirrorLinesLeft::add raises count and byPiece
    // together, so a positive count comes with at least one piece to name.
    if (left.count <= 0)
        return;
    std::string pieces;
    for (const auto& [name, sizes] : left.byPiece) {
        std::string entries;
        for (const std::string& size : sortedSizeNames(sizes)) {
            // The map is const here, so the count is read with at(), which throws on an absent
            // key. This relies on sortedSizeNames returning keys of the map it was given.
            const int n = sizes.at(size);
            const std::string times = n > 1 ? "×" + std::to_string(n) : "";
            // The space stands only between two parts that both exist. Size M with four lines
            // gives "M ×4", M with one gives "M", four lines without a size give "×4", and one
            // line without a size gives an empty entry.
            const std::string entry =
                size.empty() || times.empty() ? size + times : size + " " + times;
            entries += (entries.empty() ? "" : ", ") + entry;
        }
        // A piece whose only entry is empty is named without brackets, so a single line in an
        // unsized FRENTE reads "FRENTE" and not "FRENTE ()".
        pieces +=
            (pieces.empty() ? "" : ", ") + name + (entries.empty() ? "" : " (" + entries + ")");
    }
    out.push_back(std::to_string(left.count) + text + pieces + ".");
}

// Appends the count and the text when the count is positive.
void addCounted(std::vector<std::string>& out, int count, const char* text)
{
    // This guard lets callers pass their counters as they are. Zero is the usual case, and it must
    // not produce a line that starts with "0".
    if (count > 0)
        out.push_back(std::to_string(count) + text);
}

// The lines about half pieces, texts of the sample size, pieces not cut, and outlines and lines
// that the file draws twice.
void appendPieceLines(std::vector<std::string>& out, const BuildTally& t)
{
    // Opened and quartered pieces are counted apart, but their names are sets. The number can
    // therefore be larger than the list of names, for example when several sizes of one name were
    // opened.
    if (t.opened > 0) {
        out.push_back(std::to_string(t.opened) +
                      " peça(s) aberta(s) na linha de espelho (o arquivo traz a metade; "
                      "cortadas inteiras): " +
                      joined(t.openedNames) + ".");
    }
    if (t.quartered > 0) {
        out.push_back(std::to_string(t.quartered) +
                      " peça(s) aberta(s) nas duas linhas de espelho em esquadro (o arquivo traz "
                      "um quarto; cortadas inteiras): " +
                      joined(t.quarteredNames) + ".");
    }
    addLinesLeft(out, t.mirrorsOff,
                 " linha(s) de espelho fora do contorno da peça como o arquivo a traz (não "
                 "correm sobre a borda da parte desenhada), não usada(s): ");
    addLinesLeft(out, t.mirrorsCrossing,
                 " linha(s) de espelho sobre o contorno, mas nem em esquadro nem ao longo da "
                 "linha em que a peça já foi aberta (a peça inteira não seria simétrica nas "
                 "duas), não usada(s): ");
    // Quantities and styles have separate counters because a piece may take over one and not the
    // other. Both lines name the same sample size.
    if (t.carriedQuantities > 0)
        out.push_back(carriedLine("Quantidade", t.carriedQuantities, t.sampleSize));
    if (t.carriedStyles > 0)
        out.push_back(carriedLine("Referência (estilo)", t.carriedStyles, t.sampleSize));
    // The flag alone brings the line, because the quantity form may have been read without a piece
    // that has mirrored copies. In that case paired stays empty and the clause about pairs is
    // dropped. A FRENTE with the pair (1, 1) is written "FRENTE 1+1".
    if (t.copiesAndMirroredRead) {
        std::string paired;
        for (const auto& [name, nm] : t.pairedNames)
            paired += (paired.empty() ? "" : ", ") + name + " " + std::to_string(nm.first) + "+" +
                      std::to_string(nm.second);
        out.push_back("Quantidade ASTM \"cópias,espelhadas\" lida como a soma por roupa" +
                      (paired.empty() ? std::string()
                                      : "; em par (as espelhadas cortadas do avesso): " + paired) +
                      ".");
    }
    if (!t.uncutNames.empty()) {
        out.push_back("Quantidade 0 no arquivo: " + joined(t.uncutNames) +
                      " fica(m) como molde(s) com 0 peça por roupa (não são cortados).");
    }
    const NotchPoints::Tally& notches = t.notchPoints;
    if (notches.read > 0) {
        // The difference is the number of points that fell where another notch already was. Six
        // points read on four places give "4 pique(s) (2 no lugar de outro)", and with no such
        // overlap the second number is left out because it would repeat the first.
        const int again = notches.read - notches.places;
        out.push_back(std::to_string(notches.read) + " ponto(s) de pique (camada 4) lido(s) como " +
                      (again > 0 ? std::to_string(notches.places) + " pique(s) (" +
                                       std::to_string(again) + " no lugar de outro)"
                                 : std::string("pique(s)")) +
                      ", marcados do contorno para dentro, em esquadro, com " +
                      formatDecimal(pattern::PieceNotch{}.profundidade, 0) + " mm.");
    }
    addCounted(out, notches.left,
               " ponto(s) de pique (camada 4) longe do contorno de toda peça, não lido(s).");
    addCounted(out, t.boundaryCopies,
               " contorno(s) repetido(s) na camada 84 (ASTM) não usados como linha interna.");
    addCounted(out, t.lineCopies,
               " linha(s) da camada 85 (ASTM) repetem linhas da camada 8 e entram uma vez.");
    addCounted(out, t.stackedSizes,
               " contorno(s) dentro de outro parecido, sem blocos: tamanhos de um molde graduado "
               "empilhados numa camada não são lidos como tamanhos (ficam como linhas internas "
               "da peça maior). Exporte um bloco ou um arquivo por tamanho.");
}

// The closed lines of a plot that no piece took, and why.
void appendRingLines(std::vector<std::string>& out, const BuildTally& t)
{
    // Past this return at least one reason below is added, which the last statement needs because
    // it reads why[0] in both of its branches.
    if (t.smallRings + t.strayRings == 0)
        return;
    std::vector<std::string> why;
    if (t.smallRings > 0)
        why.push_back(std::to_string(t.smallRings) +
                      " com menos de 16 mm (tomado(s) por letras do rótulo)");
    if (t.strayRings > 0)
        why.push_back(std::to_string(t.strayRings) + " fora de toda peça");
    // The total comes first and the reasons split it. Two small and three stray rings give 5,
    // followed by "2 com menos de 16 mm" and "3 fora de toda peça".
    out.push_back(std::to_string(t.smallRings + t.strayRings) +
                  " caminho(s) fechado(s) tracejado(s) não usado(s) como linha de peça: " +
                  (why.size() == 2 ? why[0] + ", " + why[1] : why[0]) + ".");
}

// The lines about what the reader left: contours chained from loose lines, open lines not used,
// block lines not used yet, skipped entities, the AAMA dialect.
void appendReaderLines(std::vector<std::string>& out, const dxf::File& drawing)
{
    addCounted(out, drawing.chainedContours, " contorno(s) montado(s) a partir de linhas soltas.");
    addCounted(out, drawing.looseOpenLines,
               " linha(s) aberta(s) não formam contorno fechado e foram ignoradas.");
    if (drawing.blockOpenLines > 0) {
        out.push_back(std::to_string(drawing.blockOpenLines) +
                      " linha(s) interna(s) das peças (fio, costura, piques) "
                      "lidas; ainda não "
                      "usadas.");
    }
    // Each kind of problem gets a line of its own with its count, and the key is printed as the
    // reader stored it.
    for (const auto& [key, c] : drawing.problems)
        out.push_back("Ignorado: " + std::to_string(c) + "× " + key + ".");
    addCounted(out, drawing.drillHoles,
               " furo(s) (camada 13) não lido(s): marque-os no molde se o corte precisar deles.");
    if (drawing.aama)
        out.push_back("Formato AAMA/ASTM detectado. Regras de gradação ainda não são lidas.");
}

} // namespace

// appendSummary does not call this function, so a caller that wants these lines has to ask for
// them. The two findings are independent, and an intact drawing adds nothing.
void appendDamageLines(std::vector<std::string>& out, const dxf::File& drawing)
{
    if (!drawing.unfinished.empty()) {
        std::string names;
        for (const std::string& n : drawing.unfinished)
            names += (names.empty() ? "" : ", ") + n;
        out.push_back("Arquivo danificado: " + std::to_string(drawing.unfinished.size()) +
                      " contorno(s) que o arquivo começa e não termina, deixado(s) de fora (não "
                      "se fecha um contorno com uma reta que o arquivo não traz): " +
                      names + ".");
    }
    // The string is both the flag and the text: empty means that nothing is reported, and
    // otherwise it is the code shown in brackets.
    if (!drawing.missingEnd.empty())
        out.push_back("Arquivo danificado: termina sem o código de fim (" + drawing.missingEnd +
                      "); pode ter sido cortado. Confira se faltam peças.");
}

// The function only reads the pieces and counters and appends to the report. The pieces,
// closedContours, noiseContours and mmPerUnit of the result must therefore be final before the
// call.
void appendSummary(ImportResult& result, const dxf::File& drawing, const ImportOptions& options,
                   const BuildTally& tally, int deduced, double largest)
{
    std::vector<std::string>& out = result.report;
    const int count = static_cast<int>(result.pieces.size());
    out.push_back(std::to_string(count) + " peça(s) importada(s) de " +
                  std::to_string(result.closedContours) + " contorno(s).");
    // Both helpers need at least one piece, so an empty import goes from the first line to the
    // later remarks.
    if (count > 0) {
        out.push_back(sizesLine(result.pieces));
        // Moulds, not copies: a piece plotted again is one mould with its grain.
        const auto aligned = std::count_if(result.pieces.begin(), result.pieces.end(),
                                           [](const ImportedPiece& p) { return p.grainFromFile; });
        out.push_back(grainLine(count, static_cast<int>(aligned), options.grainRule));
    }
    if (drawing.gradeCount > 0)
        out.push_back(gradeLine(drawing.gradeCount, options.gradeSizeNames));
    if (deduced > 0) {
        out.push_back(std::to_string(deduced) +
                      " peça(s) com tamanho ilegível ou faltando: tamanho deduzido "
                      "pela área (cada "
                      "nome tem uma peça por tamanho, do menor para o maior). "
                      "Confira na tela de "
                      "importação.");
    }
    if (tally.copies > 0) {
        out.push_back(std::to_string(tally.copies) +
                      " cópia(s) repetida(s) no risco agrupada(s): cada molde "
                      "aparece uma vez, "
                      "com a quantidade.");
    }
    // These lines are added whatever tally.copies is. They stand here because they explain how the
    // copies named just above were read.
    out.insert(out.end(), tally.copyLines.begin(), tally.copyLines.end());
    if (tally.frames > 0) {
        out.push_back("Moldura do risco (retângulo fora das peças) ignorada: " +
                      std::to_string(tally.frames) + ".");
    }
    if (result.noiseContours > 0) {
        out.push_back(std::to_string(result.noiseContours) +
                      " contorno(s) ignorado(s) por terem menos de " +
                      formatDecimal(options.noiseMm, 0) + " mm (ruído ou texto da vetorização).");
    }
    // The scale turns drawing units into millimetres before printing. A largest side of 0.5 at
    // 25.4 mm per unit is shown as 12.7 mm. The noise condition keeps this explanation away from
    // drawings in which no contour was dropped for its size.
    if (count == 0 && result.noiseContours > 0) {
        out.push_back("Nenhum contorno tem tamanho de molde: o maior mede " +
                      formatDecimal(largest * result.mmPerUnit, 1) +
                      " mm. O arquivo parece conter só texto ou manchas da imagem.");
    }
    // The sum runs over the finished pieces, so an internal line counts once for each piece that
    // holds it.
    int internals = 0;
    for (const ImportedPiece& p : result.pieces)
        internals += p.internalCount;
    if (internals > 0) {
        out.push_back(std::to_string(internals) +
                      " linha(s)/contorno(s) interno(s) (bolso, pence, recortes) "
                      "ligados às peças; "
                      "aparecem no canvas e podem ir para o arquivo de saída.");
    }
    appendPieceLines(out, tally);
    appendRingLines(out, tally);
    appendReaderLines(out, drawing);
    if (!options.flipY)
        out.push_back("Eixo Y mantido como no arquivo (peças podem aparecer espelhadas).");
}

} // namespace core::importer
