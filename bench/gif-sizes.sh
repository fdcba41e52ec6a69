#!/usr/bin/env bash
# GIF bytes of `wastool anim --sprite all` on the samples and the benchmark corpus, beside what
# `gifsicle -O3` makes of the same files, and the time wastool takes. Installs gifsicle where it
# is missing. usage: bench/gif-sizes.sh [BUILD_DIR]   (default build/release, built first)
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/report-errors.sh"
cd "$(dirname "$0")/.."
build="${1:-build/release}"
if ! command -v gifsicle >/dev/null; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq gifsicle
fi
[ "$build" != build/release ] || cmake --build --preset release --target wastool make_bench_corpus
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/make_bench_corpus" "$work" >/dev/null

# set NAME SPRITE...: our bytes, gifsicle -O3's, and wastool's seconds.
measure() {
  local name="$1" ours=0 theirs=0 start end
  shift
  mkdir -p "$work/$name"
  start=$(date +%s.%N)
  for sprite in "$@"; do
    "$build/bin/wastool" anim --sprite all -o "$work/$name/$(basename "$sprite" .was).gif" "$sprite"
  done
  end=$(date +%s.%N)
  for gif in "$work/$name"/*.gif; do
    gifsicle -O3 "$gif" -o "$work/optimised.gif"
    ours=$((ours + $(stat -c %s "$gif")))
    theirs=$((theirs + $(stat -c %s "$work/optimised.gif")))
  done
  awk -v n="$name" -v o="$ours" -v t="$theirs" -v s="$start" -v e="$end" 'BEGIN {
    printf "%-8s wastool %10d bytes in %5.2f s   gifsicle -O3 %10d bytes   ratio %.4f\n",
      n, o, e - s, t, o / t }'
}

measure samples "$build"/samples/*.was
mapfile -t corpus < <(find "$work/corpus" -name '*.was' | sort)
measure corpus "${corpus[@]}"
measure big "$work/big.was"
