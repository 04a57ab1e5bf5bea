/*
 * Reads the texts of a drawing as piece labels: it finds the texts that belong to a piece, breaks
 * them into lines, and takes name, size, quantity and style from them. Lines are matched in a
 * folded form, upper case without accents, while names and styles are cut from the original
 * spelling through a table of byte offsets. collectPieceTexts puts the likely name first, which
 * matters because parseHeaderText falls back to the first line that nothing else claims. The
 * functions share no changing state; the keyword lists are constants built on first use.
 */
#include "io/import/piece_texts.h"

#include "core/geometry/geom.h"
#include "core/sizes/size_names.h"
#include "io/import/piece_builder.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace core::importer {
namespace {

const std::vector<std::string>& nameKeywords()
{
    // The first match wins and a space counts as a separator, so longer phrases must come first.
    // With "NOME" ahead, "NOME DA PECA FRENTE" would yield "DA PECA FRENTE". Entries have to be
    // written as folded text: upper case, no accents.
    static const std::vector<std::string> k = {"PIECE NAME", "NOME DA PECA", "NOME", "PECA"};
    return k;
}
const std::vector<std::string>& sizeKeywords()
{
    static const std::vector<std::string> k = {"SIZE", "TAMANHO", "TAM"};
    return k;
}
const std::vector<std::string>& quantityKeywords()
{
    // The order is free here: "QTD" cannot claim "QTDE: 2", because the E after it is not a
    // separator.
    static const std::vector<std::string> k = {"QUANTITY", "QUANTIDADE", "QTDE", "QTD", "QUANT"};
    return k;
}
const std::vector<std::string>& styleKeywords()
{
    // "STYLE NAME" has to stay ahead of "STYLE", which would otherwise take "NAME" into the value.
    static const std::vector<std::string> k = {"STYLE NAME", "STYLE", "MODELO", "REF",
                                               "REFERENCIA"};
    return k;
}

bool startsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool isSeparator(char c)
{
    return c == ':' || c == ' ' || c == '-' || c == '.' || c == '=';
}

// Leading spaces, tabs, ':', '.', '-' and '=' and trailing spaces and tabs removed.
std::string trimValue(const std::string& s)
{
    std::size_t b = 0;
    // A minus sign counts as a separator, so the ": -2" left of "QTD: -2" becomes "2".
    while (b < s.size() && (s[b] == '\t' || isSeparator(s[b])))
        ++b;
    std::size_t e = s.size();
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

std::string trimSpaces(const std::string& s)
{
    std::size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    std::size_t e = s.size();
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

// The text folded as foldUpper does, with, for every byte of the folded copy, the offset of the
// byte of `text` it came from (a two-byte letter folds into one byte).
std::string foldWithOffsets(const std::string& text, std::vector<std::size_t>& offsets)
{
    std::string folded;
    offsets.clear();
    for (std::size_t i = 0; i < text.size();) {
        // The check for a following byte keeps a lone 0xC3 at the end of the text from being
        // counted as a pair.
        const std::size_t len =
            (static_cast<unsigned char>(text[i]) == 0xC3 && i + 1 < text.size()) ? 2 : 1;
        const std::string piece = foldUpper(text.substr(i, len));
        for (std::size_t k = 0; k < piece.size(); ++k)
            offsets.push_back(i);
        folded += piece;
        i += len;
    }
    // One extra entry for the end of the text, so that a keyword filling the whole line still has
    // a valid offset behind it. For "PEÇA" the table is 0, 1, 2, 4, 5.
    offsets.push_back(text.size());
    return folded;
}

// The line begins with "SAMPLE" right before position pos.
bool endsSampleWordAt(const std::string& folded, std::size_t pos)
{
    static const std::string sample = "SAMPLE";
    if (pos < sample.size() || folded.compare(pos - sample.size(), sample.size(), sample) != 0)
        return false;
    const std::size_t start = pos - sample.size();
    // The word must open its line: "SUBSAMPLE SIZE" does not count. A '\n' before it may come from
    // an earlier split, which is why splitOne writes its breaks into the folded copy too.
    return start == 0 || folded[start - 1] == '\n';
}

// Breaks a text at middle dots, at newlines and before a known keyword, so that "FRENTE TAM M"
// gives "FRENTE" and "TAM M". Only the first place found for each marker is looked at.
void splitOne(std::string text, std::vector<std::string>& lines)
{
    static const std::string dot = "\xC2\xB7";
    // Done before the offsets are taken, because replacing two bytes by one shifts everything
    // behind them.
    for (std::size_t p = text.find(dot); p != std::string::npos; p = text.find(dot, p)) {
        text.replace(p, dot.size(), "\n");
    }
    std::vector<std::size_t> offsets;
    std::string folded = foldWithOffsets(text, offsets);
    static const char* const markers[] = {" TAMANHO", " TAM", " SIZE", " QTD", " QUANTITY"};
    for (const char* m : markers) {
        const std::string marker = m;
        const std::size_t pos = folded.find(marker);
        // A marker at the very start has nothing before it to split off.
        if (pos == std::string::npos || pos == 0)
            continue;
        const std::size_t after = pos + marker.size();
        if (after < folded.size()) {
            const char c = folded[after];
            // The keyword must end here, or a name such as "CAMISA TAMPA" would be cut at " TAM".
            if (c != ' ' && c != '.' && c != ':' && c != '=')
                continue;
        }
        // Keeps "SAMPLE SIZE: M" whole, so that parseHeaderText can skip it; split off, "SIZE: M"
        // would pass for the size of the piece.
        if (marker == " SIZE" && endsSampleWordAt(folded, pos))
            continue;
        // One byte replaces one byte in both strings, so the offsets stay valid for the markers
        // still to come.
        folded[pos] = '\n';
        text[offsets[pos]] = '\n';
    }
    std::size_t start = 0;
    // start may equal the size, for an empty text or one ending in a newline; substr then gives an
    // empty part, which is dropped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string part = trimToken(text.substr(start, end - start));
        if (!part.empty())
            lines.push_back(std::move(part));
        start = end + 1;
    }
}

// The ASTM form of a quantity, "n,m": n copies and m mirrored copies per garment (spaces
// allowed around the comma). True with both numbers, each clamped to 0..99.
bool copiesAndMirrored(const std::string& v, int& copies, int& mirrored)
{
    const std::size_t comma = v.find(',');
    if (comma == std::string::npos)
        return false;
    const std::string first = trimSpaces(v.substr(0, comma));
    const std::string second = trimSpaces(v.substr(comma + 1));
    const auto digits = [](const std::string& t) {
        return !t.empty() &&
               std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Both sides must be digits only, so "2," and "-1,1" are refused and leave the output
    // arguments untouched.
    if (!digits(first) || !digits(second))
        return false;
    copies = parseClampedInt(first, 0, 99);
    mirrored = parseClampedInt(second, 0, 99);
    return true;
}

// Two or three characters, an X first or last, and one or two digits besides.
bool quantityMark(const std::string& u, std::string& rest)
{
    if (u.size() < 2 || u.size() > 3)
        return false;
    // rest is written before it is checked, so it means something only when the result is true.
    // "X2" and "12X" give "2" and "12".
    if (u.front() == 'X')
        rest = u.substr(1);
    else if (u.back() == 'X')
        rest = u.substr(0, u.size() - 1);
    else
        return false;
    return isShortNumber(rest);
}

bool matchedKeyword(const std::string& folded, const std::vector<std::string>& keywords,
                    std::string& keyword, std::string& value)
{
    for (const std::string& k : keywords) {
        if (!startsWith(folded, k))
            continue;
        // A line that is just the keyword still matches, with an empty value. The value comes from
        // the folded line; callers that need the original spelling use valueAfterKeyword.
        if (folded.size() > k.size() && !isSeparator(folded[k.size()]))
            continue;
        keyword = k;
        value = trimValue(folded.substr(k.size()));
        return true;
    }
    return false;
}

// The size a size keyword's value gives. Fields of one plotted line are two spaces apart
// ("TAM M  CAMISA  1/2"): the size is the field after the keyword, without the model and the
// copy number.
std::string sizeValue(const std::string& value)
{
    const std::string v = trimSpaces(value.substr(0, value.find("  ")));
    const std::string canonical = canonicalSize(v);
    return canonical.empty() ? v : canonical;
}

} // namespace

// Lists the sizes in the order of the texts, repeats included. Only lines with a size keyword
// count; a bare "M" does not.
std::vector<std::string> statedSizes(const std::vector<std::string>& texts)
{
    std::vector<std::string> sizes;
    std::string v;
    for (const std::string& line : splitTextLines(texts))
        if (matchKeyword(foldUpper(trimSpaces(line)), sizeKeywords(), v) &&
            !sizeValue(v).empty())
            sizes.push_back(sizeValue(v));
    return sizes;
}

bool matchKeyword(const std::string& line, const std::vector<std::string>& keywords,
                  std::string& value)
{
    std::string keyword;
    return matchedKeyword(line, keywords, keyword, value);
}

std::string valueAfterKeyword(const std::string& line, const std::string& folded,
                              const std::string& keyword)
{
    if (!startsWith(folded, keyword))
        return {};
    std::vector<std::size_t> offsets;
    const std::string refolded = foldWithOffsets(line, offsets);
    // The offsets fit only if `folded` really is the folded form of `line`. If not, the value is
    // taken from the folded text, at the cost of its spelling.
    if (refolded != folded)
        return trimValue(folded.substr(keyword.size()));
    // For "PEÇA: Gola" the keyword is 4 bytes long when folded, but its value starts at byte 5 of
    // the line; the table makes up for the two-byte letter.
    return trimValue(line.substr(offsets[keyword.size()]));
}

std::string valueAfterSeparator(const std::string& line)
{
    const std::string t = trimSpaces(line);
    // A colon anywhere wins over '=', and '=' over a space, whichever comes first in the line:
    // "A=B: C" gives "C".
    std::size_t p = t.find(':');
    if (p == std::string::npos)
        p = t.find('=');
    if (p == std::string::npos)
        p = t.find(' ');
    if (p == std::string::npos)
        return {};
    return trimToken(t.substr(p + 1));
}

int letterCount(const std::string& text)
{
    std::string f = foldUpper(text);
    // The size is left out of the count, so "F1 TAM GG" has one letter and does not pass for a
    // word.
    const std::size_t tam = f.find(" TAM");
    if (tam != std::string::npos)
        f.resize(tam);
    return static_cast<int>(std::count_if(f.begin(), f.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }));
}

// Texts with more than two letters come before the rest, and within each group the nearer to the
// reference comes first. For a sort the reference must stay the same throughout, or the order
// would contradict itself.
bool textOrderLess(const LabelText& a, const LabelText& b, Vec2 reference)
{
    const bool wordA = letterCount(a.text) > 2;
    const bool wordB = letterCount(b.text) > 2;
    if (wordA != wordB)
        return wordA;
    return (a.position - reference).length() < (b.position - reference).length();
}

std::vector<std::string> splitTextLines(const std::vector<std::string>& texts)
{
    std::vector<std::string> lines;
    for (const std::string& t : texts)
        splitOne(t, lines);
    return lines;
}

// Each line goes to the first branch that fits, so the order of the tests is part of the rules. A
// later line with a name, size or style keyword overwrites an earlier one, whereas a bare size
// counts only while none is known.
HeaderInfo parseHeaderText(const std::vector<std::string>& texts)
{
    HeaderInfo info;
    std::string firstFree;
    for (const std::string& line : splitTextLines(texts)) {
        const std::string t = trimSpaces(line);
        if (t.empty())
            continue;
        const std::string u = foldUpper(t);
        std::string keyword;
        std::string v;
        std::string rest;
        if (matchedKeyword(u, nameKeywords(), keyword, v)) {
            // The value is what follows the keyword, so that a two-word keyword written without
            // a colon ("NOME DA PECA FRENTE") does not leave its second word in the name.
            info.name = valueAfterKeyword(t, u, keyword);
        } else if (matchKeyword(u, sizeKeywords(), v)) {
            info.size = sizeValue(v);
        } else if (matchKeyword(u, quantityKeywords(), v)) {
            int copies = 0;
            int mirrored = 0;
            if (copiesAndMirrored(v, copies, mirrored)) {
                // "1,1" gives a quantity of 2 with 1 mirrored. The sum is capped again, as two
                // values of up to 99 could exceed the range.
                info.quantity = std::min(copies + mirrored, 99);
                info.mirrored = mirrored;
                info.quantityRead = true;
                continue;
            }
            // Below the range only when no number follows: then the quantity stays 1.
            const int q = parseClampedInt(v, -1, 99);
            info.quantity = q < 0 ? 1 : q;
            // A plain number says nothing about mirroring; -1 keeps that apart from the stated
            // zero of "2,0".
            info.mirrored = -1;
            info.quantityRead = q >= 0;
        } else if (matchedKeyword(u, styleKeywords(), keyword, v)) {
            info.style = valueAfterKeyword(t, u, keyword);
            info.styleRead = true;
        } else if (!canonicalSize(u).empty() && info.size.empty()) {
            info.size = canonicalSize(u);
        } else if (quantityMark(u, rest)) {
            info.quantity = parseClampedInt(rest, 1, 99);
            info.quantityRead = true;
        } else if (startsWith(u, "CATEGORY") || startsWith(u, "ANNOTATION") ||
                   startsWith(u, "SAMPLE SIZE")) {
            continue;
        } else if (firstFree.empty()) {
            firstFree = t;
        }
    }
    if (info.name.empty())
        info.name = firstFree;
    // A size may end the name: "FRENTE M" becomes name "FRENTE" and size "M". A name of a single
    // word is left alone, so it cannot end up empty this way.
    if (info.size.empty() && !info.name.empty()) {
        const std::size_t space = info.name.rfind(' ');
        if (space != std::string::npos) {
            const std::string size = canonicalSize(info.name.substr(space + 1));
            if (!size.empty()) {
                info.size = size;
                info.name = trimSpaces(info.name.substr(0, space));
            }
        }
    }
    return info;
}

std::vector<LabelText> collectPieceTexts(const std::vector<dxf::Text>& texts,
                                         const PieceCandidate& piece, double mmPerUnit, bool flipY)
{
    std::vector<int> all(texts.size());
    std::iota(all.begin(), all.end(), 0);
    return collectPieceTexts(texts, all, piece, mmPerUnit, flipY);
}

// `among` holds indices into `texts` and has to stay within its range. The bounds and points of
// the piece must already be scaled and flipped, because the text positions are brought into that
// frame before comparing.
std::vector<LabelText> collectPieceTexts(const std::vector<dxf::Text>& texts,
                                         const std::vector<int>& among, const PieceCandidate& piece,
                                         double mmPerUnit, bool flipY)
{
    const std::string& block = piece.source.block;
    std::vector<LabelText> found;
    for (const int i : among) {
        const dxf::Text& t = texts[static_cast<std::size_t>(i)];
        if (t.text.empty() || t.block != block)
            continue;
        Vec2 p = t.position * mmPerUnit;
        if (flipY)
            p.y = -p.y;
        // A piece in a block owns the texts of that block wherever they stand. Without a block the
        // position decides, with the quick box test ahead of the exact one.
        if (block.empty() && !(boxContains(piece.bounds, p) && geom::contains(piece.points, p)))
            continue;
        found.push_back({t.text, p});
    }
    // Texts of a block keep the order of the drawing, and fewer than two need no sorting.
    if (!block.empty() || found.size() < 2)
        return found;
    const auto word = std::find_if(found.begin(), found.end(),
                                   [](const LabelText& t) { return letterCount(t.text) > 2; });
    if (word == found.end())
        return found;
    // Copied, because sorting moves the elements and the iterator would then point at another
    // text. The reference is at distance zero from itself, so the first word of the drawing ends
    // up in front.
    const Vec2 reference = word->position;
    // Stable, so texts equally far from the reference keep the order of the drawing.
    std::stable_sort(found.begin(), found.end(), [&](const LabelText& a, const LabelText& b) {
        return textOrderLess(a, b, reference);
    });
    return found;
}

} // namespace core::importer
