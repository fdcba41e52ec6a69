# shellcheck shell=bash
# Sourced by the scripts that make throwaway Debian roots ($root, and their own fail function).
#   remove_root    unmounts what the script mounted in $root (its /dev, its /proc) and removes
#                  it; fails, removing nothing, where something of the host stays mounted there
# shellcheck disable=SC2154  # root is the sourcing script's
remove_root() {
  if mountpoint -q "$root/dev" 2>/dev/null; then umount -R "$root/dev"; fi
  if mountpoint -q "$root/proc" 2>/dev/null; then umount "$root/proc"; fi
  if findmnt -rn -o TARGET | grep -q "^$root"; then
    fail "$root still has something mounted; not removing it"
  fi
  rm -rf "$root"
}
