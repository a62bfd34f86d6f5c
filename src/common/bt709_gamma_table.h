// The 8-bit forward BT.709 gamma table: entry i is 255 * V(i / 255) rounded to
// the nearest integer (ties to even), V(L) = 4.5 L below L = 0.018 and
// 1.099 L^0.45 - 0.099 above, evaluated in double precision.
//
// One table for every user: the gamma-corrected 4:2:2 encoder and the 8-bit
// forward gamma correction read these same 256 values. Literal data fixed at
// build time; tools/gen_bt709_gamma_table.py prints the rows.
//
// Entries 0..4 lie on the linear segment; 1 and 3 are exact halves (4.5 and
// 13.5) and went to the even neighbours 4 and 14.
#pragma once

#include <array>
#include <cstdint>

namespace moxcc {

inline constexpr std::array<uint8_t, 256> Bt709GammaTable = {
      0,   4,   9,  14,  18,  23,  27,  30,  34,  37,  40,  43,  46,  48,  51,  53,
     55,  58,  60,  62,  64,  66,  68,  70,  72,  73,  75,  77,  78,  80,  82,  83,
     85,  86,  88,  89,  91,  92,  94,  95,  97,  98,  99, 101, 102, 103, 104, 106,
    107, 108, 109, 111, 112, 113, 114, 115, 116, 118, 119, 120, 121, 122, 123, 124,
    125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140,
    141, 142, 143, 144, 145, 146, 147, 147, 148, 149, 150, 151, 152, 153, 154, 154,
    155, 156, 157, 158, 159, 159, 160, 161, 162, 163, 164, 164, 165, 166, 167, 168,
    168, 169, 170, 171, 171, 172, 173, 174, 174, 175, 176, 177, 177, 178, 179, 180,
    180, 181, 182, 182, 183, 184, 185, 185, 186, 187, 187, 188, 189, 189, 190, 191,
    191, 192, 193, 193, 194, 195, 195, 196, 197, 197, 198, 199, 199, 200, 201, 201,
    202, 203, 203, 204, 205, 205, 206, 206, 207, 208, 208, 209, 209, 210, 211, 211,
    212, 213, 213, 214, 214, 215, 216, 216, 217, 217, 218, 218, 219, 220, 220, 221,
    221, 222, 223, 223, 224, 224, 225, 225, 226, 227, 227, 228, 228, 229, 229, 230,
    230, 231, 232, 232, 233, 233, 234, 234, 235, 235, 236, 236, 237, 238, 238, 239,
    239, 240, 240, 241, 241, 242, 242, 243, 243, 244, 244, 245, 245, 246, 246, 247,
    247, 248, 248, 249, 249, 250, 251, 251, 252, 252, 253, 253, 254, 254, 255, 255,
};

static_assert(Bt709GammaTable[0] == 0 && Bt709GammaTable[1] == 4 && Bt709GammaTable[3] == 14 &&
              Bt709GammaTable[128] == 180 && Bt709GammaTable[254] == 255 && Bt709GammaTable[255] == 255);

}  // namespace moxcc
