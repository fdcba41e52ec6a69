#!/usr/bin/env bash
# Installs the Debian packages that one purpose needs, only those that are missing:
#   scripts/install-deps.sh viewer     building and running the programs (scripts/run.sh)
#   scripts/install-deps.sh package    that, and making the Debian package (scripts/install.sh)
#   scripts/install-deps.sh [all]      that, and the tests, checks and fuzzing (scripts/test.sh)
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/install-missing.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/debian-release.sh"

# The compiler and build tools, the libraries, the guide's renderer, the icon's, and what the
# Chinese interface shows its texts with.
viewer=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-l10n-tools qt6-tools-dev
  libpng-dev libwebp-dev libgif-dev nlohmann-json3-dev libimagequant-dev
  cmark-gfm librsvg2-bin
  fonts-noto-cjk qt6-translations-l10n
)
# cpack's package of the build: the libraries' package names, read from each program.
package=(dpkg-dev file)
# The tests and their displays, the installed files' and the package's checks, the guide's
# pictures, fuzzing, style and the engine tests.
tests=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openbox x11-utils libxcb1-dev libxcb-xtest0-dev
  desktop-file-utils appstream shared-mime-info xdg-utils man-db bash-completion
  debootstrap libglib2.0-bin strace
  optipng pngquant
  clang libclang-rt-dev
  shellcheck python3
  chromium
)
# The names that differ between Debian 12 and 13.
mapfile -t -O ${#tests[@]} tests < <(release_packages)
# The engine tests run on any Node 18 or later; Debian's npm conflicts with a Node installed
# from elsewhere, so these come from Debian only where the machine has none.
command -v node >/dev/null || tests+=(nodejs)
command -v npm >/dev/null || tests+=(npm)

case ${1:-all} in
  viewer) install_missing "${viewer[@]}" ;;
  package) install_missing "${viewer[@]}" "${package[@]}" ;;
  all) install_missing "${viewer[@]}" "${package[@]}" "${tests[@]}" ;;
  *)
    echo "usage: scripts/install-deps.sh [viewer|package|all]" >&2
    exit 2
    ;;
esac
