// PixiJS 7 and 8, aseprite form: `wastool png --sheet --data hero.json hero.was`.
export async function load(data, key) {
  // Frames are named by index in every file: a prefix keeps them apart in the texture cache.
  return PIXI.Assets.load({ src: data, data: { cachePrefix: `${key}/` } });
}

export function place(sheet, animation, x, y) {
  const tag = sheet.data.meta.frameTags.find((t) => t.name === animation); // "hero_0"
  const frames = [];
  for (let i = tag.from; i <= tag.to; i++)
    frames.push({ texture: sheet.textures[i], time: sheet.data.frames[i].duration });
  const sprite = new PIXI.AnimatedSprite(frames);
  sprite.updateAnchor = true; // follow each frame's anchor: the key point
  sprite.position.set(x, y);
  return sprite;
}
