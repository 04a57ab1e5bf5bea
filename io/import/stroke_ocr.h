// Reading labels that a plotter file draws with the pen. Piece names and sizes often reach a
// plotter file as strokes of a plain single-stroke capital font, letter by letter. The recogniser
// groups short strokes into text blocks, finds each block's writing direction (any angle, as
// pieces lie turned on a marker), splits blocks into lines and lines into glyph columns, matches
// each glyph against built-in templates, joins words into labels, attaches sizes, corrects words
// against a vocabulary of garment terms and gives the labels back with their place.
//
// Geometry is in millimetres with y up; glyph matching works in a cell whose height is the line
// height (baseline 0, cap height 1, x centred on the glyph). Texts are plain ASCII capitals
// without accents, as plotter fonts write them.
//
// Threads: every function may run on several threads at once. The glyph cache is private to each
// thread; the templates and the vocabulary are built once (thread-safe) and read-only afterwards.
#pragma once

#include "core/geometry/vec2.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace core {

class StrokeOcr
{
  public:
    using Stroke = std::vector<Vec2>;
    using Strokes = std::vector<Stroke>;

    // One recognised label.
    struct Label
    {
        std::string text;  // the (normalised) name, then " TAM " and the size when one was found
        Vec2 centre;       // centre of the label's box, mm
        double height = 0; // line height, mm
        double score = 0;  // mean glyph distance in cell units; 0 is a perfect match
        bool recognised = false; // the name matched the garment vocabulary
        std::string raw;         // the joined text before the size split and the correction
    };

    // One line of glyphs (several columns), or a single glyph.
    struct Line
    {
        std::string text;
        Vec2 min, max; // box, mm
        double height = 0;
        double score = 0; // mean glyph distance of the line, or the single glyph's distance
    };

    // Whole recognition of a file's short strokes (mm): blocks, their orientation, lines, labels.
    static std::vector<Label> readBlocks(const Strokes& strokes);

    // Lines, glyphs and labels of one block already turned upright (mm).
    static std::vector<Label> readLines(const Strokes& strokes);

    // The best template character for one glyph in cell units, and its distance (the mean of the
    // two directed mean nearest-point distances); '?' and 1e9 when nothing matches.
    static std::pair<char, double> classifyGlyph(const Strokes& strokes);

    // Points along the polylines: each one's first point, then for every segment of length L
    // ceil(L / step) points (at least one) at equal fractions, ending on the segment's end.
    static std::vector<Vec2> resample(const Strokes& strokes, double step);

    // Glyphs classified on this thread that were not in its cache (for tests of the cache).
    static std::size_t classificationMisses();

    // The 36 glyph templates, A to Z then 0 to 9, in cell units.
    static const std::vector<std::pair<char, Strokes>>& glyphTemplates();
    // The templates resampled at 0.04 cell units, in the same order.
    static const std::vector<std::pair<char, std::vector<Vec2>>>& preparedTemplates();

    // The token when it is a size name (RN ... UN, case-sensitive) or a number of at most three
    // digits; otherwise empty.
    static std::string sizeToken(const std::string& token);
    // Levenshtein distance over bytes.
    static int editDistance(const std::string& a, const std::string& b);
    // The garment name closest to a recognised name (a phrase, or word by word), or empty when
    // it is close to none.
    static std::string normalizeLabel(const std::string& name);
    // The correction vocabulary: 21 base words, then the words of the phrase table.
    static const std::vector<std::string>& labelVocabulary();
    // The 77 piece and garment names that whole labels are matched with.
    static const std::vector<std::string>& phraseTable();
    // Replaces, in place, names that occur rarely in one file by a close name that occurs often.
    static void harmonizeNames(std::vector<std::string>& names);
    // Digits folded to the letters they look like (0 O, 1 I, 2 Z, 3 J, 5 S, 6 G, 8 B).
    static std::string foldDigits(const std::string& text);
};

} // namespace core
