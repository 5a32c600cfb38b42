// The medicine shop in the browser: signed in, "去买药" opens the shop's
// home with its type grid and list; the search bar brings up the search
// page, whose hot word "咳嗽" opens the catalogue of the matching medicines;
// 价格 sorts them, cheapest first; a medicine opens the medicine's screen.
// "维生素C片" is drawn on one line in the home's rows and its detail.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  useBrowser, startApplication, openPage, shots, signInDemoUser, tapTile, waitUntil, pageProblems, oneLine,
} from './support.mjs';

useBrowser();

test('shop: home, the search page, "咳嗽" in the catalogue, sorted by price, a medicine', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`);
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await signInDemoUser(page);

  await screen.getByRole('tab', { name: '首页' }).click();
  await shows('去买药');
  await tapTile(page, '去买药');
  // The home's list: medicines of the everyday kind.
  await shows('维生素C片');
  // The name measured and drawn with the same face stays on one line, in
  // the row and in the medicine's detail.
  await oneLine(page, '维生素C片');
  await page.screenshot({ path: path.join(shots, 'shop-home.png') });
  await screen.getByText('维生素C片', { exact: true }).first().click();
  await shows('药品详情');
  await oneLine(page, '维生素C片');
  await page.screenshot({ path: path.join(shots, 'shop-medicine-vitamin.png') });
  await screen.getByRole('button', { name: 'back_up', exact: true }).first().click();
  await screen.getByText('药品详情', { exact: true }).waitFor({ state: 'detached' });

  // The search bar opens the search page instead of taking the keyboard.
  await screen.getByRole('textbox', { name: '搜索', exact: true }).click();
  await shows('热门搜索');
  await page.screenshot({ path: path.join(shots, 'shop-search.png') });
  await screen.getByText('咳嗽', { exact: true }).first().click();

  // The catalogue of the medicines for a cough.
  await shows('川贝枇杷膏');
  await shows('急支糖浆');
  await page.screenshot({ path: path.join(shots, 'shop-catalogue.png') });
  await screen.getByText('价格', { exact: true }).first().click();
  // Cheapest first: 复方甘草片 at 6.80 now stands above 急支糖浆 at 18.60, which led before.
  await waitUntil('sorted by price', async () => {
    const cheapest = await screen.getByText('6.80', { exact: true }).first().boundingBox();
    const dearer = await screen.getByText('18.60', { exact: true }).first().boundingBox();
    return cheapest && dearer && cheapest.y < dearer.y;
  });
  await page.screenshot({ path: path.join(shots, 'shop-catalogue-price.png') });

  // A medicine opens its detail screen.
  await screen.getByText('复方甘草片', { exact: true }).first().click();
  await screen.getByText('药品详情', { exact: true }).first().waitFor();
  await screen.getByText('加入购物车', { exact: true }).first().waitFor();
  await page.screenshot({ path: path.join(shots, 'shop-medicine.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
