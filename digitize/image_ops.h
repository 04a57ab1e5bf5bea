// Pixel-level building blocks of the digitizing engine: the grey image in which paper is
// bright (paperGrey) and its parts, Otsu's threshold, opening and closing of bit masks, the
// CIE Lab conversion and three small routines of the magic wand.
//
// Grey images are QImage::Format_Grayscale8, colour images Format_RGB888 (functions that take
// "any format" convert first). Bit masks hold W × H bits in row-major order (bit x + W·y).
// Every function is pure and may run on any thread; the Lab conversion's table is built once,
// safely under concurrent first use.
#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace digitize {

// W × H bits, row-major. Bits past the end of the last word stay clear.
class BitMask
{
  public:
    BitMask() = default;
    explicit BitMask(std::size_t bits) : words_((bits + 63) / 64, 0), bits_(bits) {}

    std::size_t size() const { return bits_; }
    bool test(std::size_t i) const { return (words_[i >> 6] >> (i & 63)) & 1u; }
    void set(std::size_t i) { words_[i >> 6] |= std::uint64_t{1} << (i & 63); }
    void reset(std::size_t i) { words_[i >> 6] &= ~(std::uint64_t{1} << (i & 63)); }
    void assign(std::size_t i, bool on) { on ? set(i) : reset(i); }
    std::size_t count() const;

    friend bool operator==(const BitMask&, const BitMask&) = default;

  private:
    std::vector<std::uint64_t> words_;
    std::size_t bits_ = 0;
};

// Histogram of the 256 grey levels.
using Histogram = std::array<std::uint64_t, 256>;

Histogram histogramOf(const QImage& grey);

// Otsu's threshold of a histogram: the first level of greatest between-class variance,
// scanning upwards; 128 when no level splits the pixels (a single level, or no pixels).
// Callers treat values above the threshold as foreground.
int otsuFromHistogram(const Histogram& h);

// Otsu's threshold over every pixel of a grey image.
int otsuThreshold(const QImage& grey);

// Histogram stretch between the 5 % and 95 % levels.
QImage stretchContrast(const QImage& grey);

// Between-class over total variance of the best split of the even-x, even-y pixels: 0 (no
// separation, or a flat image) to 1.
double separability(const QImage& grey);

struct Lab
{
    float L = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
};

// sRGB bytes to CIE L*a*b* (D65).
void rgbToLab(std::uint8_t r, std::uint8_t g, std::uint8_t b, float& L, float& A, float& B);

// rgbToLab for whole images: the same values, remembered per colour in a direct-mapped table
// (photos repeat colours, and the cube roots dominate the conversion). One per thread.
class LabCache
{
  public:
    LabCache();
    void convert(std::uint8_t r, std::uint8_t g, std::uint8_t b, float& L, float& A, float& B);

  private:
    struct Entry
    {
        std::uint32_t key; // 0xRRGGBB, or 0xFFFFFFFF when empty
        Lab lab;
    };
    std::vector<Entry> table_;
};

// Median Lab colour of the photo's border band (3 % of the shorter side, at least 2 px,
// pixels with even x and y) written into lab; true when that background is light and neutral
// (L > 55, chroma < 20). False for images narrower or lower than 20 px, lab untouched then.
bool backgroundLab(const QImage& rgb, Lab& lab);

// The photo's background as backgroundLab judges it, found once for the many crops that one
// run reads from the same photo.
struct Background
{
    bool lightNeutral = false;
    Lab lab;
};
Background backgroundOf(const QImage& rgb);

// Colour distance from the background over the rectangle, as a grey image of its size:
// (chroma difference + 0.35 × lightness difference) × 6, clamped to 0..255.
QImage backgroundDistance(const QImage& rgb, const QRect& rect, const Lab& lab);

// The grey image in which light paper is bright, for any photo format; same size.
QImage paperGrey(const QImage& image);

// The bit mask of the pixels of a grey image whose value is above the threshold.
BitMask thresholdMask(const QImage& grey, int threshold);

// Opening (erosion then dilation) and closing (dilation then erosion) with the square of side
// 2r + 1, cut off at the image border. The cost does not depend on r; r <= 0 copies.
BitMask openMask(const BitMask& mask, int W, int H, int r);
BitMask closeMask(const BitMask& mask, int W, int H, int r);

// In place: every interior cell becomes the mean of its 3 × 3 neighbourhood; the border stays.
void boxBlur3(std::vector<float>& grid, int W, int H);

// The element a full sort would put at index n / 2 (the upper median). Reorders the list,
// which must not be empty.
float medianOf(std::vector<float>& values);

// One step of a flood over a W-wide image: pixel (x, y) joins the queue unless the barrier has
// its bit or it was visited already.
struct FloodStep
{
    int W;
    const BitMask& barrier;
    std::vector<std::uint8_t>& visited;
    std::vector<int>& queue;

    void operator()(int x, int y) const
    {
        const int index = W * y + x;
        if (barrier.test(static_cast<std::size_t>(index)) || visited[index])
            return;
        visited[index] = 1;
        queue.push_back(index);
    }
};

// The 3 × 3 binomial blur (1 2 1 / 2 4 2 / 1 2 1, sum / 16 truncated) of the interior pixels of
// a grey image; the one-pixel frame is copied from the input, or 0 when frameZero is set.
QImage binomialBlur3(const QImage& grey, bool frameZero);

} // namespace digitize
