// A person with a keyboard at their own pace: they click and type at once,
// never waiting for the screen to stand still, and no key they type is
// lost. What they type on an invitation drawn in a field's place (the
// sign-in's number and password) goes to that field in order, also right
// after a click on it, and whether or not its tap took (a key waits for no
// rest); a picker or an alert that closes gives the focus back, so the next
// keys land; Escape closes what is in front as soon as it shows; a text the
// application set keeps its places; what a field shows is what the
// application holds, promptly where it took a key otherwise than typed.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  addFamilyMember, atRest, build, openPage, pageProblems, rawClick, scratch, shots, signInDemoUser, startApplication,
  startSimulated, test, typeInto, useBrowser, waitUntil, walkApplication as walk,
} from './support.mjs';

useBrowser();

const KEY_MS = 30;

// The screen has come (no screen sliding in, no alert or sheet coming, when
// the page takes no click): what a person waits for before they click, as
// they see it. Nothing else is waited for (the page's other marks).
const screenCame = (page) => page.locator('#screen:not([aria-busy="true"])').waitFor();

const focusOnBody = (page) => page.evaluate(() => document.activeElement === document.body);

// Keys pressed 0 ms apart ('text:…' put in as an input method does,
// 'type:…' typed key by key).
async function press(page, keys) {
  for (const k of keys) {
    if (k.startsWith('text:')) await page.keyboard.insertText(k.slice(5));
    else if (k.startsWith('type:')) await page.keyboard.type(k.slice(5));
    else await page.keyboard.press(k);
  }
}

// The password sign-in, at the person's pace from its first moment.
async function openSignIn(screen) {
  await screen.getByRole('tab', { name: '我的' }).click();
  await screen.getByText('设置', { exact: true }).click();
  await screen.getByText('密码登录', { exact: true }).click();
}

// What a field shows once every key is answered, and what the application
// holds (its drawing as a page that opens now gets it): the same.
async function showsWhatIsHeld(page, box) {
  await atRest(page);
  const shown = await box.inputValue();
  const id = await box.getAttribute('data-input');
  const drawn = await page.evaluate(async () => (await (await fetch('/screen?since=0')).json()).screen);
  const find = (node) => (node.a?.['data-input'] === id ? node : (node.c || []).map(find).find(Boolean));
  const held = find(drawn);
  assert.equal(held.t === 'textarea' ? held.x || '' : held.a.value, shown, 'the page shows what the application holds');
  return shown;
}

// The number typed at once after the click on its invitation, then the
// password reached by Tab or by a click on 填写密码 (drawn as a button until
// its tap turns it into the field) and typed at once: each goes to its own
// field, never the password into the number, and 马上登录 signs in.
for (const [how, toPassword, delay] of [
  ['Tab', (page) => page.keyboard.press('Tab'), KEY_MS],
  ['a click on 填写密码', (page, button) => rawClick(page, button('填写密码')), 0],
]) {
  test(`signing in by keys at once: the number typed after the click, ${how}, the password, 马上登录`, () => walk(
    async ({ page, screen, button }) => {
      await openSignIn(screen);
      await button('填写手机号登录').waitFor();
      await screenCame(page);
      await rawClick(page, button('填写手机号登录'));
      await page.keyboard.type('13800000000', { delay });
      await toPassword(page, button);
      await page.keyboard.type('qelvora1', { delay });
      const inputs = screen.locator('input[data-input]:visible');
      await waitUntil('the number and the password typed', async () => (await inputs.count()) === 2
        && (await inputs.nth(0).inputValue()) === '13800000000' && [...(await inputs.nth(1).inputValue())].length === 8,
      10000).catch(async (e) => assert.fail(`${e.message}: "${await inputs.nth(0).inputValue()}"`));
      await page.screenshot({ path: path.join(shots, `keys-at-pace-sign-in-${delay ? 'tab' : 'click'}.png`) });
      // 马上登录 has just turned over: it takes a click once it stands.
      await button('马上登录').click();
      await screen.getByText('138*****00', { exact: true }).first().waitFor();
    }));
}

// The number and the password typed with keys 0 ms apart (each sent
// without waiting for the one before), Tab between, and 马上登录 clicked
// where it shows 50 ms after the last key: under the click it turned from
// grey to green as the keys filled the form, a change of its state only,
// so the click signs in.
test('马上登录 clicked at once after the number and the password typed 0 ms apart signs in', () => walk(
  async ({ page, screen, button }) => {
    await openSignIn(screen);
    await button('填写手机号登录').waitFor();
    await screenCame(page);
    const login = await screen.getByText('马上登录', { exact: true }).boundingBox();
    await rawClick(page, button('填写手机号登录'));
    await Promise.all([...'13800000000', 'Tab', ...'qelvora1'].map((key) => page.keyboard.press(key)));
    await page.waitForTimeout(50);
    await page.mouse.click(login.x + login.width / 2, login.y + login.height / 2);
    await screen.getByText('138*****00', { exact: true }).first().waitFor({ timeout: 10000 });
  }));

// The invitation clicked where it comes to rest the moment it shows, while
// the sign-in still slides in (the page and the application take no press
// then): the keys typed at once reach its field all the same.
test('keys typed on an invitation whose click came during the slide reach its field', () => walk(
  async ({ page, screen, button }) => {
    await openSignIn(screen);
    await button('填写手机号登录').waitFor();
    // Where it comes to rest: the slide drawn to its end (the screen's rest
    // goes on, on the page's clock and the application's).
    await page.evaluate(() => { for (const a of document.getAnimations()) a.finish(); });
    await rawClick(page, button('填写手机号登录'));
    await page.keyboard.type('13800000000');
    const phone = screen.locator('input[data-input]:visible').first();
    await waitUntil('the number in its field', async () => (await phone.inputValue()) === '13800000000', 10000)
      .catch(async (e) => assert.fail(`${e.message}: "${await phone.inputValue().catch(() => '')}"`));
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

// Signed in, the bill of an unpaid consultation, whose 去结算 pays it.
async function openUnpaidBill({ page, screen, shows, button }) {
  await signInDemoUser(page);
  await screen.getByRole('tab', { name: '订单' }).click();
  await shows('去买药');
  await screen.getByText('咨询订单', { exact: true }).click();
  await button('去支付').first().click();
  await shows('订单详情');
}

test('Escape closes the pay-method sheet as it comes, and the wallet password pad', () => walk(
  async (w) => {
    const { page, screen, button } = w;
    await openUnpaidBill(w);
    await button('去结算').click();
    // Escape in the sheet's first moments, as it still rises.
    await button('支付宝支付').waitFor();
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

// The wallet's pad typed as it slides in, a digit every 100 ms from its
// first moment or a little later: every digit lands, in order (a key is no
// press and waits for no rest), never some of them.
for (const after of [0, 400]) {
  test(`the wallet's pad typed ${after} ms after it shows takes every digit`, () => walk(
    async (w) => {
      const { page, screen, button } = w;
      await openUnpaidBill(w);
      await button('去结算').click();
      await button('支付宝支付').click();
      await screen.locator('[aria-keyshortcuts="0"]').waitFor();
      await page.waitForTimeout(after);
      for (let i = 0; i < 6; i++) {
        await page.keyboard.press(String(i + 1));
        await page.waitForTimeout(100);
      }
      const bullets = screen.getByText('●', { exact: true });
      await waitUntil('six digits on the pad', async () => (await bullets.count()) === 6, 5000)
        .catch(async (e) => assert.fail(`${e.message}: ${await bullets.count()}`));
      await page.screenshot({ path: path.join(shots, `keys-at-pace-pad-${after}.png`) });
    }));
}

// While 获取验证码's request is out on a slow line (the screen held), the
// code field takes the click that gives it the caret and the code typed at
// once; the button beneath the hold takes no click meanwhile.
test('the code typed while its request is out lands in its field', async () => {
  const { sim, app, peers, proxies } = await startApplication({}, { proxied: true });
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
    await screen.getByRole('tab', { name: '我的' }).click();
    await screen.getByText('设置', { exact: true }).click();
    await shows('密码登录');
    await screen.getByRole('button', { name: /填写手机号码登录/ }).click();
    const inputs = screen.locator('input[data-input]:visible');
    await typeInto(page, inputs.nth(0), '13800000000');
    proxies.product.set({ mode: 'delay', ms: 4000 });
    await screen.getByRole('button', { name: '获取验证码', exact: true }).click();
    await screen.locator('.hud').waitFor();
    const code = inputs.nth(1);
    await rawClick(page, code);
    await page.keyboard.type('246810');
    await waitUntil('the code in its field', async () => (await code.inputValue()) === '246810', 5000)
      .catch(async (e) => assert.fail(`${e.message}: "${await code.inputValue()}"`));
    assert.ok(await screen.locator('.hud').isVisible(), 'typed while the request is out');
    await page.screenshot({ path: path.join(shots, 'keys-at-pace-code-during-hold.png') });
    proxies.product.set({ mode: 'pass' });
    await screen.getByText(/^\(\d+\)重新发送$/).waitFor();
    await showsWhatIsHeld(page, code);
    assert.equal(await code.inputValue(), '246810');
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
});

// A walk on a screen of the small fixture application (QV_FIXTURE_SCREEN);
// the page shows no problem at the end.
async function onFixture(screen, body) {
  const { child: app, port } = await startSimulated(path.join(build, 'tests/sim_fixture_app'), {
    QELVORA_HOME: fs.mkdtempSync(path.join(scratch, 'home-')), QV_FIXTURE_SCREEN: screen,
  });
  try {
    const page = await openPage(`http://127.0.0.1:${port}/`, { clicksAtRest: true });
    await body(page);
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
  }
}

// Texts the application set with line breaks as a server sends them: the
// page's text area holds CR LF as one line feed and a one-line field holds
// no line feed, so the application holds them so too, and each key lands
// where the person sees the caret.
test('a text set with CR LF or LF keeps its places: a key at the end, Backspace at the start of line two', () => onFixture(
  'text', async (page) => {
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
  }));

// A password typed ahead of the drawing (0 ms apart): a character of two
// units, or a letter with its combining mark, is one bullet, and each key
// lands where the page showed the caret.
test('a password typed at once with characters of two units holds what was typed', () => onFixture(
  'secure', async (page) => {
    const field = page.locator('#screen input[data-input]');
    await atRest(page);
    await rawClick(page, field);
    await waitUntil('the field edited', async () => (await field.getAttribute('data-editing')) === '1', 5000);
    for (const [keys, held] of [
      [['a', 'b', 'ArrowLeft', 'text:😀', 'c'], 'a😀cb'],
      [['text:😀', 'b', 'ArrowLeft', 'text:e\u0301', 'z'], '😀e\u0301zb'],
    ]) {
      await page.keyboard.press('Control+A');
      await page.keyboard.press('Backspace');
      await press(page, keys);
      await waitUntil(`"${held}" held`, async () => (await page.locator('#screen').innerText()).split('\n')
        .some((line) => line.trim() === `held:${held}`), 5000)
        .catch(async () => assert.fail(`not "${held}": ${await page.locator('#screen').innerText()}`));
      await atRest(page);
      assert.equal(await field.inputValue(), '\u2022'.repeat(4), 'one bullet a character');
    }
  }));

// The quick question's text view, whose return key ends the editing and
// puts in no line break: keys 0 ms apart over the return key are made on
// the text the application holds, as in a plain field whose Enter puts in
// nothing (Home goes to the start of the one line, Backspace there deletes
// nothing), whether the answers come at once or late, and the field shows
// what the application holds (and keeps as the draft).
test('a question typed at once over the return key holds what a plain field would', () => walk(
  async ({ page, screen }) => {
    const area = screen.locator('textarea[data-input]').first();
    for (const late of [false, true]) {
      await atRest(page);
      if (late) await answersLate(page);
      await rawClick(page, area);
      await press(page, ['Control+A', 'Backspace']);
      await press(page, ['text:第一行', 'Enter', 'text:第二行', 'text:👍🏽', 'text:é', 'text:𠮷', 'Home', 'Backspace', '|']);
      await page.unrouteAll({ behavior: 'wait' });
      assert.equal(await showsWhatIsHeld(page, area), '|第一行第二行👍🏽é𠮷', late ? 'answered late' : 'answered at once');
    }
    await page.screenshot({ path: path.join(shots, 'keys-at-pace-question.png') });
  }, { QELVORA_APP_OPENSCREEN: 'QVKQuickAskViewController' }));

// Editing keys typed at once after the click on a field not yet edited,
// before the application has drawn it edited (its answers come late, as
// on a loaded machine): the caret keys, Shift with them, cut and paste land
// in order with the characters, as in a plain field of the same kind.
const EDITING_KEYS = ['type:hello world', 'Home', 'Shift+ArrowRight', 'Shift+ArrowRight', 'Z', 'End',
  'Shift+ArrowLeft', 'Shift+ArrowLeft', 'Shift+ArrowLeft', 'Control+X', 'Home', 'Control+V'];

// What a plain field of the page's own leaves of the keys.
async function inPlainField(page, tag, keys) {
  const plain = await page.context().newPage();
  try {
    await plain.setContent(`<${tag} id="plain"></${tag}>`);
    await plain.click('#plain');
    await press(plain, keys);
    return await plain.locator('#plain').inputValue();
  } finally {
    await plain.close();
  }
}

// The application answers every event late.
const answersLate = (page) => page.route('**/event?*', async (route) => {
  await new Promise((r) => setTimeout(r, 150));
  await route.continue();
});

for (const [where, settings, findField] of [
  ['the quick question', { QELVORA_APP_OPENSCREEN: 'QVKQuickAskViewController' },
    async ({ screen }) => screen.locator('textarea[data-input]').first()],
  ['意见反馈', { QELVORA_APP_OPENSCREEN: 'QWZComplsViewController' },
    async ({ screen }) => screen.locator('textarea[data-input]').first()],
  ['a family member\'s name', {}, async ({ page, screen, shows, button }) => {
    await signInDemoUser(page);
    await screen.getByText('家庭成员', { exact: true }).click();
    await button('+ 添加成员').click();
    await shows('添加成员');
    return screen.getByRole('textbox', { name: '请输入家庭成员姓名', exact: true });
  }],
]) {
  test(`editing keys typed at once after a click on ${where} land as in a plain field`, () => walk(async (w) => {
    const { page } = w;
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(page.url()).origin });
    const box = await findField(w);
    const plain = await inPlainField(page, await box.evaluate((e) => e.localName), EDITING_KEYS);
    await atRest(page);
    assert.equal(await box.getAttribute('data-editing'), null, 'not edited before the click');
    await answersLate(page);
    await rawClick(page, box);
    await press(page, EDITING_KEYS);
    await page.unrouteAll({ behavior: 'wait' });
    assert.equal(await showsWhatIsHeld(page, box), plain);
  }, settings));
}

// The call-back number, at most 13 characters with its dashes put in by the
// screen: while the late answers to the keys typed at once are still
// coming, the field already shows the screen's form, and ends showing what
// the application holds, which 保存 reads.
test('a number typed at once into a limited field shows what the application holds, promptly', () => walk(
  async ({ page, screen }) => {
    const field = screen.locator('input[data-input]').first();
    await atRest(page);
    await rawClick(page, field);
    await waitUntil('the field edited', async () => (await field.getAttribute('data-editing')) === '1', 5000);
    // The application answers each key late, as on a loaded machine.
    let sent = 0;
    await page.route('**/event?*', async (route) => {
      if (route.request().postDataJSON()?.type !== 'type') return route.continue();
      await new Promise((r) => setTimeout(r, 150));
      await route.continue();
      sent += 1;
    });
    const typed = '+86 139 1234 5678';
    await page.keyboard.type(typed);
    // The screen's dash shows while later keys are still on their way.
    await waitUntil('the dash shown', async () => (await field.inputValue()).includes('-'), 10000);
    assert.ok(sent < typed.length, `the dash showed with ${sent} of ${typed.length} keys sent`);
    await page.unrouteAll({ behavior: 'wait' });
    assert.equal(await showsWhatIsHeld(page, field), '+86- 139- 123');
  }, { QELVORA_APP_OPENSCREEN: 'QVKPhoneNumberController' }));
