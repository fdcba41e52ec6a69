#!/usr/bin/env bash
# Runs scripts/check-layers.py on a small project of three layers that passes, and on copies of it
# that each break one rule: the check must fail on each, naming the fault.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
check=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../check-layers.py")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run_check() { python3 "$check" "$1/targets.txt" "$1/README.md"; }
source "$(dirname "${BASH_SOURCE[0]}")/lib/broken-copies.sh"

# base (level 1) <- core (level 2) <- app (level 3); core_tests is a test program of core.
good=$work/good
mkdir -p "$good/base" "$good/core" "$good/app"
cat >"$good/README.md" <<'END'
### Level 1
- `base` (`base/`; nothing): the bottom
### Level 2
- `core` (`core/`; `base`): the middle
### Level 3
- `app` (`app/`; `core`, `base`): the program
END
printf '#pragma once\n' >"$good/base/base.h"
printf '#include "base/base.h"\n' >"$good/base/base.cpp"
printf '#pragma once\n#include "base/base.h"\n' >"$good/core/core.h"
printf '#include "core/core.h"\n' >"$good/core/core.cpp"
printf '#include "core/core.h"\n' >"$good/core/core_tests.cpp"
printf '#include "core/core.h"\n#include "base/base.h"\n' >"$good/app/main.cpp"
cat >"$good/targets.txt" <<'END'
base|STATIC_LIBRARY|base|base.cpp|
core|STATIC_LIBRARY|core|core.cpp|base
core_tests|EXECUTABLE|core|core_tests.cpp|core
app|EXECUTABLE|app|main.cpp|core;base;Qt6::Widgets
END


check passes "" true
check upward-include "base/base.cpp (base): includes core/core.h of core, which base does not link" \
  sh -c 'echo "#include \"core/core.h\"" >>base/base.cpp'
check upward-include-in-header "includes app/main.cpp" sh -c 'echo "#include \"app/main.cpp\"" >>core/core.h'
check test-includes-unlinked "core/core_tests.cpp (core_tests): includes base/base.h of base" \
  sh -c 'echo "#include \"base/base.h\"" >>core/core_tests.cpp'
check link-not-listed "core: links app, which README.md does not say" \
  sed -i 's/^core|\(.*\)|base$/core|\1|base;app/' targets.txt
check listed-not-linked "app: README.md says it links base, the build does not" \
  sed -i 's/^app|\(.*\)|core;base;/app|\1|core;/' targets.txt
check same-level "core (level 2) links base of level 2" sed -i 's/^### Level 1$/### Level 2/' README.md
check unused-link "core: links base but includes nothing of it" sed -i '2d' core/core.h
check unlisted-library "extra: a library target that README.md does not list" \
  sh -c 'echo "extra|STATIC_LIBRARY|base|base.cpp|" >>targets.txt'
# shellcheck disable=SC2016  # the backquotes are the README's own
check wrong-folder "core: README.md puts it in app/, the build in core/" \
  sed -i 's#(`core/`#(`app/`#' README.md

finish
