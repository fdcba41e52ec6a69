#!/usr/bin/env bash
# Builds the viewer and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/bin/vistel "$@"
