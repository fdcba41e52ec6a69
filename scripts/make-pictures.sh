#!/usr/bin/env bash
# Makes the user guide's pictures from the program itself: its windows on a display of their own
# (Xvfb with openbox), framed as a user sees them, and wastool's outputs; then makes the PNG
# files small.
#   scripts/make-pictures.sh [OUT_DIR] [BUILD_DIR]   (default docs/images, build/release, built)
# As root, the program runs installed in /usr as the Debian package puts it, and opens its sprite
# from a folder under /media, both seen only by this run (a mount namespace of its own), so the
# windows show the paths a user's would.
source "$(dirname "${BASH_SOURCE[0]}")/lib/report-errors.sh"
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/images}")
build=$(realpath "${2:-build/release}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
wastool=$build/bin/wastool

# The program installed as a user has it, with the picture taker beside it.
cmake --install "$build" --prefix "$work/stage" >/dev/null
cp "$build/bin/guide_pictures" "$work/stage/bin/"
printf 'not a sprite' >"$work/notes.was"

echo "-- windows"
home=/media/ming/游戏
if [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null &&
  [[ $out != /usr/* && $out != /media/* ]]; then
  # shellcheck disable=SC2016  # the script in quotes expands its own arguments
  unshare --mount --propagation private bash -euo pipefail -c '
    stage=$1 work=$2 out=$3 home=$4 samples=$5 root=$6
    # Changes to /usr land in the work folder; the file type database takes the sprite type, as
    # the package'"'"'s trigger does on install.
    mkdir -p "$work/usr-changes" "$work/usr-overlay"
    mount -t overlay overlay \
      -o "lowerdir=$stage:/usr,upperdir=$work/usr-changes,workdir=$work/usr-overlay" /usr
    update-mime-database /usr/share/mime
    mount -t tmpfs none /media
    mkdir -p "$home"
    cp "$samples/gem_8x8.was" "$home/hero.was"
    cp "$work/notes.was" "$home/"
    cd "$home"
    export HOME=${home%/*}
    "$root/scripts/with-window-manager.sh" /usr/bin/guide_pictures "$out" \
      "$home/hero.was" "$home/notes.was"' \
    _ "$work/stage" "$work" "$out" "$home" "$build/samples" "$PWD"
else
  echo "(not as root in a mount namespace of its own: the windows show this machine's paths)"
  cp "$build/samples/gem_8x8.was" "$work/hero.was"
  (cd "$work" && "$OLDPWD/scripts/with-window-manager.sh" "$work/stage/bin/guide_pictures" \
    "$out" "$work/hero.was" "$work/notes.was")
fi

echo "-- wastool"
cd "$work"
cp "$build/samples/gem_8x8.was" hero.was
"$wastool" png --sheet --padding 2 hero.was
mv hero.png "$out/sheet.png"
"$wastool" anim --sprite 2 -o "$out/anim.gif" hero.was
# Unpack, paint on frame 3 as in an image editor, and pack back over the original.
"$wastool" unpack --out hero hero.was
QT_QPA_PLATFORM=offscreen "$build/bin/guide_pictures" --edit hero/hero0003.png hero/hero0003.png
"$wastool" pack --base hero.was -o hero_new.was hero
for version in hero hero_new; do
  "$wastool" png --scale 2 --out "$version-frames" "$version.was"
done
cp hero-frames/hero0003.png "$out/frame-before.png"
cp hero_new-frames/hero_new0003.png "$out/frame-after.png"
"$wastool" recolor --preset "$work/stage/share/vistel/梦幻调色板/四段换色.wpal" --pick 0:1 \
  --pick 1:4 -o hero_red.was hero.was
"$wastool" stage --frame 2 -o "$out/stage-recoloured.png" hero_red.was

echo "-- smaller files"
for png in "$out"/*.png; do
  # 98 and 99: a palette would not be smaller or good enough, and the file stays as it is.
  status=0
  pngquant --quality=85-100 --skip-if-larger --strip --force --output "$png" -- "$png" || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 98 ] || [ "$status" -eq 99 ] || exit "$status"
  # -fix: optipng 0.7.8 (Debian 13) reduces a full palette that pngquant wrote and then takes the
  # transparency of its 256 entries for an error in the input.
  optipng -quiet -fix -o2 -strip all "$png"
done
du -sh "$out"
