// Changes lost half-way. The product server acts on the request, then hangs
// up without its answer on the kept-alive connection the request came on: a
// family member's 删除, a cart line's 删除, and 取消关注 and 关注 on a
// doctor's page go as GETs, which the network would send again on its own;
// each tap sends one request, the person is told that the outcome is not
// known, and the screen shows what the server holds. A proxy resets a
// kept-alive connection used again after an idle pause: a change after a
// pause goes on a new connection, once, and is made. What reached the server
// is counted on the proxy in front of it. The hospital's 取消预约 takes the
// same road: clicks that follow it at one spot fall on its overlay and its
// result. Screenshots go to <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  answerAlert, atRest, backUntil, bindDemoCard, enciphered, openDoctorFromMessages, openMedicineFromSearch, openPage,
  openUnpaidConsultation, pageProblems, posts, restartApplication, sent, shots, signInDemoUser, startApplication,
  tapUntilShown, test, typeInto, useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

const notKnown = '网络异常，请稍后查看';

// What the walks here use on the page: the screen, its buttons and texts,
// and the proxy in front of the product server, which drops the answers of
// the requests whose path starts so, or passes all.
function walkOn(page, proxies) {
  const screen = page.locator('#screen');
  return {
    screen,
    button: (name) => screen.getByRole('button', { name, exact: true }),
    shows: (text) => screen.getByText(text, { exact: true }).first().waitFor(),
    drop: (tail) => proxies.product.set({ mode: 'drop', match: '/rest/' + enciphered(tail).slice(0, 32) }),
    pass: () => proxies.product.set({ mode: 'pass' }),
  };
}

// A medicine found by the search: one piece put in the cart, its answer
// lost; the cart read back shows it there, and it is told as added.
async function addPieceWithItsAnswerLost(page, proxies, shot) {
  const { screen, button, shows, drop, pass } = walkOn(page, proxies);
  await openMedicineFromSearch(page, '高血压', '硝苯地平缓释片');
  await shows('3');
  drop('cart/save');
  await button('加入购物车').click();
  await shows('加入购物车成功！');
  await shows('4');
  await atRest(page);
  await page.screenshot({ path: path.join(shots, shot) });
  assert.equal(await screen.getByRole('alertdialog').count(), 0, 'nothing said but the piece added');
  assert.equal(posts(proxies.product, 'cart/save'), 1, 'one piece');
  pass();
}

// Back with the screens' arrow, one screen at a time, until there.
async function backTo(page, arrived) {
  const arrow = page.locator('#screen').getByRole('button', { name: '返回', exact: true });
  for (let i = 0; i < 4 && !(await arrived()); ++i) {
    await atRest(page);
    await arrow.last().click();
    await atRest(page);
  }
  assert.ok(await arrived(), 'back there');
}

test('删除, 取消关注 and 关注 with their answers lost go once each, say so, and show what the server holds', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const gone = (text) => waitUntil(`${text} gone`, async () => (await screen.getByText(text, { exact: true }).count()) === 0, 10000);
  // The server acts on the requests whose path starts so, and their answers
  // are lost; the counts are of the requests that reached it.
  const drop = (tail) => proxies.product.set({ mode: 'drop', match: '/rest/' + enciphered(tail).slice(0, 32) });
  const gets = (tail) => sent(proxies.product, 'GET', tail);
  await signInDemoUser(page);

  // 我的 → 家庭成员: 李芳 deleted.
  await screen.getByText('家庭成员', { exact: true }).click();
  await shows('+ 添加成员');
  const member = screen.getByRole('button').filter({ hasText: '李芳' }).first();
  await member.waitFor();
  drop('userFamily/deleteFamilyUser/');
  await member.getByText('删除', { exact: true }).click();
  await answerAlert(page, notKnown, '确定');
  await gone('李芳');
  await shows('王乐乐');
  await atRest(page);
  assert.equal(await screen.getByRole('alertdialog').count(), 0, 'said once');
  await page.screenshot({ path: path.join(shots, 'dropped-family-deleted.png') });
  assert.equal(gets('userFamily/deleteFamilyUser/'), 1, 'one deletion');
  proxies.product.set({ mode: 'pass' });
  await backUntil(page, () => screen.getByText('购物车', { exact: true }).first().isVisible());

  // 我的 → 购物车: 维生素C片 deleted.
  await screen.getByText('购物车', { exact: true }).first().click();
  await shows('去结算');
  const line = screen.locator('.cell').filter({ hasText: '维生素C片' }).first();
  await line.waitFor();
  drop('cart/delete/10001');
  await line.getByRole('button', { name: '删除', exact: true }).click();
  await answerAlert(page, notKnown, '确定');
  await gone('维生素C片');
  await shows('连花清瘟胶囊');
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'dropped-cart-line-deleted.png') });
  assert.equal(gets('cart/delete/10001'), 1, 'one deletion');
  proxies.product.set({ mode: 'pass' });
  await atRest(page);
  await button('返回').click();
  await shows('家庭成员');

  // 消息 → the doctor's page, of a doctor followed: 取消关注, then 关注.
  await screen.getByText('消息', { exact: true }).click();
  await shows('医生提醒您复诊');
  await screen.getByText('医生提醒您复诊', { exact: true }).click();
  await shows('医生主页');
  for (const [tap, tail, now] of [['已关注', 'attention/cancelAttention/', '关注'],
    ['关注', 'attention/addDocAttention/', '已关注']]) {
    await shows(tap);
    drop(tail);
    await screen.getByText(tap, { exact: true }).first().click();
    await answerAlert(page, notKnown, '确定');
    await shows(now);
    await atRest(page);
  await page.screenshot({ path: path.join(shots, `dropped-follow-${now}.png`) });
    assert.equal(gets(tail), 1, `one ${tap}`);
  }

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('after an idle pause on a connection a proxy resets, 取消关注 and a comment go once and are made', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  // Longer than the proxy lets a connection stand idle (3 s, as in the
  // field), shorter than its own keep-alive (5 s), after which it closes the
  // connection in the open.
  const pause = async () => { await atRest(page); await page.waitForTimeout(3500); };
  await openDoctorFromMessages(page);
  await shows('已关注');
  proxies.product.set({ mode: 'idlereset', ms: '3000' });

  await pause();
  await screen.getByText('已关注', { exact: true }).first().click();
  await shows('关注');
  assert.equal(sent(proxies.product, 'GET', 'attention/cancelAttention/'), 1, 'one 取消关注');

  await screen.getByText('就医评价', { exact: true }).first().click();
  const field = screen.getByRole('textbox', { name: '我也来评论', exact: true });
  await field.waitFor();
  await typeInto(page, field, '医生很耐心');
  await pause();
  await page.keyboard.press('Enter');
  await shows('医生很耐心');
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'idle-reset-comment.png') });
  assert.equal(posts(proxies.product, 'adv/evaluteOrder/'), 1, 'one comment');
  assert.equal(await screen.getByRole('alertdialog').count(), 0, 'no failure said');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// The shop with its answers lost: the server acts, the answer never comes.
// A piece put in the cart and an order made are looked for before anything
// is said or sent again, and told as made; an address saved or deleted is
// said as not known, and the list shows what the server holds. Each went
// once.
test('加入购物车, an address saved and deleted and 提交订单 with their answers lost go once and show what was made', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows, drop, pass } = walkOn(page, proxies);
  // The address list's path starts as a save's and a deletion's do (the
  // first block of ciphertext): its reading again is spared.
  const list = enciphered('consigneeAddress/getAddressList/10001').slice(32, 64);
  const dropAddress = (tail) => proxies.product.set({
    mode: 'drop', match: '/rest/' + enciphered(tail).slice(0, 32) + `(?!${list})`,
  });
  await signInDemoUser(page);

  // A medicine found by the search: one piece into the cart.
  await addPieceWithItsAnswerLost(page, proxies, 'dropped-cart-add.png');

  // The cart checked out; a new address saved, then deleted.
  await button('购物车').first().click();
  await shows('去结算');
  await tapUntilShown(button('去结算'), screen.getByText('选择收货地址', { exact: true }));
  await tapUntilShown(screen.getByText('选择收货地址', { exact: true }), button('+ 添加地址'));
  await shows('王小明');
  await tapUntilShown(button('+ 添加地址'), button('请选择地区'));
  await typeInto(page, screen.getByRole('textbox', { name: '请输入收货人姓名', exact: true }), '李华');
  await typeInto(page, screen.getByRole('textbox', { name: '请输入收货人手机号', exact: true }), '13912345678');
  await tapUntilShown(button('请选择地区'), button('北京 通州'));
  await typeInto(page, screen.getByRole('textbox', { name: '请输入收货人详细地址', exact: true }), '运河西大街 1 号');
  await button('收起键盘').click();
  await screen.locator('.keyboard').waitFor({ state: 'detached' });
  dropAddress('consigneeAddress/save');
  await button('保存').click();
  await answerAlert(page, notKnown, '确定');
  await shows('李华');
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'dropped-address-saved.png') });
  assert.equal(posts(proxies.product, 'consigneeAddress/save'), 1, 'one address');
  dropAddress('consigneeAddress/delete/');
  await screen.locator('.cell').filter({ hasText: '李华' }).first().getByRole('button', { name: '删除', exact: true }).click();
  await answerAlert(page, notKnown, '确定');
  await waitUntil('李华 gone', async () => (await screen.getByText('李华', { exact: true }).count()) === 0, 10000);
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'dropped-address-deleted.png') });
  // A save's and a deletion's paths start alike: one of each.
  assert.equal(posts(proxies.product, 'consigneeAddress/delete/'), 2, 'one deletion');
  pass();

  // The order, its answer lost: found among the orders, it opens.
  await tapUntilShown(screen.getByText('王小明', { exact: true }).first(), button('提交订单'));
  drop('medicineOrder/saveOrder');
  await button('提交订单').click();
  await shows('订单详情');
  await screen.getByText(/^M\d{11}$/).first().waitFor();
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'dropped-medicine-order.png') });
  assert.equal(posts(proxies.product, 'medicineOrder/saveOrder'), 1, 'one order');
  pass();

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// 预约查询 (opened by name) on a screen short enough that the sheet's 取消预约
// stands over the second appointment, clicked three times 0.6 s apart at
// that spot: the first cancels the chosen appointment; the others fall on
// the change's overlay and its result, so no sheet of the row beneath opens.
test('预约查询 取消预约 clicked three times at one spot cancels one appointment', async () => {
  const started = await startApplication();
  let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
  await bindDemoCard(page);
  const again = await restartApplication(started, { QELVORA_APP_OPENSCREEN: 'AppointmentQuery', QELVORA_SCREEN_HEIGHT: '420' });
  await page.close();
  page = await openPage(`http://127.0.0.1:${again.sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const rows = () => screen.locator('.cell').evaluateAll((cells) => cells.map((c) => c.innerText));
  await shows('预约查询');
  await waitUntil('the appointments', async () => (await screen.locator('.cell').count()) >= 2);
  const before = await rows();
  assert.match(before[0], /已预约/);
  await atRest(page);
  // Every sheet and alert that comes from now on.
  await page.evaluate(() => {
    window.dialogs = 0;
    new MutationObserver((changes) => {
      for (const c of changes) {
        for (const n of c.addedNodes) {
          if (n.nodeType === 1 && (n.matches('[role=alertdialog]') || n.querySelector('[role=alertdialog]'))) window.dialogs++;
        }
      }
    }).observe(document.getElementById('screen'), { subtree: true, childList: true });
  });
  await screen.locator('.cell').first().click();
  await button('取消预约').waitFor();
  await atRest(page);
  const box = await button('取消预约').boundingBox();
  const start = Date.now();
  for (const at of [0, 600, 1200]) {
    await new Promise((r) => setTimeout(r, Math.max(0, start + at - Date.now())));
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }
  await shows('取消成功');
  await waitUntil('the first appointment cancelled', async () => /已取消/.test((await rows())[0]), 10000);
  await waitUntil('the result gone', async () => (await screen.getByText('取消成功', { exact: true }).count()) === 0, 10000);
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'appointment-cancelled-once.png') });
  assert.equal(await page.evaluate(() => window.dialogs), 1, 'the chosen row\'s sheet, and no other');
  assert.deepEqual((await rows()).slice(1), before.slice(1), 'the other appointments as they were');

  assert.deepEqual(await pageProblems(page), []);
  again.app.kill('SIGTERM');
  again.peers.kill('SIGTERM');
});

// The lists a lost change is read back from answer with only the fields
// the client is told of (the demo's peers.leanRows): a piece put in the
// cart and an order made, their answers lost, are found by those fields;
// an order made a second time within the minute cannot be told from the
// first, is said as not known, and its form leads to the orders and never
// orders again. Each went once.
test('加入购物车 and 提交订单 with their answers lost are found by the fields any server sends', async () => {
  const { sim, app, peers, proxies } = await startApplication({ QELVORA_PEERS_LEANROWS: 'true' }, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows, drop, pass } = walkOn(page, proxies);
  await signInDemoUser(page);
  // The orders tab left on the consultations.
  await screen.getByRole('tab', { name: '订单' }).click();
  await screen.getByRole('button', { name: '咨询订单', exact: true }).click();
  await atRest(page);

  await addPieceWithItsAnswerLost(page, proxies, 'lean-cart-add.png');

  // 立即购买, to 王小明: the order found; then the same order again.
  for (const round of [1, 2]) {
    await tapUntilShown(button('立即购买'), screen.getByText('选择收货地址', { exact: true }));
    await tapUntilShown(screen.getByText('选择收货地址', { exact: true }), button('+ 添加地址'));
    await tapUntilShown(screen.getByText('王小明', { exact: true }).first(), button('提交订单'));
    await atRest(page);
    drop('medicineOrder/saveOrder');
    await button('提交订单').click();
    if (round === 1) {
      await shows('订单详情');
      await screen.getByText(/^M\d{11}$/).first().waitFor();
      await atRest(page);
      await page.screenshot({ path: path.join(shots, 'lean-medicine-order-found.png') });
      pass();
      await backTo(page, () => button('立即购买').isVisible());
      continue;
    }
    await answerAlert(page, notKnown, '确定');
    pass();
    await button('查看订单').waitFor();
    assert.equal(await button('提交订单').count(), 0, '提交订单 not offered again');
    await page.screenshot({ path: path.join(shots, 'lean-medicine-order-unclear.png') });
    await button('查看订单').click();
    await shows('药品订单');
    await shows('待付款');
    // On the medicine orders, whichever kind the tab showed last.
    await waitUntil('the medicine orders shown', async () =>
      (await button('药品订单').getAttribute('aria-pressed')) === 'true');
    await screen.getByText('硝苯地平缓释片', { exact: true }).first().waitFor();
    await atRest(page);
    await page.screenshot({ path: path.join(shots, 'lean-medicine-orders.png') });
  }
  assert.equal(posts(proxies.product, 'medicineOrder/saveOrder'), 2, 'one order each time');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// A question in a paid consultation's thread whose answer is lost after the
// server saved it is said as not known, never as failed, and the thread
// shows it once; a payment split whose answer is lost is said as not known
// and the order read again. Each went once.
test('a thread\'s question and a payment split with their answers lost say so and show what the server holds', async () => {
  const { sim, app, peers, proxies } = await startApplication({ QELVORA_PEERS_LEANROWS: 'true' }, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const { screen, button, shows, drop, pass } = walkOn(page, proxies);
  await signInDemoUser(page);

  await screen.getByText('咨询', { exact: true }).first().click();
  await shows('咨询记录');
  const question = screen.getByText(/^孩子咳嗽三天，夜里加重，.*…$/).first();
  await question.waitFor();
  await question.click();
  await shows('咨询详情');
  await button('文字输入').click();
  const field = screen.locator('textarea:visible, [contenteditable]:visible, input[data-input]:visible').last();
  await waitUntil('the text bar edited', async () => (await field.getAttribute('data-editing')) === '1', 10000);
  await typeInto(page, field, '晚上还是咳');
  drop('orderReply/sendreply');
  await page.keyboard.press('Enter');
  await answerAlert(page, notKnown, '确定');
  pass();
  assert.equal(await screen.getByText('上传失败，请重新发送。').count(), 0);
  await shows('晚上还是咳');
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'dropped-thread-question.png') });
  // The next poll too shows it once.
  const polls = sent(proxies.product, 'GET', 'orderReply/reply/');
  await waitUntil('the next poll', async () => sent(proxies.product, 'GET', 'orderReply/reply/') > polls + 1, 25000);
  await atRest(page);
  assert.equal(await screen.getByText('晚上还是咳', { exact: true }).count(), 1, 'the question once');
  assert.equal(posts(proxies.product, 'orderReply/sendreply'), 1, 'one question');

  // The unpaid question of 20.00 from the orders tab: 去结算, its split lost.
  const unpaid = '宝宝湿疹反复，用什么药膏比较好？';
  await backTo(page, () => screen.getByRole('tab', { name: '订单' }).isVisible());
  await openUnpaidConsultation(page, unpaid);
  await shows('￥20.00');
  await atRest(page);
  drop('orderPay/addPayList/');
  await button('去结算').click();
  await answerAlert(page, notKnown, '确定');
  pass();
  await shows('去结算');
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'dropped-payment-split.png') });
  assert.equal(await screen.getByText('支付宝支付', { exact: true }).count(), 0, 'no pay sheet for a bill not known');
  assert.equal(posts(proxies.product, 'orderPay/addPayList/'), 1, 'one split');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
