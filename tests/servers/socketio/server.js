'use strict';
// Local socket.io 0.9 server for the socket channel's tests and benchmark.
//
// Listens on 127.0.0.1, port 0, and prints the port on stdout. Exits when its stdin closes,
// so it never outlives the program that started it. With $ZR_TLS_CERT and $ZR_TLS_KEY (PEM
// files) it speaks HTTPS (and so WSS). $ZR_SIO_HEARTBEAT sets the heartbeat interval in
// seconds (0.3 by default, short so tests see several), $ZR_SIO_HEARTBEAT_TIMEOUT the
// time-out the handshake announces (5).
//
// The socket.io handshake is POST /socket.io/1/; its query may hold slow=MS, which answers
// it MS milliseconds late. Other handshake replies:
//   /handshake?reply=TEXT     answers TEXT (a short sid: reply=ab:60)
//   /handshake?size=N         a real handshake reply padded with spaces to N bytes
// Upgrades to a path under /hang/ are accepted by nobody and never answered.
// GET /closes answers the WebSocket close codes clients sent, one a line, in order;
// GET /upgrades the paths of the upgrades held under /hang/.
//
// Once connected, the events a client emits script the server:
//   echo(args...)               emits echo(args...) back
//   ackme(args...), with ack    acknowledges with the same args
//   burst({count, name})        emits count events name (default "tick") with {i}
//   bye()                       disconnects the client (packet 0::)
//   drop()                      writes half a text frame, then drops the TCP connection
//   raw({b64, pad, binary})     writes one frame: these bytes and pad more "a"s, text
//                               unless binary
//   heartbeats()                emits heartbeats(n): the heartbeats the client answered
// Messages (3:::text) and JSON messages (4:::{...}) are sent back the way they came.

const http = require('http');
const https = require('https');
const fs = require('fs');
const io = require('socket.io');
const Transport = require('socket.io/lib/transport');

// Heartbeats answered, per client id.
const heartbeats = {};
const onMessage = Transport.prototype.onMessage;
Transport.prototype.onMessage = function (packet) {
  if (packet && packet.type === 'heartbeat') {
    heartbeats[this.id] = (heartbeats[this.id] || 0) + 1;
  }
  return onMessage.call(this, packet);
};

const closeCodes = [];

// Watches a client's raw bytes for its close frame (masked, as every client frame is).
function watchCloseFrame(socket) {
  // A client that goes while data is on its way resets the connection: no crash for that.
  socket.on('error', () => {});
  let pending = Buffer.alloc(0);
  socket.on('data', (chunk) => {
    pending = Buffer.concat([pending, chunk]);
    while (pending.length >= 2) {
      const opcode = pending[0] & 0x0f;
      let length = pending[1] & 0x7f;
      let at = 2;
      if (length === 126) {
        if (pending.length < 4) return;
        length = pending.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (pending.length < 10) return;
        length = Number(pending.readBigUInt64BE(2));
        at = 10;
      }
      const masked = (pending[1] & 0x80) !== 0;
      const end = at + (masked ? 4 : 0) + length;
      if (pending.length < end) return;
      if (opcode === 8) {
        const payload = Buffer.from(pending.subarray(end - length, end));
        if (masked) {
          const mask = pending.subarray(at, at + 4);
          for (let i = 0; i < payload.length; ++i) payload[i] ^= mask[i & 3];
        }
        closeCodes.push(payload.length >= 2 ? payload.readUInt16BE(0) : 0);
      }
      pending = pending.subarray(end);
    }
  });
}

// One unmasked server frame.
function frame(payload, opcode) {
  let head;
  if (payload.length < 126) {
    head = Buffer.from([0x80 | opcode, payload.length]);
  } else if (payload.length < 65536) {
    head = Buffer.alloc(4);
    head[0] = 0x80 | opcode;
    head[1] = 126;
    head.writeUInt16BE(payload.length, 2);
  } else {
    head = Buffer.alloc(10);
    head[0] = 0x80 | opcode;
    head[1] = 127;
    head.writeBigUInt64BE(BigInt(payload.length), 2);
  }
  return Buffer.concat([head, payload]);
}

function handleOwnRequest(req, res, handshakePath) {
  const url = new URL(req.url, 'http://localhost');
  if (url.pathname === '/closes') {
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    res.end(closeCodes.map((c) => c + '\n').join(''));
    return;
  }
  if (url.pathname === '/upgrades') {
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    res.end(upgrades.map((u) => u + '\n').join(''));
    return;
  }
  if (url.pathname === '/handshake') {
    const reply = url.searchParams.get('reply');
    if (reply !== null) {
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      res.end(reply);
      return;
    }
    // A real handshake, asked of our own socket.io, then padded.
    const size = Number(url.searchParams.get('size') || 0);
    const inner = (tls ? https : http).request({ host: '127.0.0.1', port: server.address().port,
                                 path: handshakePath, method: 'POST',
                                 rejectUnauthorized: false });
    inner.on('response', (r) => {
      let body = '';
      r.on('data', (d) => { body += d; });
      r.on('end', () => {
        res.writeHead(200, { 'Content-Type': 'text/plain' });
        res.end(body + ' '.repeat(Math.max(0, size - body.length)));
      });
    });
    inner.on('error', () => { res.writeHead(500); res.end(); });
    inner.end('name=testfromcurl');
    return;
  }
  res.writeHead(404);
  res.end();
}

const tls = process.env.ZR_TLS_CERT && process.env.ZR_TLS_KEY;
const server = tls
  ? https.createServer({ cert: fs.readFileSync(process.env.ZR_TLS_CERT),
                         key: fs.readFileSync(process.env.ZR_TLS_KEY) })
  : http.createServer();
server.on('request', (req, res) => handleOwnRequest(req, res, '/socket.io/1/'));

const held = [];
const upgrades = [];
server.on('upgrade', (req, socket) => {
  if (req.url.startsWith('/hang/')) {
    socket.on('error', () => {});
    held.push(socket);
    upgrades.push(req.url);
  }
});

const sio = io.listen(server, { log: false });
sio.set('transports', ['websocket']);
// Upgrades outside socket.io's path are left to the listener above.
sio.set('destroy upgrade', false);
sio.set('heartbeat interval', Number(process.env.ZR_SIO_HEARTBEAT || 0.3));
sio.set('heartbeat timeout', Number(process.env.ZR_SIO_HEARTBEAT_TIMEOUT || 5));
sio.set('authorization', (data, accept) => {
  const slow = Number((data.query && data.query.slow) || 0);
  setTimeout(() => accept(null, true), slow);
});

sio.sockets.on('connection', (socket) => {
  const transport = () => sio.transports[socket.id];
  const raw = () => transport() && transport().socket;
  if (raw()) watchCloseFrame(raw());

  socket.on('echo', (...args) => socket.emit('echo', ...args));
  socket.on('ackme', (...args) => {
    const ack = args.pop();
    if (typeof ack === 'function') ack(...args);
  });
  socket.on('message', (data) => {
    if (typeof data === 'string') socket.send(data);
    else socket.json.send(data);
  });
  socket.on('burst', (options) => {
    const count = (options && options.count) || 0;
    const name = (options && options.name) || 'tick';
    for (let i = 0; i < count; ++i) socket.emit(name, { i: i });
  });
  socket.on('bye', () => socket.disconnect());
  socket.on('drop', () => {
    const s = raw();
    if (!s) return;
    const whole = frame(Buffer.from('5:::{"name":"never","args":["' + 'x'.repeat(200) + '"]}'), 1);
    s.write(whole.subarray(0, 40), () => s.destroy());
  });
  socket.on('raw', (options) => {
    const s = raw();
    if (!s || !options) return;
    const payload = Buffer.concat([Buffer.from(options.b64 || '', 'base64'),
                                   Buffer.alloc(options.pad || 0, 'a')]);
    s.write(frame(payload, options.binary ? 2 : 1));
  });
  socket.on('heartbeats', () => socket.emit('heartbeats', heartbeats[socket.id] || 0));
});

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(server.address().port + '\n');
});
process.stdin.on('end', () => process.exit(0));
process.stdin.on('error', () => process.exit(0));
process.stdin.resume();
