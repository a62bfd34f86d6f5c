// The 14-bit estimates from the significand tables read off the instruction.
#include "vector_power/estimates.h"

#include <bit>

#include "vector_power/estimate_tables.h"

namespace moxcc::vector_power {

namespace {

constexpr uint32_t kSign = 0x80000000u, kInf = 0x7f800000u, kQuietBit = 0x400000u;

// Entry i of a grouped significand table.
inline uint32_t Significand(const EstimateGroup* groups, uint32_t i) {
    const EstimateGroup& g = groups[i >> 6];
    const uint64_t below = (uint64_t{1} << (i & 63)) - 1;
    return g.first - static_cast<uint32_t>(std::popcount(g.ones & below)) -
           2 * static_cast<uint32_t>(std::popcount(g.twos & below));
}

// |x| as a biased exponent (below 1 for denormals) and a 23-bit fraction.
struct Unpacked {
    int32_t exponent;
    uint32_t fraction;
};
inline Unpacked Unpack(uint32_t a) {
    const int32_t e = static_cast<int32_t>(a >> 23);
    uint32_t f = a & 0x7fffffu;
    if (e != 0) return {e, f};
    const int shift = std::countl_zero(f) - 8;  // brings the leading one to bit 23
    f <<= shift;
    return {1 - shift, f & 0x7fffffu};
}

// sign | a result with biased exponent `field` and 24-bit significand `sig`
// (leading one at bit 23): infinity above the range, a denormal below it
// (the shifted-out bits are zero: estimates carry 16 fraction bits).
inline uint32_t Pack(uint32_t sign, int32_t field, uint32_t sig) {
    if (field >= 255) return sign | kInf;
    if (field <= 0) return sign | (sig >> (1 - field));
    return sign | (static_cast<uint32_t>(field) << 23) | (sig & 0x7fffffu);
}

}  // namespace

uint32_t Rcp14Bits(uint32_t x) {
    const uint32_t sign = x & kSign, a = x & ~kSign;
    if (a > kInf) return x | kQuietBit;
    if (a == kInf) return sign;
    if (a == 0) return sign | kInf;
    const Unpacked u = Unpack(a);
    if (u.fraction == 0) return Pack(sign, 254 - u.exponent, 0x800000u);  // a power of two: exact
    return Pack(sign, 253 - u.exponent, Significand(kRcp14Groups, u.fraction >> 7) << 7);
}

uint32_t Rsqrt14Bits(uint32_t x) {
    const uint32_t sign = x & kSign, a = x & ~kSign;
    if (a > kInf) return x | kQuietBit;
    if (a == 0) return sign | kInf;
    if (sign) return 0xffc00000u;  // the default NaN
    if (a == kInf) return 0;
    const Unpacked u = Unpack(a);
    const int32_t k = u.exponent - 127;  // x = m * 2^k
    const bool odd = (k & 1) != 0;
    if (!odd && u.fraction == 0) return Pack(0, 127 - k / 2, 0x800000u);  // an even power of two: exact
    const EstimateGroup* table = odd ? kRsqrt14OddGroups : kRsqrt14EvenGroups;
    return Pack(0, 126 - (k >> 1), Significand(table, u.fraction >> 8) << 7);
}

}  // namespace moxcc::vector_power
