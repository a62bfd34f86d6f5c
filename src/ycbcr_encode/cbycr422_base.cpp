// Base kernels of the packed CbYCr 4:2:2 encoders: the reference, one pixel
// pair at a time through the forms.
#include "ycbcr_encode/cbycr422_forms.h"

namespace moxcc::base {

namespace {

using namespace moxcc::ycbcr_encode;

// Pair sums, 16-bit floor form.
template <int kBpp>
void PairSumRow(const FloorSet& fs, const EncodeSet& set, const Order& o, const uint8_t* src, uint8_t* dst,
                int width) {
    ForEachPair(src, kBpp, o, 0, width / 2, [&](int k, Samples a, Samples b, Samples s) {
        uint8_t* d = dst + static_cast<ptrdiff_t>(k) * 4;
        d[0] = FloorChroma(fs, fs.cb, s.r, s.g, s.b);
        d[1] = FloorY(fs, a.r, a.g, a.b);
        d[2] = FloorChroma(fs, fs.cr, s.r, s.g, s.b);
        d[3] = FloorY(fs, b.r, b.g, b.b);
    });
    if (width & 1) OddPixelCbY(set, o, src + static_cast<ptrdiff_t>(width - 1) * kBpp,
                               dst + static_cast<ptrdiff_t>(width - 1) * 2);
}

}  // namespace

void BgraToCbYCr422Row(const uint8_t* src, uint8_t* dst, int width) {
    PairSumRow<4>(kFloorVideo, Bt601Video, kBgr, src, dst, width);
}
void BgraToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width) {
    PairSumRow<4>(kFloorHdtv, Bt709Hdtv, kBgr, src, dst, width);
}
void BgrToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width) {
    PairSumRow<3>(kFloorHdtv, Bt709Hdtv, kBgr, src, dst, width);
}

// Three-tap chroma filter: rounded-term form for whole blocks of 8 pairs, the
// Q16 filter form for the rest, the left term carried across the switch.
void RgbToCbYCr422FilterRow(const uint8_t* src, uint8_t* dst, int width) {
    const int rounded = RoundedPairs(width);
    ChromaPair qPrev = {0, 0};  // side terms of pixel 2k-1; none before pair 0
    for (int k = 0; k < rounded; ++k) {
        const uint8_t* p = src + static_cast<ptrdiff_t>(k) * 6;
        const ChromaPair h = CentreTerms(p[0], p[1], p[2]);
        const ChromaPair q = SideTerms(p[3], p[4], p[5]);
        uint8_t* d = dst + static_cast<ptrdiff_t>(k) * 4;
        d[0] = RoundedChroma(qPrev.cb, h.cb, q.cb);
        d[1] = RoundedY(p[0], p[1], p[2]);
        d[2] = RoundedChroma(qPrev.cr, h.cr, q.cr);
        d[3] = RoundedY(p[3], p[4], p[5]);
        qPrev = q;
    }
    FilterQ16Tail(src, dst, width, qPrev);
}

}  // namespace moxcc::base
