#include "VelkinUI/ImageBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tessaron::ImageBlur {

namespace {

// Division by the window as a multiplication: with m = floor(2^32 / d) + 1, (n * m) >> 32 is n / d
// for every n below 2^32 / d, and a sum here is at most 255 windows, so for any window under 4096.
// A blur divides four channels of every pixel six times, and a division costs many multiplications.
class Divider {
public:
    explicit Divider(uint32_t d)
        : m_d(d)
        , m_m(uint32_t((uint64_t(1) << 32) / d + 1))
        , m_exact(d >= 2 && d < 4096)
    { }
    uint32_t operator()(uint32_t n) const { return m_exact ? uint32_t((uint64_t(n) * m_m) >> 32) : n / m_d; }
    // Over a run of sums, one loop per way so that the compiler can take each many at a time.
    void apply(const uint32_t* sums, uint8_t* out, size_t count) const
    {
        if (m_exact) {
            for (size_t i = 0; i < count; ++i)
                out[i] = uint8_t((uint64_t(sums[i]) * m_m) >> 32);
        } else {
            for (size_t i = 0; i < count; ++i)
                out[i] = uint8_t(sums[i] / m_d);
        }
    }

private:
    uint32_t m_d;
    uint32_t m_m;
    bool m_exact;
};

// One box pass along every row: each pixel the mean of the 2r + 1 around it in its row, the edge
// pixel repeated beyond either end (channels kept premultiplied).
void rowPass(const QRgb* src, QRgb* dst, int width, int height, int r)
{
    const Divider divide(uint32_t(2 * r + 1));
    const int last = width - 1;
    for (int y = 0; y < height; ++y) {
        const QRgb* in = src + size_t(y) * width;
        QRgb* out = dst + size_t(y) * width;
        uint32_t a = 0, rr = 0, g = 0, b = 0;
        for (int i = -r; i <= r; ++i) {
            const QRgb p = in[std::clamp(i, 0, last)];
            a += qAlpha(p);
            rr += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
        for (int x = 0; x < width; ++x) {
            out[x] = qRgba(int(divide(rr)), int(divide(g)), int(divide(b)), int(divide(a)));
            const QRgb leaving = in[x - r > 0 ? x - r : 0];
            const QRgb entering = in[x + r + 1 < last ? x + r + 1 : last];
            a += qAlpha(entering) - qAlpha(leaving);
            rr += qRed(entering) - qRed(leaving);
            g += qGreen(entering) - qGreen(leaving);
            b += qBlue(entering) - qBlue(leaving);
        }
    }
}

// The same along every column, a whole row of sums at a time: the rows are walked in order, never
// a column across them.
void columnPass(const QRgb* src, QRgb* dst, int width, int height, int r)
{
    const Divider divide(uint32_t(2 * r + 1));
    const int last = height - 1;
    const size_t channels = size_t(width) * 4;
    std::vector<uint32_t> sums(channels, 0);
    auto bytes = [](const QRgb* row) { return reinterpret_cast<const uint8_t*>(row); };
    for (int i = -r; i <= r; ++i) {
        const uint8_t* in = bytes(src + size_t(std::clamp(i, 0, last)) * width);
        for (size_t c = 0; c < channels; ++c)
            sums[c] += in[c];
    }
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<uint8_t*>(dst + size_t(y) * width);
        divide.apply(sums.data(), out, channels);
        const uint8_t* leaving = bytes(src + size_t(y - r > 0 ? y - r : 0) * width);
        const uint8_t* entering = bytes(src + size_t(y + r + 1 < last ? y + r + 1 : last) * width);
        for (size_t c = 0; c < channels; ++c)
            sums[c] += uint32_t(entering[c]) - uint32_t(leaving[c]);
    }
}

} // namespace

void blur(QImage& image, double radius)
{
    if (radius < 0.5 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    // Three box passes of this half-width give roughly a Gaussian of sigma = radius / 2.
    const double sigma = radius / 2.0;
    const int r = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
    std::vector<QRgb> a(size_t(w) * h), t(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(image.constScanLine(y)), w, a.data() + size_t(y) * w);
    for (int pass = 0; pass < 3; ++pass) {
        rowPass(a.data(), t.data(), w, h, r);
        columnPass(t.data(), a.data(), w, h, r);
    }
    for (int y = 0; y < h; ++y)
        std::copy_n(a.data() + size_t(y) * w, w, reinterpret_cast<QRgb*>(image.scanLine(y)));
}

} // namespace tessaron::ImageBlur
