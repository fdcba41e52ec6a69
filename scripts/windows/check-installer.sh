#!/usr/bin/env bash
# Checks the installer SETUP under Wine as a user meets it, in the Wine prefix WINEPREFIX and on a
# virtual display of its own; PROBE is package_probe.exe (windows/), which reads shortcuts, version
# information and dialogs as Windows shows them and presses the dialogs' buttons:
#  - the installer's version information names Vistel and its version;
#  - the silent install puts the programs, the preset folders, the guide and the licence in place;
#    each Start-menu shortcut leads to its installed file from the install folder, the uninstall
#    shortcut has its Chinese name, and the program's shortcut, started as Explorer starts it,
#    runs the installed vistel.exe;
#  - the uninstall entry holds the install folder's size (EstimatedSize) and NoModify and NoRepair
#    as the numbers 1;
#  - .was, .wap and .tcp are Vistel's: a sample opened as a file of that type is read by the
#    installed vistel (Wine's file trace shows it), and the installed wastool, run from another
#    folder, recolours it with a preset named by its folder;
#  - run again, the installer asks in Chinese whether to uninstall the old version first; answered
#    是 and then cancelled, it leaves neither the old version nor its uninstaller behind;
#  - installed through its pages, which are in Chinese, it ends on a finish page that offers to
#    run Vistel, and does;
#  - the silent uninstall leaves neither files nor keys.
# It goes on after a fault where it can, and lists every fault at the end.
#   scripts/windows/check-installer.sh SETUP SAMPLE PROBE
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
here=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
: "${WINEPREFIX:?names the Wine prefix to run in}"
if [ -z "${VISTEL_OWN_DISPLAY:-}" ]; then
  # A display of its own, never the caller's; the Wine server starts afresh on it.
  wineserver -k 2>/dev/null || true
  exec env VISTEL_OWN_DISPLAY=1 "$here/../with-window-manager.sh" bash "${BASH_SOURCE[0]}" "$@"
fi
setup=$(realpath "$1")
sample=$(realpath "$2")
probe=$(realpath "$3")
version=$(basename "$setup")
version=${version#vistel-}
version=${version%-win64-setup.exe}
trap 'wineserver -k 2>/dev/null || true' EXIT
# The installed programs find their DLLs beside themselves only.
wine=(env VISTEL_WINDOWS_LIBRARIES= "$here/wine-run.sh")

folder=$WINEPREFIX/drive_c/Program\ Files/Vistel
windows_folder='C:\Program Files\Vistel'
menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Vistel
windows_menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Vistel'
classes='HKLM\Software\Classes'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vistel'
work=$WINEPREFIX/drive_c/users/check
rm -rf "$work"
mkdir -p "$work"
problems=()

problem() { problems+=("$*"); }
report() {
  [ ${#problems[@]} -gt 0 ] || return 0
  printf 'check-installer: %s\n' "${problems[@]}" >&2
  exit 1
}
fail() {
  problem "$@"
  report
}
probe() { "${wine[@]}" "$probe" "$@"; }
# The Linux processes of Wine running the installed program NAME (its path may hold the folder "."
# on the way, as CPack names the programs: C:\Program Files\Vistel\.\vistel.exe).
installed_processes() {
  pgrep -f "^\"?C:\\\\Program Files\\\\Vistel\\\\(\\.\\\\)?$1" || true
}
# Waits until the installed program NAME runs (30 s at most) and still runs 2 s later.
starts_and_runs() {
  local name=$1
  for _ in $(seq 60); do
    [ -n "$(installed_processes "$name")" ] && break
    sleep 0.5
  done
  [ -n "$(installed_processes "$name")" ] || return 1
  sleep 2
  [ -n "$(installed_processes "$name")" ]
}
stop_installed() { installed_processes "$1" | xargs -r kill 2>/dev/null || true; }
# The dialog in front once one of its controls is LINE (an "ID CLASS" prefix) and it has settled
# (shown the same twice, half a second apart: a page is not caught while the next replaces it),
# 60 s at most; leaves it in $dialog and appends it to the log of the dialogs.
await_control() {
  local earlier=""
  for _ in $(seq 120); do
    dialog=$(probe dialog 2>/dev/null || true)
    if grep -q "^$1" <<<"$dialog" && [ "$dialog" = "$earlier" ]; then
      printf '%s\n\n' "$dialog" >>"$work/dialogs.log"
      return 0
    fi
    earlier=$dialog
    sleep 0.5
  done
  return 1
}
# Presses button ID of the dialog in front, waiting until it can be pressed (60 s at most).
press() {
  for _ in $(seq 120); do
    probe press "$1" 2>/dev/null && return 0
    sleep 0.5
  done
  return 1
}
# Waits for the installer process PID to end (60 s at most).
await_end() {
  for _ in $(seq 120); do
    kill -0 "$1" 2>/dev/null || { wait "$1" || true; return 0; }
    sleep 0.5
  done
  return 1
}
value_of() { sed -n "s/^$1=//p" <<<"$2"; }
one_line() { tr '\n' ' ' <<<"$1"; }
# The title a page shows: the header of the inner pages, the big one of the welcome and finish.
page_title() { sed -n 's/^\(1037\|1201\) Static //p' <<<"$1" | head -n 1; }

# Version information, as Explorer's properties show it.
info=$(probe version "Z:${setup//\//\\}" || true)
if [ "$(value_of ProductName "$info")" != Vistel ] ||
  [ "$(value_of ProductVersion "$info")" != "$version" ] ||
  [ "$(value_of fixed "$info")" != "$version.0" ]; then
  problem "the installer's version information is not Vistel $version: ${info:-none}"
fi

"${wine[@]}" "$setup" /S
wineserver -w
for file in vistel.exe wastool.exe vistel_thumbnail.dll Qt6Core.dll platforms/qwindows.dll \
  translations/qtbase_zh_CN.qm 梦幻调色板/四段换色.wpal 大话调色板 guide/guide.zh-CN.html \
  guide/reference.zh-CN.html guide/images/main.png samples/hero.was LICENSE.txt Uninstall.exe; do
  [ -e "$folder/$file" ] || fail "the install lacks $file"
done

# The Start-menu shortcuts, as the shell reads them.
declare -A targets=([Vistel 精灵查看器]=vistel.exe [使用说明]='guide\guide.zh-CN.html'
  [卸载 Vistel]=Uninstall.exe)
for shortcut in "${!targets[@]}"; do
  link=$(probe shortcut "$windows_menu\\$shortcut.lnk" || true)
  if [ "$(value_of target "$link")" != "$windows_folder\\${targets[$shortcut]}" ] ||
    [ "$(value_of exists "$link")" != yes ] || [ "$(value_of folder "$link")" != "$windows_folder" ]; then
    problem "the shortcut $shortcut does not lead to ${targets[$shortcut]} from the install folder:" \
      "$(one_line "${link:-no shortcut}")"
  fi
done
[ ! -e "$menu/Uninstall.lnk" ] || problem "the uninstall shortcut is named Uninstall"
icons=$(value_of icons "$(probe shortcut "$windows_menu\\Vistel 精灵查看器.lnk" || true)")
[ "${icons:-0}" -gt 0 ] || problem "the shortcut Vistel 精灵查看器 shows no icon"
# Started as Explorer starts a shortcut.
"${wine[@]}" start "$windows_menu\\Vistel 精灵查看器.lnk" || true
starts_and_runs vistel.exe || problem "the shortcut Vistel 精灵查看器 starts no installed vistel.exe"
stop_installed vistel.exe

# The uninstall entry, as Programs and Features reads it.
entry=$("${wine[@]}" reg query "$uninstall_key" | tr -d '\r' || true)
for number in NoModify NoRepair; do
  grep -Eq "^ +$number +REG_DWORD +0x1\$" <<<"$entry" || problem "$number is not the number 1"
done
size=$(sed -n 's/^ *EstimatedSize *REG_DWORD *0x\([0-9a-f]*\).*/\1/p' <<<"$entry")
folder_size=$(du -sk --apparent-size "$folder" | cut -f1)
if [ -z "$size" ]; then
  problem "the uninstall entry has no EstimatedSize"
elif [ $((16#$size * 100 / folder_size)) -lt 95 ] || [ $((16#$size * 100 / folder_size)) -gt 105 ]; then
  problem "EstimatedSize is $((16#$size)) KiB, the install folder $folder_size KiB"
fi

for extension in .was .wap .tcp; do
  "${wine[@]}" reg query "$classes\\$extension" /ve | grep -q Vistel.Sprite ||
    problem "$extension is not opened by Vistel"
done
"${wine[@]}" reg query "$classes\\Vistel.Sprite\\shell\\open\\command" /ve | grep -qi 'vistel.exe' ||
  problem "the file type has no open command"
thumbnail_handler='{1e05748c-bc18-4d3c-948a-999824265782}'
"${wine[@]}" reg query "$classes\\Vistel.Sprite\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}" /ve |
  grep -qi "$thumbnail_handler" || problem "the file type names no thumbnail handler"
"${wine[@]}" reg query "$classes\\CLSID\\$thumbnail_handler\\InprocServer32" /ve |
  grep -qi 'vistel_thumbnail.dll' || problem "the thumbnail handler's class names no DLL"

# The installed wastool, run from another folder, finds the preset beside itself.
cp "$sample" "$work/龙.was"
(cd "$work" && "${wine[@]}" "$folder/wastool.exe" recolor --preset 梦幻调色板/四段换色.wpal \
  -o 龙_红.was 龙.was) || problem "the installed wastool cannot recolour with a shipped preset"
[ -s "$work/龙_红.was" ] || problem "wastool wrote no recoloured file"
(cd "$work" && timeout 60 "${wine[@]}" "$folder/wastool.exe" info 龙_红.was) >/dev/null ||
  problem "the recoloured file does not load"
# Opened as a file of its type, the sample is read by the installed viewer: Wine's file trace
# shows it open the file for reading and read it.
trace=$work/vistel.trace
WINEDEBUG=-all,trace+file "${wine[@]}" start 'C:\users\check\龙.was' 2>"$trace" || true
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
  read_sample && break
  sleep 1
done
if ! read_sample; then
  problem "the installed vistel did not read the file opened through its type"
elif ! starts_and_runs vistel.exe; then
  problem "the installed vistel ended on the file opened through its type"
fi
stop_installed vistel.exe

# The installer again, answered as a user answers it: 是 to the question whether to uninstall the
# old version first (a message box with the buttons 是, 否 and 取消: IDYES is 6), then 取消 (2) on
# its first page, and 是 to the question whether to quit.
"${wine[@]}" "$setup" &
installer=$!
if ! await_control "6 Button"; then
  fail "run again, the installer asks no question"
fi
grep -q '已经安装了 Vistel。 *是否先卸载旧版本，再安装新版本？' <<<"$dialog" ||
  problem "the upgrade question is not in Chinese: $(one_line "$dialog")"
if ! { press 6 && await_control "2 Button" && press 2 && await_control "6 Button" && press 6; }; then
  fail "the upgrade could not be cancelled after 是"
fi
await_end "$installer" || fail "the cancelled installer did not end"
[ ! -e "$folder/Uninstall.exe" ] || problem "the cancelled upgrade left an orphan Uninstall.exe"
[ ! -e "$folder" ] || problem "the cancelled upgrade left $(find "$folder" | head -n 5 | tr '\n' ' ')"
! "${wine[@]}" reg query "$uninstall_key" >/dev/null 2>&1 ||
  problem "the cancelled upgrade left the old version's uninstall entry"

# An install through the pages, pressing 下一步 (1) on each until the finish page, whose
# checkbox offers to run Vistel, and 完成 there.
"${wine[@]}" "$setup" &
installer=$!
page=""
last=""
pages=()
while kill -0 "$installer" 2>/dev/null; do
  await_control "1 Button" || fail "the installer shows no page"
  page=$dialog
  next=$(sed -n 's/^1 Button //p' <<<"$page")
  case $next in
    "下一步(&N) >" | "我接受(&I)" | "安装(&I)" | "完成(&F)") ;;
    *) [ "$(page_title "$page")" = "$(page_title "$last")" ] ||
      problem "the page '$(page_title "$page")' is not in Chinese: its button reads '$next'" ;;
  esac
  [ "$(page_title "$page")" = "$(page_title "$last")" ] || pages+=("$(page_title "$page")")
  last=$page
  [ "$next" != "完成(&F)" ] || break
  # The page of the install's progress moves on by itself.
  if ! grep -q '^[0-9]* msctls_progress32 ' <<<"$page"; then
    press 1 || fail "the button of the page '$(page_title "$page")' cannot be pressed"
  fi
  # The next page, once it replaced this one, or the end of the installer.
  for _ in $(seq 240); do
    [ "$(probe dialog 2>/dev/null || true)" != "$page" ] && break
    sleep 0.5
  done
done
if grep -q '^[0-9]* Button \[x\] 运行 Vistel' <<<"$page"; then
  press 1 || fail "the finish page cannot be closed"
  starts_and_runs vistel.exe || problem "运行 Vistel on the finish page starts no installed vistel.exe"
else
  problem "the finish page '$(page_title "$page")' offers no 运行 Vistel"
  kill "$installer" 2>/dev/null || true
fi
stop_installed vistel.exe
await_end "$installer" || fail "the installer did not end after its finish page"
wineserver -k || true

"${wine[@]}" "$folder/Uninstall.exe" /S
wineserver -w
[ ! -e "$folder" ] || problem "the uninstall left $(find "$folder" | head -n 5 | tr '\n' ' ')"
[ ! -e "$menu" ] || problem "the uninstall left the Start-menu folder"
for key in .was .wap .tcp Vistel.Sprite "CLSID\\$thumbnail_handler"; do
  ! "${wine[@]}" reg query "$classes\\$key" >/dev/null 2>&1 || problem "the uninstall left $key"
done
! "${wine[@]}" reg query 'HKLM\Software\Vistel' >/dev/null 2>&1 || problem "the uninstall left its key"

report
echo "Installer: version, install, shortcuts, uninstall entry, file types, upgrade question and" \
  "cancel, pages and finish page, uninstall checked under Wine"
printf -v seen ' → %s' "${pages[@]}"
echo "Its pages:${seen# →}"
