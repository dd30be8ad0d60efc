// The web page's folder over HTTP on 127.0.0.1, as a static server gives it: for the browser
// tests and for the page's figures in bench/web.js.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                 '.wasm': 'application/wasm', '.png': 'image/png',
                 '.webmanifest': 'application/manifest+json' };

// Resolves to the listening server; its address().port is the port.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = path.basename(decodeURIComponent(new URL(request.url, 'http://x').pathname)) ||
                 'index.html';
    const file = path.join(folder, name);
    if (!fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };
