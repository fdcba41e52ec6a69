# shellcheck shell=bash
# Sourced by scripts: install_missing PACKAGE... installs those of the Debian packages that are
# not installed yet, after one apt-get update; apt_install ARGUMENT... is apt-get install, and
# apt_as_root ARGUMENT... any apt-get command, as root or through sudo.
# Another package manager (a software centre, unattended upgrades) may hold apt's locks for a
# while: apt_install waits for dpkg's lock by apt's own DPkg::Lock::Timeout, and the update, whose
# lock on the package lists that option does not cover, is tried again every few seconds. Each
# says that it waits, and gives up after VISTEL_APT_LOCK_WAIT seconds (600 unless set).
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing: ${missing[*]}"
  apt_update || return
  apt_install -y -qq --no-install-recommends "${missing[@]}"
}

apt_install() {
  local status=0 wait=${VISTEL_APT_LOCK_WAIT:-600}
  apt_try install "$@" || status=$?
  [ "$status" -eq 75 ] || return "$status"
  echo "Waiting up to $wait s for another package manager to release dpkg's lock" >&2
  apt_as_root -o "DPkg::Lock::Timeout=$wait" install "$@"
}

apt_update() {
  local status waited=0 wait=${VISTEL_APT_LOCK_WAIT:-600} poll=${VISTEL_APT_LOCK_POLL:-5}
  while [ "$waited" -lt "$wait" ]; do
    status=0
    apt_try update -qq || status=$?
    [ "$status" -eq 75 ] || return "$status"
    [ "$waited" -gt 0 ] ||
      echo "Waiting up to $wait s for another package manager to release apt's lists" >&2
    sleep "$poll"
    waited=$((waited + poll))
  done
  apt_as_root update -qq  # once more, and if the lock is still held apt says by whom
}

# apt_try ARGUMENT... runs apt-get once without waiting for a lock. Where another process holds
# one it returns 75 and keeps apt's messages back; otherwise it shows them and returns apt's status.
apt_try() {
  local errors status=0
  errors=$(mktemp)
  apt_as_root "$@" 2>"$errors" || status=$?
  if [ "$status" -ne 0 ] && grep -q '^E: Could not get lock' "$errors"; then
    status=75
  else
    cat "$errors" >&2
  fi
  rm -f "$errors"
  return "$status"
}

apt_as_root() {
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Please run as root: apt-get $*" >&2; return 1; }
    as_root=(sudo)
  fi
  # Through env, since sudo passes on no variable of the caller's.
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}
