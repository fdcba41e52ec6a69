# shellcheck shell=bash
# Sourced by the scripts' own tests, after they set work (a scratch folder), good (a fixture in
# it that passes) and define run_check FOLDER, which runs the check under test on a copy.
#   check NAME WANTED COMMAND...: copies good to work/NAME, breaks it with COMMAND run there and
#     runs the check on it; WANTED is a piece of the message it must fail with, "" for a pass.
#   finish: ends the test, failing when any case failed.
failures=0

check() {
  local name=$1 wanted=$2 status=0
  shift 2
  # shellcheck disable=SC2154  # work and good are the sourcing test's
  rm -rf "${work:?}/$name" && cp -r "$good" "$work/$name"
  (cd "$work/$name" && "$@")
  run_check "$work/$name" >"$work/$name.out" 2>&1 || status=$?
  if [ -z "$wanted" ] && [ "$status" -eq 0 ]; then
    echo "ok   $name"
  elif [ -n "$wanted" ] && [ "$status" -ne 0 ] && grep -qF -- "$wanted" "$work/$name.out"; then
    echo "ok   $name"
  else
    echo "FAIL $name: status $status, wanted '${wanted:-a pass}': $(cat "$work/$name.out")"
    failures=$((failures + 1))
  fi
}

finish() {
  [ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
}
