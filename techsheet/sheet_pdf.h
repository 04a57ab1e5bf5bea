// The technical sheet as a PDF file: every page at 300 dots per inch on A4 portrait with 10 mm
// margins, titled "Ficha técnica <referência>" (just "Ficha técnica" without one), creator
// "Talvora". The file is written through a temporary file beside the target and renamed only
// once every page was painted and the writer finished, so a failed export leaves the file that
// was there before. GUI thread.
#pragma once

#include "techsheet/tech_sheet.h"

#include <QPageLayout>
#include <QString>

namespace techsheet {

// A4 portrait, margins of 10 mm on every side, no minimum margins: the page of printing and PDF.
QPageLayout sheetPageLayout();

// The document title of the PDF: "Ficha técnica %1" with the trimmed reference, trimmed.
QString pdfTitle(const TechSheet& sheet);

// All pages of the sheet into path. False (the old file kept) when the target cannot be
// written, the painter could not begin or finish on the writer, or nothing was written.
[[nodiscard]] bool writePdf(const QString& path, const TechSheet& sheet);

} // namespace techsheet
