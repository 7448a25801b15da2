'use strict';
// Local game server for the HTTP tests and benchmarks. Node built-in modules only.
//
// Listens on 127.0.0.1, port 0 (or $ZR_GAME_PORT), and prints the port on stdout. Exits
// when its stdin closes, so it never outlives the test program that started it. With
// $ZR_TLS_CERT and $ZR_TLS_KEY (PEM files) it speaks HTTPS instead.
//
// Keys: $ZR_REQUEST_KEY and $ZR_RESPONSE_KEY (64 hex digits each); otherwise derived from the
// build configuration ($ZR_BUILD_CONF, default config/build.conf of this repository) the
// same way the core does: rows 0 and 1 of the key index table select words of key_words.
//
// Every request is recorded and answered according to its query:
//   tag=T        keep the record under T (GET /record?tag=T returns it)
//   delay=MS     answer after MS milliseconds
//   gate=G       hold the answer until GET /release?gate=G (GET /held?gate=G counts holders)
//   status=N     HTTP status of the answer
//   reply=echo   answer with the (decrypted) request body; default: the record as text
//   reply=ok     answer "ok\n"
//   zip=1        deflate the answer (zlib), announced by "zr-response-length: <length>"
//   enc=1        then encrypt it with the response key, base64, "zr-response-enc: 1"
//   enc=bad      announce encryption but send text that does not decrypt
//   lenhdr=V     send "zr-response-length: V" whatever the body
//   enchdr=V     send "zr-response-enc: V" whatever the body
//   gzip=1       Content-Encoding: gzip
// Request bodies announced as encrypted ("zr-enc-support: 2") are decrypted with the request
// key when they decrypt; the record tells whether they did.
//
// Fixed paths:
//   /file?size=N&seed=S                 N deterministic bytes
//   /missing                            404 with an HTML body
//   /cut?size=N&at=K                    the first K bytes of a complete N-byte file answer
//                                       (status line and headers included), then the end
//   /stall?size=N&at=K                  headers and K body bytes of N, then nothing
//   /record?tag=T, /release?gate=G, /held?gate=G
//   /stats                              "connections C\nrequests R\ncpu_us U\n": TCP
//                                       connections accepted, other requests received and
//                                       this process's CPU time so far (for the benchmarks)

const http = require('http');
const https = require('https');
const crypto = require('crypto');
const zlib = require('zlib');
const fs = require('fs');
const path = require('path');

// --- Keys -------------------------------------------------------------------------------

function readBuildConf(file) {
  const entries = {};
  let pending = '';
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    let line = pending + raw.replace(/\r$/, '');
    pending = '';
    if (line.trimStart().startsWith('#')) continue;
    if (line.endsWith('\\')) {
      pending = line.slice(0, -1) + ' ';
      continue;
    }
    const eq = line.indexOf('=');
    if (eq < 0) continue;
    entries[line.slice(0, eq).trim()] = line.slice(eq + 1).trim();
  }
  return entries;
}

function intList(text) {
  return text.split(/[\s,]+/).filter((s) => s.length > 0).map((s) => Number(s));
}

function rowKey(conf, row) {
  const words = intList(conf.key_words);
  const [p, q, r, s] = intList(conf['key_index_row_' + row]);
  const indexes = [p, p + 1, q, q + 1, r, r + 1, s, s + 1].map((v) => v % 256);
  const key = Buffer.alloc(32);
  indexes.forEach((index, i) => {
    const word = words[((index % words.length) + words.length) % words.length];
    key.writeUInt32LE(word >>> 0, i * 4);
  });
  return key;
}

function loadKeys() {
  if (process.env.ZR_REQUEST_KEY && process.env.ZR_RESPONSE_KEY) {
    return {
      request: Buffer.from(process.env.ZR_REQUEST_KEY, 'hex'),
      response: Buffer.from(process.env.ZR_RESPONSE_KEY, 'hex'),
    };
  }
  const file = process.env.ZR_BUILD_CONF || path.join(__dirname, '..', '..', '..', 'config', 'build.conf');
  const conf = readBuildConf(file);
  return { request: rowKey(conf, 0), response: rowKey(conf, 1) };
}

const keys = loadKeys();

// --- Payloads -----------------------------------------------------------------------------

// libb64's form: a line feed after every 18 complete three-byte groups (72 characters) and
// one at the end.
function base64Lines(bytes) {
  const text = bytes.toString('base64');
  const wholeGroups = Math.floor(bytes.length / 3) * 4;
  let out = '';
  for (let i = 0; i < text.length; i += 72) {
    out += text.slice(i, i + 72);
    if (i + 72 <= wholeGroups) out += '\n';
  }
  return out + '\n';
}

function seal(plain, key) {
  const iv = crypto.createHash('md5').update(plain).digest();
  const cipher = crypto.createCipheriv('aes-256-cbc', key, iv);
  return base64Lines(Buffer.concat([iv, cipher.update(plain), cipher.final()]));
}

// Lenient like the core: characters outside the alphabet are skipped. Null when the data is
// not an AES payload under key.
function unseal(text, key) {
  const filtered = text.toString('latin1').replace(/[^A-Za-z0-9+/]/g, '');
  const data = Buffer.from(filtered, 'base64');
  if (data.length <= 16 || data.length % 16 !== 0) return null;
  try {
    const decipher = crypto.createDecipheriv('aes-256-cbc', key, data.subarray(0, 16));
    decipher.setAutoPadding(false);
    const plain = Buffer.concat([decipher.update(data.subarray(16)), decipher.final()]);
    const pad = plain[plain.length - 1];
    if (pad < 1 || pad > 16) return null;
    return plain.subarray(0, plain.length - pad);
  } catch (e) {
    return null;
  }
}

function fileBytes(size, seed) {
  const out = Buffer.alloc(size);
  for (let i = 0; i < size; i++) out[i] = (i * 31 + seed * 7 + (i >> 8)) & 255;
  return out;
}

function multipartParts(contentType, body) {
  const match = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(contentType || '');
  if (!match) return [];
  const delimiter = Buffer.from('--' + (match[1] || match[2]));
  const parts = [];
  let at = body.indexOf(delimiter);
  while (at >= 0) {
    let start = at + delimiter.length;
    if (body.subarray(start, start + 2).toString() === '--') break;
    start += 2;  // CRLF after the delimiter
    const next = body.indexOf(delimiter, start);
    if (next < 0) break;
    const segment = body.subarray(start, next - 2);  // CRLF before the next delimiter
    const headerEnd = segment.indexOf('\r\n\r\n');
    if (headerEnd >= 0) {
      const headers = segment.subarray(0, headerEnd).toString('latin1');
      const name = /name="([^"]*)"/i.exec(headers.replace(/filename="[^"]*"/i, ''));
      const filename = /filename="([^"]*)"/i.exec(headers);
      parts.push({
        name: name ? name[1] : '',
        filename: filename ? filename[1] : null,
        content: segment.subarray(headerEnd + 4),
      });
    }
    at = next;
  }
  return parts;
}

// --- Records --------------------------------------------------------------------------------

const records = new Map();
let sequence = 0;

function b64(buffer) {
  return buffer.length > 0 ? Buffer.from(buffer).toString('base64') : '-';
}

function recordText(record) {
  let text = `seq ${record.seq}\nmethod ${record.method}\npath ${record.path}\n`;
  for (let i = 0; i < record.rawHeaders.length; i += 2) {
    text += `header ${record.rawHeaders[i]}: ${record.rawHeaders[i + 1]}\n`;
  }
  text += `raw ${b64(record.raw)}\nbody ${b64(record.body)}\ndecrypted ${record.decrypted}\n`;
  for (const part of record.parts) {
    const filename = part.filename === null ? '-' : b64(Buffer.from(part.filename, 'latin1'));
    text += `part ${b64(Buffer.from(part.name, 'latin1'))} ${filename} ${b64(part.content)}\n`;
  }
  return text;
}

// --- Gates ----------------------------------------------------------------------------------

const gates = new Map();

function gate(name) {
  if (!gates.has(name)) gates.set(name, { open: false, waiting: [] });
  return gates.get(name);
}

// --- Answers ----------------------------------------------------------------------------------

function answer(req, res, query, record) {
  let plain;
  const reply = query.get('reply');
  if (reply === 'echo') plain = record.body;
  else if (reply === 'ok') plain = Buffer.from('ok\n');
  else plain = Buffer.from(recordText(record));

  const headers = { 'Content-Type': 'text/plain' };
  let out = plain;
  if (query.get('zip') === '1') {
    out = zlib.deflateSync(out);
    headers['zr-response-length'] = String(plain.length);
  }
  const enc = query.get('enc');
  if (enc === '1') {
    out = Buffer.from(seal(out, keys.response));
    headers['zr-response-enc'] = '1';
  } else if (enc === 'bad') {
    out = Buffer.from('this is not an encrypted reply\n');
    headers['zr-response-enc'] = '1';
  }
  if (query.has('lenhdr')) headers['zr-response-length'] = query.get('lenhdr');
  if (query.has('enchdr')) headers['zr-response-enc'] = query.get('enchdr');
  if (query.get('gzip') === '1') {
    out = zlib.gzipSync(out);
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = String(out.length);
  res.writeHead(Number(query.get('status') || 200), headers);
  res.end(out);
}

function handle(req, res, url, raw) {
  const query = url.searchParams;
  const route = url.pathname;

  if (route === '/record') {
    const record = records.get(query.get('tag'));
    res.writeHead(record ? 200 : 404, { 'Content-Type': 'text/plain' });
    res.end(record ? recordText(record) : 'no record\n');
    return;
  }
  if (route === '/release') {
    const g = gate(query.get('gate'));
    g.open = true;
    const waiting = g.waiting;
    g.waiting = [];
    waiting.forEach((resume) => resume());
    res.end(`released ${waiting.length}\n`);
    return;
  }
  if (route === '/stats') {
    const cpu = process.cpuUsage();
    res.end(`connections ${connections}\nrequests ${requests}\ncpu_us ${cpu.user + cpu.system}\n`);
    return;
  }
  ++requests;
  if (route === '/held') {
    res.end(`${gate(query.get('gate')).waiting.length}\n`);
    return;
  }
  if (route === '/missing') {
    const page = '<html><body><h1>404 Not Found</h1></body></html>\n';
    res.writeHead(404, { 'Content-Type': 'text/html', 'Content-Length': String(page.length) });
    res.end(page);
    return;
  }
  const size = Number(query.get('size') || 0);
  const seed = Number(query.get('seed') || 0);
  if (route === '/file') {
    const body = fileBytes(size, seed);
    res.writeHead(Number(query.get('status') || 200),
                  { 'Content-Type': 'application/octet-stream', 'Content-Length': String(size) });
    res.end(body);
    return;
  }
  if (route === '/cut') {
    const head = 'HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n' +
                 `Content-Length: ${size}\r\nConnection: close\r\n\r\n`;
    const whole = Buffer.concat([Buffer.from(head, 'latin1'), fileBytes(size, seed)]);
    const at = Math.min(Number(query.get('at') || 0), whole.length - 1);
    const socket = req.socket;
    socket.end(whole.subarray(0, at));
    return;
  }
  if (route === '/stall') {
    res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': String(size) });
    const at = Math.min(Number(query.get('at') || 0), size - 1);
    if (at > 0) res.write(fileBytes(size, seed).subarray(0, at));
    else res.flushHeaders();
    return;
  }

  // Everything else is an API call.
  let body = raw;
  let decrypted = 'no';
  if (req.headers['zr-enc-support'] === '2' && raw.length > 0) {
    const plain = unseal(raw, keys.request);
    if (plain) {
      body = plain;
      decrypted = 'yes';
    } else {
      decrypted = 'failed';
    }
  }
  const record = {
    seq: ++sequence,
    method: req.method,
    path: req.url,
    rawHeaders: req.rawHeaders,
    raw,
    body,
    decrypted,
    parts: multipartParts(req.headers['content-type'], raw),
  };
  if (query.has('tag')) records.set(query.get('tag'), record);

  const respond = () => {
    if (!res.destroyed) answer(req, res, query, record);
  };
  const later = () => {
    const delay = Number(query.get('delay') || 0);
    if (delay > 0) {
      const timer = setTimeout(respond, delay);
      res.on('close', () => clearTimeout(timer));
    } else {
      respond();
    }
  };
  if (query.has('gate')) {
    const g = gate(query.get('gate'));
    if (g.open) later();
    else {
      const entry = () => later();
      g.waiting.push(entry);
      res.on('close', () => {
        const i = g.waiting.indexOf(entry);
        if (i >= 0) g.waiting.splice(i, 1);
      });
    }
  } else {
    later();
  }
}

let connections = 0;
let requests = 0;

function onRequest(req, res) {
  const chunks = [];
  req.on('data', (chunk) => chunks.push(chunk));
  req.on('end', () => {
    const url = new URL(req.url, 'http://127.0.0.1');
    try {
      handle(req, res, url, Buffer.concat(chunks));
    } catch (e) {
      res.writeHead(500);
      res.end(String(e && e.stack) + '\n');
    }
  });
}

const server = process.env.ZR_TLS_CERT && process.env.ZR_TLS_KEY
  ? https.createServer({
      cert: fs.readFileSync(process.env.ZR_TLS_CERT),
      key: fs.readFileSync(process.env.ZR_TLS_KEY),
    }, onRequest)
  : http.createServer(onRequest);

server.on(server instanceof https.Server ? 'secureConnection' : 'connection', () => ++connections);

server.listen(Number(process.env.ZR_GAME_PORT || 0), '127.0.0.1', () => {
  process.stdout.write(`${server.address().port}\n`);
});

process.stdin.on('end', () => process.exit(0));
process.stdin.on('error', () => process.exit(0));
process.stdin.resume();
