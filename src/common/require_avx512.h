// Included first by every header and .inc file that holds AVX-512 code: such
// code compiles only in *_avx512.cpp and *_avx512vbmi.cpp files, which get
// the ISA flags by file name. A base file that includes one fails here,
// instead of compiling and linking vector code that base callers may run.
// Only preprocessor lines, no include guard: an .inc may include this inside
// a namespace, and every inclusion checks again.
#if !defined(__AVX512F__) || !defined(__AVX512CD__) || !defined(__AVX512BW__) || !defined(__AVX512DQ__) || \
    !defined(__AVX512VL__)
#error "AVX-512 code: include this only from *_avx512.cpp or *_avx512vbmi.cpp files"
#endif
