// Garment size names: the canonical form of a size token read from a file, a piece name or the
// command line, the one garment-size order in which every list of sizes is kept and shown, the
// numeric rank by which the size deduction by area orders sizes, and the small text helpers
// that the import's text readers share (folding to plain capitals, trimming a token, reading a
// bounded integer).
//
// Sizes are free texts in UTF-8 std::string; comparisons are byte-wise. Every function is pure,
// never fails and may run on any thread (the ladder is a constant built once, thread-safely).
// No Qt: the marker document, the importers and the command line all use this one header.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace core::importer {

// The 23 size names in garment order: RN PP P M G GG XG XGG EG EGG EXG G1 G2 G3 G4 G5, then the
// English series XS S L XL XXL, then U UN. "M" stands once and serves both letter series.
const std::vector<std::string>& sizeLadder();

struct SizeClass
{
    int kind = 3;  // 0 ladder name, 1 short number (one or two ASCII digits), 2 other text, 3 empty
    int value = 0; // kind 0: ladder position; kind 1: the number; otherwise 0
};

// Class of the name as written (no trimming, no folding).
SizeClass classifySize(const std::string& name);

// Garment-size order: ladder names in ladder order, then short numbers by value, then every
// other text in byte order (numbers of three or more digits among them), then the empty name.
// Equal classes fall back to byte order, so the order is strict and total on distinct names.
bool sizeLess(const std::string& a, const std::string& b);

// The canonical size of a token: trimmed and folded to plain capitals, then a short number as
// written ("05" stays "05") or a ladder name; empty when the text is no size.
std::string canonicalSize(const std::string& text);

// The canonical size after the last '_', '-' or space of a name ("FRENTE_M" gives "M"); empty
// when there is no separator, nothing follows it, or what follows is no size.
std::string sizeFromSuffix(const std::string& name);

// Rank for the deduction by area: a number of one to eight digits ranks as its value, the first
// fourteen ladder names (RN to G4, without EXG) as 1000 plus their position, anything else 2000.
double sizeRank(const std::string& name);

// ASCII letters to capitals; a two-byte UTF-8 letter of the Latin-1 range (lead byte 0xC3) to its
// plain capital (à..å A, ç C, è..ë E, ì..ï I, ò..ö O, ù..ü U, in either case), any other such
// letter or sign to '?'. Every other byte is copied.
std::string foldUpper(const std::string& text);

// Drops leading spaces, tabs, ':', '.' and '-' and trailing spaces and tabs.
std::string trimToken(std::string text);

// The decimal number at the start of the text after spaces, ':' and '=' (capped at one
// thousand million while reading), clamped to [lo, hi]; lo when no digit comes first.
int parseClampedInt(const std::string& text, int lo, int hi);

// One or two characters, all ASCII digits.
bool isShortNumber(const std::string& text);

} // namespace core::importer

namespace core {

// The keys of a size-keyed map in garment-size order (the counts are not looked at).
std::vector<std::string> sortedSizeNames(const std::map<std::string, int>& sizes);

// Name order as people read numbered names: "GEMINI #2" before "GEMINI #10". Runs of ASCII
// digits compare by their value (leading zeros aside), everything else byte by byte; names
// equal in that sense fall back to byte order ("#07" before "#7"), so the order is strict.
bool naturalLess(const std::string& a, const std::string& b);

// naturalLess as the order of a sorted container, of names or of (model, piece) pairs (model
// first), as the lists of pieces show them.
struct NaturalLess
{
    bool operator()(const std::string& a, const std::string& b) const { return naturalLess(a, b); }
    bool operator()(const std::pair<std::string, std::string>& a,
                    const std::pair<std::string, std::string>& b) const
    {
        return a.first != b.first ? naturalLess(a.first, b.first)
                                  : naturalLess(a.second, b.second);
    }
};

} // namespace core
