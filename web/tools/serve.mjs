// Serves the built page (and, for the tests, further folders) on 127.0.0.1 only.
// Usage: node serve.mjs FOLDER [PORT]   (PORT 0 or none: a free port)
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// The first of the folders that holds the request's path as a regular file; nothing outside them.
async function find(folders, urlPath) {
  let relative;
  try {
    relative = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (relative.endsWith('/')) relative += 'index.html';
  for (const folder of folders) {
    const file = path.resolve(folder, '.' + path.posix.normalize('/' + relative));
    if (file !== folder && !file.startsWith(folder + path.sep)) continue;
    try {
      const info = await fs.stat(file);
      if (info.isFile()) return { file, size: info.size };
    } catch {
      // not in this folder
    }
  }
  return null;
}

export function serve(folders, port = 0) {
  const roots = folders.map((f) => path.resolve(f));
  // Room in the request line for a query that carries a long event script.
  const server = createServer({ maxHeaderSize: 1 << 20 }, async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    const found = await find(roots, new URL(request.url, 'http://127.0.0.1').pathname);
    if (found === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(found.file).toLowerCase()] || 'application/octet-stream',
      'Content-Length': found.size,
      'Cache-Control': 'no-store',
    });
    if (request.method === 'HEAD') response.end();
    else createReadStream(found.file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const { url } = await serve([folder], Number(port || 0));
  console.log(`serving ${path.resolve(folder)} at ${url} (Ctrl+C stops)`);
}
