// Small fixtures of the marker tests: rectangular pieces at exact positions, a document holding
// them without any column layout, and a log of the document's signals.
#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <vector>

#include "marker/document.h"

namespace marker_testing {

// A w x h rectangle centred on its own origin, placed with its centre at (x, y).
inline MarkerPiece rectangle(double w, double h, double x, double y, std::string piece = "P",
                             std::string model = "M", std::string size = "")
{
    MarkerPiece p;
    p.piece = std::move(piece);
    p.model = std::move(model);
    p.size = std::move(size);
    p.copy = p.copies = 1;
    p.contour = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    p.state.x = x;
    p.state.y = y;
    p.updateName();
    p.updateOutline();
    return p;
}

inline MarkerPiece square(double side, double x, double y, std::string piece = "P",
                          std::string model = "M", std::string size = "")
{
    return rectangle(side, side, x, y, std::move(piece), std::move(model), std::move(size));
}

// Four 4950 x 495 mm pieces "P" of model "M", two by two in two rows that fill a 1000 mm fabric
// to x = 10000 with 10 mm between them: a marker nested on 1000 mm, for a width typed narrower
// afterwards (below 505 mm the second row lies off the fabric, below 495 mm both).
inline std::vector<MarkerPiece> twoRowsOnAMetre()
{
    return {rectangle(4950, 495, 2475, 247.5), rectangle(4950, 495, 7525, 247.5),
            rectangle(4950, 495, 2475, 752.5), rectangle(4950, 495, 7525, 752.5)};
}

// The document holds exactly these pieces at their own states (added, then put back where
// they were without undo steps), with a clean undo history and no selection.
inline void place(Document& d, const std::vector<MarkerPiece>& pieces)
{
    d.addPieces(pieces, false);
    for (size_t i = 0; i < pieces.size(); ++i)
        d.applyState(static_cast<int>(i), pieces[i].state);
    d.undoStack()->clear();
}

// Every signal of a document as one line each: "piecesReset", "pieceChanged 3", ...
struct SignalLog
{
    explicit SignalLog(Document& d)
    {
        QObject::connect(&d, &Document::piecesReset, [this] { add("piecesReset"); });
        QObject::connect(&d, &Document::pieceChanged,
                         [this](int i) { add("pieceChanged " + std::to_string(i)); });
        QObject::connect(&d, &Document::selectionChanged,
                         [this](int i) { add("selectionChanged " + std::to_string(i)); });
        QObject::connect(&d, &Document::magnetChanged,
                         [this](bool on) { add(on ? "magnetChanged 1" : "magnetChanged 0"); });
        QObject::connect(&d, &Document::metricsChanged, [this] { add("metricsChanged"); });
        QObject::connect(&d, &Document::fabricChanged, [this] { add("fabricChanged"); });
        QObject::connect(&d, &Document::nestApplied, [this] { add("nestApplied"); });
    }
    void add(std::string line) { lines.push_back(std::move(line)); }
    bool has(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }
    std::vector<std::string> lines;
};

} // namespace marker_testing
