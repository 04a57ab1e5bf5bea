#include "io/import/iso_faca_reader.h"

#include "io/import/internal/file_input.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace core::iso {

namespace {

// Bytes of outline points and notch lines one file may make (at a few bytes per code, a 300 MB
// file of notches would otherwise take gigabytes).
constexpr std::size_t kMaxOutputBytes = std::size_t{512} << 20;

using import_detail::isSpaceByte;

// The codes of the text: '*' ends a code (an empty one too), white space is dropped wherever it
// stands, and text after the last '*' is no code.
class Tokens
{
  public:
    explicit Tokens(std::string_view text) : text_(text) {}

    bool next(std::string& token)
    {
        if (pending_) {
            pending_ = false;
            token.swap(held_);
            return true;
        }
        token.clear();
        for (; pos_ < text_.size(); ++pos_) {
            const char ch = text_[pos_];
            if (ch == '*') {
                ++pos_;
                return true;
            }
            if (!isSpaceByte(ch))
                token += ch;
        }
        return false;
    }

    // Gives the token back, to be read again by the next call.
    void unread(std::string& token)
    {
        held_.swap(token);
        pending_ = true;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string held_;
    bool pending_ = false;
};

// A decimal number at the start of s (leading white space allowed, anything after it ignored).
bool readNumber(std::string_view s, double& v)
{
    std::size_t i = 0;
    while (i < s.size() && isSpaceByte(s[i]))
        ++i;
    if (i < s.size() && s[i] == '+' && !(i + 1 < s.size() && s[i + 1] == '-'))
        ++i;
    const auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
    (void)ptr;
    return ec == std::errc();
}

// A code that ends the program; a Q code ends the walk before its end code.
bool isEndCode(const std::string& token)
{
    return token == "M0" || token == "M00" || token == "M02" || token == "M2" || token == "M30" ||
           (token.size() >= 2 && token[0] == 'Q');
}

// The cut has come back to where it started, around an outline.
bool backAtStart(const std::vector<Vec2>& points)
{
    return points.size() >= 4 && (points.back() - points.front()).length() < 1e-6;
}

} // namespace

bool parseXY(std::string_view token, Vec2& point)
{
    if (token.size() < 4 || token[0] != 'X')
        return false;
    const std::size_t y = token.find('Y');
    if (y == std::string_view::npos)
        return false;
    double x = 0, yv = 0;
    if (!readNumber(token.substr(1, y - 1), x) || !readNumber(token.substr(y + 1), yv))
        return false;
    const Vec2 p{x / 10.0, yv / 10.0};
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) >= 1e8 ||
        std::fabs(p.y) >= 1e8)
        return false;
    point = p;
    return true;
}

void finishBlock(FacaState& s, dxf::File& drawing)
{
    std::vector<Vec2>& p = s.outline.points;
    if (p.size() >= 2 && (p.back() - p.front()).length() < 1e-6)
        p.pop_back();
    if (p.size() >= 3) {
        s.outline.closed = true;
        s.outline.layer = "1";
        drawing.contours.push_back(std::move(s.outline));
    }
    s.outline = dxf::Contour{};
}

bool readFaca(const std::string& text, dxf::File& drawing, std::string& error)
{
    return import_detail::guardedRead(error, [&] {
        drawing = dxf::File{};
        drawing.formatTag = "ISO Faca (M14/M15)";
        drawing.headerUnit = 4;
        FacaState s;
        std::size_t output = 0;
        const auto spend = [&](std::size_t bytes) {
            output += bytes;
            return output <= kMaxOutputBytes;
        };
        Tokens tokens(text);
        std::string token, after;
        Vec2 p;
        bool quit = false; // a Q code ended the walk
        while (tokens.next(token)) {
            s.ended = isEndCode(token);
            if (token.size() >= 2 && token[0] == 'N' && token[1] >= '0' && token[1] <= '9') {
                if (s.blockOpen)
                    finishBlock(s, drawing);
                s.blockOpen = true;
                s.block = token;
            } else if (token == "M14") {
                s.knifeDown = true;
                if (s.blockOpen && s.outline.points.empty() && spend(sizeof(Vec2)))
                    s.outline.points.push_back(s.current);
            } else if (token == "M15") {
                s.knifeDown = false;
            } else if (token == "M19") {
                if (!tokens.next(after))
                    break;
                if (!parseXY(after, p)) {
                    tokens.unread(after); // no notch: the code is read on its own
                    continue;
                }
                if (!spend(sizeof(dxf::Contour) + 2 * sizeof(Vec2) + 5))
                    break;
                dxf::Contour notch;
                notch.points = {s.current, p};
                notch.layer = "PIQUE";
                drawing.openLines.push_back(std::move(notch));
                ++s.notchCount;
            } else if (token.size() >= 2 && token[0] == 'Q') {
                quit = true;
                break;
            } else if (parseXY(token, p)) {
                s.current = p;
                s.maxY = std::max(s.maxY, p.y);
                if (s.knifeDown && s.blockOpen &&
                    (s.outline.points.empty() || (s.outline.points.back() - p).length() >= 1e-9)) {
                    if (!spend(sizeof(Vec2)))
                        break;
                    s.outline.points.push_back(p);
                }
            }
        }
        if (output > kMaxOutputBytes) {
            error = "Arquivo ISO Faca grande demais: pontos e piques demais para ler.";
            return false;
        }
        if (!quit && !s.ended) {
            drawing.missingEnd = "M0";
            if (s.blockOpen && s.knifeDown && !backAtStart(s.outline.points)) {
                // Cut off with the knife down: a piece the file never finishes.
                drawing.unfinished.push_back(s.block);
                s.blockOpen = false;
            }
        }
        if (s.blockOpen)
            finishBlock(s, drawing);
        if (drawing.contours.empty()) {
            error = drawing.unfinished.empty()
                        ? "Arquivo ISO Faca sem peças (nenhum N… com contorno)."
                        : "Arquivo ISO Faca cortado: termina no meio do contorno de " +
                              drawing.unfinished.front() + ", sem o código de fim (M0).";
            return false;
        }
        drawing.fabricWidth = std::round(s.maxY);
        const int pieces = static_cast<int>(drawing.contours.size());
        drawing.entityCounts["PECA"] = pieces;
        drawing.notes.push_back(std::to_string(pieces) + " peça(s) e " +
                                std::to_string(s.notchCount) +
                                " pique(s) lidos do arquivo de corte ISO Faca. O arquivo não traz "
                                "nomes nem tamanhos.");
        return true;
    });
}

} // namespace core::iso
