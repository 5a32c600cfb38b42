// The simulator in a real browser: Debian's chromium driven by
// playwright-core (never a browser download), against
//  1. a small test application, for the page's own workings (patching,
//     clicks, alerts and sheets over the keyboard, typing through the
//     application's delegate, texts shown as text), and
//  2. the application itself with the demo servers on free loopback ports:
//     the four tabs, the "我的" tab, typing where a field shows, a click
//     answered while idle connections hold the server.
// On every screen a page shows, each line of text must be drawn as wide as
// the application measured it, on one line, within its label.
// Screenshots go to <build>/browser/; the time from a click to the new
// screen, against the page's own round trip, goes to
// <build>/browser/click.bench.txt, which scripts/bench.sh prints.
//
//   node simulator.test.mjs      (QV_BUILD_DIR: the build, default build/release)
import assert from 'node:assert/strict';
import path from 'node:path';
import fs from 'node:fs';
import net from 'node:net';
import { once } from 'node:events';
import {
  addFamilyMember, atRest, build, deleteFamilyMember, expectPlaceholders, idleConnections, openPage, pageProblems,
  run, scratch, screenText, shots, signInDemoUser, startApplication, startSimulated, test, typeInto as typeIntoField,
  useBrowser, waitUntil, watchSlides,
} from './support.mjs';

useBrowser();
// The fixture's picture that has no file draws its labelled placeholder.
expectPlaceholders('no_picture_yet');

// The fixture application on a free port, and a page open on it.
async function startFixture(extra = {}) {
  const { child: app, port } = await startSimulated(path.join(build, 'tests/sim_fixture_app'), {
    QELVORA_HOME: fs.mkdtempSync(path.join(scratch, 'home-')),
    ...extra,
  });
  return { app, page: await openPage(`http://127.0.0.1:${port}/`, { clicksAtRest: true }) };
}

// Its page's port held by another program, the application says so and
// ends, each time: nothing it started meanwhile (the cipher made ready on
// another thread) outlives it into a crash.
test('an application whose page\'s port is taken says so and ends with 1, each time', async () => {
  const held = net.createServer();
  await new Promise((resolve) => held.listen(0, '127.0.0.1', resolve));
  try {
    for (let i = 0; i < 8; ++i) {
      const app = run(path.join(build, 'app/qelvora'), {
        QELVORA_HOME: fs.mkdtempSync(path.join(scratch, 'home-')), QELVORA_SIM_PORT: String(held.address().port),
      });
      app.endsByItself = true;
      const [code, signal] = await once(app, 'close');
      assert.deepEqual({ code, signal }, { code: 1, signal: null }, app.output);
      assert.match(app.output, /the simulator cannot listen on 127\.0\.0\.1:\d+/);
    }
  } finally {
    held.close();
  }
});

test('the page draws the screen and takes clicks and typing, over the keyboard too', async () => {
  const { app, page } = await startFixture();
  const screen = page.locator('#screen');

  await assert.doesNotReject(screen.getByText('首页', { exact: true }).waitFor());
  // A text that looks like markup is shown as it is, and runs nothing.
  await screen.getByText('<script>alert("x")</script>').waitFor();
  // A label exactly as wide as the metric's width of its text is whole, on
  // one line drawn with the application's typeface as wide as measured.
  const whole = screen.locator('.t > .l', { hasText: '30个' });
  await whole.waitFor();
  const drawn = await whole.evaluate((l) => {
    const r = document.createRange();
    r.selectNodeContents(l);
    return { width: r.getBoundingClientRect().width, measured: Number(l.dataset.w), text: l.textContent,
      font: getComputedStyle(l).fontFamily };
  });
  assert.equal(drawn.text, '30个');
  assert.equal(drawn.font, '"Qelvora Text", "Qelvora Emoji", "Qelvora Symbols"');
  assert.ok(Math.abs(drawn.width - drawn.measured) <= 0.5, JSON.stringify(drawn));

  // Typing goes through the field's delegate, which refuses "x".
  const field = screen.getByRole('textbox', { name: '手机号' });
  await field.click();
  await page.keyboard.type('13x8');
  await waitUntil('the typed text', async () => (await field.inputValue()) === '138', 5000);
  const keyboard = screen.locator('.keyboard');
  await keyboard.waitFor();

  // With the keyboard up, the button's tap shows the application's alert
  // over it, and its button takes the click.
  await screen.getByRole('button', { name: '登录' }).click();
  const alert = screen.getByRole('alertdialog', { name: '提示' });
  await alert.waitFor();
  await alert.getByText('<b>已点击</b>').waitFor();
  assert.equal(await keyboard.count(), 1, 'the keyboard is still up');
  await alert.getByRole('button', { name: '确定' }).click();
  await alert.waitFor({ state: 'detached' });
  await screen.getByText('已确定', { exact: true }).waitFor();

  // An action sheet rises from the bottom, where the keyboard is: over it.
  await screen.getByRole('button', { name: '更多' }).click();
  const sheet = screen.getByRole('alertdialog');
  await sheet.getByRole('button', { name: '拍照' }).click();
  await sheet.waitFor({ state: 'detached' });
  await screen.getByText('已选择 拍照', { exact: true }).waitFor();

  await page.keyboard.press('Backspace');
  await waitUntil('the deletion', async () => (await field.inputValue()) === '13', 5000);

  // The browser never scrolls a drawn view: the page sends a click to the
  // application as a point of the screen, so a view the browser moved (as a
  // test driver's scroll-into-view does when a click is held up, while a
  // sheet still stands out below the screen) would send it to another view
  // than the one shown there. Each clipping view gets content below its
  // bottom, and is scrolled to it.
  const moved = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    const views = [screen, ...screen.querySelectorAll('.v.clip')];
    return views.filter((v) => {
      const below = document.createElement('div');
      below.style.cssText = `position: absolute; left: 0; top: ${v.clientHeight + 200}px; width: 10px; height: 10px`;
      v.appendChild(below);
      below.scrollIntoView({ block: 'start' });
      v.scrollTop = 100;
      const scrolled = v.scrollTop !== 0 || v.scrollLeft !== 0;
      below.remove();
      return scrolled;
    }).map((v) => v.className || v.id);
  });
  assert.deepEqual(moved, [], 'views the browser scrolled');

  // A row of the table: its text shows in the heading too.
  await screen.getByRole('button', { name: '医生 2' }).click();
  await waitUntil('the heading', async () => (await screen.getByText('医生 2', { exact: true }).count()) === 2, 5000);

  await page.screenshot({ path: path.join(shots, 'simulator-fixture.png') });
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
});

// Runs in the page: `count` clicks over several screens (the tabs, the
// sign-in screens a signed-out "设置" opens and their back buttons), each
// as the pointer events a person's click sends, timed from the click to the
// new screen in the page with the click's own answer handled, as a person
// sees it: a pushed screen from the first frame it slides in, a pop's from
// the first frame that shows the screen it uncovers, the one it slides away
// already out of reach (inert); between them, as many clicks on the
// navigation bar's title, which change nothing: the page's own round trip,
// timed from the click to its answer handled. Answers both lists in
// milliseconds, each click with its name.
async function clickTimes(count) {
  const screen = document.getElementById('screen');
  const visible = (el) => el && el.getClientRects().length > 0 && !el.closest('[inert]');
  const tab = (title) => screen.querySelector(`[role=tab][aria-label="${title}"]`);
  const byText = (text) => [...screen.querySelectorAll('*')].filter(
    (el) => visible(el) && el.children.length === 0 && el.textContent.trim() === text).pop();
  const back = () => [...screen.querySelectorAll('[role=button][aria-label="返回"]')].filter(visible).pop();
  const selected = (title) => () => tab(title) && tab(title).getAttribute('aria-selected') === 'true';
  const shows = (text) => () => !!byText(text);
  const both = (a, b) => () => a() && b();
  const not = (a) => () => !a();
  // Each step: what is clicked, and what shows the new screen.
  const steps = [
    ['tab 医院', () => tab('医院'), selected('医院')],
    ['tab 我的', () => tab('我的'), both(selected('我的'), shows('设置个人信息'))],
    ['row 设置', () => byText('设置'), shows('密码登录')],
    ['密码登录', () => byText('密码登录'), shows('忘记密码？')],
    ['back to the code sign-in', back, both(not(shows('忘记密码？')), shows('密码登录'))],
    ['back to the me tab', back, both(not(shows('密码登录')), shows('设置个人信息'))],
    ['tab 首页', () => tab('首页'), selected('首页')],
  ];
  // The moment the answer to each event has been handled by the page, told
  // to the step that was being timed when the event went out.
  let answered = null;
  const pageFetch = window.fetch;
  window.fetch = async (...args) => {
    const tell = answered;
    const res = await pageFetch(...args);
    if (String(args[0]).startsWith('/event')) {
      const json = res.json.bind(res);
      res.json = async () => {
        const body = await json();
        setTimeout(() => tell && tell(), 0);  // after the page has shown it
        return body;
      };
    }
    return res;
  };
  const click = (el) => {
    const r = el.getBoundingClientRect();
    const at = { bubbles: true, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, pointerId: 1, isPrimary: true };
    el.dispatchEvent(new PointerEvent('pointerdown', at));
    el.dispatchEvent(new PointerEvent('pointerup', at));
  };
  const timed = (what, el, done) => new Promise((resolve, reject) => {
    if (!el) {
      reject(new Error(`nothing to click for ${what}`));
      return;
    }
    const start = performance.now();
    let handled = false;
    const check = () => {
      if (!handled || !done()) return;
      watch.disconnect();
      answered = null;
      resolve(performance.now() - start);
    };
    answered = () => {
      handled = true;
      check();
    };
    const watch = new MutationObserver(check);
    watch.observe(screen, { subtree: true, childList: true, attributes: true, characterData: true });
    setTimeout(() => reject(new Error(`${what}: no new screen`)), 10000);
    click(el);
  });
  // A person clicks once the screen has come to rest and what they click
  // has stood where it shows: while a screen slides in or out the
  // application takes no touches, and a view that has just come or moved
  // (data-settling) takes no press.
  const rest = async (target) => {
    for (;;) {
      const el = target && target();
      if (screen.getAttribute('aria-busy') !== 'true' && !(el && el.closest('[data-settling]'))) return;
      await new Promise((r) => setTimeout(r, 10));
    }
  };
  const titleShown = () => [...screen.querySelectorAll('[role=navigation]')].filter(visible).pop();
  const clicks = [];
  const still = [];
  try {
    for (let i = 0; i < count; ++i) {
      const [what, target, done] = steps[i % steps.length];
      await rest(target);
      clicks.push({ what, ms: await timed(what, target(), done) });
      await rest(titleShown);
      still.push(await timed('the title', titleShown(), () => true));
    }
  } finally {
    window.fetch = pageFetch;
  }
  return { clicks, still };
}

test('a click whose answer is lost still shows its change at once', async () => {
  const { app, page } = await startFixture();
  const screen = page.locator('#screen');
  const row = screen.getByRole('button', { name: '医生 2' });
  await row.waitFor();
  // The application takes the click, but its answer never reaches the page.
  let lost = 0;
  await page.route('**/event?*', async (route) => {
    if (lost > 0) return route.continue();
    lost += 1;
    await route.fetch();
    return route.abort('connectionreset');
  });
  await row.click();
  await waitUntil('the heading', async () => (await screen.getByText('医生 2', { exact: true }).count()) === 2, 5000);
  assert.equal(lost, 1);
  app.kill('SIGTERM');
});

// A click that lands while a sheet rises reaches nothing (the screen moves
// and takes no click), and the next, on the sheet once it has stood, chooses
// there however soon after the first it comes: a click on a screen at rest
// acts on what it lands on. Each try checks that the clicks fell so (the
// first while the screen moved, the second at rest); a try that missed that
// is made again.
test('a click while a sheet rises presses nothing, and the next, once it stands, chooses on it', async () => {
  const { app, page } = await startFixture();
  const screen = page.locator('#screen');
  const more = screen.getByRole('button', { name: '更多' });
  const sheet = screen.getByRole('alertdialog');
  const cancel = async () => {
    await atRest(page);
    await sheet.getByRole('button', { name: '取消' }).click();
    await sheet.waitFor({ state: 'detached' });
    await atRest(page);
  };
  // Where the sheet's first choice stands once it has risen.
  await more.click();
  await atRest(page);
  const box = await sheet.getByRole('button', { name: '拍照' }).boundingBox();
  const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
  await cancel();
  await page.evaluate(() => {
    window.downs = [];
    document.addEventListener('pointerdown', (e) => window.downs.push({
      at: e.timeStamp, moving: document.querySelector('#screen[aria-busy="true"]') !== null,
    }), true);
  });
  const chosen = screen.getByText('已选择 拍照', { exact: true });
  const moving = (yes) => page.waitForFunction((busy) => (document.querySelector('#screen[aria-busy="true"]') !== null)
    === busy, yes, { polling: 'raf' });
  for (let attempt = 1; ; attempt++) {
    // A try that missed may have chosen on the sheet: the screen says so no more.
    if (await chosen.count()) {
      await more.click();
      await cancel();
    }
    await more.click();
    await moving(true);
    await page.mouse.click(x, y);
    await moving(false);
    await page.mouse.click(x, y);
    const [first, second] = await page.evaluate(() => window.downs.slice(-2));
    if (first.moving && !second.moving) {
      await chosen.waitFor({ timeout: 5000 });
      await sheet.waitFor({ state: 'detached' });
      break;
    }
    assert.ok(attempt < 8, `the clicks never fell in a rising sheet and then on it: ${JSON.stringify([first, second])}`);
    if (await sheet.count()) await cancel();
  }
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
});

test('a frame stays loaded when a view before it goes away', async () => {
  const { app, page } = await startFixture();
  await page.locator('#screen').waitFor();
  // The application's drawing, then the same with a view and a frame after
  // it at the end of the screen, then the frame without the view: fed to the
  // page's long poll in turn.
  const now = await page.evaluate(() => fetch('/screen?since=0').then((r) => r.json()));
  const frame = { t: 'iframe', k: 'test-frame', a: { src: 'http://frame.test/form', 'data-web': 'test' }, s: {} };
  await page.route('http://frame.test/**', (route) => route.fulfill({ contentType: 'text/html', body: '<p>form</p>' }));
  const before = { t: 'div', k: 'test-before', a: { class: 'v' }, s: {} };
  const drawing = (kids, step) => ({ ...now, version: now.version + 1000 + step,
    screen: { ...now.screen, c: [...(now.screen.c || []), ...kids] } });
  let release;
  const released = new Promise((r) => { release = r; });
  let polls = 0;
  await page.route('**/screen?since=*', async (route) => {
    polls += 1;
    if (polls === 1) return route.fulfill({ contentType: 'application/json', body: JSON.stringify(drawing([before, frame], 0)) });
    if (polls === 2) {
      await released;
      return route.fulfill({ contentType: 'application/json', body: JSON.stringify(drawing([frame], 1)) });
    }
    return new Promise(() => {});  // the long poll waits
  });
  await page.reload();
  const frameEl = page.locator('iframe[data-k="test-frame"]');
  await frameEl.waitFor({ state: 'attached' });
  await page.frameLocator('iframe[data-k="test-frame"]').getByText('form').waitFor();
  await frameEl.evaluate((f) => {
    f.loads = 0;
    f.addEventListener('load', () => { f.loads += 1; });
  });
  release();
  await waitUntil('the view before the frame gone',
    async () => (await page.locator('[data-k="test-before"]').count()) === 0, 10000);
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await frameEl.evaluate((f) => f.loads), 0, 'the frame loaded its page again');
  app.kill('SIGTERM');
});

// A web view's page is drawn with its own styles and runs its own script,
// in a sandbox: it reaches neither the page around it nor the server's
// drawing, and the page keeps its own strict policy.
test('a web view\'s page styles itself and runs its script, shut out of the simulator\'s page', async () => {
  const { app, page } = await startFixture({ QV_FIXTURE_SCREEN: 'web' });
  const web = page.frameLocator('iframe[data-web]');
  await web.getByText('script ran').waitFor();
  assert.equal(await web.locator('#styled').evaluate((p) => getComputedStyle(p).color), 'rgb(0, 128, 0)');
  await web.getByText('parent: blocked').waitFor();
  await web.getByText('screen: blocked').waitFor();
  const policy = await page.evaluate(() => fetch('/').then((r) => r.headers.get('content-security-policy')));
  assert.match(policy, /style-src 'self';/);
  assert.doesNotMatch(policy, /unsafe-eval|style-src 'unsafe-inline'/);
  await page.screenshot({ path: path.join(shots, 'sim-web-page.png') });
  // The frame's own failed fetch is its business: nothing else went wrong.
  page.problems = page.problems.filter((p) => !/screen\?since=0|CORS|Access-Control/.test(p));
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
});

test('a view that leaves the screen and comes back is patched into its old element, as drawn now', async () => {
  const { app, page } = await startFixture();
  await page.locator('#screen').waitFor();
  // The application's drawing with a view at its end, then without it (a
  // tab switched away), then with it back, changed: fed to the long poll.
  const now = await page.evaluate(() => fetch('/screen?since=0').then((r) => r.json()));
  const view = (look, value, text) => ({
    t: 'div', k: 'test-back', a: { class: 'v', 'data-view-id': 'test-back', ...look.a },
    s: { left: '10px', top: '400px', width: '200px', height: '40px', ...look.s },
    c: [
      { t: 'input', k: 'test-back:in', a: { class: 'in', type: 'text', value, 'data-input': 'test-back' } },
      { t: 'span', k: 'test-back:x', x: text },
    ],
  });
  const drawing = (kids, step) => ({ ...now, version: now.version + 1000 + step,
    screen: { ...now.screen, c: [...(now.screen.c || []), ...kids] } });
  const drawings = [
    drawing([view({ a: { 'aria-label': 'before' }, s: { 'background-color': 'rgba(1,2,3,1)' } }, '138', 'before')], 0),
    drawing([], 1),
    drawing([view({ a: {}, s: { opacity: '0.5' } }, '', 'after')], 2),
  ];
  let release;
  const released = new Promise((r) => { release = r; });
  let polls = 0;
  await page.route('**/screen?since=*', async (route) => {
    polls += 1;
    if (polls === 2) await released;
    if (polls > drawings.length) return new Promise(() => {});  // the long poll waits
    return route.fulfill({ contentType: 'application/json', body: JSON.stringify(drawings[polls - 1]) });
  });
  await page.reload();
  const back = page.locator('[data-k="test-back"]');
  await back.locator('span', { hasText: 'before' }).waitFor();
  await back.evaluate((el) => { el.qvMarked = true; });
  release();
  await back.locator('span', { hasText: 'after' }).waitFor();
  assert.deepEqual(await back.evaluate((el) => ({
    same: el.qvMarked === true,
    label: el.getAttribute('aria-label'),
    background: el.style.getPropertyValue('background-color'),
    opacity: el.style.getPropertyValue('opacity'),
    value: el.querySelector('input').value,
    text: el.textContent,
  })), { same: true, label: null, background: '', opacity: '0.5', value: '', text: 'after' });
  app.kill('SIGTERM');
});

// A screen that slides in over another: the one it covers shows beside it
// until the page has played the slide, whichever drawing the page patches
// first. Fed to the long poll: the covered screen at rest, then a drawing of
// the slide with it either gone already (drawings that came late, the ones
// between them skipped) or standing where it stood (its move not played),
// then at once the screen at rest.
test('the screen a slide covers shows beside it until the page has played the slide', async () => {
  const { app, page } = await startFixture();
  await page.locator('#screen').waitFor();
  const now = await page.evaluate(() => fetch('/screen?since=0').then((r) => r.json()));
  const width = parseFloat(now.screen.s.width);
  const box = { left: '0px', top: '0px', width: `${width}px`, height: '300px' };
  const screenView = (k, text, s = {}, f) => ({
    t: 'div', k, a: { class: 'v', 'data-view-id': k }, s: { ...box, 'background-color': 'rgba(255,255,255,1)', ...s },
    ...(f ? { f } : {}), c: [{ t: 'span', k: `${k}:x`, x: text }],
  });
  const coming = screenView('test-new', 'coming', { transition: 'left 0.6s linear 0s' }, { left: `${width}px` });
  const drawing = (kids, step) => ({ ...now, version: now.version + 1000 + step, screen: { ...now.screen,
    c: [...(now.screen.c || []), { t: 'div', k: 'test-stack', a: { class: 'v' }, s: box, c: kids }] } });
  const cases = [
    { name: 'gone from the first drawing of the slide', slid: [coming] },
    { name: 'standing still in it', slid: [screenView('test-old', 'covered'), coming] },
  ];
  for (const c of cases) {
    const drawings = [
      drawing([screenView('test-old', 'covered')], 0),
      drawing(c.slid, 1),
      drawing([screenView('test-new', 'coming')], 2),
    ];
    // Each drawing answers the poll of the one before it (the first, any
    // other), the slide once released.
    let release;
    const released = new Promise((r) => { release = r; });
    await page.unrouteAll();
    await page.route('**/screen?since=*', async (route) => {
      const since = Number(new URL(route.request().url()).searchParams.get('since'));
      const next = drawings.findIndex((d) => d.version > since);
      if (next < 0) return new Promise(() => {});  // the long poll waits
      if (next === 1) await released;
      return route.fulfill({ contentType: 'application/json', body: JSON.stringify(drawings[next]) });
    });
    await page.reload();
    const old = page.locator('[data-k="test-old"]');
    await old.waitFor();
    // Where the coming screen stood when the covered one left the page.
    await old.evaluate((el) => new MutationObserver((changes, observer) => {
      if (el.isConnected) return;
      observer.disconnect();
      const coming = document.querySelector('[data-k="test-new"]');
      window.qvComingAt = coming.getBoundingClientRect().left - coming.parentElement.getBoundingClientRect().left;
    }).observe(el.parentElement, { childList: true }));
    const stop = await watchSlides(page);
    release();
    await old.waitFor({ state: 'detached' });
    const { frames, overNothing } = await stop();
    assert.ok(frames > 0, `${c.name}: the slide was watched`);
    assert.deepEqual(overNothing, [], `${c.name}: frames of the slide over nothing`);
    assert.equal(await page.evaluate(() => Math.round(window.qvComingAt)), 0,
      `${c.name}: the covered screen left once the slide had ended`);
  }
  app.kill('SIGTERM');
});

test('text drawn into a picture shows when the picture comes after the page loaded', async () => {
  const { app, page } = await startFixture();
  await page.locator('#screen').waitFor();
  // A later drawing with a picture's text (a map marker's number): the page
  // makes it from the long poll's JSON, not from the first page's markup.
  const now = await page.evaluate(() => fetch('/screen?since=0').then((r) => r.json()));
  const marker = {
    t: 'div', k: 'test-marker', a: { class: 'v image' }, s: { left: '10px', top: '10px', width: '32px', height: '64px' },
    c: [{
      t: 'svg', k: 'test-marker:d', a: { class: 'draw', viewBox: '0 0 32 64', width: '32', height: '64', 'aria-hidden': 'true' },
      c: [{ t: 'text', k: 'test-marker:t', x: '12', a: { x: '16', y: '32', 'dominant-baseline': 'central',
        'text-anchor': 'middle', 'font-size': '17', fill: 'rgba(255,255,255,1)' } }],
    }],
  };
  let polls = 0;
  await page.route('**/screen?since=*', async (route) => {
    polls += 1;
    if (polls > 1) return new Promise(() => {});  // the long poll waits
    const later = { ...now, version: now.version + 1000, screen: { ...now.screen, c: [...(now.screen.c || []), marker] } };
    return route.fulfill({ contentType: 'application/json', body: JSON.stringify(later) });
  });
  await page.reload();
  const number = page.locator('#screen [data-k="test-marker"] svg text');
  await number.waitFor({ state: 'attached' });
  assert.equal(await number.evaluate((t) => t.namespaceURI), 'http://www.w3.org/2000/svg');
  assert.equal(await number.textContent(), '12');
  assert.equal(await number.getAttribute('text-anchor'), 'middle');
  const box = await number.boundingBox();
  assert.ok(box && box.width > 4 && box.height > 4, JSON.stringify(box));
  app.kill('SIGTERM');
});

test('views that draw themselves are vector graphics: rings, stars, a dotted line, the clock', async () => {
  const { app, page } = await startFixture({ QV_FIXTURE_SCREEN: 'widgets' });
  const drawn = (id) => page.locator(`#screen [data-ax-id="${id}"] svg.draw`);
  for (const id of ['progress-ring', 'draw-circle', 'stars', 'dot-line', 'refresh-header']) {
    await drawn(id).first().waitFor({ state: 'attached' });
  }
  // SVG elements in the SVG namespace, so the browser paints them.
  const ns = await drawn('dot-line').evaluate((svg) => svg.namespaceURI);
  assert.equal(ns, 'http://www.w3.org/2000/svg');

  // The progress ring: a background ring and an arc with a wider stroke.
  const ringPaths = drawn('progress-ring').locator('path');
  assert.ok((await ringPaths.count()) >= 2);
  // Five stars, each a clipped path; three and a half of them filled.
  assert.equal(await drawn('stars').count(), 5);
  assert.ok((await page.locator('#screen [data-ax-id="stars"] svg.draw [clip-path]').count()) >= 5);
  // The dotted line is dashed.
  assert.ok(await drawn('dot-line').locator('path[stroke-dasharray]').count() >= 1);
  // The clock's face and hands.
  assert.ok(await drawn('refresh-header').locator('path[stroke]').count() >= 3);

  // Painted, not just present: the ring's arc has a real box.
  const box = await drawn('progress-ring').locator('path').last().boundingBox();
  assert.ok(box && box.width > 10 && box.height > 10, JSON.stringify(box));

  await page.screenshot({ path: path.join(shots, 'simulator-widgets.png') });
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
});

// A text view with a placeholder (the feedback form, opened by name) shows
// it, in its grey, while empty, and no more once typed into; a long text
// put in at once, and taken away with one delete key.
test('the feedback form\'s text view shows its placeholder while empty', async () => {
  const { sim, app, peers } = await startApplication({ QELVORA_APP_OPENSCREEN: 'QWZComplsViewController' });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  await screen.getByText('意见反馈', { exact: true }).first().waitFor();
  const area = screen.locator('textarea[data-input]').first();
  await waitUntil('the placeholder', async () => (await area.getAttribute('placeholder')) === '不开心，写两句', 10000);
  const look = await area.evaluate((a) => ({ shown: a.value === '' && a.matches(':placeholder-shown'),
    colour: getComputedStyle(a, '::placeholder').color }));
  assert.ok(look.shown, JSON.stringify(look));
  assert.match(look.colour, /^rgb\(170, 170, 170\)$/);
  await page.screenshot({ path: path.join(shots, 'feedback-placeholder.png') });
  await typeIntoField(page, area, '很好');
  await waitUntil('the placeholder gone', async () => !(await area.getAttribute('placeholder')), 5000);
  // A long text put in at once goes in whole, at once; selected, one delete
  // key takes it all away.
  await page.keyboard.insertText('长'.repeat(20000));
  await waitUntil('the long text', async () => (await area.inputValue()).length === 20002, 10000);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  await waitUntil('the text gone', async () => (await area.inputValue()) === '', 10000);
  await waitUntil('the placeholder back', async () => (await area.getAttribute('placeholder')) === '不开心，写两句', 5000);
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('the application with its demo servers: four tabs, the me tab, typing, clicks past idle connections', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  for (const title of ['首页', '医院', '订单', '我的']) {
    await screen.getByRole('tab', { name: title }).waitFor();
  }
  assert.equal(await screen.getByRole('tab', { name: '首页' }).getAttribute('aria-selected'), 'true');
  await page.screenshot({ path: path.join(shots, 'simulator-home.png') });

  const before = await screenText(page);
  const me = screen.getByRole('tab', { name: '我的' });
  await me.click();
  await waitUntil('the me tab', async () => (await me.getAttribute('aria-selected')) === 'true', 5000);
  await waitUntil('the screen to change', async () => (await screenText(page)) !== before, 5000);
  // The new screen shows whole from its first frame: its pictures (the bar's
  // background, the rows' icons, the selected tab's icon) are there with it.
  const unloaded = await page.evaluate(() => [...document.querySelectorAll('#screen img')]
    .filter((img) => !(img.complete && img.naturalWidth > 0)).map((img) => img.getAttribute('src')));
  assert.deepEqual(unloaded, [], 'pictures still loading when the me tab showed');

  const fields = screen.locator('input[data-input]:visible');
  if ((await fields.count()) > 0) {
    const field = fields.first();
    await field.click();
    await page.keyboard.type('13800000000');
    await waitUntil('the typed text', async () => (await field.inputValue()).length > 0, 5000);
  } else {
    console.log('# the me tab shows no text field yet; nothing typed');
  }
  await page.screenshot({ path: path.join(shots, 'simulator-me.png') });

  // From a click to the new screen in the page, against the page's own
  // round trip for a click that changes nothing: printed figures, which
  // scripts/bench.sh shows too.
  const { clicks, still } = await page.evaluate(clickTimes, 50);
  const sorted = (v) => [...v].sort((a, b) => a - b);
  const median = (v) => { const s = sorted(v); return (s[(s.length - 1) >> 1] + s[s.length >> 1]) / 2; };
  const p95 = (v) => sorted(v)[Math.ceil(v.length * 0.95) - 1];
  const ms = clicks.map((c) => c.ms);
  const slowest = clicks.reduce((a, b) => (b.ms > a.ms ? b : a));
  const roundTrip = median(still);
  const figure = [
    `click to new screen in the page, ${clicks.length} clicks over 5 screens: median ${median(ms).toFixed(1)} ms, ` +
      `95th percentile ${p95(ms).toFixed(1)} ms, slowest ${slowest.ms.toFixed(1)} ms (${slowest.what}); ` +
      `the page's round trip for a click that changes nothing: median ${roundTrip.toFixed(1)} ms`,
    `click median / round trip: ratio ${(median(ms) / roundTrip).toFixed(2)}x (target within 2x)`,
    `click 95th percentile / round trip: ratio ${(p95(ms) / roundTrip).toFixed(2)}x (target within 5x)`,
  ].join('\n');
  console.log(figure);
  fs.writeFileSync(path.join(shots, 'click.bench.txt'), `${figure}\nmeasured ${new Date().toISOString()}\n`);

  // Sixteen connections that hold the server without a whole request: a
  // click still answers at once, before any of them times out. It comes a
  // little later, so that the page's own connections may have gone idle
  // and closed, and the click needs a new one.
  const idle = await idleConnections(sim, 16);
  await new Promise((r) => setTimeout(r, 2500));
  const home = screen.getByRole('tab', { name: '首页' });
  const target = (await home.getAttribute('aria-selected')) === 'true' ? me : home;
  await target.click();
  await waitUntil('the tab shown', async () => (await target.getAttribute('aria-selected')) === 'true', 5000);
  assert.equal(idle.filter((s) => s.gone).length, 0, 'the click waited for no idle connection to give way');
  for (const s of idle) s.destroy();

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('a new number registers, signs in, sees the me tab signed in and logs out', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const field = (name) => screen.getByRole('textbox', { name });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  // Typed once the application edits the field (a secure one shows a
  // bullet a character).
  const typeInto = (box, text) => typeIntoField(page, box, text);
  const acceptAlert = async (message, choice = '确定') => {
    const alert = screen.getByRole('alertdialog');
    await alert.getByText(message).waitFor();
    await alert.getByRole('button', { name: choice }).click();
    await alert.waitFor({ state: 'detached' });
  };

  await screen.getByRole('tab', { name: '我的' }).click();
  await shows('设置个人信息');
  await shows('登录账号');

  // Signed out, the settings row opens the SMS-code login; from there the
  // password login and its "注册".
  await screen.getByText('设置', { exact: true }).click();
  await shows('密码登录');
  await screen.getByText('密码登录', { exact: true }).click();
  await button('注册').click();

  await typeInto(field('请输入手机号'), '13912345678');
  await button('下一步').click();
  await shows('已经向13912345678发送了短信验证码');
  await typeInto(field('请输入验证码'), '123456');
  await button('下一步').click();
  await typeInto(field('请输入密码（至少6位）'), 'secret1');
  await typeInto(field('请再次输入密码'), 'secret1');
  await button('提交').click();
  await acceptAlert('注册成功');
  await shows('收不到验证码，试试');
  await page.screenshot({ path: path.join(shots, 'account-registered.png') });

  // Signed in by password with the new account.
  await screen.getByText('密码登录', { exact: true }).click();
  // Each invitation turns over to its field.
  const inputs = screen.locator('input[data-input]:visible');
  await screen.getByRole('button', { name: '填写手机号登录' }).click();
  await typeInto(inputs.nth(0), '13912345678');
  await screen.getByRole('button', { name: '填写密码' }).click();
  await typeInto(inputs.nth(1), 'secret1');
  await button('马上登录').click();
  await shows('139*****78');
  await shows('13912345678');
  await page.screenshot({ path: path.join(shots, 'account-signed-in.png') });

  // The profile: a name, a sex from the menu, a birth date from the wheels.
  await screen.getByText('139*****78', { exact: true }).click();
  await shows('手机号');
  await button('编辑').click();
  const form = screen.locator('input[data-input]:visible');
  await form.nth(0).click();
  for (let n = [...(await form.nth(0).inputValue())].length; n > 0; --n) await page.keyboard.press('Backspace');
  await waitUntil('the name cleared', async () => (await form.nth(0).inputValue()) === '', 5000);
  await typeInto(form.nth(0), '小明');
  await form.nth(1).click();
  await button('女').click();
  await form.nth(2).click();
  await screen.getByLabel('上一年', { exact: true }).click();
  await button('确定').click();
  await waitUntil('a birth date', async () => /^\d{4}-\d{2}-\d{2}$/.test(await form.nth(2).inputValue()), 5000);
  await button('保存').click();
  await shows('小明');
  await shows('女');
  await page.screenshot({ path: path.join(shots, 'account-profile.png') });
  await button('返回').click();
  await shows('139*****78');

  // Log-out from the settings.
  await screen.getByText('设置', { exact: true }).click();
  await screen.getByLabel('退出登录', { exact: true }).click();
  await acceptAlert('点击退出登录后,会清除缓存信息', '确定退出');
  await shows('设置个人信息');
  await shows('登录账号');
  await page.screenshot({ path: path.join(shots, 'account-signed-out.png') });
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('signed in, a family member is added, listed and deleted', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const typeInto = (box, text) => typeIntoField(page, box, text);

  // The demo's user signs in with the password.
  await signInDemoUser(page);

  // The family list with the demo's members.
  await screen.getByText('家庭成员', { exact: true }).click();
  await shows('+ 添加成员');
  await shows('李芳');

  // A new member.
  await addFamilyMember(page, async (name) => {
    await typeInto(name, '张三丰');
    await button('女').click();
  }, '13700000000', async () => {
    // The birth date's month turned by the mouse wheel to one end (December
    // or January) and to the other; the date confirmed shows it.
    await screen.getByRole('button', { name: /^\d{4}-\d{2}-\d{2}$/ }).click();
    const month = screen.getByText(/^\d\d月$/).first();
    await month.hover();
    const ends = [[2000, '12'], [-2000, '01']];
    if ((await month.innerText()) === '12月') ends.reverse();
    for (const [turn, shown] of ends) {
      await page.mouse.wheel(0, turn);
      await waitUntil(`${shown}月`, async () => (await month.innerText()) === `${shown}月`, 5000);
    }
    await screen.locator('xpath=//*[@aria-label="上一年"]/ancestor::*[.//*[@role="button" and @aria-label="确定"]][1]' +
      '//*[@role="button" and @aria-label="确定"]').click();
    await screen.getByRole('button', { name: new RegExp(`^\\d{4}-${ends[1][1]}-\\d{2}$`) }).waitFor();
    await page.screenshot({ path: path.join(shots, 'family-add-form.png') });
  });

  // Back on the list, which shows it.
  const row = screen.getByRole('button').filter({ hasText: '张三丰' });
  await row.first().waitFor();
  await shows('13700000000');
  await page.screenshot({ path: path.join(shots, 'family-list-added.png') });

  // Deleted again.
  await deleteFamilyMember(page, row.first());
  await waitUntil('the member gone', async () => (await screen.getByText('张三丰', { exact: true }).count()) === 0, 5000);
  await shows('李芳');
  await page.screenshot({ path: path.join(shots, 'family-list-deleted.png') });
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
