// The pixel I/O test cases on the VBMI code path: the byte layouts through
// vpermb / vpermt2b.
#include "common/pixel_io_avx512.h"

#include <cstring>

#include "pixel_io_cases.h"

namespace moxcc::avx512vbmi::pixel_io_test {
#include "pixel_io_cases.inc"
}  // namespace moxcc::avx512vbmi::pixel_io_test
