#!/usr/bin/env bash
# Lays out the portable program from the Windows build folder BUILD and packs it as
# OUT/vistel-VERSION-win64.zip: the two programs, Explorer's thumbnail handler (unregistered),
# every DLL and Qt plugin they load (checked by stage-runtime.sh), Qt's Chinese translation, the
# preset folders, the user guide and the user reference in both languages (guide/), the licences
# and README.txt.
# Prints the layout folder, which the installer is made from.
#   scripts/windows/package-zip.sh BUILD OUT
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
here=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
root=$(realpath "$here/../..")
build=$(realpath "$1")
out=$(realpath "$2")
version=$(sed -n 's/^project(Vistel2 VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=vistel-$version-win64
layout=$out/$name

rm -rf "$layout" "$out/$name.zip"
mkdir -p "$layout/licenses"
cp "$build/bin/vistel.exe" "$build/bin/wastool.exe" "$build/bin/vistel_thumbnail.dll" "$layout/"
cp -r "$build/bin/梦幻调色板" "$build/bin/大话调色板" "$layout/"
bash "$here/stage-runtime.sh" "$layout" "$VISTEL_WINDOWS_LIBRARIES"

# The user guide and the reference, rendered as the Linux build renders them, beside their
# pictures.
mkdir -p "$layout/guide"
for page in guide reference; do
  for language in zh-CN en; do
    cmake -DCMARK_GFM="$(command -v cmark-gfm)" -DSOURCE="$root/docs/$page.$language.md" \
      -DOUTPUT="$layout/guide/$page.$language.html" -DLANGUAGE="$language" \
      -P "$root/docs/render_guide.cmake"
  done
done
cp -r "$root/docs/images" "$layout/guide/"

# Windows reads these with its own line ends.
sed 's/$/\r/' "$root/LICENSE" >"$layout/LICENSE.txt"
sed 's/$/\r/' "$root/windows/README.txt" >"$layout/README.txt"
# The licence of every library shipped (giflib and libimagequant are linked in statically): the
# copyright files of their Debian sources, fetched beside the libraries, and of the packages.
sources=$(dirname "$VISTEL_WINDOWS_LIBRARIES")/sources
for package in qt6-base libpng1.6 libwebp giflib libimagequant; do
  sed 's/$/\r/' "$sources/$package"-*/debian/copyright >"$layout/licenses/$package.txt"
done
for package in gcc-mingw-w64-base mingw-w64-common libz-mingw-w64; do
  sed 's/$/\r/' "/usr/share/doc/$package/copyright" >"$layout/licenses/$package.txt"
done

(cd "$out" && zip -qr9 "$name.zip" "$name")
echo "$layout"
