// The float twins' vector side for the avx512vbmi code path (see float_ops_kernels.inc).
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/intrinsics.h"
#include "common/float_ops.h"
#include "float_ops_vector.h"

namespace moxcc::avx512vbmi {
#include "common/float_ops_avx512.inc"
#include "float_ops_kernels.inc"
}  // namespace moxcc::avx512vbmi
