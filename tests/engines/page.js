// Runs the snippets, which the user reference shows as they are, in the page and reads back what
// each step of each animation draws; the page is loaded afresh for every case, with the one
// engine the case needs.

// The premultiplied pixels of rect (top-down rows) and how many pixels outside it are not blank,
// as the canvas shows them (Excalibur leaves a framebuffer of its own bound).
function readBack(gl, width, height, rect) {
  const all = new Uint8Array(width * height * 4);
  const bound = gl.getParameter(gl.FRAMEBUFFER_BINDING);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, all);
  gl.bindFramebuffer(gl.FRAMEBUFFER, bound);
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

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`cannot load ${src}`));
    document.head.append(script);
  });
}

// Each animation of file f is played for f.steps steps of c.step ms; a step whose time is a
// whole frame of the first loop also reads back what is drawn. The record of step i showing the
// frame called name.
function stepper(c, f, gl) {
  return (i, name) => {
    const record = { name: String(name) };
    const t = i * c.step;
    if (t % 100 === 0 && t / 100 < f.frames) Object.assign(record, readBack(gl, c.width, c.height, f.rect));
    return record;
  };
}

// c: {width, height, x, y, step, files: [{key, image, data, folder, animations, frames, steps,
// rect}]}. For each file and animation: the frame shown at each step and, at whole frames of the
// first loop, what it draws.
async function runPhaser(c) {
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
          for (const f of c.files)
            if (f.folder) f.module.preload(this, f.key, f.data, f.folder);
            else f.module.preload(this, f.key, f.image, f.data);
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
  const results = [];
  for (const f of c.files)
    for (const animation of f.animations) {
      const sprite = f.module.place(scene, f.key, animation, c.x, c.y);
      const take = stepper(c, f, game.renderer.gl);
      const steps = [];
      for (let i = 0; i < f.steps; i++) {
        game.step(time, i === 0 ? 0 : c.step);
        time += c.step;
        steps.push(take(i, sprite.frame.name));
      }
      sprite.destroy();
      results.push(steps);
    }
  return results;
}

async function runPixi(c, version) {
  let app;
  if (version === 7) {
    PIXI.BaseTexture.defaultOptions.scaleMode = PIXI.SCALE_MODES.NEAREST;
    app = new PIXI.Application({ width: c.width, height: c.height, backgroundAlpha: 0,
      antialias: false, preserveDrawingBuffer: true, autoStart: false });
  } else {
    PIXI.TextureSource.defaultOptions.scaleMode = 'nearest';
    app = new PIXI.Application();
    await app.init({ width: c.width, height: c.height, backgroundAlpha: 0, antialias: false,
      preserveDrawingBuffer: true, autoStart: false, preference: 'webgl' });
  }
  // One step of c.step ms, in ticks of 60 a second.
  const ticks = (c.step * 60) / 1000;
  const tick = version === 7 ? ticks : { deltaTime: ticks, deltaMS: c.step, elapsedMS: c.step };
  const name = (texture) => (version === 7 ? texture.textureCacheIds[0] : texture.label);
  const sheets = [];
  for (const f of c.files) sheets.push(await f.module.load(f.data, f.key));
  const results = [];
  c.files.forEach((f, n) => {
    for (const animation of f.animations) {
      const sprite = f.module.place(sheets[n], animation, c.x, c.y);
      app.stage.addChild(sprite);
      sprite.play();
      const take = stepper(c, f, app.renderer.gl);
      const steps = [];
      for (let i = 0; i < f.steps; i++) {
        if (i > 0) sprite.update(tick);
        app.renderer.render(app.stage);
        steps.push(take(i, name(sprite.texture)));
      }
      sprite.destroy();
      results.push(steps);
    }
  });
  return results;
}

async function runMelon(c) {
  const me = await import('./lib/melonjs.js');
  me.boot();
  const app = new me.Application(c.width, c.height, {
    parent: document.body,
    renderer: me.video.WEBGL,
    transparent: true,
    antiAlias: false,
    consoleHeader: false,
  });
  await app.init();
  // The sprites are drawn here, not by the game loop.
  me.state.stop();
  const renderer = app.renderer;
  const results = [];
  for (const f of c.files) await f.module.load(me, f.key, f.image, f.data);
  for (const f of c.files)
    for (const animation of f.animations) {
      const sprite = f.module.place(me, f.key, animation, c.x, c.y);
      const take = stepper(c, f, renderer.gl);
      const steps = [];
      for (let i = 0; i < f.steps; i++) {
        if (i > 0) sprite.update(c.step);
        renderer.clear();
        sprite.preDraw(renderer);
        sprite.draw(renderer);
        sprite.postDraw(renderer);
        renderer.flush();
        steps.push(take(i, sprite.getCurrentAnimationFrame()));
      }
      sprite.destroy();
      results.push(steps);
    }
  return results;
}

async function runExcalibur(c) {
  const engine = new ex.Engine({ width: c.width, height: c.height, antialiasing: false,
    suppressPlayButton: true, suppressConsoleBootMessage: true, enableCanvasTransparency: true,
    backgroundColor: new ex.Color(0, 0, 0, 0), displayMode: ex.DisplayMode.Fixed, pixelRatio: 1 });
  const clock = engine.debug.useTestClock();
  await engine.start();
  const gl = engine.canvas.getContext('webgl2');
  const results = [];
  for (const f of c.files) {
    const sheet = await f.module.load(f.data);
    for (const animation of f.animations) {
      const actor = f.module.place(sheet, animation, c.x, c.y);
      engine.add(actor);
      const take = stepper(c, f, gl);
      const steps = [];
      for (let i = 0; i < f.steps; i++) {
        // The first step draws the first frame, 1 ms in.
        clock.step(i === 0 ? 1 : c.step);
        steps.push(take(i, actor.graphics.current.currentFrameIndex));
      }
      engine.remove(actor);
      results.push(steps);
    }
  }
  return results;
}

// KAPLAY's loop runs on the animation frames the page hands it: a clock of the page's own. Its
// steps are 1 µs longer than c.step: KAPLAY restarts a frame's timer once it reaches 100 ms,
// which two steps of 50 ms, each a difference of timestamps in seconds, may miss by a rounding.
async function runKaplay(c) {
  const waiting = [];
  window.requestAnimationFrame = (callback) => waiting.push(callback);
  let time = 0;
  const frame = (ms) => {
    time += ms;
    for (const callback of waiting.splice(0)) callback(time);
  };
  const k = kaplay({ width: c.width, height: c.height, background: [0, 0, 0, 0], global: false,
    crisp: true, pixelDensity: 1, texFilter: 'nearest', debug: false });
  for (const f of c.files) f.module.load(k, f.key, f.image, f.data);
  while (k.loadProgress() < 1) {
    frame(10);
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  frame(10);
  const gl = k.canvas.getContext('webgl');
  const results = [];
  for (const f of c.files)
    for (const animation of f.animations) {
      const sprite = f.module.place(k, f.key, animation, c.x, c.y);
      const take = stepper(c, f, gl);
      const steps = [];
      for (let i = 0; i < f.steps; i++) {
        // KAPLAY draws nothing on a frame of no time: the first step draws the first frame 1 ms in.
        frame(i === 0 ? 1 : c.step + 0.001);
        steps.push(take(i, sprite.animFrame));
      }
      sprite.destroy();
      results.push(steps);
    }
  return results;
}

const runners = {
  phaser3: { lib: ['lib/phaser3.js'], run: runPhaser },
  phaser4: { lib: ['lib/phaser4.js'], run: runPhaser },
  pixi7: { lib: ['lib/pixi7.js'], run: (c) => runPixi(c, 7) },
  pixi8: { lib: ['lib/pixi8.js'], run: (c) => runPixi(c, 8) },
  melonjs: { run: runMelon },
  excalibur: { lib: ['lib/excalibur.js', 'lib/excalibur-aseprite.js'], run: runExcalibur },
  kaplay: { lib: ['lib/kaplay.js'], run: runKaplay },
};

// c.files[i].snippet names the snippet that loads and places file i.
window.runCase = async (engine, c) => {
  const runner = runners[engine];
  for (const lib of runner.lib ?? []) await loadScript(lib);
  for (const f of c.files) f.module = await import(`./snippets/${f.snippet}.js`);
  return runner.run(c);
};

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
