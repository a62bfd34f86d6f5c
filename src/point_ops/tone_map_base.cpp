// Tone mapping, base kernels: the level measures in their lane order and the
// per-pixel maps of tone_map_forms.h.
#include "point_ops/tone_map_forms.h"

namespace moxcc::point_ops::tone {

float FoldMax(const float lane[16]) {
    float l[16];
    for (int i = 0; i < 16; ++i) l[i] = lane[i];
    // After each pass only the lower h lanes matter, and l[i + h] is always a lane this pass has
    // not written. The operand order counts: when either lane is NaN, the upper one is taken.
    for (int h = 8; h >= 1; h /= 2)
        for (int i = 0; i < h; ++i) l[i] = fp::Max(l[i], l[i + h]);
    return l[0];
}

float FoldWideSum(const float s16[16], const float s8[8], const float s4[4]) {
    float e[8], q[4];
    // Float addition rounds, so the brackets are part of the result; regrouping them can change
    // the last bits of the level.
    for (int i = 0; i < 8; ++i) e[i] = (s8[i] + s16[i]) + s16[i + 8];
    for (int i = 0; i < 4; ++i) q[i] = e[i] + (s4[i] + e[i + 4]);
    return (q[0] + q[2]) + (q[1] + q[3]);
}

}  // namespace moxcc::point_ops::tone

namespace moxcc::base {

using point_ops::tone::At;

float ToneImageMax(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height) {
    float lane[point_ops::tone::kMaxLanes];
    // Starting from a sample instead of 0 lets an all-negative image return its negative maximum,
    // which the driver reports as an error. In a ROI narrower than 16 the unused lanes keep this
    // value through the fold.
    const float first = LoadSample(src);
    for (float& l : lane) l = first;
    for (int32_t y = 0; y < height; ++y) {
        const float* row = At(src, point_ops::tone::LevelRowOffset(y, srcStep));
        for (int32_t x = 0; x < width; ++x) {
            // The lane follows the column and carries over from row to row: columns 0, 16 and 32
            // share lane 0.
            float& l = lane[x % point_ops::tone::kMaxLanes];
            l = fp::Max(l, LoadSample(row + x));
        }
    }
    return point_ops::tone::FoldMax(lane);
}

double ToneImageSumNarrow(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height) {
    return point_ops::tone::SumNarrow(src, srcStep, width, height);
}

float ToneImageSumWide(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height) {
    float s16[16] = {}, s8[8] = {}, s4[4] = {};
    // The split depends on the width alone, so one serves all rows: width 31 gives one block of
    // 16, the 8 at 16, the 4 at 24 and a rest of 3 at 28.
    const point_ops::tone::WideSumRowSplit split = point_ops::tone::SplitWideSumRow(width);
    for (int32_t y = 0; y < height; ++y) {
        // Here the step is rounded down to a multiple of 4 before the multiplication: a step of 70
        // puts row 2 at byte 136, where the map reads it at 140.
        const float* row = At(src, point_ops::tone::WideSumRowOffset(y, srcStep));
        for (int32_t b = 0; b < split.blocks16; ++b)
            for (int i = 0; i < 16; ++i) s16[i] = s16[i] + LoadSample(row + 16 * b + i);
        if (split.has8)
            for (int i = 0; i < 8; ++i) s8[i] = s8[i] + LoadSample(row + split.at8 + i);
        if (split.has4)
            for (int i = 0; i < 4; ++i) s4[i] = s4[i] + LoadSample(row + split.at4 + i);
        for (int i = 0; i < split.rest; ++i) s4[i] = s4[i] + LoadSample(row + split.atRest + i);
    }
    return point_ops::tone::FoldWideSum(s16, s8, s4);
}

// Pixel by pixel from the left, each source value read just before its byte
// is written: right for any overlap of the two rows.
void ToneMapLinearRow(const float* src, uint8_t* dst, int64_t width, float inv) {
    for (int64_t x = 0; x < width; ++x) dst[x] = point_ops::tone::LinearByte(LoadSample(src + x), inv);
}

// Keeps the same left-to-right order as the linear row, because MapRows falls back to it for
// overlapping rows under either kernel set.
void ToneMapMeanRow(const float* src, uint8_t* dst, int64_t width, float s) {
    for (int64_t x = 0; x < width; ++x) dst[x] = point_ops::tone::MeanByte(LoadSample(src + x), s);
}

}  // namespace moxcc::base
