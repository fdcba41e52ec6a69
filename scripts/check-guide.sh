#!/usr/bin/env bash
# Checks the user guide and the user reference, each one page in two languages: every picture and
# link that they and the README beside their folder name exists, the README links all four, the
# two languages of a page keep the same sections and pictures, every picture in docs/images is
# used, each guide links its reference and back, each engine snippet of tests/engines/snippets is
# shown in the reference exactly as its file holds it, and each rendered page names only files
# that lie beside it.
#   scripts/check-guide.sh [DOCS_DIR [HTML_DIR]]
# DOCS_DIR defaults to docs; HTML_DIR, a folder of rendered and installed pages with their images.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
cd "$(dirname "$0")/.."
docs=${1:-docs}
html=${2:-}
readme=$docs/../README.md
snippets=$docs/../tests/engines/snippets
languages=(zh-CN en)
declare -A language_name=([zh-CN]=Chinese [en]=English)
failed=0
shopt -s nullglob

fail() {
  echo "check-guide: $*" >&2
  failed=1
}

# The local targets of a page's links and pictures, one a line, without any #fragment.
markdown_targets() {
  grep -oP '\]\(\K[^)\s]+' "$1" | grep -vE '^(https?|mailto):|^#' | sed 's/#.*//' || true
}
html_targets() {
  grep -oP '(src|href)="\K[^"]+' "$1" | grep -vE '^(https?|mailto):|^#' | sed 's/#.*//' || true
}
# The fenced JavaScript blocks of a page, each ended by a NUL.
js_blocks() {
  awk '/^```js$/ { inside = 1; next } inside && /^```$/ { inside = 0; printf "%c", 0; next }
       inside' "$1"
}

pages=("$readme")
for name in guide reference; do
  for language in "${languages[@]}"; do pages+=("$docs/$name.$language.md"); done
done
for page in "${pages[@]}"; do
  [ -f "$page" ] || { fail "$page is missing"; continue; }
  folder=$(dirname "$page")
  while read -r target; do
    [ -e "$folder/$target" ] || fail "$page names $target, which does not exist"
  done < <(markdown_targets "$page")
done
for name in guide reference; do
  for language in "${languages[@]}"; do
    grep -qF "](docs/$name.$language.md)" "$readme" ||
      fail "the README does not link the ${language_name[$language]} $name"
  done
done
head -5 "$readme" | grep -q '!\[[^]]*\](docs/images/main.png)' ||
  fail "the README does not open with the picture of the main window"

# One page in two languages: the same headings at the same levels, the same pictures in order.
shape() { grep -oE '^#+ ' "$1" | tr -d ' ' | tr '\n' ' '; }
pictures() { grep -oP '!\[[^]]*\]\(\K[^)]+' "$1" || true; }
for name in guide reference; do
  first=$docs/$name.${languages[0]}.md second=$docs/$name.${languages[1]}.md
  if [ ! -f "$first" ] || [ ! -f "$second" ]; then continue; fi
  [ "$(shape "$first")" = "$(shape "$second")" ] || fail "the two ${name}s have different sections"
  diff <(pictures "$first") <(pictures "$second") >/dev/null ||
    fail "the two ${name}s show different pictures"
done
for picture in "$docs"/images/*; do
  grep -qF "(images/${picture##*/})" "${pages[@]:1}" 2>/dev/null ||
    fail "no page shows images/${picture##*/}"
done

# A guide sends its reader to the reference of its language, and the reference back.
for language in "${languages[@]}"; do
  for link in "guide reference" "reference guide"; do
    read -r from to <<<"$link"
    page=$docs/$from.$language.md
    [ ! -f "$page" ] || grep -qF "]($to.$language.md" "$page" ||
      fail "$page does not link $to.$language.md"
  done
done

# The engine tests run the snippet files: each reference shows every one of them unchanged.
for language in "${languages[@]}"; do
  page=$docs/reference.$language.md
  [ -f "$page" ] || continue
  mapfile -d '' blocks < <(js_blocks "$page")
  for snippet in "$snippets"/*.js; do
    want=$(cat "$snippet" && echo .) && want=${want%.}
    shown=0
    for block in "${blocks[@]}"; do [ "$block" = "$want" ] && shown=1; done
    [ "$shown" -eq 1 ] || fail "$page does not show ${snippet##*/} as its file holds it"
  done
done

if [ -n "$html" ]; then
  for name in guide reference; do
    for language in "${languages[@]}"; do
      page=$html/$name.$language.html
      [ -f "$page" ] || { fail "$page was not rendered"; continue; }
      grep -q '<h1>' "$page" || fail "$page has no heading"
      ! grep -q '\.md"' "$page" || fail "$page still links a Markdown file"
      while read -r target; do
        [ -e "$html/$target" ] || fail "$page names $target, which is not beside it"
      done < <(html_targets "$page")
    done
  done
fi

[ "$failed" -eq 0 ] && echo "check-guide: every picture, link and snippet is there"
exit "$failed"
