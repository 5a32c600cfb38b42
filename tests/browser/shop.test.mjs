// The shop in the browser: signed in, a medicine found by the home search
// opens its detail, "加入购物车" confirms and counts it, the parameters page
// shows its lists, and the cart holds the medicine with its total.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { useBrowser, startApplication, openPage, shots, signInDemoUser, typeInto } from './support.mjs';

useBrowser();

test('shop: a medicine from the search, into the cart, and the cart', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`);
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await signInDemoUser(page);

  await screen.getByRole('tab', { name: '首页' }).click();
  await screen.getByRole('button', { name: '搜索', exact: true }).click();
  await shows('热搜');
  const field = screen.getByRole('textbox', { name: '搜索医生、疾病、药品、医院', exact: true });
  await typeInto(page, field, '高血压');
  await page.keyboard.press('Enter');
  await shows('相关药品');
  await screen.getByText('相关药品', { exact: true }).first().click();
  await screen.getByText('硝苯地平缓释片', { exact: true }).first().click();

  // The detail: name and price, then one piece into the cart.
  await shows('药品详情');
  await shows('18.50');
  await shows('规格参数');
  await page.screenshot({ path: path.join(shots, 'shop-detail.png') });
  await screen.getByRole('button', { name: '加入购物车', exact: true }).click();
  await shows('加入购物车成功！');
  await shows('4');
  await page.screenshot({ path: path.join(shots, 'shop-added.png') });

  // The parameters page.
  await screen.getByText('规格参数', { exact: true }).first().click();
  await shows('药品参数');
  await shows('规格：10mg×30片');
  await screen.getByRole('button', { name: '药品说明', exact: true }).click();
  await shows('禁忌：对本品过敏者禁用');
  await page.screenshot({ path: path.join(shots, 'shop-parameters.png') });

  // The cart: the demo's two lines and the new one, all checked.
  await screen.getByRole('button', { name: '购物车', exact: true }).first().click();
  await shows('去结算');
  await shows('硝苯地平缓释片');
  await shows('维生素C片');
  await shows('40.0');
  await page.screenshot({ path: path.join(shots, 'shop-cart.png') });

  assert.deepEqual(page.problems, []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
