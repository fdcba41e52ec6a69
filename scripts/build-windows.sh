#!/usr/bin/env bash
# Builds Vistel for 64-bit Windows on Debian 12 (on another release it says so and skips) with
# the workflow preset windows: the build, the Windows tests under Wine (CTest), the portable zip
# and the installer (CPack) in build/windows/.
# Then checks them as a user meets them: the viewer in a real window against the Linux wastool's
# stages (which it builds), the zip as an extractor that follows the zip format unpacks it, and the
# installer under Wine. As root it installs the Debian packages it needs.
#   bash scripts/build-windows.sh
# VISTEL_WINDOWS_JOBS sets the parallel jobs of the build and the tests (all cores by default).
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/install-missing.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/debian-release.sh"
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# Qt 6.4.2 for Windows is built from Debian 12's sources with the machine's Qt 6.4 as its host
# tools, whose versions must match.
release=$(debian_release)
if [ "$release" != bookworm ]; then
  echo "build-windows: skipped, the Windows build needs Debian 12 (bookworm), not" \
    "$(release_title "$release")"
  exit 0
fi
jobs=${VISTEL_WINDOWS_JOBS:-$(nproc)}

packages=(cmake ninja-build pkg-config dpkg-dev debian-archive-keyring mingw-w64
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 nsis qt6-base-dev qt6-base-dev-tools
  qt6-translations-l10n nlohmann-json3-dev cmark-gfm librsvg2-bin icoutils python3)
install_missing "${packages[@]}"

# The libraries' folder and the build's parallelism are given to this call alone.
libraries=$(bash scripts/windows-libraries.sh "$jobs")
launcher=()
command -v ccache >/dev/null && launcher=(CMAKE_CXX_COMPILER_LAUNCHER=ccache)
env VISTEL_WINDOWS_LIBRARIES="$libraries" CMAKE_BUILD_PARALLEL_LEVEL="$jobs" \
  CTEST_PARALLEL_LEVEL="$jobs" "${launcher[@]}" cmake --workflow --preset windows

out=build/windows
build=$out/build
name=vistel-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")-win64
sample=$build/samples/gem_8x8.was
# Each check in a Wine prefix of its own, removed at the end.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The viewer in a real window, against the stages the Linux wastool renders.
bash scripts/install-deps.sh
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build build/release --target wastool -j "$jobs"
WINEPREFIX=$scratch/window bash scripts/windows/check-window.sh "$build/bin" "$sample" \
  build/release/bin/wastool
WINEPREFIX=$scratch/zip bash scripts/windows/check-zip.sh "$out/$name.zip" "$build/bin" "$sample"
WINEPREFIX=$scratch/installer bash scripts/windows/check-installer.sh "$out/$name-setup.exe" \
  "$sample" "$build/bin/package_probe.exe"
ls -l "$out/$name.zip" "$out/$name-setup.exe"
