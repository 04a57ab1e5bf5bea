// The export of a marker to plotter and cutter files, apart from the dialogs: the suggested
// base name of the files, which pieces go out, the save dialog's title, filter and extension of
// each format, and the writing through the writers of io/export with the message the status bar
// shows or the error a message box shows.
//
// Formats by their names (kFormatHpgl .. kFormatIsoFaca, io/export/output_settings.h); each
// format is one row here, its save dialog and its writer, so that both are one lookup.
// Millimetres; lengths in messages in metres with two decimals in the default locale (Brazilian
// Portuguese: "2,35"). GUI thread (the default locale is read); files are written through a
// temporary file each, so a failed write keeps an older file.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "io/export/output_options.h"
#include "io/export/output_settings.h"
#include "marker/figures.h"
#include "marker/piece/marker_piece.h"

class Document;

namespace export_flow {

// The base name (no folder, no extension) of the files of a marker: the tab's text trimmed
// without "&"; for a fabric page of number 1 or more, " - " and its label (fabricLabel trimmed,
// or "Tecido N" when empty) unless the name already holds the label (any case); then each of
// \ / : * ? " < > | replaced by "_"; "encaixe" when nothing is left.
QString exportBaseName(const QString& tabText, int fabric, const QString& fabricLabel);

// The pieces of a marker that an export writes, and those it leaves out.
struct ExportPieces
{
    // Copies of the pieces lying on the fabric by the rule of the marker's figures and conflict
    // flags (Document::liesOnFabric: the box within the width band and not before x = 0, to
    // 0.01 mm), in marker order; suppressed copies never. Writers get only these, so that no
    // writer has to move, clip or clamp a point of a piece to keep it on the fabric.
    std::vector<MarkerPiece> pieces;
    // The pieces off the fabric, named as the messages name them (pieceName), in marker order.
    QStringList offFabric;
};
ExportPieces exportedPieces(const Document& document);

// A piece in messages: its piece name (or its display name when it has none), the size when it
// has one, and "(copy/copies)" when there are several copies: "REGULAR TEEFR 62", "GOLA (2/3)".
QString pieceName(const MarkerPiece& piece);

// The question before an export when some pieces lie off the fabric or overlap, both counted:
// "Há 1 peça fora do tecido (fica de fora) e 0 sobrepostas. Exportar mesmo assim?"; the
// parenthesis only when some lie off the fabric. Empty when no piece does either.
QString exportQuestion(const marker_figures::FabricProblems& problems);

// The save dialog of one format.
struct SaveTarget
{
    QString title;     // "Exportar PLT", "Salvar arquivo de corte" or the ISO Faca title
    QString filter;    // "HPGL (*.plt)", "ISO 6983 (*.iso)", ...
    QString extension; // without the point
    // The format's name in messages: "PLT HP-GL", "PLT HP-GL/2", "ISO G-code", "DXF-AAMA" or
    // "ISO Faca (M14/M15)".
    QString formatName;
};
// isoExtension and facaExtension: the chosen ISO 6983 profile's and ISO Faca extension. A
// format out of range is saved as HP-GL.
SaveTarget saveTarget(int format, const QString& isoExtension, const QString& facaExtension);

// Where a file of a format goes when the user typed `path`.
struct FormatPath
{
    QString path;
    // The extension typed when it is that of another kind of file the program writes or reads
    // (plt, dxf, iso, nc, txt, cut, tlx, mod...), which `path` has in place of the format's:
    // the window asks before writing there. Empty otherwise.
    QString otherExtension;
};
// The path as typed when it ends in "." and the extension (any case); with another known
// extension that one replaced by the format's; else with "." and the extension appended.
FormatPath pathForFormat(const QString& path, const QString& extension);

// What the output dialog chose.
struct ExportChoice
{
    int format = kFormatHpgl;
    PltOptions plt;       // HP-GL and HP-GL/2, information lines included
    PltContents contents; // the cutter formats' contents
    IsoProfile iso;
    FacaOptions faca;
    bool separateFiles = false; // one HP-GL file per paper strip
};

struct ExportOutcome
{
    bool ok = false;
    QString status;     // on success, the status bar's text
    QString errorTitle; // on failure, the message box's title
    QString error;      // on failure, the writer's text
    int files = 0;      // files written
};

// Writes the pieces (exportedPieces) of a marker whose used length is usedLength to path in
// the chosen format (one out of range as HP-GL). ISO 6983 and DXF-AAMA name the program after
// the path's complete base name. The status names the pieces left out right after the count of
// those written: "DXF-AAMA salvo: 34 peças; 1 fora do tecido ficou de fora: REGULAR TEEFR 62;
// 2,35 m de comprimento."
ExportOutcome writeExport(const QString& path, const ExportChoice& choice,
                          const ExportPieces& pieces, double fabricWidth, double usedLength);

} // namespace export_flow
