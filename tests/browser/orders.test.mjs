// Orders in the browser against the demo servers: the doctor's page opens
// the appointment form with the doctor's portrait and stars; from the page a
// free-clinic question is ordered and listed as paid in the orders tab; a
// phone consultation waiting there is paid with Qel币, a coupon and the
// Alipay face, and then listed as paid; an unpaid order of the records is
// paid through the WeChat face; a payment the Alipay face accepted without
// telling the server is being confirmed, never said paid nor offered again;
// nor is one whose application was killed while the wallet paid, while one
// killed with the wallet's pad up, or whose wallet server reset the
// connection before answering, is payable again at once; a stream of clicks
// at one spot from a pay choice pays nothing, the wallet paying only after
// its password, which five wrong tries lock for a while.
// Screenshots go to <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, demoPayPassword, killAndRestart, openPage, pageProblems, posts, screenText, shots, signInDemoUser,
  startApplication, test, typeInto, typePaymentPassword, useBrowser, waitUntil, whenStill,
} from './support.mjs';

useBrowser();

// The demo records' unpaid picture-and-text question, first in "待付款".
const unpaidQuestion = '最近血压偏高，早上头晕。';
// The demo's phone consultation waiting for payment, 50.00, further down "待付款".
const phoneQuestion = '血压一直偏高，想电话咨询用药。';

// What a person does on the page: buttons, texts, alerts and scrolling.
function on(page) {
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const answerAlert = async (message, choice) => {
    const alert = screen.getByRole('alertdialog').filter({ hasText: message });
    await alert.waitFor();
    await alert.getByRole('button', { name: choice }).click();
    await alert.waitFor({ state: 'detached' });
  };
  // The orders tab, on its consultation orders.
  const consultOrders = async () => {
    await screen.getByRole('tab', { name: '订单' }).click();
    await shows('去买药');
    await screen.getByText('咨询订单', { exact: true }).click();
  };
  // Turns the wheel over the screen until the text shows and stands still,
  // on the screen at rest (a screen that slides away still shows its texts
  // meanwhile): a turn still on its way moves it, and a click lands on what
  // comes there next; a list read again meanwhile starts from its top.
  const scrollTo = async (text) => {
    await atRest(page);
    const box = await screen.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const target = screen.getByText(text, { exact: true }).first();
    for (let i = 0; i < 12; ++i) {
      if ((await target.count()) > 0 && (await whenStill(target, 1000))) return;
      await page.mouse.wheel(0, 300);
      await page.waitForTimeout(300);
    }
    await shows(text);
  };
  // From the orders tab's consultation orders, the phone consultation
  // waiting for payment, 50.00, opened on its order screen.
  const openPhoneOrderToPay = async () => {
    await consultOrders();
    // The segment "待付款" (a button; a row's status may read the same and comes first on the page).
    await button('待付款').click();
    await scrollTo(phoneQuestion);
    await screen.getByText(phoneQuestion, { exact: true }).click();
    await shows('订单详情');
    await shows('￥50.00');
  };
  return { screen, button, shows, answerAlert, scrollTo, consultOrders, openPhoneOrderToPay };
}

// A payment the wallet accepted and the server does not know yet: the
// overlay says it is being confirmed, the alert says where to look, and the
// order is neither said paid or failed nor offered for payment again.
async function beingConfirmed(page, shotName) {
  const { button, shows, answerAlert } = on(page);
  await shows('支付结果确认中');
  await page.screenshot({ path: path.join(shots, `${shotName}-confirming.png`) });
  await answerAlert('支付结果确认中，请稍后在“订单”中查看', '确定');
  await shows('确认中');
  assert.equal(await button('去结算').count(), 0);
  assert.doesNotMatch(await screenText(page), /成功|失败/);
  await page.screenshot({ path: path.join(shots, `${shotName}-unconfirmed.png`) });
}

// On the order screen: Qel币 on, then the 10 coupon chosen and saved.
async function qelbiAndCoupon(page, afterQelbi, afterCoupon) {
  const { screen, button, shows } = on(page);
  await button('使用积分抵扣').click();
  await shows(afterQelbi);
  await screen.getByText('优惠方式', { exact: true }).click();
  await screen.getByText('优惠券', { exact: true }).first().click();
  await screen.getByText('有效期至2030-12-31', { exact: true }).click();
  await button('保存').click();
  await shows(afterCoupon);
}

test('an order from the doctor page is listed; one waiting is paid with discounts and Alipay', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows, answerAlert, scrollTo, consultOrders } = on(page);
  await signInDemoUser(page);

  // The doctor's page, and the picture-and-text form.
  await screen.getByText('消息', { exact: true }).click();
  await screen.getByText('医生提醒您复诊', { exact: true }).click();
  await shows('医生主页');

  // The appointment form's doctor row: portrait, and the stars under it.
  await screen.getByText('预约加号', { exact: true }).first().click();
  await shows('填写预约挂号');
  await atRest(page);
  const doctorRow = screen.locator('.cell').filter({ hasText: '李明华' }).first();
  const row = await doctorRow.boundingBox();
  const pictures = await doctorRow.locator('.v.image:has(> img.pic)').evaluateAll((views) => views.map((v) => {
    const r = v.getBoundingClientRect();
    const img = v.querySelector('img.pic');
    return { x: r.x, y: r.y, width: r.width, height: r.height, loaded: img.complete && img.naturalWidth > 0 };
  }));
  const at = (x, y) => pictures.find((p) => Math.abs(p.x - row.x - x) < 1 && Math.abs(p.y - row.y - y) < 1);
  assert.ok(at(10, 10)?.loaded && at(10, 10).width === 43, `the portrait: ${JSON.stringify({ row, pictures })}`);
  assert.ok(at(10, 59)?.loaded, `the stars under it: ${JSON.stringify({ row, pictures })}`);
  await page.screenshot({ path: path.join(shots, 'orders-appointment-form.png') });
  await button('返回').click();
  await shows('医生主页');
  await screen.getByText('图文咨询', { exact: true }).first().click();
  await shows('填写图文咨询');
  await typeInto(page, screen.getByRole('textbox').first(), '最近心慌气短');
  await screen.getByRole('button', { name: '收起键盘' }).click();
  await screen.locator('.keyboard').waitFor({ state: 'detached' });
  await button('提交订单').click();

  // The doctor offers a free clinic: the order is made paid.
  await shows('订单详情');
  await shows('义诊');
  await shows('已付金额');
  await page.screenshot({ path: path.join(shots, 'orders-free-clinic.png') });

  // Back to the root, then the orders tab: the question is under "已付款".
  await button('返回').click();
  await consultOrders();
  await screen.getByText('已付款', { exact: true }).click();
  await shows('最近心慌气短');
  await page.screenshot({ path: path.join(shots, 'orders-tab-free-clinic.png') });

  // The phone consultation waiting for payment, 50.00: Qel币 12 and the
  // 10 coupon leave 28.00, paid through the Alipay face.
  await screen.getByText('待付款', { exact: true }).click();
  await scrollTo(phoneQuestion);
  // A phone consultation's row opens its order screen.
  await screen.getByText(phoneQuestion, { exact: true }).click();
  await shows('订单详情');
  await shows('￥50.00');
  await qelbiAndCoupon(page, '￥38.00', '￥28.00');
  await page.screenshot({ path: path.join(shots, 'orders-discounts.png') });
  await button('去结算').click();
  await button('支付宝支付').click();
  await shows('支付宝');
  await shows('咨询费用');
  await shows('￥28.00');
  await page.screenshot({ path: path.join(shots, 'orders-alipay-face.png') });
  await typePaymentPassword(page);
  await button('确认付款').click();
  await answerAlert('亲，您已支付成功！', '确定');
  await shows('申请退费');
  // The pay sheet that closed is out of reach: none of its buttons is in
  // the Tab order.
  await atRest(page);
  const tabbable = await page.evaluate(() => [...document.querySelectorAll('#screen [tabindex]')]
    .filter((e) => e.tabIndex >= 0 && !e.closest('[inert]')).map((e) => e.textContent));
  assert.deepEqual(tabbable.filter((t) => /支付宝支付|微信支付/.test(t)), []);

  // Back on the tab, the order is now under "已付款".
  await button('返回').click();
  await screen.getByText('已付款', { exact: true }).click();
  await scrollTo(phoneQuestion);
  await page.screenshot({ path: path.join(shots, 'orders-tab-paid.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('an order of the records is paid with Qel币, a coupon and the WeChat face', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows, answerAlert, consultOrders } = on(page);
  await signInDemoUser(page);

  // The orders tab; the records' unpaid picture-and-text question, 30.00.
  await consultOrders();
  // The newest unpaid order of the records, first in "待付款".
  const question = unpaidQuestion;
  await shows(question);
  await page.screenshot({ path: path.join(shots, 'orders-tab-to-pay.png') });
  await screen.locator('.cell').filter({ hasText: question }).getByRole('button', { name: '去支付' }).click();
  await shows('订单详情');
  await shows('￥30.00');

  // Qel币 12 and the 10 coupon leave 8.00, paid through the WeChat face.
  await qelbiAndCoupon(page, '￥18.00', '￥8.00');
  await button('去结算').click();
  // The pay sheet holds the focus as an alert does: Tab goes round its rows,
  // never to the order behind its dim.
  await button('微信支付').waitFor();
  await atRest(page);
  for (let i = 0; i < 4; i++) {
    await page.keyboard.press('Tab');
    assert.ok(await page.evaluate(() => !!document.activeElement.closest('#screen [aria-modal="true"]')),
      `Tab ${i + 1} stays on the pay sheet`);
  }
  await button('微信支付').click();
  await button('确认支付').waitFor();
  await page.screenshot({ path: path.join(shots, 'orders-wechat-face.png') });
  await typePaymentPassword(page);
  await button('确认支付').click();
  // The order screen asks the server, which WeChat Pay told, before it says paid.
  await answerAlert('亲，您已支付成功！', '确定');
  await shows('申请退费');

  // Back on the tab, the order is now under "已付款".
  await button('返回').click();
  await screen.getByText('已付款', { exact: true }).click();
  await shows('孩子咳嗽三天，夜里加重，需要用药吗？');  // the first paid order of the records
  await shows(question);
  await page.screenshot({ path: path.join(shots, 'orders-tab-wechat-paid.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('a payment Alipay accepted without telling the server is being confirmed, never paid, never offered again', async () => {
  // The wallet says "9000" though its notice to the product server is lost.
  const { sim, app, peers } = await startApplication({ QELVORA_ALIPAY_NOTICEFAULT: 'dropped' });

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { button, shows, scrollTo, openPhoneOrderToPay } = on(page);
  await signInDemoUser(page);
  await openPhoneOrderToPay();
  await button('去结算').click();
  await button('支付宝支付').click();
  await shows('咨询费用');
  await typePaymentPassword(page);
  await button('确认付款').click();

  // Asking the server: the overlay says so and the order offers no payment.
  await beingConfirmed(page, 'orders-alipay');

  // The order is still unpaid on the server: listed under "待付款".
  await button('返回').click();
  await button('待付款').click();
  await scrollTo(phoneQuestion);

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('a WeChat payment whose notice the server never heard is being confirmed, never failed, never offered again', async () => {
  // WeChat Pay takes the payment, but its notice to the product server is lost.
  const { sim, app, peers } = await startApplication({ QELVORA_WECHATPAY_NOTICEFAULT: 'dropped' });

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows, answerAlert, consultOrders } = on(page);
  await signInDemoUser(page);
  await consultOrders();
  const question = unpaidQuestion;
  await shows(question);
  await screen.locator('.cell').filter({ hasText: question }).getByRole('button', { name: '去支付' }).click();
  await shows('订单详情');
  await shows('￥30.00');
  await button('去结算').click();
  await button('微信支付').click();
  await typePaymentPassword(page);
  await button('确认支付').click();

  // The user has paid: the order is being confirmed, not failed, and offers no payment.
  await beingConfirmed(page, 'orders-wechat');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// Quick clicks, as a person's fingers make them, at the middle of a control:
// each 0.4 s (or `every` ms) after the last, at the same spot whatever
// comes there.
async function clicksAt(page, control, count, every = 400) {
  const box = await control.boundingBox();
  for (let i = 0; i < count; ++i) {
    if (i) await page.waitForTimeout(every);
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }
}

test('quick clicks on 支付宝支付 and 确认付款 against a slow server pay the order once, and nothing then offers to pay it', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows, answerAlert, openPhoneOrderToPay } = on(page);
  await signInDemoUser(page);
  await openPhoneOrderToPay();

  // The product server answers 2 s late from here on: the wallet's notice
  // to it, the application's asks and its reload.
  proxies.product.set({ mode: 'delay', ms: 2000 });
  await button('去结算').click();
  await whenStill(button('支付宝支付'));
  await clicksAt(page, button('支付宝支付'), 2);
  // The wallet's page comes once the sheet has gone, so the second click
  // finds it moving and pays nothing: the person reads what is paid first.
  await shows('咨询费用');
  await atRest(page);
  assert.equal(await button('确认付款').count(), 1, 'the wallet waits for its 确认付款');
  const notices = () => proxies.product.seen.filter((line) => line.startsWith('POST /duveded/pay/notify_mob_url.jsp'));
  assert.equal(notices().length, 0, 'nothing paid by the double click');
  // A triple click on the wallet's button pays no more than once.
  await typePaymentPassword(page);
  await clicksAt(page, button('确认付款'), 3);

  // Paid, said once, with no word of a failure; behind the alert, the
  // order offers no payment while its reload is on the way.
  const paid = screen.getByRole('alertdialog').filter({ hasText: '亲，您已支付成功！' });
  await paid.waitFor({ timeout: 30000 });
  assert.equal(await button('去结算').count(), 0);
  assert.doesNotMatch(await screenText(page), /失败/);
  await page.screenshot({ path: path.join(shots, 'orders-quick-clicks-paid.png') });
  await answerAlert('亲，您已支付成功！', '确定');
  await shows('申请退费', 30000);
  assert.equal(await screen.getByRole('alertdialog').count(), 0);
  await shows('订单详情');

  // The product server heard one payment of the order.
  assert.equal(notices().length, 1);

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('a stream of clicks at one spot from 微信支付 or 支付宝支付 pays nothing; a wrong password is said, the right one pays once', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows, answerAlert, openPhoneOrderToPay } = on(page);
  await signInDemoUser(page);
  await openPhoneOrderToPay();
  const notices = () => proxies.product.seen.filter((line) => line.startsWith('POST /duveded/pay/notify_mob_url.jsp'));
  const bullets = screen.getByText('●', { exact: true });

  // A click every 0.5 s from 微信支付, every 0.35 s from 支付宝支付: the
  // wallet comes under the point, another application's page, and takes
  // none of the stream's clicks on a key of its pad; its confirm lies on
  // none of the keys.
  for (const [choice, every, confirm] of [['微信支付', 500, '确认支付'], ['支付宝支付', 350, '确认付款']]) {
    await button('去结算').click();
    await whenStill(button(choice));
    await clicksAt(page, button(choice), 16, every);
    await atRest(page);
    await page.waitForTimeout(500);
    assert.equal(await bullets.count(), 0, `the stream from ${choice} pressed no key`);
    assert.equal(await button(confirm).count(), 1, `the stream from ${choice} never pressed ${confirm}`);
    await page.screenshot({ path: path.join(shots, `orders-stream-${every}.png`) });
    if (choice === '微信支付') {
      await button('取消').click();
      await answerAlert('支付失败', '确定');
    }
  }
  assert.equal(notices().length, 0, 'nothing paid by the streams');

  // A wrong password is said and pays nothing; the right one pays once.
  const right = demoPayPassword();
  await typePaymentPassword(page, { password: right.slice(0, 5) + String((Number(right[5]) + 1) % 10), clicks: true });
  await button('确认付款').click();
  await shows('支付密码错误，还可以输入4次');
  assert.equal(await bullets.count(), 0, 'the digits cleared');
  await page.screenshot({ path: path.join(shots, 'orders-wallet-wrong-password.png') });
  await typePaymentPassword(page);
  await button('确认付款').click();
  await answerAlert('亲，您已支付成功！', '确定');
  await shows('申请退费');
  assert.equal(notices().length, 1, 'paid once');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('killed while the wallet pays, the application offers the order neither for payment nor for cancelling', async () => {
  const started = await startApplication({}, { proxied: true });
  let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
  let { screen, button, shows, openPhoneOrderToPay } = on(page);
  await signInDemoUser(page);
  await openPhoneOrderToPay();

  // The wallet's notice to the product server is held on the way: the
  // wallet's page stays at 付款中….
  started.proxies.product.set({ mode: 'stall', match: 'notify_mob_url' });
  await button('去结算').click();
  await button('支付宝支付').click();
  await shows('咨询费用');
  await typePaymentPassword(page);
  await button('确认付款').click();
  await shows('付款中…');
  await page.screenshot({ path: path.join(shots, 'orders-killed-while-paying.png') });

  // The same home, started again: the order waits for its server's word.
  let again;
  ({ again, page } = await killAndRestart(started, page));
  try {
    ({ screen, button, shows } = on(page));
    const { consultOrders, scrollTo } = on(page);
    await consultOrders();
    await button('待付款').click();
    await scrollTo(phoneQuestion);
    const row = screen.locator('.cell').filter({ hasText: phoneQuestion });
    await row.getByText('支付结果确认中', { exact: true }).waitFor();
    assert.equal(await row.getByRole('button', { name: '去支付' }).count(), 0);
    assert.equal(await row.getByRole('button', { name: '取消订单' }).count(), 0);
    await page.screenshot({ path: path.join(shots, 'orders-killed-row.png') });

    await screen.getByText(phoneQuestion, { exact: true }).click();
    await shows('订单详情');
    await shows('确认中');
    assert.equal(await button('去结算').count(), 0);
    await page.screenshot({ path: path.join(shots, 'orders-killed-order.png') });
    // Its server asked again and not knowing yet: where to look, never a failure.
    const { answerAlert } = on(page);
    await answerAlert('支付结果确认中，请稍后在“订单”中查看', '确定');
    await shows('确认中');
    assert.equal(await button('去结算').count(), 0);
    assert.doesNotMatch(await screenText(page), /成功|失败/);

    // One bill, one trade: the wallet was asked to pay the order once (its
    // notice, held, may have been sent again meanwhile, as a wallet does).
    assert.equal(posts(started.proxies.product, 'orderPay/addPayList/'), 1, 'one bill');
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    again.app.kill('SIGTERM');
    again.peers.kill('SIGTERM');
  }
});

// The pay sheet's Alipay choice, from the order screen, up to the wallet's
// page showing what will be paid, the password typed.
async function toTheAlipayPad(page, password) {
  const { button, shows } = on(page);
  await button('去结算').click();
  await whenStill(button('支付宝支付'));
  await button('支付宝支付').click();
  await shows('咨询费用');
  await typePaymentPassword(page, password === undefined ? {} : { password, clicks: false });
}

// The notices of payment the product server heard.
const noticesOf = (proxy) => proxy.seen.filter((line) => line.startsWith('POST /duveded/pay/notify_mob_url.jsp'));

test('killed with the wallet\'s pad up, the order is payable again at once after the restart', async () => {
  const started = await startApplication({}, { proxied: true });
  let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
  let { screen, button, shows, openPhoneOrderToPay } = on(page);
  await signInDemoUser(page);
  await openPhoneOrderToPay();
  await toTheAlipayPad(page);
  assert.equal(await button('确认付款').count(), 1);
  await page.screenshot({ path: path.join(shots, 'orders-killed-pad-up.png') });

  let again;
  ({ again, page } = await killAndRestart(started, page));
  try {
    ({ screen, button, shows } = on(page));
    const { consultOrders, scrollTo, answerAlert } = on(page);
    await consultOrders();
    await button('待付款').click();
    await scrollTo(phoneQuestion);
    const row = screen.locator('.cell').filter({ hasText: phoneQuestion });
    await row.getByRole('button', { name: '去支付' }).waitFor();
    assert.equal(await row.getByText('支付结果确认中', { exact: true }).count(), 0);
    await page.screenshot({ path: path.join(shots, 'orders-killed-pad-up-row.png') });

    // Its order offers the payment, which goes through once.
    await screen.getByText(phoneQuestion, { exact: true }).click();
    await shows('订单详情');
    await shows('￥50.00');
    await toTheAlipayPad(page);
    await button('确认付款').click();
    await answerAlert('亲，您已支付成功！', '确定');
    await shows('申请退费');
    assert.equal(noticesOf(started.proxies.product).length, 1, 'paid once');
    assert.equal(started.proxies.alipay.seen.filter((l) => l.startsWith('POST /alipay/confirm')).length, 1,
      'nothing left for the wallet before the kill');
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    again.app.kill('SIGTERM');
    again.peers.kill('SIGTERM');
  }
});

test('a wallet server that resets before answering is asked at once: not paid, the order is payable; paid, it is said paid', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { button, shows, answerAlert, openPhoneOrderToPay } = on(page);
  await signInDemoUser(page);
  await openPhoneOrderToPay();
  const toWallet = (line) => proxies.alipay.seen.filter((l) => l.startsWith(line)).length;

  // The confirmation never reaches the wallet's server: asked at once, the
  // server holds nothing, closes the attempt, and the page says so.
  proxies.alipay.set({ mode: 'reset', match: '^/alipay/confirm' });
  await toTheAlipayPad(page);
  await button('确认付款').click();
  await shows('付款未完成，本次未扣款');
  assert.equal(toWallet('POST /alipay/query'), 1, 'asked at once');
  await page.screenshot({ path: path.join(shots, 'orders-wallet-reset.png') });
  // The wallet's own page's 返回, not the order's under it.
  await page.locator('#screen').getByRole('dialog').getByRole('button', { name: '返回', exact: true }).click();
  await answerAlert('支付失败', '确定');
  await atRest(page);
  assert.doesNotMatch(await screenText(page), /确认中/);
  await button('去结算').waitFor();
  assert.equal(noticesOf(proxies.product).length, 0, 'nothing paid');

  // The wallet's server takes the confirmation, its answer lost: asked at
  // once, it says paid, and the order is paid once.
  proxies.alipay.set({ mode: 'drop', match: '^/alipay/confirm' });
  await toTheAlipayPad(page);
  await button('确认付款').click();
  await answerAlert('亲，您已支付成功！', '确定');
  await shows('申请退费');
  assert.equal(toWallet('POST /alipay/query'), 2);
  assert.equal(noticesOf(proxies.product).length, 1, 'paid once');
  await page.screenshot({ path: path.join(shots, 'orders-wallet-answer-lost-paid.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('a wallet server that resets every connection is asked again while the order shows, and its word frees the order', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, scrollTo, openPhoneOrderToPay } = on(page);
  await signInDemoUser(page);
  await openPhoneOrderToPay();
  const queries = () => proxies.alipay.seen.filter((l) => l.startsWith('POST /alipay/query')).length;

  // Neither the confirmation nor any ask reaches the wallet's server: the
  // server does not know the payment, which is being confirmed.
  proxies.alipay.set({ mode: 'reset', match: '^/alipay/' });
  await toTheAlipayPad(page);
  await button('确认付款').click();
  await beingConfirmed(page, 'orders-wallet-resets');
  // The order's screen shows it pending: the wallet is asked again, and
  // again after a wait while it cannot be reached.
  const atFirst = queries();
  await waitUntil('the wallet asked again', async () => queries() >= atFirst + 2, 20000);

  // The list shows it pending too; the wallet back, its word (closed
  // unpaid: the confirmation never reached it) frees the order there.
  await screen.getByRole('button', { name: /^返回$/ }).last().click();
  await button('待付款').click();
  await scrollTo(phoneQuestion);
  const row = screen.locator('.cell').filter({ hasText: phoneQuestion });
  await row.getByText('支付结果确认中', { exact: true }).waitFor();
  const whileDown = queries();
  const recovered = Date.now();
  proxies.alipay.set({ mode: 'pass' });
  await row.getByRole('button', { name: '去支付' }).waitFor({ timeout: 30000 });
  const waited = (Date.now() - recovered) / 1000;
  assert.ok(waited < 20, `payable ${waited} s after the wallet came back`);
  assert.ok(queries() > whileDown, 'asked once it could be reached');
  assert.equal(await row.getByText('支付结果确认中', { exact: true }).count(), 0);
  await page.screenshot({ path: path.join(shots, 'orders-wallet-back-row.png') });
  assert.equal(noticesOf(proxies.product).length, 0, 'nothing paid');

  // Said once, the wallet is asked no more.
  const said = queries();
  await page.waitForTimeout(5000);
  assert.equal(queries(), said);

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('five wrong payment passwords lock the wallet\'s pad for 15 minutes, said in the wallet\'s words; the order stays payable', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { button, shows, answerAlert, openPhoneOrderToPay } = on(page);
  await signInDemoUser(page);
  await openPhoneOrderToPay();
  const right = demoPayPassword();
  const wrong = right.slice(0, 5) + String((Number(right[5]) + 1) % 10);
  const locked = '支付密码错误次数过多，请15分钟后再试';

  await toTheAlipayPad(page, wrong);
  for (let left = 4; left >= 1; --left) {
    await button('确认付款').click();
    await shows(`支付密码错误，还可以输入${left}次`);
    await typePaymentPassword(page, { password: wrong });
  }
  await button('确认付款').click();
  await shows(locked);
  assert.equal(await button('确认付款').count(), 0, 'the pad takes no more');
  await page.screenshot({ path: path.join(shots, 'orders-wallet-locked.png') });
  // The wallet's own page's 返回, not the order's under it.
  await page.locator('#screen').getByRole('dialog').getByRole('button', { name: '返回', exact: true }).click();
  await answerAlert('支付失败', '确定');
  await button('去结算').waitFor();

  // The right password too is refused while the pad is locked.
  await toTheAlipayPad(page);
  await button('确认付款').click();
  await shows(locked);
  // The wallet's own page's 返回, not the order's under it.
  await page.locator('#screen').getByRole('dialog').getByRole('button', { name: '返回', exact: true }).click();
  await answerAlert('支付失败', '确定');
  await button('去结算').waitFor();
  assert.equal(noticesOf(proxies.product).length, 0, 'nothing paid');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
