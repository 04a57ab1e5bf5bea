/*
 * Turns a sheet into a PDF: renderPages paints on a QPdfWriter that feeds a QSaveFile, and only
 * the final commit replaces the target.
 */
#include "techsheet/sheet_pdf.h"

#include "techsheet/sheet_pages.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace techsheet {

QPageLayout sheetPageLayout()
{
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
    // Standard mode keeps the margins out of the paintable area.
    layout.setMode(QPageLayout::StandardMode);
    return layout;
}

QString pdfTitle(const TechSheet& sheet)
{
    // The outer trim drops the space left by an empty reference.
    return QStringLiteral("Ficha técnica %1")
        .arg(fieldText(sheet, pattern::ModelFieldId::Reference).trimmed())
        .trimmed();
}

bool writePdf(const QString& path, const TechSheet& sheet)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool painted = false;
    {
        // The writer must be gone before the file is measured and committed.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setTitle(pdfTitle(sheet));
        writer.setCreator(QStringLiteral("Talvora"));
        writer.setPageLayout(sheetPageLayout());
        painted = renderPages(&writer, sheet);
    }
    if (!painted || file.size() <= 0) {
        file.cancelWriting();
        return false;
    }
    // Also false if an earlier write failed, such as on a full disk.
    return file.commit();
}

} // namespace techsheet
