// Serves the web page (and, for the tests, the demos) over HTTP on 127.0.0.1, with the types a browser needs for
// WebAssembly. Run on its own it serves one folder and prints its address:
//   node serve.mjs <folder> [port]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

// Serves folders under their prefixes ({'/': page, '/demos/': demos}) on 127.0.0.1.
export async function serve(folders, port = 0) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const prefix = Object.keys(folders).filter((p) => url.pathname.startsWith(p))
      .sort((a, b) => b.length - a.length)[0];
    let file = prefix === undefined ? null :
      path.join(folders[prefix], decodeURIComponent(url.pathname.slice(prefix.length)));
    if (file !== null && !file.startsWith(folders[prefix]))
      file = null;  // outside the folder
    else if (file !== null && (file.endsWith('/') || file === folders[prefix]))
      file = path.join(file, 'index.html');
    fs.readFile(file || '', (error, data) => {
      if (error) {
        response.writeHead(404, {'Content-Type': 'text/plain'});
        response.end('not found');
        return;
      }
      response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                               'Cache-Control': 'no-cache'});
      response.end(data);
    });
  });
  await new Promise((listening) => server.listen(port, '127.0.0.1', listening));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  const {url} = await serve({'/': path.resolve(folder)}, Number(port || 0));
  console.log(url);
}
