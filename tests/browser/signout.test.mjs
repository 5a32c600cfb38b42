// Signing out in the browser against the demo servers: the demo user's
// balances and unread count, consultation orders and hospital card show
// while signed in; after 设置 → 退出登录 → 确定退出 the me tab shows what a
// first launch shows, and neither the orders tab, the hospital tab nor the
// messages show anything of the user: the hospital tab names no hospital.
// Signed in again, the balances come back, and no hospital is current until
// one is chosen: the card bar and 挂号 ask for one. Screenshots go to
// <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  answerAlert, bindDemoCard, openPage, pageProblems, screenText, shots, signInDemoUser, startApplication, test,
  useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

// The demo user's unpaid question, first among the consultation orders.
const unpaidQuestion = '最近血压偏高，早上头晕。';
const card = '张三   就诊卡600001234';
// The hospital bindDemoCard chooses.
const hospital = '青禾市第一人民医院';

test('signing out leaves nothing of the user on the me tab, the orders, the hospital tab or the messages', async () => {
  const { sim } = await startApplication();
  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const tab = (name) => screen.getByRole('tab', { name }).click();
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
  const shot = (name) => page.screenshot({ path: path.join(shots, `signout-${name}.png`) });
  // The unread counts: the me tab's "消息" row and the home tab's message button.
  const meMessages = () => screen.getByRole('button').filter({ hasText: /^消息/ }).first().innerText();
  const homeMessages = () => screen.getByRole('button', { name: '消息', exact: true }).innerText();
  const consultOrders = async () => {
    await tab('订单');
    await screen.getByText('咨询订单', { exact: true }).click();
  };

  await signInDemoUser(page);
  await shows('12.0');
  await shows('35.0');
  await waitUntil('the unread count', async () => /\d/.test(await meMessages()));
  await shot('signed-in');
  await tab('首页');
  await waitUntil('the home badge', async () => /^\d+$/.test((await homeMessages()).trim()));
  await consultOrders();
  await shows(unpaidQuestion);
  await bindDemoCard(page);

  await tab('我的');
  await screen.getByText('设置', { exact: true }).click();
  await screen.getByRole('button', { name: '退出登录', exact: true }).last().click();
  await answerAlert(page, '点击退出登录后,会清除缓存信息', '确定退出');
  await shows('设置个人信息');
  await shows('登录账号');
  await waitUntil('no balances', async () => /Qel币\s*0\.0\s*积分\s*0\.0\s*优惠券\s*0/.test(await screenText(page)));
  assert.doesNotMatch(await meMessages(), /\d/, 'no badge');
  await shot('me');

  await tab('首页');
  await shows('快咨询');
  assert.equal((await homeMessages()).trim(), '', 'no badge on the message button');
  await screen.getByRole('button', { name: '消息', exact: true }).click();
  await shows('密码登录');
  await shot('home-messages');
  await screen.getByRole('button', { name: '返回' }).first().click();

  await tab('订单');
  await shows('咨询订单');
  await waitUntil('no orders', async () => !(await screenText(page)).includes(unpaidQuestion));
  await shot('orders');

  // The hospital went with the user: the tab names none and asks nothing.
  await tab('医院');
  await shows('切换医院');
  await shows('我的医院');
  const hospitalTab = await screenText(page);
  assert.ok(!hospitalTab.includes(card), 'no card');
  assert.ok(!hospitalTab.includes(hospital), 'no hospital chosen');
  assert.ok(!hospitalTab.includes(unpaidQuestion), 'the orders stayed away');
  assert.equal(await screen.getByRole('alertdialog').count(), 0);
  await shot('hospital');

  // The same user again: the figures come back, and the hospital is chosen
  // anew. Until then the card bar says so, and 挂号 asks for a hospital
  // rather than saying there is no card; its "是" opens the chooser.
  await signInDemoUser(page);
  await shows('12.0');
  await shot('signed-in-again');
  await tab('医院');
  await shows('我的医院');
  await shows('请先选择医院');
  assert.ok(!(await screenText(page)).includes(hospital), 'the last hospital is not current');
  await shot('hospital-signed-in-again');
  await screen.getByRole('button', { name: '挂号', exact: true }).click();
  await answerAlert(page, '还未选择医院，是否前往选择？', '是');
  await screen.getByText(hospital, { exact: true }).click();
  await shows(hospital);
  // The identity the cards were looked up with went with the sign-out: the
  // tab offers to look them up again.
  await answerAlert(page, '还未设置就诊卡，是否前往设置？', '否');
  await shot('hospital-chosen-again');
  assert.ok(!(await screenText(page)).includes('还未绑定就诊卡'), 'never said there is no card');
  assert.deepEqual(await pageProblems(page), []);
});
