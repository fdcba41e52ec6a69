#!/usr/bin/env bash
# Builds zlib and libpng from Debian 12's source packages with the fuzzer's instrumentation and
# sanitizers (clang), as static libraries, so that the PNG fuzz target sees inside libpng; prints
# the folder they are installed in:
#   scripts/fuzz-libs.sh
# The sources and the build are cached outside the clone, in VISTEL_FUZZ_CACHE (default
# ~/.cache/vistel-fuzz-libs), and made again only when the sources or the flags change.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
scripts=$(realpath "$(dirname "${BASH_SOURCE[0]}")")

# The flags of the fuzz build's own code (VISTEL_FUZZ in CMakeLists.txt).
flags="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
flags+=" -fno-omit-frame-pointer"
cache=${VISTEL_FUZZ_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vistel-fuzz-libs}
mkdir -p "$cache"

# Progress goes to standard error: standard output is for the folder alone.
mapfile -t sources < <("$scripts/debian-source.sh" "$cache/src" zlib libpng1.6)
zlib=${sources[0]}
libpng=${sources[1]}
key=$(printf '%s\n' "$flags" "$(clang --version | head -n 1)" "${sources[@]}" | sha256sum)
prefix=$cache/prefix-${key:0:16}
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

rm -rf "$prefix" "$cache/build"
mkdir -p "$cache/build"
export CC=clang CFLAGS="$flags"
echo "fuzz-libs: building $(basename "$zlib") and $(basename "$libpng") into $prefix" >&2
# zlib's configure builds in its own folder, so it builds in a copy.
cp -r "$zlib" "$cache/build/zlib"
(cd "$cache/build/zlib" && ./configure --static --prefix="$prefix" && make -j "$(nproc)" libz.a &&
  make install) >"$cache/build/zlib.log" 2>&1 ||
  { tail -n 20 "$cache/build/zlib.log" >&2; exit 1; }
# shellcheck disable=SC2015  # either step failing shows the log
cmake -S "$libpng" -B "$cache/build/libpng" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  >"$cache/build/libpng.log" 2>&1 &&
  cmake --build "$cache/build/libpng" --target install >>"$cache/build/libpng.log" 2>&1 ||
  { tail -n 20 "$cache/build/libpng.log" >&2; exit 1; }
rm -rf "$cache/build"
touch "$prefix/.complete"
echo "$prefix"
