#!/usr/bin/env bash
# Runs scripts/debian-mirror.sh against fixture apt sources, through apt's own options, so that
# no source of this machine is read. Each case is a folder with an optional sources.list, the
# files of its sources.list.d and the answer wanted ("" for none).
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
new_case() {
  case_dir=$work/$1
  mkdir -p "$case_dir/sources.list.d" "$case_dir/lists"
}
check() {
  local name=$1 wanted=$2 got status=0
  got=$("$lookup" -o "Dir::Etc::SourceList=$work/$name/sources.list" \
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

# A source apt cannot read is an error with apt's reason, not an empty answer.
new_case malformed
echo 'deb http://broken.example.org/debian bookworm' >"$case_dir/sources.list"
status=0
"$lookup" -o "Dir::Etc::SourceList=$case_dir/sources.list" \
  -o "Dir::Etc::SourceParts=$case_dir/sources.list.d" >/dev/null 2>"$work/malformed.err" ||
  status=$?
if [ "$status" -ne 0 ] && grep -q 'Malformed entry 1' "$work/malformed.err"; then
  echo "ok   malformed"
else
  echo "FAIL malformed: status $status, $(cat "$work/malformed.err")"
  failures=$((failures + 1))
fi

# The scripts that use the lookup, on a machine without a bookworm mirror (apt reads the fixture
# configuration named by APT_CONFIG). check-package.sh skips with one line and no failure; as
# root with debootstrap at hand the reason given must be the missing mirror.
new_case no-mirror-package-check
cat >"$case_dir/apt.conf" <<CONF
Dir::Etc::SourceList "$case_dir/sources.list";
Dir::Etc::SourceParts "$case_dir/sources.list.d";
CONF
echo 'deb http://old.example.org/debian bullseye main' >"$case_dir/sources.list"
status=0
APT_CONFIG=$case_dir/apt.conf "$(dirname "$lookup")/check-package.sh" "$case_dir" \
  >"$work/package.out" 2>&1 || status=$?
reason="skipped, no throwaway Debian 12 root: "
if [ "$(id -u)" -eq 0 ] && command -v debootstrap >/dev/null; then
  reason+="this machine has no bookworm package source"
fi
if [ "$status" -eq 0 ] && [ "$(wc -l <"$work/package.out")" -eq 1 ] &&
  grep -q "^check-package: $reason" "$work/package.out"; then
  echo "ok   no-mirror-package-check"
else
  echo "FAIL no-mirror-package-check: status $status, $(cat "$work/package.out")"
  failures=$((failures + 1))
fi

# debian-source.sh fails, saying why, and fetches nothing.
status=0
APT_CONFIG=$case_dir/apt.conf "$(dirname "$lookup")/debian-source.sh" "$case_dir/sources" zlib \
  >"$work/source.out" 2>&1 || status=$?
if [ "$status" -ne 0 ] && [ "$(cat "$work/source.out")" = \
  "debian-source: this machine's apt sources name no Debian 12 (bookworm) mirror" ] &&
  [ ! -e "$case_dir/sources" ]; then
  echo "ok   no-mirror-source"
else
  echo "FAIL no-mirror-source: status $status, $(cat "$work/source.out")"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
