// Finishes the web build's site folder after the program is linked
// (run by web/Web.cmake; node comes with emscripten):
//
//   node site.mjs placeholders SOUND_DIR OUT_DIR
//       an empty WAV in OUT_DIR for every SOUND_DIR/NAME.wav: what the
//       program's data file holds instead of the sounds, which the page
//       loads after the first frame (the clips fill in as they arrive)
//   node site.mjs sprites SPRITE_DIR ART_DIR STUB_DIR PICTURE_DIR VECTOR_FILE [SCENE_FILE...]
//       for every SPRITE_DIR/NAME.png: STUB_DIR/NAME.png, a PNG header
//       with the picture's size and no pixels (what the program reads), and
//       the picture the page's browser draws:
//         in VECTOR_FILE (JSON, name -> SVG text), the vector art the sprite
//           was exported from (ART_DIR/NAME.svg, its comments left out and
//           its ids named after the picture: the page reads a few as one
//           document), when
//           that art is drawn at the sprite's size and needs no font (a
//           <text> would come out in whatever font the phone has); the page
//           fetches it beside the program and draws the art while the
//           program is still on its way, one picture after another in the
//           order of the file: the scene's first frame's, then as the game
//           brings the scene's objects on (sceneOrder), then the rest by name;
//         else PICTURE_DIR/NAME.webp, the picture as lossless WebP (Debian's
//           cwebp), or NAME.png where WebP is not smaller (in the data file)
//   node site.mjs minify SCRIPT
//       the program's script (slime.js, as the link wrote it) made smaller
//       in place: its local names shortened and its code compressed
//       (Debian's terser, found through NODE_PATH), the comment lines at its
//       top (the browsers' compile hint) kept as they are
//   node site.mjs site WEB_DIR SOUND_DIR SITE_DIR
//       the page (with the sizes its loading bar waits for), manifest and
//       icons from WEB_DIR; every sound as
//       SITE_DIR/sounds/NAME.mp3 (Debian's lame; browsers decode it with
//       decodeAudioData); sw.js with the build's content hash and the files
//       it caches; every file precompressed beside itself (NAME.br, NAME.gz)
//
// Outputs are rewritten only when their inputs are newer.

import crypto from 'node:crypto';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

const [mode, ...args] = process.argv.slice(2);

function newer(src, dst) {
  try {
    return fs.statSync(src).mtimeMs > fs.statSync(dst).mtimeMs;
  } catch {
    return true;
  }
}

// Writes `text` to `dst` unless it holds that already (its time then stays).
function writeChanged(dst, text) {
  if (!fs.existsSync(dst) || fs.readFileSync(dst, 'utf8') !== text) fs.writeFileSync(dst, text);
}

function sounds(dir) {
  return fs.readdirSync(dir).filter((n) => n.endsWith('.wav')).sort();
}

// A PCM WAV header with no samples: mono, 16 bit, 22050 Hz.
function emptyWav() {
  const b = Buffer.alloc(44);
  b.write('RIFF', 0);
  b.writeUInt32LE(36, 4);
  b.write('WAVEfmt ', 8);
  b.writeUInt32LE(16, 16);
  b.writeUInt16LE(1, 20);
  b.writeUInt16LE(1, 22);
  b.writeUInt32LE(22050, 24);
  b.writeUInt32LE(44100, 28);
  b.writeUInt16LE(2, 32);
  b.writeUInt16LE(16, 34);
  b.write('data', 36);
  b.writeUInt32LE(0, 40);
  return b;
}

function placeholders(soundDir, outDir) {
  fs.mkdirSync(outDir, { recursive: true });
  const wanted = new Set(sounds(soundDir));
  for (const n of fs.readdirSync(outDir)) if (!wanted.has(n)) fs.rmSync(path.join(outDir, n));
  for (const n of wanted) {
    const dst = path.join(outDir, n);
    if (!fs.existsSync(dst)) fs.writeFileSync(dst, emptyWav());
  }
}

// CRC-32 of a PNG chunk's type and data.
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const out = Buffer.alloc(8 + data.length + 4);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), 8 + data.length);
  return out;
}

// A PNG of `width` x `height` (8-bit RGBA) that has a header and no pixels.
function pngHeader(width, height) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr), chunk('IEND', Buffer.alloc(0))]);
}

function pngSize(file) {
  const b = fs.readFileSync(file);
  if (b.length < 24 || b.toString('latin1', 1, 4) !== 'PNG' || b.toString('latin1', 12, 16) !== 'IHDR') {
    throw new Error(`${file} is not a PNG image`);
  }
  return [b.readUInt32BE(16), b.readUInt32BE(20)];
}

// The sprite's art as the page may draw it, drawn at the sprite's size as
// the export draws it (the root's width and height set to it; the viewBox
// stretched over them), or null when the art is missing, has no viewBox, or
// holds text.
function vectorArt(artFile, width, height) {
  if (!fs.existsSync(artFile)) return null;
  const text = fs.readFileSync(artFile, 'utf8').replace(/<!--[\s\S]*?-->/g, '').replace(/\n\s*\n/g, '\n');
  const root = /<svg\b[^>]*>/.exec(text);
  if (!root || !/\sviewBox="/.test(root[0]) || /<text\b/.test(text)) return null;
  const sized = root[0]
    .replace(/\s(width|height|preserveAspectRatio)="[^"]*"/g, '')
    .replace(/^<svg\b/, `<svg width="${width}" height="${height}" preserveAspectRatio="none"`);
  return ownIds(text.slice(0, root.index) + sized + text.slice(root.index + root[0].length), path.basename(artFile, '.svg'));
}

// The art with its ids (and the references to them) named after the
// picture: the page reads a few pictures as one document, where two
// gradients of the same id would be one.
function ownIds(text, stem) {
  const prefix = stem.replace(/[^A-Za-z0-9_-]/g, '_') + '-';
  return text
    .replace(/(\sid=")([^"]+")/g, `$1${prefix}$2`)
    .replace(/url\(#([^)]+)\)/g, `url(#${prefix}$1)`)
    .replace(/(\s(?:xlink:)?href=")#([^"]+")/g, `$1#${prefix}$2`);
}

// The sprites' names in the order the scene shows them: first those its
// first frame draws (the sprite renderers of the objects active from the
// start), then, following the scene's objects in the order the game brings
// them on (a scene lists them so), what each object shows when it is
// switched on, what it names besides (its other states, its particles'
// pictures), and what the objects before it that are shown from the start
// name besides (their later states, their particles), which the game needs
// from about then on; then the rest in the order the scene files name them.
function sceneOrder(sceneFiles) {
  const names = [];
  const add = (n) => { if (n && !names.includes(n)) names.push(n); };
  const stem = (ref) => /^sprites\/(.+)\.png$/.exec(ref)?.[1];
  const named = (o) => [...JSON.stringify(o).matchAll(/"(sprites\/[^"]+\.png)"/g)].map((m) => stem(m[1]));
  const drawn = (o, out) => {
    if (o.active === false) return;
    for (const c of o.components || []) if (c.type === 'SpriteRenderer' && stem(c.sprite)) out.push(stem(c.sprite));
    for (const child of o.children || []) drawn(child, out);
  };
  const texts = sceneFiles.map((file) => fs.readFileSync(file, 'utf8'));
  const first = [], later = [];
  for (const text of texts) {
    const objects = JSON.parse(text).objects || [];
    for (const o of objects) drawn(o, first);
    let waiting = [];
    for (const o of objects) {
      if (o.active !== false) {
        waiting.push(...named(o));
        continue;
      }
      drawn({ ...o, active: true }, later);
      later.push(...named(o), ...waiting);
      waiting = [];
    }
    later.push(...waiting);
  }
  first.forEach(add);
  later.forEach(add);
  for (const text of texts) for (const m of text.matchAll(/"(sprites\/[^"]+\.png)"/g)) add(stem(m[1]));
  return names;
}

function sprites(spriteDir, artDir, stubDir, pictureDir, vectorFile, ...sceneFiles) {
  fs.mkdirSync(stubDir, { recursive: true });
  fs.mkdirSync(pictureDir, { recursive: true });
  const names = fs.readdirSync(spriteDir).filter((n) => n.endsWith('.png')).sort();
  const base = new Set(names.map((n) => n.slice(0, -4)));
  for (const dir of [stubDir, pictureDir]) {
    for (const n of fs.readdirSync(dir)) if (!base.has(n.replace(/\.(png|webp)$/, ''))) fs.rmSync(path.join(dir, n));
  }
  const vectors = {};
  for (const n of names) {
    const src = path.join(spriteDir, n), stem = n.slice(0, -4);
    const size = pngSize(src);
    const stub = path.join(stubDir, n);
    if (newer(src, stub)) fs.writeFileSync(stub, pngHeader(...size));
    const webp = path.join(pictureDir, stem + '.webp'), png = path.join(pictureDir, n);
    const art = vectorArt(path.join(artDir, stem + '.svg'), ...size);
    if (art !== null) {
      vectors[stem] = art;
      fs.rmSync(webp, { force: true });
      fs.rmSync(png, { force: true });
      continue;
    }
    if (!newer(src, webp) || !newer(src, png)) continue;
    execFileSync('cwebp', ['-quiet', '-lossless', '-z', '9', '-metadata', 'none', src, '-o', webp + '.tmp']);
    if (fs.statSync(webp + '.tmp').size < fs.statSync(src).size) {
      fs.renameSync(webp + '.tmp', webp);
      fs.rmSync(png, { force: true });
    } else {
      fs.rmSync(webp + '.tmp');
      fs.rmSync(webp, { force: true });
      fs.copyFileSync(src, png);
    }
  }
  const order = sceneOrder(sceneFiles).filter((n) => n in vectors);
  const ordered = Object.fromEntries([...order, ...Object.keys(vectors).filter((n) => !order.includes(n))].map((n) => [n, vectors[n]]));
  const json = JSON.stringify(ordered);
  fs.mkdirSync(path.dirname(vectorFile), { recursive: true });
  writeChanged(vectorFile, json);
}

function copy(src, dst) {
  if (!newer(src, dst)) return;
  fs.mkdirSync(path.dirname(dst), { recursive: true });
  fs.copyFileSync(src, dst);
}

function encodeSounds(soundDir, siteDir) {
  const out = path.join(siteDir, 'sounds');
  fs.mkdirSync(out, { recursive: true });
  const names = [];
  for (const n of sounds(soundDir)) {
    const mp3 = n.replace(/\.wav$/, '.mp3');
    const dst = path.join(out, mp3);
    if (newer(path.join(soundDir, n), dst)) {
      // Mono, 22.05 kHz, 40 kbit/s: the sounds are short effects.
      execFileSync('lame', ['--quiet', '--noreplaygain', '-m', 'm', '--resample', '22.05', '-b', '40', '-q', '2',
        path.join(soundDir, n), dst + '.tmp']);
      fs.renameSync(dst + '.tmp', dst);
    }
    names.push('sounds/' + mp3);
  }
  return names;
}

const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

// The service worker: its template with the build's files and hash in front.
function writeWorker(webDir, siteDir, files) {
  const hashes = {};
  for (const f of files) hashes[f] = sha256(path.join(siteDir, f));
  const version = crypto.createHash('sha256').update(JSON.stringify(hashes)).digest('hex').slice(0, 16);
  const body = `const BUILD = ${JSON.stringify({ version, files: hashes })};\n` +
    fs.readFileSync(path.join(webDir, 'sw.js'), 'utf8');
  writeChanged(path.join(siteDir, 'sw.js'), body);
  return version;
}

function precompress(siteDir) {
  const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
  for (const file of walk(siteDir)) {
    if (/\.(br|gz|tmp)$/.test(file)) continue;
    if (!newer(file, file + '.br') && !newer(file, file + '.gz')) continue;
    const body = fs.readFileSync(file);
    fs.writeFileSync(file + '.br', zlib.brotliCompressSync(body, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
    }));
    fs.writeFileSync(file + '.gz', zlib.gzipSync(body, { level: 9 }));
  }
}

// The page, with the sizes of the files its loading bar waits for.
function writePage(webDir, siteDir) {
  const sizes = {};
  for (const f of ['slime.wasm', 'slime.data', 'pictures.json']) sizes[f] = fs.statSync(path.join(siteDir, f)).size;
  const body = fs.readFileSync(path.join(webDir, 'index.html'), 'utf8')
    .replace('{/*SLIME_SIZES*/}', JSON.stringify(sizes));
  writeChanged(path.join(siteDir, 'index.html'), body);
}

// A fifth smaller with brotli, and as much less for the browser to parse
// (and, with developer tools open, to parse again for the positions of a
// stack trace) in the page's one long task of the start-up.
async function minify(script) {
  const terser = createRequire(import.meta.url)('terser');
  const text = fs.readFileSync(script, 'utf8');
  const preamble = text.match(/^(\/\/.*\n)*/)[0];
  const out = await terser.minify(text.slice(preamble.length), {
    compress: {}, mangle: true, format: { comments: false, preamble: preamble.trimEnd() },
  });
  fs.writeFileSync(script, out.code + '\n');
}

function site(webDir, soundDir, siteDir) {
  const page = ['index.html', 'manifest.webmanifest'];
  writePage(webDir, siteDir);
  copy(path.join(webDir, 'manifest.webmanifest'), path.join(siteDir, 'manifest.webmanifest'));
  for (const f of fs.readdirSync(path.join(webDir, 'icons'))) {
    copy(path.join(webDir, 'icons', f), path.join(siteDir, 'icons', f));
  }
  const mp3 = encodeSounds(soundDir, siteDir);
  // What the page fetches to start and play (its favicons included); the
  // install icons are fetched by the browser when it installs the app.
  const files = [...page, 'slime.js', 'slime.wasm', 'slime.data', 'pictures.json', 'icons/favicon.svg', 'icons/favicon-32.png', ...mp3];
  const version = writeWorker(webDir, siteDir, files);
  precompress(siteDir);
  console.log(`web site: ${siteDir} (build ${version}, ${files.length} files cached offline)`);
}

if (mode === 'placeholders' && args.length === 2) placeholders(...args);
else if (mode === 'sprites' && args.length >= 5) sprites(...args);
else if (mode === 'minify' && args.length === 1) await minify(...args);
else if (mode === 'site' && args.length === 3) site(...args);
else {
  console.error('usage: node site.mjs placeholders SOUND_DIR OUT_DIR | sprites SPRITE_DIR ART_DIR STUB_DIR PICTURE_DIR VECTOR_FILE [SCENE_FILE...] | minify SCRIPT | site WEB_DIR SOUND_DIR SITE_DIR');
  process.exit(2);
}
