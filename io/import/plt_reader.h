// Plotter files (HP-GL and HP-GL/2: ".plt", ".hpgl", ".hpg", ".hgl") into the raw drawing.
//
// Such a file holds only pen movements: outlines, internal lines, grain arrows, the marker's
// frame and often the piece names and sizes drawn letter by letter. The reader replays the pen
// in millimetres (40 plotter units = 1 mm; scale commands are not applied, a file that sets one
// gets a remark), turns closed pen paths into contours (a closed path drawn with a broken line
// type, "LT" with a pattern, inside a solid outline is a line of it instead: an open line ending
// on its first point, as a pattern plot draws its seam lines; one crossing a solid outline and
// inside none is dropped, and one with no solid outline around it is an outline, counted in the
// remarks), chains loose strokes into outlines,
// marks grain lines, reads labels written with LB and labels drawn as strokes, finds nested
// size outlines, removes the marker frame (its height is the fabric width) and leaves remarks
// for the import report. Layers: "PEN<n>" for what pen n drew, "FIO" for grain lines, "OCR" for
// texts read from strokes. The Y axis is the file's (upwards).
//
// A file cut short is marked in the drawing: it ends without a code that ends a plot (SP0 or
// SP, PG, IN, NR, a printer reset or the end of a job) after its last line; and a pen path that
// the file breaks off inside its command, the pen still down, is left out and named.
//
// The file is scanned once, byte by byte; commands the reader does not know are skipped. No
// exception leaves the reader for bad input. Reentrant: one call per drawing, any thread.
//
// readText runs the stages in this order, each kept in a file of its own under internal/: the
// pen replayed (plt_pen), the labels drawn in strokes (plt_drawn_labels), the loose strokes
// chained (stroke_chaining.h), the grain lines (plt_grain_lines), the closed paths drawn with a
// broken line (plt_broken_rings), the size nests (plt_grade.h), the crowded lines
// (plt_crowded_lines) and the marker frame (plt_marker_frame); then it writes the remarks.
#pragma once

#include "io/import/raw_drawing.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace core::plt {

// Whether the first bytes of a file look like a plotter file: after white space and ';' are
// skipped they start with ESC (27), with "@PJL", or with one of the HP-GL mnemonics IN, PU, PD,
// PA, SP, DF, BP, SC, IP, VS, PS in either case.
bool looksLikeHpgl(std::string_view head);

// Reads the whole file and then readText; "Não foi possível abrir o arquivo." when it cannot be
// opened.
[[nodiscard]] bool read(const std::filesystem::path& path, dxf::File& drawing, std::string& error);

// Resets `drawing` and fills it from the file's bytes. False with a message when the text does
// not start like HP-GL or draws nothing (texts alone are not a drawing).
[[nodiscard]] bool readText(const std::string& text, dxf::File& drawing, std::string& error);

inline constexpr const char* kNotPlotter =
    "O arquivo não parece PLT (HP-GL): não começa com comandos de plotter.";
inline constexpr const char* kNothingDrawn = "Nenhum traço encontrado no PLT.";
inline constexpr const char* kCutInTheFirstPath =
    "O PLT termina no meio do primeiro traço, sem o código de fim: o arquivo foi cortado.";

} // namespace core::plt
