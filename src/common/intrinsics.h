// <immintrin.h> for the vector kernels. GCC 12 reports the deliberately
// undefined placeholder vectors inside its own AVX-512 intrinsics as
// uninitialised once they are inlined; the warning is silenced for the
// intrinsic headers only, so it still guards our own code.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
