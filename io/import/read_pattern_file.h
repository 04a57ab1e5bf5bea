// The one entry for importing a foreign pattern file: the reader is chosen by the file's
// extension or, for any other extension, by its first bytes (ISO Faca, then plotter, else DXF),
// and fills the raw drawing. Files above 300 MB are refused before any reader runs.
//
// Keeps no state; may run on any thread, one call per drawing.
#pragma once

#include "io/import/raw_drawing.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace core {

// True: `drawing` holds the file's content. False: `error` holds a message in Portuguese and
// the drawing is not to be used (a file refused for its size leaves it untouched).
//  - ".plt", ".hpgl", ".hpg", ".hgl" (any case): the plotter reader;
//  - ".dxf": the DXF reader;
//  - otherwise ISO Faca when the head starts, after white space, with "H1*" and holds "M15*"
//    within its first 256 bytes; else the plotter reader when the head looks like HP-GL; else
//    the DXF reader, which refuses what is none of these.
// An ISO 6983 cutter program (what Talvora writes for cutting tables), named ".dxf" or sniffed,
// is refused with kIso6983Program before the DXF reader would find it no DXF.
[[nodiscard]] bool readPatternFile(const std::filesystem::path& path, dxf::File& drawing,
                                   std::string& error);

inline constexpr const char* kIso6983Program =
    "Arquivo é um programa de mesa de corte ISO 6983 (G-code), que o Talvora grava na saída mas "
    "não lê. Importe o arquivo de moldes de origem (DXF, PLT ou ISO Faca).";

// Whether the first bytes of a file are those of an ISO Faca file (case-sensitive).
bool looksLikeIsoFaca(std::string_view head);

// Whether the first bytes of a file are those of an ISO 6983 program: after blank lines, every
// whole line is a tape mark "%", a program number (O1000) or a block of address words (N10 G01
// X10.5 Y-2, comments in parentheses or after ';' allowed), any case, and some line holds a G or
// M code.
bool looksLikeIso6983(std::string_view head);

} // namespace core
