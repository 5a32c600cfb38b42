// Clicks at a person's own pace with the raw mouse, never waiting for the
// page's marks: a deliberate click acts, and a click that does nothing fails
// the walk as it fails a person. 马上登录 clicked right after the password's
// key that turns it green signs in; a picker's 上一年 clicked three times 250 ms apart steps
// three years; a row clicked 250 ms after another that read its list again
// acts; a row clicked as soon as 返回's slide has ended opens its
// screen. A hand that keeps clicking while it drifts changes one record
// alone: 退号 clicked twelve times 0.5 s apart moving 8 points right
// withdraws the chosen registration and not the paid number listed under
// it, and 取消订单 clicked six times 0.5 s
// apart from left of the first row's button, 7 points right each, cancels
// one order. A stepper's "+" clicked three times 120 to 800 ms apart adds
// three, on 立即购买's order form and on a cart line, whatever the count and
// the subtotal it changes, and the form's switch clicked twice 0.5 s apart
// turns on and off; a double click on the video form's fee sheet's
// 关闭 closes it and presses nothing it uncovered, nor one on its date
// picker's 取消 the description beneath. MO3's 删除订单 on 已完成 clicked
// once, twice at one spot or drifting, deletes MO3 and never MO4, which
// the list read again puts in its place; with the deletion's answer held
// 2 s, twice 0.3 or 0.8 s apart, the same, and MO4's clicked once 2.5 s
// after the answer deletes MO4. Screenshots go to
// <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  answerAlert, atRest, bindDemoCard, enciphered, openConsultForm, openMedicineFromSearch, openPage, openPasswordSignIn,
  pageProblems, posts, reopenRegistrations, rowsChanged, shots, signInDemoUser, startApplication, tapSecondPageTile,
  test, typeInto, typePaymentPassword, useBrowser, waitUntil, whenStill,
} from './support.mjs';

useBrowser();

function on(page) {
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text, timeout = 30000) => screen.getByText(text, { exact: true }).first().waitFor({ timeout });
  return { screen, button, shows };
}

const centre = (box) => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });

// Page pixels per screen point.
async function pixelsPerPoint(page) {
  return page.locator('#screen').evaluate((s) => s.getBoundingClientRect().width / s.offsetWidth);
}

// Raw clicks at the given times (ms from the first), from a point, each
// `drift` pixels right of the one before: the mouse alone, never held back.
// Answers when the page saw each press, in ms from the first: on a busy
// machine the browser may take a click later than the hand made it.
async function clicksFrom(page, at, times, drift = 0) {
  await page.evaluate(() => {
    window.qvPresses = [];
    if (!window.qvPressesHeard) addEventListener('pointerdown', (e) => window.qvPresses.push(e.timeStamp), true);
    window.qvPressesHeard = true;
  });
  const start = Date.now();
  for (const [i, when] of times.entries()) {
    await new Promise((r) => setTimeout(r, Math.max(0, start + when - Date.now())));
    await page.mouse.click(at.x + i * drift, at.y);
  }
  return page.evaluate(() => window.qvPresses.map((t) => t - window.qvPresses[0]));
}

const every = (gap, count) => Array.from({ length: count }, (_, i) => i * gap);

test('马上登录 clicked right after the last key that makes it green signs in', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows } = on(page);
  const { phone, password } = await openPasswordSignIn(page);
  // The number one digit short, the password whole: the button stays grey
  // until the number's last digit.
  await typeInto(page, phone, '1380000000');
  await button('填写密码').click();
  await typeInto(page, password, 'qelvora1');
  await phone.click();
  await waitUntil('the number edited', async () => (await phone.getAttribute('data-editing')) === '1', 5000);
  await page.keyboard.press('End');
  await atRest(page);
  const signIn = centre(await screen.getByText('马上登录', { exact: true }).first().boundingBox());
  await page.keyboard.type('0');
  await page.waitForTimeout(100);
  await page.mouse.click(signIn.x, signIn.y);
  await shows('138*****00', 15000);
  await page.screenshot({ path: path.join(shots, 'person-pace-signed-in.png') });
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('the birth date picker\'s 上一年 clicked three times 250 ms apart steps three years', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows } = on(page);
  await signInDemoUser(page);
  await screen.getByText('家庭成员', { exact: true }).click();
  await shows('+ 添加成员');
  await button('+ 添加成员').click();
  await button('请输入').click();
  const up = screen.getByLabel('上一年', { exact: true });
  await up.waitFor();
  await atRest(page);
  const year = async () => Number((await screen.getByText(/^\d{4}年$/).first().innerText()).slice(0, 4));
  const from = await year();
  await clicksFrom(page, centre(await up.boundingBox()), every(250, 3));
  await waitUntil('three years back', async () => (await year()) === from - 3, 5000).catch(() => {});
  await page.waitForTimeout(500);
  await page.screenshot({ path: path.join(shots, 'person-pace-picker-years.png') });
  assert.equal(await year(), from - 3);
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('a category row clicked 250 ms after another, in the list the first one read again, is chosen', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, shows } = on(page);
  await signInDemoUser(page);
  await screen.getByRole('tab', { name: '首页' }).click();
  await tapSecondPageTile(page, '查疾病');
  await shows('外科');
  await shows('冠心病');
  await atRest(page);
  // The categories: the cells at the list's left edge, top to bottom; the
  // chosen one is drawn white.
  const categories = () => screen.locator('.cell').evaluateAll((cells) => {
    const placed = cells.map((c) => ({ c, r: c.getBoundingClientRect() }));
    const left = Math.min(...placed.map(({ r }) => r.x));
    return placed.filter(({ r }) => r.x < left + 10).sort((a, b) => a.r.y - b.r.y)
      .map(({ c, r }) => ({ text: c.innerText.trim(), x: r.x + r.width / 2, y: r.y + r.height / 2,
        chosen: getComputedStyle(c).backgroundColor === 'rgb(255, 255, 255)' }))
      .filter((row) => row.text);
  });
  let rows = await categories();
  assert.ok(rows.length >= 3, JSON.stringify(rows));
  // The second category chosen, and the third clicked 250 ms later: that
  // click lands on the list read again to show the second chosen.
  await page.mouse.click(rows[1].x, rows[1].y);
  await page.waitForTimeout(250);
  await page.mouse.click(rows[2].x, rows[2].y);
  await waitUntil('the third chosen', async () => (await categories())[2].chosen, 5000).catch(() => {});
  await page.waitForTimeout(500);
  await page.screenshot({ path: path.join(shots, 'person-pace-two-rows.png') });
  rows = await categories();
  assert.deepEqual(rows.map((row) => row.chosen), rows.map((_, i) => i === 2), JSON.stringify(rows));
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('a row clicked as soon as 返回\'s slide has ended opens its screen', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows } = on(page);
  await screen.getByRole('tab', { name: '我的' }).click();
  await shows('设置个人信息');
  await atRest(page);
  const row = centre(await screen.getByText('设置', { exact: true }).boundingBox());
  for (let round = 0; round < 3; round++) {
    await screen.getByText('设置', { exact: true }).click();
    await shows('密码登录');
    await atRest(page);
    const back = centre(await button('返回').boundingBox());
    // The slide plays from when the page draws it, and the row is clicked
    // as a person does once it has ended: a little past its 0.35 s.
    await page.evaluate(() => {
      window.qvSlideFrom = null;
      const screen = document.getElementById('screen');
      const seen = new MutationObserver(() => {
        if (screen.getAttribute('aria-busy') === 'true' && window.qvSlideFrom === null) {
          window.qvSlideFrom = performance.now();
          seen.disconnect();
        }
      });
      seen.observe(screen, { attributes: true, attributeFilter: ['aria-busy'] });
    });
    await page.mouse.click(back.x, back.y);
    await page.waitForFunction(() => window.qvSlideFrom !== null);
    await page.waitForFunction(() => performance.now() >= window.qvSlideFrom + 420);
    await page.mouse.click(row.x, row.y);
    await shows('密码登录', 5000);
    await atRest(page);
    await button('返回').click();
    await shows('设置个人信息');
    await atRest(page);
  }
  await page.screenshot({ path: path.join(shots, 'person-pace-row-after-back.png') });
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('退号 clicked twelve times 0.5 s apart, drifting 8 points a click, withdraws the chosen registration alone',
  async () => {
    const started = await startApplication();
    let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
    await bindDemoCard(page);
    // The demo's locked number paid: a second registration that can be
    // withdrawn, 12号, beside REG001.
    await page.locator('#screen').getByRole('button', { name: '挂号记录', exact: true }).click();
    await page.locator('#screen').getByText('待付款', { exact: true }).first().waitFor();
    await page.locator('#screen').getByRole('button', { name: '立即付款', exact: true }).first().click();
    await page.locator('#screen').getByText('支付宝', { exact: true }).first().waitFor();
    await typePaymentPassword(page);
    await page.locator('#screen').getByRole('button', { name: '确认付款', exact: true }).click();
    await answerAlert(page, '交费成功', '确定');
    // The sheet's 退号 stands over the third row, 12号.
    let again;
    let before;
    ({ again, page, rows: before } = await reopenRegistrations(started, page));
    const { screen, button } = on(page);
    assert.equal(before.filter((text) => text.includes('已挂号')).length, 2, `two to withdraw: ${JSON.stringify(before)}`);
    await screen.locator('.cell').first().click();
    await button('退号').waitFor();
    await atRest(page);
    const drift = 8 * (await pixelsPerPoint(page));
    await clicksFrom(page, centre(await button('退号').boundingBox()), every(500, 12), drift);
    await page.waitForTimeout(2500);
    await page.screenshot({ path: path.join(shots, 'person-pace-withdrawn-once.png') });
    assert.equal(await button('退号').count(), 0, 'no sheet opened for the row the list put under the clicks');

    // The list asked again: the first registration alone is withdrawn.
    let after;
    ({ again, page, rows: after } = await reopenRegistrations(again, page));
    const withdrawn = rowsChanged(before, after);
    assert.deepEqual(withdrawn, [0], `withdrawn: ${JSON.stringify(after)}`);
    assert.deepEqual(await pageProblems(page), []);
    again.app.kill('SIGTERM');
    again.peers.kill('SIGTERM');
  });

test('取消订单 clicked six times 0.5 s apart, drifting 7 points a click from left of it, cancels one order', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows } = on(page);
  await signInDemoUser(page);
  await screen.getByRole('tab', { name: '订单' }).click();
  await shows('去买药');
  await screen.getByText('咨询订单', { exact: true }).click();
  await button('待付款').click();
  const cancel = button('取消订单');
  await waitUntil('orders to cancel', async () => (await cancel.count()) >= 2);
  await atRest(page);
  await whenStill(cancel.first(), 1000);
  const k = await pixelsPerPoint(page);
  const from = centre(await cancel.first().boundingBox());
  const before = posts(proxies.product, 'order/cancelOrder');
  await clicksFrom(page, { x: from.x - 20 * k, y: from.y }, every(500, 6), 7 * k);
  await page.waitForTimeout(2500);
  await page.screenshot({ path: path.join(shots, 'person-pace-cancelled-once.png') });
  assert.equal(posts(proxies.product, 'order/cancelOrder') - before, 1, 'one order cancelled');
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// The count a stepper's "+" shows beside it: the field on its left.
async function countBeside(page, plus) {
  return plus.evaluate((button) => {
    const r = button.getBoundingClientRect();
    const fields = [...document.querySelectorAll('#screen input')].filter((f) => {
      const b = f.getBoundingClientRect();
      return Math.abs(b.y + b.height / 2 - (r.y + r.height / 2)) < 4 && b.right <= r.left + 1;
    }).sort((a, b) => b.getBoundingClientRect().x - a.getBoundingClientRect().x);
    return fields.length ? Number(fields[0].value) : NaN;
  });
}

test('a stepper\'s "+" clicked three times 120 to 800 ms apart adds three, on 立即购买\'s form and in the cart',
  async () => {
    const { sim, app, peers } = await startApplication();
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const { screen, button, shows } = on(page);
    await signInDemoUser(page);
    await openMedicineFromSearch(page, '高血压', '硝苯地平缓释片');
    await shows('18.50');
    const threeFrom = async (where, plus, times) => {
      await plus.waitFor();
      await atRest(page);
      const from = await countBeside(page, plus);
      await clicksFrom(page, centre(await plus.boundingBox()), times);
      await waitUntil(`three more ${where}`, async () => (await countBeside(page, plus)) === from + 3, 5000)
        .catch(() => {});
      await page.waitForTimeout(500);
      await page.screenshot({ path: path.join(shots, `person-pace-stepper-${where}.png`) });
      assert.equal(await countBeside(page, plus), from + 3, `${where}, clicked at ${times}`);
    };
    await button('立即购买').click();
    await shows('提交订单');
    await threeFrom('form', button('+').first(), [0, 120, 920]);
    await threeFrom('form-again', button('+').first(), [0, 450, 800]);
    // Its 发票信息 switch clicked twice 0.5 s apart: on and off again.
    const invoice = screen.getByRole('switch').first();
    await invoice.scrollIntoViewIfNeeded();
    await atRest(page);
    // Each face it showed, as the page drew it.
    await page.evaluate(() => {
      window.qvFaces = [];
      window.qvWatch = setInterval(() => {
        const face = document.querySelector('#screen [role=switch]')?.getAttribute('aria-checked');
        if (face && window.qvFaces.at(-1) !== face) window.qvFaces.push(face);
      }, 10);
    });
    await clicksFrom(page, centre(await invoice.boundingBox()), [0, 500]);
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(shots, 'person-pace-switch-twice.png') });
    const faces = await page.evaluate(() => (clearInterval(window.qvWatch), window.qvFaces));
    assert.deepEqual(faces, ['false', 'true', 'false'], 'turned on and off');
    assert.equal(await screen.getByText('发票类型:', { exact: true }).count(), 0);
    assert.equal(await invoice.getAttribute('aria-checked'), 'false');
    await button('返回').click();
    await button('购物车').first().waitFor();
    await atRest(page);
    await button('购物车').first().click();
    await shows('去结算');
    await threeFrom('cart', button('+').first(), [0, 800, 920]);
    await threeFrom('cart-again', button('+').first(), [0, 300, 700]);
    assert.deepEqual(await pageProblems(page), []);
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  });

test('a double click on the fee sheet\'s 关闭 closes it and presses nothing it uncovered', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, shows } = on(page);
  await openConsultForm(page, '¥80/次', '填写视频咨询');
  await atRest(page);
  const form = await screen.innerText();
  await screen.getByText('视频咨询费用', { exact: true }).first().click();
  await shows('选择咨询费用');
  await atRest(page);
  // 关闭: the button at the left of the sheet's title.
  const title = await screen.getByText('选择咨询费用', { exact: true }).boundingBox();
  const at = await page.evaluate((t) => {
    const middle = t.y + t.height / 2;
    const close = [...document.querySelectorAll('#screen [role=button]')].filter((b) => {
      const r = b.getBoundingClientRect();
      return r.width > 0 && r.right < t.x + t.width / 2 && Math.abs(r.y + r.height / 2 - middle) < 8 &&
        b.contains(document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2));
    }).map((b) => b.getBoundingClientRect())[0];
    return close && { x: close.x + close.width / 2, y: close.y + close.height / 2 };
  }, title);
  assert.ok(at, 'the sheet\'s 关闭');
  await clicksFrom(page, at, [0, 150]);
  const phone = await screen.boundingBox();
  await waitUntil('the sheet gone below the screen', async () =>
    (await screen.getByText('选择咨询费用', { exact: true }).boundingBox()).y >= phone.y + phone.height, 5000);
  await page.waitForTimeout(1000);
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'person-pace-fee-sheet-closed.png') });
  assert.equal(await screen.getByText('▼', { exact: true }).count(), 0, 'no picker opened beneath');
  assert.equal(await screen.innerText(), form, 'the form as it was');
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// 订单 → 药品订单 → 已完成 with two orders, MO3 above MO4, as the demo holds
// them once MO3's 确认收货 is in. The list is read again as soon as a delete
// is in, and MO4's 删除订单 comes where MO3's was: another record, which a
// stream of clicks there never presses, however alike its row.
async function completedMedicineOrders(page) {
  const { screen, button, shows } = on(page);
  await signInDemoUser(page);
  await screen.getByRole('tab', { name: '订单' }).click();
  await shows('去买药');
  await atRest(page);
  await button('已付款').click();
  await button('确认收货').waitFor();
  await atRest(page);
  await button('确认收货').click();
  await waitUntil('MO3 received', async () => (await button('确认收货').count()) === 0);
  await atRest(page);
  await button('已完成').click();
  const remove = button('删除订单');
  await waitUntil('two orders to delete', async () => (await remove.count()) === 2);
  await atRest(page);
  await whenStill(remove.first(), 1000);
  return remove;
}

const goodsOf = { MO3: '阿莫西林胶囊', MO4: '钙尔奇D片' };

// The product server's deletions of medicine orders: the path's first two
// blocks of ciphertext (the first 32 characters, the demo user's id among
// them), which no other request's path starts with.
const deletions = '/rest/' + enciphered('medicineOrder/orderDelete/10001?').slice(0, 64);

// Clicks at the times given (ms), at one spot or drifting, on MO3's 删除订单;
// `held`: the deletion's answer held 2 s, MO3's row still there under the
// clicks that follow the first, and MO4's row, which the list read after the
// answer put in MO3's place, clicked once 2.5 s after the answer came: a
// deliberate press, which deletes MO4.
for (const [what, times, drift, left, held] of [
  ['clicked once', [0], 0, ['MO4']],
  ['double clicked 300 ms apart', [0, 300], 0, ['MO4']],
  ['clicked at 0, 130 and 650 ms', [0, 130, 650], 0, ['MO4']],
  ['clicked twice 0.8 s apart', [0, 800], 0, ['MO4']],
  ['clicked twice 0.5 s apart drifting 8 points', [0, 500], 8, ['MO4']],
  ['double clicked 300 ms apart with its answer held 2 s', [0, 300], 0, [], true],
  ['clicked twice 0.8 s apart with its answer held 2 s', [0, 800], 0, [], true],
]) {
  const then = held ? ', and MO4\'s clicked 2.5 s after the answer deletes MO4' : ' deletes MO3 alone';
  test(`MO3's 删除订单 ${what}${then}`, async () => {
    const { sim, app, peers, proxies } = await startApplication({}, { proxied: held });
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const { screen, button, shows } = on(page);
    const remove = await completedMedicineOrders(page);
    const k = await pixelsPerPoint(page);
    const at = centre(await remove.first().boundingBox());
    if (held) proxies.product.set({ mode: 'delay', ms: 2000, match: deletions });
    await clicksFrom(page, at, times, drift * k);
    if (held) {
      // The answer comes 2 s after the first click, and the list read again
      // at once shows MO4 alone.
      await waitUntil('MO4 in MO3\'s place', async () => (await remove.count()) === 1 &&
        (await screen.getByText(goodsOf.MO3, { exact: true }).count()) === 0, 10000);
      const answered = Date.now();
      assert.equal(await screen.getByText(goodsOf.MO4, { exact: true }).count(), 1, 'MO4 kept by the clicks held');
      const mo4 = centre(await remove.first().boundingBox());
      assert.ok(Math.abs(mo4.x - at.x) < 1 && Math.abs(mo4.y - at.y) < 1, 'MO4\'s 删除订单 where MO3\'s was');
      await new Promise((r) => setTimeout(r, Math.max(0, answered + 2500 - Date.now())));
      await page.mouse.click(at.x, at.y);
      await waitUntil('MO4 deleted', async () => (await remove.count()) === 0, 10000).catch(() => {});
      assert.equal(proxies.product.seen.filter((line) => line.includes(deletions)).length, 2,
        'one deletion by the first click, one by the last');
    }
    await page.waitForTimeout(2500);
    await atRest(page);
    // What the server holds, read again.
    await button('已付款').click();
    await atRest(page);
    await button('已完成').click();
    await page.waitForTimeout(1000);
    await atRest(page);
    await page.screenshot({
      path: path.join(shots, `person-pace-medicine-delete-${times.join('-')}-${drift}${held ? '-held' : ''}.png`),
    });
    for (const [order, goods] of Object.entries(goodsOf))
      assert.equal(await screen.getByText(goods, { exact: true }).count(), left.includes(order) ? 1 : 0,
        `${order} ${left.includes(order) ? 'kept' : 'deleted'}`);
    assert.deepEqual(await pageProblems(page), []);
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  });
}

test('a double click on the video form\'s date picker\'s 取消 closes it and edits nothing beneath', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button } = on(page);
  await openConsultForm(page, '¥80/次', '填写视频咨询');
  await atRest(page);
  const cancel = button('取消');
  // A double click as the page saw it: a second press that reached it only
  // after what lay beneath had stood is a person's deliberate one, which
  // edits the description, so the double click is made again.
  for (let tries = 1; ; ++tries) {
    await screen.getByText(/^\d{4}-\d{2}-\d{2}$/).first().click();
    await cancel.waitFor();
    await atRest(page);
    await whenStill(cancel, 1000);
    const seen = await clicksFrom(page, centre(await cancel.boundingBox()), [0, 150]);
    await page.waitForTimeout(1000);
    await atRest(page);
    if (seen[1] < 250 || tries === 3) {
      assert.ok(seen[1] < 250, `the page saw the second click ${Math.round(seen[1])} ms after the first, three times`);
      break;
    }
    if (await screen.locator('[data-editing="1"]').count()) {
      await button('收起键盘').click();
      await atRest(page);
    }
  }
  await page.screenshot({ path: path.join(shots, 'person-pace-date-picker-cancelled.png') });
  assert.equal(await cancel.count(), 0, 'the picker closed');
  assert.equal(await screen.locator('[data-editing="1"]').count(), 0, 'nothing beneath edited');
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
