// The checks and the clip and cut shared by both AHD exports.
#include "demosaic_ahd/ahd_cut.h"

#include <algorithm>

#include "common/checks.h"
#include "demosaic_ahd/ahd_forms.h"

namespace moxcc::ahd {

Status AhdCheckArgs(const void* src, const void* dst, RoiSize srcSize, CfaGrid grid, const void* buffer) {
    // A null scratch area is refused too, after the documented checks and
    // also when the clip would be empty.
    return Checks(NotNull(src), NotNull(dst), MinSize(srcSize, 5, 5),
                  Require(StatusBadGrid, [grid] { return grid <= 3u; }), NotNull(buffer));
}

AhdPlan AhdPlanRegions(RoiRect srcRoi, RoiSize srcSize, CfaGrid grid, int32_t dstStep, int32_t pixelBytes) {
    AhdPlan plan;
    const int64_t W = srcSize.width, H = srcSize.height;
    const int64_t x = srcRoi.x, y = srcRoi.y;
    // The clip: the true intersection, exact in 64 bits.
    const int64_t xc = std::max<int64_t>(x, 0), yc = std::max<int64_t>(y, 0);
    const int64_t wc = std::min<int64_t>(x + srcRoi.width, W) - xc;
    const int64_t hc = std::min<int64_t>(y + srcRoi.height, H) - yc;
    if (wc <= 0 || hc <= 0) return plan;

    const int32_t code00 = kCfaGridToSiteCode[grid];
    const auto code = [code00](int64_t px, int64_t py) { return SiteCodeAt(code00, px, py); };
    const auto add = [&](bool interior, int64_t rx, int64_t ry, int64_t rw, int64_t rh) {
        if (rw <= 0 || rh <= 0) return;
        AhdRegionCall& c = plan.calls[plan.count++];
        c.interior = interior;
        c.region = {static_cast<int32_t>(rx), static_cast<int32_t>(ry), static_cast<int32_t>(rw),
                    static_cast<int32_t>(rh)};
        c.siteCode = interior ? kSiteR : code(rx, ry);
        c.dstOffset = (ry - y) * dstStep + (rx - x) * pixelBytes;
    };

    int64_t x0 = std::max<int64_t>(xc, 5), y0 = std::max<int64_t>(yc, 5);
    const int64_t xEnd = std::min(W - 5, xc + wc), yEnd = std::min(H - 5, yc + hc);
    int64_t wRaw = std::max<int64_t>(xEnd - x0, 0);
    int32_t p = code(x0, y0);
    if (p == kSiteB || p == kSiteGInRRow) {
        ++x0;
        --wRaw;
        p ^= 3;
    }
    const int64_t wIn = wRaw & ~int64_t{1};
    int64_t hIn = 0;
    if (wIn > 0) {
        // The row that a G-in-B-row origin skips comes off before bit 0 is cleared.
        const int64_t hRaw = std::max<int64_t>(yEnd - y0, 0) - (p == kSiteGInBRow ? 1 : 0);
        hIn = hRaw & ~int64_t{1};
        if (hIn > 0 && p == kSiteGInBRow) ++y0;
    }
    if (wIn <= 0 || hIn <= 0) {
        add(false, xc, yc, wc, hc);
        return plan;
    }
    add(true, x0, y0, wIn, hIn);
    add(false, xc, yc, wc, y0 - yc);                      // top
    add(false, xc, y0 + hIn, wc, yc + hc - (y0 + hIn));   // bottom
    add(false, xc, y0, x0 - xc, hIn);                     // left
    add(false, x0 + wIn, y0, xc + wc - (x0 + wIn), hIn);  // right
    return plan;
}

}  // namespace moxcc::ahd
