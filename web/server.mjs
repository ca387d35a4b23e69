// A static server for the built site that behaves like a real host: each
// file's precompressed copy (NAME.br, NAME.gz, made by the build) is sent
// with Content-Encoding when the browser accepts it, with the right types
// (application/wasm, application/manifest+json...), an ETag and cache
// headers: the build's files keep their names from build to build, so each
// is revalidated on every visit (a 304 when unchanged; a page and a program
// of two builds never meet); the icons are kept a week.
//
//   node server.mjs [SITE_DIR] [PORT]        (default build-web/site, 8080; 127.0.0.1 only)
//
//   import { createSiteServer } from './server.mjs';
//   const server = createSiteServer(dir);  server.listen(0, '127.0.0.1');

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.mp3': 'audio/mpeg',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

function accepted(header) {
  const list = String(header || '').split(',').map((s) => s.trim().split(';')[0]);
  return [list.includes('br') && 'br', list.includes('gzip') && 'gzip'].filter(Boolean);
}

function statFile(file) {
  try {
    const s = fs.statSync(file);
    return s.isFile() ? s : null;
  } catch {
    return null;
  }
}

export function createSiteServer(dir) {
  const root = path.resolve(dir);
  return http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { allow: 'GET, HEAD' }).end();
      return;
    }
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    let file = path.resolve(root, '.' + pathname);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    if (pathname.endsWith('/')) file = path.join(file, 'index.html');
    const plain = statFile(file);
    if (!plain || /\.(br|gz)$/.test(file)) {
      res.writeHead(404, { 'content-type': 'text/plain; charset=utf-8' }).end('not found');
      return;
    }
    let body = file, stat = plain, encoding = null;
    for (const e of accepted(req.headers['accept-encoding'])) {
      const copy = file + (e === 'br' ? '.br' : '.gz');
      const s = statFile(copy);
      if (s && s.size < plain.size) {
        body = copy;
        stat = s;
        encoding = e;
        break;
      }
    }
    const name = path.relative(root, file).split(path.sep).join('/');
    const etag = `"${plain.size.toString(36)}-${Math.floor(plain.mtimeMs).toString(36)}${encoding ? '-' + encoding : ''}"`;
    const headers = {
      'content-type': mimeTypes[path.extname(file)] || 'application/octet-stream',
      'cache-control': name.startsWith('icons/') ? 'public, max-age=604800' : 'no-cache',
      etag,
      vary: 'Accept-Encoding',
      'x-content-type-options': 'nosniff',
    };
    if (encoding) headers['content-encoding'] = encoding;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['content-length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(body).pipe(res);
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const dir = process.argv[2] || path.join(here, '..', 'build-web', 'site');
  const port = Number(process.argv[3] || 8080);
  if (!statFile(path.join(dir, 'index.html'))) {
    console.error(`${dir} has no index.html: build the web version first (tools/web_build.sh)`);
    process.exit(1);
  }
  createSiteServer(dir).listen(port, '127.0.0.1', () => {
    console.log(`serving ${dir} on http://localhost:${port}/ (Ctrl-C to stop)`);
  });
}
