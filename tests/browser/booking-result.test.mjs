// A registration booked in a real browser, against the demo servers: at the
// demo hospital with 张三's card, a doctor's period of tomorrow is booked and
// paid through the Alipay face, and the result card shows every line whole,
// the period's date, weekday, session and times included. Screenshots go to
// <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, bindDemoCard, openPage, pageProblems, shots, startApplication, test, typePaymentPassword, useBrowser,
} from './support.mjs';

useBrowser();

test('a paid registration shows its whole period on the result card', async () => {
  const { sim, app, peers } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const button = (name) => screen.getByRole('button', { name, exact: true });
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();

  await bindDemoCard(page);
  await button('挂号').click();
  await shows('科室选择');
  await screen.getByText('内科', { exact: true }).click();
  await screen.getByText('心内科', { exact: true }).click();
  await shows('医生列表');

  // Tomorrow's periods (the second day of the row): one is booked.
  await screen.locator('[data-ax-id^="20"]').nth(1).click();
  await screen.getByText('剩余').first().waitFor();
  await page.screenshot({ path: path.join(shots, 'booking-periods.png') });
  await screen.getByText('剩余').first().click();
  await shows('确认订单');
  await page.screenshot({ path: path.join(shots, 'booking-order.png') });
  await button('立即付款').click();
  await screen.getByRole('button', { name: /支付宝/ }).first().click();
  await typePaymentPassword(page);
  await button('确认付款').click();
  await shows('付款成功');
  // The wallet's page fades out over it first.
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'booking-result.png') });

  // Every line of the card is whole: none is cut with "…".
  const lines = await screen.locator('.t > .l').allTextContents();
  assert.ok(lines.includes('-'), `the period's dash: ${lines}`);
  assert.deepEqual(lines.filter((l) => l.endsWith('…')), []);
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
