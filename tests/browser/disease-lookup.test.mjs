// The disease lookup in the browser: signed in, the home tab's "查疾病"
// lists the categories and the first one's diseases; a disease opens its
// content sections.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  openPage, pageProblems, shots, signInDemoUser, startApplication, tapSecondPageTile, test, useBrowser,
} from './support.mjs';

useBrowser();

test('disease lookup: a category, a disease and its sections', async () => {
  const { sim, app, peers } = await startApplication();
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
    await signInDemoUser(page);

    await screen.getByRole('tab', { name: '首页' }).click();
    await tapSecondPageTile(page, '查疾病');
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
