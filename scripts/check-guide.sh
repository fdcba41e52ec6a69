#!/usr/bin/env bash
# Checks the user guide: every picture and link that the guides and the README beside their
# folder name exists, the two languages keep the same sections and pictures, every picture in
# docs/images is used, and each rendered page names only files that lie beside it.
#   scripts/check-guide.sh [DOCS_DIR [HTML_DIR]]
# DOCS_DIR defaults to docs; HTML_DIR, a folder of rendered and installed pages with their images.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
cd "$(dirname "$0")/.."
docs=${1:-docs}
html=${2:-}
readme=$docs/../README.md
guides=("$docs/guide.zh-CN.md" "$docs/guide.en.md")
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

for page in "$readme" "${guides[@]}"; do
  [ -f "$page" ] || { fail "$page is missing"; continue; }
  folder=$(dirname "$page")
  while read -r target; do
    [ -e "$folder/$target" ] || fail "$page names $target, which does not exist"
  done < <(markdown_targets "$page")
done
grep -q '](docs/guide.zh-CN.md)' "$readme" || fail "the README does not link the Chinese guide"
grep -q '](docs/guide.en.md)' "$readme" || fail "the README does not link the English guide"
head -5 "$readme" | grep -q '!\[[^]]*\](docs/images/main.png)' ||
  fail "the README does not open with the picture of the main window"

# One guide in two languages: the same headings at the same levels, the same pictures in order.
shape() { grep -oE '^#+ ' "$1" | tr -d ' ' | tr '\n' ' '; }
pictures() { grep -oP '!\[[^]]*\]\(\K[^)]+' "$1" || true; }
[ "$(shape "${guides[0]}")" = "$(shape "${guides[1]}")" ] ||
  fail "the two guides have different sections"
diff <(pictures "${guides[0]}") <(pictures "${guides[1]}") >/dev/null ||
  fail "the two guides show different pictures"
for picture in "$docs"/images/*; do
  grep -q "(images/${picture##*/})" "${guides[@]}" || fail "no guide shows images/${picture##*/}"
done

if [ -n "$html" ]; then
  for language in zh-CN en; do
    page=$html/guide.$language.html
    [ -f "$page" ] || { fail "$page was not rendered"; continue; }
    grep -q '<h1>' "$page" || fail "$page has no heading"
    ! grep -q '\.md"' "$page" || fail "$page still links a Markdown file"
    while read -r target; do
      [ -e "$html/$target" ] || fail "$page names $target, which is not beside it"
    done < <(html_targets "$page")
  done
fi

[ "$failed" -eq 0 ] && echo "check-guide: every picture and link is there"
exit "$failed"
