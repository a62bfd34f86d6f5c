// The pixel I/O test cases on the AVX-512 (F/CD/BW/DQ/VL) code path.
#include "common/pixel_io_avx512.h"

#include <cstring>

#include "pixel_io_cases.h"

namespace moxcc::avx512::pixel_io_test {
#include "pixel_io_cases.inc"
}  // namespace moxcc::avx512::pixel_io_test
