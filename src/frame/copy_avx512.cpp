// AVX-512 movers: 32-byte and 64-byte operations; the same bytes as base.
#include "common/intrinsics.h"

#include "frame/copy_kernels.h"
#include "frame/copy_movers.h"

namespace moxcc::avx512 {
namespace {

// Policy behind the kernels picked for Isa::kAvx512 and above. The forms templated on alignment
// use faulting aligned instructions only where the caller's promise covers the full register
// width.
struct Avx512Ops {
    using R32 = __m256i;
    using R64 = __m512i;

    static R32 Load32(const uint8_t* s) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)); }
    static void Store32(uint8_t* d, R32 v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v); }
    static R64 Load64(const uint8_t* s) { return _mm512_loadu_si512(s); }
    static void Store64(uint8_t* d, R64 v) { _mm512_storeu_si512(d, v); }

    template <int A>
    static R32 Load32A(const uint8_t* s) {
        // A promise of 16, which CopyBlocks256<V, 16> makes, is too weak for a 32-byte aligned
        // load and takes the unaligned one.
        if constexpr (A >= 32) return _mm256_load_si256(reinterpret_cast<const __m256i*>(s));
        else return Load32(s);
    }
    template <int A>
    static void Store32A(uint8_t* d, R32 v) {
        if constexpr (A >= 32) _mm256_store_si256(reinterpret_cast<__m256i*>(d), v);
        else Store32(d, v);
    }

    template <int SA, int DA>
    static void Move32(const uint8_t* s, uint8_t* d) {
        Store32A<DA>(d, Load32A<SA>(s));
    }
    template <int SA, int DA>
    static void Move64(const uint8_t* s, uint8_t* d) {
        if constexpr (DA >= 64) {
            const R64 v = SA >= 64 ? _mm512_load_si512(s) : Load64(s);
            _mm512_store_si512(d, v);
        } else if constexpr (DA >= 32) {
            // Two aligned halves rather than one store split across cache lines.
            const R32 a = Load32A<SA>(s), b = Load32A<SA>(s + 32);
            // Both halves are already in registers, so this store cannot alter bytes still to be
            // read when s and d overlap.
            Store32A<32>(d, a);
            Store32A<32>(d + 32, b);
        } else {
            Store64(d, Load64(s));
        }
    }
    template <int DA>
    static void Stream64(const uint8_t* s, uint8_t* d) {
        static_assert(DA >= 32);
        // A 64-byte streaming store faults off a 64-byte boundary, so a destination known only to
        // 32, as in CopyBytesStreamingT, gets two 32-byte ones. No fence is issued here;
        // PlaneCopyDispatch adds one after the whole plane.
        if constexpr (DA >= 64) {
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d), Load64(s));
        } else {
            const R32 a = Load32(s), b = Load32(s + 32);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d), a);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32), b);
        }
    }
};

}  // namespace

MOXCC_DEFINE_COPY_KERNELS(Avx512Ops)

}  // namespace moxcc::avx512
