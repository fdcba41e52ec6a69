#!/usr/bin/env bash
# Runs every test program (*_tests.exe) in FOLDER under Wine, the windows offscreen, and ends
# with one line of the counts of all of them.
#   scripts/windows/run-tests.sh FOLDER
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
folder=$(realpath "$1")
here=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
export QT_QPA_PLATFORM=offscreen
# A full disk for the cases of its errors: a small tmpfs as Wine's drive T:. Mounting needs root
# (CAP_SYS_ADMIN); without it those cases skip.
prefix=${WINEPREFIX:-$HOME/.wine}
disk=$(mktemp -d)
remove_disk() {
  if mountpoint -q "$disk"; then umount --lazy "$disk"; fi
  rm -f "$prefix/dosdevices/t:"
  rmdir "$disk"
}
trap remove_disk EXIT
if mount -t tmpfs -o size=1m,mode=0700 vistel-full-disk "$disk" 2>/dev/null; then
  # A drive is added to a prefix made already; a new one would take the folder for its own.
  [ -e "$prefix/system.reg" ] || "$here/wine-run.sh" wineboot --init >/dev/null 2>&1
  ln -sfn "$disk" "$prefix/dosdevices/t:"
  # shellcheck disable=SC1003  # a drive's root: T and a backslash
  export VISTEL_FULL_DISK='T:\'
else
  echo "The full-disk cases skip: mounting a tmpfs was refused (it needs root)."
fi
passed=0
failed=0
skipped=0
broken=()

# The count on gtest's closing line that starts with tag ("[  PASSED  ] 12 tests.").
count() { sed -n "s/^$2 \([0-9]*\) tests\?[.,].*/\1/p" "$1" | tail -n 1; }
for program in "$folder"/*_tests.exe; do
  name=$(basename "$program" .exe)
  log=$folder/$name.log
  status=0
  # Run from the build folder, as CTest runs them, not beside the shipped preset folders; a test
  # program that hangs fails after its time.
  (cd "$folder/.." && timeout 600 "$here/wine-run.sh" "$program" --gtest_brief=1) >"$log" 2>&1 ||
    status=$?
  p=$(count "$log" '\[  PASSED  \]')
  s=$(count "$log" '\[  SKIPPED \]')
  f=$(grep -c '^\[  FAILED  \] [[:alnum:]_/]*\.[[:alnum:]_/]* (' "$log" || true)
  passed=$((passed + ${p:-0}))
  skipped=$((skipped + ${s:-0}))
  failed=$((failed + ${f:-0}))
  echo "$name: ${p:-0} passed, ${f:-0} failed, ${s:-0} skipped (status $status)"
  if [ "$status" -ne 0 ]; then
    broken+=("$name")
    grep -E '^\[  FAILED  \]|Failure|error' "$log" | head -n 20 || true
  fi
done
echo "Windows tests: $passed passed, $failed failed, $skipped skipped"
[ ${#broken[@]} -eq 0 ] || { echo "failed under Wine: ${broken[*]} (logs beside them)" >&2; exit 1; }
