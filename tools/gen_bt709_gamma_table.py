#!/usr/bin/env python3
"""Prints the 8-bit forward BT.709 gamma table of src/common/bt709_gamma_table.h.

Entry i is 255 * V(i / 255) rounded to the nearest integer, ties to even, with
V(L) = 4.5 L for L < 0.018 and 1.099 L^0.45 - 0.099 otherwise, all in double
precision. Rounding the double first to single precision and then to an
integer gives the same 256 values; the script checks that too.

Usage: python3 tools/gen_bt709_gamma_table.py   (paste the rows into the header)
"""
import struct


def forward(x):
    return 4.5 * x if x < 0.018 else 1.099 * x ** 0.45 - 0.099


def to_single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


table = [round(255 * forward(i / 255)) for i in range(256)]  # round() ties to even
assert table == [round(to_single(255 * forward(i / 255))) for i in range(256)]
for row in range(0, 256, 16):
    print("    " + ", ".join("%3d" % v for v in table[row:row + 16]) + ",")
