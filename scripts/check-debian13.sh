#!/usr/bin/env bash
# Builds the project and runs its release tests in a throwaway Debian 13 (trixie) root made by
# debootstrap from this machine's own Debian archive, as on a fresh Debian 13 machine: the
# project's files as git lists them, the packages scripts/install-deps.sh installs there, the
# style check, the release build with warnings as errors, and ctest of the release build but the
# engine tests (which fetch from the npm registry; their scripts are the same on every release).
#   scripts/check-debian13.sh [CACHE_DIR]    (default build/debian13)
# VISTEL_DEBIAN13_JOBS sets the build's and the tests' parallel jobs (all cores by default).
# Where no root can be made (not root, no debootstrap, no Debian source, no network) it says so
# in one line and skips. The base root and the packages apt fetched are kept in CACHE_DIR and
# reused; the root the project is built in is made afresh every time.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/throwaway-root.sh"
cd "$(dirname "$0")/.."
mkdir -p "${1:-build/debian13}"
cache=$(realpath "${1:-build/debian13}")
root=$cache/root
jobs=${VISTEL_DEBIAN13_JOBS:-$(nproc)}

skip() {
  echo "check-debian13: skipped, no throwaway Debian 13 root: $*"
  exit 0
}
fail() {
  echo "check-debian13: $*" >&2
  exit 1
}


[ "$(id -u)" -eq 0 ] || skip "making one needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
mirror=$(scripts/debian-mirror.sh)
[ -n "$mirror" ] || skip "this machine has no Debian package source"

started=$SECONDS
mkdir -p "$cache/archives"
if [ ! -f "$cache/base.tar" ]; then
  echo "-- base root from $mirror (once)"
  rm -rf "$cache/base"
  debootstrap --variant=minbase trixie "$cache/base" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    skip "debootstrap from $mirror failed (see $cache/debootstrap.log)"
  tar -C "$cache/base" -cf "$cache/base.tar.part" . && mv "$cache/base.tar.part" "$cache/base.tar"
  rm -rf "$cache/base"
  echo "base root made in $((SECONDS - started)) s"
fi

echo "-- fresh root with the project's files"
trap remove_root EXIT
remove_root
mkdir -p "$root"
tar -C "$root" -xf "$cache/base.tar"
mount -t proc proc "$root/proc"
# The tests' X servers and pseudo terminals need the host's devices, /dev/shm and /dev/pts.
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo 'APT::Keep-Downloaded-Packages "true";' >"$root/etc/apt/apt.conf.d/90keep-downloads"
cp "$cache"/archives/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
mkdir "$root/project"
git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$root/project" -xf -
in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root bash -c "cd /project && $1"
}
# Runs a step in the root with its output in CACHE_DIR/STEP.log, and times it.
step() {
  local name=$1 command=$2 step_started=$SECONDS
  in_root "$command" >"$cache/$name.log" 2>&1 ||
    fail "$name failed: $(tail -n 20 "$cache/$name.log")"
  echo "$name: $((SECONDS - step_started)) s"
}

# A clone has git: the style check asks it for the project's files.
step packages 'source scripts/lib/install-missing.sh && install_missing git &&
  scripts/install-deps.sh && git init -q && git add -A'
cp -n "$root"/var/cache/apt/archives/*.deb "$cache/archives/"
step style scripts/check-style.sh
grep -h 'skips' "$cache/style.log" || true
step build "cmake --preset release -DVISTEL_WERROR=ON && cmake --build --preset release -j $jobs"
# What the compiler, the linker, ninja or CMake warns of (not a file whose name holds the word).
! grep -inE '(^|[: ])warning: |^CMake Warning' "$cache/build.log" ||
  fail "the build warns (see $cache/build.log)"
step tests "ctest --preset release -j $jobs -LE engines"
grep 'tests passed' "$cache/tests.log"

echo "check-debian13: the project builds and passes its release tests in a fresh Debian 13" \
  "root ($((SECONDS - started)) s)"
