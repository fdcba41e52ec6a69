#!/usr/bin/env bash
# Checks the Windows viewer in a real window: on a virtual X server of its own with a window
# manager, under Wine with Qt's windows platform, vistel.exe from BIN opens SAMPLE under a Chinese
# name, and real_window_check.exe (beside it) sees the stage of one of the file's frames, as the
# Linux WASTOOL renders it, the Chinese menu titles and the program's icon; once at each display
# scale (Wine's LogPixels), where the stage must be enlarged without smoothing. Runs in the
# caller's Wine prefix (WINEPREFIX).
#   scripts/windows/check-window.sh BIN SAMPLE WASTOOL
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
here=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
bin=$(realpath "$1")
sample=$(realpath "$2")
wastool=$(realpath "$3")
percents=(100 125 150 200)

if [ -z "${VISTEL_OWN_DISPLAY:-}" ]; then
  # A display of its own, never the caller's; the Wine server starts afresh on it.
  wineserver -k 2>/dev/null || true
  exec env VISTEL_OWN_DISPLAY=1 "$here/../with-window-manager.sh" bash "${BASH_SOURCE[0]}" \
    "$bin" "$sample" "$wastool"
fi
trap 'wineserver -k 2>/dev/null || true' EXIT

# Answers the check running as process CHECK with the icon that the viewer's window gives the
# window manager, which Wine tells no other Windows program: once the check names the X window
# in SHOTS/x-window, its _NET_WM_ICON goes to SHOTS/window-icon.
answer_icon() {
  local shots=$1 check=$2
  while kill -0 "$check" 2>/dev/null; do
    if [ -s "$shots/x-window" ] && [ ! -e "$shots/window-icon" ]; then
      xprop -id "$(cat "$shots/x-window")" -notype -f _NET_WM_ICON 32c _NET_WM_ICON \
        >"$shots/window-icon.part" 2>&1 || true
      mv "$shots/window-icon.part" "$shots/window-icon"
    fi
    sleep 0.1
  done
}

work=$WINEPREFIX/drive_c/users/window
rm -rf "$work"
mkdir -p "$work/stages"
cp "$sample" "$work/龙.was"
frames=$("$wastool" info --json "$work/龙.was" | sed -n 's/.*"frames":\([0-9]*\).*/\1/p')
for frame in $(seq 0 $((frames - 1))); do
  "$wastool" stage --frame "$frame" -o "$work/stages/stage_$frame.png" "$work/龙.was"
done

export VISTEL_VIEWER="Z:${bin//\//\\}\\vistel.exe" VISTEL_SPRITE='C:\users\window\龙.was'
export VISTEL_STAGES='C:\users\window\stages'
for percent in "${percents[@]}"; do
  shots=$work/shots-$percent
  mkdir -p "$shots"
  "$here/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d $((percent * 96 / 100)) /f >/dev/null
  start=$SECONDS
  # Wine hands no QT_ variable to Windows programs: the platform is an argument.
  VISTEL_SCALE=$percent VISTEL_SHOTS="C:\\users\\window\\shots-$percent" timeout 180 \
    "$here/wine-run.sh" "$bin/real_window_check.exe" -platform windows \
    --gtest_brief=1 >"$shots/check.log" 2>&1 &
  check=$!
  answer_icon "$shots" "$check"
  if ! wait "$check"; then
    cat "$shots/check.log" >&2
    echo "check-window: vistel.exe at $percent %: see the shots in $shots" >&2
    exit 1
  fi
  echo "Real window at $percent %: the stage, the menu titles and the icon as expected" \
    "($((SECONDS - start)) s)"
done
"$here/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null
