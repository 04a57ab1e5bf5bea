// One file of the batch nesting queue, nested from start to end without a window: the marker
// file (one marker object, or a container whose "tecidos" hold up to nine fabrics) is read, every
// fabric is nested with the gap, sense and width saved in it, and the nested marker is written
// beside the input (or over it) together with, on request, one HP-GL plot per fabric.
//
// Output names, for an input <folder>/<stem>.<suffix>:
//   marker  <folder>/<stem> - encaixado.tlx, or the input itself when overwriting;
//   plots   <folder>/<stem> - encaixado.plt, or <stem> - encaixado - Tecido N.plt per fabric
//           of a container. Plots never take the input's own name: a plot file is also an
//           import format, and a marker made from camisa.plt must not replace it.
// Nothing is written until every fabric has been nested: a file that fails leaves no output
// behind and its input unchanged byte for byte. The marker goes through a temporary file
// that replaces the earlier one only when complete; the plots are written after it.
//
// Threads: any one thread per call (the queue's worker, or a test). Each call makes its own
// documents; the only shared state is the run's channels (core/nest/run_records.h).
#pragma once

#include <QString>

#include <functional>

#include "core/nest/run_records.h"
#include "io/export/output_options.h"

struct BatchFileResult
{
    bool ok = false;    // the nested marker was written
    QString text;       // on success the summary lines joined by " | ", else the failure text
    QString outputPath; // the written marker; empty when nothing was written
};

namespace batch {

// Largest input read (300 MiB); a file of exactly this size is read.
inline constexpr qint64 kMaxFileBytes = 300LL * 1024 * 1024;
// Fabric entries of a container that are nested; a container with more is refused.
inline constexpr int kMaxFabrics = 9;

// <folder>/<stem> - encaixado.tlx
QString nestedMarkerPath(const QString& input);
// <folder>/<stem> - encaixado.plt, or with " - Tecido N" before ".plt" for a container.
QString nestedPlotPath(const QString& input, bool container, int fabric);

// Reads, nests and writes one file; `params` is the template of every run (seed, threads,
// target, compress, time budget, and the gap, tilt and compact flag a file's "meta" does not
// give) with the run's channels (workflow::NestJob's for the queue), which every fabric's run
// reports through; a stop ends the running fabric with the best layout so far.
// Failure texts: "não abriu: %1", "arquivo grande demais", "arquivo sem encaixe", "arquivo
// com mais de 9 tecidos", the marker reader's message or "arquivo inválido", "nenhuma peça
// para encaixar", "interrompido antes do primeiro encaixe", "não salvou: %1". May throw what
// the nesting run throws (memory exhaustion included).
BatchFileResult nestFile(const QString& path, const core::nest::Params& params, bool overwrite,
                         bool writePlt, const PltOptions& pltOptions);

// work(), with anything it throws turned into a failed result: "erro: %1" with the message of
// a std::exception (read as local 8-bit text), or "erro: falha desconhecida".
BatchFileResult guarded(const std::function<BatchFileResult()>& work);

// The plotter options of the queue's plot files, from the stored output settings: paper
// strips and calibration as stored, HP-GL/2 when that was the format used last, and the
// contents of that HP-GL format (of HP-GL otherwise), never those of a cutter or DXF export,
// whose contents leave out grain, labels and frame. No information block.
PltOptions batchPlotOptions(double defaultLabelMm);

} // namespace batch
