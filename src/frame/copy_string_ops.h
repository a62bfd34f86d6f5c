// The processor's repeated string move and store. They run with the
// direction flag clear (forward) and give the caller back its own flags.
// pushfq writes below the stack pointer, so the asm first steps over the
// 128-byte red zone that the compiler may be using there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace moxcc {
namespace {

// Moves `count` elements of E bytes forward; advances s and d past them.
template <int E>
inline void RepMovs(const uint8_t*& s, uint8_t*& d, size_t count) {
#define MOXCC_REP_MOVS(insn)                                                                  \
    __asm__ volatile("lea -128(%%rsp), %%rsp\n\tpushfq\n\tcld\n\trep " insn                   \
                     "\n\tpopfq\n\tlea 128(%%rsp), %%rsp"                                     \
                     : "+S"(s), "+D"(d), "+c"(count)                                          \
                     :                                                                        \
                     : "memory", "cc")
    if constexpr (E == 8) MOXCC_REP_MOVS("movsq");
    else if constexpr (E == 4) MOXCC_REP_MOVS("movsl");
    else if constexpr (E == 2) MOXCC_REP_MOVS("movsw");
    else MOXCC_REP_MOVS("movsb");
#undef MOXCC_REP_MOVS
}

// Stores `count` copies of the byte `value` forward from d.
inline void RepStosb(uint8_t* d, size_t count, uint8_t value) {
    __asm__ volatile("lea -128(%%rsp), %%rsp\n\tpushfq\n\tcld\n\trep stosb\n\tpopfq\n\tlea 128(%%rsp), %%rsp"
                     : "+D"(d), "+c"(count)
                     : "a"(value)
                     : "memory", "cc");
}

}  // namespace
}  // namespace moxcc
