/*
 * Turns the bytes of a plotter file into a filled drawing, or into an error message when they are
 * refused or draw nothing. The path entry point screens the first bytes of a regular file, loads
 * it and hands the text to the in-memory one, which repeats the screening. From there the replayed
 * pen state is the working store: its open strokes and broken rings are consumed stage by stage
 * while contours, lines and remarks gather in the drawing. The stages depend on their order, since
 * later ones judge what earlier ones have already placed there.
 */
#include "io/import/plt_reader.h"

#include "io/import/internal/file_input.h"
#include "io/import/internal/plt_broken_rings.h"
#include "io/import/internal/plt_crowded_lines.h"
#include "io/import/internal/plt_drawn_labels.h"
#include "io/import/internal/plt_grain_lines.h"
#include "io/import/internal/plt_marker_frame.h"
#include "io/import/internal/plt_pen.h"
#include "io/import/plt_grade.h"
#include "io/import/stroke_chaining.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace core::plt {

namespace {

std::string formatWidth(double width)
{
    // Rounds to whole millimetres, so 899.6 gives "900"; snprintf cuts a longer number to the
    // buffer instead of overrunning it.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.0f", width);
    return buffer;
}

} // namespace

bool looksLikeHpgl(std::string_view head)
{
    std::size_t i = 0;
    while (i < head.size() && (import_detail::isSpaceByte(head[i]) || head[i] == ';'))
        ++i;
    // i is at most head.size(), so substr cannot throw; a head of separators alone leaves an empty
    // view.
    const std::string_view s = head.substr(i);
    if (!s.empty() && s[0] == 27)
        return true;
    // substr clamps on a shorter view, so no length test is needed yet. Unlike the mnemonics
    // below, this match is case-sensitive.
    if (s.substr(0, 4) == "@PJL")
        return true;
    if (s.size() < 2)
        return false;
    // The array has no terminating zero, which is why the view built from it below is given its
    // length of 2.
    const char two[2] = {import_detail::upperAscii(s[0]), import_detail::upperAscii(s[1])};
    static constexpr std::string_view kMnemonics[] = {"IN", "PU", "PD", "PA", "SP", "DF",
                                                      "BP", "SC", "IP", "VS", "PS"};
    return std::find(std::begin(kMnemonics), std::end(kMnemonics), std::string_view(two, 2)) !=
           std::end(kMnemonics);
}

bool readText(const std::string& text, dxf::File& drawing, std::string& error)
{
    return import_detail::guardedRead(error, [&] {
        drawing = dxf::File{};
        // The same 256-byte window as in read, so both entry points judge a file alike.
        if (!looksLikeHpgl(std::string_view(text).substr(0, 256))) {
            error = kNotPlotter;
            return false;
        }
        PenPlot pen = replayPen(text, drawing);
        const std::string summary = readDrawnLabels(pen.openStrokes, drawing);

        // Counts how many stroke ends share each point, before chaining alters the strokes. Lines
        // (0,0)-(100,0), (100,0)-(100,100) and (100,0)-(200,0) give 3 at (100,0), a junction no
        // chain may run through; with only the first two the count is 2 and they join.
        EndCounts counts;
        for (const dxf::Contour& s : pen.openStrokes) {
            ++counts[endPointKey(s.points.front())];
            ++counts[endPointKey(s.points.back())];
        }
        chainStrokes(pen.openStrokes, 0.05, counts, 0.05, drawing);
        pen.openStrokes.clear();
        markGrainLines(drawing);
        // Has to follow chaining: a solid outline drawn as loose strokes is only among the
        // contours by now, and the rings are sorted by the outlines around them.
        BrokenRings rings = sortBrokenRings(std::move(pen.brokenRings), drawing.contours);

        drawing.version = pen.hpgl2 ? "HP-GL/2" : "HP-GL";
        drawing.formatTag = pen.hpgl2 ? "PLT (HP-GL/2)" : "PLT (HP-GL)";
        drawing.headerUnit = 4;
        detectGrade(drawing, 20.0);
        dropCrowdedLines(drawing);
        // A closed path drawn with a broken line inside a piece is a line of it, where grade
        // detection, the marker frame and the crowding of loose strokes never see it.
        for (dxf::Contour& ring : rings.lines)
            drawing.openLines.push_back(std::move(ring));
        drawing.fabricWidth = takeMarkerFrame(drawing);

        std::vector<std::string>& notes = drawing.notes;
        notes.push_back("Arquivo PLT (" + drawing.version + "), 40 unidades = 1 mm.");
        if (drawing.fabricWidth > 0)
            notes.push_back("Moldura do risco encontrada e removida: largura do tecido " +
                            formatWidth(drawing.fabricWidth) + " mm.");
        // The second remark needs a graded drawing with no text at all, so a single LB label is
        // enough to suppress it.
        if (!summary.empty())
            notes.push_back("Texto desenhado em traços lido: " + summary +
                            ". Confira os nomes na tela de importação.");
        else if (drawing.gradeCount > 0 && drawing.texts.empty())
            notes.push_back("Textos do arquivo vieram desenhados em traços e não foram "
                            "reconhecidos. Dê nome a cada peça na tela de importação.");
        if (pen.peErrors > 0)
            notes.push_back(std::to_string(pen.peErrors) +
                            " trecho(s) em polilinha codificada (PE) com erro de leitura. "
                            "Confira as peças.");
        if (pen.scaleCommands > 0)
            notes.push_back(
                "O arquivo usa escala própria (SC). Confira as medidas com uma peça conhecida.");
        if (rings.outlines > 0)
            notes.push_back(std::to_string(rings.outlines) +
                            " caminho(s) fechado(s) tracejado(s) sem contorno contínuo em volta "
                            "lido(s) como contorno de peça.");
        if (rings.crossing > 0)
            notes.push_back(std::to_string(rings.crossing) +
                            " caminho(s) fechado(s) tracejado(s) deixado(s) de fora: cruza(m) o "
                            "contorno de uma peça sem estar dentro de nenhuma.");
        // A missing end code only marks the drawing; the read can still succeed.
        if (!pen.ended)
            drawing.missingEnd = "SP0, PG ou IN";
        // On this failure the drawing keeps the texts and remarks gathered so far.
        // "PU0,0;PD4000,0,4000,40" breaks off inside its only path, so unfinished is not empty and
        // the error names the cut.
        if (drawing.contours.empty() && drawing.openLines.empty()) {
            error = drawing.unfinished.empty() ? kNothingDrawn : kCutInTheFirstPath;
            return false;
        }
        return true;
    });
}

bool read(const std::filesystem::path& path, dxf::File& drawing, std::string& error)
{
    // A file that does not start like a plotter file is refused before it is read whole.
    std::string text;
    std::error_code ec;
    // With the error_code overload a missing path yields false rather than throwing, and falls
    // through to readFileBytes, which supplies the message.
    if (std::filesystem::is_regular_file(path, ec) &&
        !looksLikeHpgl(import_detail::fileHead(path, 256))) {
        // Cleared here as well, so a refused file never leaves the caller with an earlier drawing.
        drawing = dxf::File{};
        error = kNotPlotter;
        return false;
    }
    if (!import_detail::readFileBytes(path, text, error)) {
        drawing = dxf::File{};
        return false;
    }
    return plt::readText(text, drawing, error);
}

} // namespace core::plt
