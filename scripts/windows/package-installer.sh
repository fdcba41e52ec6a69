#!/usr/bin/env bash
# Makes the installer OUT/vistel-VERSION-win64-setup.exe from the portable layout LAYOUT
# (package-zip.sh) with CPack's NSIS generator: a 64-bit Unicode installer with the licence page, into
# Program Files, a Start-menu shortcut, and .was, .wap and .tcp opened by Vistel. ICON is the
# program's icon. Prints the installer's path.
#   scripts/windows/package-installer.sh LAYOUT ICON OUT
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
here=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
layout=$(realpath "$1")
icon=$(realpath "$2")
out=$(realpath "$3")
name=$(basename "$layout")
version=${name#vistel-}
version=${version%-win64}
work=$out/installer
rm -rf "$work"
mkdir -p "$work/template"

# CPack's own template, made a 64-bit Unicode installer: Unicode for the Chinese names, 64-bit
# as the program is (and so it runs where Wine has no 32-bit side). Its byte-order mark stays
# first, so that makensis reads it as UTF-8. Its uninstaller also removes the vendor's key, which
# CPack's template leaves behind empty.
cmake_root=$(cmake --system-information 2>/dev/null | sed -n 's/^CMAKE_ROOT "\(.*\)"$/\1/p')
vendor_key='DeleteRegKey SHCTX "Software\\@CPACK_PACKAGE_VENDOR@\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"'
{
  printf '\xEF\xBB\xBFTarget amd64-unicode\n'
  sed -e '1s/^\xEF\xBB\xBF//' \
    -e "s|^\( *\)$vendor_key\$|&\n\1DeleteRegKey /ifempty SHCTX \"Software\\\\@CPACK_PACKAGE_VENDOR@\"|" \
    "$cmake_root/Modules/Internal/CPack/NSIS.template.in"
} >"$work/template/NSIS.template.in"
grep -q 'DeleteRegKey /ifempty SHCTX' "$work/template/NSIS.template.in" ||
  { echo "package-installer: CPack's template has changed; its vendor key stays" >&2; exit 1; }

sed -e "s|@LAYOUT@|$layout|" -e "s|@ICON@|$icon|" -e "s|@VERSION@|$version|" \
  -e "s|@TEMPLATE@|$work/template|" -e "s|@FILE_NAME@|$name-setup|" \
  -e "s|@ASSOCIATION@|$here/association.nsh|" \
  -e "s|@THUMBNAIL@|$here/../../windows/thumbnail/thumbnail.nsh|" \
  "$here/installer.cmake.in" >"$work/CPackConfig.cmake"
(cd "$work" && cpack --config CPackConfig.cmake -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; exit 1; }
mv "$work/out/$name-setup.exe" "$out/"
rm -rf "$work"
echo "$out/$name-setup.exe"
