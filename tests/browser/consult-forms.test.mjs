// Asking a doctor in the browser: signed in, the doctor's page opens the
// phone consultation form; a family member is picked, the question typed,
// the fee chosen on the sheet, and "提交订单" opens the order screen. The
// home tab's quick question, opened afresh, takes a tap on its voice button
// (the tab bar hides and leaves its bottom bar free), and its question,
// written past its height, shows its last line and scrolls by the wheel.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, openConsultForm, openPage, pageProblems, pasteInto, shots, signInDemoUser, startApplication, tapTile, test,
  typeInto, useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

test('from the doctor page a phone consultation is ordered', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await openConsultForm(page, '¥50/次', '填写电话咨询');
  await shows('10分钟/50元');

  // The fee from the sheet.
  await screen.getByText('电话咨询费用', { exact: true }).click();
  await shows('选择咨询费用');
  await screen.getByText('20分钟/70元', { exact: true }).first().click();
  await shows('70');
  await page.screenshot({ path: path.join(shots, 'consult-phone-form.png') });

  // A family member from the chooser.
  await screen.getByText('咨询患者', { exact: true }).click();
  await shows('家庭成员');
  await screen.getByText('李芳', { exact: true }).first().click();
  await shows('填写电话咨询');
  await shows('李芳');
  await shows('13900000001');

  const question = screen.locator('textarea:visible').first();
  await typeInto(page, question, '胸闷两天');
  await screen.getByRole('button', { name: '收起键盘' }).click();
  await screen.getByRole('button', { name: '提交订单', exact: true }).click();
  await screen.getByText('订单详情').first().waitFor();
  await page.screenshot({ path: path.join(shots, 'consult-order.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

test('a picture-and-text question with a picture from the library is ordered', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await openConsultForm(page, '¥30/次', '填写图文咨询');

  await screen.getByText('咨询患者', { exact: true }).click();
  await shows('家庭成员');
  await screen.getByText('李芳', { exact: true }).first().click();
  await shows('填写图文咨询');
  await shows('李芳');

  const question = screen.locator('textarea:visible').first();
  await typeInto(page, question, '孩子咳嗽三天');
  await screen.getByRole('button', { name: '收起键盘' }).click();
  // The keyboard's own button must be gone before the buttons are counted.
  await screen.getByRole('button', { name: '收起键盘' }).waitFor({ state: 'detached' });

  // A picture from the library: its thumbnail shows with its delete badge.
  // The picture button under the question (its picture is its background).
  const buttons = screen.locator('[role=button]');
  const before = await buttons.count();
  const box = await question.boundingBox();
  const row = await screen.getByText('咨询患者', { exact: true }).boundingBox();
  await page.mouse.click(row.x + 65, box.y + 146);
  await screen.getByRole('button', { name: '相册' }).first().click();
  await screen.getByRole('button', { name: '照片2' }).click();
  await waitUntil('the thumbnail and its badge', async () => (await buttons.count()) > before);
  await new Promise((r) => setTimeout(r, 500));
  await page.screenshot({ path: path.join(shots, 'consult-picture-form.png') });

  await screen.getByRole('button', { name: '提交订单', exact: true }).click();
  await screen.getByText('订单详情').first().waitFor();

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// Where a text view's text stands, as the page draws it: the top of its
// first line and the bottom of its last (the page's own wrapping, measured
// on a copy of its box), and the view's top and bottom, in page pixels.
function textInSight(area) {
  return area.evaluate((el) => {
    const probe = el.cloneNode();
    probe.value = el.value;
    probe.style.height = '0px';
    probe.style.visibility = 'hidden';
    el.parentNode.appendChild(probe);
    const needed = probe.scrollHeight;
    probe.remove();
    const style = getComputedStyle(el);
    const r = el.getBoundingClientRect();
    const view = el.parentNode.getBoundingClientRect();
    const k = r.height / el.offsetHeight;
    return {
      top: r.top + parseFloat(style.paddingTop) * k,
      bottom: r.top + (needed - parseFloat(style.paddingBottom)) * k,
      viewTop: view.top,
      viewBottom: view.bottom,
    };
  });
}
const lastLineInSight = (t) => t.top < t.viewTop && t.bottom <= t.viewBottom + 1 && t.bottom > t.viewBottom - 25;
const firstLineInSight = (t) => t.top >= t.viewTop - 1 && t.bottom > t.viewBottom;

test('the quick question\'s voice button takes a tap on first open', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await signInDemoUser(page);

  await screen.getByRole('tab', { name: '首页' }).click();
  await shows('快咨询');
  await tapTile(page, '快咨询');
  await shows('提交');
  await screen.getByRole('tablist').waitFor({ state: 'hidden' });
  await page.screenshot({ path: path.join(shots, 'consult-quick-question.png') });

  // The bottom bar lies on the screen's bottom edge: its left half is the
  // voice button, and a tap there opens the speech dialog.
  const box = await screen.boundingBox();
  await atRest(page);
  await page.mouse.click(box.x + box.width / 4, box.y + box.height - 20);
  await shows('说完了');
  const heard = screen.getByRole('textbox', { name: '听到的话' });
  await typeInto(page, heard, '头痛三天');
  await screen.getByRole('button', { name: '说完了', exact: true }).click();
  await waitUntil('the question took the words', async () =>
    (await screen.locator('textarea').first().inputValue()).includes('头痛三天'));
  await page.screenshot({ path: path.join(shots, 'consult-quick-question-voice.png') });

  // Pasted and typed past the question's height, the last line shows; the
  // wheel brings back the first, and Ctrl+End the last again.
  const question = screen.locator('textarea').first();
  // Clicked where the hint stood (which takes no touches).
  const over = await question.evaluate((el) => {
    const r = el.parentNode.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  // The speech dialog that lay over it has just gone: the field it
  // uncovered takes a press once it has stood.
  await atRest(page);
  await page.mouse.click(over.x, over.y);
  // The hint's box lies over the field in the page: the paste waits for the
  // field the click began editing rather than clicking it again.
  await waitUntil('the question edited', async () => (await question.getAttribute('data-editing')) === '1'
    && question.evaluate((e) => e === document.activeElement), 5000);
  await pasteInto(page, question, '，夜里咳得睡不着，白天还好一些，吃过止咳糖浆没有用，体温三十七度五上下，'
    + '嗓子有点哑，痰是黄色的，家里人也有人咳嗽，想问要不要去医院拍片子');
  await page.keyboard.type('。');
  await waitUntil('the question took the text', async () => (await question.inputValue()).endsWith('片子。'));
  await waitUntil('its last line in sight', async () => lastLineInSight(await textInSight(question)));
  await page.screenshot({ path: path.join(shots, 'consult-quick-question-long.png') });
  await page.mouse.move(over.x, over.y);
  await page.mouse.wheel(0, -400);
  await waitUntil('its first line in sight', async () => firstLineInSight(await textInSight(question)));
  await page.keyboard.press('Control+End');
  await waitUntil('its last line in sight again', async () => lastLineInSight(await textInSight(question)));

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// The video form's day and time pickers lie whole on the screen: the day's
// "▼" turns to the next day and the hour's to a later time, and "完成"
// puts them in the time row.
test('the video form takes another day and a later time from its pickers', async () => {
  const { sim, app, peers } = await startApplication();
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    await openConsultForm(page, '¥80/次', '填写视频咨询');

    const day = screen.getByText(/^\d{4}-\d\d-\d\d$/).first();
    const start = screen.getByText(/^\d\d:\d\d$/).first();
    const before = { start: await start.innerText() };
    const phone = await screen.boundingBox();
    // Turns the picker's wheel (counted from the left) down by steps, its
    // "▼" in reach on the screen, and closes the picker with "完成";
    // answers what the wheels showed.
    const turn = async (link, wheel, steps) => {
      await link.click();
      const down = screen.getByText('▼', { exact: true }).nth(wheel);
      await down.waitFor();
      const box = await down.boundingBox();
      assert.ok(box.y + box.height <= phone.y + phone.height + 0.5, `"▼" within the screen: ${JSON.stringify(box)}`);
      const wheels = screen.getByText(/^\d+[年月日时分]$/);
      const from = (await wheels.allInnerTexts()).map((t) => t.slice(0, -1));
      for (let i = 0; i < steps; i++) {
        const was = await wheels.nth(wheel).innerText();
        await down.click();
        await waitUntil('the wheel turned', async () => (await wheels.nth(wheel).innerText()) !== was, 5000);
      }
      await page.screenshot({ path: path.join(shots, `consult-video-picker-${wheel}.png`) });
      const shown = await wheels.allInnerTexts();
      await screen.getByRole('button', { name: '完成', exact: true }).click();
      await screen.getByText('▼', { exact: true }).first().waitFor({ state: 'hidden' });
      return { from, shown: shown.map((t) => t.slice(0, -1)) };
    };
    // The picker starts from today, while the form's day is an hour from
    // now (tomorrow in the day's last hour): the day taken is the one after
    // the picker's own.
    const days = await turn(day, 2, 1);
    const [year, month, date] = days.shown;
    await waitUntil('another day', async () => (await day.innerText()) === `${year}-${month}-${date}`, 5000);
    assert.ok((await day.innerText()) > days.from.join('-'), `${await day.innerText()} after ${days.from.join('-')}`);
    // The picker keeps its own time: turned three hours on, it is later
    // than the start the form chose (an hour from now).
    const [hh, mm] = (await turn(start, 0, 3)).shown;
    await waitUntil('a later start', async () => (await start.innerText()) === `${hh}:${mm}`, 5000);
    assert.notEqual(await start.innerText(), before.start);
    await page.screenshot({ path: path.join(shots, 'consult-video-form.png') });

    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
});
