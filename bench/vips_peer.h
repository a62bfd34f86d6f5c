// libvips as a peer: started once for the whole run, on one thread
// (vips_concurrency_set(1)), with its operation cache off, so every timed
// call computes its output.
#pragma once

#if MOXBENCH_HAVE_VIPS
#include <vips/vips.h>

namespace moxbench {

// Whether libvips started; the first call starts it.
inline bool VipsStarted() {
    static const bool started = [] {
        if (VIPS_INIT("moxcc_bench")) return false;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        return true;
    }();
    return started;
}

}  // namespace moxbench
#endif
