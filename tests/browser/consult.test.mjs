// The consultations after the order in the browser: signed in, the me tab's
// records open a picture-and-text consultation with the doctor's replies (a
// picture and a voice among them); a text sent stays after the next poll and
// the doctor answers; back in the records, the consultation is rated.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  labelLines, openPage, pageProblems, restartApplication, shots, signInDemoUser, startApplication, test, typeInto,
  typePaymentPassword, useBrowser, waitUntil, whenStill,
} from './support.mjs';

useBrowser();

test('records, a thread with replies, a text that stays, a rating', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text, timeout) => screen.getByText(text, { exact: true }).first().waitFor({ timeout });
  await signInDemoUser(page);

  // The me tab's records, picture and text first.
  await screen.getByText('咨询', { exact: true }).first().click();
  await shows('咨询记录');
  await shows('图文咨询');
  await shows('张晓燕');
  // The question's one line is narrower than the question: it ends with
  // "…", as the phone cuts it.
  const question = screen.getByText(/^孩子咳嗽三天，夜里加重，.*…$/).first();
  await question.waitFor();
  await page.screenshot({ path: path.join(shots, 'consult-records.png') });

  // The thread: the question, the doctor's texts, a picture and a voice.
  await question.click();
  await shows('咨询详情');
  // A reply of several lines fills its bubble in all of them, none cut.
  const reply = '先多喝水、注意休息，夜里咳嗽可以抬高枕头，三天不好再来门诊。';
  const lines = await labelLines(page, reply);
  assert.ok(lines.length > 1, JSON.stringify(lines));
  assert.equal(lines.join(''), reply);
  await page.screenshot({ path: path.join(shots, 'consult-thread.png') });

  // A text through the text bar; it stays after the next poll, and the
  // doctor's canned answer follows.
  await button('文字输入').click();
  const field = screen.locator('textarea:visible, [contenteditable]:visible, input[data-input]:visible').last();
  // The text bar is edited from the tap on its button on: it is typed into,
  // not tapped again while it rises with the keyboard.
  await waitUntil('the text bar edited', async () => (await field.getAttribute('data-editing')) === '1', 10000);
  await typeInto(page, field, '好的，谢谢医生');
  await page.keyboard.press('Enter');
  await shows('好的，谢谢医生');
  await shows('收到，已看到您的补充。请继续观察，如有加重请及时到医院就诊。', 25000);
  await shows('好的，谢谢医生');
  await page.screenshot({ path: path.join(shots, 'consult-thread-sent.png') });

  // Back in the records, the rating of the consultation.
  await button('返回').click();
  await shows('张晓燕');
  await button('去评价').first().click();
  await shows('服务评价');
  await button('5星').click();
  await shows('帮助很多');
  await shows('很专业');
  await screen.getByText('很专业', { exact: true }).click();
  const comment = screen.locator('textarea:visible, [contenteditable]:visible, input[data-input]:visible').first();
  await typeInto(page, comment, '医生很耐心');
  await button('收起键盘').click();
  await page.screenshot({ path: path.join(shots, 'consult-rating.png') });
  await button('提交评价').click();
  await shows('评价成功');
  await page.screenshot({ path: path.join(shots, 'consult-rated.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// The older records, opened by the run option: no line of a row's summary
// lies under its photo; a call paid on the older order screen reads paid
// back in the list.
test('the older records: every line clear of the photo; a call paid there shows paid back in the list', async () => {
  const started = await startApplication();
  let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
  await signInDemoUser(page);
  const again = await restartApplication(started, { QELVORA_APP_OPENSCREEN: 'QVKAdviceRecordViewController' });
  try {
    await page.close();
    page = await openPage(`http://127.0.0.1:${again.sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const button = (name) => screen.getByRole('button', { name, exact: true });
    const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
    await shows('咨询记录');
    await screen.locator('.cell').first().waitFor();

    // Each row's photo is its largest picture; the lines beside it start
    // right of it.
    const covered = await screen.locator('.cell').evaluateAll((cells) => cells.flatMap((cell) => {
      const pictures = [...cell.querySelectorAll('img.pic')].map((i) => i.getBoundingClientRect());
      if (pictures.length === 0) return [];
      const photo = pictures.reduce((a, b) => (b.width > a.width ? b : a));
      // A line's texts, past its indent.
      return [...cell.querySelectorAll('.rich .l > span')].filter((text) => {
        const r = text.getBoundingClientRect();
        return r.width > 0 && r.left < photo.right && r.top < photo.bottom && r.bottom > photo.top;
      }).map((text) => text.textContent);
    }));
    assert.deepEqual(covered, [], 'no line under a photo');
    await page.screenshot({ path: path.join(shots, 'consult-older-records.png') });

    // The unpaid call further down, paid on the older order screen through the wallet.
    const call = '用药后咳嗽。';
    const callRow = screen.locator('.cell').filter({ hasText: call }).first();
    const box = await screen.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    for (let i = 0; i < 20 && !(await callRow.isVisible()); ++i) {
      await page.mouse.wheel(0, 300);
      await page.waitForTimeout(300);
    }
    await callRow.waitFor();
    assert.match(await callRow.innerText(), /未缴费/);
    await whenStill(callRow);
    await callRow.click();
    await shows('(老版本)订单详情');
    await button('缴费').click();
    await button('支付宝支付').click();
    await typePaymentPassword(page);
    await button('确认付款').click();
    const alert = screen.getByRole('alertdialog').filter({ hasText: '亲，您已支付成功！' });
    await alert.waitFor();
    await alert.getByRole('button', { name: '确定' }).click();
    await button('返回').click();
    // Back in the list, the pages shown are read again.
    await screen.locator('.cell').filter({ hasText: call }).filter({ hasText: '已缴费' }).first().waitFor();
    assert.doesNotMatch(await callRow.innerText(), /未缴费/);
    await page.screenshot({ path: path.join(shots, 'consult-older-records-paid.png') });

    assert.deepEqual(await pageProblems(page), []);
  } finally {
    again.app.kill('SIGTERM');
    again.peers.kill('SIGTERM');
  }
});
