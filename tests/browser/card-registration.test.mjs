// The cards at all hospitals registered with the product server, its answer
// stalled and then lost half-way, against the demo servers behind the fault
// proxy. A stalled registration ends at the request layer's time-out (20 s);
// the screen then looks at the cards the server holds (they come back only
// in its password login's answer) before it says anything: none there, the change failed ("网络异常") and the next tap sends
// it. One lost after the server made it is found there and told as made
// ("绑定成功"), and never sent again for that tap. A second click while it
// is out does nothing. The server holds each card once. Screenshots go to
// <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  answerAlert, atRest, deciphered, enciphered, openPage, pageProblems, posts, rawClick, restartApplication, shots,
  signInDemoUser, startApplication, test, typeInto, useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

// The demo user signed in, then the application started again on the card
// registration screen, its servers behind the fault proxy.
async function openBindScreen(extra = {}) {
  const started = await startApplication(extra, { proxied: true });
  const signing = await openPage(`http://127.0.0.1:${started.sim}/`, { clicksAtRest: true });
  await signInDemoUser(signing);
  const again = await restartApplication(started, { QELVORA_APP_OPENSCREEN: 'QWZBindPocketHospitalViewController' });
  await signing.close();
  const page = await openPage(`http://127.0.0.1:${again.sim}/`, { clicksAtRest: true });
  return { again, proxies: started.proxies, page };
}

test('绑定 with its answer stalled, then lost, goes once a tap and tells what the server holds', async () => {
  const { again, proxies, page } = await openBindScreen();
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  await shows('绑定就诊卡信息');
  const inputs = screen.locator('input[data-input]:visible');
  await typeInto(page, inputs.nth(0), '张三');
  await typeInto(page, inputs.nth(1), '110101199001011234');
  await page.keyboard.press('Enter');
  await atRest(page);

  const cards = '/vudadedUza/rest/zorvApi/user/';
  const seen = (method, route) => proxies.product.seen.filter((l) => l.startsWith(`${method} ${cards}${route}/`)).length;
  const bind = screen.getByRole('button', { name: '绑定', exact: true });
  const login = 'user/login/13800000000/qelvora1';
  const signedIn = posts(proxies.product, login);
  const looks = () => posts(proxies.product, login) - signedIn;

  // Stalled: nothing reaches the server; after the layer's time-out the look
  // finds no card there.
  proxies.product.set({ mode: 'stall', match: 'phoneHosRegister' });
  const tapped = Date.now();
  await bind.click();
  await waitUntil('the registration sent', async () => seen('POST', 'phoneHosRegister') === 1, 15000);
  // The change holds the screen while it is out: a second click lands on
  // its wait.
  await rawClick(page, bind);
  const alert = screen.getByRole('alertdialog').filter({ hasText: '网络异常' });
  await alert.waitFor({ timeout: 40000 });
  const waited = (Date.now() - tapped) / 1000;
  assert.ok(waited > 19 && waited < 35, `told after ${waited} s`);
  await page.screenshot({ path: path.join(shots, 'card-registration-stalled.png') });
  await answerAlert(page, '网络异常', '确定');
  assert.equal(seen('POST', 'phoneHosRegister'), 1, 'one registration for two clicks');
  assert.equal(looks(), 1, 'one look');

  // Lost after the server made it: found there, told as made.
  proxies.product.set({ mode: 'drop', match: 'phoneHosRegister' });
  await bind.click();
  await shows('绑定成功');
  await page.screenshot({ path: path.join(shots, 'card-registration-lost.png') });
  assert.equal(seen('POST', 'phoneHosRegister'), 2, 'sent once more, for the new tap');
  assert.equal(looks(), 2, 'looked at once more');
  assert.equal(await screen.getByRole('alertdialog').count(), 0, 'no failure said');
  await atRest(page);

  // Sent again with its answer: made, and the server holds each card once.
  proxies.product.set({ mode: 'pass' });
  await bind.click();
  await waitUntil('the third registration', async () => seen('POST', 'phoneHosRegister') === 3, 15000);
  await atRest(page);
  // The server's login answer carries the cards it holds, each once.
  const answer = await (await fetch(
    `http://127.0.0.1:${proxies.product.port}/vudadedUza/rest/${enciphered(login)}`, { method: 'POST' })).text();
  const held = JSON.parse(/^[0-9A-F]+$/.test(answer) ? deciphered(answer) : answer);
  assert.equal(held.success, 'true');
  const kept = held.data.patientCardInfo;
  assert.equal(kept.length, 3, 'each card once');
  assert.equal(new Set(kept.map((c) => c.hospitalCode + c.patientCard)).size, 3);
  assert.deepEqual(Object.keys(kept[0]).sort(), ['hospitalCode', 'hospitalId', 'hospitalName', 'idNo', 'insuFlag',
    'internet', 'patientCard', 'patientId', 'patientName', 'phoneNo']);

  assert.deepEqual(await pageProblems(page), []);
  again.app.kill('SIGTERM');
  again.peers.kill('SIGTERM');
});

// Against a login answer with the signed-in record's members alone (the
// demo's peers.leanRows), which names no card: the registration whose answer
// was lost cannot be told made or missing. It is said as not known
// ("网络异常，请稍后查看"), never as failed, and 绑定 clicked again looks again
// and sends no second registration of the same cards.
test('绑定 with its answer lost, against a login answer naming no card, stays not known and goes once', async () => {
  const { again, proxies, page } = await openBindScreen({ QELVORA_PEERS_LEANROWS: 'true' });
  const screen = page.locator('#screen');
  await screen.getByText('绑定就诊卡信息', { exact: true }).first().waitFor();
  const inputs = screen.locator('input[data-input]:visible');
  await typeInto(page, inputs.nth(0), '张三');
  await typeInto(page, inputs.nth(1), '110101199001011234');
  await page.keyboard.press('Enter');
  await atRest(page);

  // The registration goes as plain JSON, its path in the clear.
  const registrations = () => proxies.product.seen
    .filter((l) => l.startsWith('POST /vudadedUza/rest/zorvApi/user/phoneHosRegister/')).length;
  const login = 'user/login/13800000000/qelvora1';
  const signedIn = posts(proxies.product, login);
  const looks = () => posts(proxies.product, login) - signedIn;
  const bind = screen.getByRole('button', { name: '绑定', exact: true });
  const notKnown = '网络异常，请稍后查看';

  proxies.product.set({ mode: 'drop', match: 'phoneHosRegister' });
  await bind.click();
  await answerAlert(page, notKnown, '确定');
  assert.equal(registrations(), 1);
  assert.equal(looks(), 1);

  // Reachable again: each click looks, and none registers the cards again.
  proxies.product.set({ mode: 'pass' });
  for (const look of [2, 3]) {
    await atRest(page);
    await bind.click();
    const alert = screen.getByRole('alertdialog').filter({ hasText: notKnown });
    await alert.waitFor();
    if (look === 2) await page.screenshot({ path: path.join(shots, 'card-registration-not-known.png') });
    assert.equal(await screen.getByRole('alertdialog').filter({ hasText: /^网络异常$/ }).count(), 0);
    await answerAlert(page, notKnown, '确定');
    assert.equal(looks(), look);
    assert.equal(registrations(), 1, 'the cards registered once at most');
  }
  assert.equal(await screen.getByText('绑定成功', { exact: true }).count(), 0);

  assert.deepEqual(await pageProblems(page), []);
  again.app.kill('SIGTERM');
  again.peers.kill('SIGTERM');
});
