// The input files of the self-test runs, made by the project's own writers: a DXF in the
// garment dialect with pieces in two sizes, one whose lining pieces go to a second fabric, and
// a plotter file of trousers (TRASEIRO and DIANTEIRO in sizes 38 and 40) written by the
// marker's HP-GL writer with its labels.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "app/files/testing/import_fixtures.h"
#include "io/export/plt_writer.h"

namespace testing_support {

// Fronts, backs and sleeves in sizes P and M.
inline QByteArray shirtPiecesDxf()
{
    return aamaDxf({{"FRENTE", "P", 1, 280, 520},
                    {"FRENTE", "M", 1, 300, 540},
                    {"COSTAS", "P", 1, 280, 540},
                    {"COSTAS", "M", 1, 300, 560},
                    {"MANGA", "P", 2, 220, 300},
                    {"MANGA", "M", 2, 230, 310}});
}

// A jacket whose lining pieces ("FORRO ...") belong to fabric 2.
inline QByteArray twoFabricDxf()
{
    return aamaDxf({{"FRENTE", "M", 2, 300, 600},
                    {"COSTAS", "M", 1, 420, 620},
                    {"FORRO FRENTE", "M", 2, 280, 560},
                    {"FORRO COSTAS", "M", 1, 400, 580}});
}

// Trouser halves: a leg narrowing towards the hem, the back with a higher seat.
inline std::vector<core::Vec2> trouserOutline(double grow, bool back)
{
    const double w = 260 + grow;
    const double seat = back ? 60 : 20;
    return {{0, 0},         {w * 0.8, 0},        {w * 0.85, 520},     {w, 760},
            {w, 1040 + seat}, {w * 0.2, 1040},   {0, 760},            {w * 0.1, 520}};
}

inline MarkerPiece laidPiece(std::vector<core::Vec2> contour, PieceState at, std::string piece,
                             std::string size, std::string model)
{
    MarkerPiece p;
    p.piece = std::move(piece);
    p.size = std::move(size);
    p.model = std::move(model);
    p.copy = p.copies = 1;
    p.contour = std::move(contour);
    p.state = at;
    p.prepareShape();
    p.updateName();
    p.updateOutline();
    return p;
}

inline QByteArray trouserPlt()
{
    std::vector<MarkerPiece> pieces;
    double x = 0;
    for (const char* size : {"38", "40"}) {
        const double grow = std::string(size) == "40" ? 20 : 0;
        for (const bool back : {true, false}) {
            PieceState at;
            at.x = x + 10;
            at.y = 10;
            pieces.push_back(laidPiece(trouserOutline(grow, back), at,
                                                   back ? "TRASEIRO" : "DIANTEIRO", size,
                                                   "CALCA SOCIAL"));
            x += 320 + grow;
        }
    }
    return QByteArray::fromStdString(core::plt::markerText(pieces, 1200));
}

} // namespace testing_support
