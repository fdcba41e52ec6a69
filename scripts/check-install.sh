#!/usr/bin/env bash
# Installs a build into a staging folder and checks what was installed: desktop entry,
# metainfo, file type, icons, preset lookup, the guides' recipes with the sample, manual pages, the
# user guide and reference pages, the thumbnailer entry and shell completion.
#   scripts/check-install.sh [BUILD_DIR]     (default build/release, already built)
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
cd "$(dirname "$0")/.."
build=${1:-build/release}
stage=$(realpath "$build")/stage
app_id=org.example.vistel.Vistel
share=$stage/share

fail() {
  echo "check-install: $*" >&2
  exit 1
}

rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "-- desktop entry and metainfo"
desktop-file-validate "$share/applications/$app_id.desktop"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" >/dev/null

echo "-- file type"
XDG_DATA_DIRS="$share:/usr/share" update-mime-database "$share/mime"
printf 'not a sprite' >"$work/x.was"          # the name decides
cp "$build/samples/single.was" "$work/sprite"  # no name to go by: the tag decides
for file in x.was sprite; do
  type=$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$share:/usr/share" \
    gio info -a standard::content-type "$work/$file" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = image/x-was-sprite ] || fail "$file is taken for '$type'"
done

echo "-- icons"
for size in 16 22 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x$size/apps/$app_id.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "no $size x $size icon"
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/$app_id.svg" || fail "no scalable icon"

echo "-- installed wastool finds the installed presets from another folder"
cp "$build/samples/gem_8x8.was" "$work/"
(cd "$work" && "$stage/bin/wastool" recolor --preset 梦幻调色板/四段换色.wpal --pick 0:1 \
  -o red.was gem_8x8.was)
"$build/bin/wastool" recolor --preset "$share/vistel/梦幻调色板/四段换色.wpal" --pick 0:1 \
  -o "$work/want.was" "$work/gem_8x8.was"
cmp "$work/red.was" "$work/want.was"
! cmp -s "$work/red.was" "$work/gem_8x8.was" || fail "recolouring changed nothing"

echo "-- the guides' recipes, as printed, with the installed sample and wastool"
scripts/check-recipes.sh "$stage/bin/wastool" "$share/vistel/samples/hero.was" docs/guide.en.md \
  docs/guide.zh-CN.md

echo "-- manual pages, English and Chinese"
for page in vistel wastool; do
  for language in "" zh_CN/; do
    file=$share/man/${language}man1/$page.1.gz
    heading=$([ -z "$language" ] && echo NAME || echo 名称)
    # A UTF-8 locale, as a reader of the Chinese pages has; checked at the usual 80 columns.
    # groff 1.23 (Debian 13) also warns of each justified line it cannot stretch, as Chinese
    # text with few places to break gives: no fault of the page. Rendering is checked below.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null |
      grep -v 'cannot adjust line' || true)
    [ -z "$warnings" ] || fail "$language$page.1: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^$heading" ||
      fail "$language$page.1 does not render"
  done
  # man finds the Chinese page by its language, and the English one otherwise.
  for language in zh_CN:名称 C:NAME; do
    LC_ALL=C.UTF-8 MANPATH=$share/man MANWIDTH=80 man -L "${language%:*}" "$page" 2>/dev/null |
      grep -q "^${language#*:}" || fail "man -L ${language%:*} $page shows the wrong page"
  done
done

echo "-- user guide and reference"
scripts/check-guide.sh docs "$share/doc/vistel"

echo "-- thumbnailer entry, its command run as a file manager fills it in"
entry=$share/thumbnailers/vistel.thumbnailer
for line in '[Thumbnailer Entry]' TryExec=wastool 'MimeType=image/x-was-sprite;'; do
  grep -qxF "$line" "$entry" || fail "the thumbnailer entry lacks the line $line"
done
"$build/bin/wastool" thumbnail --size 128 "$work/gem_8x8.was" "$work/want.png"
# GNOME's factory names an output that does not exist yet; Thunar's service makes it empty, keeps
# it open and reads the thumbnail back through that descriptor.
for made in new held; do
  output=$work/thumbnail-$made.png
  read -ra command <<<"$(sed -n 's/^Exec=//p' "$entry")"
  for i in "${!command[@]}"; do
    case ${command[$i]} in
      %s) command[i]=128 ;;
      %i) command[i]=$work/gem_8x8.was ;;
      %o) command[i]=$output ;;
    esac
  done
  if [ "$made" = held ]; then
    : >"$output"
    exec 3<"$output"
  fi
  PATH=$stage/bin:$PATH "${command[@]}"
  cmp "$output" "$work/want.png"
  if [ "$made" = held ]; then
    cmp - "$work/want.png" <&3 || fail "the thumbnail is not in the file its maker holds open"
    exec 3<&-
  fi
done

echo "-- completion"
# What the installed completion offers for the command line "wastool WORD...", the last word
# the one completed, one a line in the order offered; wastool is the staged one, found on PATH.
complete_reply() {
  PATH=$stage/bin:$PATH bash -c '
    source "$1"
    shift
    COMP_WORDS=(wastool "$@") COMP_CWORD=$#
    _wastool wastool "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$share/bash-completion/completions/wastool" "$@"
}
# The same in sorted order.
complete_words() { complete_reply "$@" | sort; }
completed=$(complete_words p)
# Every command of the installed program that starts with p, and nothing else.
listed=$("$stage/bin/wastool" --help | sed -n '/^commands:$/,/^$/s/^  \(p[a-z-]*\) .*/\1/p' | sort)
[ "$completed" = "$listed" ] || fail "completion of 'wastool p' gave: $completed"
for command in png pack palette; do
  grep -qx "$command" <<<"$completed" || fail "completion of 'wastool p' lacks $command"
done
# An option of a few words offers each as a word of its own.
completed=$(complete_words png --data-format '')
[ "$completed" = "$(printf 'aseprite\natlas')" ] ||
  fail "completion of 'wastool png --data-format' gave: $completed"

# --preset offers the installed presets by the names it takes from any folder, then the files
# of the working folder.
shipped=$(cd "$share/vistel" && printf '%s\n' */*.wpal)
grep -qx '梦幻调色板/四段换色.wpal' <<<"$shipped" || fail "no shipped preset 梦幻调色板/四段换色.wpal"
completed=$(cd "$work" && complete_reply recolor --preset '')
count=$(wc -l <<<"$shipped")
if [ "$(head -n "$count" <<<"$completed")" != "$shipped" ] ||
  [ "$(tail -n +"$((count + 1))" <<<"$completed" | sort)" != "$(cd "$work" && ls -A | sort)" ]; then
  fail "completion of 'wastool recolor --preset' gave: $completed"
fi
completed=$(cd "$work" && complete_words recolor --preset 大话)
[ "$completed" = "$(grep '^大话调色板/' <<<"$shipped" | sort)" ] ||
  fail "completion of 'wastool recolor --preset 大话' gave: $completed"

echo "check-install: everything installed checks out"
