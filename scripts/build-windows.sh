#!/usr/bin/env bash
# Builds Vistel for 64-bit Windows on Debian 12, runs the Windows tests under Wine (the viewer also
# in a real window, against the Linux wastool's stages, which it builds), and leaves the
# portable zip and the installer in build/windows/, the installer checked under Wine (as root it
# installs the Debian packages it needs).
#   bash scripts/build-windows.sh
# VISTEL_WINDOWS_JOBS sets the build's parallel jobs (all cores by default).
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/install-missing.sh"
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
jobs=${VISTEL_WINDOWS_JOBS:-$(nproc)}

packages=(cmake ninja-build pkg-config dpkg-dev debian-archive-keyring mingw-w64
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 nsis zip qt6-base-dev
  qt6-base-dev-tools qt6-translations-l10n nlohmann-json3-dev cmark-gfm librsvg2-bin icoutils)
install_missing "${packages[@]}"

libraries=$(bash scripts/windows-libraries.sh "$jobs")
export VISTEL_WINDOWS_LIBRARIES=$libraries
# pkg-config sees only the Windows libraries, never the machine's own.
export PKG_CONFIG_LIBDIR=$libraries/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig
# A Wine prefix of this run's own, removed at the end.
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/wine
trap 'wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT

out=build/windows
build=$out/build
mkdir -p "$out"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -G Ninja -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DVISTEL_WINDOWS_PREFIX="$libraries" -DCMAKE_PREFIX_PATH="$libraries" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows/wine-run.sh" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DVISTEL_BENCHMARKS=OFF -DVISTEL_WERROR=ON "${launcher[@]}" >"$out/configure.log" ||
  { cat "$out/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs"
bash scripts/windows/stage-runtime.sh "$build/bin" "$libraries"
bash scripts/windows/run-tests.sh "$build/bin"
# The viewer in a real window, against the stages the Linux wastool renders.
bash scripts/install-deps.sh
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build build/release --target wastool -j "$jobs"
bash scripts/windows/check-window.sh "$build/bin" "$build/samples/gem_8x8.was" \
  build/release/bin/wastool
layout=$(bash scripts/windows/package-zip.sh "$build" "$out")
setup=$(bash scripts/windows/package-installer.sh "$layout" "$build/windows/vistel.ico" "$out")
bash scripts/windows/check-installer.sh "$setup" "$build/samples/gem_8x8.was"
ls -l "$layout.zip" "$setup"
