#!/usr/bin/env bash
# Checks the installer SETUP under Wine, in the Wine prefix of the caller (WINEPREFIX): the silent
# install puts the programs, the preset folders, the shortcut and the file types in place; the
# installed wastool recolours SAMPLE with a preset named by its folder and vistel reads it, as
# Wine's file trace shows; the silent uninstall then leaves neither files nor keys.
#   scripts/windows/check-installer.sh SETUP SAMPLE
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
here=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
setup=$(realpath "$1")
sample=$(realpath "$2")
# The installed programs find their DLLs beside themselves only.
wine=(env VISTEL_WINDOWS_LIBRARIES= "$here/wine-run.sh")

fail() {
  echo "check-installer: $*" >&2
  exit 1
}

folder=$WINEPREFIX/drive_c/Program\ Files/Vistel
classes='HKLM\Software\Classes'
"${wine[@]}" "$setup" /S
wineserver -w
for file in vistel.exe wastool.exe vistel_thumbnail.dll Qt6Core.dll platforms/qwindows.dll \
  translations/qtbase_zh_CN.qm 梦幻调色板/四段换色.wpal 大话调色板 guide/guide.zh-CN.html \
  guide/reference.zh-CN.html guide/images/main.png LICENSE.txt Uninstall.exe; do
  [ -e "$folder/$file" ] || fail "the install lacks $file"
done
menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Vistel
for shortcut in "Vistel 精灵查看器" 使用说明; do
  [ -f "$menu/$shortcut.lnk" ] || fail "no Start-menu shortcut $shortcut in $menu"
done
for extension in .was .wap .tcp; do
  "${wine[@]}" reg query "$classes\\$extension" /ve | grep -q Vistel.Sprite ||
    fail "$extension is not opened by Vistel"
done
"${wine[@]}" reg query "$classes\\Vistel.Sprite\\shell\\open\\command" /ve | grep -qi 'vistel.exe' ||
  fail "the file type has no open command"
thumbnail_handler='{1e05748c-bc18-4d3c-948a-999824265782}'
"${wine[@]}" reg query "$classes\\Vistel.Sprite\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}" /ve |
  grep -qi "$thumbnail_handler" || fail "the file type names no thumbnail handler"
"${wine[@]}" reg query "$classes\\CLSID\\$thumbnail_handler\\InprocServer32" /ve |
  grep -qi 'vistel_thumbnail.dll' || fail "the thumbnail handler's class names no DLL"

# The installed programs, run from another folder: wastool finds the preset beside itself.
work=$WINEPREFIX/drive_c/users/check
mkdir -p "$work"
cp "$sample" "$work/龙.was"
(cd "$work" && "${wine[@]}" "$folder/wastool.exe" recolor --preset 梦幻调色板/四段换色.wpal \
  -o 龙_红.was 龙.was) || fail "the installed wastool cannot recolour with a shipped preset"
[ -s "$work/龙_红.was" ] || fail "wastool wrote no recoloured file"
(cd "$work" && timeout 60 "${wine[@]}" "$folder/wastool.exe" info 龙_红.was) >/dev/null ||
  fail "the recoloured file does not load"
# Wine's file trace shows the viewer open the sample for reading and read it.
trace=$work/vistel.trace
QT_QPA_PLATFORM=offscreen WINEDEBUG=-all,trace+file timeout 60 "${wine[@]}" "$folder/vistel.exe" \
  'C:\users\check\龙.was' 2>"$trace" &
viewer=$!
# The handle CreateFileW returned for the sample (龙 is U+9F99), once a ReadFile of it succeeded.
read_sample() {
  awk '/:trace:file:CreateFileW L".*\\9f99\.was" GENERIC_READ/ { split($1, t, ":"); thread = t[1] }
    thread != "" && index($0, thread ":trace:file:CreateFileW returning ") == 1 {
      if ($NF !~ /^f+$/) handles[$NF] = 1; thread = "" }
    /:trace:file:ReadFile / && ($2 in handles) { split($1, t, ":"); reader = t[1] }
    reader != "" && index($0, reader ":trace:file:NtReadFile = SUCCESS") == 1 { found = 1; exit }
    END { exit !found }' "$trace"
}
for _ in $(seq 30); do
  kill -0 "$viewer" 2>/dev/null || { wait "$viewer" || true; fail "the installed vistel ended at start"; }
  read_sample && break
  sleep 1
done
read_sample || fail "the installed vistel did not read the file it was given"
sleep 2
kill -0 "$viewer" 2>/dev/null || { wait "$viewer" || true; fail "the installed vistel ended on the file"; }
kill "$viewer" 2>/dev/null || true
wait "$viewer" 2>/dev/null || true
wineserver -k || true

"${wine[@]}" "$folder/Uninstall.exe" /S
wineserver -w
[ ! -e "$folder" ] || fail "the uninstall left $(find "$folder" | head -n 5 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the uninstall left the Start-menu folder"
for key in .was .wap .tcp Vistel.Sprite "CLSID\\$thumbnail_handler"; do
  ! "${wine[@]}" reg query "$classes\\$key" >/dev/null 2>&1 || fail "the uninstall left $key"
done
! "${wine[@]}" reg query 'HKLM\Software\Vistel' >/dev/null 2>&1 || fail "the uninstall left its key"
echo "Installer: install, association, wastool, vistel and uninstall checked under Wine"
