#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them, all at once, for a given time:
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [PROCESSES_PER_TARGET]   (default 60 s, 1 process)
# Extra libFuzzer flags can be given in FUZZ_FLAGS, another build folder in FUZZ_BUILD (default
# build/fuzz). The corpus grows in <build>/corpus/<target>;
# any crash, hang, leak or memory blow-up is written to <build>/findings/<target>/ and makes
# the script fail. Copy each finding into fuzz/regressions/<target>/ once it is fixed.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
cd "$(dirname "$0")/.."

seconds=${1:-60}
processes=${2:-1}
build=${FUZZ_BUILD:-build/fuzz}
targets=(was_load preset encoder png_read manifest thumbnail)

# The preset fuzz, with zlib and libpng built with the fuzzer's instrumentation, so that coverage
# reaches inside them.
VISTEL_FUZZ_LIBS=$(scripts/fuzz-libs.sh) cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"

# The sprite target saves every file it loads; keep those writes in memory where possible.
[ -d /dev/shm ] && export TMPDIR=/dev/shm

# A manifest nested deep enough to exhaust a recursing parser's stack takes some 200 KB.
declare -A extra=([was_load]="-dict=fuzz/was.dict -max_len=8192" [manifest]="-max_len=262144"
  [thumbnail]="-dict=fuzz/was.dict -max_len=8192" [png_read]="-dict=fuzz/png.dict")
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t" "$build/logs"
  # shellcheck disable=SC2086
  "$build/bin/fuzz_$t" -fork="$processes" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$build/findings/$t/" ${extra[$t]:-} \
    ${FUZZ_FLAGS:-} "$build/corpus/$t" "$build/seeds/$t" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  wait "${pids[$i]}" || true
  stats=$(grep -E '^#[0-9]+' "$build/logs/$t.log" | tail -n 1 || true)
  findings=$(find "$build/findings/$t" -type f | wc -l)
  echo "== $t: ${stats:-no stats} | findings: $findings"
  if [ "$findings" -ne 0 ]; then
    find "$build/findings/$t" -type f
    status=1
  fi
done
exit $status
