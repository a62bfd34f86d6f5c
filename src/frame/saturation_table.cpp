#include "frame/saturation_table.h"

namespace moxcc {

namespace {
constexpr std::array<uint8_t, kSaturationTableSize> MakeSaturationTable() {
    std::array<uint8_t, kSaturationTableSize> t{};
    for (int i = 0; i < kSaturationTableSize; ++i) t[i] = Clamp8(i - kSaturationTableZero);
    return t;
}
}  // namespace

// Generated at compile time: read-only data, never written at run time.
alignas(64) constinit const std::array<uint8_t, kSaturationTableSize> SaturationTable8u =
    MakeSaturationTable();

}  // namespace moxcc
