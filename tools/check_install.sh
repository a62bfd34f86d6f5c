#!/usr/bin/env bash
# Installs a configured and built tree into a temporary prefix and checks what
# a user gets: exactly the expected files, the SONAME links, no RUNPATH, the
# declared exports, and the consumer program built once through
# find_package(moxcc) and once through pkg-config, then run.
#   tools/check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache CMAKE_PROJECT_VERSION)
major=${version%%.*}
libdir=$(cache CMAKE_INSTALL_LIBDIR)
config=$(cache CMAKE_BUILD_TYPE | tr '[:upper:]' '[:lower:]')

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install check: $*" >&2; exit 1; }

# Exactly these files: no test, no benchmark, nothing else.
expected=$(sort <<EOF
include/moxcc.h
include/moxcc_version.h
$libdir/cmake/moxcc/moxccConfig.cmake
$libdir/cmake/moxcc/moxccConfigVersion.cmake
$libdir/cmake/moxcc/moxccTargets-$config.cmake
$libdir/cmake/moxcc/moxccTargets.cmake
$libdir/libmoxcc.so
$libdir/libmoxcc.so.$major
$libdir/libmoxcc.so.$version
$libdir/libvividuv.so
$libdir/libvividuv.so.$major
$libdir/libvividuv.so.$version
$libdir/pkgconfig/moxcc.pc
share/doc/moxcc/LICENSE
share/doc/moxcc/README.md
EOF
)
installed=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
if [ "$installed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$installed") >&2 || true
  fail "installed files differ from the expected ones (< expected, > installed)"
fi

# libX.so -> libX.so.MAJOR -> libX.so.VERSION, SONAME libX.so.MAJOR, no RUNPATH.
for lib in moxcc vividuv; do
  d=$prefix/$libdir
  [ "$(readlink "$d/lib$lib.so")" = "lib$lib.so.$major" ] || fail "lib$lib.so does not point to lib$lib.so.$major"
  [ "$(readlink "$d/lib$lib.so.$major")" = "lib$lib.so.$version" ] || fail "lib$lib.so.$major does not point to lib$lib.so.$version"
  [ -f "$d/lib$lib.so.$version" ] && [ ! -L "$d/lib$lib.so.$version" ] || fail "lib$lib.so.$version is not a file"
  dyn=$(readelf -d "$d/lib$lib.so.$version")
  grep -q "(SONAME).*\[lib$lib.so.$major\]" <<<"$dyn" || fail "lib$lib.so.$version lacks the SONAME lib$lib.so.$major"
  ! grep -qE '\((RUNPATH|RPATH)\)' <<<"$dyn" || fail "lib$lib.so.$version carries a run path"
done
grep -q "(NEEDED).*\[libvividuv.so.$major\]" <(readelf -d "$prefix/$libdir/libmoxcc.so.$version") ||
  fail "libmoxcc.so does not name libvividuv.so.$major"
"$src/tools/check_exports.sh" "$prefix/$libdir/libmoxcc.so" "$prefix/include/moxcc.h" "$prefix/$libdir/libvividuv.so" >/dev/null ||
  fail "the installed library's exports differ from the installed header's"

# The installed libraries carry no run path: the loader finds them on its path.
export LD_LIBRARY_PATH=$prefix/$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

# find_package: the consumer project on its own, against the installed package.
cmake -S "$src/tests/consumer" -B "$work/find_package" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/find_package" >/dev/null
"$work/find_package/moxcc_consumer_c"
"$work/find_package/moxcc_consumer_cxx"

# pkg-config: the same C program with the flags moxcc.pc gives.
flags=$(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags --libs moxcc)
# shellcheck disable=SC2086  # the flags are words
cc -std=c99 -Wall -Wextra -pedantic -Werror "$src/tests/consumer/consumer.c" $flags -o "$work/consumer_pkgconfig"
"$work/consumer_pkgconfig"

echo "install check: files, SONAME links and exports as expected; the find_package and pkg-config consumers passed"
