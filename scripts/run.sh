#!/usr/bin/env bash
# Builds the programs, without the tests, and starts the viewer (as root or through sudo it first
# installs the Debian packages that building and running need).
#   bash scripts/run.sh [FILE]
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
cd "$(dirname "$0")/.."
scripts/install-deps.sh viewer
cmake --preset viewer >/dev/null
cmake --build --preset viewer -j "$(nproc)"
exec build/viewer/bin/vistel "$@"
