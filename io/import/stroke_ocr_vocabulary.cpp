// The garment names and sizes that recognised labels are checked against, and the string
// operations on them.
#include "io/import/stroke_ocr.h"

#include "core/sizes/size_names.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace core {

namespace {

// Allowed edit distance for a text of n bytes.
int tolerance(std::size_t n)
{
    // Lengths 0 to 4 allow no edit, 5 to 7 allow one and 8 or more allow two. So GOIA, at 4 bytes,
    // is not turned into GOLA, while FRENTF, at 6, may become FRENTE.
    return n < 5 ? 0 : n < 8 ? 1 : 2;
}

// Splits at whitespace; runs of blanks count as one separator and leading or trailing ones yield
// no empty word.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

} // namespace

// The order matters twice: normalizeLabel keeps the first of equally close phrases, and
// labelVocabulary takes over new words in this order. TRASEIRX is one edit from both TRASEIRO and
// TRASEIRA and becomes TRASEIRO because that stands first. Entries are plain capitals compared
// byte by byte, so a lower-case letter costs an edit.
const std::vector<std::string>& StrokeOcr::phraseTable()
{
    static const std::vector<std::string> phrases{"FRENTE",
                                                  "COSTAS",
                                                  "TRASEIRO",
                                                  "TRASEIRA",
                                                  "DIANTEIRO",
                                                  "DIANTEIRA",
                                                  "MANGA",
                                                  "GOLA",
                                                  "PE DE GOLA",
                                                  "COLARINHO",
                                                  "PUNHO",
                                                  "BOLSO",
                                                  "VISTA",
                                                  "VISTA DUPLA",
                                                  "PALA",
                                                  "COS",
                                                  "BARRA",
                                                  "LIMPEZA",
                                                  "FORRO",
                                                  "GABARITO",
                                                  "CAPUZ",
                                                  "ALCA",
                                                  "BABADO",
                                                  "SAIA",
                                                  "CORPO",
                                                  "PERNA",
                                                  "PORTINHOLA",
                                                  "PASSANTE",
                                                  "LAPELA",
                                                  "PEITILHO",
                                                  "TIRA",
                                                  "VIES",
                                                  "FUNDO DE BOLSO",
                                                  "FUNDO BOLSO",
                                                  "ESPELHO",
                                                  "BRAGUILHA",
                                                  "RECORTE",
                                                  "LATERAL",
                                                  "CENTRO",
                                                  "ABA",
                                                  "CARCELA",
                                                  "BOJO",
                                                  "CINTO",
                                                  "LACO",
                                                  "FUNDILHO",
                                                  "PALA FRENTE",
                                                  "PALA COSTAS",
                                                  "BOLSO FRENTE",
                                                  "BOLSO TRASEIRO",
                                                  "MANGA CURTA",
                                                  "MANGA LONGA",
                                                  "ENTRETELA",
                                                  "GUARNICAO",
                                                  "PEITO",
                                                  "COSTA",
                                                  "LATERAL FRENTE",
                                                  "LATERAL COSTAS",
                                                  "BOLSO FACA",
                                                  "BOLSO CHAPA",
                                                  "PALA TRASEIRA",
                                                  "CAVA",
                                                  "DECOTE",
                                                  "FRENTE DIREITA",
                                                  "FRENTE ESQUERDA",
                                                  "COSTAS CENTRO",
                                                  "MEIA PALA",
                                                  "TOP",
                                                  "SHORT",
                                                  "CALCA",
                                                  "BERMUDA",
                                                  "BLUSA",
                                                  "CAMISA",
                                                  "VESTIDO",
                                                  "JAQUETA",
                                                  "CASACO",
                                                  "MACACAO",
                                                  "BODY"};
    return phrases;
}

// The single words that normalizeLabel falls back on. The lambda runs once, on the first call, and
// the reference stays valid until the program ends.
const std::vector<std::string>& StrokeOcr::labelVocabulary()
{
    static const std::vector<std::string> vocabulary = [] {
        std::vector<std::string> v{
            "REVEL",   "ZIPER",    "SUPERIOR", "INFERIOR", "PERDIGAL", "DIREITA", "ESQUERDA",
            "DIREITO", "ESQUERDO", "INTERNO",  "INTERNA",  "EXTERNO",  "EXTERNA", "MEIO",
            "APOIO",   "BT",       "BD",       "SIMPLES",  "DUPLA",    "FRENTE",  "COSTAS"};
        // Adds just the words not yet present, so positions are stable and a word occurs once.
        // FRENTE and COSTAS are already in the list above, which puts TRASEIRO at index 21; PE DE
        // GOLA adds PE and DE, since GOLA came in with the entry before it.
        for (const std::string& phrase : phraseTable())
            for (const std::string& w : words(phrase))
                if (std::find(v.begin(), v.end(), w) == v.end())
                    v.push_back(w);
        return v;
    }();
    return vocabulary;
}

// Gives back the token unchanged if it is a size, otherwise an empty string. Nothing is trimmed or
// upper-cased first, so "M " and "xg" are refused.
std::string StrokeOcr::sizeToken(const std::string& token)
{
    if (token.empty())
        return {};
    // A token of digits alone is decided here by its length, without a look at the ladder: 38 and
    // 007 pass as written, 1000 does not. The direct comparison is also defined for negative char
    // values, unlike std::isdigit.
    if (std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return token.size() <= 3 ? token : std::string();
    const std::vector<std::string>& ladder = importer::sizeLadder();
    return std::find(ladder.begin(), ladder.end(), token) != ladder.end() ? token : std::string();
}

// Levenshtein distance in bytes, with two rows of the table instead of all of them: previous holds
// the costs for the first i - 1 bytes of a, current those for the first i. A swap of two letters
// costs two edits, as from GOLA to GALO. An accented letter in UTF-8 counts as more than one byte.
int StrokeOcr::editDistance(const std::string& a, const std::string& b)
{
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    // Row zero: making the first j bytes of b out of nothing takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            // The three ways to reach this cell: drop a[i - 1], insert b[j - 1], or keep or
            // replace the byte.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        // After the swap the finished row is in previous. That is why the result is read from
        // there, and why an empty a, which skips the loop, still gives b.size().
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// Tries the name as a whole against the phrases, then word by word against the vocabulary. An
// empty result means that there is no correction to offer, which covers both an unknown name and
// one such as REVEL BT whose words are already right; the caller cannot tell the two apart.
std::string StrokeOcr::normalizeLabel(const std::string& name)
{
    const std::vector<std::string>& phrases = phraseTable();
    std::size_t best = 0;
    int bestDistance = -1;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const int d = editDistance(name, phrases[i]);
        // The strict comparison keeps the earlier phrase on a tie.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // The allowance follows the length of the name read, not of the phrase. FRENTE DIREITO has 14
    // bytes, may differ by two and is one edit from FRENTE DIREITA, so it ends here although both
    // its words are in the vocabulary.
    if (bestDistance <= tolerance(name.size()))
        return phrases[best];
    // A single word gets no second chance: ZIPEP alone gives an empty string, although ZIPER is in
    // the vocabulary.
    if (name.find(' ') == std::string::npos)
        return {};

    const std::vector<std::string>& vocabulary = labelVocabulary();
    std::string joined;
    bool replaced = false;
    for (const std::string& w : words(name)) {
        const int limit = tolerance(w.size());
        const std::string* pick = nullptr;
        // Starting one above the limit makes the comparison below accept only words within it.
        // With a limit of 0 just an exact match sets pick.
        int pickDistance = limit + 1;
        for (const std::string& v : vocabulary) {
            const int d = editDistance(w, v);
            if (d < pickDistance) {
                pickDistance = d;
                pick = &v;
            }
        }
        // A word with no close match is kept as read, so one unknown word does not spoil the
        // correction of the others.
        const std::string& chosen = pick ? *pick : w;
        replaced = replaced || chosen != w;
        joined += (joined.empty() ? "" : " ") + chosen;
    }
    // A mere change of spacing does not count as a replacement.
    return replaced ? joined : std::string();
}

// Maps digits to letters so that a digit misread for a letter costs less in harmonizeNames; 4, 7
// and 9 stay. The length is unchanged. The folded text serves for comparison there, and the names
// written back keep their own spelling.
std::string StrokeOcr::foldDigits(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        switch (c) {
        case '0':
            c = 'O';
            break;
        case '1':
            c = 'I';
            break;
        case '2':
            c = 'Z';
            break;
        case '3':
            c = 'J';
            break;
        case '5':
            c = 'S';
            break;
        case '6':
            c = 'G';
            break;
        case '8':
            c = 'B';
            break;
        default:
            break;
        }
    }
    return out;
}

// Replaces rare names in place by a similar frequent one. The counts are taken once, before the
// first replacement, so the outcome does not depend on the order of the names. Empty entries are
// not counted and stay where they are.
void StrokeOcr::harmonizeNames(std::vector<std::string>& names)
{
    std::map<std::string, int> counts; // byte order, as the choice among equals needs
    for (const std::string& n : names)
        if (!n.empty())
            ++counts[n];
    // Folded once per distinct name. The keys are those of counts, so the at() calls below find
    // their entry.
    std::map<std::string, std::string> folded;
    for (const auto& [name, count] : counts)
        folded.emplace(name, foldDigits(name));

    for (std::string& q : names) {
        if (q.empty())
            continue;
        const int c = counts.at(q);
        // A name seen three times or more is taken as it is.
        if (c >= 3)
            continue;
        const std::string& fq = folded.at(q);
        const std::string* best = nullptr;
        int bestDistance = 0, bestCount = 0;
        for (const auto& [e, f] : counts) {
            // A candidate needs at least three occurrences and at least twice those of q. Three
            // MANGA therefore leave two MANGO alone; four would not.
            if (f <= 2 || f < 2 * c || e == q)
                continue;
            const int d = editDistance(folded.at(e), fq);
            // Nearest first, then most frequent, then first in byte order. For two POLA beside
            // four PALA and five PELA both are one edit away, and PELA wins by its count.
            if (!best || d < bestDistance || (d == bestDistance && f > bestCount)) {
                best = &e;
                bestDistance = d;
                bestCount = f;
            }
        }
        // One edit up to 7 bytes, two from 8, three from 12. FRENT3 folds to FRENTJ, one edit from
        // FRENTE, and is replaced; BOLSO is three edits from GOLA and stays.
        if (best && bestDistance <= std::max(1, static_cast<int>(q.size()) / 4))
            q = *best;
    }
}

} // namespace core
