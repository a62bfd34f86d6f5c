// Colour twist, AVX-512 VBMI kernels: the 3x4 rows of 8u samples
// (twist_avx512_rows.inc), whose three- and four-byte pixels move by byte
// permutes here (C3 rows in whole lines, streamed or not). Same bytes as the
// other code paths.
#include <cmath>

#include "common/intrinsics.h"
#include "common/float_ops.h"
#include "common/pixel_io_avx512.h"
#include "common/require_avx512vbmi.h"
#include "point_ops/twist_forms.h"

namespace moxcc::avx512vbmi {
namespace {

#include "common/float_ops_avx512.inc"

}  // namespace

#include "point_ops/twist_avx512_rows.inc"

template void ColorTwistRow<uint8_t, TwistLayout::kC3>(const uint8_t* const*, uint8_t* const*, int64_t,
                                                       const TwistColumns&);
template void ColorTwistRow<uint8_t, TwistLayout::kAC4>(const uint8_t* const*, uint8_t* const*, int64_t,
                                                        const TwistColumns&);
template void ColorTwistRow<uint8_t, TwistLayout::kP3>(const uint8_t* const*, uint8_t* const*, int64_t,
                                                       const TwistColumns&);
template void ColorTwistRow<uint8_t, TwistLayout::kC3, true>(const uint8_t* const*, uint8_t* const*, int64_t,
                                                             const TwistColumns&);

}  // namespace moxcc::avx512vbmi
