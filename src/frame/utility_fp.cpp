// Floating-point control and status words, and double classification.
#include <xmmintrin.h>

#include <bit>
#include <cstring>

#include "frame/utility.h"

namespace moxcc {

namespace {

// x87 exception bits 0..5 and their portable flags.
constexpr uint32_t kExceptionMap[6] = {portable::kInvalid,  portable::kDenormal,  portable::kZeroDivide,
                                       portable::kOverflow, portable::kUnderflow, portable::kInexact};
// Together 0x1f3f: the bits a portable word can express. PortableToX87Control takes the other bits
// from `keep`.
constexpr uint32_t kX87Mapped = 0x3fu | 0x300u | 0xc00u | 0x1000u;  // masks, precision, rounding, infinity

// x87 precision field (bits 8..9) to portable and back: 3 is 64-bit, 2 is
// 53-bit, 0 is 24-bit; the reserved value 1 keeps a code of its own.
constexpr uint32_t kPrecisionToPortable[4] = {0x20000u, 0x30000u, 0x10000u, 0u};

// Searches the forward table, so the two directions cannot drift apart: 0x10000 is found at index
// 2. The table holds all four values of the two-bit field, so the fallback is reached only by
// input with bits outside that field.
inline uint32_t PrecisionToX87(uint32_t portablePrecision) {
    for (uint32_t pc = 0; pc < 4; ++pc) {
        if (kPrecisionToPortable[pc] == portablePrecision) return pc;
    }
    return 3;
}

inline uint32_t X87StatusWord() {
    uint16_t sw;
    // The no-wait form, which reads the status without first raising a pending exception.
    __asm__ volatile("fnstsw %0" : "=m"(sw));
    return sw;
}

inline void ClearX87Exceptions() { __asm__ volatile("fnclex" ::: "memory"); }

}  // namespace

uint32_t GetX87Control() {
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void LoadX87Control(uint32_t word) {
    // fldcw loads a 16-bit word from memory, so the upper half of `word` is dropped.
    const uint16_t cw = static_cast<uint16_t>(word);
    __asm__ volatile("fldcw %0" : : "m"(cw) : "memory");
}

uint32_t GetX87Status() { return X87StatusWord(); }

void ClearX87ExceptionFlags() { ClearX87Exceptions(); }

// Bits 16..31 of `word` must be clear, since loading a reserved MXCSR bit faults.
void LoadSseControl(uint32_t word) { _mm_setcsr(word); }

int32_t MaskX87Exceptions(uint16_t* saved, uint16_t* scratch) {
    __asm__ volatile("fnstcw %0" : "=m"(*saved));
    if ((*saved & 0x3fu) == 0x3fu) return 0;
    *scratch = static_cast<uint16_t>(*saved | 0x3fu);
    // The flags are cleared first because fldcw is a waiting instruction: an unmasked exception
    // still pending would be raised there. One asm statement keeps the pair together.
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(*scratch) : "memory");
    return 1;
}

uint32_t GetAndClearX87Status() {
    // The status must be read before the clear, which wipes the flags being returned.
    const uint32_t sw = X87StatusWord();
    ClearX87Exceptions();
    return sw;
}

uint32_t SetX87ControlBits(uint32_t value, uint32_t mask) {
    const uint32_t previous = GetX87Control();
    // Bits of `value` outside `mask` are ignored: 0x37f with value 0 and mask 0x300 becomes 0x07f,
    // and 0x37f is returned.
    LoadX87Control((previous & ~mask) | (value & mask));
    return previous;
}

void UpdateX87ControlBits(uint32_t value, uint32_t mask) {
    const uint32_t current = GetX87Control();
    // `value` is not masked here, so it must lie within `mask`; a stray bit would make the
    // comparison fail on every call and would be loaded too.
    if ((current & mask) != value) LoadX87Control((current & ~mask) | value);
}

uint32_t GetSseControl() { return _mm_getcsr(); }

uint32_t SetSseControlBits(uint32_t value, uint32_t mask) {
    const uint32_t previous = _mm_getcsr();
    // The sticky exception flags share this register, so they are written back as they were unless
    // `mask` covers them.
    _mm_setcsr((previous & ~mask) | (value & mask));
    return previous;
}

uint32_t ResetSseControl() {
    const uint32_t previous = _mm_getcsr();
    _mm_setcsr(0x1f80u);  // all exceptions masked, round to nearest, no FTZ or DAZ, flags clear
    return previous;
}

int32_t IsNan64(double x) {
    const uint64_t b = std::bit_cast<uint64_t>(x);
    // An all-ones exponent with a zero fraction is an infinity, which gives 0. Working on the
    // integer bits raises no floating-point flag, even for a signalling NaN.
    return ((b >> 52) & 0x7ffu) == 0x7ffu && (b & 0xfffffffffffffu) != 0 ? 1 : 0;
}

int32_t IsFinite64(double x) { return ((std::bit_cast<uint64_t>(x) >> 52) & 0x7ffu) != 0x7ffu ? 1 : 0; }

int32_t HasDenormalsAreZero() {
    alignas(16) uint8_t area[512];
    std::memset(area, 0, sizeof area);
    // fxsave needs a 512-byte area aligned to 16 bytes and faults on a misaligned one. The result
    // tells whether the mode is supported, not whether it is on.
    __asm__ volatile("fxsave %0" : "=m"(area));
    uint32_t mask;
    std::memcpy(&mask, area + 28, 4);  // the MXCSR mask field of the saved image
    return mask != 0 && (mask & 0x40u) ? 1 : 0;
}

// Serves both status flags and control masks, because the x87 keeps them in the same order in bits
// 0..5; higher bits are ignored. 0x05 gives 0x10 | 0x8 = 0x18.
uint32_t X87ExceptionsToPortable(uint32_t x87) {
    uint32_t p = 0;
    for (int i = 0; i < 6; ++i) {
        if (x87 & (1u << i)) p |= kExceptionMap[i];
    }
    return p;
}

uint32_t X87ControlToPortable(uint32_t x87) {
    // The rounding codes agree in both layouts, so that field only moves from bits 10..11 to 8..9.
    // 0x037f gives 0x8001f: six masks, nearest, 64-bit precision as 0.
    return X87ExceptionsToPortable(x87) | (((x87 >> 10) & 3u) << 8) | kPrecisionToPortable[(x87 >> 8) & 3u] |
           ((x87 & 0x1000u) ? portable::kInfinityControl : 0u);
}

uint32_t PortableToX87Control(uint32_t p, uint32_t keep) {
    // With `p` 0x8031f and `keep` 0x037f, 0x40 survives here, the masks add 0x3f, rounding 0xc00
    // and precision 0x300, giving 0xf7f.
    uint32_t x87 = keep & ~kX87Mapped & 0xffffu;
    for (int i = 0; i < 6; ++i) {
        if (p & kExceptionMap[i]) x87 |= 1u << i;
    }
    x87 |= ((p >> 8) & 3u) << 10;
    x87 |= PrecisionToX87(p & portable::kPrecisionMask) << 8;
    if (p & portable::kInfinityControl) x87 |= 0x1000u;
    return x87;
}

uint32_t SetX87ControlPortable(uint32_t value, uint32_t mask) {
    const uint32_t current = GetX87Control();
    // The merge is done in the portable layout. Selected bits of `value` with no x87 counterpart
    // stay in the returned word but are not loaded.
    const uint32_t merged = (value & mask) | (X87ControlToPortable(current) & ~mask);
    LoadX87Control(PortableToX87Control(merged, current));
    return merged;
}

uint32_t GetX87StatusPortable() { return X87ExceptionsToPortable(X87StatusWord()); }

uint32_t GetAndClearX87StatusPortable() { return X87ExceptionsToPortable(GetAndClearX87Status()); }

}  // namespace moxcc
