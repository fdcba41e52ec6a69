#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/install-missing.sh"

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-l10n-tools qt6-tools-dev libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libwebp-dev libgif-dev nlohmann-json3-dev libimagequant-dev
  fonts-noto-cjk qt6-translations-l10n xvfb openbox x11-utils libxcb1-dev libxcb-xtest0-dev
  desktop-file-utils appstream shared-mime-info xdg-utils man-db bash-completion dpkg-dev file
  debootstrap librsvg2-bin libglib2.0-bin strace
  cmark-gfm optipng pngquant
  clang libclang-rt-14-dev
  shellcheck clang-format-14 python3
  chromium
)
# The engine tests run on any Node 18 or later; Debian's npm conflicts with a Node installed
# from elsewhere, so these come from Debian only where the machine has none.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

install_missing "${packages[@]}"
