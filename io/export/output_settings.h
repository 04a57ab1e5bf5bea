// The plotter and cutter output options as the user's settings store keeps them from one run
// to the next, and the loaders that turn them into the records the writers take.
//
// Keys (lengths in millimetres; an absent key reads as its default):
//   plt/paper, plt/margin, plt/overlap, plt/marks   paper strips (PltOptions defaults)
//   plt/scaleX, plt/scaleY                          calibration in percent (100): one
//                                                   calibration for HP-GL, ISO 6983, ISO Faca
//   plt/separate                                    one file per paper strip (false)
//   out/format                                      the format chosen last (0..4, clamped)
//   out/pltFormat                                   the plot format chosen last, HP-GL (0) or
//                                                   HP-GL/2 (1); absent: out/format when that
//                                                   is one of them, else HP-GL
//   out/<group>/contour, internals, grain, frame, labelMm, type, size, model, copy
//                                                   what each piece carries, per format; the
//                                                   groups are hpgl, hpgl2, iso, dxf, matriz
//   iso/extension, header, footer, rapid, feed, down, up, decimals, numbers, comments, feedRate
//                                                   the ISO 6983 profile (genericIsoProfile)
//   matriz/notches, depth, flipY, ext               ISO Faca ("matriz") options, ext "txt"
// Older versions kept one set of HP-GL contents in plt/contour, plt/grain, plt/text, plt/font,
// plt/type, plt/size, plt/model and plt/copy: they are read as the defaults of the two HP-GL
// formats and never written.
//
// The information block of plot files, whether it is written, where and what it carries, keeps
// its pltInfo/ keys in marker/print/print_options.h.
//
// Every load reads the store afresh (nothing is cached); saveOutputSettings writes every key
// above except the old ones. GUI thread, or one thread at a time (see settings_store.h).
#pragma once

#include <array>
#include <string>

#include "io/export/output_options.h"

// The output formats, by the index that out/format stores.
inline constexpr int kFormatHpgl = 0;    // PLT, HP-GL
inline constexpr int kFormatHpgl2 = 1;   // PLT, HP-GL/2
inline constexpr int kFormatIso6983 = 2; // ISO 6983 (G-code) cutter program
inline constexpr int kFormatDxfAama = 3; // DXF-AAMA
inline constexpr int kFormatIsoFaca = 4; // ISO Faca (M14/M15) cutter file
inline constexpr int kFormatCount = 5;

// The format's name as the output dialog's titles and the export's messages give it (UTF-8):
// "PLT HP-GL", "PLT HP-GL/2", "ISO G-code", "DXF-AAMA", "ISO Faca (M14/M15)"; a format out of
// range is named as HP-GL.
inline const char* formatName(int format)
{
    static const char* const names[kFormatCount] = {"PLT HP-GL", "PLT HP-GL/2", "ISO G-code",
                                                    "DXF-AAMA", "ISO Faca (M14/M15)"};
    return format > 0 && format < kFormatCount ? names[format] : names[0];
}

// Everything the output options dialog shows and stores, as stored.
struct OutputSettings
{
    int format = kFormatHpgl;
    int pltFormat = kFormatHpgl; // kFormatHpgl or kFormatHpgl2: the plot format chosen last
    // Paper strips, millimetres.
    double paper = PltOptions{}.paper;
    double margin = PltOptions{}.margin;
    double overlap = PltOptions{}.overlap;
    double marks = PltOptions{}.marks;
    double scaleXPercent = 100;                     // calibration along the marker length
    double scaleYPercent = 100;                     // across the fabric width
    bool separateFiles = false;                     // one file per paper strip
    std::array<PltContents, kFormatCount> contents; // by format index
    // The ISO 6983 codes; its scale is the calibration above, its name and step stay generic.
    IsoProfile iso;
    bool facaNotches = FacaOptions{}.notches;
    double facaDepth = FacaOptions{}.depth;
    bool facaFlipY = FacaOptions{}.flipY;
    std::string facaExtension = "txt"; // as stored: normally "txt", "cut" or "iso"
};

// The contents of one output format. Formats 2 and 4 default to isoDefaultContents(), 3 to
// dxfDefaultContents(); any other index is an HP-GL format, whose defaults come from the old
// plt/ keys, with defaultLabelMm (mm) as the label height when plt/font is absent.
PltContents loadFormatContents(int format, double defaultLabelMm);

// The ISO 6983 profile: the generic profile with the stored iso/ codes and the calibration.
IsoProfile loadIsoProfile();

// The HP-GL options: paper strips and calibration as stored, the contents of format 0; the
// format flag, the information block and the strip gap keep their defaults.
PltOptions loadPltOptions(double defaultLabelMm);

// Every key of this store; the format is clamped to 0..4.
OutputSettings loadOutputSettings(double defaultLabelMm);

// Writes every key of s (iso/ from s.iso without its name, step and scale).
void saveOutputSettings(const OutputSettings& s);
