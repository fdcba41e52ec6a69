# shellcheck shell=bash
# Sourced by scripts: what differs between the Debian releases the project builds on, Debian 12
# (bookworm) and Debian 13 (trixie), in one place.
#   debian_release           prints the machine's release codename, from os-release
#                            (VISTEL_OS_RELEASE names another file, for the scripts' tests)
#   debian_releases          prints the codenames of those releases, oldest first
#   release_title CODENAME   prints the release's number and codename: "Debian 12 (bookworm)"
#   release_packages         prints the package names that differ by release, one a line
# A release newer than trixie is taken for trixie.

debian_release() {
  local file=${VISTEL_OS_RELEASE:-/etc/os-release}
  [ -e "$file" ] || file=/usr/lib/os-release
  # shellcheck disable=SC1090  # the machine's own os-release
  (source "$file" && echo "${VERSION_CODENAME:-}")
}

debian_releases() { echo bookworm trixie; }

release_title() {
  case $1 in
    bookworm) echo "Debian 12 (bookworm)" ;;
    trixie) echo "Debian 13 (trixie)" ;;
    *) echo "Debian ($1)" ;;
  esac
}

release_packages() {
  case $(debian_release) in
    # The style check's pinned clang-format; Debian 13 has none of version 14, so there the
    # check of the C++ format skips, saying so.
    bookworm) echo clang-format-14 ;;
    *) ;;
  esac
}
