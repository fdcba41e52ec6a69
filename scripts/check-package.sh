#!/usr/bin/env bash
# Builds the Debian package, installs it with apt into a throwaway root of each Debian release it
# is for (Debian 12 and 13 from a Debian 12 machine) made by debootstrap from this machine's own
# Debian archive, and runs the installed programs there: each directly, the viewer through
# xdg-open once what the package recommends is installed, and wastool thumbnail through GNOME's
# thumbnail factory (scripts/gnome-thumbnail.py) and through Thunar's thumbnail service
# (scripts/tumbler-thumbnail.py).
#   scripts/check-package.sh [BUILD_DIR]    (default build/release, already built)
# Where no root can be made (not root, no debootstrap, no Debian source, no network) it says so
# and skips; a release whose root cannot be made skips with one line of its own. Each release's
# base root and the packages apt fetched are kept in BUILD_DIR/package-root/RELEASE and reused;
# the root the package goes into is made afresh every time.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/throwaway-root.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/debian-release.sh"
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")

skip() {
  echo "check-package: skipped, no throwaway Debian root: $*"
  exit 0
}
fail() {
  echo "check-package: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || skip "making one needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
here=$(debian_release)
mirror=$(scripts/debian-mirror.sh)
[ -n "$mirror" ] || skip "this machine has no ${here:-Debian} package source"

echo "-- package"
# cpack reads the Chinese preset folders' names as the locale says: UTF-8, whatever the caller has.
(cd "$build" && LC_ALL=C.UTF-8 cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/vistel_*_"$(dpkg --print-architecture)".deb | head -n 1)  # the one just made
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
# Debian's triggers refresh the MIME, desktop and icon databases; the package runs no scripts.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -Ev '^\./(control|md5sums)?$' || true)
[ -z "$scripts" ] || fail "the package has maintainer scripts: $scripts"
contents=$(dpkg-deb -c "$deb")
for file in usr/share/doc/vistel/guide.zh-CN.html usr/share/doc/vistel/guide.en.html \
  usr/share/doc/vistel/images/main.png usr/share/man/zh_CN/man1/wastool.1.gz \
  usr/share/man/zh_CN/man1/vistel.1.gz usr/share/thumbnailers/vistel.thumbnailer \
  usr/share/vistel/samples/hero.was; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package lacks /$file"
done

# Installs the package into a fresh root of RELEASE and runs it there; run in a subshell, whose
# exit the skip of one release is.
check_in_root() {
  release=$1
  title=$(release_title "$release")
  cache=$build/package-root/$release
  root=$cache/root
  started=$SECONDS
  echo "== $title"
  mkdir -p "$cache/archives"
  if [ ! -f "$cache/base.tar" ]; then
    echo "-- base root from $mirror (once)"
    base_started=$SECONDS
    rm -rf "$cache/base"
    debootstrap --variant=minbase "$release" "$cache/base" "$mirror" \
      >"$cache/debootstrap.log" 2>&1 ||
      skip_release "debootstrap from $mirror failed (see $cache/debootstrap.log)"
    tar -C "$cache/base" -cf "$cache/base.tar.part" . && mv "$cache/base.tar.part" "$cache/base.tar"
    rm -rf "$cache/base"
    echo "base root made in $((SECONDS - base_started)) s"
  fi

  echo "-- fresh root, apt install ./$(basename "$deb")"
  install_started=$SECONDS
  trap remove_root EXIT
  remove_root
  mkdir -p "$root"
  tar -C "$root" -xf "$cache/base.tar"
  mount -t proc proc "$root/proc"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  cp "$cache"/archives/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
  cp "$deb" "$build/samples/gem_8x8.was" "$root/tmp/"
  in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root "$@"; }
  in_root apt-get update -qq >/dev/null || skip_release "apt-get update in the root failed"
  # apt install in the root's /tmp, keeping the downloads (apt drops them by default) so that the
  # next run need not fetch them.
  apt_install() {
    in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt install -y -qq \
      --no-install-recommends -o APT::Keep-Downloaded-Packages=true $*" >"$cache/apt.log" 2>&1 ||
      fail "apt install $* failed: $(tail -n 5 "$cache/apt.log")"
    cp -n "$root"/var/cache/apt/archives/*.deb "$cache/archives/"
  }
  apt_install "./$(basename "$deb")"
  echo "installed with its dependencies in $((SECONDS - install_started)) s"

  echo "-- installed programs"
  version=$(in_root wastool --version)
  [ "$version" = "wastool 2.0.0" ] || fail "wastool --version gave '$version'"
  in_root sh -c 'cd /tmp &&
    wastool recolor --preset 梦幻调色板/四段换色.wpal --pick 0:1 -o red.was gem_8x8.was'
  ! cmp -s "$root/tmp/red.was" "$root/tmp/gem_8x8.was" || fail "recolouring changed nothing"

  # The viewer must start, read the file it was given and keep running.
  status=0
  strace -f -qq -e trace=openat -o "$cache/vistel.trace" chroot "$root" /usr/bin/env -i \
    PATH=/usr/bin:/bin HOME=/root QT_QPA_PLATFORM=offscreen \
    timeout 10 vistel /tmp/gem_8x8.was >"$cache/vistel.log" 2>&1 || status=$?
  [ "$status" -eq 124 ] || fail "vistel ended with status $status: $(cat "$cache/vistel.log")"
  grep -q 'openat(.*"/tmp/gem_8x8.was", O_RDONLY.*= [0-9]' "$cache/vistel.trace" ||
    fail "vistel did not open the file it was given"
  ! grep -q 'qm not found' "$cache/vistel.log" || fail "$(grep 'qm not found' "$cache/vistel.log")"
  echo "vistel /tmp/gem_8x8.was ran offscreen for 10 s after reading the file"

  echo "-- with what the package recommends, xdg-open hands a sprite to Vistel"
  # The package's own recommendations alone, not theirs: those must do. The session has a display
  # but no desktop environment, so xdg-open looks up the file type and its handler itself; file(1),
  # which it falls back on, is there as on most systems, and takes a sprite for an HP-GL plot.
  recommends=$(dpkg-deb -f "$deb" Recommends | tr -d ',')
  [ -n "$recommends" ] || fail "the package recommends nothing"
  apt_install file "$recommends"
  status=0
  strace -f -qq -e trace=execve,openat -o "$cache/xdg-open.trace" chroot "$root" /usr/bin/env -i \
    PATH=/usr/bin:/bin HOME=/root DISPLAY=:0 QT_QPA_PLATFORM=offscreen \
    timeout 10 xdg-open /tmp/gem_8x8.was >"$cache/xdg-open.log" 2>&1 || status=$?
  viewer=$(sed -n 's|^\([0-9]*\) *execve("/usr/bin/vistel", \["[^"]*vistel", "/tmp/gem_8x8.was"\].*= 0$|\1|p' \
    "$cache/xdg-open.trace" | head -n 1)
  if [ -z "$viewer" ]; then
    filetype=$(in_root xdg-mime query filetype /tmp/gem_8x8.was 2>&1 || true)
    fail "xdg-open did not start vistel /tmp/gem_8x8.was (status $status, file type" \
      "'$filetype'): $(cat "$cache/xdg-open.log")"
  fi
  [ "$status" -eq 124 ] || fail "xdg-open ended with status $status: $(cat "$cache/xdg-open.log")"
  grep -q "^$viewer *openat(.*\"/tmp/gem_8x8.was\", O_RDONLY.*= [0-9]" "$cache/xdg-open.trace" ||
    fail "the vistel that xdg-open started did not open the file"
  echo "xdg-open /tmp/gem_8x8.was started vistel, which read the file and ran for 10 s"

  echo "-- Debian's triggers refresh the file type and desktop databases"
  apt_install shared-mime-info desktop-file-utils
  mime_type=$root/usr/share/mime/image/x-was-sprite.xml
  desktop_cache=$root/usr/share/applications/mimeinfo.cache
  rm -f "$mime_type" "$desktop_cache"
  apt_install --reinstall "./$(basename "$deb")"
  [ -f "$mime_type" ] || fail "installing the package left the file type out of the MIME database"
  grep -q '^image/x-was-sprite=.*org\.example\.vistel\.Vistel\.desktop' "$desktop_cache" ||
    fail "installing the package left the desktop entry out of the desktop database"

  echo "-- GNOME's thumbnail factory makes a sprite's thumbnail with the installed thumbnailer"
  # The root as a system of its own for what bubblewrap sandboxes: a mount namespace whose root it
  # is, since a process in a chroot may not make the user namespace bubblewrap starts with.
  # shellcheck disable=SC2016  # the inner shell expands its own arguments
  in_system=(unshare --mount --fork /bin/sh -c 'mount --make-rprivate / &&
    mount --rbind "$0" "$0" && cd "$0" && mkdir old && pivot_root . old && cd / &&
    umount -l /old && rmdir /old &&
    exec /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root "$@"' "$root")
  echo 'APT::Keep-Downloaded-Packages "true";' >"$root/etc/apt/apt.conf.d/90keep-downloads"
  mkdir -p "$root/tmp/lib"
  cp scripts/lib/install-missing.sh scripts/lib/thumbnail_pixels.py "$root/tmp/lib/"
  cp scripts/gnome-thumbnail.py scripts/tumbler-thumbnail.py "$root/tmp/"
  in_root bash -c 'source /tmp/lib/install-missing.sh &&
    install_missing gir1.2-gnomedesktop-3.0 python3-gi' >"$cache/apt.log" 2>&1 ||
    fail "installing GNOME's thumbnail factory failed: $(tail -n 5 "$cache/apt.log")"
  cp -n "$root"/var/cache/apt/archives/*.deb "$cache/archives/"
  cp "$build/samples/gem_8x8.was" "$root/tmp/宝石.was"
  in_root wastool thumbnail /tmp/宝石.was /tmp/expected.png
  if "${in_system[@]}" bwrap --ro-bind / / --unshare-all /bin/true 2>"$cache/bwrap.log"; then
    strace -f -qq -e trace=execve -o "$cache/factory.trace" "${in_system[@]}" \
      python3 /tmp/gnome-thumbnail.py /tmp/宝石.was /tmp/expected.png
    if ! grep -q 'execve("/usr/bin/bwrap"' "$cache/factory.trace" ||
      ! grep -q 'execve("/usr/bin/wastool", \["wastool", "thumbnail", "--in-place", "--size", "256"' \
        "$cache/factory.trace"; then
      fail "the factory did not run wastool thumbnail in bubblewrap"
    fi
  else
    echo "bubblewrap cannot run here ($(head -n 1 "$cache/bwrap.log")): the entry's command runs" \
      "without the factory's sandbox"
    in_root python3 /tmp/gnome-thumbnail.py --unsandboxed /tmp/宝石.was /tmp/expected.png
  fi

  echo "-- Thunar's thumbnail service makes a sprite's thumbnail with the installed thumbnailer"
  # tumblerd, started by the session bus when the check first calls it, runs the entry with an
  # output file it made and reads the thumbnail back through its own descriptor of that file.
  in_root bash -c 'source /tmp/lib/install-missing.sh && install_missing tumbler dbus-daemon' \
    >"$cache/apt.log" 2>&1 ||
    fail "installing Thunar's thumbnail service failed: $(tail -n 5 "$cache/apt.log")"
  cp -n "$root"/var/cache/apt/archives/*.deb "$cache/archives/"
  strace -f -qq -e trace=execve -o "$cache/tumbler.trace" chroot "$root" /usr/bin/env -i \
    PATH=/usr/bin:/bin HOME=/root \
    dbus-run-session -- python3 /tmp/tumbler-thumbnail.py /tmp/宝石.was /tmp/expected.png \
    2>"$cache/tumbler.log" || fail "the check of Thunar's thumbnail service failed:" \
    "$(grep '^tumbler-thumbnail:' "$cache/tumbler.log" || tail -n 5 "$cache/tumbler.log")"
  grep -q 'execve("/usr/bin/wastool", \["wastool", "thumbnail", "--in-place", "--size", "256"' \
    "$cache/tumbler.trace" || fail "Thunar's thumbnail service did not run wastool thumbnail"

  echo "check-package: the package installs and runs in a fresh $title root" \
    "($((SECONDS - started)) s)"
}

skip_release() {
  echo "check-package: $title skipped, no throwaway root: $*"
  exit 0
}

# A package built on one release needs that release's libraries or newer ones.
reached=
for release in $(debian_releases); do
  [ "$release" != "$here" ] || reached=yes
  if [ -z "$reached" ]; then
    echo "check-package: $(release_title "$release") skipped: the package is built on" \
      "$(release_title "$here"), whose libraries are newer"
    continue
  fi
  (check_in_root "$release") || exit 1
done
