#!/usr/bin/env bash
# Fetches Debian 12 source packages and unpacks them into DEST, from the Debian archive of this
# machine's own release (scripts/debian-mirror.sh; an archive holds both Debian 12 and 13), and
# prints each unpacked source folder on one line.
#   scripts/debian-source.sh DEST PACKAGE...
# apt runs with a configuration of its own in DEST/.apt: its sources list (deb-src lines for
# bookworm and bookworm-updates, signed by Debian's archive keyring), lists, cache and no
# preferences, so the machine's sources, lists and pinning are neither read nor changed.
# Sources already fetched and unpacked are kept. Without a mirror or a network it says why and
# fails.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
scripts=$(dirname "${BASH_SOURCE[0]}")

fail() {
  echo "debian-source: $*" >&2
  exit 1
}

[ $# -ge 2 ] || fail "usage: debian-source.sh DEST PACKAGE..."
dest=$1
shift
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# dpkg-source unpacks; the keyring checks the mirror's signatures.
needed=()
command -v dpkg-source >/dev/null || needed+=(dpkg-dev)
[ -f "$keyring" ] || needed+=(debian-archive-keyring)
if [ ${#needed[@]} -ne 0 ]; then
  [ "$(id -u)" -eq 0 ] || fail "needs ${needed[*]}; install as root"
  # Standard output is for the unpacked folders only.
  apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${needed[@]}" >&2
fi

mirror=$("$scripts/debian-mirror.sh")
[ -n "$mirror" ] || fail "this machine's apt sources name no Debian archive of its release"

mkdir -p "$dest"
dest=$(realpath "$dest")
private=$dest/.apt
mkdir -p "$private/sources.list.d" "$private/preferences.d" "$private/lists/partial" \
  "$private/cache/archives/partial"
for suite in bookworm bookworm-updates; do
  echo "deb-src [signed-by=$keyring] $mirror $suite main"
done >"$private/sources.list"
apt=(apt-get -q
  -o "Dir::Etc::SourceList=$private/sources.list"
  -o "Dir::Etc::SourceParts=$private/sources.list.d"
  -o "Dir::Etc::Preferences=$private/preferences"
  -o "Dir::Etc::PreferencesParts=$private/preferences.d"
  -o "Dir::State::Lists=$private/lists"
  -o "Dir::Cache=$private/cache")
log=$private/apt.log

"${apt[@]}" --error-on=any update >"$log" 2>&1 ||
  fail "cannot fetch the source lists from $mirror: $(grep -E '^(E|W|Err):' "$log" | tail -n 3)"

# dpkg-source names the folder SOURCE-UPSTREAM: the .dsc's version without epoch and revision.
# The .dsc is asked for from a folder without sources, where apt lists every file it would fetch.
folders=()
for package in "$@"; do
  uris=$(cd "$private" && "${apt[@]}" source --print-uris "$package" 2>"$log") ||
    fail "no source package $package: $(tail -n 1 "$log")"
  dsc=$(awk '$2 ~ /\.dsc$/ { print $2 }' <<<"$uris")
  [ -n "$dsc" ] || fail "no source package $package at $mirror"
  name=${dsc%%_*}
  version=${dsc#*_}
  version=${version%.dsc}
  folders+=("$dest/$name-${version%-*}")
done

(cd "$dest" && "${apt[@]}" source "$@") >"$log" 2>&1 ||
  fail "apt-get source $* failed: $(tail -n 3 "$log")"
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || fail "apt-get source left no $folder"
  echo "$folder"
done
