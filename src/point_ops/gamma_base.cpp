// Gamma correction by table, base kernels: one sample at a time, ascending.
#include "point_ops/gamma_forms.h"

namespace moxcc::base {

using point_ops::gamma::Get;
using point_ops::gamma::Put;

namespace {
template <class T>
void Run(const T* src, T* dst, int64_t n, const T* table) {
    for (int64_t i = 0; i < n; ++i) Put(dst + i, table[Get(src + i)]);
}

template <class T>
void AC4(const T* src, T* dst, int64_t width, const T* table) {
    for (int64_t x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) Put(dst + 4 * x + c, table[Get(src + 4 * x + c)]);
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
