// The older registration flow in a real browser, against the demo servers:
// a hospital chosen and 张三's card bound in "医院", the application started
// again over the same home with the run option that opens the department
// picker; a department and a sub-department open the doctors with their
// week marks, and pinyin initials typed into the search bar find a doctor.
// Screenshots go to <build>/browser/.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  shots, waitUntil, openPage, pageProblems, restartApplication, startApplication, typeInto as typeIntoField,
  useBrowser,
} from './support.mjs';

useBrowser();

test('the older flow opens by the run option and finds a doctor by pinyin initials', async () => {
  const started = await startApplication();
  let page = await openPage(`http://127.0.0.1:${started.sim}/`);
  let screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const answerAlert = async (message, choice) => {
    const alert = screen.getByRole('alertdialog').filter({ hasText: message });
    await alert.waitFor();
    await alert.getByRole('button', { name: choice }).click();
    await alert.waitFor({ state: 'detached' });
  };

  // A hospital and a card, as the hospital tab sets them.
  await screen.getByRole('tab', { name: '医院' }).click();
  await button('切换医院').first().click();
  await screen.getByText('青禾市第一人民医院', { exact: true }).click();
  await answerAlert('还未设置就诊卡，是否前往设置？', '是');
  await shows('绑定就诊卡');
  await typeIntoField(page, screen.getByRole('textbox', { name: '手机号码', exact: true }), '13800138000');
  await typeIntoField(page, screen.getByRole('textbox', { name: '姓名', exact: true }), '张三');
  await typeIntoField(page, screen.getByRole('textbox', { name: '身份证号', exact: true }), '110101199001011234');
  await button('查询').click();
  await shows('张小明');
  await button('张三').click();
  await button('绑定').click();
  await shows('就诊卡列表');
  await button('back_up').click();
  await shows('张三   就诊卡600001234');

  // Started again with the same home: the department picker is on top.
  const again = await restartApplication(started, {
    QELVORA_APP_OPENSCREEN: 'QWZAppointRegistrationViewController',
  });
  await page.close();
  page = await openPage(`http://127.0.0.1:${again.sim}/`);
  screen = page.locator('#screen');
  await shows('预约挂号');
  await shows('查询挂号、预约记录');
  await shows('内科');
  await page.screenshot({ path: path.join(shots, 'older-departments.png') });

  // A department opens its sub-departments; one opens its doctors.
  await screen.getByText('内科', { exact: true }).click();
  await shows('心内科');
  await page.screenshot({ path: path.join(shots, 'older-sub-departments.png') });
  await screen.getByText('心内科', { exact: true }).click();
  await shows('选择医生');
  await shows('李明华');
  // Each row draws the seven day labels and its doctor's half-day marks
  // (李明华: Tuesday all day, Friday afternoon; 严志强 two; 施伟东 two).
  await waitUntil('the week marks', async () => (await screen.locator('img[src*="bg_day"]').count()) === 7);
  await page.screenshot({ path: path.join(shots, 'older-doctors.png') });

  // Pinyin initials find the doctor in the search display's own table.
  const search = screen.getByRole('search').getByRole('textbox');
  await search.click();
  await page.keyboard.type('yzq');
  const results = screen.locator('[data-ax-id="searchResultsTableView"]');
  await results.getByText('严志强', { exact: true }).waitFor();
  const shown = await results.innerText();
  assert.ok(!shown.includes('李明华') && !shown.includes('施伟东'), shown);
  await page.screenshot({ path: path.join(shots, 'older-search.png') });
  assert.deepEqual(await pageProblems(page), []);
});
