// One tap, one change, against a product server whose answers take 4 s: a
// person taps 去结算 twice 0.4 s apart on an order that Qel币 and a coupon
// pay whole, and the server sees one split and one settlement, the alert
// says paid once, and the me tab then shows what the wallet holds; 马上登录
// tapped twice sends one sign-in; the family form's 确定 against a server
// that saves and hangs up saves once. A click lands only where the person aimed:
// 提交订单 double-clicked, or drifting, opens the order unpaid (its second
// click never reaches the order's 去结算, which takes its place without a
// slide); 退号 clicked at a steady pace or in a drifting burst withdraws the
// chosen registration alone; a double click on the orders' filter leaves it
// open, and one on its choice opens nothing beneath. A click on a screen at
// rest acts: 返回 goes back each time it is clicked once the screen stood,
// and a row opens 0.7 s after 返回. With an alert up, Tab stays in it and
// Enter presses nothing behind it. What reached the server is counted on the
// proxy in front of it (the paths are enciphered as the application sends
// them). Screenshots go to <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  addFamilyMember, answerAlert, atRest, bindDemoCard, enciphered, openConsultForm, openPage, openUnpaidConsultation,
  pageProblems, posts, reopenRegistrations, root, rowsChanged, shots, signInDemoUser, startApplication, stoodAt,
  test, textBeside, typeInto, useBrowser, waitUntil, whenStill,
} from './support.mjs';

useBrowser();


// Two taps 0.4 s apart on the middle of a control, as a finger does.
async function doubleTap(page, control) {
  await atRest(page);
  const box = await control.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForTimeout(400);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// The me tab's Qel币 and coupons, once its Qel币 reads as expected (the
// tab shows what it had until the account's answer is in), or as they
// stand after 15 s.
async function balances(page, qelbi) {
  let shown = null;
  await waitUntil('the me tab\'s balances', async () => {
    shown = [await textBeside(page, 'Qel币', /^\d/, 2000), await textBeside(page, '优惠券', /^\d/, 2000)];
    return shown[0] === qelbi;
  }, 15000).catch(() => {});
  return shown;
}

function on(page) {
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text, timeout = 30000) => screen.getByText(text, { exact: true }).first().waitFor({ timeout });
  const alerts = (message) => screen.getByRole('alertdialog').filter({ hasText: message });
  return { screen, button, shows, alerts };
}

test('去结算 tapped twice against a slow server pays once, and the me tab shows what is left', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows, alerts } = on(page);
  await signInDemoUser(page);
  assert.deepEqual(await balances(page, '12.0'), ['12.0', '3']);

  // The unpaid picture-and-text question of 20.00, from the orders tab.
  const question = '宝宝湿疹反复，用什么药膏比较好？';
  await openUnpaidConsultation(page, question);
  await shows('￥20.00');
  // Qel币 12 leave 8.00; with the 10 coupon, Qel币 10 and the coupon pay it whole.
  await button('使用积分抵扣').click();
  await shows('￥8.00');
  await screen.getByText('优惠方式', { exact: true }).click();
  await screen.getByText('优惠券', { exact: true }).first().click();
  await screen.getByText('有效期至2030-12-31', { exact: true }).click();
  await button('保存').click();
  await shows('￥0.00');
  await page.screenshot({ path: path.join(shots, 'one-tap-whole-by-discounts.png') });

  proxies.product.set({ mode: 'delay', ms: 4000 });
  const splitsBefore = posts(proxies.product, 'orderPay/addPayList/');
  const settledBefore = posts(proxies.product, 'orderPay/updateOrderLedPay/');
  await doubleTap(page, button('去结算'));
  await alerts('亲，您已支付成功！').waitFor({ timeout: 30000 });
  await page.screenshot({ path: path.join(shots, 'one-tap-paid.png') });
  await alerts('亲，您已支付成功！').getByRole('button', { name: '确定' }).click();
  await shows('申请退费');
  // Any second payment would have been asked for by now.
  await page.waitForTimeout(1000);
  assert.equal(await alerts('亲，您已支付成功！').count(), 0, 'said paid once');
  assert.equal(posts(proxies.product, 'orderPay/addPayList/') - splitsBefore, 1, 'one split');
  assert.equal(posts(proxies.product, 'orderPay/updateOrderLedPay/') - settledBefore, 1, 'one settlement');

  // The me tab asks the server for the account, which reads the same wallet.
  proxies.product.set({ mode: 'pass' });
  await button('返回').click();
  await screen.getByRole('tab', { name: '我的' }).click();
  await shows('138*****00');
  assert.deepEqual(await balances(page, '2.0'), ['2.0', '2']);
  await page.screenshot({ path: path.join(shots, 'one-tap-me-tab-after.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('马上登录 tapped twice against a slow server signs in once', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows } = on(page);
  await screen.getByRole('tab', { name: '我的' }).click();
  await screen.getByText('设置', { exact: true }).click();
  await screen.getByText('密码登录', { exact: true }).click();
  const inputs = screen.locator('input[data-input]:visible');
  await button('填写手机号登录').click();
  await typeInto(page, inputs.nth(0), '13800000000');
  await button('填写密码').click();
  await typeInto(page, inputs.nth(1), 'qelvora1');

  proxies.product.set({ mode: 'delay', ms: 4000 });
  const signIn = 'user/login/13800000000/qelvora1';
  const before = posts(proxies.product, signIn);
  await doubleTap(page, button('马上登录'));
  await shows('138*****00');
  await page.screenshot({ path: path.join(shots, 'one-tap-signed-in.png') });
  await page.waitForTimeout(1000);
  assert.equal(posts(proxies.product, signIn) - before, 1, 'one sign-in');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// Clicks at the given times (ms) from the first, at the middle of a box or
// of each of a list of boxes (one a click), each `drift` pixels right of
// the one before.
async function clicksAt(page, boxes, times, drift = 0) {
  const start = Date.now();
  for (const [i, at] of times.entries()) {
    const box = Array.isArray(boxes) ? boxes[i] : boxes;
    await new Promise((r) => setTimeout(r, Math.max(0, start + at - Date.now())));
    await page.mouse.click(box.x + box.width / 2 + i * drift, box.y + box.height / 2);
  }
}

// What the page showed as each click went down from now on: when, whether
// the screen moved (aria-busy), and which scene it drew.
async function noteClicks(page) {
  await page.evaluate(() => {
    window.qvClicks = [];
    if (window.qvNoting) return;
    window.qvNoting = true;
    document.addEventListener('pointerdown', (e) => {
      const screen = document.getElementById('screen');
      window.qvClicks.push({ at: e.timeStamp, moving: screen.getAttribute('aria-busy') === 'true',
        scene: screen.getAttribute('data-scene') });
    }, true);
  });
}
const clicksNoted = (page) => page.evaluate(() => window.qvClicks);

// A screen change takes no click until it has stood this long (ms).
const REST_MS = 300;

// Runs `walk` with the page's own time held still (its timers, as
// page.clock fakes them): a screen change drawn meanwhile keeps moving, and
// takes no click, until the walk moves the time on. How soon a click comes
// after a change is then the walk's to say, whatever a loaded machine does.
async function withPageTimeHeld(page, walk) {
  await page.clock.install();
  try {
    // A moment ahead of the page's time, which flows on meanwhile.
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 500));
    return await walk();
  } finally {
    await page.clock.resume();
  }
}
const sceneOf = (page) => page.locator('#screen').getAttribute('data-scene');

// Clicks at the boxes (one a click) with the page's time held: 'soon' clicks
// at once, while the change the acting click before made still moves or is
// not yet drawn; 'stood' waits until that change is drawn, moves the page's
// time past its movement and clicks on the screen at rest. Answers the
// clicks as the page noted them.
async function clicksInHeldTime(page, boxes, whens) {
  return withPageTimeHeld(page, async () => {
    await noteClicks(page);
    let acted = await sceneOf(page);
    for (const [i, when] of whens.entries()) {
      if (when === 'stood') {
        await waitUntil('the change drawn', async () => (await sceneOf(page)) !== acted);
        await page.clock.runFor(1000);
        await atRest(page);
      }
      if (when !== 'soon') acted = await sceneOf(page);
      await page.mouse.click(boxes[i].x + boxes[i].width / 2, boxes[i].y + boxes[i].height / 2);
    }
    return clicksNoted(page);
  });
}

// A double click on a form's 提交订单, and one drifting 12 px on another's:
// each opens the order, which comes without a slide, and presses nothing on
// it (its 去结算 lies under the second click). The page's time is held while
// they are clicked, so the second click comes before the order could have
// stood however late a loaded machine gives it.
for (const { clicked, price, form, times, drift } of [
  { clicked: 'double-clicked', price: '¥30/次', form: '填写图文咨询', times: [0, 150], drift: 0 },
  { clicked: 'double-clicked drifting 12 px', price: '¥50/次', form: '填写电话咨询', times: [0, 152], drift: 12 },
]) {
  test(`提交订单 ${clicked} opens the order, and nothing on it is pressed`, async () => {
    const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const { screen, button, shows } = on(page);
    await openConsultForm(page, price, form);
    await screen.getByText('咨询患者', { exact: true }).click();
    await shows('家庭成员');
    await screen.getByText('李芳', { exact: true }).first().click();
    await shows(form);
    await typeInto(page, screen.locator('textarea:visible').first(), '孩子咳嗽三天');
    await button('收起键盘').click();
    await button('收起键盘').waitFor({ state: 'detached' });
    await atRest(page);

    const saved = posts(proxies.product, 'order/saveOrder');
    const splits = posts(proxies.product, 'orderPay/addPayList/');
    const noted = await withPageTimeHeld(page, async () => {
      await noteClicks(page);
      await clicksAt(page, await button('提交订单').boundingBox(), times, drift);
      return clicksNoted(page);
    });
    assert.equal(noted.length, 2);
    assert.ok(soon(noted, 1), `the second click fell on a screen at rest: ${JSON.stringify(noted)}`);
    await shows('订单详情');
    // The demo's doctor may hold a free day (义诊): then there is nothing to pay.
    await button('去结算').or(screen.getByText('义诊', { exact: true }).last()).first().waitFor();
    // A click that went on to 去结算 would have sent its split by now.
    await page.waitForTimeout(1000);
    await page.screenshot({ path: path.join(shots, `one-tap-order-unread-${times.length}.png`) });
    assert.equal(posts(proxies.product, 'order/saveOrder') - saved, 1, 'one order');
    assert.equal(posts(proxies.product, 'orderPay/addPayList/') - splits, 0, 'nothing paid unread');

    assert.deepEqual(await pageProblems(page), []);
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  });
}

// Clicks on a registration sheet's 退号 at a steady pace at one place, or
// drifting 10 px each: the first withdraws the chosen registration; the
// others fall on the sheet going, then on the overlay, whose 退号成功 holds
// the screen as its wait did, so none opens the sheet of the row beneath
// (the next registration) and presses its 退号.
for (const { clicked, times, drift } of [
  { clicked: 'three times 0.52 s apart', times: [0, 520, 1040], drift: 0 },
  { clicked: 'three times 0.7 s apart', times: [0, 700, 1400], drift: 0 },
  { clicked: 'four times within a second, drifting', times: [0, 130, 650, 1000], drift: 10 },
  // Past the result text: the stream meets the next registration's row,
  // then its sheet's 退号 under the same spot.
  { clicked: 'ten times at a steady pace 0.25 to 0.8 s apart', drift: 0,
    times: [0, 520, 1200, 1450, 2250, 2800, 3300, 4100, 4400, 5000] },
]) {
  test(`退号 clicked ${clicked} withdraws the chosen registration alone`, async () => {
    const started = await startApplication();
    let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
    await bindDemoCard(page);
    // A screen short enough that the sheet's 退号 stands over the second row.
    const short = { QELVORA_SCREEN_HEIGHT: '420' };
    let again;
    let before;
    ({ again, page, rows: before } = await reopenRegistrations(started, page, short));
    const { screen, button } = on(page);
    await atRest(page);
    await screen.locator('.cell').first().click();
    await button('退号').waitFor();
    await atRest(page);
    // Every text the overlay shows from now on.
    await page.evaluate(() => {
      window.overlayTexts = [];
      new MutationObserver(() => {
        const hud = document.querySelector('#screen [role=status]');
        const text = hud ? hud.innerText.trim() : '';
        if (text && window.overlayTexts.at(-1) !== text) window.overlayTexts.push(text);
      }).observe(document.getElementById('screen'), { subtree: true, childList: true, characterData: true });
    });
    await clicksAt(page, await button('退号').boundingBox(), times, drift);
    await waitUntil('the withdrawal said', async () =>
      (await page.evaluate(() => window.overlayTexts)).includes('退号成功，费用已退回'), 30000);
    await page.waitForTimeout(2500);
    await page.screenshot({ path: path.join(shots, `one-tap-withdrawn-once-${times.length}-${times[1]}.png`) });
    const said = await page.evaluate(() => window.overlayTexts);
    assert.ok(!said.includes('该挂号不能退号'), `no second withdrawal: ${JSON.stringify(said)}`);

    // The list asked again: the first registration alone is withdrawn.
    let after;
    ({ again, page, rows: after } = await reopenRegistrations(again, page, short));
    const withdrawn = rowsChanged(before, after);
    assert.deepEqual(withdrawn, [0], `withdrawn: ${JSON.stringify(after)}`);

    assert.deepEqual(await pageProblems(page), []);
    again.app.kill('SIGTERM');
    again.peers.kill('SIGTERM');
  });
}

// Whether the click of the noted ones went down on a screen that stood
// still and showed what the click `after` changed (the one before, unless
// said), or went down while that change moved or before the page drew it
// (`soon`).
const stood = (noted, i, after = i - 1) => !noted[i].moving && noted[i].scene !== noted[after].scene;
const soon = (noted, i) => noted[i].moving || noted[i].scene === noted[i - 1].scene;

// Clicks at the given times at the boxes, from a screen made ready by
// `ready`, made again while a loaded machine held a click back or made the
// page draw late, until they fell as `meant` (given the clicks noted) says.
// Answers whether they ever did.
async function clickedAsMeant(page, ready, boxes, times, meant) {
  for (let attempt = 1; attempt <= 6; attempt++) {
    await ready();
    await noteClicks(page);
    await clicksAt(page, await boxes(), times);
    const noted = await clicksNoted(page);
    if (noted.length === times.length && meant(noted)) return true;
    console.log(`# the clicks did not fall as meant (try ${attempt}): ${JSON.stringify(noted)}`);
  }
  return false;
}

// On the me tab's sign-in screens, two deep: 返回 clicked as the screen slides
// does nothing, and at rest goes back, however soon after the one before; a
// row clicked once the screen 返回 uncovered stands opens its screen. The
// page's time is held, so each click falls as the walk says.
for (const { clicked, from, whens, meant, row, ends } of [
  { clicked: '返回 four times, the second as the screen slides, goes back twice', from: 2,
    whens: ['first', 'soon', 'stood', 'stood'], meant: (n) => soon(n, 1) && stood(n, 2, 0), ends: '设置个人信息' },
  { clicked: '返回 as soon as the screen 返回 uncovered stands goes back again', from: 2, whens: ['first', 'stood'],
    meant: (n) => stood(n, 1), ends: '设置个人信息' },
  { clicked: 'a row as soon as the screen 返回 uncovered stands opens its screen', from: 1,
    whens: ['first', 'stood'], meant: (n) => stood(n, 1), row: '设置', ends: '密码登录' },
]) {
  test(`on a screen at rest, ${clicked}`, async () => {
    const { sim, app, peers } = await startApplication();
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const { screen, button, shows } = on(page);
    const showing = (text) => screen.getByText(text, { exact: true }).first().isVisible();
    const back = button('返回');
    await screen.getByRole('tab', { name: '我的' }).click();
    await shows('设置个人信息');
    await atRest(page);
    const rowBox = row && (await screen.getByText(row, { exact: true }).boundingBox());
    // The me tab, the code sign-in (one deep), the password sign-in (two).
    const deep = async () => ((await showing('忘记密码？')) ? 2 : (await showing('密码登录')) ? 1 : 0);
    const ready = async () => {
      await atRest(page);
      while ((await deep()) > from) {
        await back.click();
        await atRest(page);
      }
      if ((await deep()) === 0) {
        await screen.getByText('设置', { exact: true }).click();
        await shows('密码登录');
      }
      if (from === 2 && (await deep()) === 1) {
        await screen.getByText('密码登录', { exact: true }).click();
        await shows('忘记密码？');
      }
      await atRest(page);
    };
    await ready();
    const at = await back.boundingBox();
    const noted = await clicksInHeldTime(page, whens.map((_, i) => (row && i === 1 ? rowBox : at)), whens);
    assert.equal(noted.length, whens.length);
    assert.ok(meant(noted), `the clicks fell otherwise than meant: ${JSON.stringify(noted)}`);
    await page.waitForTimeout(1000);
    await atRest(page);
    await page.screenshot({ path: path.join(shots, `one-tap-at-rest-${whens.join('-')}.png`) });
    assert.equal(await deep(), ends === '设置个人信息' ? 0 : 1, `ends on the screen showing ${ends}`);
    assert.ok(await showing(ends));
    assert.equal(await screen.getByText('忘记密码？', { exact: true }).count(), 0);

    assert.deepEqual(await pageProblems(page), []);
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  });
}

// The consultation orders' filter: a double click on 筛选 opens it and
// leaves it open, and one on a choice closes it and opens nothing on the
// list it uncovers: each second click falls on the filter's coming or going,
// which takes no click until it has stood.
test('a double click on 筛选 leaves the filter open, and one on a choice opens no order beneath', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows } = on(page);
  await signInDemoUser(page);
  await screen.getByRole('tab', { name: '订单' }).click();
  await shows('去买药');
  await screen.getByText('咨询订单', { exact: true }).click();
  await button('去支付').first().waitFor();
  const filter = button('筛选');
  const choice = button('电话咨询');
  const detail = screen.getByText('订单详情', { exact: true });
  const filterOpen = async () => (await choice.count()) > 0;
  const closed = async () => {
    await atRest(page);
    if (await detail.count()) {
      await button('返回').first().click();
      await detail.waitFor({ state: 'detached' });
    }
    if (await filterOpen()) await button('收起').click();
    await choice.waitFor({ state: 'detached' });
    await atRest(page);
  };
  const opened = async () => {
    await closed();
    await filter.click();
    await choice.waitFor();
    await atRest(page);
  };

  const box = await filter.boundingBox();
  const double = (n) => n[1].at - n[0].at < REST_MS;
  assert.ok(await clickedAsMeant(page, closed, async () => box, [0, 150], double));
  await page.waitForTimeout(1000);
  assert.ok(await filterOpen(), 'the filter stays open');
  await page.screenshot({ path: path.join(shots, 'one-tap-filter-double-clicked.png') });

  assert.ok(await clickedAsMeant(page, opened, () => choice.boundingBox(), [0, 150], double));
  await choice.waitFor({ state: 'detached' });
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(shots, 'one-tap-filter-choice-double-clicked.png') });
  assert.equal(await detail.count(), 0, 'no order opened beneath');
  assert.equal(await filterOpen(), false, 'the filter closed');

  // Slower, once the filter's going has stood: the list it uncovers, read
  // again for the choice, still opens nothing under the second click. (A
  // choice already made leaves the filter open.)
  for (const [gap, name] of [[350, '图文咨询'], [600, '全部']]) {
    await opened();
    await clicksAt(page, await button(name).boundingBox(), [0, gap]);
    await button(name).waitFor({ state: 'detached' });
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(shots, `one-tap-filter-choice-clicked-twice-${gap}.png`) });
    assert.equal(await detail.count(), 0, `no order opened beneath, ${gap} ms apart`);
  }

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// A consultation order's 取消订单, double-clicked or clicked at a steady pace
// at one spot: the order clicked is cancelled alone, though the list read
// again puts the next order's 取消订单 under the pointer.
test('取消订单 double-clicked, or clicked six times 0.6 s apart, cancels one order each', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows } = on(page);
  await signInDemoUser(page);
  await screen.getByRole('tab', { name: '订单' }).click();
  await shows('去买药');
  await screen.getByText('咨询订单', { exact: true }).click();
  await button('待付款').click();
  const cancel = button('取消订单');
  for (const times of [[0, 150], [0, 600, 1200, 1800, 2400, 3000]]) {
    await waitUntil('two orders to cancel', async () => (await cancel.count()) >= 2);
    await atRest(page);
    await whenStill(cancel.first(), 1000);
    const box = await cancel.first().boundingBox();
    await stoodAt(page, box.x + box.width / 2, box.y + box.height / 2);
    const before = posts(proxies.product, 'order/cancelOrder');
    await clicksAt(page, box, times);
    await page.waitForTimeout(2500);
    await page.screenshot({ path: path.join(shots, `one-tap-consult-cancel-${times.length}.png`) });
    assert.equal(posts(proxies.product, 'order/cancelOrder') - before, 1, `one order cancelled by ${times.length} clicks`);
  }

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('with an alert up, Tab stays in it and Enter presses nothing behind it', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen } = on(page);
  await signInDemoUser(page);
  await screen.getByText('设置', { exact: true }).click();
  await screen.getByText('清理存储空间', { exact: true }).click();
  const alert = screen.getByRole('alertdialog');
  await alert.waitFor();
  await atRest(page);
  const inAlert = () => alert.evaluate((a) => a.contains(document.activeElement));
  for (let i = 0; i < 6; ++i) {
    await page.keyboard.press('Tab');
    assert.ok(await inAlert(), `Tab ${i + 1} stays in the alert`);
  }
  // A control behind it whose middle lies under the alert's button,
  // focused by other means, takes no key.
  const behind = await screen.evaluate((scr) => {
    const box = scr.querySelector('[role=alertdialog]');
    for (const el of scr.querySelectorAll('[tabindex]')) {
      if (box.contains(el)) continue;
      const r = el.getBoundingClientRect();
      const there = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      if (there && box.contains(there) && there.closest('[data-alert-index]')) {
        el.setAttribute('data-behind', '');
        return true;
      }
    }
    return false;
  });
  assert.ok(behind, 'a control lies under the alert\'s button');
  await screen.locator('[data-behind]').evaluate((e) => e.focus());
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1000);
  assert.equal(await screen.getByText('清理成功').count(), 0, 'nothing chosen');
  assert.equal(await alert.count(), 1, 'the alert waits for its answer');
  // Its own button answers it (either: 确定 brings the next alert, that
  // the cache was cleared).
  const asked = await alert.getAttribute('data-k');
  await page.keyboard.press('Tab');
  assert.ok(await inAlert());
  await page.keyboard.press('Enter');
  await screen.locator(`[data-k="${asked}"]`).waitFor({ state: 'detached' });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// A server that saves and then hangs up without its answer: the application
// never sends the save again on its own. The person is told that the outcome
// is not known, and the list the form goes back to, read again, holds the
// member once.
test('确定 on the family form, against a server that saves and hangs up, saves once', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows } = on(page);
  await signInDemoUser(page);
  await screen.getByText('家庭成员', { exact: true }).click();
  await shows('+ 添加成员');

  const save = 'userFamily/saveFamilyUser/0/';
  const before = posts(proxies.product, save);
  await addFamilyMember(page, (box) => typeInto(page, box, '赵一'), '13700000001',
    () => proxies.product.set({ mode: 'drop', match: '/rest/' + enciphered(save).slice(0, 32) }), '网络异常，请稍后查看');
  assert.equal(posts(proxies.product, save) - before, 1, 'one save');

  // Back on the list, read again.
  await shows('+ 添加成员');
  const rows = screen.getByRole('button').filter({ hasText: '13700000001' });
  await rows.first().waitFor();
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'one-tap-saved-once-listed.png') });
  assert.equal(await rows.count(), 1, 'listed once');

  // The member edited the same way: the list shows the name the server saved.
  const edit = 'userFamily/saveFamilyUser/1/';
  await rows.first().getByText('编辑', { exact: true }).click();
  await shows('编辑就诊人');
  const name = screen.getByRole('button').filter({ hasText: '姓名' }).getByRole('textbox');
  await name.click();
  for (let n = [...(await name.inputValue())].length; n > 0; --n) await page.keyboard.press('Backspace');
  await waitUntil('the name cleared', async () => (await name.inputValue()) === '', 5000);
  await typeInto(page, name, '赵二');
  proxies.product.set({ mode: 'drop', match: '/rest/' + enciphered(edit).slice(0, 32) });
  const edits = posts(proxies.product, edit);
  await button('确定').first().click();
  await answerAlert(page, '网络异常，请稍后查看', '确定');
  await shows('+ 添加成员');
  await screen.getByRole('button').filter({ hasText: '13700000001' }).filter({ hasText: '赵二' }).waitFor();
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'one-tap-edit-dropped-listed.png') });
  assert.equal(await screen.getByRole('alertdialog').count(), 0, 'told once');
  assert.equal(posts(proxies.product, edit) - edits, 1, 'one edit');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
