// The colours that mark sizes wherever the marker screen shows them: the canvas, the side panel,
// the properties dialog, the quantity matrix, the mould list and the printed page. A size takes
// the entry of its position in the document's size order, modulo 16; a piece without a size, or
// with one the order does not know, takes a neutral grey-blue.
#pragma once

#include <QColor>

#include <array>
#include <string>

class Document;

// Opaque RGB colours by position in the size order, modulo their number.
extern const std::array<QColor, 16> sizeColors;

// The colour of pieces without a known size: RGB (219, 227, 235).
QColor unsizedColour();

// The colour of the size at `position` in a size order: sizeColors[position mod 16], or the
// unsized colour for a negative position.
QColor sizeColourAt(int position);

// The colour of `size` in d's size order (Document::sizeIndex).
QColor sizeColour(const Document& d, const std::string& size);
