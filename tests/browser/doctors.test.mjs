// The doctor's page in the browser: signed in, the message centre's doctor
// message opens the doctor's page with its four prices; the clinic times
// open and close; a comment sent on the ratings list shows in it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { useBrowser, startApplication, openPage, waitUntil, shots } from './support.mjs';

useBrowser();

test('signed in, a doctor message opens the doctor page; clinic times, a comment listed', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`);
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const typeInto = async (box, text) => {
    await box.click();
    await page.keyboard.type(text);
    await waitUntil(`"${text}" typed`, async () => [...(await box.inputValue())].length === [...text].length, 5000);
  };

  // The demo's user signs in with the password.
  await screen.getByRole('tab', { name: '我的' }).click();
  await screen.getByText('设置', { exact: true }).click();
  await screen.getByText('密码登录', { exact: true }).click();
  const inputs = screen.locator('input[data-input]:visible');
  await screen.getByRole('button', { name: '填写手机号登录' }).click();
  await typeInto(inputs.nth(0), '13800000000');
  await screen.getByRole('button', { name: '填写密码' }).click();
  await typeInto(inputs.nth(1), 'qelvora1');
  await button('马上登录').click();
  await shows('138*****00');

  // The message centre's doctor message without an order opens the doctor.
  await screen.getByText('消息', { exact: true }).click();
  await shows('医生提醒您复诊');
  await screen.getByText('医生提醒您复诊', { exact: true }).click();
  await shows('医生主页');
  await shows('李明华');
  for (const price of ['¥30/次', '¥50/次', '¥80/次']) await shows(price);
  await shows('预约加号');
  await page.screenshot({ path: path.join(shots, 'doctor-page.png') });

  // The clinic times, and back.
  await screen.getByText('门诊时间', { exact: true }).click();
  await shows('    2016-2017');
  await page.screenshot({ path: path.join(shots, 'doctor-clinic-times.png') });
  await button('Rectangle 180 + Rectangle 181(1)').click();
  await shows('医生主页');

  // The ratings: a comment of one's own, then listed.
  await screen.getByText('就医评价', { exact: true }).first().click();
  const field = screen.getByRole('textbox', { name: '我也来评论', exact: true });
  await field.waitFor();
  await typeInto(field, '医生很耐心');
  await page.keyboard.press('Enter');
  await shows('医生很耐心');
  await waitUntil('the field emptied', async () => (await field.inputValue()) === '', 5000);
  await shows('用户10001');
  await page.screenshot({ path: path.join(shots, 'doctor-ratings.png') });

  assert.deepEqual(page.problems, []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
