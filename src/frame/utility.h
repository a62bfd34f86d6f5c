// Small utility routines beside the copies: memory fills, processor probes,
// timestamp reads, floating-point control words and double classification.
// Nothing in the library depends on them.
#pragma once

#include <cstdint>

#include "common/cpuid.h"

namespace moxcc {

// ------------------------------------------------------------------ fills
// Counts are element counts; a count below 1 stores nothing.

// n copies of `value` from dst (any address; an odd one is filled element by element).
void* FillWords16(uint16_t value, void* dst, int32_t n);
// n bytes of `value`.
uint8_t* FillBytes(uint8_t value, uint8_t* dst, int32_t n);
// n zero bytes.
uint8_t* ZeroBytes(uint8_t* dst, int32_t n);
// n zero bytes by the processor's repeated string store.
void ZeroBytesStringStore(uint8_t* dst, int32_t n);

// ----------------------------------------------------------------- probes
// Where the processor's identification words come from; tests substitute their own.
struct CpuSource {
    cpu::CpuidRegs (*cpuid)(uint32_t leaf, uint32_t subleaf);
    uint64_t (*xcr0)();  // read only when the OS says it saves extended state
};
inline constexpr CpuSource kThisCpu{&cpu::Cpuid, &cpu::ReadXcr0};

int32_t ProbeCpuidPresent();  // every x86-64 processor has the instruction
int32_t HasTsc(const CpuSource& c = kThisCpu);
int32_t HasMmx(const CpuSource& c = kThisCpu);
int32_t HasSse(const CpuSource& c = kThisCpu);
int32_t HasSse2(const CpuSource& c = kThisCpu);
int32_t HasHyperThreading(const CpuSource& c = kThisCpu);
int32_t HasSse3(const CpuSource& c = kThisCpu);
int32_t HasLongMode(const CpuSource& c = kThisCpu);
int32_t HasSsse3(const CpuSource& c = kThisCpu);
int32_t HasSse41(const CpuSource& c = kThisCpu);
int32_t HasSse42(const CpuSource& c = kThisCpu);
int32_t HasMovbe(const CpuSource& c = kThisCpu);
int32_t HasAvxEnabled(const CpuSource& c = kThisCpu);
int32_t HasAvx512StateEnabled(const CpuSource& c = kThisCpu);
int32_t MaxCoresPerPackage(const CpuSource& c = kThisCpu);
// 1 when the vendor identification text is kExpectedVendor.
inline constexpr char kExpectedVendor[] = "GenuineIntel";
int32_t IsExpectedVendor(const CpuSource& c = kThisCpu);

// What ReadProcessorInfo fills; flags are 0 or 1, read as the probes above.
struct ProcessorInfo {
    int32_t family;         // leaf 1 EAX bits 8..11
    int32_t model;          // bits 4..7
    int32_t stepping;       // bits 0..3
    int32_t processorType;  // bits 12..13
    int32_t featuresEdx;    // leaf 1 EDX
    int32_t leaf2Eax;
    int32_t leaf2Edx;
    int32_t mmx;
    int32_t notWritten;  // left as the caller set it
    int32_t sse;
    int32_t sse2;
    int32_t hyperThreading;
    int32_t sse3;
    int32_t longMode;
    int32_t ssse3;
    int32_t coresPerPackage;
    int32_t sse41;
    int32_t sse42;
    int32_t extendedFamily;  // leaf 1 EAX bits 20..27
    int32_t extendedModel;   // bits 16..19
    int32_t movbe;
    int32_t avx;          // leaf 1 ECX bit 28
    int32_t osxsave;      // leaf 1 ECX bit 27
};
static_assert(sizeof(ProcessorInfo) == 23 * 4);
void ReadProcessorInfo(ProcessorInfo* info, const CpuSource& c = kThisCpu);

// The value of the first (key, value) pair of `table` whose key (low byte of
// the first word) is among the cache descriptor bytes of identification
// leaf 2; the table ends with a pair whose first word is 0. 0xffffffff when
// leaf 2 needs more than one run, gives no descriptor, or nothing matches.
uint32_t LookupCacheDescriptor(const uint32_t* table, const CpuSource& c = kThisCpu);

// ------------------------------------------------------------- timestamps
uint64_t ReadTimestamp();
uint64_t ReadTimestampSerialiseThenOrdered();  // serialise, then the ordered read
uint64_t ReadTimestampOrderedThenSerialise();
uint64_t ReadTimestampSerialiseThenRead();     // serialise, then the ordinary read
uint64_t ReadTimestampReadThenSerialise();

// --------------------------------------------------------- floating point
// x87 words are 16 bits, returned zero-extended; the SIMD word is MXCSR.

uint32_t ResetSseControl();                                   // loads 0x1f80, returns the previous word
uint32_t SetX87ControlBits(uint32_t value, uint32_t mask);    // returns the previous word
uint32_t GetX87Control();
uint32_t GetX87Status();
uint32_t GetAndClearX87Status();                              // then clears the exception flags
uint32_t SetSseControlBits(uint32_t value, uint32_t mask);    // returns the previous word
uint32_t GetSseControl();
int32_t IsNan64(double x);
int32_t IsFinite64(double x);  // zeros and denormals are finite
int32_t HasDenormalsAreZero();  // the saved MXCSR mask field is nonzero with bit 6 set
void UpdateX87ControlBits(uint32_t value, uint32_t mask);  // loads only when (current & mask) != value
void LoadX87Control(uint32_t word);
void ClearX87ExceptionFlags();          // FNCLEX: the pending x87 exception flags
void LoadSseControl(uint32_t word);     // loads `word` as MXCSR
// Stores the x87 control word through `saved`. When its six exception masks
// (bits 0..5) are all set, returns 0 and changes nothing; otherwise writes
// the word with them set through `scratch`, clears the pending x87
// exceptions, loads that word and returns 1 (the caller reloads *saved later).
int32_t MaskX87Exceptions(uint16_t* saved, uint16_t* scratch);

// The portable control layout: exception flags (and, in the control
// direction, their masks), rounding, precision and infinity control.
namespace portable {
inline constexpr uint32_t kInvalid = 0x10, kDenormal = 0x80000, kZeroDivide = 0x8, kOverflow = 0x4,
                          kUnderflow = 0x2, kInexact = 0x1;
inline constexpr uint32_t kRoundMask = 0x300;           // 0 nearest, 0x100 down, 0x200 up, 0x300 toward zero
inline constexpr uint32_t kPrecisionMask = 0x30000;     // 0: 64-bit, 0x10000: 53-bit, 0x20000: 24-bit
inline constexpr uint32_t kInfinityControl = 0x40000;
}  // namespace portable

uint32_t X87ExceptionsToPortable(uint32_t x87);
uint32_t X87ControlToPortable(uint32_t x87);
// The x87 control word for a portable one; x87 bits the layout lacks come from `keep`.
uint32_t PortableToX87Control(uint32_t portable, uint32_t keep);

uint32_t SetX87ControlPortable(uint32_t value, uint32_t mask);  // returns the merged portable word
uint32_t GetX87StatusPortable();
uint32_t GetAndClearX87StatusPortable();

}  // namespace moxcc
