// The consultations after the order in the browser: signed in, the me tab's
// records open a picture-and-text consultation with the doctor's replies (a
// picture and a voice among them); a text sent stays after the next poll and
// the doctor answers; back in the records, the consultation is rated.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  useBrowser, startApplication, openPage, pageProblems, shots, signInDemoUser, typeInto, labelLines,
} from './support.mjs';

useBrowser();

test('records, a thread with replies, a text that stays, a rating', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`);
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
  await button('text_icon_unselect').click();
  const field = screen.locator('textarea:visible, [contenteditable]:visible, input[data-input]:visible').last();
  await typeInto(page, field, '好的，谢谢医生');
  await page.keyboard.press('Enter');
  await shows('好的，谢谢医生');
  await shows('收到，已看到您的补充。请继续观察，如有加重请及时到医院就诊。', 25000);
  await shows('好的，谢谢医生');
  await page.screenshot({ path: path.join(shots, 'consult-thread-sent.png') });

  // Back in the records, the rating of the consultation.
  await button('Rectangle 180 + Rectangle 181(1)').click();
  await shows('张晓燕');
  await button('去评价').first().click();
  await shows('服务评价');
  await button('Star_icon_unselect').nth(3).click();
  await shows('帮助很多');
  await shows('很专业');
  await screen.getByText('很专业', { exact: true }).click();
  const comment = screen.locator('textarea:visible, [contenteditable]:visible, input[data-input]:visible').first();
  await typeInto(page, comment, '医生很耐心');
  await button('Hide keyboard').click();
  await page.screenshot({ path: path.join(shots, 'consult-rating.png') });
  await button('提交评价').click();
  await shows('评价成功');
  await page.screenshot({ path: path.join(shots, 'consult-rated.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
