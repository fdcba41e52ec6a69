// Excalibur with @excaliburjs/plugin-aseprite, aseprite form of anchored cells:
// `wastool png --sheet --anchor-cells --data hero.json hero.was` (--trim too if wanted).
export async function load(data) {
  const sheet = new ex.Plugin.Aseprite.AsepriteResource(data); // an ES module: AsepriteResource
  await sheet.load(); // or add it to the game's Loader
  return sheet;
}

export function place(sheet, animation, x, y) {
  const actor = new ex.Actor({ x, y }); // its centre, the cells' key point, at (x, y)
  actor.graphics.use(sheet.getAnimation(animation)); // "hero_0", looping
  return actor;
}
