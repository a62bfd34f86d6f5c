// Every 8-bit colour through an export's driver: base code against every
// vector code path on both VBMI answers where the export asks (R, G, B in the first three samples;
// a fourth sample, where there is one, random). Name the tests that call it
// ...Exhaustive... (the emulated CI run leaves them out); under the
// sanitizers 2^18 colours run.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/family_harness.h"

namespace moxtest {

// Every 8-bit colour, in rows of `width` pixels: pixel i of the image (rows
// one after another) holds colour i mod 2^24 as R = bits 16..23, G = bits
// 8..15, B = bits 0..7. A width below the forms' block size puts every colour
// in the per-pixel form, 4096 every colour in the block form.
template <class D>
void ExpectAllColoursAlike(const ExportCase<uint8_t, D>& e, int width = 4096) {
    if (VectorIsas().empty()) GTEST_SKIP() << "no vector code path on this processor";
#if defined(__SANITIZE_ADDRESS__)
    const int64_t colours = int64_t{1} << 18;
#else
    const int64_t colours = int64_t{1} << 24;
#endif
    const int srcCh = e.src.planes.at(0).channels, dstCh = e.dst.planes.at(0).channels;
    const int64_t rows = (colours + width - 1) / width, pixels = rows * width;
    std::vector<uint8_t> src(pixels * srcCh);
    Random rng(17);
    for (int64_t i = 0; i < pixels; ++i) {
        // Under the sanitizers a sample of colours spread over the cube.
        const uint32_t c = colours == (int64_t{1} << 24) ? uint32_t(i) : uint32_t(i * 63 + (i >> 7));
        uint8_t* p = &src[i * srcCh];
        p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
        for (int k = 3; k < srcCh; ++k) p[k] = rng.Byte();
    }
    std::vector<D> ref(pixels * dstCh), got(pixels * dstCh);
    const auto run = [&](std::vector<D>& dst, moxcc::Isa isa) {
        std::memset(dst.data(), 0x5a, dst.size() * sizeof(D));
        Call<uint8_t, D> c;
        c.src[0] = src.data();
        c.dst[0] = dst.data();
        c.srcSteps[0] = width * srcCh;
        c.dstSteps[0] = static_cast<int32_t>(width * dstCh * sizeof(D));
        c.srcStepsL[0] = c.srcSteps[0];
        c.dstStepsL[0] = c.dstSteps[0];
        c.roi = {width, static_cast<int32_t>(rows)};
        (void)e.drive(c, isa);
    };
    // Exports that do not ask for VBMI give the same on both answers.
    for (bool vbmi : {false, true}) {
        if (vbmi && e.vbmiQueries == 0) continue;
        ScopedVbmiAnswer answer(vbmi);
        run(ref, moxcc::Isa::kBase);
        for (moxcc::Isa isa : VectorIsas()) {
            run(got, isa);
            if (got == ref) continue;
            for (size_t i = 0; i < got.size(); ++i) {
                if (got[i] == ref[i]) continue;
                const uint8_t* s = &src[i / dstCh * srcCh];
                ADD_FAILURE() << e.name << " " << IsaName(isa) << (vbmi ? " VBMI" : " generic") << " width " << width
                              << ": colour " << int(s[0]) << ", " << int(s[1]) << ", " << int(s[2]) << " (pixel "
                              << i / dstCh % width << " of its row) channel " << i % dstCh << ": got "
                              << int64_t(got[i]) << ", expected " << int64_t(ref[i]);
                break;
            }
        }
    }
}

}  // namespace moxtest
