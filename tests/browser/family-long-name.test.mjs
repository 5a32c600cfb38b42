// The family list in a real browser with a member whose name is 20,000
// characters long, pasted into the add form: the list shows the member's
// row with the name cut to it, and its back and delete buttons answer at
// once. Screenshots go to <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  addFamilyMember, deleteFamilyMember, openPage, pageProblems, pasteInto, shots, signInDemoUser, startApplication,
  test, useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

// Pasted as a person pastes it, whole.
async function paste(page, box, text) {
  await pasteInto(page, box, text);
  await waitUntil('the text pasted', async () => [...(await box.inputValue())].length === [...text].length, 20000);
}

test('a member with a 20,000-character name is listed cut to its row, and the list still answers', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const name = '很长的名字AVA To 维生素'.repeat(1500).slice(0, 20000);

  await signInDemoUser(page);
  await screen.getByText('家庭成员', { exact: true }).click();
  await shows('+ 添加成员');

  // The member is added with the name pasted.
  await addFamilyMember(page, (box) => paste(page, box, name), '13700000000',
    () => page.screenshot({ path: path.join(shots, 'family-add-form-long-name.png') }));

  // The list shows the row, the name cut with "…" within its label.
  const row = () => screen.getByRole('button').filter({ hasText: '13700000000' }).first();
  await row().waitFor();
  const cut = row().locator('.t > .l').filter({ hasText: /…$/ }).first();
  await cut.waitFor();
  const shown = await cut.textContent();
  assert.ok(name.startsWith(shown.slice(0, -1)), `a start of the name, cut: ${shown}`);
  assert.ok(shown.length < 20, `the name cut to its row: ${shown}`);
  await page.screenshot({ path: path.join(shots, 'family-list-long-name.png') });

  // Back answers, and so does the list opened again.
  await button('返回').click();
  await waitUntil('back on the me tab', async () => (await screen.getByText('+ 添加成员', { exact: true }).count()) === 0, 5000);
  await screen.getByText('家庭成员', { exact: true }).click();
  await row().waitFor();

  // Delete answers: the member goes.
  await deleteFamilyMember(page, row());
  await waitUntil('the member gone', async () => (await screen.getByText('13700000000', { exact: true }).count()) === 0, 5000);
  await shows('李芳');
  await page.screenshot({ path: path.join(shots, 'family-list-long-name-deleted.png') });
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
