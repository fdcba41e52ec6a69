#!/usr/bin/env bash
# Runs the user guides' shell recipes as printed, as a user who copied the sample sprite into a
# folder of their own: for each guide, in a fresh folder holding the sample as hero.was, every
# line of its sh blocks that starts with wastool, in order, with the wastool found on PATH.
# Lines of other programs (apt, an image editor, the viewer) are passed over. What a recipe takes
# from the user is made from the sample: sprites/ holds two sprite files, frames/ 32 PNG files of
# one size.
#   scripts/check-recipes.sh WASTOOL SAMPLE GUIDE.md...
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
[ $# -ge 3 ] || { echo "usage: $0 WASTOOL SAMPLE GUIDE.md..." >&2; exit 2; }
wastool=$(realpath "$1")
sample=$(realpath "$2")
shift 2
PATH=$(dirname "$wastool"):$PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The wastool lines of a page's sh blocks, one a line.
recipes() {
  awk '/^```sh$/ { inside = 1; next } inside && /^```$/ { inside = 0; next }
       inside && /^wastool / { print }' "$1"
}

for guide in "$@"; do
  folder=$work/$(basename "$guide" .md)
  mkdir -p "$folder/sprites/a" "$folder/sprites/b" "$folder/frames"
  cp "$sample" "$folder/hero.was"
  cp "$sample" "$folder/sprites/a/hero.was"
  cp "$sample" "$folder/sprites/b/gem.was"
  wastool unpack --out "$work/unpacked" --force "$sample" >/dev/null
  mapfile -t pngs < <(find "$work/unpacked" -name '*.png' | sort | head -n 32)
  for i in "${!pngs[@]}"; do cp "${pngs[$i]}" "$(printf '%s/frames/f%02d.png' "$folder" "$i")"; done

  mapfile -t lines < <(recipes "$guide")
  [ ${#lines[@]} -gt 0 ] || { echo "check-recipes: $guide has no wastool recipe" >&2; exit 1; }
  for line in "${lines[@]}"; do
    if ! output=$(cd "$folder" && bash -c "$line" 2>&1); then
      echo "check-recipes: $guide: '$line' failed: $output" >&2
      exit 1
    fi
  done
  echo "$(basename "$guide"): ${#lines[@]} wastool recipes ran as printed"
done
