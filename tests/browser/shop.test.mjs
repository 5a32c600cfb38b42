// The shop in the browser: signed in, a medicine found by the home search
// opens its detail, "加入购物车" confirms and counts it, the parameters page
// shows its lists, and the cart holds the medicine with its total. The cart
// is checked out: a new address made with the area picker is chosen, the
// order submitted, and "去结算" brings the pharmacy partner's page with the
// order's number and amount. Paid there, back on the form its button shows
// the order, paid.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  answerAlert, atRest, openMedicineFromSearch, openPage, pageProblems, shots, signInDemoUser, startApplication,
  tapUntilShown, test, typeInto, useBrowser, webPageShows,
} from './support.mjs';

useBrowser();

test('shop: a medicine from the search, into the cart, ordered and paid at the partner', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const partner = () => page.frameLocator('iframe[data-web]');
  await signInDemoUser(page);

  await openMedicineFromSearch(page, '高血压', '硝苯地平缓释片');

  // The detail: name and price, then one piece into the cart.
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

  // Checkout: the order form with the three lines, 40.0 and 8.0 freight.
  await tapUntilShown(button('去结算'), screen.getByText('选择收货地址', { exact: true }));
  await shows('提交订单');
  await shows('48.0');
  await page.screenshot({ path: path.join(shots, 'shop-order-form.png') });

  // A new address: the area from the picker's wheels (广东 广州 天河区).
  await tapUntilShown(screen.getByText('选择收货地址', { exact: true }), button('+ 添加地址'));
  await shows('王小明');
  await tapUntilShown(button('+ 添加地址'), button('请选择地区'));
  await typeInto(page, screen.getByRole('textbox', { name: '请输入收货人姓名', exact: true }), '李华');
  await typeInto(page, screen.getByRole('textbox', { name: '请输入收货人手机号', exact: true }), '13912345678');
  await tapUntilShown(button('请选择地区'), button('北京 通州'));
  const province = screen.getByLabel('下一项', { exact: true }).first();
  for (const next of ['上海 浦东新区', '天津 和平', '广东 广州 天河区']) await tapUntilShown(province, button(next));
  await page.screenshot({ path: path.join(shots, 'shop-area-picker.png') });
  await typeInto(page, screen.getByRole('textbox', { name: '请输入收货人详细地址', exact: true }), '天河路 385 号');
  await button('收起键盘').click();
  await screen.locator('.keyboard').waitFor({ state: 'detached' });
  await button('保存').click();
  await answerAlert(page, '保存成功', '确定');

  // The list holds it; chosen, it fills the form's address row.
  await shows('广东 广州 天河区 天河路 385 号');
  await page.screenshot({ path: path.join(shots, 'shop-addresses.png') });
  await tapUntilShown(screen.getByText('李华', { exact: true }).first(), button('提交订单'));
  await shows('广东 广州 天河区 天河路 385 号');
  await page.screenshot({ path: path.join(shots, 'shop-order-address.png') });

  // Submitted, the order's detail offers "去结算": the partner's page shows
  // its number and amount.
  await button('提交订单').click();
  await shows('订单详情');
  const number = screen.getByText(/^M\d{11}$/).first();
  await number.waitFor();
  const orderNo = await number.textContent();
  await shows('¥ 48.0');
  await page.screenshot({ path: path.join(shots, 'shop-order-detail-new.png') });
  await button('去结算').click();
  await partner().getByText(`订单号：${orderNo}`).waitFor();
  await partner().getByText('金额：¥48.00').waitFor();
  await page.screenshot({ path: path.join(shots, 'shop-order-partner.png') });

  // Paid, and back past the detail: the form says its order went and shows
  // it again, paid.
  await atRest(page);
  await partner().getByText('确认支付').click();
  await webPageShows(page, '支付成功');
  await button('返回').click();
  await shows('已支付');
  await button('返回').click();
  await button('查看订单').click();
  await shows('订单详情');
  await shows('已支付');
  await page.screenshot({ path: path.join(shots, 'shop-order-form-paid.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
