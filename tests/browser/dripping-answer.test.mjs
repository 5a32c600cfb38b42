// An answer that drips (its head, then a byte every half second) is never
// silent for the request's time-out, but it has stalled: it moves far less
// than the least an exchange must move over its window, which ends it, and
// 消息 then says its failure in its own words rather than spinning for as
// long as the answer drips. The walk shortens the window (the setting
// net.stallWindow) to keep itself short. Screenshots go to <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  answerAlert, openPage, pageProblems, shots, signInDemoUser, startApplication, test, useBrowser,
} from './support.mjs';

useBrowser();

test('消息 whose answer drips says its failure once the exchange has stalled for its window', async () => {
  const window = 8;
  const { sim, app, peers, proxies } = await startApplication(
    { QELVORA_NET_STALLWINDOW: String(window) }, { proxied: true });
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  await signInDemoUser(page);

  proxies.product.set({ mode: 'drip', ms: 500, match: 'messageList' });
  const asked = Date.now();
  await screen.getByText('消息', { exact: true }).click();
  const said = screen.getByRole('alertdialog').filter({ hasText: '获取消息失败' });
  await said.waitFor({ timeout: 30000 });
  const waited = (Date.now() - asked) / 1000;
  assert.ok(waited >= window - 1 && waited < window + 10, `said after ${waited} s`);
  assert.ok(proxies.product.seen.some((l) => l.includes('messageList')), 'the list was asked for');
  await page.screenshot({ path: path.join(shots, 'dripping-answer-messages.png') });
  await answerAlert(page, '获取消息失败', '确定');

  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
