// KAPLAY, aseprite form of whole anchored cells: `wastool png --sheet --anchor-cells --data
// hero.json hero.was` (no --trim: KAPLAY draws every frame at the first one's size).
export function load(k, key, image, data) {
  k.loadAseprite(key, image, data); // key: the sprite file's name or --name, "hero"
}

export function place(k, key, animation, x, y) {
  // anchor("center") puts the cells' key point at (x, y); "hero_0" loops at 10 frames a second.
  return k.add([k.sprite(key, { anim: animation }), k.pos(x, y), k.anchor('center')]);
}
