// The older registration flow in a real browser, against the demo servers:
// a hospital chosen and 张三's card bound in "医院", the application started
// again over the same home with the run option that opens the department
// picker; a department and a sub-department open that sub-department's
// doctors with their week marks, one doctor's week schedule opens, and
// pinyin initials typed into another sub-department's search bar find a
// doctor;
// back on the departments, the records take the number of a booked
// appointment, the sheet double-clicked against a slow hospital.
// Screenshots go to <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, bindDemoCard, openPage, pageProblems, restartApplication, shots, startApplication, tapUntilShown, test,
  useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

// The demo servers stopped for a while: the hospital's answers wait (its
// cards' addresses are the demo's own, which no fault proxy fronts).
function holdDemoServers(peers, ms) {
  peers.kill('SIGSTOP');
  setTimeout(() => peers.kill('SIGCONT'), ms);
}

test('the older flow opens by the run option, finds a doctor by pinyin initials and takes a booked number', async () => {
  const started = await startApplication();
  let page = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
  let screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();

  // A hospital and a card, as the hospital tab sets them.
  await bindDemoCard(page);

  // Started again with the same home: the department picker is on top.
  const again = await restartApplication(started, {
    QELVORA_APP_OPENSCREEN: 'QWZAppointRegistrationViewController',
  });
  await page.close();
  page = await openPage(`http://127.0.0.1:${again.sim}/`, { clicksAtRest: true });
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
  // Each row draws the seven day labels and its doctor's half-day marks,
  // a morning in the first line, an afternoon in the second (slot d and
  // d + 7, Monday 0).
  const marks = (name) => screen.locator('.v.cell').filter({ hasText: name }).first().locator('.v.image:has(> img.pic)')
    .evaluateAll((views) => views.map((v) => (parseFloat(v.style.left) - 7) / 8 + 7 * ((parseFloat(v.style.top) - 21) / 10))
      .sort((a, b) => a - b));
  const weekMarks = async (week) => {
    for (const [name, slots] of Object.entries(week)) {
      await waitUntil(`${name}'s week marks`, async () => JSON.stringify(await marks(name)) === JSON.stringify(slots), 5000)
        .catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await marks(name))}`));
    }
  };
  // 心内科 lists its own doctor only.
  await weekMarks({ 李明华: [1, 8, 11] });
  assert.equal(await screen.locator('.v.cell').filter({ hasText: /严志强|韩秀兰|施伟东/ }).count(), 0);
  await page.screenshot({ path: path.join(shots, 'older-doctors.png') });

  // A doctor opens the week's schedule; its favourites button sends the
  // signed-in user's name, so with no one signed in the hospital answers
  // that the request is incomplete.
  await screen.getByText('李明华', { exact: true }).first().click();
  await shows('医生信息');
  await shows('擅长高血压、冠心病');
  await page.screenshot({ path: path.join(shots, 'older-schedule.png') });
  await button('收藏').click();
  await shows('入参不完整');
  await button('返回').click();
  await shows('选择医生');

  // 消化内科 has two doctors; pinyin initials find one of them in the
  // search display's own table.
  await button('返回').click();
  await shows('查询挂号、预约记录');
  await screen.getByText('消化内科', { exact: true }).click();
  await shows('选择医生');
  await weekMarks({ 严志强: [0, 9], 韩秀兰: [1, 3] });
  const search = screen.getByRole('search').getByRole('textbox');
  await search.click();
  await page.keyboard.type('yzq');
  const results = screen.locator('[data-ax-id="searchResultsTableView"]');
  await results.getByText('严志强', { exact: true }).waitFor();
  const shown = await results.innerText();
  assert.ok(!shown.includes('韩秀兰'), shown);
  await page.screenshot({ path: path.join(shots, 'older-search.png') });

  // Back to the departments, and on to the records: the demo's booked
  // appointment takes its number.
  await screen.getByRole('search').getByRole('button', { name: '取消', exact: true }).click();
  await button('返回').click();
  await shows('查询挂号、预约记录');
  await screen.getByText('查询挂号、预约记录', { exact: true }).click();
  await shows('记录查询');
  await screen.getByRole('button', { name: '预约', exact: true }).click();
  await screen.getByText(/已预约/).first().waitFor();
  await page.screenshot({ path: path.join(shots, 'older-appointments.png') });
  // 取号 is double-clicked with the hospital held 2 s: the sheet fades out
  // as it closes, and the second click, on the row it uncovers (where a
  // longer list has another row), reaches nothing: no sheet opens again.
  const row = screen.getByText(/严志强/).first();
  await tapUntilShown(row, button('取号'));
  await atRest(page);
  holdDemoServers(again.peers, 2000);
  const take = await button('取号').boundingBox();
  const under = await row.boundingBox();
  await page.mouse.click(take.x + take.width / 2, take.y + take.height / 2);
  await page.waitForTimeout(100);
  await page.mouse.click(under.x + under.width / 2, under.y + under.height / 2);
  const taken = screen.getByRole('alertdialog').filter({ hasText: '取号成功' });
  await taken.waitFor();
  assert.equal(await button('取号').count(), 0, 'no sheet opened by the second click');
  // The alert fades in; a click 150 ms after it stands still acts.
  await waitUntil('the alert in place', () => taken.evaluate((e) => getComputedStyle(e.parentElement).opacity === '1'));
  await page.screenshot({ path: path.join(shots, 'older-number-taken.png') });
  await page.waitForTimeout(150);
  const ok = await taken.getByRole('button', { name: '确定', exact: true }).boundingBox();
  await page.mouse.click(ok.x + ok.width / 2, ok.y + ok.height / 2);
  await taken.waitFor({ state: 'detached', timeout: 3000 });
  // The list is asked again: the appointment's number is taken.
  await screen.getByText(/已取号/).first().waitFor();
  await page.screenshot({ path: path.join(shots, 'older-appointments-after.png') });
  assert.deepEqual(await pageProblems(page), []);
});
