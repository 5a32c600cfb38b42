// The medicine shop in the browser: signed in, "去买药" opens the shop's
// home with its type grid and list; the search bar brings up the search
// page, whose hot word "咳嗽" opens the catalogue of the matching medicines;
// 价格 sorts them, cheapest first; a medicine opens the medicine's screen.
// The shop's screens hide the tab bar: the home's last row shows whole.
// "维生素C片" is drawn on one line in the home's rows and its detail.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, oneLine, openPage, pageProblems, shots, signInDemoUser, startApplication, tapTile, test, useBrowser,
  waitUntil,
} from './support.mjs';

useBrowser();

test('shop: home, the search page, "咳嗽" in the catalogue, sorted by price, a medicine', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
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
  // Its back item, at the bar's left end.
  const bar = await screen.boundingBox();
  await atRest(page);
  await page.mouse.click(bar.x + 20, bar.y + 42);
  await screen.getByText('药品详情', { exact: true }).waitFor({ state: 'detached' });

  // Scrolled to its end, the list's last row stands above the screen's
  // bottom edge and under no tab bar.
  await screen.getByRole('tablist').waitFor({ state: 'hidden' });
  await atRest(page);
  const everyday = ['维生素C片', '钙尔奇D片', '蒙脱石散', '川贝枇杷膏', '复方甘草片', '盐酸氨溴索口服溶液',
    '右美沙芬愈创甘油醚糖浆', '感冒清热颗粒', '藿香正气水', '健胃消食片', '云南白药气雾剂', '碘伏消毒液',
    '医用创可贴', '复方氨酚烷胺片'];
  const lastRow = async () => {
    let last = null;
    for (const name of everyday) {
      const found = screen.getByText(name, { exact: true });
      if (!(await found.count())) continue;
      const box = await found.first().boundingBox();
      if (box && (!last || box.y > last.y)) last = box;
    }
    return last;
  };
  const first = await screen.getByText('维生素C片', { exact: true }).first().boundingBox();
  await page.mouse.move(first.x + first.width / 2, first.y + first.height / 2);
  for (let turn = 0, before = null; turn < 12; turn++) {
    await page.mouse.wheel(0, 600);
    await new Promise((r) => setTimeout(r, 400));
    const now = await lastRow();
    if (before && now && now.y === before.y) break;
    before = now;
  }
  const last = await lastRow();
  const edge = await screen.boundingBox();
  assert.ok(last && last.y + last.height <= edge.y + edge.height, 'the last row shows whole');
  await page.screenshot({ path: path.join(shots, 'shop-home-end.png') });

  // The search bar opens the search page instead of taking the keyboard.
  await screen.getByRole('textbox', { name: '搜索', exact: true }).click();
  await shows('热门搜索');
  await page.screenshot({ path: path.join(shots, 'shop-search.png') });
  await screen.getByText('咳嗽', { exact: true }).first().click();

  // The catalogue of the medicines for a cough.
  await shows('川贝枇杷膏');
  await shows('急支糖浆');
  await screen.getByRole('tablist').waitFor({ state: 'hidden' });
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
