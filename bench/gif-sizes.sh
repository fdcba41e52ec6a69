#!/usr/bin/env bash
# GIF bytes of `wastool anim --sprite all` on the samples and the benchmark corpus, beside what
# `gifsicle -O3` makes of the same files, file by file, and the time wastool takes. Installs
# gifsicle where it is missing. usage: bench/gif-sizes.sh [BUILD_DIR]   (default build/release, built first)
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

# Number of images in a GIF.
frames() { gifsicle --info "$1" | awk 'NR == 1 { print $3 }'; }

# measure NAME SPRITE...: our bytes, gifsicle -O3's and wastool's seconds, and, taken file by
# file, how many of ours are larger. gifsicle merges an identical frame into the one before it
# (one frame of twice the delay), which anim does not: such files are counted apart.
measure() {
  local name="$1" ours=0 theirs=0 files=0 larger=0 merged=0 mergedLarger=0 mergedMost=0 start end
  shift
  mkdir -p "$work/$name"
  start=$(date +%s.%N)
  for sprite in "$@"; do
    "$build/bin/wastool" anim --sprite all -o "$work/$name/$(basename "$sprite" .was).gif" "$sprite"
  done
  end=$(date +%s.%N)
  for gif in "$work/$name"/*.gif; do
    gifsicle -O3 "$gif" -o "$work/optimised.gif"
    local a b
    a=$(stat -c %s "$gif")
    b=$(stat -c %s "$work/optimised.gif")
    ours=$((ours + a))
    theirs=$((theirs + b))
    files=$((files + 1))
    if [ "$(frames "$gif")" != "$(frames "$work/optimised.gif")" ]; then
      merged=$((merged + 1))
      [ "$a" -le "$b" ] || mergedLarger=$((mergedLarger + 1))
      [ $((a - b)) -le "$mergedMost" ] || mergedMost=$((a - b))
    elif [ "$a" -gt "$b" ]; then
      larger=$((larger + 1))
      echo "  larger than gifsicle -O3: $(basename "$gif") $a > $b"
    fi
  done
  awk -v n="$name" -v o="$ours" -v t="$theirs" -v s="$start" -v e="$end" -v f="$files" \
    -v l="$larger" -v m="$merged" -v ml="$mergedLarger" -v mm="$mergedMost" 'BEGIN {
    printf "%-8s wastool %10d bytes in %5.2f s   gifsicle -O3 %10d bytes   ratio %.4f\n",
      n, o, e - s, t, o / t
    printf "%-8s %d files: %d larger than gifsicle -O3; %d where it merged frames, %d of them", "",
      f, l, m, ml
    printf " larger, by at most %d bytes\n", mm }'
}

measure samples "$build"/samples/*.was
mapfile -t corpus < <(find "$work/corpus" -name '*.was' | sort)
measure corpus "${corpus[@]}"
measure big "$work/big.was"
