// The doctor's page in the browser: signed in, the message centre's doctor
// message opens the doctor's page with its four prices; the clinic times
// open and close; a comment sent on the ratings list shows in it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  openDoctorFromMessages, openPage, pageProblems, root, shots, signInDemoUser, startApplication, test, typeInto,
  useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

// The clinic-times header of a doctor of the demo world: the first time's
// year, then the year of every later time in another year, the dates moved
// from the day the world was written as of to today (days of the UTC clock).
function clinicYearsHeader(doctor) {
  const world = JSON.parse(fs.readFileSync(path.join(root, 'peers/data/doctors/world.json'), 'utf8'));
  const day = 86400000;
  const today = Math.floor(Date.now() / day) * day;
  const shift = today - Date.parse(`${world.writtenOn}T00:00:00Z`);
  const years = world.details[doctor].yuyue
    .map((t) => new Date(Date.parse(`${t.schedule_date}T00:00:00Z`) + shift).getUTCFullYear().toString());
  return '    ' + [years[0], ...years.slice(1).filter((y) => y !== years[0])].join('-');
}

test('signed in, a doctor message opens the doctor page; clinic times, a comment listed', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  // The message centre's doctor message without an order opens the doctor.
  await openDoctorFromMessages(page);
  await shows('李明华');
  for (const price of ['¥30/次', '¥50/次', '¥80/次']) await shows(price);
  await shows('预约加号');
  await page.screenshot({ path: path.join(shots, 'doctor-page.png') });

  // The clinic times, and back.
  await screen.getByText('门诊时间', { exact: true }).click();
  // The header names the years of the times, which follow today.
  await shows(clinicYearsHeader('D001'));
  await page.screenshot({ path: path.join(shots, 'doctor-clinic-times.png') });
  await button('返回').click();
  await shows('医生主页');

  // The ratings: a comment of one's own, then listed.
  await screen.getByText('就医评价', { exact: true }).first().click();
  const field = screen.getByRole('textbox', { name: '我也来评论', exact: true });
  await field.waitFor();
  await typeInto(page, field, '医生很耐心');
  await page.keyboard.press('Enter');
  await shows('医生很耐心');
  await waitUntil('the field emptied', async () => (await field.inputValue()) === '', 5000);
  await shows('用户10001');
  await page.screenshot({ path: path.join(shots, 'doctor-ratings.png') });

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});

// A saved doctor's article: its content drawn with the content view's
// shared styles (no margin, 5-pixel padding, 17-pixel text), which the
// simulator's page policy does not refuse.
test('signed in, a saved article shows its content with its styles', async () => {
  const { sim, app, peers } = await startApplication();
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
    await signInDemoUser(page);
    await screen.getByText('收藏', { exact: true }).first().click();
    await shows('我的收藏');
    await screen.getByText('心内科的日常饮食', { exact: true }).first().click();
    await shows('文章内容');
    const body = page.frameLocator('iframe[data-web]').locator('body');
    await waitUntil('the article\'s text', async () => (await body.innerText()).trim().length > 0, 10000);
    const look = await body.evaluate((b) => {
      const s = getComputedStyle(b);
      return { margin: s.marginTop, padding: s.paddingLeft, size: s.fontSize };
    });
    assert.deepEqual(look, { margin: '0px', padding: '5px', size: '17px' });
    await page.screenshot({ path: path.join(shots, 'saved-article.png') });
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
});
