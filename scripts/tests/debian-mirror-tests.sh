#!/usr/bin/env bash
# Runs scripts/debian-mirror.sh against fixture apt sources, through apt's own options, and a
# fixture os-release, so that nothing of this machine is read. Each case is a folder with an
# optional sources.list, the files of its sources.list.d, the machine's release (bookworm unless
# named) and the answer wanted ("" for none).
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
lookup=$(dirname "${BASH_SOURCE[0]}")/../debian-mirror.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

key=/usr/share/keyrings/debian-archive-keyring.gpg
deb822() {  # URI SUITES [TYPES [COMPONENTS [EXTRA FIELD]]]
  printf 'Types: %s\nURIs: %s\nSuites: %s\nComponents: %s\nSigned-By: %s\n%s\n' \
    "${3:-deb}" "$1" "$2" "${4:-main}" "$key" "${5:-}"
}

# A case's fixture is made in $case_dir, then check NAME WANTED runs the lookup on it.
new_case() {  # NAME [RELEASE CODENAME, "" for none]
  case_dir=$work/$1
  mkdir -p "$case_dir/sources.list.d" "$case_dir/lists"
  printf 'ID=debian\nVERSION_CODENAME=%s\n' "${2-bookworm}" >"$case_dir/os-release"
}
check() {
  local name=$1 wanted=$2 got status=0
  got=$(VISTEL_OS_RELEASE=$work/$name/os-release "$lookup" \
    -o "Dir::Etc::SourceList=$work/$name/sources.list" \
    -o "Dir::Etc::SourceParts=$work/$name/sources.list.d" \
    -o "Dir::State::Lists=$work/$name/lists" 2>"$work/$name.err") || status=$?
  if [ "$status" -ne 0 ] || [ "$got" != "$wanted" ] || [ -s "$work/$name.err" ]; then
    echo "FAIL $name: wanted '$wanted', got '$got' (status $status) $(cat "$work/$name.err")"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

new_case one-line-only
cat >"$case_dir/sources.list" <<'LIST'
# deb http://commented.example.org/debian bookworm main
deb http://one.example.org/debian bookworm main contrib
deb http://one.example.org/debian-security bookworm-security main
LIST
check one-line-only http://one.example.org/debian

new_case deb822-only
deb822 http://security.example.org/debian-security bookworm-security >"$case_dir/sources.list.d/a.sources"
deb822 http://two.example.org/debian "bookworm bookworm-updates" >"$case_dir/sources.list.d/debian.sources"
check deb822-only http://two.example.org/debian

new_case both-layouts  # apt reads sources.list first
echo 'deb http://one.example.org/debian bookworm main' >"$case_dir/sources.list"
deb822 http://two.example.org/debian bookworm >"$case_dir/sources.list.d/debian.sources"
check both-layouts http://one.example.org/debian

new_case two-mirrors
cat >"$case_dir/sources.list" <<'LIST'
deb http://updates.example.org/debian bookworm-updates main
deb http://first.example.org/debian/ bookworm main
deb http://second.example.org/debian bookworm main
LIST
check two-mirrors http://first.example.org/debian

new_case deb-src-lines
cat >"$case_dir/sources.list" <<'LIST'
deb-src http://source.example.org/debian bookworm main
deb http://binary.example.org/debian bookworm main
deb-src http://binary.example.org/debian bookworm main
LIST
check deb-src-lines http://binary.example.org/debian

new_case deb-src-only
echo 'deb-src http://source.example.org/debian bookworm main' >"$case_dir/sources.list"
deb822 http://source2.example.org/debian bookworm deb-src >"$case_dir/sources.list.d/debian.sources"
check deb-src-only ""

new_case signed-by
echo "deb [arch=amd64 signed-by=$key] http://signed.example.org/debian bookworm main" \
  >"$case_dir/sources.list"
check signed-by http://signed.example.org/debian

new_case not-bookworm-main
cat >"$case_dir/sources.list" <<'LIST'
deb http://old.example.org/debian bullseye main
deb http://new.example.org/debian trixie main
deb http://contrib.example.org/debian bookworm contrib non-free
deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 DVD Binary-1]/ bookworm main
LIST
deb822 http://disabled.example.org/debian bookworm deb main "Enabled: no" \
  >"$case_dir/sources.list.d/debian.sources"
check not-bookworm-main ""

new_case after-cdrom
cat >"$case_dir/sources.list" <<'LIST'
deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 DVD Binary-1]/ bookworm main
deb http://net.example.org/debian bookworm main
LIST
check after-cdrom http://net.example.org/debian

new_case no-sources
check no-sources ""

# On Debian 13 the machine's release is trixie, in either layout.
new_case trixie-one-line trixie
cat >"$case_dir/sources.list" <<'LIST'
deb http://old.example.org/debian bookworm main
deb http://new.example.org/debian trixie main
LIST
check trixie-one-line http://new.example.org/debian

new_case trixie-deb822 trixie
deb822 http://old.example.org/debian "bookworm bookworm-updates" >"$case_dir/sources.list.d/a.sources"
deb822 http://new.example.org/debian "trixie trixie-updates" >"$case_dir/sources.list.d/debian.sources"
check trixie-deb822 http://new.example.org/debian

# A release without a codename (Debian's unstable) names no mirror.
new_case no-codename ""
echo 'deb http://one.example.org/debian bookworm main' >"$case_dir/sources.list"
check no-codename ""

# A source apt cannot read is an error with apt's reason, not an empty answer.
new_case malformed
echo 'deb http://broken.example.org/debian bookworm' >"$case_dir/sources.list"
status=0
VISTEL_OS_RELEASE=$case_dir/os-release "$lookup" -o "Dir::Etc::SourceList=$case_dir/sources.list" \
  -o "Dir::Etc::SourceParts=$case_dir/sources.list.d" >/dev/null 2>"$work/malformed.err" ||
  status=$?
if [ "$status" -ne 0 ] && grep -q 'Malformed entry 1' "$work/malformed.err"; then
  echo "ok   malformed"
else
  echo "FAIL malformed: status $status, $(cat "$work/malformed.err")"
  failures=$((failures + 1))
fi

# The scripts that use the lookup, on a machine without a mirror of its own release (apt reads
# the fixture configuration named by APT_CONFIG): check-package.sh and check-debian13.sh skip
# with one line and no failure; as root with debootstrap at hand the reason given must be the
# missing mirror.
new_case no-mirror
cat >"$case_dir/apt.conf" <<CONF
Dir::Etc::SourceList "$case_dir/sources.list";
Dir::Etc::SourceParts "$case_dir/sources.list.d";
CONF
echo 'deb http://old.example.org/debian bullseye main' >"$case_dir/sources.list"
can_make_roots=
if [ "$(id -u)" -eq 0 ] && command -v debootstrap >/dev/null; then can_make_roots=yes; fi
skips_in_one_line() {  # NAME LINE COMMAND...
  local name=$1 line=$2 status=0
  shift 2
  APT_CONFIG=$case_dir/apt.conf "$@" >"$work/$name.out" 2>&1 || status=$?
  if [ "$status" -eq 0 ] && [ "$(wc -l <"$work/$name.out")" -eq 1 ] &&
    grep -qF "$line" "$work/$name.out"; then
    echo "ok   $name"
  else
    echo "FAIL $name: status $status, $(cat "$work/$name.out")"
    failures=$((failures + 1))
  fi
}
scripts=$(dirname "$lookup")
for release in bookworm trixie; do
  printf 'ID=debian\nVERSION_CODENAME=%s\n' "$release" >"$case_dir/os-release"
  reason=${can_make_roots:+"this machine has no $release package source"}
  VISTEL_OS_RELEASE=$case_dir/os-release skips_in_one_line "no-mirror-package-check-$release" \
    "check-package: skipped, no throwaway Debian root: $reason" \
    "$scripts/check-package.sh" "$case_dir"
done
reason=${can_make_roots:+"this machine has no Debian package source"}
VISTEL_OS_RELEASE=$case_dir/os-release skips_in_one_line no-mirror-debian13-check \
  "check-debian13: skipped, no throwaway Debian 13 root: $reason" \
  "$scripts/check-debian13.sh" "$case_dir/debian13"

# The Windows build needs Debian 12: on Debian 13 it skips in one line before it installs
# anything.
printf 'ID=debian\nVERSION_CODENAME=trixie\n' >"$case_dir/os-release"
VISTEL_OS_RELEASE=$case_dir/os-release skips_in_one_line windows-build-on-trixie \
  "build-windows: skipped, the Windows build needs Debian 12 (bookworm), not Debian 13 (trixie)" \
  bash "$scripts/build-windows.sh"

# debian-source.sh fails, saying why, and fetches nothing.
status=0
VISTEL_OS_RELEASE=$case_dir/os-release APT_CONFIG=$case_dir/apt.conf \
  "$scripts/debian-source.sh" "$case_dir/sources" zlib \
  >"$work/source.out" 2>&1 || status=$?
if [ "$status" -ne 0 ] && [ "$(cat "$work/source.out")" = \
  "debian-source: this machine's apt sources name no Debian archive of its release" ] &&
  [ ! -e "$case_dir/sources" ]; then
  echo "ok   no-mirror-source"
else
  echo "FAIL no-mirror-source: status $status, $(cat "$work/source.out")"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
