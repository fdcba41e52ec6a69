#!/usr/bin/env bash
# Runs scripts/check-guide.sh on small pages that pass, and on copies of them that each break one
# rule: the check must fail on each, naming the fault.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/report-errors.sh"
check=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../check-guide.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run_check() { "$check" "$1/docs" "$1/html"; }
source "$(dirname "${BASH_SOURCE[0]}")/lib/broken-copies.sh"

# A rendered page as render_guide.cmake makes it, linking other (a page beside it) and its anchor:
# titled with its heading, a contents list of its section and part, an id on each heading.
rendered_page() {
  cat <<EOF
<!DOCTYPE html>
<html><head><title>Vistel 2.0 指南</title></head><body>
<h1 id="vistel-20-指南">Vistel 2.0 指南</h1>
<a href="$1.html">x</a> <img src="images/main.png">
<nav class="contents" aria-label="Contents">
<p class="contents-title">Contents</p>
<ul>
<li><a href="#main">Main</a>
<ul>
<li><a href="#%E9%83%A8%E5%88%86">部分</a></li>
</ul>
</li>
</ul>
</nav>
<h2 id="main">Main <a class="anchor" href="#main">#</a></h2>
<h3 id="部分">部分 <a class="anchor" href="#部分">#</a></h3>
<a href="$1.html#main">x</a>
</body></html>
EOF
}

# The pages that pass: a README opening with the picture and linking the four pages, a guide and a
# reference of one shape in each language, linked both ways, one picture and one engine snippet.
good=$work/good
mkdir -p "$good/docs/images" "$good/html/images" "$good/tests/engines/snippets"
other() { if [ "$1" = en ]; then echo zh-CN; else echo en; fi; }
printf '# V\n\n![main](docs/images/main.png)\n\n' >"$good/README.md"
for page in guide reference; do
  echo "[中文](docs/$page.zh-CN.md) [en](docs/$page.en.md)" >>"$good/README.md"
done
echo 'export const key = 1; // the key point' >"$good/tests/engines/snippets/a.js"
touch "$good/docs/images/main.png" "$good/html/images/main.png"
for language in zh-CN en; do
  printf '# Guide\n\n[x](guide.%s.md) [x](reference.%s.md)\n\n## Main\n\n![m](images/main.png)\n' \
    "$(other $language)" $language >"$good/docs/guide.$language.md"
  # shellcheck disable=SC2016  # Markdown's backquotes, not the shell's
  printf '# Reference\n\n[x](reference.%s.md) [x](guide.%s.md)\n\n## Engines\n\n```js\n%s\n```\n' \
    "$(other $language)" $language "$(cat "$good/tests/engines/snippets/a.js")" \
    >"$good/docs/reference.$language.md"
  for page in guide reference; do
    rendered_page "$page.$(other $language)" >"$good/html/$page.$language.html"
  done
done

check passes "" true
# shellcheck disable=SC2016  # the inner shell expands its own $f
check picture-of-the-references "" sh -c 'touch docs/images/b.png &&
  for f in docs/reference.*.md; do echo "![b](images/b.png)" >>"$f"; done'
check missing-picture "names images/main.png, which does not exist" rm docs/images/main.png
check missing-link "names other.md, which does not exist" \
  sed -i 's/(guide.en.md)/(other.md)/' docs/guide.zh-CN.md
check reference-missing-link "reference.en.md names other.md, which does not exist" \
  sed -i 's/(guide.en.md)/(other.md)/' docs/reference.en.md
check readme-without-picture "does not open with the picture" sed -i '3d' README.md
check readme-without-english "does not link the English guide" \
  sed -i 's/(docs\/guide.en.md)//' README.md
check readme-without-reference "does not link the Chinese reference" \
  sed -i 's/(docs\/reference.zh-CN.md)//' README.md
# shellcheck disable=SC2016  # sed's own $ (the last line)
check other-sections "the two guides have different sections" \
  sed -i '$a ## 又一节' docs/guide.zh-CN.md
# shellcheck disable=SC2016  # sed's own $ (the last line)
check other-reference-sections "the two references have different sections" \
  sed -i '$a ### More' docs/reference.en.md
check other-pictures "the two guides show different pictures" \
  sh -c 'touch docs/images/b.png && echo "![b](images/b.png)" >>docs/guide.en.md'
check other-reference-pictures "the two references show different pictures" \
  sh -c 'touch docs/images/b.png && echo "![b](images/b.png)" >>docs/reference.zh-CN.md'
check unused-picture "no page shows images/extra.png" touch docs/images/extra.png
check guide-without-reference "guide.en.md does not link reference.en.md" \
  sed -i 's/(reference.en.md)//' docs/guide.en.md
check reference-without-guide "reference.zh-CN.md does not link guide.zh-CN.md" \
  sed -i 's/(guide.zh-CN.md)//' docs/reference.zh-CN.md
check snippet-changed "reference.zh-CN.md does not show a.js as its file holds it" \
  sed -i 's/1;/2;/' tests/engines/snippets/a.js
check snippet-copy-changed "reference.en.md does not show a.js as its file holds it" \
  sed -i 's/the key point/the key/' docs/reference.en.md
check snippet-not-shown "does not show b.js as its file holds it" \
  sh -c 'echo "export const b = 2;" >tests/engines/snippets/b.js'
check page-not-rendered "guide.en.html was not rendered" rm html/guide.en.html
check reference-not-rendered "reference.zh-CN.html was not rendered" rm html/reference.zh-CN.html
check page-links-markdown "still links a Markdown file" \
  sed -i 's/guide.en.html/guide.en.md/' html/guide.zh-CN.html
check page-picture-not-installed "names images/main.png, which is not beside it" \
  rm html/images/main.png
check title-without-heading-text "is titled 'Vistel 2.0 ', not with its heading 'Vistel 2.0 指南'" \
  sed -i 's/<title>Vistel 2.0 指南/<title>Vistel 2.0 /' html/guide.zh-CN.html
check heading-without-id "reference.en.html has a heading without an id" \
  sed -i 's/<h3 id="部分">/<h3>/' html/reference.en.html
check no-contents-list "guide.en.html has no contents list" \
  sed -i '/<nav/,/<\/nav>/d' html/guide.en.html
check contents-lacks-a-part "contents list of $work/contents-lacks-a-part/html/guide.zh-CN.html" \
  sed -i '/<li><a href="#%E9/d' html/guide.zh-CN.html
check contents-out-of-order "does not link each section and part in order" \
  sed -i 's/<h2 id="main">/<h2 id="first">/; s/<\/body>/<h2 id="main">Main<\/h2><\/body>/' \
  html/reference.zh-CN.html
check anchor-missing "reference.zh-CN.html links reference.en.html#main, which is no anchor of" \
  sed -i 's/id="main"/id="other"/; s/href="#main"/href="#other"/g' html/reference.en.html
# shellcheck disable=SC2016  # Markdown's backquotes, not the shell's
check page-names-the-build-folder "guide.en.md names build/ of the source tree" \
  sh -c 'echo "Run \`cd build/release\`." >>docs/guide.en.md'
check page-names-the-readme "reference.zh-CN.md names README.md of the source tree" \
  sh -c 'echo "见 README.md。" >>docs/reference.zh-CN.md'
check page-gives-the-install-command "" \
  sh -c 'mkdir scripts && echo "    bash scripts/install.sh" >>docs/guide.en.md'
check page-names-another-script "guide.zh-CN.md names scripts/ of the source tree" \
  sh -c 'mkdir scripts && echo "    bash scripts/run.sh" >>docs/guide.zh-CN.md'
check page-names-a-shipped-file-of-a-tree-name "" \
  sh -c 'touch LICENSE && echo "the zip holds LICENSE.txt" >>docs/guide.en.md'

finish
