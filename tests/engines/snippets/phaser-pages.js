// Phaser 3 and 4, a sheet of several pages in either form:
// `wastool png --sheet --max-size 2048 --out sheets --data sheets/hero.json hero.was`.
export function preload(scene, key, data, folder) {
  scene.load.multiatlas(key, data, folder); // every page; folder: the data file's, "sheets/"
  scene.load.animation(`${key}-animations`, data); // hero_0, hero_1 ...: one a direction, looping
}

export function place(scene, key, animation, x, y) {
  return scene.add.sprite(x, y, key).play(animation); // "hero_0", its key point at (x, y)
}
