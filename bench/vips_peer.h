// libvips as a peer: started once, on one thread, without its operation
// cache, so every iteration does the whole work.
#pragma once

#if MOXBENCH_HAVE_VIPS
#include <vips/vips.h>

namespace moxbench {

// True once libvips runs on one thread; false if it failed to start.
inline bool VipsReady() {
    static const bool ready = [] {
        if (VIPS_INIT("moxcc_bench")) return false;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        return true;
    }();
    return ready;
}

}  // namespace moxbench
#endif
