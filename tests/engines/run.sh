#!/usr/bin/env bash
# Runs the engine tests in a copy of this folder: npm ci from the lockfile, then run.mjs.
# usage: run.sh WASTOOL SAMPLES_DIR WORK_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
wastool="$(realpath "$1")" samples="$(realpath "$2")" work="$3"
mkdir -p "$work"
cp "$here"/package.json "$here"/package-lock.json "$here"/*.mjs "$here"/page.* "$work"/
rm -rf "$work/snippets" && cp -r "$here/snippets" "$work/"
cd "$work"
# npm ci starts from nothing each time; skip it while the installed lockfile is this one.
if ! cmp -s package-lock.json node_modules/.package-lock.json.installed; then
  npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.package-lock.json.installed
fi
exec node run.mjs "$wastool" "$samples"
