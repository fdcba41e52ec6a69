#!/usr/bin/env bash
# Runs a Windows program under Wine, finding the DLLs of the Windows build:
#   scripts/windows/wine-run.sh PROGRAM.exe [ARGUMENT...]
# VISTEL_WINDOWS_LIBRARIES names the cross-built libraries (scripts/windows-libraries.sh), whose
# DLLs and the MinGW runtime's are then found too; left empty, a program finds only what lies
# beside it, as on Windows. WINEPREFIX is the Wine prefix to run in, which build-windows.sh
# makes afresh for each run. A new prefix asks for neither Mono nor Gecko.
set -euo pipefail
if [ -n "${VISTEL_WINDOWS_LIBRARIES:-}" ]; then
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  export WINEPATH="$VISTEL_WINDOWS_LIBRARIES/bin;$runtime;/usr/x86_64-w64-mingw32/lib"
fi
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
