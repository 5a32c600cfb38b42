// A person with a keyboard at their own pace: they click and type at once,
// never waiting for the screen to stand still, and no key they type is
// lost. What they type on an invitation drawn in a field's place (the
// sign-in's number and password) goes to that field in order; a picker or
// an alert that closes gives the focus back, so the next keys land; Escape
// closes what is in front; a text the application set keeps its places.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  useBrowser, walkApplication as walk, openPage, shots, signInDemoUser, pageProblems, atRest, waitUntil, typeInto,
  rawClick, addFamilyMember, startSimulated, build, scratch,
} from './support.mjs';

useBrowser();

const KEY_MS = 30;

// The screen has come (no screen sliding in, no alert or sheet coming, when
// the page takes no click): what a person waits for before they click, as
// they see it. Nothing else is waited for (the page's other marks).
const screenCame = (page) => page.locator('#screen:not([aria-busy="true"])').waitFor();

const focusOnBody = (page) => page.evaluate(() => document.activeElement === document.body);

test('signing in by keys at once: the number typed after the click, Tab, the password, 马上登录', () => walk(
  async ({ page, screen, button }) => {
    await screen.getByRole('tab', { name: '我的' }).click();
    await screen.getByText('设置', { exact: true }).click();
    await screen.getByText('密码登录', { exact: true }).click();
    await button('填写手机号登录').waitFor();
    await screenCame(page);
    await rawClick(page, button('填写手机号登录'));
    await page.keyboard.type('13800000000', { delay: KEY_MS });
    await page.keyboard.press('Tab');
    await page.keyboard.type('qelvora1', { delay: KEY_MS });
    const inputs = screen.locator('input[data-input]:visible');
    await waitUntil('the number and the password typed', async () => (await inputs.count()) === 2
      && (await inputs.nth(0).inputValue()) === '13800000000' && [...(await inputs.nth(1).inputValue())].length === 8,
    10000);
    await page.screenshot({ path: path.join(shots, 'keys-at-pace-sign-in.png') });
    // 马上登录 has just turned over: it takes a click once it stands.
    await button('马上登录').click();
    await screen.getByText('138*****00', { exact: true }).first().waitFor();
  }));

test('a text put in by an input method after Tab onto a button lands nowhere, and the name saved is the one shown', () => walk(
  async ({ page, screen, shows, button }) => {
    await signInDemoUser(page);
    await screen.getByText('家庭成员', { exact: true }).click();
    await addFamilyMember(page, async (name) => {
      await typeInto(page, name, '欧阳娜娜');
      await page.keyboard.press('Tab');
      await page.keyboard.insertText('丽');
      // What the application holds is what the field shows.
      await atRest(page);
      assert.equal(await name.inputValue(), '欧阳娜娜');
    }, '13912345678');
    await shows('欧阳娜娜');
    assert.equal(await screen.getByText('欧阳娜娜丽', { exact: true }).count(), 0);
  }));

// The picker opened by the keys on the family form, closed by Enter on
// 确定 or by Escape: the focus is back on the date, and the next field takes
// the keys typed at once after a Tab.
for (const close of ['Enter', 'Escape']) {
  test(`the family form's date picker closed by ${close}: the focus goes back to the date, and Tab and keys go on`, () => walk(
    async ({ page, screen, shows, button }) => {
      await signInDemoUser(page);
      await screen.getByText('家庭成员', { exact: true }).click();
      await button('+ 添加成员').click();
      await shows('添加成员');
      await typeInto(page, screen.getByRole('textbox', { name: '请输入家庭成员姓名', exact: true }), '周');
      await rawClick(page, button('请输入'));
      const confirm = screen.locator('[data-modal] [role=button][aria-label="确定"]');
      await confirm.first().waitFor();
      await screenCame(page);
      if (close === 'Enter') {
        await confirm.first().focus();
        await page.keyboard.press('Enter');
      } else {
        await page.keyboard.press('Escape');
      }
      await waitUntil('the picker gone', () => page.evaluate(() =>
        ![...document.querySelectorAll('#screen [aria-modal="true"]')].some((m) => !m.closest('[inert]'))), 5000);
      await waitUntil('the focus back on the date', () => page.evaluate(() =>
        document.activeElement.matches('[role=button]') && /请输入|^\d{4}-\d{2}-\d{2}$/.test(document.activeElement.getAttribute('aria-label'))), 5000);
      assert.equal(await focusOnBody(page), false);
      await page.keyboard.press('Tab');
      await page.keyboard.type('139', { delay: KEY_MS });
      const phone = screen.getByRole('button').filter({ hasText: '手机号' }).getByRole('textbox');
      await waitUntil('the digits in the phone field', async () => (await phone.inputValue()) === '139', 5000);
      await page.screenshot({ path: path.join(shots, `keys-at-pace-picker-${close}.png`) });
    }));
}

test('Escape closes the pay-method sheet, and the wallet password pad', () => walk(
  async ({ page, screen, shows, button }) => {
    await signInDemoUser(page);
    await screen.getByRole('tab', { name: '订单' }).click();
    await shows('去买药');
    await screen.getByText('咨询订单', { exact: true }).click();
    await button('去支付').first().click();
    await shows('订单详情');
    await button('去结算').click();
    await button('支付宝支付').waitFor();
    await screenCame(page);
    await page.keyboard.press('Escape');
    await button('支付宝支付').waitFor({ state: 'detached' });
    assert.equal(await focusOnBody(page), false, 'the focus went back, not to nothing');

    await button('去结算').click();
    await button('支付宝支付').click();
    await screen.locator('[aria-keyshortcuts="0"]').waitFor();
    await screenCame(page);
    await page.keyboard.press('Escape');
    await screen.locator('[aria-keyshortcuts="0"]').waitFor({ state: 'detached' });
    await button('去结算').waitFor();
    await page.screenshot({ path: path.join(shots, 'keys-at-pace-pad-escaped.png') });
  }));

// Texts the application set with line breaks as a server sends them: the
// page's text area holds CR LF as one line feed and a one-line field holds
// no line feed, so the application holds them so too, and each key lands
// where the person sees the caret.
test('a text set with CR LF or LF keeps its places: a key at the end, Backspace at the start of line two', async () => {
  const { child: app, port } = await startSimulated(path.join(build, 'tests/sim_fixture_app'), {
    QELVORA_HOME: fs.mkdtempSync(path.join(scratch, 'home-')), QV_FIXTURE_SCREEN: 'text',
  });
  try {
    const page = await openPage(`http://127.0.0.1:${port}/`, { clicksAtRest: true });
    const note = page.locator('#screen textarea[data-input]');
    const line = page.locator('#screen input[data-input]');
    const holds = async (box, text) => {
      await atRest(page);
      await waitUntil(`"${text}" held`, async () => (await box.inputValue()) === text, 5000);
    };
    const edited = (box) => waitUntil('the field edited', async () => (await box.getAttribute('data-editing')) === '1'
      && box.evaluate((e) => e === document.activeElement), 5000);
    for (const [box, keys, text] of [
      [note, ['Control+End', 'X'], '第一行\n第二行X'],
      [note, ['Control+End', 'Home', 'Backspace'], '第一行第二行X'],
      [line, ['End', 'X'], '甲 乙X'],
    ]) {
      // Clicked once the screen stands, as a person who reads it first:
      // what this walk tries is the keys.
      await atRest(page);
      await rawClick(page, box);
      await edited(box);
      for (const key of keys) await page.keyboard.press(key);
      await holds(box, text);
    }
    await page.screenshot({ path: path.join(shots, 'keys-at-pace-line-breaks.png') });
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
  }
});
