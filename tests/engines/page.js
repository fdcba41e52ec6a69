// Runs the snippets, which the user reference shows as they are, in the page and reads back what
// each frame draws; the page is loaded afresh for every case.
import * as phaserAseprite from './snippets/phaser-aseprite.js';
import * as phaserAtlas from './snippets/phaser-atlas.js';
import * as pixiAseprite from './snippets/pixi-aseprite.js';
import * as pixiAtlas from './snippets/pixi-atlas.js';

const snippets = {
  phaser: { aseprite: phaserAseprite, atlas: phaserAtlas },
  pixi: { aseprite: pixiAseprite, atlas: pixiAtlas },
};

// The premultiplied pixels of rect (top-down rows) and how many pixels outside it are not blank.
function readBack(gl, width, height, rect) {
  const all = new Uint8Array(width * height * 4);
  gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, all);
  const inside = new Uint8Array(rect.w * rect.h * 4);
  let outside = 0;
  for (let y = 0; y < height; y++) {
    const row = (height - 1 - y) * width * 4;
    for (let x = 0; x < width; x++) {
      const i = row + x * 4;
      const ry = y - rect.y, rx = x - rect.x;
      if (rx >= 0 && ry >= 0 && rx < rect.w && ry < rect.h)
        inside.set(all.subarray(i, i + 4), (ry * rect.w + rx) * 4);
      else if (all[i] || all[i + 1] || all[i + 2] || all[i + 3]) outside++;
    }
  }
  let text = '';
  for (let i = 0; i < inside.length; i += 0x8000)
    text += String.fromCharCode(...inside.subarray(i, i + 0x8000));
  return { pixels: btoa(text), outside };
}

// c: {width, height, x, y, files: [{key, image, data, animations, frames, rect}]}. For each
// file and animation: the frames' names as the engine plays them at 100 ms steps, and what each
// one draws.
async function runPhaser(c, snippet) {
  let scene;
  const game = await new Promise((resolve) => {
    const g = new Phaser.Game({
      type: Phaser.WEBGL,
      width: c.width,
      height: c.height,
      transparent: true,
      banner: false,
      audio: { noAudio: true },
      render: { pixelArt: true, preserveDrawingBuffer: true, antialias: false },
      scene: {
        preload() {
          for (const f of c.files) snippet.preload(this, f.key, f.image, f.data);
        },
        create() {
          scene = this;
          resolve(g);
        },
      },
    });
  });
  game.loop.sleep();
  let time = game.loop.time;
  for (const f of c.files) snippet.createAnimations(scene, f.key);
  const results = [];
  for (const f of c.files)
    for (const animation of f.animations) {
      const sprite = snippet.place(scene, f.key, animation, c.x, c.y);
      const frames = [];
      for (let i = 0; i < f.frames; i++) {
        game.step(time, i === 0 ? 0 : 100);
        time += 100;
        frames.push({
          texture: sprite.texture.key,
          name: sprite.frame.name,
          ...readBack(game.renderer.gl, c.width, c.height, f.rect),
        });
      }
      sprite.destroy();
      results.push(frames);
    }
  return results;
}

async function runPixi(c, snippet) {
  PIXI.BaseTexture.defaultOptions.scaleMode = PIXI.SCALE_MODES.NEAREST;
  const app = new PIXI.Application({
    width: c.width,
    height: c.height,
    backgroundAlpha: 0,
    antialias: false,
    preserveDrawingBuffer: true,
    autoStart: false,
  });
  const sheets = [];
  for (const f of c.files) sheets.push(await snippet.load(f.data, f.key));
  const results = [];
  c.files.forEach((f, n) => {
    for (const animation of f.animations) {
      const sprite = snippet.place(sheets[n], animation, c.x, c.y);
      app.stage.addChild(sprite);
      sprite.play();
      const frames = [];
      for (let i = 0; i < f.frames; i++) {
        if (i > 0) sprite.update(6); // six ticks of 60 a second: 100 ms
        app.renderer.render(app.stage);
        const texture = sprite.texture;
        frames.push({
          texture: texture.baseTexture.cacheId,
          name: texture.textureCacheIds[0],
          ...readBack(app.renderer.gl, c.width, c.height, f.rect),
        });
      }
      sprite.destroy();
      results.push(frames);
    }
  });
  return results;
}

window.runCase = (engine, form, c) =>
  (engine === 'phaser' ? runPhaser : runPixi)(c, snippets[engine][form]);

// Every frame of an animated image as Chromium decodes it: {width, height, delays, frames}.
window.decodeAnimation = async (url, type) => {
  const bytes = await (await fetch(url)).arrayBuffer();
  const decoder = new ImageDecoder({ data: bytes, type, premultiplyAlpha: 'none' });
  await decoder.tracks.ready;
  const track = decoder.tracks.selectedTrack;
  const out = { repetitionCount: String(track.repetitionCount), delays: [], frames: [] };
  for (let i = 0; i < track.frameCount; i++) {
    const { image } = await decoder.decode({ frameIndex: i });
    out.width = image.displayWidth;
    out.height = image.displayHeight;
    out.delays.push(image.duration / 1000);
    const canvas = new OffscreenCanvas(out.width, out.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, out.width, out.height).data;
    let text = '';
    for (let j = 0; j < data.length; j += 0x8000)
      text += String.fromCharCode(...data.subarray(j, j + 0x8000));
    out.frames.push(btoa(text));
    image.close();
  }
  return out;
};
window.pageReady = true;
