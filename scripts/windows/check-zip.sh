#!/usr/bin/env bash
# Checks the portable zip ZIP as an extractor that follows the zip format reads it (Python's
# zipfile): every entry whose name is not ASCII carries the UTF-8 flag (general-purpose bit 11;
# without it the name is read in the system's code page, CP437 here); the zip extracted so holds,
# in its folder named after it, the preset folders of BIN (the build's) with the same files under
# their Chinese names; and the extracted wastool.exe, run under Wine (in the prefix WINEPREFIX)
# from another folder, recolours SAMPLE with a preset named by its folder.
#   scripts/windows/check-zip.sh ZIP BIN SAMPLE
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
here=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
zip=$(realpath "$1")
bin=$(realpath "$2")
sample=$(realpath "$3")
: "${WINEPREFIX:?names the Wine prefix to run in}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
problems=()

flags=$(python3 - "$zip" "$work/extracted" <<'PYTHON'
import sys
import zipfile

archive = zipfile.ZipFile(sys.argv[1])
entries = archive.infolist()
# zipfile decodes a name as UTF-8 only with bit 11 set, else as CP437: so its bytes come back.
unflagged = [entry.filename.encode("cp437").decode("utf-8", "replace") for entry in entries
             if not entry.flag_bits & 0x800 and not entry.filename.isascii()]
if unflagged:
    print(f"{len(unflagged)} of {len(entries)} entries have a name that is not ASCII without the "
          f"UTF-8 flag, such as {unflagged[0]}")
archive.extractall(sys.argv[2])
PYTHON
)
[ -z "$flags" ] || problems+=("$flags")

top=$work/extracted/$(basename "$zip" .zip)
mapfile -d '' presets < <(cd "$bin" && find . -mindepth 2 -maxdepth 2 -name '*.wpal' -print0)
[ ${#presets[@]} -gt 0 ] || { echo "check-zip: no preset files in $bin" >&2; exit 1; }
for preset in "${presets[@]}"; do
  cmp -s "$bin/$preset" "$top/$preset" || problems+=("extracted, the zip lacks ${preset#./}")
done

# Run from another folder, the extracted wastool finds the preset beside itself.
run=$WINEPREFIX/drive_c/users/zip
rm -rf "$run"
mkdir -p "$run"
cp "$sample" "$run/龙.was"
if ! (cd "$run" && env VISTEL_WINDOWS_LIBRARIES= "$here/wine-run.sh" "$top/wastool.exe" recolor \
  --preset 梦幻调色板/四段换色.wpal -o 龙_红.was 龙.was) >"$work/wastool.log" 2>&1 ||
  [ ! -s "$run/龙_红.was" ]; then
  problems+=("the extracted wastool did not recolour with 梦幻调色板/四段换色.wpal: $(tail -n 2 "$work/wastool.log")")
fi

if [ ${#problems[@]} -gt 0 ]; then
  printf 'check-zip: %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "Zip: ${#presets[@]} presets under their Chinese names, UTF-8 names flagged, wastool runs"
