// The hospital tab in a real browser, against the demo servers: a hospital
// is chosen, the demo person is looked up and both cards bound, the
// drop-down switches between them; a locked number is paid through the Alipay face
// and a registration refunded from its detail (a double click opens one
// screen and answers no question); a visit's bill is paid through
// the Alipay face too. The tab's services show their pictures with their
// names; the diagnoses open their note by the row's control; the survey
// (opened by the run option) is rated with its stars; the guide's steps
// are numbered over their line; the schedule detail opened without a clinic
// period says there is nothing. Started again on the self-service payment,
// two visits are charged to the card account and the settlement covers
// both; its windows stand where a person reads them. Screens pushed over a
// tab leave its bar behind. Killed while a locked number's payment is being
// confirmed, the application started again offers that number for payment
// neither in the records nor on its detail. Screenshots go to <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  answerAlert as answerPageAlert, atRest, bindDemoCard, killAndRestart, openPage, pageProblems, restartApplication,
  shots, startApplication, switchOn, test, typeInto as typeIntoField, typePaymentPassword, useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

test('a card is bound at a hospital, a locked number paid and a registration refunded', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const typeInto = (box, text) => typeIntoField(page, box, text);
  const answerAlert = async (message, choice) => {
    const alert = screen.getByRole('alertdialog').filter({ hasText: message });
    await alert.waitFor();
    await alert.getByRole('button', { name: choice }).click();
    await alert.waitFor({ state: 'detached' });
  };

  // The hospital tab, no hospital yet; one is chosen.
  await screen.getByRole('tab', { name: '医院' }).click();
  await shows('我的医院');
  await button('切换医院').first().click();
  await screen.getByText('青禾市第一人民医院', { exact: true }).click();
  await shows('青禾市第一人民医院');
  // The title shows the name whole, beside the bar's button.
  await screen.getByRole('navigation').getByText('青禾市第一人民医院', { exact: true }).waitFor();
  assert.equal(await screen.getByRole('navigation').getByText(/…/).count(), 0, 'the title is not cut');

  // No card there for this phone: the tab offers to set one up.
  await answerAlert('还未设置就诊卡，是否前往设置？', '是');
  await shows('绑定就诊卡');
  await typeInto(screen.getByRole('textbox', { name: '手机号码', exact: true }), '13800138000');
  await typeInto(screen.getByRole('textbox', { name: '姓名', exact: true }), '张三');
  await typeInto(screen.getByRole('textbox', { name: '身份证号', exact: true }), '110101199001011234');
  await page.screenshot({ path: path.join(shots, 'hospital-lookup.png') });
  await button('查询').click();

  // The bind screen lists the person's records; 张三 is bound.
  await shows('张小明');
  await switchOn(screen, '张三');
  await switchOn(screen, '张小明');
  await button('绑定').click();
  await shows('就诊卡列表');
  await screen.getByText(/600001234/).first().waitFor();
  await button('返回').click();

  // Back on the tab: a card in the drop-down (the hospital lists them in
  // the order the binds arrived).
  await screen.getByText(/^\S+   就诊卡60000123[45]$/).first().waitFor();
  await page.screenshot({ path: path.join(shots, 'hospital-tab-card.png') });

  // The drop-down switches the current card: the title follows, and back.
  const switchTo = async (row, title) => {
    await screen.getByText(/^\S+   就诊卡\d+$/).first().click();
    await screen.getByText(row).first().click();
    await shows(title);
    // The drop-down has closed, its dimming view gone, before the next tap
    // on the title (a tap while it closes would close it again).
    await waitUntil('the drop-down closed', () => page.evaluate(() => ![...document.querySelectorAll('#screen [data-view-id]')]
      .some((e) => getComputedStyle(e).backgroundColor === 'rgb(0, 0, 0)' && e.offsetWidth >= 300 && e.offsetHeight >= 400)));
  };
  await switchTo(/就诊卡 600001235/, '张小明   就诊卡600001235');
  await page.screenshot({ path: path.join(shots, 'hospital-tab-switched.png') });
  await switchTo(/就诊卡 600001234/, '张三   就诊卡600001234');

  // The reports: the lab page first, the imaging page by its tab.
  await button('报告单').click();
  await shows('报告结果');
  await shows('血常规');
  await screen.getByText('检查报告', { exact: true }).first().click();
  await shows('未发布');
  await page.screenshot({ path: path.join(shots, 'hospital-reports.png') });
  await button('返回').click();
  await waitUntil('back on the tab', async () => (await screen.getByText('报告结果', { exact: true }).count()) === 0, 10000);

  // A registration starts with the departments: a tap on one loads its
  // sub-departments in place of those shown (外科's, then 内科's again), and
  // a sub-department, tapped once its department's list has come, opens its
  // doctors.
  await button('挂号').click();
  await shows('科室选择');
  await shows('呼吸内科');
  await screen.getByText('外科', { exact: true }).click();
  await shows('骨科');
  await screen.getByText('内科', { exact: true }).click();
  await shows('心内科');
  await screen.getByText('心内科', { exact: true }).click();
  await shows('医生列表');
  await page.screenshot({ path: path.join(shots, 'hospital-doctor-list.png') });
  // A doctor's period opens the order; "明细" has its arrow just right of
  // it, and opens the fees.
  await screen.locator('.cell').filter({ hasText: '上午' }).first().click();
  await shows('确认订单');
  await atRest(page);
  const detail = screen.getByText('明细', { exact: true }).first();
  // The text's own box, not its label's.
  const text = await detail.evaluate((e) => {
    const range = document.createRange();
    range.selectNodeContents(e);
    const r = range.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const pictures = await screen.locator('.v.image:has(> img.pic)').evaluateAll(
    (views) => views.map((v) => v.getBoundingClientRect()).map((r) => ({ x: r.x, y: r.y, width: r.width, height: r.height })));
  assert.ok(pictures.some((r) => r.x >= text.x + text.width && r.x <= text.x + text.width + 8
    && Math.abs(r.y + r.height / 2 - (text.y + text.height / 2)) < 3),
  `an arrow just right of 明细: ${JSON.stringify({ text, pictures })}`);
  await page.screenshot({ path: path.join(shots, 'hospital-order-detail-arrow.png') });
  await detail.click();
  await shows('挂号费');
  await page.screenshot({ path: path.join(shots, 'hospital-order-fees.png') });
  await button('返回').click();
  await shows('医生列表');
  await button('返回').click();
  await shows('科室选择');
  await button('返回').click();
  await waitUntil('back on the tab', async () => (await screen.getByText('科室选择', { exact: true }).count()) === 0, 10000);

  // The records: the demo's locked number is paid through the Alipay face.
  await button('挂号记录').click();
  await shows('待付款');
  await page.screenshot({ path: path.join(shots, 'hospital-records.png') });
  await button('立即付款').first().click();
  await shows('支付宝');
  await shows('挂号费');
  await page.screenshot({ path: path.join(shots, 'hospital-alipay-face.png') });
  await typePaymentPassword(page);
  await button('确认付款').click();
  await answerAlert('交费成功', '确定');
  await waitUntil('the locked number gone', async () => (await screen.getByText('待付款', { exact: true }).count()) === 0, 10000);

  // A registration is refunded from its detail. A person who double-clicks
  // opens one screen, and the second click on 申请退款 (a little right of
  // its centre, where the alert's 是 comes) does not answer the question.
  await screen.getByRole('button').filter({ hasText: '已挂号' }).first().dblclick();
  await shows('详情');
  await page.waitForTimeout(500);
  assert.equal(await screen.getByRole('alertdialog').count(), 0, 'the second click on the detail did nothing');
  const refund = button('申请退款');
  const box = await refund.boundingBox();
  await refund.dblclick({ position: { x: box.width * 0.75, y: box.height / 2 } });
  await screen.getByRole('alertdialog').filter({ hasText: '是否要申请退款' }).waitFor();
  await page.waitForTimeout(500);
  assert.equal(await screen.getByRole('alertdialog').filter({ hasText: '是否要申请退款' }).count(), 1,
    'the question still waits for its answer');
  await page.screenshot({ path: path.join(shots, 'hospital-refund-double-click.png') });
  await answerAlert('是否要申请退款', '是');
  await answerAlert('退号成功,费用已退回', '确定');
  await shows('已退号');
  await page.screenshot({ path: path.join(shots, 'hospital-records-refunded.png') });

  // Back on the tab, the fees: a visit still to pay is paid through the
  // Alipay face and the hospital lists it among the paid ones.
  await waitUntil('back on the tab', async () => {
    if (await button('费用').count()) return true;
    await button('返回').first().click();
    await new Promise((r) => setTimeout(r, 800));
    return false;
  }, 15000);
  await button('费用').click();
  await shows('费  用');
  await screen.getByText('立即缴费 ＞').first().waitFor();
  // Between a visit's amount and its button a thin dashed line is drawn: no
  // picture band across the card.
  const card = screen.locator('.cell').filter({ hasText: '立即缴费 ＞' }).first();
  const bands = await card.locator('.image:has(> img.pic)').evaluateAll(
    (views) => views.map((v) => v.getBoundingClientRect()).filter((r) => r.width >= 300).map((r) => r.height));
  assert.deepEqual(bands, [], 'no stretched picture across the card');
  await page.screenshot({ path: path.join(shots, 'hospital-fees-line.png') });
  const paidBefore = await screen.getByText('查看详情 ＞').count();
  await screen.getByText('立即缴费 ＞').first().click();
  await shows('自助交费');
  await shows('西药费');
  // An item's amount line is its own paragraph, on the right.
  assert.equal(await screen.getByText(/^金额：/).first().evaluate((e) => getComputedStyle(e).textAlign), 'right');
  await page.screenshot({ path: path.join(shots, 'hospital-bill.png') });
  await button('支付').click();
  await answerAlert('选择支付方式', '支付宝');
  await shows('确认付款');
  await typePaymentPassword(page);
  await button('确认付款').click();
  await answerAlert('交费成功', '确定');
  await shows('费  用');
  await waitUntil('the visit among the paid ones',
    async () => (await screen.getByText('查看详情 ＞').count()) === paidBefore + 1, 10000);
  await page.screenshot({ path: path.join(shots, 'hospital-fees-paid.png') });
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('the services show their named pictures, a diagnosis opens its note and the survey is rated with stars', async () => {
  const started = await startApplication();
  let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
  let screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();

  // A hospital and 张三's card.
  await bindDemoCard(page);

  // The registration banner and the six services each show their picture
  // (their names are drawn into it), whole, inside their button and on the
  // screen.
  const phone = await screen.boundingBox();
  for (const name of ['挂号', '挂号记录', '费用', '诊断', '报告单', '处方', '就诊卡']) {
    const picture = button(name).locator('img.pic');
    assert.equal(await picture.count(), 1, `${name} shows its picture`);
    const [box, frame] = [await picture.boundingBox(), await button(name).boundingBox()];
    assert.ok(box.width >= 0.9 * frame.width && box.x >= frame.x - 1.5 && box.x + box.width <= frame.x + frame.width + 1.5
      && box.y >= frame.y - 1.5 && box.y + box.height <= frame.y + frame.height + 1.5,
    `${name}'s picture fills its button: ${JSON.stringify(box)} in ${JSON.stringify(frame)}`);
    assert.ok(box.y + box.height <= phone.y + phone.height, `${name}'s picture on the screen`);
    assert.ok(await picture.evaluate((img) => img.complete && img.naturalWidth > 0), `${name}'s picture loaded`);
  }
  await page.screenshot({ path: path.join(shots, 'hospital-tab-services.png') });

  // The diagnoses: a row's control opens its note and closes it again.
  await button('诊断').click();
  await shows('急性上呼吸道感染');
  assert.equal(await screen.getByText(/低盐饮食/).count(), 0);
  await page.screenshot({ path: path.join(shots, 'hospital-diagnoses.png') });
  // The rows' elements are not in the table's order: the first row is the
  // one that shows 门诊.
  const first = screen.locator('.cell').filter({ hasText: '门诊' });
  const expand = first.getByRole('button', { name: '展开', exact: true });
  await expand.click();
  await screen.getByText(/低盐饮食，按时服药，两周后复诊/).first().waitFor();
  assert.equal(await screen.getByRole('button', { name: '展开', exact: true, pressed: true }).count(), 1,
    'the open row\'s control shows it is open');
  await page.screenshot({ path: path.join(shots, 'hospital-diagnosis-note.png') });
  await expand.click();
  await waitUntil('the note closed', async () => (await screen.getByText(/低盐饮食/).count()) === 0, 10000);
  assert.deepEqual(await pageProblems(page), []);

  // The survey, by the run option: each row shows its rating in stars; the
  // doctor not rated yet is given four stars.
  const again = await restartApplication(started, { QELVORA_APP_OPENSCREEN: 'SurviceClassViewController' });
  await page.close();
  page = await openPage(`http://127.0.0.1:${again.sim}/`, { clicksAtRest: true });
  screen = page.locator('#screen');
  await shows('满意度调查');
  await shows('陈静');
  await page.screenshot({ path: path.join(shots, 'hospital-survey.png') });
  await screen.getByText('李明华', { exact: true }).click();
  await shows('评价');
  const full = screen.getByRole('button', { name: /^[1-5]星$/, pressed: true });
  const empty = screen.getByRole('button', { name: /^[1-5]星$/, pressed: false });
  assert.equal(await empty.count(), 5, 'five stars to choose from');
  await button('4星').click();
  await waitUntil('four stars lit', async () => (await full.count()) === 4 && (await empty.count()) === 1, 5000);
  await page.screenshot({ path: path.join(shots, 'hospital-survey-rated.png') });
  await button('提交').click();
  await waitUntil('back on the list', async () => (await button('提交').count()) === 0, 10000);
  await shows('陈静');
  assert.deepEqual(await pageProblems(page), []);

  // The guide, by the run option: an entry's steps are numbered along the
  // line, which runs behind the numbers.
  let next = await restartApplication(again, { QELVORA_APP_OPENSCREEN: 'LeadingExaminingViewController' });
  await page.close();
  page = await openPage(`http://127.0.0.1:${next.sim}/`, { clicksAtRest: true });
  screen = page.locator('#screen');
  await shows('导诊服务');
  assert.equal(await screen.getByRole('tab').count(), 0, 'no tab bar under a pushed screen');
  await screen.getByText('心内科', { exact: true }).click();
  await shows('在候诊区等候叫号');
  await atRest(page);
  for (const number of ['1', '2', '3']) {
    const label = screen.getByText(number, { exact: true }).first();
    const box = await label.boundingBox();
    const onTop = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.closest('.label')?.innerText,
      { x: box.x + box.width / 2, y: box.y + box.height / 2 });
    assert.equal(onTop, number, `step ${number} lies over the line`);
  }
  await page.screenshot({ path: path.join(shots, 'hospital-guide-steps.png') });
  assert.deepEqual(await pageProblems(page), []);

  // The schedule detail, by the run option, has no clinic period: it says
  // so and offers nothing to send.
  next = await restartApplication(next, { QELVORA_APP_OPENSCREEN: 'DoctorScheduleDetail' });
  await page.close();
  page = await openPage(`http://127.0.0.1:${next.sim}/`, { clicksAtRest: true });
  screen = page.locator('#screen');
  await shows('医生排班信息');
  await shows('没有查询到数据');
  assert.equal(await screen.getByText(/\(null\)/).count(), 0);
  assert.equal(await button('挂号').count() + await button('预约').count(), 0);
  assert.equal(await screen.getByRole('tab').count(), 0, 'no tab bar under a pushed screen');
  await page.screenshot({ path: path.join(shots, 'hospital-schedule-detail-empty.png') });
  assert.deepEqual(await pageProblems(page), []);
  next.app.kill('SIGTERM');
  next.peers.kill('SIGTERM');
});

test('two visits charged to the card account show one settlement with the right balance', async () => {
  const started = await startApplication();
  let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
  let screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();

  // 张三's card bound and current at the first hospital.
  await bindDemoCard(page);

  // The self-service payment, by the run option: three visits to pay.
  const again = await restartApplication(started, { QELVORA_APP_OPENSCREEN: 'OPAdmInfo' });
  await page.close();
  page = await openPage(`http://127.0.0.1:${again.sim}/`, { clicksAtRest: true });
  screen = page.locator('#screen');
  await shows('自助缴费');
  await shows('￥105.00');
  await shows('￥45.50');
  assert.equal(await screen.getByRole('tab').count(), 0, 'no tab bar under a pushed screen');
  // The pop-up of "缴费" stands in the middle of the screen, its confirm
  // button titled on its ground.
  const phone = await screen.boundingBox();
  const middle = async (what, box) => {
    const content = { y: phone.y + 64, height: phone.height - 64 };
    assert.ok(Math.abs(box.x + box.width / 2 - (phone.x + phone.width / 2)) < 2
      && Math.abs(box.y + box.height / 2 - (content.y + content.height / 2)) < 2,
    `${what} in the middle: ${JSON.stringify(box)} on ${JSON.stringify(phone)}`);
  };
  const readable = async (confirm) => {
    const title = confirm.getByText('确认支付', { exact: true });
    await title.waitFor();
    const [t, b] = [await title.boundingBox(), await confirm.boundingBox()];
    assert.ok(t.width > 0 && t.x >= b.x && t.x + t.width <= b.x + b.width, `确认支付 inside its button: ${JSON.stringify({ t, b })}`);
  };
  await button('缴费').click();
  await shows('0.00元');
  const popup = screen.locator('.v').filter({ has: page.getByText('缴费金额', { exact: true }) })
    .filter({ has: page.getByPlaceholder('请输入卡帐户密码') }).last();
  await middle('the pop-up', await popup.boundingBox());
  await typeIntoField(page, popup.getByPlaceholder('请输入卡帐户密码'), '1');
  await screen.getByRole('button', { name: '收起键盘' }).click();
  await screen.locator('.keyboard').waitFor({ state: 'detached' });
  await readable(popup.getByRole('button', { name: '确认支付', exact: true }));
  await page.screenshot({ path: path.join(shots, 'hospital-card-account-popup.png') });
  await popup.getByRole('button', { name: '取消', exact: true }).click();
  await waitUntil('the pop-up closed', async () => (await screen.getByText('缴费金额', { exact: true }).count()) === 0, 5000);
  // The first two visits for the pay window: 105.00 + 45.50.
  // The rows' elements are not in the list's order: each row by its fee.
  const choose = (fee) => screen.locator('.cell').filter({ hasText: fee })
    .getByRole('button', { name: '选择', exact: true }).click();
  await choose('￥105.00');
  await shows('已选 ✓');
  await choose('￥45.50');
  await waitUntil('both chosen', async () => (await button('已选 ✓').count()) === 2, 10000);
  await button('卡帐户支付').click();
  await shows('150.50元');
  await typeIntoField(page, screen.getByPlaceholder('请输入卡帐户密码'), '123456');
  await readable(button('确认支付'));
  await page.screenshot({ path: path.join(shots, 'hospital-card-account-window.png') });
  await button('确认支付').click();

  // One settlement for both: 500.00 before, 349.50 after, 150.50 charged.
  await shows('结算信息');
  await shows('349.50');
  await shows('150.50');
  await shows('500.00');
  await page.screenshot({ path: path.join(shots, 'hospital-card-account-settled.png') });
  // Back on the list, only the visit not paid is left.
  await button('返回').click();
  await shows('￥80.00');
  await waitUntil('the paid visits gone', async () => (await screen.getByText('￥105.00', { exact: true }).count()) === 0
    && (await screen.getByText('￥45.50', { exact: true }).count()) === 0, 10000);
  await page.screenshot({ path: path.join(shots, 'hospital-card-account-left.png') });
  assert.deepEqual(await pageProblems(page), []);
  again.app.kill('SIGTERM');
  again.peers.kill('SIGTERM');
});

test('killed while a locked number\'s payment is being confirmed, the records offer it for payment nowhere', async () => {
  // The wallet takes the money; its notice to the hospital is lost.
  const started = await startApplication({ QELVORA_ALIPAY_NOTICEFAULT: 'dropped' });
  let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
  let screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await bindDemoCard(page);
  await button('挂号记录').click();
  await shows('待付款');
  await button('立即付款').first().click();
  await shows('挂号费');
  await typePaymentPassword(page);
  await button('确认付款').click();
  // The hospital does not know it yet: the application asks it, and is killed meanwhile.
  await shows('支付结果确认中');
  let again;
  ({ again, page } = await killAndRestart(started, page));
  try {
    screen = page.locator('#screen');
    await screen.getByRole('tab', { name: '医院' }).click();
    await button('挂号记录').click();
    await shows('已挂号');
    const row = screen.locator('.cell').filter({ hasText: '支付结果确认中' });
    await row.waitFor();
    await atRest(page);
    assert.equal(await button('立即付款').count(), 0);
    await page.screenshot({ path: path.join(shots, 'hospital-killed-records.png') });
    // Its detail says why, and offers no payment either.
    await row.click();
    await shows('详情');
    await button('支付结果确认中').waitFor();
    await atRest(page);
    assert.equal(await button('立即付款').count(), 0);
    assert.equal(await button('支付结果确认中').getAttribute('aria-disabled'), 'true');
    await page.screenshot({ path: path.join(shots, 'hospital-killed-detail.png') });
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    again.app.kill('SIGTERM');
    again.peers.kill('SIGTERM');
  }
});

test('killed with the wallet\'s pad up over a locked number, the records offer it for payment at once', async () => {
  const started = await startApplication();
  let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
  let screen = page.locator('#screen');
  let button = (name) => screen.getByRole('button', { name, exact: true });
  let shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await bindDemoCard(page);
  await button('挂号记录').click();
  await shows('待付款');
  await button('立即付款').first().click();
  await shows('挂号费');
  await typePaymentPassword(page);
  await page.screenshot({ path: path.join(shots, 'hospital-killed-pad-up.png') });
  let again;
  ({ again, page } = await killAndRestart(started, page));
  try {
    screen = page.locator('#screen');
    button = (name) => screen.getByRole('button', { name, exact: true });
    shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
    await screen.getByRole('tab', { name: '医院' }).click();
    await button('挂号记录').click();
    await shows('待付款');
    await button('立即付款').first().waitFor();
    await atRest(page);
    assert.equal(await screen.getByText('支付结果确认中', { exact: true }).count(), 0);
    await page.screenshot({ path: path.join(shots, 'hospital-killed-pad-up-records.png') });
    // Paid now, once.
    await button('立即付款').first().click();
    await shows('挂号费');
    await typePaymentPassword(page);
    await button('确认付款').click();
    await answerPageAlert(page, '交费成功', '确定');
    await waitUntil('the locked number gone', async () => (await screen.getByText('待付款', { exact: true }).count()) === 0, 10000);
    await page.screenshot({ path: path.join(shots, 'hospital-killed-pad-up-paid.png') });
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    again.app.kill('SIGTERM');
    again.peers.kill('SIGTERM');
  }
});
