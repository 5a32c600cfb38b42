// Lists and figures that cannot be read, against the demo servers given a
// copy of the demo world with answers of the wrong type: the family
// members, the messages, the saved articles and the cart say in the list's
// place that they cannot be read, and the cart offers no 去结算; the orders
// tab's row whose amount is below zero says so and its 去支付 does nothing; the
// hospital's 挂号记录 offers no 申请退款 for a registration without its
// registerId, nor beside a fee or a date that cannot be read, which it says
// so. The
// cart whose list does not come whole or sensible (behind the fault proxy)
// says it was not read, with no 去结算, never that it is empty, and reads
// it again at the next visit. 咨询记录 and the 订单 tab's segments whose lists
// are not read (behind the fault proxy, in every way; a status tapped while
// the tab's first read is out takes that read), and the registrations
// of 挂号记录 that cannot be read, say so in their place, with no rows of
// another list, and a tap there reads them again. Screenshots go to
// <build>/browser/.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  answerAlert, atRest, bindDemoCard, enciphered, openPage, pageProblems, sent, shots, signInDemoUser, startApplication,
  stoodAt, test, useBrowser, waitUntil, whenStill,
} from './support.mjs';

useBrowser();

const unreadable = /列表内容无法读取/;

// The demo world, copied, with these changes made to its files.
function demoWorldWith(changes) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'qelvora-world-'));
  fs.cpSync(path.resolve(import.meta.dirname, '../../peers/data'), copy, { recursive: true });
  for (const [file, change] of Object.entries(changes)) {
    const at = path.join(copy, file);
    const doc = JSON.parse(fs.readFileSync(at, 'utf8'));
    change(doc);
    fs.writeFileSync(at, JSON.stringify(doc));
  }
  return copy;
}

test('lists of the wrong type say they cannot be read, and no money button stands by a figure that cannot be', async () => {
  const world = demoWorldWith({
    'centre/demo.json': (d) => {
      d.members['10001'][1].name = 7;
      d.messages[0].title = ['医生提醒您复诊'];
    },
    'user_centre.json': (d) => {
      const articles = d.routes.find((r) => r.path.includes('getAttArticleList'));
      articles.answer.data.pageData[0].title = 12;
    },
    'shop/medicines.json': (d) => {
      d.medicines.find((m) => m.id === '1004').price = -1e308;
    },
    'consult/demo.json': (d) => {
      d.medicineOrders['10001'][0].shareAmount = '-46.5';
    },
    'hospital/demo.json': (d) => {
      const [first] = d.registrations;
      d.registrations.push({ ...first, registerId: '', seqCode: '9', doctorName: '王强' });
      d.registrations.push({ ...first, registerId: 'REG009', seqCode: '10', doctorName: '赵敏', feeSum: '-1e308' });
      d.registrations.push({ ...first, registerId: 'REG010', seqCode: '11', doctorName: '孙丽', admitDate: '2026-13-45' });
    },
  });
  const { sim, app, peers } = await startApplication({ QELVORA_PEERS_DATADIR: world });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  // Back to the me tab, by the screen's 返回.
  const back = async () => {
    await atRest(page);
    await screen.getByRole('button', { name: /^返回$/ }).last().click();
    await shows('购物车');
  };
  await signInDemoUser(page);

  // 我的 → 家庭成员: a name of the wrong type; no member listed, none to edit or delete.
  await screen.getByText('家庭成员', { exact: true }).click();
  await shows('+ 添加成员');
  await screen.getByText(unreadable).waitFor();
  assert.equal(await screen.getByText('王小明', { exact: true }).count(), 0);
  assert.equal(await screen.getByText('删除', { exact: true }).count(), 0);
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'unreadable-family.png') });
  await back();

  // 消息: a title of the wrong type.
  await screen.getByText('消息', { exact: true }).click();
  await screen.getByText(unreadable).waitFor();
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'unreadable-messages.png') });
  await back();

  // 收藏: an article's title of the wrong type.
  await screen.getByText('收藏', { exact: true }).click();
  await screen.getByText(unreadable).waitFor();
  assert.equal(await screen.getByText('没有收藏文章', { exact: true }).count(), 0);
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'unreadable-articles.png') });
  await back();

  // 购物车: a price beyond any amount; no line, no total of it, 去结算 grey.
  await screen.getByText('购物车', { exact: true }).first().click();
  await shows('去结算');
  await screen.getByText(unreadable).waitFor();
  await shows('0.0');
  assert.equal(await screen.getByText(/92233720368/).count(), 0);
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'unreadable-cart.png') });
  await button('去结算').click();
  await atRest(page);
  await shows('购物车');
  await back();

  // 订单: the medicine order to pay whose amount is below zero; its 去支付 does nothing.
  await screen.getByRole('tab', { name: '订单' }).click();
  const unpayable = '合计:金额无法读取（含运费￥8.0）';
  await shows(unpayable);
  assert.equal(await screen.getByText(/合计:￥-/).count(), 0);
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'unreadable-orders-tab.png') });
  assert.equal(await button('去支付').getAttribute('aria-disabled'), 'true');
  await button('去支付').click({ force: true });
  await atRest(page);
  await shows(unpayable);
  assert.equal(await screen.getByText('去支付跳转失败', { exact: true }).count(), 0);

  // 医院 → 挂号记录: the hospital's registration as it was, one without its
  // registerId and one whose fee cannot be read.
  await bindDemoCard(page);
  await button('挂号记录').click();
  await shows('已挂号');
  const row = (doctor) => screen.locator('.cell').filter({ hasText: doctor });
  // The wheel turned over the list until the row shows and stands still.
  const scrollTo = async (target, by = 200) => {
    await atRest(page);
    const box = await screen.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    for (let i = 0; i < 12; ++i) {
      const at = (await target.count()) > 0 && (await whenStill(target, 1000)) ? await target.boundingBox() : null;
      // Within the list, below the bar and above the screen's foot.
      if (at && at.y > box.y + 70 && at.y + at.height < box.y + box.height) return;
      await page.mouse.wheel(0, by);
      await page.waitForTimeout(300);
    }
    await target.waitFor();
  };
  await scrollTo(row('赵敏').getByText('金额无法读取'));
  assert.equal(await row('王强').getByRole('button', { name: '申请退款' }).count(), 0);
  assert.equal(await row('赵敏').getByRole('button', { name: '申请退款' }).count(), 0);
  assert.equal(await screen.getByText(/1e\+?308/).count(), 0);
  await scrollTo(row('孙丽').getByText(/日期无法读取/));
  assert.equal(await row('孙丽').getByRole('button', { name: '申请退款' }).count(), 0);
  assert.equal(await screen.getByText(/2026-13-45/).count(), 0);
  // To the list's end, where 赵敏's fee shows.
  await page.mouse.wheel(0, 600);
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'unreadable-registrations.png') });
  const details = [['孙丽', '15.00', 'date'], ['赵敏', '金额无法读取', 'fee'], ['王强', '15.00', 'no-id']];
  for (const [doctor, fee, shot] of details) {
    await scrollTo(row(doctor).getByText(doctor, { exact: true }), -150);
    await row(doctor).getByText(doctor, { exact: true }).click();
    await shows('价格');
    await shows(fee);
    if (shot === 'date') await screen.getByText(/^日期无法读取/).last().waitFor();
    assert.equal(await button('申请退款').count(), 0);
    await atRest(page);
    await page.screenshot({ path: path.join(shots, `unreadable-registration-${shot}.png`) });
    await button('返回').click();
    await shows('已挂号');
    await atRest(page);
  }

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
  fs.rmSync(world, { recursive: true, force: true });
});

// The demo user's cart holds two lines; its list answered in every way that
// is no cart at all (bytes of no sense, an HTML 500, an empty answer, the
// connection reset).
test('a cart whose list was not read says so and offers no 去结算, and the next visit reads it', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await signInDemoUser(page);
  const cart = screen.getByText('购物车', { exact: true }).first();
  const back = async () => {
    await atRest(page);
    await screen.getByRole('button', { name: /^返回$/ }).last().click();
    await cart.waitFor();
  };
  const lines = async (shown) => {
    await shows('去结算');
    await shows('21.5');
    for (const name of ['维生素C片', '连花清瘟胶囊']) await shows(name);
    if (shown) await page.screenshot({ path: path.join(shots, shown) });
  };
  await cart.click();
  await lines();
  await back();

  // The list's path, enciphered: its first block stands for its first 16 characters.
  const list = enciphered('cart/cartList/10001').slice(0, 32);
  for (const [mode, extra] of [['garbage', {}], ['status', { code: 500 }], ['empty', {}], ['reset', {}]]) {
    proxies.product.set({ mode, match: list, ...extra });
    await cart.click();
    await screen.getByText(unreadable).waitFor();
    await shows('0.0');
    assert.equal(await screen.getByText('维生素C片', { exact: true }).count(), 0, mode);
    await atRest(page);
    if (mode === 'garbage') await page.screenshot({ path: path.join(shots, 'unread-cart.png') });
    await screen.getByRole('button', { name: '去结算', exact: true }).click();
    await atRest(page);
    await shows('购物车');
    assert.equal(await screen.getByText('提交订单', { exact: true }).count(), 0, mode);
    await back();

    // The next visit reads it again.
    proxies.product.set({ mode: 'pass' });
    await cart.click();
    await lines(mode === 'garbage' ? 'unread-cart-read-again.png' : undefined);
    assert.equal(await screen.getByText(unreadable).count(), 0, mode);
    await back();
  }

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// The ways an answer gives no list, as the fault proxy makes them.
const listFailures = [
  ['garbage', { mode: 'garbage' }],
  ['500', { mode: 'status', code: 500 }],
  ['empty', { mode: 'empty' }],
  ['no-data', { mode: 'answer', body: '{"success":"true","msg":"成功"}' }],
  ['cut', { mode: 'half' }],
];

test('咨询记录 and the 订单 segments whose lists are not read say so in their place, with no other list\'s rows', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const note = screen.getByText(unreadable);
  // The alert a failed order list says, when it says one.
  const dismissAlert = async () => {
    const alert = screen.getByRole('alertdialog');
    if (await alert.count() > 0) await answerAlert(page, '加载数据失败', '确定');
  };
  await signInDemoUser(page);
  const consultations = enciphered('order/orderList/10001').slice(0, 32);
  const medicines = enciphered('medicineOrder/orderList/10001').slice(0, 32);

  // 首页 → 咨询记录, its kinds' first pages not read; a tap on the note reads them.
  await screen.getByRole('tab', { name: '首页' }).click();
  const records = screen.getByText('咨询记录', { exact: true }).first();
  for (const [name, fault] of [...listFailures, ['reset', { mode: 'reset' }]]) {
    proxies.product.set({ ...fault, match: consultations });
    await records.click();
    await shows('图文咨询');
    await note.waitFor();
    await atRest(page);
    assert.equal(await screen.locator('.cell').count(), 0, name);
    assert.equal(await screen.getByText('张晓燕', { exact: true }).count(), 0, name);
    await page.screenshot({ path: path.join(shots, `unread-records-${name}.png`) });
    proxies.product.set({ mode: 'pass' });
    await note.click();
    await shows('张晓燕');
    assert.equal(await note.count(), 0, name);
    await atRest(page);
    await screen.getByRole('button', { name: /^返回$/ }).last().click();
    await records.waitFor();
  }

  // 订单, 已付款 tapped as soon as it stands while the tab's first read of
  // the medicine orders is out: that read answers the tap, none goes again,
  // and the paid order alone shows.
  const medicineReads = () => sent(proxies.product, 'GET', 'medicineOrder/orderList/10001');
  const readsBefore = medicineReads();
  proxies.product.set({ mode: 'hold', match: medicines });
  await screen.getByRole('tab', { name: '订单' }).click();
  const paid = screen.getByRole('button', { name: '已付款', exact: true });
  await paid.waitFor();
  const at = await paid.boundingBox();
  await stoodAt(page, at.x + at.width / 2, at.y + at.height / 2);
  await page.mouse.click(at.x + at.width / 2, at.y + at.height / 2);
  await waitUntil('已付款 chosen', async () => (await paid.getAttribute('aria-pressed')) === 'true');
  assert.equal(await screen.getByText('阿莫西林胶囊', { exact: true }).count(), 0, 'the read is still out');
  proxies.product.set({ mode: 'pass' });
  await shows('阿莫西林胶囊');
  await atRest(page);
  assert.equal(medicineReads(), readsBefore + 1);
  assert.equal(await screen.getByText('复方丹参片', { exact: true }).count(), 0);
  await page.screenshot({ path: path.join(shots, 'orders-paid-at-once.png') });

  // 订单: from one segment to the other whose list is not read.
  await screen.getByRole('button', { name: '待付款', exact: true }).click();
  await shows('复方丹参片');
  const consultationRow = screen.getByText(/^宝宝湿疹反复/);
  for (const [name, fault] of listFailures) {
    proxies.product.set({ ...fault, match: consultations });
    await screen.getByText('咨询订单', { exact: true }).click();
    await note.waitFor();
    await dismissAlert();
    await atRest(page);
    assert.equal(await screen.getByText('复方丹参片', { exact: true }).count(), 0, name);
    assert.equal(await screen.getByRole('button', { name: '去支付', exact: true }).count(), 0, name);
    await page.screenshot({ path: path.join(shots, `unread-consultation-orders-${name}.png`) });
    proxies.product.set({ mode: 'pass' });
    await note.click();
    await consultationRow.first().waitFor();
    assert.equal(await note.count(), 0, name);

    proxies.product.set({ ...fault, match: medicines });
    await screen.getByText('药品订单', { exact: true }).click();
    await note.waitFor();
    await dismissAlert();
    await atRest(page);
    assert.equal(await consultationRow.count(), 0, name);
    assert.equal(await screen.getByRole('button', { name: '去支付', exact: true }).count(), 0, name);
    await page.screenshot({ path: path.join(shots, `unread-medicine-orders-${name}.png`) });
    proxies.product.set({ mode: 'pass' });
    await note.click();
    await shows('复方丹参片');
    assert.equal(await note.count(), 0, name);
  }

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// The hospital's answer of registrations names one without its registerId:
// the hospital's service is reached at the address its record names, past
// the proxies, so the demo world is given such a registration (a cut answer
// is the unit test's, tests/registration/FailedLoadsTest.cpp).
test('挂号记录 whose registrations cannot be read says so between the parts that were read', async () => {
  const world = demoWorldWith({
    'hospital/demo.json': (d) => {
      const [first] = d.registrations;
      const { registerId, ...without } = first;
      d.registrations.push({ ...without, seqCode: '12', doctorName: '王强' });
    },
  });
  const { sim, app, peers } = await startApplication({ QELVORA_PEERS_DATADIR: world });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await signInDemoUser(page);
  await bindDemoCard(page);
  await screen.getByRole('button', { name: '挂号记录', exact: true }).click();
  await answerAlert(page, '信息获取失败', '确定');
  const note = screen.getByText(unreadable);
  await note.waitFor();
  // The locked number above it, the appointments below it, no registration.
  await shows('立即付款');
  await shows('已预约');
  assert.equal(await screen.getByText('已挂号', { exact: true }).count(), 0);
  assert.equal(await screen.getByText('王强', { exact: true }).count(), 0);
  const [lock, said, booked] = await Promise.all([screen.getByText('立即付款').first().boundingBox(),
    note.boundingBox(), screen.getByText('已预约').first().boundingBox()]);
  assert.ok(lock.y < said.y && said.y < booked.y, JSON.stringify({ lock, said, booked }));
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'unread-registrations.png') });
  // A tap there reads them again: the hospital's answer is as it was.
  await note.click();
  await answerAlert(page, '信息获取失败', '确定');
  await note.waitFor();

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
  fs.rmSync(world, { recursive: true, force: true });
});
