// Small pattern files of the window's import tests: a DXF in the garment dialect (AAMA piece
// blocks with name, size and quantity texts) and an HP-GL plot of squares, written into a
// temporary folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <vector>

#include "io/import/loading/testing/fixture_files.h"

namespace testing_support {

// One piece block of an AAMA file: a w x h mm rectangle.
struct AamaPiece
{
    QString name;
    QString size;
    int quantity = 1;
    double w = 300;
    double h = 200;
};

inline QByteArray aamaDxf(const std::vector<AamaPiece>& pieces)
{
    QByteArray b = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
                   "0\nSECTION\n2\nBLOCKS\n";
    int n = 0;
    for (const AamaPiece& p : pieces) {
        const QByteArray block = (p.name + "_" + p.size + "_" + QString::number(++n)).toUtf8();
        const QByteArray w = QByteArray::number(p.w);
        const QByteArray h = QByteArray::number(p.h);
        b += "0\nBLOCK\n8\n1\n2\n" + block + "\n70\n0\n10\n0\n20\n0\n";
        b += "0\nPOLYLINE\n8\n1\n66\n1\n70\n1\n";
        const QByteArray corners[4][2] = {{"0", "0"}, {w, "0"}, {w, h}, {"0", h}};
        for (const auto& c : corners)
            b += "0\nVERTEX\n8\n1\n10\n" + c[0] + "\n20\n" + c[1] + "\n";
        b += "0\nSEQEND\n";
        b += "0\nTEXT\n8\n1\n10\n50\n20\n50\n40\n5\n1\nPiece Name: " + p.name.toUtf8() + "\n";
        if (!p.size.isEmpty())
            b += "0\nTEXT\n8\n1\n10\n50\n20\n40\n40\n5\n1\nSize: " + p.size.toUtf8() + "\n";
        b +=
            "0\nTEXT\n8\n1\n10\n50\n20\n30\n40\n5\n1\nQuantity: " + QByteArray::number(p.quantity) +
            "\n0\nENDBLK\n";
    }
    b += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    n = 0;
    for (const AamaPiece& p : pieces) {
        const QByteArray block = (p.name + "_" + p.size + "_" + QString::number(++n)).toUtf8();
        b += "0\nINSERT\n8\n0\n2\n" + block + "\n10\n0\n20\n0\n";
    }
    b += "0\nENDSEC\n0\nEOF\n";
    return b;
}

// `count` squares of side mm (40 plotter units per mm) in a row, 20 mm apart.
inline QByteArray squaresPlt(int count, int side)
{
    QByteArray b = "IN;SP1;";
    for (int i = 0; i < count; ++i) {
        const int x0 = i * (side + 20) * 40;
        const int x1 = x0 + side * 40;
        const int y1 = side * 40;
        b += "PU" + QByteArray::number(x0) + ",0;PD" + QByteArray::number(x1) + ",0," +
             QByteArray::number(x1) + "," + QByteArray::number(y1) + "," + QByteArray::number(x0) +
             "," + QByteArray::number(y1) + "," + QByteArray::number(x0) + ",0;";
    }
    return b;
}

} // namespace testing_support
