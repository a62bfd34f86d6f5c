// Benchmark registration: every family registers its runs under
// "<family>/<impl>/<W>x<H>", impl "moxcc" or a peer's name. The report ends
// with the ratio moxcc/peer (megapixels per second) for every pair.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace moxbench {

struct Size {
    int w, h;
};

// The sizes every family reports; the small odd one shows tail cost.
inline const std::vector<Size>& Sizes() {
    static const std::vector<Size> s = {{1920, 1080}, {3840, 2160}, {127, 61}};
    return s;
}

// Camera frame sizes, which the demosaicing families report instead.
inline const std::vector<Size>& FrameSizes() {
    static const std::vector<Size> s = {{1920, 1080}, {3840, 2160}, {4000, 3000}};
    return s;
}

using Body = std::function<void(benchmark::State&, int w, int h)>;

// Registers `body` at every size (the usual ones unless `sizes` is given); it
// sets items (pixels) processed itself via Run().
void Register(const std::string& family, const std::string& impl, Body body,
              const std::vector<Size>& sizes = Sizes());

// The memory-rate yardstick of a family, registered as impl "memcpy": a
// single-thread memcpy of half the bytes the conversion reads plus writes
// (`trafficBytesPerPixel` per pixel), so both move the same traffic and the
// report's ratio is the conversion's share of the copy rate.
void RegisterCopyRate(const std::string& family, double trafficBytesPerPixel,
                      const std::vector<Size>& sizes = Sizes());

// Times `op` in the loop and reports w*h items per iteration, plus `bytes`
// moved per iteration when nonzero.
template <class Op>
void Run(benchmark::State& state, int w, int h, int64_t bytes, Op&& op) {
    for (auto _ : state) {
        op();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
    if (bytes) state.SetBytesProcessed(state.iterations() * bytes);
}

// A 64-byte aligned, zero-initialised buffer filled with a pattern.
class Buffer {
public:
    explicit Buffer(size_t n) : n_(n) {
        p_ = static_cast<uint8_t*>(std::aligned_alloc(64, (n + 63) / 64 * 64));
        for (size_t i = 0; i < n; ++i) p_[i] = static_cast<uint8_t>(i * 131 + (i >> 8) * 7);
    }
    ~Buffer() { std::free(p_); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    uint8_t* data() const { return p_; }
    size_t size() const { return n_; }

private:
    uint8_t* p_;
    size_t n_;
};

}  // namespace moxbench

// Registers a family's benchmarks at load time.
#define MOXBENCH_REGISTER(name) \
    static void name();         \
    [[maybe_unused]] static const int name##_registered = (name(), 0); \
    static void name()
