// Base pixel I/O: samples and pixels between memory and scalar values, at
// any byte address, for base kernels and for the scalar parts (tails, apart
// pixels) of vector kernels.
//
// Exports that add byte steps to byte addresses as they are let a row of
// 16-bit, 32-bit or 64-bit samples start on any byte (a float step of 13
// bytes), so base code moves every wider sample by memcpy; the compiler
// turns each into one plain load or store.
//
//   LoadSample(row, i)           sample i of a row of T (i in samples, the
//                                byte offset formed in 64 bits); i defaults
//                                to 0: the sample at row;
//   StoreSample(row, i, v)       writes it; StoreSample(p, v) at p;
//   LoadSampleAt<T>(bytes, i)    the same on a row held as bytes;
//   StoreSampleAt<T>(bytes, i, v)
//   LoadSamples<K>(p)            K consecutive samples from p (std::array);
//   StoreSamples(p, v)           K consecutive samples to p;
//   LoadPixel<kChannels>(row, x) the first three samples of interleaved
//                                pixel x (kChannels 3 or 4);
//   StorePixel<kChannels, F>(row, x, v[, value])
//                                writes three samples of pixel x, then for
//                                four channels the fourth by the rule F;
//   PixelByPixel, BlockByBlock   a form over pixels [x0, x1) of interleaved
//                                rows, in a documented order of reads and
//                                writes (below).
//
// Fourth is the rule of an AC4 destination's fourth sample, shared with the
// vector pixel I/O (pixel_io_avx512.h): kKeep leaves it as it is, kZero
// writes 0, kValue writes the value given to the store.
//
// Included by ISA files too: every function is always inlined and lives in
// an unnamed namespace, so no out-of-line copy is shared between code paths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace moxcc {

// What an AC4 store writes as the fourth sample of each pixel.
enum class Fourth {
    kKeep,   // leaves it as it is (the store skips those bytes)
    kZero,   // writes 0
    kValue,  // writes the value given to the store
};

namespace {

#define MOXCC_SAMPLE_IO [[gnu::always_inline]] inline

template <class T>
MOXCC_SAMPLE_IO T LoadSampleAt(const void* bytes, int64_t i = 0) {
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(bytes) + i * int64_t{sizeof(T)}, sizeof v);
    return v;
}
template <class T>
MOXCC_SAMPLE_IO void StoreSampleAt(void* bytes, int64_t i, T v) {
    std::memcpy(static_cast<unsigned char*>(bytes) + i * int64_t{sizeof(T)}, &v, sizeof v);
}

template <class T>
MOXCC_SAMPLE_IO T LoadSample(const T* row, int64_t i = 0) {
    return LoadSampleAt<T>(row, i);
}
template <class T>
MOXCC_SAMPLE_IO void StoreSample(T* row, int64_t i, T v) {
    StoreSampleAt<T>(row, i, v);
}
template <class T>
MOXCC_SAMPLE_IO void StoreSample(T* p, T v) {
    StoreSampleAt<T>(p, 0, v);
}

template <int K, class T>
MOXCC_SAMPLE_IO std::array<T, K> LoadSamples(const T* p) {
    std::array<T, K> v;
    std::memcpy(v.data(), p, sizeof v);
    return v;
}
template <class T, size_t K>
MOXCC_SAMPLE_IO void StoreSamples(T* p, const std::array<T, K>& v) {
    std::memcpy(p, v.data(), sizeof v);
}

template <int kChannels, class T>
MOXCC_SAMPLE_IO std::array<T, 3> LoadPixel(const T* row, int64_t x) {
    static_assert(kChannels == 3 || kChannels == 4);
    return LoadSamples<3>(row + x * kChannels);
}
template <int kChannels, Fourth F = Fourth::kKeep, class T>
MOXCC_SAMPLE_IO void StorePixel(T* row, int64_t x, const std::array<T, 3>& v, T value = T{}) {
    static_assert(kChannels == 3 || kChannels == 4);
    T* p = row + x * kChannels;
    StoreSamples(p, v);
    if constexpr (kChannels == 4 && F != Fourth::kKeep) StoreSample(p, 3, F == Fourth::kZero ? T{0} : value);
}

// Pixels [x0, x1) of interleaved rows, dst pixel x = form(the three source
// samples of pixel x) (form returns std::array<D, 3>; the fourth by F). The
// order of reads and writes shows when source and destination share memory:
//   PixelByPixel      the three samples of a pixel are read before any of
//                     its results is written;
//   BlockByBlock<kB>  blocks of kB pixels from x0 (the last one shorter):
//                     every sample of a block is read before any result of
//                     the block is written, as a vector kernel's block does.
template <int kSrcChannels, int kDstChannels, Fourth F = Fourth::kKeep, class S, class D, class Form>
MOXCC_SAMPLE_IO void PixelByPixel(const S* src, D* dst, int64_t x0, int64_t x1, Form&& form) {
    for (int64_t x = x0; x < x1; ++x) {
        const std::array<S, 3> s = LoadPixel<kSrcChannels>(src, x);
        StorePixel<kDstChannels, F>(dst, x, form(s[0], s[1], s[2]));
    }
}
template <int kBlock, int kSrcChannels, int kDstChannels, Fourth F = Fourth::kKeep, class S, class D, class Form>
MOXCC_SAMPLE_IO void BlockByBlock(const S* src, D* dst, int64_t x0, int64_t x1, Form&& form) {
    for (int64_t b = x0; b < x1; b += kBlock) {
        const int n = static_cast<int>(x1 - b < kBlock ? x1 - b : kBlock);
        std::array<S, 3> in[kBlock];
        for (int i = 0; i < n; ++i) in[i] = LoadPixel<kSrcChannels>(src, b + i);
        for (int i = 0; i < n; ++i) StorePixel<kDstChannels, F>(dst, b + i, form(in[i][0], in[i][1], in[i][2]));
    }
}

#undef MOXCC_SAMPLE_IO

}  // namespace
}  // namespace moxcc
