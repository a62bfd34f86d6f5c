// Gamma correction by table, base kernels: one sample at a time, ascending,
// through the base pixel I/O (rows of 16-bit samples may start on any byte).
#include "common/pixel_io.h"
#include "point_ops/gamma_forms.h"

namespace moxcc::base {

namespace {
template <class T>
void Run(const T* src, T* dst, int64_t n, const T* table) {
    for (int64_t i = 0; i < n; ++i) StoreSample(dst, i, table[LoadSample(src, i)]);
}

template <class T>
void AC4(const T* src, T* dst, int64_t width, const T* table) {
    for (int64_t x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) StoreSample(dst, 4 * x + c, table[LoadSample(src, 4 * x + c)]);
}

}  // namespace

void GammaTableRun(const uint8_t* src, uint8_t* dst, int64_t n, const uint8_t* table) { Run(src, dst, n, table); }
void GammaTableRun(const uint16_t* src, uint16_t* dst, int64_t n, const uint16_t* table) { Run(src, dst, n, table); }
void GammaTableAC4(const uint8_t* src, uint8_t* dst, int64_t width, const uint8_t* table) {
    AC4(src, dst, width, table);
}
void GammaTableAC4(const uint16_t* src, uint16_t* dst, int64_t width, const uint16_t* table) {
    AC4(src, dst, width, table);
}

}  // namespace moxcc::base
