// Base movers: 16-byte SSE2 operations, which every x86-64 processor runs.
#include <emmintrin.h>

#include "frame/copy_kernels.h"
#include "frame/copy_movers.h"

namespace moxcc::base {
namespace {

// Policy whose 32- and 64-byte units are arrays of 16-byte registers, which lets the shared movers
// cut rows just as they do for AVX-512.
struct Sse2Ops {
    template <int A>
    static __m128i Load(const uint8_t* s) {
        const auto* p = reinterpret_cast<const __m128i*>(s);
        // Promises of 32 or 64 imply 16, so they also select the aligned load, which faults if the
        // promise is false.
        if constexpr (A >= 16) return _mm_load_si128(p);
        else return _mm_loadu_si128(p);
    }
    template <int A>
    static void Store(uint8_t* d, __m128i v) {
        auto* p = reinterpret_cast<__m128i*>(d);
        if constexpr (A >= 16) _mm_store_si128(p, v);
        else _mm_storeu_si128(p, v);
    }

    template <int N>
    struct Regs {
        __m128i v[N / 16];
    };
    using R32 = Regs<32>;
    using R64 = Regs<64>;

    // Fills the whole array before returning, so Move32 and Move64 finish reading before StoreN
    // writes. For N = 64 the offsets are 0, 16, 32 and 48, which preserve 16-byte alignment.
    template <int N, int A = 1>
    static Regs<N> LoadN(const uint8_t* s) {
        Regs<N> r;
        for (int i = 0; i < N / 16; ++i) r.v[i] = Load<A>(s + 16 * i);
        return r;
    }
    template <int N, int A = 1>
    static void StoreN(uint8_t* d, const Regs<N>& r) {
        for (int i = 0; i < N / 16; ++i) Store<A>(d + 16 * i, r.v[i]);
    }

    static R32 Load32(const uint8_t* s) { return LoadN<32>(s); }
    static void Store32(uint8_t* d, const R32& r) { StoreN<32>(d, r); }
    static R64 Load64(const uint8_t* s) { return LoadN<64>(s); }
    static void Store64(uint8_t* d, const R64& r) { StoreN<64>(d, r); }

    template <int SA, int DA>
    static void Move32(const uint8_t* s, uint8_t* d) {
        StoreN<32, DA>(d, LoadN<32, SA>(s));
    }
    template <int SA, int DA>
    static void Move64(const uint8_t* s, uint8_t* d) {
        StoreN<64, DA>(d, LoadN<64, SA>(s));
    }
    template <int DA>
    static void Stream64(const uint8_t* s, uint8_t* d) {
        static_assert(DA >= 32);
        const R64 r = LoadN<64>(s);
        for (int i = 0; i < 4; ++i) _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16 * i), r.v[i]);
    }
};

}  // namespace

// Must expand inside moxcc::base: the extern declaration there gives the const table the external
// linkage that CopyKernelsFor needs.
MOXCC_DEFINE_COPY_KERNELS(Sse2Ops)

}  // namespace moxcc::base
