#!/usr/bin/env bash
# The full disk of the Windows tests: a tmpfs of 1 MiB at FOLDER made drive T: of the Wine prefix
# (WINEPREFIX), which wine-run.sh then names to the programs in VISTEL_FULL_DISK. CTest runs it as
# the fixture full_disk of the tests whose cases fill a disk (windows/CMakeLists.txt):
#   scripts/windows/full-disk.sh mount FOLDER     before them; mounting needs root (CAP_SYS_ADMIN),
#                                                 without it those cases skip, as it says
#   scripts/windows/full-disk.sh unmount FOLDER   after them
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
here=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
action=$1
disk=$(realpath -m "$2")
prefix=${WINEPREFIX:-$HOME/.wine}

unmount() {
  if mountpoint -q "$disk"; then umount --lazy "$disk"; fi
  rm -f "$prefix/dosdevices/t:"
}

case $action in
  mount)
    unmount
    mkdir -p "$disk"
    if ! mount -t tmpfs -o size=1m,mode=0700 vistel-full-disk "$disk" 2>/dev/null; then
      echo "The full-disk cases skip: mounting a tmpfs was refused (it needs root)."
      exit 0
    fi
    # A drive is added to a prefix made already; a new one would take the folder for its own.
    [ -e "$prefix/system.reg" ] || "$here/wine-run.sh" wineboot --init >/dev/null 2>&1
    ln -sfn "$disk" "$prefix/dosdevices/t:"
    echo "Drive T: is a full disk of 1 MiB"
    ;;
  unmount)
    unmount
    rmdir "$disk" 2>/dev/null || true
    ;;
  *)
    echo "usage: full-disk.sh mount|unmount FOLDER" >&2
    exit 2
    ;;
esac
