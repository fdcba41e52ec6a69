// Phaser 3 and 4, aseprite form: `wastool png --sheet --data hero.json hero.was`.
export function preload(scene, key, image, data) {
  scene.load.aseprite(key, image, data); // key: the sprite file's name or --name, "hero"
  scene.load.animation(`${key}-animations`, data); // hero_0, hero_1 ...: one a direction, looping
}

export function place(scene, key, animation, x, y) {
  return scene.add.sprite(x, y, key).play(animation); // "hero_0", its key point at (x, y)
}
