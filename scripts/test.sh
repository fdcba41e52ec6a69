#!/usr/bin/env bash
# Builds everything twice (normal, and with AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs the whole test suite in both builds.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
for preset in release asan; do
  echo "== $preset build"
  cmake --preset "$preset" -DVISTEL_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

echo "== installed files"
scripts/check-install.sh build/release

# A short run of every fuzz target (libFuzzer needs clang); scripts/fuzz.sh runs longer ones.
if command -v clang++ >/dev/null; then
  echo "== fuzz targets, 30 s each"
  scripts/fuzz.sh 30
fi
