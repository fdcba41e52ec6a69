#!/usr/bin/env bash
# Checks every shell script with shellcheck (settings in .shellcheckrc) and every C++ file
# against .clang-format with the pinned clang-format, naming each file that fails.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Debian 12's clang-format: another version lays some lines out differently. Debian 13 has no
# clang-format of that version; there the C++ format is not checked.
pinned=clang-format-14
status=0

mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
if ! shellcheck -x -f gcc "${scripts[@]}"; then
  echo "shellcheck: the scripts above need fixing" >&2
  status=1
fi

if command -v "$pinned" >/dev/null; then
  mapfile -t sources < <(git ls-files '*.cpp' '*.h')
  for file in "${sources[@]}"; do
    "$pinned" --dry-run -Werror "$file" >/dev/null 2>&1 ||
      { echo "not formatted: $file (run $pinned -i $file)" >&2; status=1; }
  done
else
  echo "The C++ format check skips: $pinned (Debian 12's clang-format; Debian 13 has none)" \
    "is not installed."
fi
exit "$status"
