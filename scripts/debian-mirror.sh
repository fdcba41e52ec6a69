#!/usr/bin/env bash
# Prints the URI of this machine's Debian main archive, as apt itself reads its sources (one-line
# and deb822 files alike): the first binary ("deb") entry of the machine's own release (bookworm
# on Debian 12, trixie on Debian 13, from os-release) with component main. Prints nothing when
# there is none.
#   scripts/debian-mirror.sh [APT-GET OPTION...]    (for example -o Dir::Etc::SourceList=FILE)
# Only the configured sources are read, not the downloaded lists, so it answers before the first
# apt-get update too. A cdrom: entry is passed over: nothing can be fetched from it unattended.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/debian-release.sh"

release=$(debian_release)
[ -n "$release" ] || exit 0
# Read whole before picking, so that apt never writes into a closed pipe.
# shellcheck disable=SC2016  # the $(...) fields are apt's own, not the shell's
targets=$(apt-get indextargets --no-release-info "$@" \
  --format '$(TARGET_OF) $(RELEASE) $(COMPONENT) $(SITE)')
awk -v release="$release" \
  '$1 == "deb" && $2 == release && $3 == "main" && $4 !~ /^cdrom:/ { print $4; exit }' \
  <<<"$targets"
