// BGRA to packed CbYCr 4:2:2 and BGRA and BGR to planar YCbCr 4:2:2, beside libyuv's
// ARGBToUYVY / ARGBToI422 (libyuv "ARGB" is B, G, R, A in memory) and a
// single-thread memcpy moving the same number of bytes (read plus written).

#include "bench_support.h"
#include "frame/isa.h"
#include "moxcc.h"
#include "ycbcr_encode/cbycr422_forms.h"

#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

// Source 4 w h bytes read, destination 2 w h bytes written, in both families.
int64_t BytesMoved(int w, int h) { return int64_t{6} * w * h; }

}  // namespace

// Each body allocates and fills its buffers before calling Run, so the timed loop holds just the
// conversion and the memory clobber.
MOXBENCH_REGISTER(RegisterCbYCr422Bench) {
    moxbench::Register("CbYCr422Bgra", "moxcc", [](benchmark::State& st, int w, int h) {
        // The size_t factor comes first so that the whole product is computed in size_t. Buffer's
        // fill writes to both buffers, so their pages are already mapped when timing starts.
        moxbench::Buffer src(size_t{4} * w * h), dst(size_t{2} * w * h);
        moxbench::Run(st, w, h, BytesMoved(w, h), [&] {
            moxiBGRToCbYCr422_8u_AC4C2R(src.data(), 4 * w, dst.data(), 2 * w, {w, h});
        });
    });
    moxbench::Register("CbYCr422BgraHdtv", "moxcc", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t{4} * w * h), dst(size_t{2} * w * h);
        moxbench::Run(st, w, h, BytesMoved(w, h), [&] {
            moxiBGRToCbYCr422_709HDTV_8u_AC4C2R(src.data(), 4 * w, dst.data(), 2 * w, {w, h});
        });
    });
    moxbench::Register("Ycbcr422PlanarBgra", "moxcc", [](benchmark::State& st, int w, int h) {
        // At 127x61 a chroma plane gets 7747 / 2 + 61 = 3934 bytes. The extra h bytes leave room
        // even for rows rounded up to 64 samples, which would take 3904.
        moxbench::Buffer src(size_t{4} * w * h), y(size_t{1} * w * h), cb(size_t{1} * w * h / 2 + h),
            cr(size_t{1} * w * h / 2 + h);
        uint8_t* const planes[3] = {y.data(), cb.data(), cr.data()};
        const int32_t steps[3] = {w, w / 2, w / 2};
        moxbench::Run(st, w, h, BytesMoved(w, h),
                      [&] { moxiBGRToYCbCr422_8u_AC4P3R(src.data(), 4 * w, planes, steps, {w, h}); });
    });
    // Three-byte pixels to planar 4:2:2: 3 bytes read, 2 written.
    moxbench::Register("Ycbcr422PlanarBgr", "moxcc", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t{3} * w * h), y(size_t{1} * w * h), cb(size_t{1} * w * h / 2 + h),
            cr(size_t{1} * w * h / 2 + h);
        uint8_t* const planes[3] = {y.data(), cb.data(), cr.data()};
        const int32_t steps[3] = {w, w / 2, w / 2};
        // BytesMoved assumes four-byte source pixels, so the total for this family is spelled out.
        moxbench::Run(st, w, h, int64_t{5} * w * h,
                      [&] { moxiBGRToYCbCr422_8u_C3P3R(src.data(), 3 * w, planes, steps, {w, h}); });
    });
    // The family text must match the moxcc row exactly or the report cannot pair them. The number
    // must equal the bytes per pixel that the moxcc body passes to Run, 3 + 2 for BGR and 4 + 2
    // for BGRA; otherwise the two rows move different traffic.
    moxbench::RegisterCopyRate("Ycbcr422PlanarBgr", 5);
    moxbench::RegisterCopyRate("CbYCr422Bgra", 6);
    moxbench::RegisterCopyRate("CbYCr422BgraHdtv", 6);
    moxbench::RegisterCopyRate("Ycbcr422PlanarBgra", 6);
#if MOXBENCH_HAVE_LIBYUV
    moxbench::Register("CbYCr422Bgra", "libyuv", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t{4} * w * h), dst(size_t{2} * (w + 1) * h);
        // UYVY stores pixels in pairs, so an odd row is rounded up to a whole pair: width 127
        // gives a stride of 256, and 61 rows fill the 15616 bytes of dst exactly. An even width
        // keeps 2 w.
        const int dstStride = 2 * ((w + 1) & ~1);
        moxbench::Run(st, w, h, BytesMoved(w, h),
                      [&] { libyuv::ARGBToUYVY(src.data(), 4 * w, dst.data(), dstStride, w, h); });
    });
    moxbench::Register("Ycbcr422PlanarBgra", "libyuv", [](benchmark::State& st, int w, int h) {
        // Rounded up so that the last column of an odd width has its own chroma sample: 127 gives
        // 64.
        const int cw = (w + 1) / 2;
        moxbench::Buffer src(size_t{4} * w * h), y(size_t{1} * w * h), u(size_t{1} * cw * h), v(size_t{1} * cw * h);
        moxbench::Run(st, w, h, BytesMoved(w, h), [&] {
            libyuv::ARGBToI422(src.data(), 4 * w, y.data(), w, u.data(), cw, v.data(), cw, w, h);
        });
    });
#endif
}

// The Hdtv AC4 export's two implementations, driven directly, against the
// export: the gap at small sizes is the export's processor question.
MOXBENCH_REGISTER(RegisterCbYCr422HdtvPaths) {
    // Both rows carry the export's family name, so the table sets the export against each of them.
    // A ratio below 1 means the forced path outran the export at that size.
    for (bool vbmi : {false, true}) {
        moxbench::Register("CbYCr422BgraHdtv", vbmi ? "kernel-vbmi" : "kernel-avx512",
                           [vbmi](benchmark::State& st, int w, int h) {
                               moxbench::Buffer src(size_t{4} * w * h), dst(size_t{2} * w * h);
                               // Built once outside the timed loop, with the same row steps as the
                               // export's benchmark, so both walk the same memory layout.
                               const moxcc::ycbcr_encode::CbYCr422Image img = {
                                   .src = moxcc::Interleaved<const uint8_t>(src.data(), 4 * w),
                                   .dst = moxcc::Interleaved(dst.data(), 2 * w),
                                   .width = w,
                                   .height = h};
                               moxbench::Run(st, w, h, BytesMoved(w, h), [&] {
                                   moxcc::ycbcr_encode::BGRToCbYCr422_709HDTV_8u_AC4C2R(img, vbmi, moxcc::HostIsa());
                               });
                           });
    }
}
