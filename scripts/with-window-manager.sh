#!/usr/bin/env bash
# Runs a command on a display of its own: a virtual X server (Xvfb) on a free display number,
# with the openbox window manager; both end with the command, whose exit status this returns.
# The command sees no desktop session: its session bus address names a socket that does not
# exist, so neither the caller's bus is used nor one started on the fly. Qt is told that there is
# no desktop portal either: Qt 6.8 asks for one over that bus and leaves the call that nothing
# answers at exit, which LeakSanitizer reports.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"

work=$(mktemp -d)
cleanup() {
  kill ${wm:-} ${server:-} 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$(cat "$work/display")"
export DISPLAY QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" QT_NO_XDG_DESKTOP_PORTAL=1
openbox --sm-disable 2>"$work/openbox.log" &
wm=$!

# The tests wait until the window manager has announced itself on the display.
"$@"
