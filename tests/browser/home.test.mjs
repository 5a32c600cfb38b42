// The home tab in the browser: signed in, the tiles, the carousel and the
// recommended doctors show; the search screen's recommended doctor opens the
// doctor's page with its own bar, whose back item returns to the search; a
// search for "高血压" lists the kinds found; the doctors' list opens a
// doctor's page; "首页" comes back home. A wheel turn pages the tile grid and
// its dots.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, checkDoctorPage, oneLine, openPage, pageProblems, shots, signInDemoUser, startApplication, tapTile, test,
  typeInto, useBrowser, waitUntil, watchSlides,
} from './support.mjs';

useBrowser();

// Catches a push or a pop mid-slide, the page's movements played five times
// slower: the screen that goes (a line of its text, `leaving`) is still
// drawn, moved aside from where it stood (direction -1: to the left, 1: to
// the right), while the one that comes (`coming`) is drawn beside it, once
// the application is at rest (its drawing no longer says how long it takes
// no touches): the page plays a slide it began to its end, however soon the
// application's next drawing comes, as on a page that draws late.
async function catchSlide(page, act, leaving, coming, direction, shotName) {
  const left = (text) => page.evaluate((t) => {
    const line = [...document.querySelectorAll('#screen .t > .l')].find((l) => l.textContent === t);
    return line ? line.getBoundingClientRect().left : null;
  }, text);
  const before = await left(leaving);
  assert.notEqual(before, null, `"${leaving}" is on the screen`);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Animation.enable');
  await cdp.send('Animation.setPlaybackRate', { playbackRate: 0.2 });
  try {
    await act();
    await page.waitForFunction(([goes, comes, from, way]) => {
      const lines = [...document.querySelectorAll('#screen .t > .l')];
      const gone = lines.find((l) => l.textContent === goes);
      return !document.querySelector('#screen[data-busy]') && gone && lines.some((l) => l.textContent === comes) &&
        (gone.getBoundingClientRect().left - from) * way > 8;
    }, [leaving, coming, before, direction], { timeout: 10000 });
    await page.screenshot({ path: path.join(shots, shotName) });
  } finally {
    await cdp.send('Animation.setPlaybackRate', { playbackRate: 1 });
    await cdp.detach();
  }
}

// Pushes a screen, watching each frame of its slide: the screen it covers
// shows beside it all the way.
async function pushWatched(page, act, shown) {
  const stop = await watchSlides(page);
  await act();
  await shown();
  await page.waitForFunction(() => !document.querySelector('#screen[aria-busy="true"]'));
  const { frames, overNothing } = await stop();
  assert.ok(frames > 0, 'the slide was watched');
  assert.deepEqual(overNothing, [], 'frames of the slide over nothing');
}

test('home: tiles, carousel and doctors; search, a doctor, and back home', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await signInDemoUser(page);

  await screen.getByRole('tab', { name: '首页' }).click();
  for (const tile of ['快咨询', '找医生', '挂号', '去买药', '添加']) await shows(tile);
  await screen.locator('[aria-roledescription="carousel"]').first().waitFor();
  await page.screenshot({ path: path.join(shots, 'home.png') });

  // 找医生 slides over the home tab, which shows beside it throughout.
  const back = screen.getByRole('button', { name: '返回' }).first();
  await pushWatched(page, () => tapTile(page, '找医生'), () => back.waitFor());
  await back.click();
  await shows('快咨询');
  await atRest(page);


  // A wheel turn over the grid pages it, and its dots follow.
  const dots = (label) => screen.getByRole('img', { name: label, exact: true });
  await dots('1 / 2').first().waitFor();
  const tile = await screen.getByText('快咨询', { exact: true }).first().boundingBox();
  await page.mouse.move(tile.x + tile.width / 2, tile.y + tile.height / 2);
  await page.mouse.wheel(120, 0);
  await dots('2 / 2').first().waitFor();
  await page.screenshot({ path: path.join(shots, 'home-grid-page-2.png') });
  await page.mouse.wheel(-120, 0);
  await dots('1 / 2').first().waitFor();
  // The recommended doctors lie below: scroll the list.
  const box = await screen.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height * 0.7);
  await page.mouse.wheel(0, 400);
  await shows('推荐医生');
  await screen.getByText(/李明华/).first().waitFor();

  // The search: "高血压" finds doctors among the kinds.
  await screen.getByRole('button', { name: '搜索', exact: true }).click();
  await shows('热搜');

  // The search screen hides its bar; the doctor's page it opens shows its
  // own, and its back item returns to the search without one. Each slides
  // over the screen it covers or uncovers, which stays drawn beside it.
  await catchSlide(page, () => screen.getByText(/李明华/).first().click(), '热搜', '门诊时间', -1,
    'home-push-mid-slide.png');
  await checkDoctorPage(page, 'home-search-recommended-doctor.png');
  await catchSlide(page, () => screen.getByRole('button', { name: '返回' }).first().click(),
    '门诊时间', '热搜', 1, 'home-pop-mid-slide.png');
  await screen.getByText('医生主页', { exact: true }).waitFor({ state: 'detached' });
  await shows('热搜');
  const field = screen.getByRole('textbox', { name: '搜索医生、疾病、药品、医院', exact: true });
  await typeInto(page, field, '高血压');
  await page.keyboard.press('Enter');
  for (const kind of ['相关医生', '相关疾病', '相关药品', '相关文章']) await shows(kind);
  // A doctor's hospital and department stand either side of a "|" drawn whole.
  await oneLine(page, '|');
  await page.screenshot({ path: path.join(shots, 'home-search.png') });

  // The doctors found, and one doctor's page.
  await screen.getByText('相关医生', { exact: true }).first().click();
  await shows('上拉显示更多数据');
  await pushWatched(page, () => screen.getByText('李明华', { exact: true }).first().click(), () => shows('医生主页'));
  await page.screenshot({ path: path.join(shots, 'home-search-doctor.png') });

  // Back to the list, then home.
  await screen.getByRole('button', { name: '返回' }).first().click();
  await screen.getByRole('button', { name: '首页', exact: true }).click();
  await shows('推荐医生');


  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// The wheel turns a list pushed in as soon as the application takes it,
// however late the page's own timer that ends the slide's rest runs (a page
// whose timers are held back, as a browser holds back those of a tab that
// is not in front): the turn goes by its point over the screen, whatever
// element the pointer lies on while the page still shows the screen moving.
test('the wheel scrolls a list pushed in while the page\'s timers run late', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  await signInDemoUser(page);
  await screen.getByRole('tab', { name: '首页' }).click();
  await screen.getByText('找医生', { exact: true }).first().waitFor();
  await atRest(page);
  // Where a line of the pushed list shows (null while it does not).
  const lineTop = (text) => page.evaluate((t) => {
    const line = [...document.querySelectorAll('#screen .t > .l')]
      .find((l) => l.textContent === t && !l.closest('[inert]'));
    return line ? line.getBoundingClientRect().top : null;
  }, text);
  await page.clock.install();
  try {
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 500));
    await tapTile(page, '找医生');
    await waitUntil('the doctors listed', async () => (await lineTop('青禾市妇幼保健院')) !== null);
    assert.equal(await screen.getAttribute('aria-busy'), 'true', 'the page still shows the screen moving');
    // The application's rest is over.
    await page.waitForTimeout(600);
    const before = await lineTop('青禾市妇幼保健院');
    const box = await screen.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height * 0.6);
    await page.mouse.wheel(0, 200);
    // The page's time on by as long as it gathers a turn (its timers run,
    // late): the one that ends the slide's rest is not due yet.
    await page.clock.runFor(100);
    assert.equal(await screen.getAttribute('aria-busy'), 'true', 'the page still shows the screen moving');
    await waitUntil('the list scrolled', async () => (await lineTop('青禾市妇幼保健院')) < before - 50, 5000);
  } finally {
    await page.clock.resume();
  }
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
