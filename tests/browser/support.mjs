// What every browser test of the simulator shares: Debian's chromium driven
// by playwright-core (never a browser download), free loopback ports, the
// application with its demo servers, and a page that fails the test on any
// script error. Each test file calls useBrowser() once.
import { before, after } from 'node:test';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const build = path.resolve(process.env.QV_BUILD_DIR || path.join(root, 'build/release'));
export const shots = path.join(build, 'browser');
const CHROMIUM = process.env.QV_CHROMIUM || '/usr/bin/chromium';
const FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic'];

const children = [];
export const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'qelvora-browser-'));
let context;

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
  children.push(child);
  return child;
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

export const listening = (port) => new Promise((resolve) => {
  const c = net.connect(port, '127.0.0.1', () => { c.destroy(); resolve(true); });
  c.on('error', () => resolve(false));
});

// Every line of text on the screen is drawn as the application laid it
// out: the drawn text (a DOM range over the line) is within half a pixel of
// the width the application measured (data-w), on one line, and within its
// label, so nothing is cut off, spills over or wraps otherwise than the
// application broke it. Lines in a transformed view are left out (their
// boxes are turned). Answers a description of each line drawn otherwise.
function textsOff() {
  const off = [];
  const screen = document.getElementById('screen');
  if (!screen || document.fonts.status !== 'loaded') return off;
  const k = screen.offsetWidth / (screen.getBoundingClientRect().width || 1);
  const range = document.createRange();
  for (const line of screen.querySelectorAll('.t > .l')) {
    if (!line.textContent || line.closest('[style*="transform"]')) continue;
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
  return off;
}

// Checks the texts on every screen the page shows, a moment after each
// change, and keeps what it finds for pageProblems().
function watchTexts(check) {
  const found = (window.qvTextsOff = new Set());
  let timer = 0;
  const run = () => {
    timer = 0;
    for (const c of check()) found.add(c);
  };
  new MutationObserver(() => {
    if (!timer) timer = setTimeout(run, 30);
  }).observe(document.querySelector('main.phone'), { subtree: true, childList: true, characterData: true, attributes: true });
  document.fonts.ready.then(run);
}

// A page that fails the test on any script error, dialog or policy report,
// or on a text drawn otherwise than the application laid it out on any
// screen it shows. The page's typeface has loaded when it is handed over.
export async function openPage(url) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push('page error: ' + e.message));
  page.on('dialog', (d) => { page.problems.push('dialog: ' + d.message()); d.dismiss(); });
  page.on('console', (m) => {
    if (m.type() === 'error' && !/Failed to load resource/.test(m.text())) page.problems.push('console: ' + m.text());
  });
  await page.goto(url);
  await page.evaluate('document.fonts.ready.then(() => document.fonts.status)');
  await page.evaluate(`(${watchTexts})(${textsOff})`);
  return page;
}

// What went wrong in the page: script errors, dialogs, texts drawn
// otherwise than laid out.
export async function pageProblems(page) {
  const off = await page.evaluate(`document.fonts.ready.then(() => { for (const c of (${textsOff})()) window.qvTextsOff.add(c);
    return [...window.qvTextsOff]; })`);
  return [...page.problems, ...off.map((c) => 'text: ' + c)];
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
// ephemeral port) before the server binds it: then all start again on new
// ports.
export async function startApplication() {
  for (let attempt = 1; ; attempt++) {
    try {
      return await startOnFreePorts();
    } catch (e) {
      if (attempt === 3 || !/cannot listen|the demo servers/.test(e.message)) throw e;
    }
  }
}

async function startOnFreePorts() {
  const [product, hospital, callService, weChatPay, pharmacyPay, sim] =
    await Promise.all([freePort(), freePort(), freePort(), freePort(), freePort(), freePort()]);
  const env = {
    QELVORA_HOME: fs.mkdtempSync(path.join(scratch, 'home-')),
    QELVORA_SERVER_PRODUCT: `http://127.0.0.1:${product}`,
    QELVORA_SERVER_LOCALTEST: `http://127.0.0.1:${product}`,
    QELVORA_SERVER_HOSPITALCENTRAL: `http://127.0.0.1:${hospital}`,
    QELVORA_CALLSERVICE_BASE: `https://127.0.0.1:${callService}/2013-12-26`,
    QELVORA_WECHATPAY_BASE: `http://127.0.0.1:${weChatPay}`,
    QELVORA_PHARMACYPAY_BASE: `http://127.0.0.1:${pharmacyPay}`,
    QELVORA_SIM_PORT: String(sim),
  };
  const peers = run(path.join(build, 'app/qelvora-peers'), env);
  await waitUntil('the demo servers', async () => (await listening(product)) && (await listening(hospital))
    && (await listening(callService)) && (await listening(weChatPay)) && (await listening(pharmacyPay)))
    .catch((e) => {
      peers.kill('SIGTERM');
      throw new Error(e.message + '\n' + peers.output);
    });
  const app = run(path.join(build, 'app/qelvora'), env);
  await waitUntil('the application\'s page', () => listening(sim)).catch((e) => {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
    throw new Error(e.message + '\n' + app.output);
  });
  return { sim, app, peers, callService, env };
}

// The application started again over the same home and demo servers, with
// further settings in the environment (QELVORA_APP_OPENSCREEN...).
export async function restartApplication(started, extra = {}) {
  const { app, sim, env } = started;
  if (app.exitCode === null && app.signalCode === null) {
    const gone = new Promise((resolve) => app.once('exit', resolve));
    app.kill();
    await gone;
  }
  await waitUntil('the page server to stop', async () => !(await listening(sim)));
  const again = run(path.join(build, 'app/qelvora'), { ...env, ...extra });
  await waitUntil('the application\'s page', () => listening(sim)).catch((e) => {
    throw new Error(e.message + '\n' + again.output);
  });
  return { ...started, app: again };
}

export const screenText = (page) => page.locator('#screen').innerText();

// Waits for the text drawn whole on one line of a label, as the
// application laid it out.
export const oneLine = (page, text) =>
  page.locator('#screen .t > .l').filter({ hasText: new RegExp('^' + text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') + '$') })
    .first().waitFor();

// Typing into a field of the simulator's page, until the field holds it. A
// field that has not taken the focus yet when the keys come (the page still
// redrawing on a loaded machine) is emptied and typed into again.
export async function typeInto(page, box, text) {
  for (let attempt = 1; ; attempt++) {
    await box.click();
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

// Taps the target until what it leads to shows. A tap that lands while the
// page is still redrawing (a table reloading on a loaded machine) does not
// reach the view it was meant for: it is given again.
export async function tapUntilShown(target, shown, tries = 3) {
  for (let attempt = 1; ; attempt++) {
    await target.click();
    try {
      await shown.waitFor({ timeout: 10000 });
      return;
    } catch (e) {
      if (attempt === tries) throw e;
    }
  }
}

// Answers the alert that shows the message with the button of that title,
// and waits for it to go.
export async function answerAlert(page, message, choice) {
  const alert = page.locator('#screen').getByRole('alertdialog').filter({ hasText: message });
  await alert.waitFor();
  await alert.getByRole('button', { name: choice }).click();
  await alert.waitFor({ state: 'detached' });
}

// The demo's user signs in with the password from the me tab, which then
// shows the number.
export async function signInDemoUser(page) {
  const screen = page.locator('#screen');
  await screen.getByRole('tab', { name: '我的' }).click();
  await screen.getByText('设置', { exact: true }).click();
  await screen.getByText('密码登录', { exact: true }).click();
  const inputs = screen.locator('input[data-input]:visible');
  await screen.getByRole('button', { name: '填写手机号登录' }).click();
  await typeInto(page, inputs.nth(0), '13800000000');
  await screen.getByRole('button', { name: '填写密码' }).click();
  await typeInto(page, inputs.nth(1), 'qelvora1');
  await screen.getByRole('button', { name: '马上登录', exact: true }).click();
  await screen.getByText('138*****00', { exact: true }).first().waitFor();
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

after(async () => {
  if (context) await context.close();
  for (const child of children) child.kill('SIGTERM');
  fs.rmSync(scratch, { recursive: true, force: true });
});
}


// Taps a tile of the home tab's grid on its second page: the grid is turned
// by the wheel, and the tile tapped once it stands still (a tap while the
// grid still pages only ends the scroll).
export async function tapSecondPageTile(page, title) {
  const screen = page.locator('#screen');
  await screen.getByText('快咨询', { exact: true }).first().waitFor();
  const first = await screen.getByText('快咨询', { exact: true }).first().boundingBox();
  await page.mouse.move(first.x + first.width / 2, first.y + first.height / 2);
  await page.mouse.wheel(320, 0);
  const tile = screen.getByText(title, { exact: true }).first();
  for (let last = null; ;) {
    const box = await tile.boundingBox();
    if (box && last && box.x === last.x && box.y === last.y) break;
    last = box;
    await new Promise((r) => setTimeout(r, 150));
  }
  await tapTile(page, title);
}

// Taps the icon of the home grid's tile with that title: the title sits
// under the icon, which alone takes the tap.
export async function tapTile(page, title) {
  const box = await page.locator('#screen').getByText(title, { exact: true }).first().boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y - 20);
}
