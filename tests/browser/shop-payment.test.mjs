// Medicine orders in the browser against the demo servers: an order waiting
// in the orders tab is paid at the pharmacy partner's gateway, its page
// shown with the order number and amount; from the order's detail the
// partner's link completes the payment, its link back reaches the
// application's web view, and the detail then shows it paid; a paid order's
// parcel is followed. A completed order's row totals what its detail shows
// paid. Screenshots go to <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, openPage, pageProblems, shots, signInDemoUser, startApplication, test, useBrowser, webPageShows,
} from './support.mjs';

useBrowser();

test('a medicine order is paid at the partner\'s gateway and its parcel followed', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const partner = () => page.frameLocator('iframe[data-web]');
  await signInDemoUser(page);

  // The orders tab opens on the medicine orders to pay: "去支付" of the
  // first brings the partner's page.
  await screen.getByRole('tab', { name: '订单' }).click();
  await shows('复方丹参片');
  await button('去支付').first().click();
  await partner().getByText('订单号：M2016060101').waitFor();
  await partner().getByText('金额：¥46.50').waitFor();
  assert.equal(await screen.getByRole('tab').count(), 0, 'the tab\'s bar stays with the tab');
  await page.screenshot({ path: path.join(shots, 'shop-partner-page.png') });

  // Back on the tab, the order's detail: its rows and "去结算".
  await button('返回').click();
  await screen.getByText('复方丹参片', { exact: true }).first().click();
  await shows('订单详情');
  await shows('M2016060101');
  await shows('¥ 46.5');
  await page.screenshot({ path: path.join(shots, 'shop-order-detail.png') });
  await button('去结算').click();
  await partner().getByText('订单号：M2016060101').waitFor();

  // The partner's link completes the payment; back on the detail the order
  // shows paid. The page slides in first: a click inside the frame is placed
  // in the frame's own document, which does not see the frame move, and one
  // made while it moves reaches nothing.
  await atRest(page);
  await partner().getByText('确认支付').click();
  await webPageShows(page, '支付成功');
  await page.screenshot({ path: path.join(shots, 'shop-partner-paid.png') });
  // The link back to the shop goes through the application's web view, as
  // on the phone: it sees the return page, confirms the payment with its
  // server and loads the page itself.
  const frame = page.locator('iframe[data-web]');
  await atRest(page);
  await partner().getByText('返回商户').click();
  await webPageShows(page, '支付完成');
  assert.match(await frame.getAttribute('data-url'), /\/ehaoyaopay\/pay_return\.jsp\?orderSn=M2016060101$/);
  assert.match(await frame.getAttribute('src'), /^\/page\/[0-9a-f]{32}$/);
  await page.screenshot({ path: path.join(shots, 'shop-partner-returned.png') });
  await atRest(page);
  await button('返回').click();
  await shows('已支付');

  // A paid order's parcel: "查看物流" under "已付款".
  await button('返回').click();
  await screen.getByText('已付款', { exact: true }).click();
  await button('查看物流').first().click();
  await shows('物流详情');
  await shows('顺丰速运');
  await shows('【药房仓库】顺丰速运已收取快件');
  await page.screenshot({ path: path.join(shots, 'shop-logistics.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('a completed medicine order\'s row totals what its detail shows paid', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await signInDemoUser(page);

  // 已完成 → M2016060404: two 60.00 packs, 120.00 from 100 on carries no freight.
  await screen.getByRole('tab', { name: '订单' }).click();
  await shows('复方丹参片');
  await button('已完成').click();
  await shows('钙尔奇D片');
  await shows('合计:￥120.00（含运费￥0.0）');
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'shop-completed-row.png') });
  await screen.getByText('钙尔奇D片', { exact: true }).first().click();
  await shows('订单详情');
  await shows('M2016060404');
  await shows('¥0.0');
  await shows('¥ 120.0');
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'shop-completed-detail.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
