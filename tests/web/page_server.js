// The web page's folder over HTTP on 127.0.0.1, as a static server gives it: for the browser
// tests and for the page's figures in bench/web.js.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                 '.wasm': 'application/wasm', '.png': 'image/png',
                 '.webmanifest': 'application/manifest+json' };

// Resolves to the listening server; its address().port is the port. The folder's files are
// found by their names alone, whatever folders the address names; with `nested`, by the whole
// path inside the folder. `routes` maps a path to a function that gives its body (the test's
// own pages), ahead of the folder.
function serve(folder, { nested = false, routes = {} } = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = nested ? path.resolve(folder, '.' + name) : path.join(folder, path.basename(name) || 'index.html');
    let body = null;
    if (Object.hasOwn(routes, name)) body = routes[name]();
    else if ((!nested || file.startsWith(folder + path.sep)) && fs.existsSync(file) && fs.statSync(file).isFile()) {
      body = fs.readFileSync(file);
    }
    if (body === null) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };
