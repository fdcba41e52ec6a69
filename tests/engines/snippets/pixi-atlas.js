// PixiJS 7 and 8, atlas form: `wastool png --sheet --data hero.json --data-format atlas hero.was`.
export async function load(data) {
  return PIXI.Assets.load(data); // a Spritesheet with textures and animations
}

export function place(sheet, animation, x, y) {
  const textures = sheet.animations[animation]; // "hero_0"
  // PixiJS's sheets carry no durations: the one line that sets 100 ms a frame.
  const sprite = new PIXI.AnimatedSprite(textures.map((texture) => ({ texture, time: 100 })));
  sprite.position.set(x, y); // its key point at (x, y): every frame's anchor
  return sprite;
}
