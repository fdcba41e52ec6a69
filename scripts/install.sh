#!/usr/bin/env bash
# Builds the programs without the tests, makes their Debian package and installs it with apt,
# which brings every library it needs, then says what it installed. As root or through sudo it
# first installs the Debian packages that the build and the package need.
#   bash scripts/install.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/install-missing.sh"
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
cmake --preset viewer >/dev/null
cmake --build --preset viewer -j "$(nproc)"

build=build/viewer
rm -f "$build"/vistel_*.deb
# The archive library cpack packs with reads the preset folders' Chinese names only in a UTF-8
# locale, which a fresh system or a plain ssh session may not set.
(cd "$build" && LC_ALL=C.UTF-8 cpack -G DEB >/dev/null)
deb=$(ls "$PWD/$build"/vistel_*.deb)
echo "Installing $deb"
# Again over an installed one of the same version, which may be older.
apt_install -y -q --reinstall "$deb"

files=$(dpkg -L vistel)
# The installed files that match $1, but those matching $2, on one line.
listed() { grep -E "$1" <<<"$files" | grep -Ev "${2:-^$}" | paste -sd ' '; }
echo "Installed $(dpkg-query -W -f '${Package} ${Version}' vistel) (sudo apt remove vistel" \
  "removes it):"
echo "  programs: $(listed '^/usr/bin/.')"
echo "  presets:  $(listed '^/usr/share/vistel/[^/]+$' '/samples$')"
echo "  sample:   $(listed '^/usr/share/vistel/samples/.')"
echo "  pages:    $(listed '^/usr/share/doc/vistel/[^/]+\.html$')"
echo "  and a menu entry, the file type, the icon, manual pages, completion and the thumbnailer"
