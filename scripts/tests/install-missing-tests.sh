#!/usr/bin/env bash
# Runs install_missing (scripts/lib/install-missing.sh) against stand-ins of apt-get, dpkg-query
# and sudo, while "another package manager" holds apt's lists lock or dpkg's lock: it must wait
# and say so, give up after its bound, and not wait on any other failure. The stand-in apt-get
# takes its locks with flock, failing at once as apt does unless given DPkg::Lock::Timeout, which
# the update ignores as apt does.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
library=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../lib/install-missing.sh")
errors_reported=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh")
work=$(mktemp -d)
holder=""
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
failures=0

bin=$work/bin
mkdir -p "$bin"
cat >"$bin/apt-get" <<'STAND_IN'
#!/usr/bin/env bash
timeout=0 command=()
while [ $# -gt 0 ]; do
  case $1 in
    -o) [[ $2 != DPkg::Lock::Timeout=* ]] || timeout=${2#*=}; shift 2 ;;
    *) command+=("$1"); shift ;;
  esac
done
case ${command[0]} in
  update) lock=lists path=/var/lib/apt/lists/lock timeout=0 ;;
  *) lock=dpkg path=/var/lib/dpkg/lock-frontend ;;
esac
if [ "${command[0]}" = update ] && [ -n "${STAND_IN_OFFLINE:-}" ]; then
  echo "E: Failed to fetch http://deb.example.org/debian/dists/bookworm/InRelease" >&2
  exit 100
fi
if ! flock -w "$timeout" "$STAND_IN_DIR/$lock.lock" true; then
  echo "E: Could not get lock $path. It is held by process 4242 (packagekitd)" >&2
  exit 100
fi
echo "${command[*]} (waits $timeout s, ${DEBIAN_FRONTEND:-interactive})" >>"$STAND_IN_DIR/apt.log"
STAND_IN
cat >"$bin/dpkg-query" <<'STAND_IN'
#!/usr/bin/env bash
[[ " $STAND_IN_INSTALLED " == *" ${!#} "* ]] && echo "install ok installed"
STAND_IN
# sudo passes on no variable of the caller's, and the stand-in id answers as a user.
cat >"$bin/sudo" <<'STAND_IN'
#!/usr/bin/env bash
exec env -i PATH="$PATH" STAND_IN_DIR="$STAND_IN_DIR" "$@"
STAND_IN
mkdir "$work/user"
printf '#!/bin/sh\necho 1000\n' >"$work/user/id"
chmod +x "$bin"/* "$work/user/id"

# hold LOCK SECONDS: another process takes lists.lock or dpkg.lock and keeps it that long.
hold() {
  rm -f "$work/held"
  (exec 9>"$work/$1.lock" && flock 9 && touch "$work/held" && exec sleep "$2") &
  holder=$!
  until [ -e "$work/held" ]; do sleep 0.1; done
}

# check NAME STATUS MESSAGES LOG MOST ENVIRONMENT runs install_missing bash cmake ninja-build
# (bash is installed) in a shell that stops on errors as the project's scripts do, waiting 3 s at
# most and polling every second, with ENVIRONMENT (name=value words). It wants STATUS, a message
# matching each line of MESSAGES (grep -E) and no "Waiting" message beyond those, the stand-in's
# log LOG, and at most MOST seconds. A lock held is released afterwards.
check() {
  local name=$1 status=$2 messages=$3 log=$4 most=$5 environment got=0 took waits fault="" line
  read -ra environment <<<"$6"
  rm -f "$work/apt.log"
  touch "$work/apt.log"
  local started=$SECONDS
  # shellcheck disable=SC2016  # the inner shell expands its own arguments
  env STAND_IN_DIR="$work" STAND_IN_INSTALLED=bash VISTEL_APT_LOCK_WAIT=3 VISTEL_APT_LOCK_POLL=1 \
    PATH="$bin:$PATH" "${environment[@]}" bash -c \
    'source "$0" && source "$1" && install_missing bash cmake ninja-build' \
    "$errors_reported" "$library" >"$work/out" 2>&1 || got=$?
  took=$((SECONDS - started))
  [ -z "$holder" ] || { kill "$holder" 2>/dev/null || true; wait "$holder" || true; holder=""; }
  [ "$got" -eq "$status" ] || fault+=" status $got, not $status;"
  while IFS= read -r line; do
    [ -z "$line" ] || grep -Eq "$line" "$work/out" || fault+=" no message '$line';"
  done <<<"$messages"
  waits=$(grep -c Waiting "$work/out" || true)
  [ "$waits" -eq "$(grep -c Waiting <<<"$messages" || true)" ] || fault+=" $waits waiting messages;"
  [ "$(cat "$work/apt.log")" = "$log" ] || fault+=" apt-get ran: '$(cat "$work/apt.log")';"
  [ "$took" -le "$most" ] || fault+=" took $took s;"
  if [ -n "$fault" ]; then
    echo "FAIL $name:$fault output: $(cat "$work/out")"
    failures=$((failures + 1))
  else
    echo "ok   $name ($took s)"
  fi
}

updated="update -qq (waits 0 s, noninteractive)"
installed="install -y -qq --no-install-recommends cmake ninja-build (waits 0 s, noninteractive)"
installed_waiting="${installed/waits 0 s/waits 3 s}"
lists_wait="^Waiting up to 3 s for another package manager to release apt's lists$"
dpkg_wait="^Waiting up to 3 s for another package manager to release dpkg's lock$"

check free 0 "^Installing: cmake ninja-build$" "$updated
$installed" 2 ""
check through-sudo 0 "" "$updated
$installed" 2 "PATH=$work/user:$bin:$PATH"

hold lists 2
check lists-held 0 "$lists_wait" "$updated
$installed" 4 ""
hold dpkg 2
check dpkg-held 0 "$dpkg_wait" "$updated
$installed_waiting" 4 ""

# Beyond the bound apt's own message says who holds the lock.
hold lists 30
check lists-held-too-long 100 "$lists_wait
^E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242" "" 5 ""
hold dpkg 30
check dpkg-held-too-long 100 "$dpkg_wait
^E: Could not get lock /var/lib/dpkg/lock-frontend" "$updated" 5 ""

check offline 100 "^E: Failed to fetch" "" 2 "STAND_IN_OFFLINE=1"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
