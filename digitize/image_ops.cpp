/*
 * Turns a colour photo into a grey image in which pieces stand out from their background, and grey
 * images into bit masks that can be cleaned up. paperGrey ties the parts together: it builds
 * several grey candidates, scores each with separability, keeps the best and smooths it. Otsu's
 * threshold and thresholdMask can then split such an image, and openMask and closeMask remove
 * specks and gaps. Grey inputs must have one byte per pixel, and masks are stored row by row
 * without padding. The only state kept between calls is the sRGB table; each LabCache lives within
 * one call.
 */
#include "digitize/image_ops.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace digitize {

namespace {

QImage asRgb888(const QImage& image)
{
    // An image already in RGB888 is returned as a shared copy without touching pixels. The callers
    // depend on the format, since they step through rows three bytes at a time.
    return image.format() == QImage::Format_RGB888 ? image
                                                   : image.convertToFormat(QImage::Format_RGB888);
}

QImage newGrey(int w, int h)
{
    // A new QImage holds uninitialised memory. binomialBlur3 relies on the zeros, because it never
    // writes the outer frame.
    QImage out(w, h, QImage::Format_Grayscale8);
    out.fill(0);
    return out;
}

// Linear value of each 8-bit sRGB level.
const std::array<double, 256>& linearTable()
{
    // Built on first use; C++ makes this initialisation happen once even with several threads.
    // Levels up to 10 take the straight part of the curve, from 11 on the power.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double labF(double t)
{
    // The straight part replaces the cube root near zero, where that is too steep. Both give about
    // 0.207 at the limit, so there is no jump.
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

// One separable pass of erosion or dilation along rows.
BitMask rowPass(const BitMask& in, int W, int H, int r, bool erode)
{
    BitMask out(in.size());
    // prefix[x] counts the set pixels left of x, so any window is one subtraction and the cost
    // does not grow with r. prefix[0] stays 0 for all rows.
    std::vector<int> prefix(static_cast<std::size_t>(W) + 1);
    for (int y = 0; y < H; ++y) {
        const std::size_t base = static_cast<std::size_t>(W) * y;
        for (int x = 0; x < W; ++x)
            prefix[x + 1] = prefix[x] + (in.test(base + x) ? 1 : 0);
        for (int x = 0; x < W; ++x) {
            const int lo = std::max(0, x - r);
            const int hi = std::min(W - 1, x + r);
            const int count = prefix[hi + 1] - prefix[lo];
            // The window is clipped at the image's edge and erosion asks only for the pixels
            // inside it. With r = 2 and x = 0 three set pixels are enough, so a piece touching the
            // edge is not eaten away from there.
            if (erode ? count == hi - lo + 1 : count > 0)
                out.set(base + x);
        }
    }
    return out;
}

// One separable pass along columns, with a running count per column.
BitMask columnPass(const BitMask& in, int W, int H, int r, bool erode)
{
    BitMask out(in.size());
    std::vector<int> count(static_cast<std::size_t>(W), 0);
    auto addRow = [&](int y, int delta) {
        const std::size_t base = static_cast<std::size_t>(W) * y;
        for (int x = 0; x < W; ++x)
            if (in.test(base + x))
                count[x] += delta;
    };
    // Loads rows 0 to r - 1 only, since the loop below adds row y + r before it reads the counts.
    // With r = 2, row 0 is judged on rows 0, 1 and 2.
    for (int y = 0; y < std::min(H, r); ++y)
        addRow(y, 1);
    for (int y = 0; y < H; ++y) {
        if (y + r < H)
            addRow(y + r, 1);
        if (y - r - 1 >= 0)
            addRow(y - r - 1, -1);
        // Must be clipped exactly like the rows added and dropped above, or erosion would clear
        // the rows near the top and bottom.
        const int window = std::min(H - 1, y + r) - std::max(0, y - r) + 1;
        const std::size_t base = static_cast<std::size_t>(W) * y;
        for (int x = 0; x < W; ++x)
            if (erode ? count[x] == window : count[x] > 0)
                out.set(base + x);
    }
    return out;
}

} // namespace

std::size_t BitMask::count() const
{
    std::size_t n = 0;
    // Counts whole words, so bits beyond the mask's last pixel have to stay zero.
    for (std::uint64_t w : words_)
        n += static_cast<std::size_t>(std::popcount(w));
    return n;
}

Histogram histogramOf(const QImage& grey)
{
    Histogram h{};
    const int W = grey.width();
    const int H = grey.height();
    for (int y = 0; y < H; ++y) {
        // Rows are fetched one by one because QImage pads each to a multiple of four bytes.
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < W; ++x)
            ++h[row[x]];
    }
    return h;
}

int otsuFromHistogram(const Histogram& h)
{
    double n = 0.0;
    double total = 0.0;
    for (int v = 0; v < 256; ++v) {
        n += static_cast<double>(h[v]);
        total += static_cast<double>(v) * static_cast<double>(h[v]);
    }
    double w0 = 0.0;
    double sum0 = 0.0;
    double best = -1.0;
    // Returned when nothing can be split: an empty histogram never gets past w0 == 0, and one with
    // a single level stops at w0 == n.
    int threshold = 128;
    for (int t = 0; t < 256; ++t) {
        w0 += static_cast<double>(h[t]);
        sum0 += static_cast<double>(t) * static_cast<double>(h[t]);
        if (w0 == 0.0)
            continue;
        // All pixels are now in the dark class; going on would divide by w1 = 0.
        if (w0 == n)
            break;
        const double w1 = n - w0;
        const double d = sum0 / w0 - (total - sum0) / w1;
        const double score = w0 * w1 * d * d;
        // Level t belongs to the dark class. On a tie the lowest level wins: three pixels at 50
        // and one at 200 score 67500 for each t from 50 to 199, and 50 is returned.
        if (score > best) {
            best = score;
            threshold = t;
        }
    }
    return threshold;
}

int otsuThreshold(const QImage& grey)
{
    return otsuFromHistogram(histogramOf(grey));
}

QImage stretchContrast(const QImage& grey)
{
    const int W = grey.width();
    const int H = grey.height();
    const Histogram h = histogramOf(grey);
    const double n = static_cast<double>(W) * H;
    int lo = -1;
    int hi = -1;
    std::uint64_t running = 0;
    for (int v = 0; v < 256; ++v) {
        running += h[v];
        // The test for a negative value keeps the first level that reaches the share. Ignoring 5 %
        // at each end stops a few glints or black spots from setting the range.
        if (lo < 0 && static_cast<double>(running) >= 0.05 * n)
            lo = v;
        if (hi < 0 && static_cast<double>(running) >= 0.95 * n)
            hi = v;
    }
    std::array<uchar, 256> map{};
    for (int v = 0; v < 256; ++v) {
        // With lo = 50 and hi = 199, level 125 becomes 127 and levels outside the range are
        // clamped. If one level holds so many pixels that lo equals hi, or the image is empty,
        // there is no range to stretch and the levels stay almost as they are.
        const int s =
            (lo >= 0 && hi >= 0 && lo < hi) ? (v - lo) * 255 / (hi - lo + 1) : v * 255 / 256;
        map[v] = static_cast<uchar>(std::clamp(s, 0, 255));
    }
    QImage out = newGrey(W, H);
    for (int y = 0; y < H; ++y) {
        const uchar* src = grey.constScanLine(y);
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < W; ++x)
            dst[x] = map[src[x]];
    }
    return out;
}

// Share of the grey variance explained by the best split into two classes, from 0 for a flat or
// empty image to 1 for just two levels. Being a ratio, it lets paperGrey compare images of
// different contrast. Every second pixel of every second row is enough for it.
double separability(const QImage& grey)
{
    Histogram h{};
    const int W = grey.width();
    const int H = grey.height();
    for (int y = 0; y < H; y += 2) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < W; x += 2)
            ++h[row[x]];
    }
    double n = 0.0;
    double sum = 0.0;
    for (int v = 0; v < 256; ++v) {
        n += static_cast<double>(h[v]);
        sum += static_cast<double>(v) * static_cast<double>(h[v]);
    }
    if (n == 0.0)
        return 0.0;
    const double mean = sum / n;
    double totalVar = 0.0;
    for (int v = 0; v < 256; ++v)
        totalVar += static_cast<double>(h[v]) * (v - mean) * (v - mean);
    if (totalVar == 0.0)
        return 0.0;
    double w0 = 0.0;
    double sum0 = 0.0;
    double best = 0.0;
    for (int t = 0; t < 256; ++t) {
        w0 += static_cast<double>(h[t]);
        sum0 += static_cast<double>(t) * static_cast<double>(h[t]);
        if (w0 == 0.0)
            continue;
        const double w1 = n - w0;
        if (w1 == 0.0)
            break;
        const double d = sum0 / w0 - (sum - sum0) / w1;
        // Dividing by n gives the sum of squares between the classes, the same unit as totalVar.
        // Three pixels at 50 and one at 200 give 16875 for both, hence 1.
        best = std::max(best, w0 * w1 * d * d / n);
    }
    return best / totalVar;
}

void rgbToLab(std::uint8_t r, std::uint8_t g, std::uint8_t b, float& L, float& A, float& B)
{
    const auto& lin = linearTable();
    const double R = lin[r];
    const double G = lin[g];
    const double Bl = lin[b];
    // X and Z are divided by the white point, so that white gets L = 100 with A and B near 0, and
    // greys stay near 0 as well.
    const double X = (0.4124 * R + 0.3576 * G + 0.1805 * Bl) / 0.95047;
    const double Y = 0.2126 * R + 0.7152 * G + 0.0722 * Bl;
    const double Z = (0.0193 * R + 0.1192 * G + 0.9505 * Bl) / 1.08883;
    const double fx = labF(X);
    const double fy = labF(Y);
    const double fz = labF(Z);
    L = static_cast<float>(116.0 * fy - 16.0);
    A = static_cast<float>(500.0 * (fx - fy));
    B = static_cast<float>(200.0 * (fy - fz));
}

// Colours use 24 bits, so the key 0xFFFFFFFF matches none of them and marks an unused entry.
LabCache::LabCache() : table_(1u << 16, Entry{0xFFFFFFFFu, {}}) {}

void LabCache::convert(std::uint8_t r, std::uint8_t g, std::uint8_t b, float& L, float& A, float& B)
{
    const std::uint32_t key = (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    // The product wraps at 32 bits and its top 16 bits index the 65536 entries, so the table size
    // and the shift must change together. Colours that share an entry overwrite each other, which
    // costs time but never gives a wrong value, since the full key is compared.
    Entry& e = table_[(key * 2654435761u) >> 16];
    if (e.key != key) {
        e.key = key;
        rgbToLab(r, g, b, e.lab.L, e.lab.a, e.lab.b);
    }
    L = e.lab.L;
    A = e.lab.a;
    B = e.lab.b;
}

bool backgroundLab(const QImage& image, Lab& lab)
{
    const int W = image.width();
    const int H = image.height();
    // Here lab is left as it was. Further down it is filled even when the answer is false because
    // the background is dark or coloured.
    if (W < 20 || H < 20)
        return false;
    const QImage rgb = asRgb888(image);
    // 3 % of the shorter side: 21 px for a 1000 × 710 photo.
    const int band = std::max(2, static_cast<int>(0.03 * std::min(W, H)));
    std::vector<float> Ls;
    std::vector<float> As;
    std::vector<float> Bs;
    LabCache cache;
    for (int y = 0; y < H; y += 2) {
        const uchar* row = rgb.constScanLine(y);
        const bool rowInBand = y < band || y >= H - band;
        for (int x = 0; x < W; x += 2) {
            if (!rowInBand && x >= band && x < W - band)
                continue;
            float L, A, B;
            cache.convert(row[3 * x], row[3 * x + 1], row[3 * x + 2], L, A, B);
            Ls.push_back(L);
            As.push_back(A);
            Bs.push_back(B);
        }
    }
    // The medians ignore pieces that reach into the band as long as they cover less than half of
    // it. medianOf needs at least one value, which the 20 px minimum ensures.
    lab = {medianOf(Ls), medianOf(As), medianOf(Bs)};
    return lab.L > 55.0f && std::sqrt(lab.a * lab.a + lab.b * lab.b) < 20.0f;
}

Background backgroundOf(const QImage& rgb)
{
    Background b;
    b.lightNeutral = backgroundLab(rgb, b.lab);
    return b;
}

QImage backgroundDistance(const QImage& image, const QRect& rect, const Lab& lab)
{
    // The result is as large as the clipped rectangle and its pixel (0, 0) is that rectangle's top
    // left corner, not the image's.
    const QRect r = rect.intersected(image.rect());
    if (r.isEmpty())
        return {};
    const QImage rgb = asRgb888(image);
    QImage out = newGrey(r.width(), r.height());
    LabCache cache;
    for (int y = 0; y < r.height(); ++y) {
        const uchar* src = rgb.constScanLine(r.top() + y) + 3 * r.left();
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < r.width(); ++x) {
            float L, A, B;
            cache.convert(src[3 * x], src[3 * x + 1], src[3 * x + 2], L, A, B);
            const float da = A - lab.a;
            const float db = B - lab.b;
            // Lightness counts about a third as much as colour, so that soft shadows on the
            // background stay dark. Differences of 3 and 4 in colour and 10 in lightness give (5 +
            // 3.5) × 6 = 51; the result saturates from 42.5 before scaling.
            const float d = (std::sqrt(da * da + db * db) + 0.35f * std::fabs(L - lab.L)) * 6.0f;
            // Limited as a float first, because converting a float beyond the range of int is
            // undefined.
            dst[x] = static_cast<uchar>(std::clamp(static_cast<int>(std::min(d, 1e6f)), 0, 255));
        }
    }
    return out;
}

QImage binomialBlur3(const QImage& grey, bool frameZero)
{
    const int W = grey.width();
    const int H = grey.height();
    // The frame has no full neighbourhood: it either stays zero or keeps the input's values.
    // Writing to a separate image keeps blurred pixels out of their neighbours' sums.
    QImage out = frameZero ? newGrey(W, H) : grey.copy();
    for (int y = 1; y < H - 1; ++y) {
        const uchar* a = grey.constScanLine(y - 1);
        const uchar* b = grey.constScanLine(y);
        const uchar* c = grey.constScanLine(y + 1);
        uchar* dst = out.scanLine(y);
        for (int x = 1; x < W - 1; ++x) {
            const int s = a[x - 1] + 2 * a[x] + a[x + 1] + 2 * b[x - 1] + 4 * b[x] + 2 * b[x + 1] +
                          c[x - 1] + 2 * c[x] + c[x + 1];
            dst[x] = static_cast<uchar>(s / 16);
        }
    }
    return out;
}

QImage paperGrey(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage rgb = asRgb888(image);
    const int W = rgb.width();
    const int H = rgb.height();
    QImage V = newGrey(W, H);
    QImage S = newGrey(W, H);
    for (int y = 0; y < H; ++y) {
        const uchar* src = rgb.constScanLine(y);
        uchar* v = V.scanLine(y);
        uchar* s = S.scanLine(y);
        for (int x = 0; x < W; ++x) {
            const int r = src[3 * x];
            const int g = src[3 * x + 1];
            const int b = src[3 * x + 2];
            const int mx = std::max({r, g, b});
            const int mn = std::min({r, g, b});
            v[x] = static_cast<uchar>(mx);
            // Saturation on a scale of 0 to 255; black has none, and the test avoids dividing by
            // zero. The pixel (200, 100, 100) gets 127.
            s[x] = static_cast<uchar>(mx == 0 ? 0 : (mx - mn) * 255 / mx);
        }
    }
    const QImage S2 = stretchContrast(S);
    const QImage V2 = stretchContrast(V);
    QImage G = newGrey(W, H);
    for (int y = 0; y < H; ++y) {
        const uchar* a = S2.constScanLine(y);
        const uchar* b = V2.constScanLine(y);
        uchar* g = G.scanLine(y);
        // The larger of the two makes both bright paper and strongly coloured paper stand out from
        // a dark, colourless board.
        for (int x = 0; x < W; ++x)
            g[x] = std::max(a[x], b[x]);
    }
    double sepG = separability(G);
    const double sepV = separability(V2);
    // Brightness alone must win by a clear margin, for instance where a coloured tinge in the dark
    // parts spoils the saturation. sepG then follows the winner, so the distance image below has
    // to beat that one.
    if (sepV > sepG + 0.02) {
        G = V2;
        sepG = sepV;
    }
    Lab lab;
    // On a light neutral background pale pieces hardly differ in brightness, so distance from the
    // background's colour is tried. It also shows pieces bright on dark, so the polarity stays the
    // same for whoever thresholds the result.
    if (backgroundLab(rgb, lab)) {
        QImage D = backgroundDistance(rgb, rgb.rect(), lab);
        const double sepD = separability(D);
        if (sepD > 0.55 && sepD > sepG)
            G = D;
    }
    return binomialBlur3(G, false);
}

BitMask thresholdMask(const QImage& grey, int threshold)
{
    const int W = grey.width();
    const int H = grey.height();
    BitMask mask(static_cast<std::size_t>(W) * H);
    for (int y = 0; y < H; ++y) {
        // A pixel equal to the threshold stays clear, which matches otsuFromHistogram, where the
        // threshold itself belongs to the dark class.
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < W; ++x)
            if (row[x] > threshold)
                mask.set(static_cast<std::size_t>(W) * y + x);
    }
    return mask;
}

BitMask openMask(const BitMask& mask, int W, int H, int r)
{
    if (r <= 0)
        return mask;
    // Erosion first, then dilation, each as a row and a column pass that together act as a square
    // of 2r + 1 pixels. With r = 2 a strip 4 px wide vanishes and one of 5 px comes back at its
    // full width.
    BitMask m = rowPass(mask, W, H, r, true);
    m = columnPass(m, W, H, r, true);
    m = rowPass(m, W, H, r, false);
    return columnPass(m, W, H, r, false);
}

BitMask closeMask(const BitMask& mask, int W, int H, int r)
{
    if (r <= 0)
        return mask;
    // The reverse order fills gaps up to 2r wide: with r = 2 a gap of 4 px closes and one of 5 px
    // stays. Because windows are clipped, a gap of up to r pixels between a piece and the image's
    // edge is filled too.
    BitMask m = rowPass(mask, W, H, r, false);
    m = columnPass(m, W, H, r, false);
    m = rowPass(m, W, H, r, true);
    return columnPass(m, W, H, r, true);
}

void boxBlur3(std::vector<float>& grid, int W, int H)
{
    // The sums must read the old values, hence the copy. Cells on the outer frame are left
    // unblurred.
    const std::vector<float> src = grid;
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            float s = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    s += src[static_cast<std::size_t>(W) * (y + dy) + (x + dx)];
            grid[static_cast<std::size_t>(W) * y + x] = s / 9.0f;
        }
}

// Reorders the caller's values and needs at least one, as it would otherwise read past the end.
// For an even count it returns the upper of the two middle values: 3 for 1, 2, 3, 4.
float medianOf(std::vector<float>& values)
{
    auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

} // namespace digitize
