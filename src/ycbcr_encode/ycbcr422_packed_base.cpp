// Base kernels of the packed 4:2:2 encoders: the forms, pixel by pixel.
#include <cstddef>

#include "ycbcr_encode/ycbcr422_packed_forms.h"

namespace moxcc::base {

using namespace moxcc::ycbcr_encode;

// Width 5 stores pairs at bytes 0 and 4, then the lone pixel 4 at bytes 8 and 9.
void Packed422InterleavedRow(const uint8_t* src, uint8_t* dst, int width, const InterleavedFormat& f) {
    const int pairs = InterleavedPairPixels(width);
    for (int x = 0; x < pairs; x += 2) {
        const uint8_t* p = src + static_cast<ptrdiff_t>(x) * f.pixelBytes;
        StorePair16(dst + 2 * static_cast<ptrdiff_t>(x), LoadPixel(p, f), LoadPixel(p + f.pixelBytes, f), f.crFirst);
    }
    StoreInterleavedLone(src, dst, width, f);
}

// The two pair forms round differently, so the split decides the output bytes and must match the
// other kernel set. Width 15 gives pixels 0 to 7 the 16-bit form, 8 to 13 the exact form and 14
// the lone form.
void Packed422PlanesRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* dst, int width,
                        bool crFirst) {
    const int run = PlanesVectorRunPixels(width);
    const int pairs = PlanesPairPixels(width);
    for (int x = 0; x < pairs; x += 2) {
        const Rgb p0 = {r[x], g[x], b[x]};
        const Rgb p1 = {r[x + 1], g[x + 1], b[x + 1]};
        uint8_t* d = dst + 2 * static_cast<ptrdiff_t>(x);
        // The run is a multiple of 4, so no pair straddles its end.
        if (x < run) {
            StorePair16(d, p0, p1, crFirst);
        } else {
            StorePairExact(d, p0, p1, crFirst);
        }
    }
    StorePlanesLone(r, g, b, dst, width, crFirst);
}

}  // namespace moxcc::base
