#!/usr/bin/env bash
# Puts beside the programs in FOLDER what they need to run: Qt's platform and style plugins, its
# Chinese translation, a qt.conf that makes FOLDER Qt's prefix, and every DLL that a program or
# plugin there imports, found in the Windows libraries, the MinGW runtime or zlib's package.
# Fails naming any import that is neither found there nor a DLL of Windows itself.
#   scripts/windows/stage-runtime.sh FOLDER LIBRARIES
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
folder=$1
libraries=$2
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
sources=("$libraries/bin" "$runtime" /usr/x86_64-w64-mingw32/lib)

mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations"
cp "$libraries/plugins/platforms/qwindows.dll" "$libraries/plugins/platforms/qoffscreen.dll" \
  "$folder/platforms/"
cp "$libraries/plugins/styles/"*.dll "$folder/styles/"
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$folder/translations/"
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$folder/qt.conf"

# The DLLs of Windows itself (and its API sets), which no package ships.
system_dll() {
  case ${1,,} in
    api-ms-win-* | advapi32.dll | authz.dll | bcrypt.dll | comctl32.dll | comdlg32.dll | \
      crypt32.dll | d2d1.dll | d3d11.dll | d3d12.dll | d3d9.dll | dwmapi.dll | dwrite.dll | \
      dxgi.dll | gdi32.dll | imm32.dll | kernel32.dll | mpr.dll | msvcrt.dll | netapi32.dll | \
      ntdll.dll | ole32.dll | oleaut32.dll | opengl32.dll | setupapi.dll | shell32.dll | \
      shlwapi.dll | user32.dll | userenv.dll | uxtheme.dll | version.dll | winmm.dll | \
      ws2_32.dll | wtsapi32.dll | shcore.dll | dxguid.dll | wininet.dll | secur32.dll) return 0 ;;
  esac
  return 1
}

imports() { x86_64-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/ { print $3 }'; }

# Breadth-first over the imports of every program and plugin in folder.
queue=()
while IFS= read -r -d '' file; do queue+=("$file"); done < <(find "$folder" -name '*.exe' -print0 -o -name '*.dll' -print0)
failed=0
declare -A seen
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $(imports "$file"); do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    system_dll "$dll" && continue
    found=""
    for source in "${sources[@]}"; do
      [ -f "$source/$dll" ] && found=$source/$dll && break
    done
    if [ -z "$found" ]; then
      [ -f "$folder/$dll" ] && continue
      echo "stage-runtime: $(basename "$file") imports $dll, which is neither shipped nor Windows' own" >&2
      failed=1
      continue
    fi
    cp "$found" "$folder/"
    queue+=("$folder/$dll")
  done
done
exit $failed
