'use strict';
// A hostile HTTP server for the tests of what the core keeps of a reply. Node built-in
// modules only. Listens on 127.0.0.1, port 0, prints the port on stdout and exits when its
// stdin closes, like the game server.
//
//   /endless?chunk=N   200 with a body that never ends: N-byte chunks (64 KiB) as fast as
//                      the client takes them
//   /bomb              200, Content-Encoding: gzip, a gzip stream of zeros that never ends
//                      (about 1000 decoded bytes per byte sent)
//   /drip?every=MS     200 with a body of one byte every MS milliseconds (100), never ending
//   /stats             "open N\n": responses still being written (ended ones have closed)
// Every stream stops when the client goes away.

const http = require('http');
const zlib = require('zlib');

let open = 0;

function endless(res, chunkSize) {
  const chunk = Buffer.alloc(chunkSize, 0x61);
  const pump = () => {
    while (!res.destroyed && res.write(chunk)) {}
  };
  res.on('drain', pump);
  pump();
}

function bomb(res) {
  const gzip = zlib.createGzip({ level: 9 });
  gzip.pipe(res);
  const zeros = Buffer.alloc(1 << 20);
  const pump = () => {
    while (!res.destroyed && gzip.write(zeros)) {}
  };
  gzip.on('drain', pump);
  res.on('close', () => gzip.destroy());
  pump();
}

function drip(res, every) {
  const timer = setInterval(() => res.write('.'), every);
  res.on('close', () => clearInterval(timer));
}

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  // The request body is not needed; reading it lets the reply start.
  req.resume();
  if (url.pathname === '/stats') {
    res.end(`open ${open}\n`);
    return;
  }
  ++open;
  res.on('close', () => --open);
  res.on('error', () => {});
  if (url.pathname === '/endless') {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    endless(res, Number(url.searchParams.get('chunk') || 65536));
  } else if (url.pathname === '/bomb') {
    res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Encoding': 'gzip' });
    bomb(res);
  } else if (url.pathname === '/drip') {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    drip(res, Number(url.searchParams.get('every') || 100));
  } else {
    res.writeHead(404);
    res.end('unknown\n');
  }
});

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`${server.address().port}\n`);
});

process.stdin.on('end', () => process.exit(0));
process.stdin.on('error', () => process.exit(0));
process.stdin.resume();
