// The frame of the vector routines: environment, rare lanes, checks.
#include "vector_power/vector_frame.h"

#include "frame/utility.h"

namespace moxcc::vector_power {

namespace {
constexpr uint32_t kControlField = 0xffc0u;  // DAZ, exception masks, rounding, FTZ
constexpr uint32_t kDefaultControl = 0x1f80u;
constexpr uint32_t kFlags0To4 = 0x1fu;  // invalid, denormal, divide-by-zero, overflow, underflow
constexpr uint32_t kReloadX87 = 1, kReloadMxcsr = 2;

// Keeps the compiler from moving floating-point work across a control-word access.
inline void Barrier() { __asm__ volatile("" ::: "memory"); }
}  // namespace

FpFrame::FpFrame() : entryMxcsr_(GetSseControl()) {
    // Only bits 6..15 are compared, so sticky flags alone never cause a reload. An entry value of
    // 0x9FE0 (FTZ, DAZ and the precision flag) becomes 0x1FA0: default control, flag kept.
    if ((entryMxcsr_ & kControlField) != kDefaultControl) {
        LoadSseControl((entryMxcsr_ & ~kControlField) | kDefaultControl);
        restore_ |= kReloadMxcsr;
    }
    Barrier();
}

void FpFrame::PrepareX87() {
    if (x87Prepared_) return;
    x87Prepared_ = true;
    if (MaskX87Exceptions(&x87Saved_, &x87Scratch_)) restore_ |= kReloadX87;
}

void FpFrame::Exit() {
    Barrier();
    // Flags are cleared before the caller's control word returns; an exception flag left pending
    // would trap at a later x87 instruction if that word unmasks it.
    ClearX87ExceptionFlags();
    if (restore_ & kReloadX87) LoadX87Control(x87Saved_);
    if (restore_ & kReloadMxcsr) {
        // Reloading the entry word also drops flags raised during the call.
        LoadSseControl(entryMxcsr_);
    } else if (const uint32_t m = GetSseControl(); m & kFlags0To4) {
        LoadSseControl(m & ~kFlags0To4);
    }
}

void RareLanes::Handle(int32_t base, int32_t active, const float* in, float* out, uint32_t mask) {
    fp->PrepareX87();
    for (int32_t j = 0; j < 16; ++j) {
        if (!(mask >> j & 1u)) continue;
        const int32_t code = partner(&in[j], e, &out[j]);
        // An idle lane still has its partner's value in out, but goes no further.
        if (code == 0 || j >= active) continue;
        const int32_t i = base + j;
        dst[i] = out[j];
        hook(code, i, src, src, dst, dst, slot);
        // Carries a value the hook changed in dst back into out.
        out[j] = dst[i];
        // Later codes overwrite earlier ones, so within a block the highest reporting lane wins.
        status = code;
    }
}

Status RunFrame(const float* src, float* dst, int32_t n, float e, BlockWalk walk, LanePartner partner,
                ErrorHook hook, ErrorHookSlot* slot) {
    // Checked before FpFrame exists, so a rejected call leaves the control words alone.
    if (const Status s = CheckVectorArgs(src, dst, n); s != StatusOk) return s;
    FpFrame fp;
    RareLanes rare{partner, e, src, dst, hook, slot, &fp};
    walk(src, dst, n, rare);
    fp.Exit();
    return rare.status;
}

FlagsKept::FlagsKept() : saved_(GetSseControl()) { Barrier(); }

FlagsKept::~FlagsKept() {
    Barrier();
    if (GetSseControl() != saved_) LoadSseControl(saved_);
}

}  // namespace moxcc::vector_power
