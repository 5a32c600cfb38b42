// The disease lookup in the browser: signed in, the home tab's "查疾病"
// lists the categories and the first one's diseases; a disease opens its
// content sections.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { useBrowser, startApplication, openPage, pageProblems, shots, signInDemoUser } from './support.mjs';

useBrowser();

test('disease lookup: a category, a disease and its sections', async () => {
  const { sim, app, peers } = await startApplication();
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`);
    const screen = page.locator('#screen');
    const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
    await signInDemoUser(page);

    await screen.getByRole('tab', { name: '首页' }).click();
    // "查疾病" is on the tiles' second page: the grid is dragged to it.
    await shows('快咨询');
    const first = await screen.getByText('快咨询', { exact: true }).first().boundingBox();
    const y = first.y + first.height / 2;
    await page.mouse.move(first.x + 250, y);
    await page.mouse.down();
    for (let step = 1; step <= 10; step++) await page.mouse.move(first.x + 250 - step * 25, y);
    await page.mouse.up();
    const tile = screen.getByText('查疾病', { exact: true }).first();
    await tile.waitFor();
    await page.waitForTimeout(1000);
    await tile.click();
    await shows('内科');
    await shows('外科');
    await shows('冠心病');
    await page.screenshot({ path: path.join(shots, 'lookup-diseases.png') });
    await screen.getByText('冠心病', { exact: true }).first().click();

    await shows('概述');
    await shows('冠心病是冠状动脉发生粥样硬化，管腔狭窄或闭塞，导致心肌缺血缺氧或坏死的心脏病。');
    await page.screenshot({ path: path.join(shots, 'lookup-detail.png') });

    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
});
