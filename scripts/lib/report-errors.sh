# shellcheck shell=bash
# Sourced first by every script of the project:
#   source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
# Turns on errexit, nounset and pipefail, and reports the command that stops the script with a
# non-zero status on standard error: file, line, command, status (each stage's for a pipeline)
# and the function calls it sits in. set -E carries the report into functions, command
# substitutions and subshells.
set -Eeuo pipefail

report_error() {
  local status=$1 line=$2 command=$3 stages=$4 file=${BASH_SOURCE[1]:-$0} calls="" i
  [ "$stages" = "$status" ] || status="$status (pipeline: $stages)"
  for ((i = 1; i < ${#FUNCNAME[@]} - 1; i++)); do
    calls+=", in ${FUNCNAME[i]} called from line ${BASH_LINENO[i]}"
  done
  echo "${file#./}: line $line: '$command' failed with status $status$calls" >&2
}
trap 'report_error $? $LINENO "$BASH_COMMAND" "${PIPESTATUS[*]}"' ERR
