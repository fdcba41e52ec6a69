#!/usr/bin/env bash
# Builds everything twice (normal, and with AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs the whole test suite in both builds.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
cd "$(dirname "$0")/.."
scripts/install-deps.sh all

echo "== style"
scripts/check-style.sh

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

# The guide's pictures are remade from the program into the build folder (the committed ones stay
# as they are): the script must still make every one of them, and no other.
echo "== guide pictures"
pictures=build/release/pictures
rm -rf "$pictures"
scripts/make-pictures.sh "$pictures" build/release >/dev/null
diff <(ls docs/images) <(ls "$pictures") ||
  { echo "scripts/make-pictures.sh no longer makes the pictures in docs/images" >&2; exit 1; }

# A short run of every fuzz target (libFuzzer needs clang); scripts/fuzz.sh runs longer ones.
if command -v clang++ >/dev/null; then
  echo "== fuzz targets, 30 s each"
  scripts/fuzz.sh 30
fi
