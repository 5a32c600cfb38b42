// The follow-up conversation in the browser: signed in, the message
// centre's "随访消息" opens the thread with 李医生 (text, a picture, a voice);
// a text reply shows at the bottom; a voice recorded through the menu is
// converted, uploaded and sent, shows in the thread and plays; "随访表单"
// opens the plan's form page from the care-plan web root.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  useBrowser, startApplication, openPage, pageProblems, waitUntil, shots, signInDemoUser, typeInto,
} from './support.mjs';

useBrowser();

test('signed in, the follow-up thread: a text reply and a recorded voice; a form page', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`);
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
  await screen.getByText('随访消息', { exact: true }).click();
  await shows('王小明您好，我是李医生。最近血压控制得怎么样？');
  await shows('语音里说了用药的调整，按时服药，下周再量一次血压发给我。');
  await page.screenshot({ path: path.join(shots, 'careplan-thread.png') });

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
  await button('语音').click();
  await shows('开始录音');
  await page.waitForTimeout(1500);
  await button('完成').click();
  await waitUntil('the voice in the thread', async () => (await voices()) > before, 15000);
  await page.screenshot({ path: path.join(shots, 'careplan-voice.png') });
  await screen.locator('[data-ax-id="voiceAttachment"]:visible').last().click();

  // Back in the message centre, "随访表单" opens the plan's form page.
  await button('back_up.png').click();
  await shows('随访表单');
  await screen.getByText('随访表单', { exact: true }).first().click();
  await shows('表单内容');
  const frame = screen.locator('iframe[data-web]');
  await frame.waitFor();
  assert.match(await frame.getAttribute('data-url'),
    /\/csm\/form\/plan\.htm\?form=week&dto\.params\.planId=P12&dto\.params\.flag=plan&dto\.params\.writer=%E6%9D%8E%E5%8C%BB%E7%94%9F&/);
  await page.frameLocator('iframe[data-web]').getByText('高血压周随访表').first().waitFor();
  await page.screenshot({ path: path.join(shots, 'careplan-form.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
