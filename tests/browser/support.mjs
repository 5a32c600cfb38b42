// What every browser test of the simulator shares: Debian's chromium driven
// by playwright-core (never a browser download), free loopback ports, the
// application with its demo servers, and a page that fails the test on any
// script error. Each test file calls useBrowser() once.
import { before, after, afterEach, test as nodeTest } from 'node:test';
import { spawn, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startFaultProxy } from './faultproxy.mjs';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const build = path.resolve(process.env.QV_BUILD_DIR || path.join(root, 'build/release'));
export const shots = path.join(build, 'browser');
const CHROMIUM = process.env.QV_CHROMIUM || '/usr/bin/chromium';
const FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic'];

const children = [];
const proxyList = [];
const pages = [];
export const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'qelvora-browser-'));
let context;

// A walk: a test with its own limit. A walk that hangs fails after five
// minutes (one takes a minute at most); the command line's limit is only
// the ceiling of a whole file, whose walks together may take longer on a
// slow machine.
export const WALK_TIMEOUT_MS = 300000;
export function test(name, body) {
  return nodeTest(name, { timeout: WALK_TIMEOUT_MS }, body);
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

export function run(program, env) {
  const child = spawn(program, [], { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  child.output = '';
  child.stdout.on('data', (d) => { child.output += d; });
  child.stderr.on('data', (d) => { child.output += d; });
  child.program = path.basename(program);
  children.push(child);
  return child;
}

// A date of a demo data file written on `writtenOn` ("yyyy-MM-dd…"), as the
// demo servers show it today: they move every date by the days since then
// (days of the UTC clock).
export function asShownToday(dated, writtenOn) {
  const day = (text) => Date.UTC(+text.slice(0, 4), +text.slice(5, 7) - 1, +text.slice(8, 10));
  const today = Math.floor(Date.now() / 86400000) * 86400000;
  const moved = new Date(day(dated) + (today - day(writtenOn)));
  return moved.toISOString().slice(0, 10) + dated.slice(10);
}

export async function waitUntil(what, check, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    try {
      if (await check()) return;
    } catch (_) { /* not yet */ }
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// `start` tried again on new ports, up to three times in all, while it
// fails for a port taken (its error matches `taken`).
async function onFreePorts(start, taken) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await start();
    } catch (e) {
      if (attempt === 3 || !taken.test(e.message)) throw e;
    }
  }
}

// Resolves once a program started by `run` has printed `line`, which it
// prints only once it holds its ports: something answering on a port is not
// enough (a free port found by `freePort` may be taken by another program
// before this one binds it, and that one answers). Fails when the program
// ends first, with its output (a program that cannot listen says so).
export function printed(child, line, what, ms = 20000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => done(new Error(`timed out waiting for ${what}\n${child.output}`)), ms);
    const check = () => { if (child.output.includes(line)) done(); };
    const ended = (code, signal) => done(new Error(
      `${what}: ${child.program} ended before it was ready (exit ${code}, signal ${signal})\n${child.output}`));
    function done(error) {
      clearTimeout(timer);
      child.stdout.off('data', check);
      child.off('close', ended);
      if (error) reject(error); else resolve();
    }
    // After run's own listener: the output holds the piece that came.
    child.stdout.on('data', check);
    child.once('close', ended);
    check();
  });
}

// A program of the simulator (the application, the test fixture) started
// with `env` and serving its page: on `port` when given, and on another
// free port should another program have taken that one (or the free port
// found before it is bound). Answers the program and its port.
export function startSimulated(program, env, port = null) {
  let first = port;
  return onFreePorts(async () => {
    const on = first ?? await freePort();
    first = null;
    const child = run(program, { ...env, QELVORA_SIM_PORT: String(on) });
    await printed(child, `open http://127.0.0.1:${on}/ `, 'the application\'s page').catch((e) => {
      child.kill('SIGTERM');
      throw e;
    });
    return { child, port: on };
  }, /cannot listen/);
}

// Every line of text on the screen is drawn as the application laid it
// out: the drawn text (a DOM range over the line) is within half a pixel of
// the width the application measured (data-w), on one line, and within its
// label, so nothing is cut off, spills over or wraps otherwise than the
// application broke it. Lines in a transformed view are left out (their
// boxes are turned), and so are those in a view that is moving (a
// transition playing an animation: checked when it has come to rest).
// Answers a description of each line drawn otherwise, or null when the
// measuring itself set a face loading (the first line in a face not used
// before is laid out in a stand-in face until that face has come), to be
// measured again once the fonts are ready.
function textsOff() {
  const off = [];
  const screen = document.getElementById('screen');
  if (!screen || document.fonts.status !== 'loaded') return off;
  const moving = document.getAnimations().filter((a) => a instanceof CSSTransition && a.playState === 'running')
    .map((a) => a.effect.target);
  const k = screen.offsetWidth / (screen.getBoundingClientRect().width || 1);
  const range = document.createRange();
  for (const line of screen.querySelectorAll('.t > .l')) {
    if (!line.textContent || line.closest('[style*="transform"]')) continue;
    if (moving.some((view) => view.contains(line))) continue;
    const labelView = line.closest('[data-view-id]');
    const label = line.parentElement.parentElement.getBoundingClientRect();
    if (label.width === 0) continue;
    range.selectNodeContents(line);
    const rects = [...range.getClientRects()].filter((r) => r.width > 0);
    const text = range.getBoundingClientRect();
    const measured = Number(line.getAttribute('data-w'));
    const where = `"${line.textContent}" in ${labelView ? labelView.getAttribute('data-view-id') : '?'}`;
    if (Math.abs(text.width * k - measured) > 0.5) {
      off.push(`${where}: drawn ${(text.width * k).toFixed(2)} wide, measured ${measured}`);
    }
    if (rects.length && rects.some((r) => r.top >= rects[0].bottom - 1)) off.push(`${where}: wrapped`);
    if (text.left < label.left - 0.5 || text.right > label.right + 0.5) {
      off.push(`${where}: drawn ${text.left.toFixed(2)}..${text.right.toFixed(2)} ` +
        `in ${label.left.toFixed(2)}..${label.right.toFixed(2)}`);
    }
  }
  return document.fonts.status === 'loaded' ? off : null;
}

// Every picture drawn as a labelled grey box on the screen, because no
// picture of its name is among the resources: answers the names.
function greyBoxes() {
  return [...document.querySelectorAll('#screen .ph')].map((b) => b.textContent);
}

// Checks the texts and pictures on every screen the page shows, a moment
// after each change, and keeps what it finds for pageProblems().
function watchScreens(checkTexts, checkPictures) {
  const cut = (window.qvTextsOff = new Set());
  const missing = (window.qvGreyBoxes = new Set());
  let timer = 0;
  const run = () => {
    timer = 0;
    const off = checkTexts();
    if (!off) {
      document.fonts.ready.then(run);
      return;
    }
    for (const c of off) cut.add(c);
    for (const name of checkPictures()) missing.add(name);
    // Views still moving are checked again once they have come to rest.
    if (document.getAnimations().some((a) => a instanceof CSSTransition && a.playState === 'running')) {
      timer = setTimeout(run, 100);
    }
  };
  new MutationObserver(() => {
    if (!timer) timer = setTimeout(run, 30);
  }).observe(document.querySelector('main.phone'), { subtree: true, childList: true, characterData: true, attributes: true });
  document.fonts.ready.then(run);
}

// Resolves once the element, and every view around it, has stood where it
// shows: a view that has just come or moved takes no press until then
// (data-settling), as a person looks before they click. Answers false when
// the element left the page first (a drawing put another in its place,
// which is to be looked at anew).
function untilStood(el) {
  return new Promise((resolve) => {
    const check = () => {
      if (!el || !el.isConnected) resolve(false);
      else if (el.closest('[data-settling]')) setTimeout(check, 20);
      else resolve(true);
    };
    check();
  });
}

// Waits until what lies at the point of the page has stood (above).
export async function stoodAt(page, x, y) {
  await page.evaluate(`(${untilStood})(document.elementFromPoint(${x}, ${y}))`);
}

// Clicks at rest: a walk that means its clicks as a person's separate clicks
// on a screen at rest says so where it opens its page (openPage's
// clicksAtRest). The page takes no click while the screen moves (aria-busy:
// a change that has not yet stood as long as the phone's movement takes), so
// each of that page's locator clicks first waits for the screen to stand
// still, the answer to what the page sent before to have come (data-waiting),
// and what it clicks to have stood where it shows (a view that has just
// come or moved is marked data-settling). A walk that means a click on a moving screen, or a burst meant as
// one, clicks with the mouse (page.mouse), which is never held back.
function clicksWaitForRest() {
  const proto = Object.getPrototypeOf(context.pages()[0]?.locator('body') ?? {});
  if (!proto || proto.qvPaced || typeof proto.click !== 'function') return;
  proto.qvPaced = true;
  for (const name of ['click', 'dblclick']) {
    const original = proto[name];
    proto[name] = async function (options = {}) {
      const on = this.page();
      if (on.qvClicksAtRest) {
        const within = options.timeout === undefined ? {} : { timeout: options.timeout };
        await on.locator('#screen:not([aria-busy="true"]):not([data-waiting])').waitFor(within);
        // What the click would land on, as the click finds it (shown,
        // still, taking the pointer), then stood there: an element kept in
        // the page from an earlier drawing of its screen, hidden, is judged
        // once it shows again. A forced click names what it clicks as it is.
        // The element the locator names now: one a drawing replaces while
        // it is looked at is found again, as the click will find it.
        do {
          if (!options.force) await original.call(this, { ...options, trial: true });
        } while (!(await this.evaluate(untilStood, undefined, within)));
      }
      return original.call(this, options);
    };
  }
}

// A page that fails the test on any script error, dialog or policy report,
// or on a text drawn otherwise than the application laid it out or a
// picture drawn as a grey box on any screen it shows. The page's typeface
// has loaded when it is handed over. With clicksAtRest, its locator clicks
// wait for the screen to stand still (above).
export async function openPage(url, { clicksAtRest = false } = {}) {
  const page = await context.newPage();
  page.qvClicksAtRest = clicksAtRest;
  if (clicksAtRest) clicksWaitForRest();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push('page error: ' + e.message));
  page.on('dialog', (d) => { page.problems.push('dialog: ' + d.message()); d.dismiss(); });
  page.on('console', (m) => {
    if (m.type() === 'error' && !/Failed to load resource/.test(m.text())) page.problems.push('console: ' + m.text());
  });
  await page.goto(url);
  await page.evaluate('document.fonts.ready.then(() => document.fonts.status)');
  await page.evaluate(`(${watchScreens})(${textsOff}, ${greyBoxes})`);
  // What a page saw is kept when a walk closes it (to open another).
  const close = page.close.bind(page);
  page.close = async (...options) => {
    page.greyBoxesSeen = await missingPictures(page).catch(() => []);
    return close(...options);
  };
  pages.push(page);
  return page;
}

// What went wrong in the page: script errors, dialogs, texts drawn
// otherwise than laid out, pictures missing.
export async function pageProblems(page) {
  const off = await page.evaluate(`(async () => {
    let now;
    while (!(now = (${textsOff})())) await document.fonts.ready;
    for (const c of now) window.qvTextsOff.add(c);
    return [...window.qvTextsOff]; })()`);
  return [...page.problems, ...off.map((c) => 'text: ' + c), ...(await missingPictures(page))];
}

// The pictures the page has drawn as grey boxes so far, on any screen.
async function missingPictures(page) {
  const names = await page.evaluate(`(() => { const seen = (window.qvGreyBoxes ||= new Set());
    for (const n of (${greyBoxes})()) seen.add(n);
    return [...seen]; })()`);
  return names.filter((n) => !placeholdersShown.has(n)).map((n) => 'picture missing (a grey box): ' + n);
}

// Names a walk shows as placeholders on purpose (the simulator's own
// fixture draws one to show what a missing picture looks like).
const placeholdersShown = new Set();
export function expectPlaceholders(...names) {
  for (const n of names) placeholdersShown.add(n);
}

// Connections to the port that hold it without finishing a request: half
// of them say nothing, half send half a request. Each knows whether the
// server has closed it (gone).
export async function idleConnections(port, count) {
  const sockets = await Promise.all(Array.from({ length: count }, (_, i) => new Promise((resolve, reject) => {
    const s = net.connect(port, '127.0.0.1', () => {
      if (i % 2) s.write(`GET /screen?since=0 HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n`);
      resolve(s);
    });
    s.gone = false;
    s.on('close', () => { s.gone = true; });
    s.on('end', () => { s.gone = true; });
    s.on('error', reject);
  })));
  return sockets;
}

// The application with its demo servers, each on a free loopback port. A
// port found free can be taken by another process (an outgoing connection's
// ephemeral port, another walk's server) before the server binds it: then
// the demo servers start again on new ports, and the application's page
// moves to another (startSimulated). `extra` adds settings in the
// environment of both (the demo servers' faults:
// QELVORA_ALIPAY_NOTICEFAULT...).
//
// With `{ proxied: true }`, the application reaches the product server, the
// hospitals' service, the pharmacy's payment and the wallets' servers
// (`alipay`, `weChatPay`) through fault proxies
// (faultproxy.mjs), answered as `started.proxies.product.set({ mode: 'delay',
// ms: 4000 })` and so on: slow, failing or garbled servers.
export function startApplication(extra = {}, { proxied = false } = {}) {
  return onFreePorts(() => startOnFreePorts(extra, proxied), /cannot listen|the demo servers/);
}

async function startOnFreePorts(extra, proxied) {
  const [product, hospital, callService, weChatPay, pharmacyPay, alipay] =
    await Promise.all([freePort(), freePort(), freePort(), freePort(), freePort(), freePort()]);
  const env = {
    QELVORA_HOME: fs.mkdtempSync(path.join(scratch, 'home-')),
    QELVORA_SERVER_PRODUCT: `http://127.0.0.1:${product}`,
    QELVORA_SERVER_LOCALTEST: `http://127.0.0.1:${product}`,
    QELVORA_SERVER_HOSPITALCENTRAL: `http://127.0.0.1:${hospital}`,
    QELVORA_CALLSERVICE_BASE: `https://127.0.0.1:${callService}/2013-12-26`,
    QELVORA_WECHATPAY_BASE: `http://127.0.0.1:${weChatPay}`,
    QELVORA_PHARMACYPAY_BASE: `http://127.0.0.1:${pharmacyPay}`,
    QELVORA_ALIPAY_BASE: `http://127.0.0.1:${alipay}`,
    ...extra,
  };
  // The demo servers say each of their stand-ins that did not start, and
  // then that they are ready.
  const peers = run(path.join(build, 'app/qelvora-peers'), env);
  await printed(peers, 'Press Ctrl-C to stop.', 'the demo servers')
    .then(() => {
      if (/did not start/.test(peers.output)) throw new Error('the demo servers did not all start\n' + peers.output);
    })
    .catch((e) => {
      peers.kill('SIGTERM');
      throw e;
    });
  const proxies = {};
  const appEnv = { ...env };
  if (proxied) {
    const fronted = { product: ['QELVORA_SERVER_PRODUCT', 'QELVORA_SERVER_LOCALTEST'],
      hospital: ['QELVORA_SERVER_HOSPITALCENTRAL'], pharmacyPay: ['QELVORA_PHARMACYPAY_BASE'],
      alipay: ['QELVORA_ALIPAY_BASE'], weChatPay: ['QELVORA_WECHATPAY_BASE'] };
    for (const [name, keys] of Object.entries(fronted)) {
      proxies[name] = await startFaultProxy(0, env[keys[0]]);
      proxyList.push(proxies[name]);
      for (const key of keys) appEnv[key] = `http://127.0.0.1:${proxies[name].port}`;
    }
  }
  const { child: app, port: sim } = await startSimulated(path.join(build, 'app/qelvora'), appEnv).catch((e) => {
    peers.kill('SIGTERM');
    throw e;
  });
  appEnv.QELVORA_SIM_PORT = String(sim);
  return { sim, app, peers, callService, env: appEnv, proxies };
}

// 挂号查询 opened anew: the application started again on it (with further
// `extra` settings) and a new page; the page, the programs and the texts of
// the registrations' rows, as the hospital lists them now.
export async function reopenRegistrations(started, page, extra = {}) {
  const again = await restartApplication(started, { QELVORA_APP_OPENSCREEN: 'RegisterQuery', ...extra });
  await page.close();
  const opened = await openPage(`http://127.0.0.1:${again.sim}/`, { clicksAtRest: true });
  const screen = opened.locator('#screen');
  await screen.getByText('挂号查询', { exact: true }).first().waitFor();
  await waitUntil('the registrations', async () => (await screen.locator('.cell').count()) >= 2);
  const rows = await screen.locator('.cell').evaluateAll((cells) => cells.map((c) => c.innerText));
  return { again, page: opened, rows };
}

// The places of the rows whose texts changed.
export const rowsChanged = (before, after) => after.map((text, i) => (text === before[i] ? null : i))
  .filter((i) => i !== null);

// The application started again over the same home and demo servers, with
// further settings in the environment (QELVORA_APP_OPENSCREEN...).
export async function restartApplication(started, extra = {}) {
  const { app, sim, env } = started;
  if (app.exitCode === null && app.signalCode === null) {
    const gone = new Promise((resolve) => app.once('exit', () => resolve(true)));
    app.kill();
    if (!(await Promise.race([gone, new Promise((resolve) => setTimeout(() => resolve(false), 20000))]))) {
      const stacks = keepStacks(app, 'restart');
      app.kill('SIGKILL');
      throw new Error(`the application did not end within 20 s of SIGTERM; its threads: ${stacks}\n${app.output}`);
    }
  }
  // Its page's port went with it: the application starts on it again, or
  // on another should another program have taken it since.
  const { child: again, port } = await startSimulated(path.join(build, 'app/qelvora'), { ...env, ...extra }, sim);
  return { ...started, sim: port, env: { ...env, QELVORA_SIM_PORT: String(port) }, app: again };
}

// The application killed as a crash ends it (SIGKILL) and started again
// over the same home and demo servers: the new start, and a page opened on
// it in place of the one given.
export async function killAndRestart(started, page, extra = {}) {
  const gone = new Promise((resolve) => started.app.once('exit', resolve));
  started.app.kill('SIGKILL');
  await gone;
  const again = await restartApplication(started, extra);
  await page.close();
  return { again, page: await openPage(`http://127.0.0.1:${again.sim}/`, { clicksAtRest: true }) };
}

// The threads of a program that still runs, as gdb shows them, kept under
// <build>/browser/last/: what a program that stopped answering was waiting
// for. Answers the file, or why there is none.
function keepStacks(child, name) {
  const file = path.join(shots, 'last', `${name}-${child.program}-${child.pid}-threads.txt`);
  const gdb = spawnSync('gdb', ['-p', String(child.pid), '-batch', '-ex', 'thread apply all bt'],
    { encoding: 'utf8', timeout: 60000 });
  if (gdb.error) return `none (gdb: ${gdb.error.message})`;
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, gdb.stdout + gdb.stderr + '\n--- its output ---\n' + child.output);
  return file;
}

export const screenText = (page) => page.locator('#screen').innerText();

// Waits for the text drawn whole on one line of a label, as the
// application laid it out.
export const oneLine = (page, text) =>
  page.locator('#screen .t > .l').filter({ hasText: new RegExp('^' + text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') + '$') })
    .first().waitFor();

// The lines a label draws, as the application broke them, once a label
// whose first line starts with the text's beginning shows.
export async function labelLines(page, text) {
  const label = page.locator('#screen .t').filter({
    has: page.locator('.l:first-child', { hasText: text.slice(0, 4) }),
  }).first();
  await label.waitFor();
  return label.locator('.l').allTextContents();
}

// A field clicked where it shows, as a person clicks it: a text view in the
// middle of the part its clipping views leave in sight (its text runs on
// below what it shows), measured once its screen stands where it stays (a
// point measured while the screen slides in lies beside the field at rest).
async function clickInSight(box) {
  if (!(await box.evaluate((el) => el.localName === 'textarea'))) return box.click();
  await atRest(box.page());
  const position = await box.evaluate((el) => {
    const r = el.getBoundingClientRect();
    let { top, bottom, left, right } = r;
    for (let p = el.parentElement; p; p = p.parentElement) {
      if (getComputedStyle(p).overflow === 'visible') continue;
      const q = p.getBoundingClientRect();
      top = Math.max(top, q.top);
      bottom = Math.min(bottom, q.bottom);
      left = Math.max(left, q.left);
      right = Math.min(right, q.right);
    }
    return { x: (left + right) / 2 - r.left, y: (top + bottom) / 2 - r.top };
  });
  await box.click({ position });
}

// Taps a field to edit it, unless the application edits it already and
// only the browser's focus lags behind (a field the keyboard may cover by
// then is not tapped again, as a person would not).
async function tapToEdit(box) {
  if ((await box.getAttribute('data-editing').catch(() => null)) === '1') await box.focus();
  else await clickInSight(box);
}

// Typing into a field of the simulator's page, until the field holds it.
// The field is tapped, and the keys come once the application edits it (the
// page marks that field and gives it the focus); keys sent earlier, on a
// loaded machine, would be lost. A field already being edited is not tapped
// again: the keyboard may cover it by then, as on the phone. A field that
// did not take the keys is emptied and typed into again.
// Pasting into a field as a person does: the text put on the clipboard,
// the field clicked into, Ctrl+V pressed.
export async function pasteInto(page, box, text) {
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(page.url()).origin });
  await page.bringToFront();
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  const editing = async () => (await box.getAttribute('data-editing')) === '1'
    && box.evaluate((e) => e === document.activeElement);
  if (!(await editing().catch(() => false))) await tapToEdit(box);
  await waitUntil('the field edited', editing, 5000);
  await page.keyboard.press('Control+V');
}

export async function typeInto(page, box, text) {
  const editing = async () => (await box.getAttribute('data-editing')) === '1'
    && box.evaluate((e) => e === document.activeElement);
  for (let attempt = 1; ; attempt++) {
    if (!(await editing().catch(() => false))) await tapToEdit(box);
    await waitUntil('the field edited', editing, 5000).catch(() => {});
    if ((await box.inputValue()) !== '') await box.fill('');
    await page.keyboard.type(text);
    try {
      await waitUntil(`"${text}" typed`, async () => [...(await box.inputValue())].length === [...text].length, 5000);
      return;
    } catch (e) {
      if (attempt === 3) throw e;
    }
  }
}

// A walk through the application with its demo servers, on a page whose
// locator clicks wait for the screen to stand still: the body gets the page,
// its screen, `shows(text)` (waits for the text) and `button(name)`; the
// page shows no problem at the end. `settings` go to the application (as
// startApplication takes them: a screen to open first).
export async function walkApplication(body, settings = {}) {
  const { sim, app, peers } = await startApplication(settings);
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
    const button = (name) => screen.getByRole('button', { name, exact: true });
    await body({ page, screen, shows, button });
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
}

// A person's own click, at their pace: the mouse pressed and let go at the
// middle of where the target shows, the moment it shows, with no wait for
// the screen to stand still or for the page's marks (a locator's click on a
// page opened with clicksAtRest waits for them).
export async function rawClick(page, target) {
  await target.waitFor();
  const box = await target.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// Taps the target until what it leads to shows. A tap that lands while the
// page is still redrawing (a table reloading on a loaded machine) does not
// reach the view it was meant for: it is given again. A target that has
// left the screen took its tap (its screen went on to the next, whose
// answer is slow on a loaded machine): that tap is waited for, never given
// again on whatever stands there now.
export async function tapUntilShown(target, shown, tries = 3) {
  for (let attempt = 1; ; attempt++) {
    try {
      await target.click(attempt === 1 ? {} : { timeout: 10000 });
    } catch (e) {
      if (attempt === 1 || (await target.isVisible())) throw e;
    }
    try {
      await shown.waitFor({ timeout: 10000 });
      return;
    } catch (e) {
      if (attempt === tries) throw e;
    }
    if (!(await target.isVisible())) {
      await shown.waitFor();
      return;
    }
  }
}

// Taps the top screen's back item until `arrived()` holds, one screen at a
// time: after each tap the screen it uncovers is waited for (the drawing's
// scene changes) and read at rest before the next, so a slow pop is never
// taken for a lost tap and two screens popped; a tap lost while the page
// redrew (the scene stays) is given again.
export async function backUntil(page, arrived, ms = 20000) {
  const screen = page.locator('#screen');
  await waitUntil('back', async () => {
    await atRest(page);
    if (await arrived()) return true;
    const scene = await screen.getAttribute('data-scene');
    await screen.getByRole('button', { name: /^返回$/ }).last().click();
    await waitUntil('the back taken', async () => (await screen.getAttribute('data-scene')) !== scene, 3000)
      .catch(() => {});
    return false;
  }, ms);
}

// Turns a toggle on and waits until it shows on. A tap lost while the page
// was still redrawing is given again; one that landed is never repeated, so
// the toggle is not turned off again.
export async function switchOn(screen, name) {
  const toggle = screen.getByRole('button', { name, exact: true });
  await tapUntilShown(toggle, screen.getByRole('button', { name, exact: true, pressed: true }));
}

// Answers the alert that shows the message with the button of that title,
// and waits for it to go.
export async function answerAlert(page, message, choice) {
  const alert = page.locator('#screen').getByRole('alertdialog').filter({ hasText: message });
  await alert.waitFor();
  await alert.getByRole('button', { name: choice }).click();
  await alert.waitFor({ state: 'detached' });
}

// In the hospital tab: the first demo hospital chosen and 张三's card
// bound there and current, as the tab's own road sets them; with `also`,
// those records' cards too, and with `stay`, the walk ends on the card list.
export async function bindDemoCard(page, { also = [], stay = false } = {}) {
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await screen.getByRole('tab', { name: '医院' }).click();
  await button('切换医院').first().click();
  await screen.getByText('青禾市第一人民医院', { exact: true }).click();
  await answerAlert(page, '还未设置就诊卡，是否前往设置？', '是');
  await shows('绑定就诊卡');
  await typeInto(page, screen.getByRole('textbox', { name: '手机号码', exact: true }), '13800138000');
  await typeInto(page, screen.getByRole('textbox', { name: '姓名', exact: true }), '张三');
  await typeInto(page, screen.getByRole('textbox', { name: '身份证号', exact: true }), '110101199001011234');
  await button('查询').click();
  await shows('张小明');
  await switchOn(screen, '张三');
  for (const name of also) await switchOn(screen, name);
  await button('绑定').click();
  await shows('就诊卡列表');
  if (stay) return atRest(page);
  await button('返回').click();
  await shows('张三   就诊卡600001234');
  await atRest(page);
}

// The demo's user signs in with the password from the me tab, which then
// shows the number.
export async function signInDemoUser(page) {
  const { phone, password } = await openPasswordSignIn(page);
  await typeInto(page, phone, '13800000000');
  await signInWithPassword(page, password);
}

// The me tab's password sign-in, its phone number field in editing: the
// number field and the password field.
export async function openPasswordSignIn(page) {
  const screen = page.locator('#screen');
  await screen.getByRole('tab', { name: '我的' }).click();
  await screen.getByText('设置', { exact: true }).click();
  await screen.getByText('密码登录', { exact: true }).click();
  const inputs = screen.locator('input[data-input]:visible');
  await screen.getByRole('button', { name: '填写手机号登录' }).click();
  return { phone: inputs.nth(0), password: inputs.nth(1) };
}

// The demo user's password typed and sent, with the number entered: signed in.
export async function signInWithPassword(page, password) {
  const screen = page.locator('#screen');
  await screen.getByRole('button', { name: '填写密码' }).click();
  await typeInto(page, password, 'qelvora1');
  await screen.getByRole('button', { name: '马上登录', exact: true }).click();
  await screen.getByText('138*****00', { exact: true }).first().waitFor();
}

// Signed in, the message centre's doctor message opens the doctor's page.
export async function openDoctorFromMessages(page) {
  const screen = page.locator('#screen');
  await signInDemoUser(page);
  await screen.getByText('消息', { exact: true }).click();
  await screen.getByText('医生提醒您复诊', { exact: true }).first().waitFor();
  await screen.getByText('医生提醒您复诊', { exact: true }).click();
  await screen.getByText('医生主页', { exact: true }).first().waitFor();
}

// From the home tab's search, the medicine's detail: the query's medicines,
// then the one named so.
export async function openMedicineFromSearch(page, query, medicine) {
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await screen.getByRole('tab', { name: '首页' }).click();
  await screen.getByRole('button', { name: '搜索', exact: true }).click();
  await shows('热搜');
  await typeInto(page, screen.getByRole('textbox', { name: '搜索医生、疾病、药品、医院', exact: true }), query);
  await page.keyboard.press('Enter');
  // Each answer reloads the kinds' rows, and a reload may hand a row's view
  // to another row: the click waits until all four kinds are in.
  for (const kind of ['相关医生', '相关疾病', '相关药品', '相关文章']) await shows(kind);
  await screen.getByText('相关药品', { exact: true }).first().click();
  await screen.getByText(medicine, { exact: true }).first().click();
  await shows('药品详情');
}

// From the orders tab, the unpaid consultation of that question: the list
// is turned with the wheel until its row's 去支付 is well inside the screen,
// each turn waited for until the list has taken it and stands still (a
// click while it moves lands on what comes there next, another order's
// button), and its order screen opens.
export async function openUnpaidConsultation(page, question) {
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await screen.getByRole('tab', { name: '订单' }).click();
  await shows('去买药');
  await screen.getByText('咨询订单', { exact: true }).click();
  await screen.getByRole('button', { name: '待付款', exact: true }).click();
  await shows(question);
  const row = screen.getByText(question, { exact: true }).first();
  const pay = screen.locator('.cell').filter({ hasText: question }).getByRole('button', { name: '去支付' });
  const phone = await screen.boundingBox();
  await page.mouse.move(phone.x + phone.width / 2, phone.y + phone.height / 2);
  for (let i = 0; i < 12; ++i) {
    const box = await pay.boundingBox();
    if (box && box.y + box.height < phone.y + phone.height - 80) break;
    const before = await row.boundingBox();
    await page.mouse.wheel(0, 200);
    await waitUntil('the list turned', async () => (await row.boundingBox()).y < before.y, 5000).catch(() => {});
    await whenStill(row);
  }
  await pay.click();
  await shows('订单详情');
}

// The doctor's page, opened so, whose price opens its consultation form,
// titled so.
export async function openConsultForm(page, price, title) {
  const screen = page.locator('#screen');
  await openDoctorFromMessages(page);
  await screen.getByText(price, { exact: true }).first().click();
  await screen.getByText(title, { exact: true }).first().waitFor();
}

// On the family list: a member added through its form, the name entered by
// enterName (given the name field), a birth date a year back chosen on the
// picker and the mobile number typed; beforeSave runs on the filled form.
// The form is saved and its alert answered.
export async function addFamilyMember(page, enterName, phone, beforeSave = async () => {}, report = '保存家庭成员成功') {
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  await button('+ 添加成员').click();
  await screen.getByText('添加成员', { exact: true }).first().waitFor();
  await enterName(screen.getByRole('textbox', { name: '请输入家庭成员姓名', exact: true }));
  await button('请输入').click();
  await screen.getByLabel('上一年', { exact: true }).click();
  await screen.locator('xpath=//*[@aria-label="上一年"]/ancestor::*[.//*[@role="button" and @aria-label="确定"]][1]' +
    '//*[@role="button" and @aria-label="确定"]').click();
  await waitUntil('a birth date', async () => (await screen.getByRole('button', { name: /^\d{4}-\d{2}-\d{2}$/ }).count()) === 1, 5000);
  // The form's rows are found by their titles.
  const rowField = (title) => screen.getByRole('button').filter({ hasText: title }).getByRole('textbox');
  await typeInto(page, rowField('手机号'), phone);
  await beforeSave();
  await button('确定').first().click();
  await answerAlert(page, report, '确定');
}

// On the family list: the member of the row deleted by its button, and the
// report answered.
export async function deleteFamilyMember(page, row) {
  await row.getByText('删除', { exact: true }).click();
  await answerAlert(page, '删除成功', '确定');
}

export function useBrowser() {
  before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  context = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
    executablePath: CHROMIUM,
    headless: true,
    args: FLAGS.filter((f) => f !== '--headless'),
    viewport: { width: 480, height: 760 },
  });
});

// The last state of each page a test opened, kept under <build>/browser/last/
// by the test's name: what a failed walk was looking at when it stopped.
// A program of the test that ended without being told to (a crash, an
// exit) leaves its output beside, and says so in the test's log.
let pagesBefore = 0;
let childrenBefore = 0;
afterEach(async (t) => {
  const opened = pages.slice(pagesBefore);
  pagesBefore = pages.length;
  const started = children.slice(childrenBefore);
  childrenBefore = children.length;
  const name = t.name.replace(/[^\p{L}\p{N}]+/gu, '-').slice(0, 80);
  await Promise.all(opened.map((page, i) => (page.isClosed() ? null
    : page.screenshot({ path: path.join(shots, 'last', `${name}-${i + 1}.png`) }).catch(() => null))));
  // A failed walk's pages as the page held them, beside what they looked
  // like: which views were marked, moving or replaced.
  // What went wrong in them is told too: a walk that failed waiting for a
  // screen may have failed because the page could not draw it.
  if (!t.passed) {
    await Promise.all(opened.map(async (page, i) => {
      const html = page.isClosed() ? null : await page.content().catch(() => null);
      if (html) fs.writeFileSync(path.join(shots, 'last', `${name}-${i + 1}.html`), html);
      if (page.problems.length) console.log(`page ${i + 1}'s problems:\n${page.problems.join('\n')}`);
    }));
  }
  const keepOutput = (child, i) => {
    const file = path.join(shots, 'last', `${name}-${child.program}-${i + 1}.txt`);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, child.output);
    return file;
  };
  for (const [i, child] of started.entries()) {
    // A walk that failed while its programs still ran: their threads, in
    // case one of them stood still.
    if (!t.passed && child.exitCode === null && child.signalCode === null && !child.killed) {
      const file = keepOutput(child, i);
      console.log(`${child.program} still ran as the walk failed; its output: ${file}; its threads: ${keepStacks(child, name)}`);
      continue;
    }
    // Ended by the failed walk itself as it gave up: what it had said (a
    // press it refused, and why).
    if (!t.passed && child.killed) {
      keepOutput(child, i);
      continue;
    }
    if (child.killed || child.endsByItself || (child.exitCode === null && child.signalCode === null)) continue;
    const file = keepOutput(child, i);
    console.log(`${child.program} ended by itself during the walk (exit ${child.exitCode}, signal ${child.signalCode}); `
      + `its output: ${file}`);
  }
});

after(async () => {
  // Every walk fails on a picture drawn as a grey box, whether or not it
  // asks for the page's problems itself.
  const missing = [];
  for (const page of pages) {
    missing.push(...(page.isClosed() ? page.greyBoxesSeen || [] : await missingPictures(page).catch(() => [])));
  }
  if (context) await context.close();
  for (const child of children) child.kill('SIGTERM');
  await Promise.all(proxyList.map((p) => p.close()));
  fs.rmSync(scratch, { recursive: true, force: true });
  if (missing.length) throw new Error([...new Set(missing)].join('\n'));
});
}


// Waits until the screen is at rest: no screen sliding in or out and no
// alert or sheet coming or going, while which the application takes no
// touches and the page's screen takes no pointer (what lies under a point
// is then none of its views), what the page plays of it has ended, and
// nothing on the screen has just come or moved (data-settling), so that
// what is measured then stands where it stays and takes a press.
export async function atRest(page) {
  await page.locator('#screen:not([aria-busy="true"]):not([data-waiting])').waitFor();
  await page.waitForFunction(() => !document.getAnimations()
    .some((a) => a instanceof CSSTransition && a.playState === 'running' && a.effect.target.closest('#screen'))
    && !document.querySelector('#screen [data-settling]'));
}

// Watches every frame the page draws while a screen slides over another (a
// view as wide as the one it lies in, moved sideways by a transition of its
// left edge): the strip it has not covered yet, or has uncovered already,
// shows a view beside it with something in it (the screen it covers or
// uncovers), never the bare view behind both. Answers a function that
// stops watching and answers how many such frames were drawn and those
// caught showing nothing there.
export async function watchSlides(page) {
  await page.evaluate(() => {
    const watch = (window.qvSlides = { frames: 0, overNothing: [] });
    const frame = () => {
      if (window.qvSlides !== watch) return;
      for (const a of document.getAnimations()) {
        if (!(a instanceof CSSTransition) || a.playState !== 'running' || a.transitionProperty !== 'left') continue;
        const view = a.effect.target;
        const around = view.parentElement;
        if (!around || !view.closest('#screen')) continue;
        const outer = around.getBoundingClientRect();
        const box = view.getBoundingClientRect();
        if (Math.abs(box.width - outer.width) > 1 || box.left - outer.left < 4 || box.left >= outer.right) continue;
        watch.frames += 1;
        const beside = [...around.children].some((other) => {
          if (other === view || !other.children.length || other.closest('[inert]') && !other.isConnected) return false;
          const r = other.getBoundingClientRect();
          return r.left <= outer.left + 2 && r.right >= box.left - 2 && r.height > 0;
        });
        if (!beside) watch.overNothing.push(`${view.getAttribute('data-view-id')} at ${Math.round(box.left - outer.left)}`);
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  return () => page.evaluate(() => {
    const { frames, overNothing } = window.qvSlides;
    window.qvSlides = null;
    return { frames, overNothing };
  });
}

// The demo's payment password of the wallets (the setting wallet.payPassword).
export function demoPayPassword() {
  return JSON.parse(fs.readFileSync(path.join(root, 'resources/settings.json'), 'utf8'))['wallet.payPassword'];
}

// Types a payment password on the wallet's pad once it is up and at rest, a
// key at a time as a person does, each seen in the bullets: digits left on
// the pad deleted first, then the password's, by the keyboard's keys, or
// with `clicks` a click on each key of the pad. The demo's password unless
// another is given; the confirm is the walk's.
export async function typePaymentPassword(page, { password = demoPayPassword(), clicks = false } = {}) {
  const screen = page.locator('#screen');
  const bullets = screen.getByText('●', { exact: true });
  const press = async (key, shown) => {
    if (clicks) await screen.locator(`[aria-keyshortcuts="${key}"]`).click();
    else await page.keyboard.press(key);
    await waitUntil(`${shown} of the password's digits shown`, async () => (await bullets.count()) === shown, 10000);
  };
  await screen.locator('[aria-keyshortcuts="0"]').waitFor();
  await atRest(page);
  for (let left = await bullets.count(); left > 0; --left) await press('Backspace', left - 1);
  for (const [i, digit] of [...password].entries()) await press(digit, i + 1);
}

// Waits until what the locator finds stands still: after the wheel, turns
// already sent may still move it, and a tap goes to a point of the screen,
// so one given while it moves lands on what comes there next (or only ends
// a paging scroll). With `goneAfter` (ms), answers false once it has not
// been there for that long (a list read again from its top meanwhile), and
// true once it stands still.
export async function whenStill(target, goneAfter) {
  for (let last = null; ;) {
    const box = await target.boundingBox(goneAfter === undefined ? {} : { timeout: goneAfter }).catch((e) => {
      if (goneAfter === undefined) throw e;
      return null;
    });
    if (box && last && box.x === last.x && box.y === last.y) return true;
    if (!box && goneAfter !== undefined) return false;
    last = box;
    await new Promise((r) => setTimeout(r, 150));
  }
}

// Taps a tile of the home tab's grid on its second page: the grid is turned
// by the wheel, and the tile tapped once it stands still.
export async function tapSecondPageTile(page, title) {
  const screen = page.locator('#screen');
  await screen.getByText('快咨询', { exact: true }).first().waitFor();
  const first = await screen.getByText('快咨询', { exact: true }).first().boundingBox();
  await page.mouse.move(first.x + first.width / 2, first.y + first.height / 2);
  await page.mouse.wheel(320, 0);
  await whenStill(screen.getByText(title, { exact: true }).first());
  await tapTile(page, title);
}

// Taps the icon of the home grid's tile with that title: the title sits
// under the icon, which alone takes the tap.
export async function tapTile(page, title) {
  await atRest(page);
  const box = await page.locator('#screen').getByText(title, { exact: true }).first().boundingBox();
  await stoodAt(page, box.x + box.width / 2, box.y - 20);
  await page.mouse.click(box.x + box.width / 2, box.y - 20);
}

// The text shown on the same line as the label, to its right (a row's
// count or value), once one shows and stays; null if none within the time.
// The label and the values are measured in one pass over the page, and the
// same answer is seen twice: boxes measured one by one while a table is
// still laid out again could pair a label with another row's value.
export async function textBeside(page, label, pattern, ms = 10000) {
  let found = null;
  let last = null;
  await waitUntil(`a value beside "${label}"`, async () => {
    const now = await page.evaluate(([text, source, flags]) => {
      const wanted = new RegExp(source, flags);
      const shown = (r) => r.width > 0 && r.height > 0;
      // The innermost element holding each text, as a person reads it.
      const texts = [...document.querySelectorAll('#screen *')].filter((e) => {
        const own = e.textContent.trim();
        return own && ![...e.children].some((c) => c.textContent.trim() === own);
      });
      const at = texts.find((e) => e.textContent.trim() === text && shown(e.getBoundingClientRect()));
      if (!at) return null;
      const a = at.getBoundingClientRect();
      for (const e of texts) {
        const value = e.textContent.trim();
        if (!wanted.test(value)) continue;
        const b = e.getBoundingClientRect();
        if (shown(b) && b.x > a.x + a.width && Math.abs(b.y + b.height / 2 - (a.y + a.height / 2)) < a.height) {
          return value;
        }
      }
      return null;
    }, [label, pattern.source, pattern.flags]);
    const settled = now !== null && now === last;
    last = now;
    if (settled) found = now;
    return settled;
  }, ms).catch(() => {});
  return found;
}

// The doctor's page of 李明华, however it was reached: its own bar with the
// title and the back item, no tab bar, and the counts of its three entry
// rows (clinic times, ratings, articles) beside them.
export async function checkDoctorPage(page, shotName) {
  const screen = page.locator('#screen');
  await screen.getByText('医生主页', { exact: true }).first().waitFor();
  await screen.getByRole('button', { name: '返回' }).first().waitFor();
  await screen.getByText('李明华', { exact: true }).first().waitFor();
  await atRest(page);
  assert.equal(await screen.getByRole('tablist').isVisible(), false, 'the tab bar is hidden on the doctor page');
  assert.equal(await textBeside(page, '门诊时间', /^\d+$/), '3');
  assert.match(String(await textBeside(page, '就医评价', /^\d+$/)), /^\d+$/);
  assert.equal(await textBeside(page, '医生文章', /^\d+$/), '13');
  await page.screenshot({ path: path.join(shots, shotName) });
}

// The self-diagnosis figure's tap view (the 200 by 400 view on top of the
// figure) in page coordinates, or null while none is drawn.
export async function diagnoseFigure(page) {
  return page.evaluate(() => {
    const views = [...document.querySelectorAll('#screen [data-view-id]')]
      .filter((e) => e.offsetWidth === 200 && e.offsetHeight === 400);
    const r = views[views.length - 1]?.getBoundingClientRect();
    return r && { x: r.x, y: r.y, width: r.width, height: r.height };
  });
}

// The text cipher of the product server's paths (settings cipher.key and
// cipher.iv): AES-128-CBC, PKCS7, upper-case hexadecimal.
const cipherSettings = JSON.parse(fs.readFileSync(path.join(root, 'resources/settings.json'), 'utf8'));
export function enciphered(text) {
  const c = crypto.createCipheriv('aes-128-cbc', Buffer.from(cipherSettings['cipher.key']), Buffer.from(cipherSettings['cipher.iv']));
  return Buffer.concat([c.update(text, 'utf8'), c.final()]).toString('hex').toUpperCase();
}
export function deciphered(hex) {
  const d = crypto.createDecipheriv('aes-128-cbc', Buffer.from(cipherSettings['cipher.key']), Buffer.from(cipherSettings['cipher.iv']));
  return Buffer.concat([d.update(Buffer.from(hex, 'hex')), d.final()]).toString('utf8');
}
// The requests of a method that the proxy passed whose enciphered path
// starts as `tail` does: with a fixed IV, the first block of ciphertext
// stands for the first 16 characters of the path.
export function sent(proxy, method, tail) {
  const head = `${method} /vudadedUza/rest/${enciphered(tail).slice(0, 32)}`;
  return proxy.seen.filter((line) => line.startsWith(head)).length;
}
export const posts = (proxy, tail) => sent(proxy, 'POST', tail);

// Waits for a text in the web view's page. The page it shows is replaced
// as the web view loads the next one (the partner's own page by another
// process), so the wait outlives the frame it started in; each look takes
// the frame as it is then (one not yet loaded shows nothing), never waiting
// on one that may never load.
export async function webPageShows(page, text, ms = 30000) {
  await waitUntil(`"${text}" in the web view's page`, async () => {
    const frame = await page.locator('iframe[data-web]').last().elementHandle({ timeout: 1000 });
    const document = await frame.contentFrame();
    return document !== null && document.getByText(text).first().isVisible();
  }, ms);
}
