#!/usr/bin/env bash
# Runs scripts/check-guide.sh on a small guide that passes, and on copies of it that each break one
# rule: the check must fail on each, naming the fault.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
check=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../check-guide.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The guide that passes: a README opening with the picture, two guides of one shape, one picture.
good=$work/good
mkdir -p "$good/docs/images" "$good/html/images"
printf '# V\n\n![main](docs/images/main.png)\n\n[中文](docs/guide.zh-CN.md) [en](docs/guide.en.md)\n' \
  >"$good/README.md"
printf '# 说明\n\n[English](guide.en.md)\n\n## 主窗口\n\n![主窗口](images/main.png)\n' \
  >"$good/docs/guide.zh-CN.md"
printf '# Guide\n\n[中文](guide.zh-CN.md)\n\n## Main window\n\n![main](images/main.png)\n' \
  >"$good/docs/guide.en.md"
touch "$good/docs/images/main.png" "$good/html/images/main.png"
for language in zh-CN en; do
  printf '<h1>x</h1><a href="guide.%s.html">x</a><img src="images/main.png">\n' \
    "$([ $language = en ] && echo zh-CN || echo en)" >"$good/html/guide.$language.html"
done

# check NAME WANTED COMMAND...: COMMAND breaks a copy of the good guide in the current folder;
# WANTED is a piece of the message the check must fail with, or "" where it must pass.
check() {
  local name=$1 wanted=$2 status=0
  shift 2
  rm -rf "${work:?}/$name" && cp -r "$good" "$work/$name"
  (cd "$work/$name" && "$@")
  "$check" "$work/$name/docs" "$work/$name/html" >"$work/$name.out" 2>&1 || status=$?
  if [ -z "$wanted" ] && [ "$status" -eq 0 ]; then
    echo "ok   $name"
  elif [ -n "$wanted" ] && [ "$status" -ne 0 ] && grep -qF -- "$wanted" "$work/$name.out"; then
    echo "ok   $name"
  else
    echo "FAIL $name: status $status, wanted '${wanted:-a pass}': $(cat "$work/$name.out")"
    failures=$((failures + 1))
  fi
}

check passes "" true
check missing-picture "names images/main.png, which does not exist" rm docs/images/main.png
check missing-link "names other.md, which does not exist" \
  sed -i 's/(guide.en.md)/(other.md)/' docs/guide.zh-CN.md
check readme-without-picture "does not open with the picture" sed -i '3d' README.md
check readme-without-english "does not link the English guide" \
  sed -i 's/(docs\/guide.en.md)//' README.md
# shellcheck disable=SC2016  # sed's own $ (the last line)
check other-sections "different sections" sed -i '$a ## 又一节' docs/guide.zh-CN.md
check other-pictures "different pictures" \
  sh -c 'touch docs/images/b.png && echo "![b](images/b.png)" >>docs/guide.en.md'
check unused-picture "no guide shows images/extra.png" touch docs/images/extra.png
check page-not-rendered "guide.en.html was not rendered" rm html/guide.en.html
check page-links-markdown "still links a Markdown file" \
  sed -i 's/guide.en.html/guide.en.md/' html/guide.zh-CN.html
check page-picture-not-installed "names images/main.png, which is not beside it" \
  rm html/images/main.png

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
