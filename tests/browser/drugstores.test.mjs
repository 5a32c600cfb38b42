// The drugstore finder in the browser: signed in, the finder shows the demo's
// drugstores around the demo position as numbered markers and cards; the
// list shows them with their phone buttons, and "看位置" goes back to the map.
// Opened by the run option, the finder hides the root tab bar as from the
// home tile.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  openPage, pageProblems, restartApplication, shots, signInDemoUser, startApplication, test, useBrowser,
} from './support.mjs';

useBrowser();

test('signed in, the drugstores show on the map, in the strip and as a list', async () => {
  const started = await startApplication();
  let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
  await signInDemoUser(page);

  // Started again with the same home: the finder is on top.
  const { app, peers, sim } = await restartApplication(started, {
    QELVORA_APP_OPENSCREEN: 'QVKFindDrugStoreViewController',
  });
  await page.close();
  page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await shows('1、仁心大药店(人民路店)');
  // Opened this way too, the root tabs' bar is gone from over the strip.
  assert.equal(await screen.getByRole('tab').count(), 0);
  // The markers' numbers are drawn over their pictures.
  await screen.locator('svg text', { hasText: /^12$/ }).first().waitFor();
  await page.screenshot({ path: path.join(shots, 'drugstores-map.png') });

  await screen.getByRole('button', { name: '列表', exact: true }).click();
  await shows('看位置');
  await shows('电话');
  await page.screenshot({ path: path.join(shots, 'drugstores-list.png') });
  // The first drugstore's own row: the page lists the rows in no set order.
  await screen.locator('.v.cell').filter({ hasText: '1、仁心大药店(人民路店)' })
    .getByRole('button', { name: '看位置', exact: true }).click({ force: true });
  await shows('1、仁心大药店(人民路店)');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
