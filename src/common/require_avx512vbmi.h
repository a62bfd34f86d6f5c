// Included first by every header and .inc file that holds VBMI code (see
// require_avx512.h): such code compiles only in *_avx512vbmi.cpp files.
#include "common/require_avx512.h"
#if !defined(__AVX512VBMI__) || !defined(__AVX512VBMI2__) || !defined(__AVX512VNNI__)
#error "AVX-512 VBMI code: include this only from *_avx512vbmi.cpp files"
#endif
