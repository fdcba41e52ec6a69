#!/usr/bin/env bash
# Cross-builds the libraries of the Windows build from their Debian 12 source packages and
# prints the folder they are installed in (include/, lib/, bin/ with the DLLs, plugins/).
#   scripts/windows-libraries.sh [JOBS]
# The folder lies in /var/cache/vistel-windows/ (VISTEL_WINDOWS_CACHE to choose another), named
# after the source versions and a hash of this script and the toolchain file, so a later run
# with the same sources and steps reuses it and says so on standard error. Needs mingw-w64,
# cmake, ninja and the machine's own Qt 6 tools (qt6-base-dev), which Qt's cross-build runs.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
scripts=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
toolchain=$scripts/../cmake/mingw-w64-x86_64.cmake
jobs=${1:-$(nproc)}
cache=${VISTEL_WINDOWS_CACHE:-/var/cache/vistel-windows}
packages=(libpng1.6 libwebp giflib libimagequant googletest qt6-base)
target=x86_64-w64-mingw32

mkdir -p "$cache"
# Standard output is for the prefix only.
mapfile -t sources < <("$scripts/debian-source.sh" "$cache/sources" "${packages[@]}")
versions=$(cd "$cache/sources" && ls -- *.dsc | sort | tr '\n' ' ')
steps=$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -c1-12)
key=$(printf '%s %s %s' "$versions" "$steps" "$($target-g++-posix -dumpfullversion)" |
  sha256sum | cut -c1-16)
prefix=$cache/prefix-$key
if [ -f "$prefix/.complete" ]; then
  echo "Windows libraries: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi
echo "Windows libraries: building into $prefix ($versions)" >&2

source_of() {
  local folder
  for folder in "${sources[@]}"; do
    case $(basename "$folder") in "$1"-*) echo "$folder" && return ;; esac
  done
  return 1
}

work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/bin"
log=$work/build.log
: >"$log"

cross_cmake() { # NAME SOURCE [OPTION...]
  local name=$1 src=$2
  shift 2
  echo "  $name" >&2
  cmake -G Ninja -S "$src" -B "$work/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DVISTEL_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >>"$log" 2>&1
  cmake --build "$work/$name" -j "$jobs" >>"$log" 2>&1
  cmake --install "$work/$name" >>"$log" 2>&1
}

# A C library whose own build does not cross-compile: its library sources into a static archive.
static_c_library() { # NAME SOURCE-FOLDER FILE.c...
  local name=$1 src=$2 file
  shift 2
  echo "  $name" >&2
  mkdir -p "$work/$name"
  for file in "$@"; do
    $target-gcc-posix -O2 -std=c99 -c "$src/$file" -o "$work/$name/${file%.c}.o" >>"$log" 2>&1
  done
  $target-gcc-ar-posix rcs "$prefix/lib/lib$name.a" "$work/$name"/*.o
}

{
  cross_cmake libpng "$(source_of libpng1.6)" -DPNG_SHARED=ON -DPNG_STATIC=OFF \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
  cross_cmake libwebp "$(source_of libwebp)" -DBUILD_SHARED_LIBS=ON -DWEBP_BUILD_ANIM_UTILS=OFF \
    -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
    -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
    -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=ON

  gif=$(source_of giflib)
  static_c_library gif "$gif" dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c \
    openbsd-reallocarray.c quantize.c
  cp "$gif/gif_lib.h" "$prefix/include/"

  quant=$(source_of libimagequant)
  static_c_library imagequant "$quant" libimagequant.c blur.c mempool.c mediancut.c nearest.c \
    pam.c kmeans.c
  cp "$quant/libimagequant.h" "$prefix/include/"
  sed -e "s|@PREFIX@|$prefix|" -e "s|@VERSION@|$(cat "$quant/version.txt")|" \
    "$quant/imagequant.pc.in" >"$prefix/lib/pkgconfig/imagequant.pc"

  cross_cmake googletest "$(source_of googletest)" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

  # nlohmann-json is headers only: the machine's own, with its CMake package.
  cp -r /usr/include/nlohmann "$prefix/include/"
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

  # Qt: Core, Gui, Widgets and Test with the windows and offscreen platform plugins. Its
  # Windows plugin needs dynamic OpenGL in 6.4; Debian's source drops wintab.h, so no tablet
  # events. moc, rcc and uic are the machine's own Qt 6.4 tools.
  cross_cmake qt "$(source_of qt6-base)" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl_dynamic=ON \
    -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF -DFEATURE_system_zlib=ON \
    -DFEATURE_system_png=ON -DFEATURE_sql_sqlite=OFF -DFEATURE_testlib=ON
} || {
  echo "Windows libraries: the build failed; the end of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
}

rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
