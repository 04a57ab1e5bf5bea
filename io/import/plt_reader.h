// Plotter files (HP-GL and HP-GL/2): the content test that tells them from other pattern files,
// and the reader entry the file dispatch calls.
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

// Reads a plotter file into `drawing`. Plotter files cannot be read yet: this fails with
// kNotReadableYet until the plotter reader takes its place.
[[nodiscard]] bool read(const std::filesystem::path& path, dxf::File& drawing, std::string& error);

inline constexpr const char* kNotReadableYet =
    "Arquivos de plotter (HP-GL/PLT) ainda não podem ser lidos.";

} // namespace core::plt
