// PixiJS 7, atlas form: `wastool png --sheet --data hero.json --data-format atlas hero.was`.
export async function load(data) {
  return PIXI.Assets.load(data); // a Spritesheet with textures and animations
}

export function place(sheet, animation, x, y) {
  const textures = sheet.animations[animation]; // "hero_0"
  const sprite = new PIXI.AnimatedSprite(textures.map((texture) => ({ texture, time: 100 })));
  sprite.updateAnchor = true; // follow each frame's anchor: the key point
  sprite.position.set(x, y);
  return sprite;
}
