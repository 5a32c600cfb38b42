// A loopback proxy in front of one demo server that makes it slow or makes
// it fail, for browser steps and for walks by hand. What it does is told at
// any time through its own control address, which the proxied server never
// sees:
//
//   GET /__fault?mode=pass                    forward untouched (the start)
//   GET /__fault?mode=delay&ms=4000           forward, the answer held 4 s
//   GET /__fault?mode=hold                    forward, the answer held until the fault is
//                                             set again (then it goes)
//   GET /__fault?mode=status&code=500         answer 500, forward nothing
//   GET /__fault?mode=garbage                 answer 200 with bytes of no sense
//   GET /__fault?mode=empty                   answer 200 with no body
//   GET /__fault?mode=answer&body=TEXT        answer 200 with this text (JSON of the
//                                             server's form that is no answer to the
//                                             request: a success without its data)
//   GET /__fault?mode=half                    forward, then cut the body in half
//   GET /__fault?mode=stall                   take the request, never answer
//   GET /__fault?mode=drop                    forward, then hang up without the answer
//   GET /__fault?mode=reset                   take the request, forward nothing, and
//                                             reset the connection (the server never
//                                             had it; the client cannot know that)
//   GET /__fault?mode=drip&ms=500             forward, then send the answer's head at once and
//                                             its body one byte every 500 ms (a line that
//                                             barely moves, never silent long)
//   GET /__fault?mode=huge&mb=30              answer 200 with 30 MB of text
//   GET /__fault?mode=idlereset&ms=3000       reset a kept-alive connection whose
//                                             next request comes after 3 s idle
//                                             (unseen, as a proxy or a network that
//                                             forgot it), forward the others
//
// `&match=REGEX` limits the fault to requests whose raw target matches it
// (the product server's paths are enciphered: match on what shows, such as
// a hospital's SOAP action or the pharmacy's path); the others pass.
// `GET /__fault` answers the current setting and the targets seen.
//
// As a program: node faultproxy.mjs LISTEN_PORT TARGET_URL [mode=... ms=...]
import http from 'node:http';

export function startFaultProxy(listenPort, target, initial = {}) {
  const upstream = new URL(target);
  let fault = { mode: 'pass', ...initial };
  const seen = [];
  // The answers held (mode=hold), sent as the fault is set again.
  const held = [];
  const setFault = (next) => {
    fault = next;
    for (const release of held.splice(0)) release();
  };
  const matches = (req) => !fault.match || new RegExp(fault.match).test(req.url);

  const forward = (req, body, deliver) => {
    const out = http.request({
      host: upstream.hostname, port: upstream.port, method: req.method,
      path: upstream.pathname.replace(/\/$/, '') + req.url,
      headers: { ...req.headers, host: upstream.host },
    }, (answer) => {
      const chunks = [];
      answer.on('data', (c) => chunks.push(c));
      answer.on('end', () => deliver(answer.statusCode, answer.headers, Buffer.concat(chunks)));
    });
    out.on('error', () => deliver(502, { 'content-type': 'text/plain' }, Buffer.from('upstream down')));
    out.end(body);
  };

  const server = http.createServer((req, res) => {
    if (req.url.startsWith('/__fault')) {
      const q = new URL(req.url, 'http://x').searchParams;
      if (q.has('mode')) setFault(Object.fromEntries(q.entries()));
      res.writeHead(200, { 'content-type': 'application/json' });
      res.end(JSON.stringify({ fault, seen: seen.slice(-200) }));
      return;
    }
    const socket = req.socket;
    if (fault.mode === 'idlereset' && matches(req) && socket.lastAnswer !== undefined
      && Date.now() - socket.lastAnswer >= Number(fault.ms || 3000)) {
      socket.resetAndDestroy();
      return;
    }
    res.on('finish', () => { socket.lastAnswer = Date.now(); });
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      seen.push(`${req.method} ${req.url}`);
      const body = Buffer.concat(chunks);
      const f = matches(req) ? fault : { mode: 'pass' };
      const send = (status, headers, data) => {
        const h = { ...headers };
        delete h['transfer-encoding'];
        delete h['content-length'];
        delete h.connection;
        res.writeHead(status, { ...h, 'content-length': data.length });
        res.end(data);
      };
      switch (f.mode) {
        case 'delay':
          forward(req, body, (s, h, d) => setTimeout(() => send(s, h, d), Number(f.ms || 4000)));
          break;
        case 'hold':
          forward(req, body, (s, h, d) => held.push(() => send(s, h, d)));
          break;
        case 'status':
          send(Number(f.code || 500), { 'content-type': 'text/plain' }, Buffer.from('Internal Server Error'));
          break;
        case 'garbage':
          send(200, { 'content-type': 'application/json' }, Buffer.from('\u0000\u00ff<%garbage{{]]\u0007', 'latin1'));
          break;
        case 'empty':
          send(200, { 'content-type': 'application/json' }, Buffer.alloc(0));
          break;
        case 'answer':
          send(200, { 'content-type': 'application/json' }, Buffer.from(f.body || '', 'utf8'));
          break;
        case 'half':
          forward(req, body, (s, h, d) => {
            // Promise the whole length, send half, then hang up.
            const hh = { ...h };
            delete hh['transfer-encoding'];
            res.writeHead(s, { ...hh, 'content-length': d.length });
            res.write(d.subarray(0, Math.floor(d.length / 2)), () => setTimeout(() => res.socket.destroy(), 50));
          });
          break;
        case 'stall':
          break;
        case 'drip':
          forward(req, body, (s, h, d) => {
            const hh = { ...h };
            delete hh['transfer-encoding'];
            delete hh.connection;
            res.writeHead(s, { ...hh, 'content-length': d.length });
            let at = 0;
            const next = () => {
              if (res.destroyed) return;
              if (at >= d.length) { res.end(); return; }
              res.write(d.subarray(at, at + 1));
              at += 1;
              setTimeout(next, Number(f.ms || 500));
            };
            next();
          });
          break;
        case 'drop':
          // The server acts on the request; its answer never comes back.
          forward(req, body, () => res.socket.destroy());
          break;
        case 'reset':
          // Nothing forwarded: the connection reset before any answer.
          socket.resetAndDestroy();
          break;
        case 'huge': {
          const size = Number(f.mb || 30) * 1024 * 1024;
          res.writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'content-length': size });
          const piece = Buffer.alloc(1024 * 1024, 'a');
          let left = size;
          const pump = () => {
            while (left > 0) {
              const n = Math.min(left, piece.length);
              left -= n;
              if (!res.write(piece.subarray(0, n))) { res.once('drain', pump); return; }
            }
            res.end();
          };
          pump();
          break;
        }
        default:
          forward(req, body, send);
      }
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(listenPort, '127.0.0.1', () => resolve({
      port: server.address().port,
      set: (next) => setFault({ mode: 'pass', ...next }),
      seen,
      close: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); }),
    }));
  });
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split('/').pop())) {
  const [port, target, ...rest] = process.argv.slice(2);
  if (!port || !target) {
    console.error('usage: node faultproxy.mjs LISTEN_PORT TARGET_URL [mode=delay ms=4000 match=REGEX]');
    process.exit(2);
  }
  const initial = Object.fromEntries(rest.map((kv) => kv.split('=')));
  const p = await startFaultProxy(Number(port), target, initial);
  console.log(`fault proxy on http://127.0.0.1:${p.port} -> ${target} (${JSON.stringify(initial)})`);
}
