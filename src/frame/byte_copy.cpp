// The checked byte copy and its engine.
#include <emmintrin.h>

#include "frame/copy.h"
#include "frame/copy_kernels.h"
#include "frame/copy_paths.h"
#include "frame/copy_string_ops.h"

namespace moxcc {

namespace {
inline uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
}  // namespace

void CopyBytesStringMove(const uint8_t* src, uint8_t* dst, int32_t n) {
    // The widest element that both addresses can share an alignment for.
    const uintptr_t r = Address(src) ^ Address(dst);
    const int e = r % 8 == 0 ? 8 : r % 4 == 0 ? 4 : r % 2 == 0 ? 2 : 1;
    size_t left = static_cast<size_t>(n);
    if (e == 1) return RepMovs<1>(src, dst, left);
    // Single bytes up to dst's (and so src's) element boundary.
    for (size_t lead = (0 - Address(dst)) & static_cast<uintptr_t>(e - 1); lead > 0; --lead, --left) {
        *dst++ = *src++;
    }
    switch (e) {
        case 8: RepMovs<8>(src, dst, left / 8); break;
        case 4: RepMovs<4>(src, dst, left / 4); break;
        default: RepMovs<2>(src, dst, left / 2); break;
    }
    for (size_t rest = left % static_cast<size_t>(e); rest > 0; --rest) *dst++ = *src++;
}

uint8_t* ByteCopyLarge(const uint8_t* src, uint8_t* dst, int32_t len, Isa isa) {
    const CopyKernels& k = CopyKernelsFor(isa);  // which code: speed only
    switch (ChooseBytePath(len, Address(src), Address(dst), AskMaxCacheSize)) {
        case BytePath::kCopyBytes:
            k.copyBytes(src, dst, len);
            break;
        case BytePath::kStreaming: {
            // Ordinary stores up to a 64-byte boundary of dst, streamed blocks, the rest ordinary.
            const uint8_t* s = src;
            uint8_t* d = dst;
            int32_t n = len;
            if (const uint32_t mis = Address(d) & 63) {
                const int32_t head = static_cast<int32_t>(64 - mis);
                k.copyBytes(s, d, head);
                s += head, d += head, n -= head;
            }
            const int32_t bulk = n & ~63;
            k.copyBytesStreaming(s, d, bulk);
            if (n & 63) k.copyBytes(s + bulk, d + bulk, n & 63);
            _mm_sfence();
            break;
        }
        case BytePath::kStringMove:
            CopyBytesStringMove(src, dst, len);
            break;
        case BytePath::kBackward: {
            // dst just after src within the page: copy the ragged end, then
            // 64-byte blocks backward to a 64-byte aligned end, then the start.
            int32_t n = len;
            if (const int32_t t = static_cast<int32_t>(Address(dst + n) & 63)) {
                k.copyBytes(src + n - t, dst + n - t, t);
                n -= t;
            }
            const int32_t h = n & 63;
            k.copyBytesBackward(src + h, dst + h, n - h);
            if (h) k.copyBytes(src, dst, h);
            break;
        }
    }
    return dst;
}

Status ByteCopy(const uint8_t* src, uint8_t* dst, int32_t len, Isa isa) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    if (src == dst) return StatusOk;  // a block copied onto itself is already there
    ByteCopyLarge(src, dst, len, isa);  // short blocks go straight to CopyBytes
    return StatusOk;
}

}  // namespace moxcc
