// The byte and plane copies against memcpy (and libyuv's plane copy where
// installed), 4 KiB to 64 MiB, single-threaded. Items are bytes, so the
// ratio table compares bytes per second.
#include <cstring>
#include <string>

#include "bench_support.h"
#include "frame/copy.h"

#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

// The largest entry, 67108864, still fits in the int32_t that ByteCopy takes as its length.
constexpr int64_t kSizes[] = {4 << 10, 64 << 10, 256 << 10, 1 << 20, 4 << 20, 16 << 20, 64 << 20};
constexpr int32_t kRowBytes = 4096;  // plane rows; steps leave a 64-byte gap so rows are not back to back
constexpr int32_t kStep = kRowBytes + 64;

// The shift drops any remainder, so sizes should be whole KiB or MiB. The report's sort recognises
// just these two suffixes.
std::string SizeName(int64_t n) {
    return n >= (1 << 20) ? std::to_string(n >> 20) + "MiB" : std::to_string(n >> 10) + "KiB";
}

// Counts bytes as items, where Run would count pixels; the ratio table reads the item rate.
template <class Op>
void Time(benchmark::State& state, int64_t bytes, Op&& op) {
    for (auto _ : state) {
        op();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Registers directly, because moxbench::Register would end the name in a width and height. The
// name keeps the same three parts, so the report can still split it.
void Add(const std::string& family, const std::string& impl, int64_t n,
         void (*body)(benchmark::State&, int64_t)) {
    benchmark::RegisterBenchmark((family + "/" + impl + "/" + SizeName(n)).c_str(),
                                 [body, n](benchmark::State& st) { body(st, n); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

void ByteCopyMoxcc(benchmark::State& st, int64_t n) {
    moxbench::Buffer src(n), dst(n);
    Time(st, n, [&] { moxcc::ByteCopy(src.data(), dst.data(), static_cast<int32_t>(n)); });
}

void ByteCopyMemcpy(benchmark::State& st, int64_t n) {
    moxbench::Buffer src(n), dst(n);
    Time(st, n, [&] { std::memcpy(dst.data(), src.data(), n); });
}

// A plane of n bytes: rows of kRowBytes with a gap (or one short row).
struct PlaneShape {
    int32_t w, h;
};
// 4 KiB gives one full row and 64 MiB gives 16384. A size that is not a multiple of 4096 would
// lose its remainder here while Time still counted it, so new sizes should be multiples.
PlaneShape ShapeOf(int64_t n) {
    return n < kRowBytes ? PlaneShape{static_cast<int32_t>(n), 1}
                         : PlaneShape{kRowBytes, static_cast<int32_t>(n / kRowBytes)};
}

void PlaneCopyMoxcc(benchmark::State& st, int64_t n) {
    const PlaneShape s = ShapeOf(n);
    // Allocates whole steps, gaps included, but Time is given n, so the gap bytes do not count
    // towards the rate.
    moxbench::Buffer src(int64_t{s.h} * kStep), dst(int64_t{s.h} * kStep);
    Time(st, n, [&] { moxcc::PlaneCopy(src.data(), kStep, dst.data(), kStep, RoiSize{s.w, s.h}); });
}

void PlaneCopyMemcpy(benchmark::State& st, int64_t n) {
    const PlaneShape s = ShapeOf(n);
    moxbench::Buffer src(int64_t{s.h} * kStep), dst(int64_t{s.h} * kStep);
    Time(st, n, [&] {
        // Copies row by row to skip the gaps, as a plane copy does; one memcpy over the whole
        // buffer would move 64 extra bytes per row.
        for (int32_t y = 0; y < s.h; ++y) {
            std::memcpy(dst.data() + ptrdiff_t{y} * kStep, src.data() + ptrdiff_t{y} * kStep, s.w);
        }
    });
}

#if MOXBENCH_HAVE_LIBYUV
void PlaneCopyLibyuv(benchmark::State& st, int64_t n) {
    const PlaneShape s = ShapeOf(n);
    moxbench::Buffer src(int64_t{s.h} * kStep), dst(int64_t{s.h} * kStep);
    Time(st, n, [&] { libyuv::CopyPlane(src.data(), kStep, dst.data(), kStep, s.w, s.h); });
}
#endif

}  // namespace

MOXBENCH_REGISTER(RegisterCopyBenchmarks) {
    // Every implementation gets the same n, so the size part of the names matches and the rows
    // pair up.
    for (int64_t n : kSizes) {
        Add("ByteCopy", "moxcc", n, ByteCopyMoxcc);
        Add("ByteCopy", "memcpy", n, ByteCopyMemcpy);
        Add("PlaneCopy", "moxcc", n, PlaneCopyMoxcc);
        Add("PlaneCopy", "memcpy", n, PlaneCopyMemcpy);
#if MOXBENCH_HAVE_LIBYUV
        Add("PlaneCopy", "libyuv", n, PlaneCopyLibyuv);
#endif
    }
}
