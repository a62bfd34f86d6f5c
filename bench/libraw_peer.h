// LibRaw as a demosaicing peer: its whole dcraw_process() pipeline on an
// RGGB frame of 16-bit samples, on one thread (its OpenMP runtime is asked
// for one), in raw colour with no brightening, linear gamma, unit
// multipliers and 16-bit output; `userQual` picks the interpolation (1 VNG,
// 3 AHD). The pipeline around the interpolation is timed with it.
#pragma once

#if MOXBENCH_HAVE_LIBRAW
#include <dlfcn.h>
#include <libraw/libraw.h>

#include <cstdint>
#include <vector>

#include "bench_support.h"

namespace moxbench {

inline void RunLibRaw(benchmark::State& state, int w, int h, std::vector<uint16_t> samples, int userQual,
                      int64_t bytes = 0) {
    if (auto setThreads = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) setThreads(1);
    LibRaw raw;
    if (raw.open_bayer(reinterpret_cast<unsigned char*>(samples.data()), unsigned(2 * samples.size()), ushort(w),
                       ushort(h), 0, 0, 0, 0, 0, LIBRAW_OPENBAYER_RGGB, 0, 0, 0) != LIBRAW_SUCCESS ||
        raw.unpack() != LIBRAW_SUCCESS) {
        state.SkipWithError("LibRaw could not open the frame");
        return;
    }
    auto& p = raw.imgdata.params;
    p.user_qual = userQual;
    p.output_color = 0;
    p.no_auto_bright = 1;
    p.gamm[0] = p.gamm[1] = 1;
    for (float& m : p.user_mul) m = 1;
    p.output_bps = 16;
    Run(state, w, h, bytes, [&] { benchmark::DoNotOptimize(raw.dcraw_process()); });
}

}  // namespace moxbench
#endif
