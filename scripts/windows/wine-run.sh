#!/usr/bin/env bash
# Runs a Windows program under Wine, finding the DLLs of the Windows build:
#   scripts/windows/wine-run.sh PROGRAM.exe [ARGUMENT...]
# VISTEL_WINDOWS_LIBRARIES names the cross-built libraries (scripts/windows-libraries.sh), whose
# DLLs and the MinGW runtime's are then found too; left empty, a program finds only what lies
# beside it, as on Windows. WINEPREFIX is the Wine prefix to run in (the preset windows gives the
# build and the tests one in build/windows/). A new prefix asks for neither Mono nor Gecko.
set -euo pipefail
if [ -n "${VISTEL_WINDOWS_LIBRARIES:-}" ]; then
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  export WINEPATH="$VISTEL_WINDOWS_LIBRARIES/bin;$runtime;/usr/x86_64-w64-mingw32/lib"
fi
# Drive T:, while it is the tests' full disk (full-disk.sh), is named to the program.
disk=$(readlink "${WINEPREFIX:-$HOME/.wine}/dosdevices/t:" || true)
if [ -n "$disk" ] && mountpoint -q "$disk"; then
  # shellcheck disable=SC1003  # a drive's root: T and a backslash
  export VISTEL_FULL_DISK='T:\'
fi
# Wine turns Windows names into Unix file names by the locale's character set, and without UTF-8
# cannot name a file 梦幻调色板 at all: a caller without a UTF-8 locale (a fresh machine, CI)
# gets C.UTF-8.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then export LC_ALL=C.UTF-8; fi
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEDEBUG=${WINEDEBUG:--all}
# CTest runs each test as a program of its own and waits until nothing holds the program's output
# open; Wine's server and services, started by the first program of a server, would hold it until
# they end. So where no server runs, one is started here with the services, apart from the
# program's output, and it stays 3 s after the last program ends (Debian's ends at once) for the
# next one.
if wineserver -p3 </dev/null >/dev/null 2>&1; then
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
fi
exec wine "$@"
