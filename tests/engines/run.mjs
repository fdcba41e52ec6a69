// Makes sheets, data files and GIFs with wastool, then has Phaser, PixiJS and Chromium itself
// load them in headless Chromium and checks what they draw against the TGA export.
// usage: node run.mjs WASTOOL SAMPLES_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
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
];

let failures = 0;
function check(ok, what) {
  if (ok) return;
  failures++;
  console.error(`FAIL: ${what}`);
}

function tool(...args) {
  return execFileSync(wastool, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

// The samples, and one whose first direction's images reach beyond the common frame on the
// left and top, made by moving their key points in an unpacked copy.
function makeSprites() {
  const folder = path.join(work, 'sprites');
  fs.mkdirSync(folder);
  for (const name of fs.readdirSync(samples).filter((n) => n.endsWith('.was')).sort())
    fs.copyFileSync(path.join(samples, name), path.join(folder, name));
  const unpacked = path.join(work, 'unpacked');
  tool('unpack', '--out', unpacked, path.join(folder, 'ring_12.was'));
  const manifestPath = path.join(unpacked, 'manifest.json');
  const manifest = JSON.parse(fs.readFileSync(manifestPath, 'utf8'));
  const frames = manifest.header.frames;
  manifest.images.slice(0, frames).forEach((image, f) => {
    if (image.missing) return;
    image.keyX += 30 + f;
    image.keyY += 25;
  });
  fs.writeFileSync(manifestPath, JSON.stringify(manifest));
  tool('pack', '-o', path.join(folder, 'overhang.was'), unpacked);
  return fs.readdirSync(folder).sort().map((name) => {
    const file = path.join(folder, name);
    const [header] = JSON.parse(tool('info', '--json', file));
    return { key: path.basename(name, '.was'), file, header };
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
  const copy = path.join(folder, `${sprite.key}.was`);
  fs.copyFileSync(sprite.file, copy);
  tool('tga', copy);
  const { sprites, frames } = sprite.header;
  return Array.from({ length: sprites }, (_, s) =>
    Array.from({ length: frames }, (_, f) => {
      const name = `${sprite.key}${s.toString(16).toUpperCase()}${String(f).padStart(3, '0')}.tga`;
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
  const routes = {
    '/lib/phaser.js': path.join(here, 'node_modules/phaser/dist/phaser.min.js'),
    '/lib/pixi.js': path.join(here, 'node_modules/pixi.js/dist/pixi.min.js'),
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

// The pages wastool wrote for sprite in folder: [{key, image, data}], key naming the page.
function pagesOf(folder, sprite) {
  const one = path.join(folder, `${sprite.key}.json`);
  if (fs.existsSync(one)) return [{ key: sprite.key, name: sprite.key }];
  const pages = [];
  while (fs.existsSync(path.join(folder, `${sprite.key}-${pages.length}.json`)))
    pages.push({ key: `${sprite.key}-${pages.length}`, name: `${sprite.key}-${pages.length}` });
  return pages;
}

// A page's animations in order, each with its direction and the name each engine gives its
// frame i.
function animationsOf(data, form, engine, page, sprite) {
  const direction = (name) => Number(name.slice(sprite.key.length + 1));
  if (form === 'atlas')
    return Object.keys(data.animations).map((name) => ({
      name,
      direction: direction(name),
      frame: (i) => `${name}_${i}`,
    }));
  return data.meta.frameTags.map((tag) => ({
    name: tag.name,
    direction: direction(tag.name),
    frame: (i) => (engine === 'pixi' ? `${page.key}/${tag.from + i}` : String(tag.from + i)),
  }));
}

async function checkSheets(open, sprites, tgas, base) {
  let worst = 0;
  for (const form of forms)
    for (const variant of variants) {
      const name = `${form}-${variant.name}`;
      const folder = path.join(work, 'out', name);
      const s = variant.scale, margin = 4;
      const x = margin + Math.max(...sprites.map((p) => p.header.keyX * s));
      const y = margin + Math.max(...sprites.map((p) => p.header.keyY * s));
      const c = { x, y, files: [] };
      c.width = x + margin + Math.max(...sprites.map((p) => (p.header.width - p.header.keyX) * s));
      c.height = y + margin + Math.max(...sprites.map((p) => (p.header.height - p.header.keyY) * s));
      const pages = sprites.map((sprite) => {
        const { header } = sprite;
        tool('png', '--sheet', '--out', folder, '--data', path.join(folder, `${sprite.key}.json`),
          '--data-format', form, ...variant.options(header), sprite.file);
        const found = pagesOf(folder, sprite);
        if (variant.name === 'pages' && header.sprites > 1)
          check(found.length > 1, `${name}: ${sprite.key} takes ${found.length} page`);
        for (const page of found)
          c.files.push({
            key: page.key,
            image: `${base}/out/${name}/${page.name}.png`,
            data: `${base}/out/${name}/${page.name}.json`,
            frames: header.frames,
            rect: { x: x - header.keyX * s, y: y - header.keyY * s, w: header.width * s,
              h: header.height * s },
            sprite,
            json: JSON.parse(fs.readFileSync(path.join(folder, `${page.name}.json`), 'utf8')),
          });
        return found;
      });
      for (const engine of ['phaser', 'pixi']) {
        const what = `${engine}, ${name}`;
        const files = c.files.map((f) => ({
          ...f,
          animations: animationsOf(f.json, form, engine, f, f.sprite),
        }));
        const sent = { ...c, files: files.map(({ sprite, json, ...f }) => ({
          ...f, animations: f.animations.map((a) => a.name) })) };
        const page = await open();
        const results = await page.evaluate((e, f, cc) => window.runCase(e, f, cc), engine, form, sent);
        let n = 0;
        const played = new Map(sprites.map((sprite) => [sprite, new Set()]));
        for (const f of files)
          for (const animation of f.animations) {
            const p = sprites.indexOf(f.sprite);
            played.get(f.sprite).add(animation.direction);
            results[n++].forEach((frame, i) => {
              const where = `${what}: ${animation.name} frame ${i}`;
              check(frame.name === animation.frame(i), `${where} plays frame ${frame.name}`);
              check(frame.outside === 0, `${where} draws ${frame.outside} pixels outside its frame`);
              const most = difference(Buffer.from(frame.pixels, 'base64'),
                tgas[p][animation.direction][i], s);
              worst = Math.max(worst, most);
              check(most <= 1, `${where} differs from the TGA export by up to ${most}`);
            });
          }
        for (const [sprite, directions] of played)
          check(directions.size === sprite.header.sprites,
            `${what}: ${sprite.key} has animations for ${directions.size} directions`);
      }
      check(pages.every((p) => p.length > 0), `${name}: a sprite file without data`);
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
    tool('anim', '--sprite', 'all', '-o', path.join(folder, `${sprite.key}.gif`), sprite.file);
    for (let d = 0; d < sprite.header.sprites; d++) {
      const name = `${sprite.key}${d.toString(16).toUpperCase()}.gif`;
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
