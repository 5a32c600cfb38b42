// A person at a desktop: in a small window, or one zoomed to 200 %, the
// whole phone shows and a pushed screen's back button is in reach; a home
// tile held down enters edit mode while the button is still down and
// follows the pointer to its new place; a slow trackpad scroll, in small
// steps, turns a date wheel.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  useBrowser, startApplication, openPage, shots, signInDemoUser, pageProblems, atRest, waitUntil, tapTile,
} from './support.mjs';

useBrowser();

async function walk(body) {
  const { sim, app, peers } = await startApplication();
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`);
    const screen = page.locator('#screen');
    const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
    await body({ page, screen, shows });
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
}

test('in a small or zoomed window the phone shows whole and the back button is in reach', () => walk(async ({
  page, screen, shows,
}) => {
  await tapTile(page, '找医生');
  const back = screen.getByRole('button', { name: 'back_up' }).first();
  // A 1280 × 500 window, and a 1280 × 940 one at 200 %, which lays the page
  // out in 640 × 470.
  for (const [width, height] of [[1280, 500], [640, 470], [480, 760]]) {
    await page.setViewportSize({ width, height });
    await waitUntil('the phone fitted', async () => {
      const phone = await page.locator('main.phone').boundingBox();
      return phone.y >= 0 && phone.y + phone.height <= height && phone.x >= 0 && phone.x + phone.width <= width;
    }, 5000);
    const box = await back.boundingBox();
    assert.ok(box.y >= 0 && box.y + box.height <= height, `the back button in a ${width} × ${height} window`);
    await page.screenshot({ path: path.join(shots, `desktop-window-${width}x${height}.png`) });
  }
  await page.setViewportSize({ width: 1280, height: 500 });
  await atRest(page);
  await back.click();
  await shows('推荐医生');
  assert.deepEqual(await pageProblems(page), []);
}));

test('a home tile held down follows the pointer to its new place', () => walk(async ({ page, screen, shows }) => {
  await shows('快咨询');
  await atRest(page);
  const title = (text) => screen.getByText(text, { exact: true }).first();
  const from = await title('快咨询').boundingBox();
  const to = await title('健康资讯').boundingBox();
  // The icon stands above its title.
  const start = { x: from.x + from.width / 2, y: from.y - 20 };
  const end = { x: to.x + to.width / 2, y: to.y - 20 };
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  // Edit mode comes while the button is still down: the badges show.
  await screen.getByRole('button', { name: /^deletbutton/ }).first().waitFor();
  await page.screenshot({ path: path.join(shots, 'desktop-tile-pressed.png') });
  await page.mouse.move(end.x, end.y, { steps: 10 });
  await waitUntil('the tile under the pointer', async () => {
    const now = await title('快咨询').boundingBox();
    return Math.abs(now.x + now.width / 2 - end.x) < 4 && Math.abs(now.y - 20 - end.y) < 4;
  }, 5000);
  await page.screenshot({ path: path.join(shots, 'desktop-tile-held.png') });
  await page.mouse.up();
  // Let go, it sits in the slot it was held over.
  await waitUntil('the tile in its new slot', async () => {
    const now = await title('快咨询').boundingBox();
    return Math.abs(now.x - to.x) < 1 && Math.abs(now.y - to.y) < 1;
  }, 5000);
  await page.screenshot({ path: path.join(shots, 'desktop-tile-moved.png') });
  assert.deepEqual(await pageProblems(page), []);
}));

test('a slow trackpad scroll in small steps turns a date wheel', () => walk(async ({ page, screen, shows }) => {
  await signInDemoUser(page);
  await screen.getByText('家庭成员', { exact: true }).click();
  await screen.getByText('+ 添加成员', { exact: true }).click();
  await screen.getByRole('button', { name: '请输入', exact: true }).click();
  const month = screen.getByText(/^\d\d月$/).first();
  await month.waitFor();
  await month.hover();
  const before = await month.innerText();
  const up = before === '12月';
  // Steps of 3 pixels, each sent alone: less than a tenth of a row.
  for (let i = 0; i < 24; i++) {
    await page.mouse.wheel(0, up ? -3 : 3);
    await page.waitForTimeout(80);
  }
  await waitUntil('the month turned', async () => (await month.innerText()) !== before, 5000);
  await page.screenshot({ path: path.join(shots, 'desktop-slow-wheel.png') });
  assert.deepEqual(await pageProblems(page), []);
}));
