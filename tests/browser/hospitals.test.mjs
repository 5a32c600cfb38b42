// The hospital finder in a real browser, against the demo servers: signed
// in, the home tab's "找医院" tile (on the grid's second page) opens the
// finder, which locates 青禾市 and lists its hospitals; a hospital's page opens on its
// introduction and "医生" lists its doctors; a doctor opens the doctor's
// page with its own bar, whose back item returns to the list. Screenshots go
// to <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  checkDoctorPage, openPage, pageProblems, shots, signInDemoUser, startApplication, tapSecondPageTile, test,
  useBrowser,
} from './support.mjs';

useBrowser();

test('signed in, the finder lists the located city\'s hospitals; a hospital\'s doctors; a doctor and back', async () => {
  const { sim, app, peers } = await startApplication();

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await signInDemoUser(page);

  // The home tab's "找医院" tile lies on the grid's second page.
  await screen.getByRole('tab', { name: '首页' }).click();
  await tapSecondPageTile(page, '找医院');
  await shows('找医院');
  await shows('青禾');
  for (const name of ['青禾市第一人民医院', '青禾市妇幼保健院', '青禾市中医院']) await shows(name);
  await page.screenshot({ path: path.join(shots, 'hospital-finder.png') });

  // A hospital: its introduction, then its doctors.
  await screen.getByText('青禾市第一人民医院', { exact: true }).first().click();
  await shows('青禾市人民路1号');
  await page.screenshot({ path: path.join(shots, 'hospital-page.png') });
  await screen.getByText('医生', { exact: true }).first().click();
  await shows('科室');
  await shows('李明华');
  await page.screenshot({ path: path.join(shots, 'hospital-doctors.png') });

  // A doctor of the list: the page shows its bar (the list hides its own),
  // and the back item brings the list back.
  await screen.getByText('李明华', { exact: true }).first().click();
  await checkDoctorPage(page, 'hospital-doctor-page.png');
  await screen.getByRole('button', { name: '返回' }).first().click();
  await screen.getByText('医生主页', { exact: true }).waitFor({ state: 'detached' });
  await shows('科室');
  await shows('李明华');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
