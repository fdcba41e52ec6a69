// Phaser 3, atlas form: `wastool png --sheet --data hero.json --data-format atlas hero.was`.
export function preload(scene, key, image, data) {
  scene.load.atlas(key, image, data);
  scene.load.json(`${key}-animations`, data, 'animations');
}

export function createAnimations(scene, key) {
  const animations = scene.cache.json.get(`${key}-animations`);
  for (const [name, frames] of Object.entries(animations))
    scene.anims.create({
      key: name, // hero_0, hero_1 ...: one a direction
      frames: frames.map((frame) => ({ key, frame })),
      frameRate: 10, // 100 ms a frame
      repeat: -1,
    });
}

export function place(scene, key, animation, x, y) {
  return scene.add.sprite(x, y, key).play(animation); // "hero_0", its key point at (x, y)
}
