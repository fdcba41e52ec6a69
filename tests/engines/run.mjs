// Makes sheets, data files and GIFs with wastool, then has the game engines and Chromium itself
// load them in headless Chromium and checks what they draw against the TGA export.
// usage: [ENGINES=NAME,...] node run.mjs WASTOOL SAMPLES_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import zlib from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const [wastool, samples] = process.argv.slice(2);
const work = path.join(here, 'files');
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work);

const forms = ['aseprite', 'atlas'];
// Each variant's options for a sprite file's header. "pages" keeps pages small enough that a
// direction's frames wrap onto two rows or more and the directions go on over several pages.
const variants = [
  { name: 'plain', options: () => [], scale: 1 },
  { name: 'trim', options: () => ['--trim'], scale: 1 },
  { name: 'padding', options: () => ['--padding', '2'], scale: 1 },
  { name: 'scale', options: () => ['--scale', '2'], scale: 2 },
  {
    name: 'pages',
    options: (h) => ['--max-size', String(Math.max(2 * h.width, Math.ceil(h.frames / 2) * h.height))],
    scale: 1,
  },
  { name: 'anchored', options: () => ['--anchor-cells'], scale: 1 },
  { name: 'anchored-trim', options: () => ['--anchor-cells', '--trim'], scale: 1 },
];

// The engines, each with its snippet for each data form it reads (and for the multi-atlas of a
// sheet of several pages, where it reads that) and the name it gives a frame of the data.
const phaserForms = { aseprite: 'phaser-aseprite', atlas: 'phaser-atlas' };
// melonJS, Excalibur and KAPLAY name the frame shown by its place in the animation.
const byPlace = (form, key, frame, i) => String(i);
const engines = [
  { name: 'phaser3', forms: phaserForms, pages: 'phaser-pages' },
  { name: 'phaser4', forms: phaserForms, pages: 'phaser-pages' },
  { name: 'pixi7', forms: { aseprite: 'pixi-aseprite', atlas: 'pixi-atlas' },
    frameName: (form, key, frame) => (form === 'aseprite' ? `${key}/${frame}` : frame) },
  { name: 'pixi8', forms: { aseprite: 'pixi-aseprite', atlas: 'pixi-atlas' } },
  { name: 'melonjs', forms: { aseprite: 'melonjs-aseprite' }, frameName: byPlace },
  // These two read no pivot: they take sheets of anchored cells, KAPLAY whole ones only (it
  // draws every frame at the first one's size).
  { name: 'excalibur', forms: { aseprite: 'excalibur-anchored' }, variants: ['anchored', 'anchored-trim'],
    frameName: byPlace },
  { name: 'kaplay', forms: { aseprite: 'kaplay-anchored' }, variants: ['anchored'], frameName: byPlace },
];

// ENGINES=phaser4,pixi8 runs only those.
const chosen = process.env.ENGINES?.split(',');
const enginesRun = engines.filter((e) => !chosen || chosen.includes(e.name));

// Animations are stepped 50 ms at a time past the end of the second loop.
const step = 50;

let failures = 0;
function check(ok, what) {
  if (ok) return;
  failures++;
  console.error(`FAIL: ${what}`);
}

function tool(...args) {
  return execFileSync(wastool, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

// CRC-32 as PNG chunks carry it: zlib's where Node has it (20.15 on), else from the table (Node
// 18, Debian 12's).
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = zlib.crc32 ?? ((bytes) => {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
});

// A fully transparent RGBA PNG file of width x height.
function writeBlankPng(file, width, height) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc((width * 4 + 1) * height);
  fs.writeFileSync(file, Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]));
}

// Unpacks sample into a folder, lets edit change the manifest and the folder, and packs it as
// file.
function repack(sample, file, edit) {
  const unpacked = path.join(work, 'unpacked', path.basename(file, '.was'));
  tool('unpack', '--out', unpacked, path.join(samples, sample));
  const manifestPath = path.join(unpacked, 'manifest.json');
  const manifest = JSON.parse(fs.readFileSync(manifestPath, 'utf8'));
  edit(manifest, unpacked);
  fs.writeFileSync(manifestPath, JSON.stringify(manifest));
  fs.mkdirSync(path.dirname(file), { recursive: true });
  tool('pack', '-o', file, unpacked);
}

// The samples; one whose first direction's images reach beyond the common frame on the left and
// top; and two files called hero.was in folders of their own, told apart by --name: the one
// frame of a sample, and 8 directions whose every image has a key point of its own, with a slot
// without an image and an image without a drawn pixel.
function makeSprites() {
  const folder = path.join(work, 'sprites');
  fs.mkdirSync(folder);
  for (const name of fs.readdirSync(samples).filter((n) => n.endsWith('.was')).sort())
    fs.copyFileSync(path.join(samples, name), path.join(folder, name));
  repack('ring_12.was', path.join(folder, 'overhang.was'), (manifest) => {
    manifest.images.slice(0, manifest.header.frames).forEach((image, f) => {
      image.keyX += 30 + f;
      image.keyY += 25;
    });
  });
  fs.mkdirSync(path.join(folder, 'a'));
  fs.copyFileSync(path.join(samples, 'single.was'), path.join(folder, 'a/hero.was'));
  repack('gem_8x8.was', path.join(folder, 'b/hero.was'), (manifest, unpacked) => {
    const { width, height } = manifest.canvas;
    for (const n of [3, 10]) writeBlankPng(path.join(unpacked, manifest.images[n].file), width, height);
    manifest.images[3] = { file: manifest.images[3].file, missing: true };
    manifest.images.forEach((image, i) => {
      if (image.missing) return;
      image.keyX += ((i * 7) % 11) - 5;
      image.keyY += ((i * 5) % 9) - 4;
    });
  });
  const files = [...fs.readdirSync(folder).filter((n) => n.endsWith('.was')).sort(), 'a/hero.was',
    'b/hero.was'];
  return files.map((name) => {
    const file = path.join(folder, name);
    const [header] = JSON.parse(tool('info', '--json', file));
    const base = path.basename(name, '.was');
    // id: the names' prefix; --name where two files share a name.
    const id = name.includes('/') ? `${path.dirname(name)}_${base}` : base;
    return { id, base, file, header };
  });
}

// A 32-bit TGA file as top-down BGRA rows.
function readTga(file) {
  const bytes = fs.readFileSync(file);
  const width = bytes.readUInt16LE(12), height = bytes.readUInt16LE(14);
  const topDown = (bytes[17] & 0x20) !== 0;
  const start = 18 + bytes[0];
  const pixels = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    const from = start + (topDown ? y : height - 1 - y) * width * 4;
    bytes.copy(pixels, y * width * 4, from, from + width * 4);
  }
  return { width, height, pixels };
}

// Every image's TGA export: tga[sprite][frame].
function tgaExport(sprite) {
  const folder = path.join(work, 'tga');
  fs.mkdirSync(folder, { recursive: true });
  const copy = path.join(folder, `${sprite.id}.was`);
  fs.copyFileSync(sprite.file, copy);
  tool('tga', copy);
  const { sprites, frames } = sprite.header;
  return Array.from({ length: sprites }, (_, s) =>
    Array.from({ length: frames }, (_, f) => {
      const name = `${sprite.id}${s.toString(16).toUpperCase()}${String(f).padStart(3, '0')}.tga`;
      return readTga(path.join(folder, name));
    }),
  );
}

// The largest difference of any channel between what the engine drew (premultiplied RGBA) and
// the TGA image enlarged by scale, premultiplied.
function difference(drawn, tga, scale) {
  const w = tga.width * scale, h = tga.height * scale;
  let most = 0;
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const t = (Math.floor(y / scale) * tga.width + Math.floor(x / scale)) * 4;
      const a = tga.pixels[t + 3];
      const want = [tga.pixels[t + 2], tga.pixels[t + 1], tga.pixels[t]].map((c) =>
        Math.round((c * a) / 255),
      );
      want.push(a);
      const d = (y * w + x) * 4;
      for (let c = 0; c < 4; c++) most = Math.max(most, Math.abs(drawn[d + c] - want[c]));
    }
  return most;
}

function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.json': 'application/json',
    '.png': 'image/png', '.gif': 'image/gif' };
  const lib = (file) => path.join(here, 'node_modules', file);
  const routes = {
    '/lib/phaser3.js': lib('phaser/dist/phaser.min.js'),
    '/lib/phaser4.js': lib('phaser4/dist/phaser.min.js'),
    '/lib/pixi7.js': lib('pixi.js/dist/pixi.min.js'),
    '/lib/pixi8.js': lib('pixi8/dist/pixi.min.js'),
    '/lib/melonjs.js': lib('melonjs/build/index.js'),
    '/lib/excalibur.js': lib('excalibur/build/dist/excalibur.min.js'),
    '/lib/excalibur-aseprite.js': lib('@excaliburjs/plugin-aseprite/build/umd/excalibur-aseprite.min.js'),
    '/lib/kaplay.js': lib('kaplay/dist/kaplay.js'),
  };
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = routes[url] ?? path.join(root, path.normalize(url));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args,
  });
}

// What wastool wrote for sprite in folder: the data files of its pages, [{key, name, json}] (key
// naming the page as the data's animations do), and the multi-atlas, if there are several.
function outputsOf(folder, sprite) {
  const read = (name) => JSON.parse(fs.readFileSync(path.join(folder, `${name}.json`), 'utf8'));
  const pages = [];
  while (fs.existsSync(path.join(folder, `${sprite.base}-${pages.length}.json`))) {
    const k = pages.length;
    pages.push({ key: `${sprite.id}-${k}`, name: `${sprite.base}-${k}`, json: read(`${sprite.base}-${k}`) });
  }
  const json = read(sprite.base);
  if (pages.length === 0) return { pages: [{ key: sprite.id, name: sprite.base, json }] };
  return { pages, multiAtlas: json };
}

// The files an engine loads for each sprite: the multi-atlas where the engine reads it, or each
// page's data file, with the animations of each.
function filesOf(engine, form, outputs, sprite, base) {
  const loads = outputs.multiAtlas && engine.pages
    ? [{ key: sprite.id, data: `${base}/${sprite.base}.json`, folder: `${base}/`, json: outputs.multiAtlas }]
    : outputs.pages.map((p) => ({ key: p.key, image: `${base}/${p.name}.png`,
      data: `${base}/${p.name}.json`, json: p.json }));
  return loads.map((f) => ({
    ...f,
    snippet: f.folder ? engine.pages : engine.forms[form],
    animations: f.json.anims.map((a) => ({
      name: a.key,
      direction: Number(a.key.slice(sprite.id.length + 1)),
      frame: (i) => (engine.frameName ? engine.frameName(form, f.key, a.frames[i].frame, i) : a.frames[i].frame),
    })),
  }));
}

async function checkSheets(open, sprites, tgas, base) {
  let worst = 0;
  for (const form of forms)
    for (const variant of variants) {
      const name = `${form}-${variant.name}`;
      const s = variant.scale, margin = 4;
      const x = margin + Math.max(...sprites.map((p) => p.header.keyX * s));
      const y = margin + Math.max(...sprites.map((p) => p.header.keyY * s));
      const c = { x, y, step };
      c.width = x + margin + Math.max(...sprites.map((p) => (p.header.width - p.header.keyX) * s));
      c.height = y + margin + Math.max(...sprites.map((p) => (p.header.height - p.header.keyY) * s));
      const outputs = sprites.map((sprite) => {
        const { header } = sprite;
        const folder = path.join(work, 'out', name, sprite.id);
        tool('png', '--sheet', '--out', folder, '--data', path.join(folder, `${sprite.base}.json`),
          '--data-format', form, ...(sprite.id === sprite.base ? [] : ['--name', sprite.id]),
          ...variant.options(header), sprite.file);
        const found = outputsOf(folder, sprite);
        if (variant.name === 'pages' && header.sprites > 1)
          check(found.multiAtlas, `${name}: ${sprite.id} takes one page`);
        return found;
      });
      for (const engine of enginesRun.filter((e) => e.forms[form] && (e.variants ?? [variant.name]).includes(variant.name))) {
        const what = `${engine.name}, ${name}`;
        const files = sprites.flatMap((sprite, p) =>
          filesOf(engine, form, outputs[p], sprite, `${base}/out/${name}/${sprite.id}`).map((f) => ({
            ...f,
            sprite,
            frames: sprite.header.frames,
            steps: Math.ceil((2 * sprite.header.frames * 100) / step) + 2,
            rect: { x: x - sprite.header.keyX * s, y: y - sprite.header.keyY * s,
              w: sprite.header.width * s, h: sprite.header.height * s },
          })),
        );
        const sent = { ...c, files: files.map(({ sprite, json, ...f }) => ({
          ...f, animations: f.animations.map((a) => a.name) })) };
        const page = await open();
        const results = await page.evaluate((e, cc) => window.runCase(e, cc), engine.name, sent);
        let n = 0;
        const played = new Map(sprites.map((sprite) => [sprite, new Set()]));
        for (const f of files)
          for (const animation of f.animations) {
            const p = sprites.indexOf(f.sprite);
            played.get(f.sprite).add(animation.direction);
            results[n++].forEach((record, i) => {
              const shown = Math.floor((i * step) / 100) % f.frames;
              const where = `${what}: ${animation.name} at ${i * step} ms`;
              check(record.name === animation.frame(shown),
                `${where} shows frame ${record.name}, not ${animation.frame(shown)}`);
              if (record.pixels === undefined) return;
              check(record.outside === 0, `${where} draws ${record.outside} pixels outside its frame`);
              const most = difference(Buffer.from(record.pixels, 'base64'),
                tgas[p][animation.direction][shown], s);
              worst = Math.max(worst, most);
              check(most <= 1, `${where} differs from the TGA export by up to ${most}`);
            });
          }
        for (const [sprite, directions] of played)
          check(directions.size === sprite.header.sprites,
            `${what}: ${sprite.id} has animations for ${directions.size} directions`);
      }
    }
  console.log(`sheets: the largest difference from the TGA export, premultiplied: ${worst}`);
}

// A GIF frame is the TGA image with alpha 0 transparent and every other pixel opaque; a frame of
// more than 255 colours takes the nearest of 6 x 7 x 6 levels.
function gifExpected(tga) {
  const out = Buffer.alloc(tga.pixels.length);
  const colours = new Set();
  for (let i = 0; i < tga.pixels.length; i += 4)
    if (tga.pixels[i + 3]) colours.add(tga.pixels.readUIntLE(i, 3));
  const level = (v, n) => Math.floor((Math.floor((v * (n - 1) + 127) / 255) * 255) / (n - 1));
  const reduce = colours.size > 255;
  for (let i = 0; i < tga.pixels.length; i += 4) {
    if (!tga.pixels[i + 3]) continue;
    const [b, g, r] = tga.pixels.subarray(i, i + 3);
    out.set(reduce ? [level(r, 6), level(g, 7), level(b, 6), 255] : [r, g, b, 255], i);
  }
  return out;
}

async function checkGifs(open, sprites, tgas, base) {
  const page = await open();
  for (const [p, sprite] of sprites.entries()) {
    const folder = path.join(work, 'gif');
    fs.mkdirSync(folder, { recursive: true });
    tool('anim', '--sprite', 'all', '-o', path.join(folder, `${sprite.id}.gif`), sprite.file);
    for (let d = 0; d < sprite.header.sprites; d++) {
      const name = `${sprite.id}${d.toString(16).toUpperCase()}.gif`;
      const where = `GIF ${name}`;
      const got = await page.evaluate((u) => window.decodeAnimation(u, 'image/gif'),
        `${base}/gif/${name}`);
      check(got.frames.length === sprite.header.frames, `${where} has ${got.frames.length} frames`);
      check(got.repetitionCount === 'Infinity', `${where} repeats ${got.repetitionCount} times`);
      check(got.delays.every((ms) => ms === 100), `${where} has delays ${got.delays}`);
      got.frames.forEach((frame, i) => {
        const same = Buffer.from(frame, 'base64').equals(gifExpected(tgas[p][d][i]));
        check(same, `${where} frame ${i} differs from the TGA export`);
      });
    }
  }
}

const sprites = makeSprites();
const tgas = sprites.map(tgaExport);
const server = await serve(here);
const browser = await launch();
try {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (['warn', 'warning', 'error'].includes(message.type()))
      check(false, `the page says: ${message.text()}`);
  });
  page.on('pageerror', (error) => check(false, `the page throws: ${error.message}`));
  const open = async () => {
    await page.goto(`http://127.0.0.1:${server.address().port}/page.html`);
    await page.waitForFunction(() => window.pageReady);
    return page;
  };
  await checkSheets(open, sprites, tgas, 'files');
  await checkGifs(open, sprites, tgas, 'files');
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} failures` : 'all engine checks passed');
process.exit(failures ? 1 : 0);
