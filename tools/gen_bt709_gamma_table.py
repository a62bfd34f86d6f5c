#!/usr/bin/env python3
"""Prints the BT.709 gamma tables of the library.

  - src/common/bt709_gamma_table.h: the 8-bit forward table (its rows);
  - src/point_ops/gamma_tables.h: the 8-bit inverse table and the 16-bit
    forward and inverse tables (the whole header).

Entry i of a table of depth M (255 or 65535) is made in four steps: x = i / M
in double precision; v = M * f(x) in double precision; v rounded to the
nearest single-precision value; that value rounded to the nearest integer,
ties to even. f is
  forward: V(L) = 4.5 L for L < 0.018, else 1.099 L^0.45 - 0.099;
  inverse: L(V) = V / 4.5 for V < 0.0812, else ((V + 0.099) / 1.099)^(1/0.45),
with every constant a double and the exponent the double 1/0.45.

Usage:
  python3 tools/gen_bt709_gamma_table.py                 8-bit forward rows
  python3 tools/gen_bt709_gamma_table.py --header        src/point_ops/gamma_tables.h
  python3 tools/gen_bt709_gamma_table.py --check FWD8 TABLES
        exit status 1 unless both files hold what this script prints
"""
import re
import struct
import sys


def forward(x):
    return 4.5 * x if x < 0.018 else 1.099 * x ** 0.45 - 0.099


def inverse(v):
    return v / 4.5 if v < 0.0812 else ((v + 0.099) / 1.099) ** (1 / 0.45)


def to_single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def table(curve, m):
    # round() on a float ties to even; the single value is exact as a double.
    return [round(to_single(m * curve(i / m))) for i in range(m + 1)]


def rows(values, width, per_row):
    out = []
    for r in range(0, len(values), per_row):
        out.append("    " + ", ".join("%*d" % (width, v) for v in values[r:r + per_row]) + ",")
    return "\n".join(out)


def forward8_rows():
    return rows(table(forward, 255), 3, 16)


HEADER = """\
// The BT.709 gamma tables of the table-driven gamma correction, other than
// the 8-bit forward one (common/bt709_gamma_table.h, shared with the
// gamma-corrected 4:2:2 encoder). Literal data made by
// tools/gen_bt709_gamma_table.py --header; the ctest bt709_gamma_tables
// checks that this file is what the script prints.
//
// Entry i of a table of depth M (255 or 65535): x = i / M and v = M * f(x) in
// double precision, v rounded to single precision, then to the nearest
// integer, ties to even. f is the forward curve 4.5 L below L = 0.018 and
// 1.099 L^0.45 - 0.099 from there, or the inverse curve V / 4.5 below
// V = 0.0812 and ((V + 0.099) / 1.099)^(1 / 0.45) from there (the double
// 1/0.45). The inverse threshold 0.0812 lies above the forward curve's value
// at 0.018 (0.081), so the inverse branches do not meet: inverse 16-bit
// entry 5321 is 1182 and entry 5322 is 1179.
#pragma once

#include <array>
#include <cstdint>

namespace moxcc::point_ops {

// The inverse 8-bit table: linear for i <= 20.
inline constexpr std::array<uint8_t, 256> Bt709InverseTable8u = {
%s
};

// The forward 16-bit table: linear for i <= 1179.
inline constexpr std::array<uint16_t, 65536> Bt709ForwardTable16u = {
%s
};

// The inverse 16-bit table: linear for i <= 5321.
inline constexpr std::array<uint16_t, 65536> Bt709InverseTable16u = {
%s
};

}  // namespace moxcc::point_ops
"""


def header():
    return HEADER % (rows(table(inverse, 255), 3, 16), rows(table(forward, 65535), 5, 16),
                     rows(table(inverse, 65535), 5, 16))


def main(argv):
    if len(argv) == 1:
        print(forward8_rows())
        return 0
    if argv[1] == "--header":
        sys.stdout.write(header())
        return 0
    if argv[1] == "--check" and len(argv) == 4:
        ok = True
        with open(argv[2]) as f:
            fwd8 = f.read()
        if forward8_rows() + "\n" not in fwd8:
            print("%s: the 8-bit forward rows differ from the rule" % argv[2])
            ok = False
        with open(argv[3]) as f:
            if f.read() != header():
                print("%s: differs from what --header prints" % argv[3])
                ok = False
        return 0 if ok else 1
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
