#!/usr/bin/env bash
# Checks the user guide and the user reference, each one page in two languages: every picture and
# link that they and the README beside their folder name exists, the README links all four, the
# two languages of a page keep the same sections and pictures, every picture in docs/images is
# used, each guide links its reference and back, each engine snippet of tests/engines/snippets is
# shown in the reference exactly as its file holds it, and no page names a file of the source
# tree, which no package installs, but in the command that installs from it. Each rendered page names only files that lie beside it, is
# titled with its first heading, has an id on every heading and a contents list that links each
# section and part in order, and every link to an anchor finds it.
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

# The text of a piece of HTML without its tags.
plain() { sed -e 's/<[^>]*>//g'; }
# A link's #fragment as the id it names: percent-escapes decoded.
fragment_id() { printf '%b' "${1//%/\\x}"; }

# A rendered page is titled with its first heading; each section and part (h2, h3) has an id, the
# contents list links them all in order, and each link to an anchor, here or in a page beside
# this one, finds it.
check_rendered_headings() {
  local page=$1 title heading link target id
  title=$(grep -oP '<title>\K[^<]*' "$page" || true)
  heading=$(grep -oP '<h1[^>]*>\K.*(?=</h1>)' "$page" | head -n 1 | plain)
  if [ -z "$title" ] || [ "$title" != "$heading" ]; then
    fail "$page is titled '$title', not with its heading '$heading'"
  fi
  ! grep -qE '<h[23]>' "$page" || fail "$page has a heading without an id"
  if ! grep -q '<nav class="contents"' "$page"; then
    fail "$page has no contents list"
  elif ! diff <(grep -oP '<h[23] id="\K[^"]+' "$page") \
    <(sed -n '/<nav class="contents"/,/<\/nav>/p' "$page" | grep -oP 'href="#\K[^"]+' |
      while read -r link; do fragment_id "$link" && echo; done) >/dev/null; then
    fail "the contents list of $page does not link each section and part in order"
  fi
  while read -r link; do
    target=${link%%#*}
    id=$(fragment_id "${link#*#}")
    [ -n "$target" ] || target=${page##*/}
    grep -qsF "id=\"$id\"" "$html/$target" || fail "$page links $link, which is no anchor of $target"
  done < <(grep -oP 'href="\K[^"]*#[^"]+' "$page" | grep -vE '^(https?|mailto):' | sort -u || true)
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

# The pages are read where they are installed, without the source tree beside them: they name
# none of its files or folders (README.md, scripts/..., the build folder), but in the one command
# that builds and installs the package from a copy of it.
from_source="bash scripts/install.sh"
folders=(build) files=()
for entry in "$docs"/../* "$docs"/../.[!.]*; do
  name=${entry##*/}
  if [ -d "$entry" ]; then
    [ "$name" = build ] || folders+=("$name")
  elif [ -e "$entry" ]; then
    files+=("$name")
  fi
done
# Where a page names a path, after a space, a backquote, a bracket or a quote.
names() {
  local text
  text=$(<"$2")
  grep -qP "(^|[\s\x60(\"])$1" <<<"${text//"$from_source"/}"
}
for page in "${pages[@]:1}"; do
  [ -f "$page" ] || continue
  for folder in "${folders[@]}"; do
    if names "\Q$folder/\E" "$page"; then
      fail "$page names $folder/ of the source tree, which no package installs"
    fi
  done
  for file in "${files[@]}"; do
    if names "\Q$file\E(?![\w.-])" "$page"; then
      fail "$page names $file of the source tree, which no package installs"
    fi
  done
done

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
      grep -qE '<h1[ >]' "$page" || fail "$page has no heading"
      ! grep -q '\.md"' "$page" || fail "$page still links a Markdown file"
      while read -r target; do
        [ -e "$html/$target" ] || fail "$page names $target, which is not beside it"
      done < <(html_targets "$page")
      check_rendered_headings "$page"
    done
  done
fi

[ "$failed" -eq 0 ] && echo "check-guide: every picture, link and snippet is there"
exit "$failed"
