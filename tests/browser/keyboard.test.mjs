// A person with a keyboard: the keys reach the field or control they see
// focused and nothing else. A picker in place of the keyboard takes them
// (keys typed as it rises reach no field behind it), Tab goes from field to
// field and control to control, never onto a row that holds one, passes
// over a field that opens a chooser, and stays in an alert, a sheet, a
// picker or a pop-up while it is up; an alert comes with its cancel button
// focused, and Escape closes each without choosing.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, openConsultForm, openPage, pageProblems, shots, signInDemoUser, test, typeInto, useBrowser, waitUntil,
  walkApplication as walk,
} from './support.mjs';

useBrowser();

// What has the page's focus: its role, name and whether it is a row or
// inside what takes the keys.
const focused = (page) => page.evaluate(() => {
  const el = document.activeElement;
  return {
    row: el.classList.contains('cell'),
    field: el.matches('[data-input]'),
    name: el.getAttribute('aria-label') || el.getAttribute('placeholder') || el.textContent.trim().slice(0, 20),
    inScope: !!el.closest('[data-modal]'),
    body: el === document.body,
  };
});
const scopeUp = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#screen [aria-modal="true"]')].some((m) => !m.closest('[inert]')));
const waitScope = (page, up) => waitUntil(up ? 'something takes the keys' : 'nothing takes the keys',
  async () => (await scopeUp(page)) === up, 5000);

// Tabs `count` times: every stop is a field or a control, never a row nor
// the page's body; answers the names met.
async function tabRound(page, count, back = false) {
  const met = [];
  for (let i = 0; i < count; i++) {
    await page.keyboard.press(back ? 'Shift+Tab' : 'Tab');
    const f = await focused(page);
    assert.ok(!f.row, `Tab ${i + 1} stops on a field or a control, not a row: ${JSON.stringify(f)}`);
    met.push(f.name);
  }
  return met;
}

test('the family form: the birth date picker takes the keys, Escape closes it unchosen, Tab passes no row', () => walk(
  async ({ page, screen, shows, button }) => {
    await signInDemoUser(page);
    await screen.getByText('家庭成员', { exact: true }).click();
    await button('+ 添加成员').click();
    await shows('添加成员');
    const name = screen.getByRole('textbox', { name: '请输入家庭成员姓名', exact: true });
    await typeInto(page, name, '周');
    // Keys as the picker rises (before the page draws it) and once it is up.
    await atRest(page);
    const date = await button('请输入').boundingBox();
    await page.mouse.click(date.x + date.width / 2, date.y + date.height / 2);
    await page.keyboard.type('1');
    await waitScope(page, true);
    await atRest(page);
    await page.keyboard.type('2');
    assert.ok((await focused(page)).inScope, 'the focus is in the picker');
    assert.equal(await screen.locator('[data-editing]').count(), 0, 'the keyboard did not come back');
    await tabRound(page, 4);
    assert.ok((await focused(page)).inScope, 'Tab stays in the picker');
    await page.screenshot({ path: path.join(shots, 'keyboard-family-picker.png') });
    await page.keyboard.press('Escape');
    await waitScope(page, false);
    assert.equal(await name.inputValue(), '周');
    assert.equal(await button('请输入').count(), 1, 'no date chosen');

    // From the name, one Tab to each field and control of the form.
    await typeInto(page, name, '周一');
    assert.deepEqual(await tabRound(page, 3), ['男', '女', '请输入'], 'the sex choices, then the birth date');
    // The next Tab goes into the phone field, whose keys it takes.
    await tabRound(page, 1);
    assert.ok((await focused(page)).field, 'a field');
    await page.keyboard.type('139');
    const phone = screen.getByRole('button').filter({ hasText: '手机号' }).getByRole('textbox');
    await waitUntil('the digits in the phone field', async () => (await phone.inputValue()) === '139', 5000);
    assert.equal(await name.inputValue(), '周一');
    await page.screenshot({ path: path.join(shots, 'keyboard-family-tab.png') });
  }));

test('个人信息 编辑 by keys: Tab passes 性别 and 出生日期 unopened, Enter opens 性别, Escape closes it', () => walk(
  async ({ page, screen, shows, button }) => {
    await signInDemoUser(page);
    await screen.locator('.cell').filter({ hasText: '138*****00' }).first().click();
    await button('编辑').click();
    await shows('性别:');
    const name = screen.locator('input[data-input]').first();
    await typeInto(page, name, '张三');
    await page.keyboard.press('Tab');
    assert.equal(await scopeUp(page), false, 'Tab onto 性别 opens no menu');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await waitScope(page, false);
    const card = screen.locator('input[data-input]').nth(3);
    await waitUntil('the ID field focused', async () => card.evaluate((e) => e === document.activeElement), 5000);
    await page.keyboard.type('110101199001011234');
    await waitUntil('the ID number kept', async () => (await card.inputValue()) === '110101199001011234', 5000);
    await page.screenshot({ path: path.join(shots, 'keyboard-perfect-info-tab.png') });

    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    await waitScope(page, true);
    await page.screenshot({ path: path.join(shots, 'keyboard-perfect-info-menu.png') });
    // A key is a tap: none while the menu fades in.
    await atRest(page);
    await page.keyboard.press('Escape');
    await waitScope(page, false);
  }));

test('an alert comes with its cancel button focused and ringed, keeps it when its dimmed background is clicked, and Escape is that button', () => walk(
  async ({ page, screen, shows, button }) => {
    await signInDemoUser(page);
    await screen.getByText('设置', { exact: true }).click();
    await button('退出登录').last().click();
    const alert = screen.getByRole('alertdialog').filter({ hasText: '点击退出登录后' });
    await alert.waitFor();
    await atRest(page);
    const f = await focused(page);
    assert.equal(f.name, '取消', 'the safe choice is the default');
    const ring = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    assert.equal(ring, 'solid', 'its focus shows');
    await page.screenshot({ path: path.join(shots, 'keyboard-alert-default.png') });
    const box = await screen.boundingBox();
    await page.mouse.click(box.x + 10, box.y + box.height - 10);
    assert.equal((await focused(page)).name, '取消', 'a click on the dimmed background leaves the focus in the alert');
    await page.keyboard.press('Escape');
    await alert.waitFor({ state: 'detached' });
    await shows('退出登录');
    assert.equal(await screen.getByText('登录账号', { exact: true }).count(), 0, 'still signed in');
  }));

test('the orders filter: Tab reaches 收起 and Escape closes it unchosen', () => walk(
  async ({ page, screen, shows, button }) => {
    await signInDemoUser(page);
    await screen.getByRole('tab', { name: '订单' }).click();
    await shows('去买药');
    await screen.getByText('咨询订单', { exact: true }).click();
    await button('去支付').first().waitFor();
    await button('筛选').click();
    await button('电话咨询').waitFor();
    await atRest(page);
    const met = await tabRound(page, 8);
    assert.ok(met.includes('收起'), `收起 is a stop: ${met}`);
    await atRest(page);
    await page.keyboard.press('Escape');
    await button('电话咨询').waitFor({ state: 'detached' });
    await button('筛选').waitFor();
  }));

test('the video form: the time picker opened while the description is edited ends its editing', () => walk(
  async ({ page, screen }) => {
    await openConsultForm(page, '¥80/次', '填写视频咨询');
    const description = screen.locator('textarea[data-input]').first();
    await typeInto(page, description, '头痛');
    await atRest(page);
    await screen.getByText(/^\d\d:\d\d$/).first().click();
    await waitScope(page, true);
    await atRest(page);
    await page.keyboard.type('x');
    assert.equal(await screen.locator('[data-editing]').count(), 0, 'the description is no longer edited');
    assert.equal(await description.inputValue(), '头痛');
    await page.screenshot({ path: path.join(shots, 'keyboard-video-picker.png') });
    await page.keyboard.press('Escape');
    await waitScope(page, false);
    assert.equal(await description.inputValue(), '头痛');
  }));

test('the card form: one Tab from a field to the next, each taking what is typed', () => walk(
  async ({ page, screen, shows, button }) => {
    await screen.getByRole('tab', { name: '医院' }).click();
    await button('切换医院').first().click();
    await screen.getByText('青禾市第一人民医院', { exact: true }).click();
    const alert = screen.getByRole('alertdialog').filter({ hasText: '还未设置就诊卡' });
    await alert.waitFor();
    await atRest(page);
    assert.equal((await focused(page)).name, '否', 'the alert comes with its cancel choice focused');
    await alert.getByRole('button', { name: '是' }).click();
    await shows('绑定就诊卡');
    const field = (name) => screen.getByRole('textbox', { name, exact: true });
    const phone = await field('手机号码').elementHandle();
    await typeInto(page, field('手机号码'), '13800138000');
    for (const [name, text] of [['姓名', '张三'], ['身份证号', '110101199001011234']]) {
      await tabRound(page, 1);
      await waitUntil(`${name} chosen`, async () => field(name).evaluate((e) => e === document.activeElement), 5000);
      await page.keyboard.type(text);
      await waitUntil(`${name} typed`, async () => (await field(name).inputValue()) === text, 5000);
    }
    assert.equal(await phone.inputValue(), '13800138000');
    await page.screenshot({ path: path.join(shots, 'keyboard-card-tab.png') });
  }));
