// melonJS, aseprite form: `wastool png --sheet --data hero.json hero.was`.
export async function load(me, key, image, data) {
  await me.loader.preload([
    { name: key, type: 'json', src: data }, // key: the sprite file's name or --name, "hero"
    { name: key, type: 'image', src: image },
  ]);
}

export function place(me, key, animation, x, y) {
  const data = me.loader.getJSON(key);
  const atlas = new me.TextureAtlas(data, me.loader.getImage(key));
  const sprite = new me.Sprite(x, y, {
    ...atlas.getAnimationSettings(), // hero_0, hero_1 ...: one a direction
    anchorPoint: data.frames[0].pivot, // the key point at (x, y)
  });
  return sprite.setCurrentAnimation(animation); // "hero_0", looping
}
