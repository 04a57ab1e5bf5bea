/*
 * Compares whole report texts with hand-built records, so no file is read and no piece builder
 * runs. The fixture first fixes the settings and the locale that number formatting depends on;
 * rectPiece and readable then supply records with known sizes, which the tests adjust before
 * calling importReport.
 */
#include "io/import/loading/import_report.h"

#include "core/settings/testing/settings_sandbox.h"
#include "core/units/testing/qt_printers.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace core::importer {
namespace {

class ImportReport : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testing_support::useTemporarySettings();
        // The expected texts need the decimal comma and the dot between thousands, as in
        // "1.234,50", whatever the machine's own locale.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
};

ImportedPiece rectPiece(const std::string& name, double w, double h)
{
    ImportedPiece p;
    p.name = name;
    // Four corners around the origin, without repeating the first: the box measures w × h and the
    // area is w · h.
    p.outline = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    return p;
}

LoadedDxf readable(const QString& path, std::vector<ImportedPiece> pieces)
{
    LoadedDxf f;
    f.path = path;
    f.ok = true;
    // Default header values; PieceLines overrides both to reach the texts for an unknown version
    // and unit.
    f.drawing.headerUnit = 4;
    f.drawing.version = "AC1009";
    f.result.pieces = std::move(pieces);
    f.result.report = {"Uma nota."};
    return f;
}

TEST_F(ImportReport, EmptyListGivesEmptyText)
{
    EXPECT_EQ(importReport({}), QString());
}

TEST_F(ImportReport, UnreadableFileGivesTwoLines)
{
    LoadedDxf f;
    f.path = "/tmp/pasta/ruim.dxf";
    f.error = "Arquivo DXF binário não suportado.";
    EXPECT_EQ(importReport({f}), "■ ruim.dxf\n  Erro: Arquivo DXF binário não suportado.");
}

TEST_F(ImportReport, PieceLines)
{
    ImportedPiece plain = rectPiece("GOLA", 100, 50);
    // 12345 mm is long enough to show the thousands separator: 1.234,50 cm by 60,00 cm gives
    // 74.070,0 cm².
    ImportedPiece full = rectPiece("FRENTE", 12345, 600);
    full.size = "M";
    full.quantity = 2;
    full.internalCount = 3;
    LoadedDxf f = readable("molde.dxf", {full, plain});
    f.drawing.version.clear();
    f.drawing.headerUnit = -1;
    EXPECT_EQ(importReport({f}),
              "■ molde.dxf\n"
              "  Versão ? · unidade no cabeçalho: não informada\n"
              "  • Uma nota.\n"
              "    – FRENTE · M · 2× por peça: 1.234,50 × 60,00 cm, 74.070,0 cm², 3 interno(s)\n"
              "    – GOLA: 10,00 × 5,00 cm, 50,0 cm²");
}

TEST_F(ImportReport, AtMostThirtyPieceLines)
{
    // The limit itself and one above it, where the ellipsis must first appear.
    for (int count : {30, 31}) {
        SCOPED_TRACE(count);
        const LoadedDxf f =
            readable("muitas.plt", std::vector<ImportedPiece>(static_cast<std::size_t>(count),
                                                              rectPiece("P", 10, 10)));
        const QStringList lines = importReport({f}).split('\n');
        // Three lines come before the pieces: file name, version with unit, and the single remark.
        // So 30 pieces give 33 lines and 31 give 34.
        EXPECT_EQ(lines.size(), 3 + 30 + (count > 30 ? 1 : 0));
        EXPECT_EQ(lines.back() == "    …", count > 30);
    }
}

} // namespace
} // namespace core::importer
