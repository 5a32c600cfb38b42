// The follow-up conversation in the browser: signed in, the message
// centre's "随访消息" opens the thread with 李医生 (text, a picture, a voice);
// the picture opens over the whole screen, zoomed by the wheel and moved by
// a drag; a text reply shows at the bottom; a voice recorded through the menu is
// converted, uploaded and sent, shows in the thread and plays; "随访表单"
// opens the plan's form page from the care-plan web root.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  asShownToday, atRest, openPage, pageProblems, shots, signInDemoUser, startApplication, tapUntilShown, test,
  typeInto, useBrowser, waitUntil, webPageShows, whenStill,
} from './support.mjs';

// The care-plan demo's dates were written as of this day; they follow today.
const shown = (dated) => asShownToday(dated, '2026-12-15');

useBrowser();

test('signed in, the follow-up thread: a text reply and a recorded voice; a form page', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await signInDemoUser(page);

  await screen.getByText('消息', { exact: true }).click();
  await shows('医生提醒您复诊');
  // The follow-up message lies further down the list.
  const followUp = screen.getByText('随访消息', { exact: true }).first();
  await screen.getByText('医生提醒您复诊', { exact: true }).hover();
  await waitUntil('the follow-up message', async () => {
    if (await followUp.isVisible()) return true;
    await page.mouse.wheel(0, 200);
    return false;
  }, 15000);
  await whenStill(followUp);
  await followUp.click();
  await shows('王小明您好，我是李医生。最近血压控制得怎么样？');
  await shows('语音里说了用药的调整，按时服药，下周再量一次血压发给我。');
  await page.screenshot({ path: path.join(shots, 'careplan-thread.png') });

  // The picture opens over the whole screen: the wheel zooms it, a drag
  // moves it, a tap closes it.
  const viewed = () => page.evaluate(() => {
    const boxes = [...document.querySelectorAll('#screen img')].map((i) => i.getBoundingClientRect())
      .filter((r) => r.width >= 300 && r.height >= 200);
    const r = boxes[boxes.length - 1];
    return r ? { x: r.x, y: r.y, width: r.width } : null;
  });
  await screen.locator('[data-ax-id="pictureAttachment"]:visible').first().click();
  await waitUntil('the viewer', async () => (await viewed()) !== null, 5000);
  const opened = await viewed();
  const phone = await screen.boundingBox();
  const middle = { x: phone.x + phone.width / 2, y: phone.y + phone.height / 2 };
  await page.mouse.move(middle.x, middle.y);
  await page.mouse.wheel(0, -300);
  await waitUntil('zoomed in', async () => (await viewed()).width > opened.width * 1.5, 5000);
  const zoomed = await viewed();
  // The picture follows the finger while it is down, all the way to where
  // the finger stopped (a zoomed picture moves by the finger's way times its
  // zoom), and stays there once let go. The moves reach the application one
  // after another: the place is read once the last one has, not on the way.
  await page.mouse.down();
  await page.mouse.move(middle.x + 40, middle.y + 60, { steps: 5 });
  const zoom = zoomed.width / opened.width;
  const followed = { x: zoomed.x + 40 * zoom, y: zoomed.y + 60 * zoom };
  await waitUntil('moved with the finger', async () => {
    const now = await viewed();
    return Math.abs(now.x - followed.x) < 0.5 && Math.abs(now.y - followed.y) < 0.5;
  }, 5000);
  const held = await viewed();
  await page.mouse.up();
  await page.waitForTimeout(300);
  assert.deepEqual(await viewed(), held, 'where it was let go');
  await page.screenshot({ path: path.join(shots, 'careplan-picture.png') });
  await page.mouse.click(middle.x, middle.y);
  await waitUntil('the viewer closed', async () => (await viewed()) === null, 5000);

  // A text reply, sent with the return key, shows at the bottom.
  const field = screen.locator('input[data-input]:visible').first();
  await typeInto(page, field, '好的，下周发给您');
  await page.keyboard.press('Enter');
  await shows('好的，下周发给您');
  await waitUntil('the field emptied', async () => (await field.inputValue()) === '', 5000);
  await page.screenshot({ path: path.join(shots, 'careplan-reply.png') });

  // A voice through the menu: recorded, converted, uploaded and sent.
  const voices = async () => (await screen.locator('[data-ax-id="voiceAttachment"]:visible').count());
  const before = await voices();
  await screen.locator('[data-ax-id="addFileButton"]').click();
  // The menu slides up; a click lands where its button stands at rest.
  await whenStill(button('语音'));
  await button('语音').click();
  await shows('开始录音');
  await page.waitForTimeout(1500);
  await button('完成').click();
  await waitUntil('the voice in the thread', async () => (await voices()) > before, 15000);
  await page.screenshot({ path: path.join(shots, 'careplan-voice.png') });
  await screen.locator('[data-ax-id="voiceAttachment"]:visible').last().click();

  // Back in the message centre, "随访表单" opens the plan's form page.
  await button('返回').click();
  await shows('随访表单');
  await screen.getByText('随访表单', { exact: true }).first().click();
  await shows('表单内容');
  const frame = screen.locator('iframe[data-web]');
  await frame.waitFor();
  assert.match(await frame.getAttribute('data-url'),
    /\/csm\/form\/plan\.htm\?form=week&dto\.params\.planId=P12&dto\.params\.flag=plan&dto\.params\.writer=%E6%9D%8E%E5%8C%BB%E7%94%9F&/);
  const form = page.frameLocator('iframe[data-web]');
  await form.getByText('高血压周随访表').first().waitFor();
  // Loaded, the spinner stops.
  await waitUntil('the spinner stopped', async () => (await screen.locator('.spinner:visible').count()) === 0, 10000);
  await page.screenshot({ path: path.join(shots, 'careplan-form.png') });

  // The patient fills the form in and sends it; the page answers, and the
  // care-plan server keeps what was sent: the form opened there shows it.
  // Its screen stands still first: a click inside the frame is placed in
  // the frame's own document, which does not see the frame slide.
  await atRest(page);
  const answers = ['135/85', '是，每天早上', '偶有头晕'];
  for (const [i, text] of answers.entries()) await form.locator(`input[name="q${i + 1}"]`).fill(text);
  await form.getByRole('button', { name: '提交' }).click();
  await webPageShows(page, '提交成功');
  await page.screenshot({ path: path.join(shots, 'careplan-form-sent.png') });
  const kept = await (await fetch(await frame.getAttribute('data-url'))).text();
  for (const text of answers) assert.ok(kept.includes(`value="${text}"`), `the server kept "${text}"`);
  assert.equal(await screen.locator('.spinner:visible').count(), 0, 'no spinner after the page sent its form');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// The care plans from the home tab's "我的随访": the tasks, the visit
// records with the patient's record, a visit's treatment items (each item's
// title and times in view) and, by a swipe on an item's row, its rule cycle.
test('signed in, the care plans: tasks, visits, the patient record, items and a rule cycle by a swipe', async () => {
  const { sim, app, peers } = await startApplication();
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const button = (name) => screen.getByRole('button', { name, exact: true });
    const text = (t) => screen.getByText(t, { exact: true }).first();
    const shows = (t) => text(t).waitFor();
    await signInDemoUser(page);

    await screen.getByRole('tab', { name: '首页' }).click();
    const followUp = text('我的随访');
    // The row lies further down the home list, clear of the tab bar once found.
    await waitUntil('the follow-up row', async () => {
      const box = await followUp.isVisible() ? await followUp.boundingBox() : null;
      if (box && box.y < 450) return true;
      await page.mouse.move(240, 400);
      await page.mouse.wheel(0, 120);
      return false;
    }, 15000);
    await whenStill(followUp);
    await tapUntilShown(followUp, text('我的任务'));
    await shows('高血压周随访表');
    await shows(`计划执行时间：${shown('2026-12-14')}`);
    assert.doesNotMatch(await screen.innerText(), /<null>|\(null\)/);
    await page.screenshot({ path: path.join(shots, 'careplan-tasks.png') });

    // The visit records: the basic row and the patient's record agree.
    await button('就诊记录').click();
    await shows('高血压复诊');
    // The red dots (the 10 × 10 pictures) are drawn on the time line, not
    // under it: each is what shows at its centre.
    await atRest(page);
    const dotsOnTop = await screen.locator('.v.image:has(> img.pic)').evaluateAll((views) => views.filter((v) => {
      const r = v.getBoundingClientRect();
      return Math.round(r.width) === 10 && Math.round(r.height) === 10 && r.bottom <= innerHeight;
    }).map((dot) => {
      const r = dot.getBoundingClientRect();
      return dot.contains(document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2));
    }));
    assert.ok(dotsOnTop.length > 0 && dotsOnTop.every(Boolean), `the dots on top: ${dotsOnTop}`);
    await page.screenshot({ path: path.join(shots, 'careplan-visits.png') });
    const basic = screen.getByText(/^王小明\s+35岁\s+男$/).first();
    await basic.waitFor();
    await basic.click();
    await shows('患者信息');
    const fields = async () => screen.locator('input[data-input]:visible').evaluateAll(
      (inputs) => inputs.map((i) => i.value));
    await waitUntil('the record filled', async () => (await fields()).includes('王小明'), 10000);
    const record = await fields();
    for (const value of ['王小明', '13800000000', '男', '1991-01-01', '已婚', '青禾市第一人民医院', '心内科'])
      assert.ok(record.includes(value), `the record shows ${value}: ${record}`);
    assert.ok(!record.includes('女'), `no made-up sex: ${record}`);
    await page.screenshot({ path: path.join(shots, 'careplan-patient.png') });
    await button('返回').click();

    // A visit's items: the second item of a group is not under the first one's card.
    await tapUntilShown(text('高血压复诊'), text('治疗项目'));
    await shows('用药情况问卷');
    await atRest(page);
    const onTop = await text('用药情况问卷').evaluate((el) => {
      const r = el.getBoundingClientRect();
      return el.contains(document.elementFromPoint(r.x + 10, r.y + r.height / 2));
    });
    assert.ok(onTop, 'the second item\'s title is not under the first item\'s card');
    await shows(`计划执行时间：${shown('2026-12-01')}`);
    await page.screenshot({ path: path.join(shots, 'careplan-items.png') });

    // A swipe to the left on the first item shows its rule button.
    const first = await text('高血压周随访表').boundingBox();
    const y = first.y + first.height / 2;
    await page.mouse.move(first.x + 200, y);
    await page.mouse.down();
    for (let i = 1; i <= 8; i++) await page.mouse.move(first.x + 200 - 20 * i, y + i * 0.5);
    await page.mouse.up();
    // Only the swiped row shows its button, which opens the rule cycle
    // read-only.
    await button('周期').waitFor();
    assert.equal(await button('周期').count(), 1, 'the swiped row\'s button alone');
    await page.screenshot({ path: path.join(shots, 'careplan-item-swiped.png') });
    await button('周期').click();
    await shows('周期');
    await waitUntil('the rule shown', async () => (await fields()).includes(shown('2026-11-30')), 10000);
    const rule = await fields();
    assert.ok(rule.includes('7') && rule.includes('8'), `the period and executions: ${rule}`);
    assert.equal(await button('保存').count(), 0, 'read-only: no save button');
    await page.screenshot({ path: path.join(shots, 'careplan-cycle.png') });

    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
});

// The record entry form, opened by name: its rows show no selection, so a
// tapped row stays white.
test('the record entry form: tapped rows stay white', async () => {
  const { sim, app, peers } = await startApplication({ QELVORA_APP_OPENSCREEN: 'QVKAddMedicalRecordViewController' });
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const text = (t) => screen.getByText(t, { exact: true }).first();
    await text('添加病历本').waitFor();
    const row = (label) => screen.getByRole('button').filter({ has: page.getByText(label, { exact: true }) }).last();
    // "就诊日期" opens the date picker: the tap reached the table.
    for (const [label, opens] of [['病历本分类', null], ['科室', null], ['就诊日期', '完成']]) {
      await text(label).click();
      if (opens) await text(opens).waitFor();
      else await page.waitForTimeout(300);
      assert.equal(await screen.locator('.cell.selected').count(), 0, `no row drawn selected after a tap on ${label}`);
      const colour = await row(label).evaluate((c) => getComputedStyle(c).backgroundColor);
      assert.match(colour, /^rgba?\(255, 255, 255|^rgba\(0, 0, 0, 0\)$/, `${label}: ${colour}`);
    }
    await page.screenshot({ path: path.join(shots, 'careplan-record-form.png') });
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
});
