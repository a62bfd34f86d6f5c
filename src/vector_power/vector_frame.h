// The frame every vector routine of the vector power runs in: the checks, the
// floating-point environment of the call, and the protocol for rare lanes
// (lanes the vector arithmetic leaves to a scalar partner). The block walk
// itself is per code path (vector_frame.inc); everything here is scalar code
// shared by both paths.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "vector_power/vector_power.h"

namespace moxcc::vector_power {

// A scalar partner in one shape for all routines: the lane's loaded input,
// the exponent (ignored by one-argument routines), the lane's result place.
using LanePartner = int32_t (*)(const float* x, float e, float* out);

// The floating-point state of one call, from entry to exit.
class FpFrame {
public:
    // MXCSR: a control field (bits 6..15) other than 0x1F80 is replaced by it
    // for the call, the flags and the upper bits kept.
    FpFrame();
    // Masks the x87 exceptions, once per call, before the first rare lane.
    void PrepareX87();
    // Clears the x87 exception flags; restores the x87 control word if it was
    // changed; reloads the entry MXCSR if it was changed, else clears MXCSR
    // flags 0..4 when one is set (the precision flag stays).
    void Exit();

private:
    uint32_t entryMxcsr_;
    uint16_t x87Saved_ = 0, x87Scratch_ = 0;
    uint32_t restore_ = 0;  // bit 0: reload the x87 control word; bit 1: reload MXCSR
    bool x87Prepared_ = false;
};

// What a block walk needs for its rare lanes, and the running status.
struct RareLanes {
    LanePartner partner;
    float e;  // the exponent, for power partners
    const float* src;
    float* dst;
    ErrorHook hook;
    ErrorHookSlot* slot;
    FpFrame* fp;
    Status status = StatusOk;

    // The marked lanes of the block at element `base`, in ascending order:
    // in[] is the block as loaded, out[] its vector results (patched here);
    // lanes from `active` on are idle and never reach dst, the hook or the
    // status. A lane with a code is stored to dst, reported to the hook and
    // read back from dst.
    void Handle(int32_t base, int32_t active, const float* in, float* out, uint32_t mask);
};

// The scalar partners of vector_power.h in the partner shape: a one-argument
// routine's, and the power's (PowScalarSpecial on the loaded input).
template <int32_t (*Special)(const float*, float*)>
int32_t UnaryPartner(const float* x, float, float* out) {
    return Special(x, out);
}
inline int32_t PowPartner(const float* x, float e, float* out) { return PowScalarSpecial(*x, e, out); }

// The block walk of one routine on one code path.
using BlockWalk = void (*)(const float* src, float* dst, int32_t n, RareLanes& rare);

// The frame's checks: n < 1, then a null src, then a null dst.
inline Status CheckVectorArgs(const float* src, const float* dst, int32_t n) {
    if (n < 1) return StatusBadSize;
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    return StatusOk;
}

// A routine with rare lanes: checks, environment, the walk, exit, status.
Status RunFrame(const float* src, float* dst, int32_t n, float e, BlockWalk walk, LanePartner partner,
                ErrorHook hook, ErrorHookSlot* slot);

// A routine without rare lanes (fills, copies, product chains).
template <class Walk>
Status RunPlainFrame(const float* src, float* dst, int32_t n, Walk&& walk) {
    if (const Status s = CheckVectorArgs(src, dst, n); s != StatusOk) return s;
    FpFrame fp;
    walk();
    fp.Exit();
    return StatusOk;
}

// Keeps the MXCSR flags of the portable code's emulated vector arithmetic
// out of the caller's view: the vector code rounds with exceptions
// suppressed, so the portable twin restores the flags it found.
class FlagsKept {
public:
    FlagsKept();
    ~FlagsKept();
    FlagsKept(const FlagsKept&) = delete;
    FlagsKept& operator=(const FlagsKept&) = delete;

private:
    uint32_t saved_;
};

}  // namespace moxcc::vector_power
