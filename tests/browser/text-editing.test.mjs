// Keys in the application's fields do what they do in a plain field of the
// same browser: the same keys, pressed at once (0 ms apart, faster than a
// redraw) or at a held key's repeat rate, into the feedback form's text
// view and a plain <textarea>, or into a one-line field and a plain
// <input>, leave the same text. Whole characters (emoji with modifiers,
// flags, joined families), a range measured before the last key was drawn,
// a cut, line breaks pasted into a one-line field, a double click on a
// field not yet edited, and a reload in the middle of editing.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  openPage, pageProblems, shots, startApplication, test, typeInto, useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

async function walk(body, settings = {}) {
  const { sim, app, peers } = await startApplication(settings);
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(page.url()).origin });
    const screen = page.locator('#screen');
    await body({ page, screen, shows: (text) => screen.getByText(text, { exact: true }).first().waitFor() });
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
}

// A key pressed as a held key repeats it (some 30 a second).
const REPEAT_MS = 33;
const keys = (...list) => async (page) => {
  for (const k of list) {
    if (typeof k === 'number') await page.waitForTimeout(k);
    else if (k.startsWith('text:')) await page.keyboard.insertText(k.slice(5));
    else await page.keyboard.press(k);
  }
};
const repeated = (key, n) => Array.from({ length: n }, () => [key, REPEAT_MS]).flat();

// The same keys in a plain field beside the phone (outside its screen),
// from the same text with the caret at its end.
async function inPlainField(page, tag, start, press) {
  await page.evaluate(([t, s]) => {
    document.getElementById('plain')?.remove();
    const el = document.createElement(t);
    el.id = 'plain';
    document.body.append(el);
    el.value = s;
    el.focus();
    el.setSelectionRange(s.length, s.length);
  }, [tag, start]);
  await press(page);
  const value = await page.evaluate(() => document.getElementById('plain').value);
  await page.evaluate(() => document.getElementById('plain').remove());
  return value;
}

// The application's field holding `start`, edited, its caret at the end.
async function startWith(page, field, start) {
  await field.click();
  await waitUntil('the field edited', async () => (await field.getAttribute('data-editing')) === '1', 5000);
  await page.keyboard.press('Control+A');
  if (start) await page.keyboard.insertText(start);
  else await page.keyboard.press('Backspace');
  // Held by the application, not only shown by the page: every key
  // answered (a caret drawn before them may stand where this one would).
  await page.locator('#screen:not([data-waiting])').waitFor();
  await waitUntil(`"${start}" held`, async () => (await field.inputValue()) === start
    && (await field.getAttribute('data-selection')) === `${start.length} ${start.length}`, 5000);
}

async function sameAsPlain(page, field, tag, name, start, press) {
  const want = await inPlainField(page, tag, start, press);
  await startWith(page, field, start);
  await press(page);
  // The page shows each key at once; the application's drawing, once all
  // is answered, must agree.
  await waitUntil(`${name}: "${want}"`, async () => (await field.inputValue()) === want
    && (await field.getAttribute('data-selection')) === (await field.evaluate((e) => `${e.selectionStart} ${e.selectionEnd}`)), 5000)
    .catch(async (e) => assert.fail(`${e.message}, the application's field holds "${await field.inputValue()}"`));
  return want;
}

test('keys in a text view leave what a plain text area leaves, at once or at a held key\'s rate', () => walk(async ({
  page, screen, shows,
}) => {
  await shows('意见反馈');
  const area = screen.locator('textarea[data-input]').first();
  // The application answers each key late, as on a loaded machine: the
  // keys after it come before it is drawn.
  await page.route('**/event?*', async (route) => {
    if (['type', 'delete'].includes(route.request().postDataJSON()?.type)) await new Promise((r) => setTimeout(r, 150));
    return route.continue();
  });
  const family = '👨\u200d👩\u200d👧';
  const cases = [
    ['three Backspaces after a skin tone, a flag and a family', '描述',
      keys('text:👍🏽', 'text:🇨🇳', `text:${family}`, 'Backspace', 'Backspace', 'Backspace')],
    ['a heart in its emoji look and Backspace', '爱', keys('text:❤️', 'text:!', 'Backspace', 'Backspace')],
    ['Q, then Shift+← twice and Z, 0 ms apart', '请帮我找医生', keys('Q', 'Shift+ArrowLeft', 'Shift+ArrowLeft', 'Z')],
    ['a held key, then Shift+Home and a letter', '', keys(...repeated('a', 12), 'Shift+Home', 'b')],
    ['Ctrl+X then Ctrl+V moves a phrase', '头痛发热咳嗽',
      keys('Shift+ArrowLeft', 'Shift+ArrowLeft', 'Control+X', 'Home', 'Control+V')],
  ];
  for (const [name, start, press] of cases) await sameAsPlain(page, area, 'textarea', name, start, press);
  assert.equal(await area.inputValue(), '咳嗽头痛发热', 'the cut phrase moved, not copied');
  await page.screenshot({ path: path.join(shots, 'text-editing-cut.png') });

  assert.deepEqual(await pageProblems(page), []);

  // A reload keeps the caret where it was.
  await startWith(page, area, '周一');
  await page.reload();
  await page.evaluate('document.fonts.ready');
  const again = page.locator('#screen textarea[data-input]').first();
  await waitUntil('the field edited again', async () => (await again.getAttribute('data-editing')) === '1'
    && again.evaluate((e) => e === document.activeElement), 5000);
  await page.keyboard.type('x');
  await waitUntil('x after 周一', async () => (await again.inputValue()) === '周一x', 5000)
    .catch(async (e) => assert.fail(`${e.message}: "${await again.inputValue()}"`));
}, { QELVORA_APP_OPENSCREEN: 'QWZComplsViewController' }));

test('a one-line field takes pasted line breaks as a plain one does', () => walk(async ({ page, screen }) => {
  const field = screen.locator('input[data-input]:visible').first();
  await field.waitFor();
  await page.evaluate(() => navigator.clipboard.writeText('北京\r\n海淀\n中关村'));
  const pasted = await sameAsPlain(page, field, 'input', 'an address pasted with line breaks', '', keys('Control+V'));
  assert.equal(pasted, '北京 海淀 中关村');
  assert.deepEqual(await pageProblems(page), []);
}, { QELVORA_APP_OPENSCREEN: 'QVKSearchViewController' }));

test('a double click on a field not yet edited selects as in a plain field', () => walk(async ({
  page, screen, shows,
}) => {
  await screen.getByRole('tab', { name: '我的' }).click();
  await screen.getByText('设置', { exact: true }).click();
  await shows('密码登录');
  await screen.getByRole('button', { name: /填写手机号码登录/ }).click();
  const inputs = screen.locator('input[data-input]:visible');
  const [phone, code] = [inputs.nth(0), inputs.nth(1)];
  await typeInto(page, phone, '13800138000');
  // Editing the code, then a double click on the number: it is selected,
  // as in a plain field, and the keys replace it.
  await typeInto(page, code, '1234');
  const want = await inPlainField(page, 'input', '13800138000', async () => {
    await page.locator('#plain').dblclick();
    await keys('1', '3', '9')(page);
  });
  await phone.dblclick();
  await keys('1', '3', '9')(page);
  await waitUntil(`the number replaced: "${want}"`, async () => (await phone.inputValue()) === want, 5000)
    .catch(async (e) => assert.fail(`${e.message}: "${await phone.inputValue()}"`));
  await page.screenshot({ path: path.join(shots, 'text-editing-double-click.png') });
  assert.deepEqual(await pageProblems(page), []);
}));

// Caret keys told while the application's answers are late: none is lost to
// a drawing made before the application heard of it.
test('a held Backspace after the caret moved back leaves what a plain text area leaves', () => walk(async ({ page, screen, shows }) => {
  await shows('意见反馈');
  const area = screen.locator('textarea[data-input]').first();
  await page.route('**/event?*', async (route) => {
    if (['type', 'delete'].includes(route.request().postDataJSON()?.type)) await new Promise((r) => setTimeout(r, 150));
    return route.continue();
  });
  await sameAsPlain(page, area, 'textarea', 'a held Backspace after the caret moved back', '一二三四五六七八九十',
    keys('ArrowLeft', 'ArrowLeft', 'ArrowLeft', ...repeated('Backspace', 6)));
}, { QELVORA_APP_OPENSCREEN: 'QWZComplsViewController' }));

// Keys typed before the application has drawn the field it was clicked into
// as edited go in their order, also those typed once that drawing came while
// the first were still unanswered.
test('keys typed at once after the click that begins the editing keep their order', () => walk(async ({
  page, screen, shows,
}) => {
  await shows('意见反馈');
  const field = screen.locator('input[data-input]').first();
  await page.route('**/event?*', async (route) => {
    if (['tap', 'type'].includes(route.request().postDataJSON()?.type)) await new Promise((r) => setTimeout(r, 300));
    return route.continue();
  });
  await field.click();
  await page.keyboard.press('1');
  await waitUntil('the field drawn edited', async () => (await field.getAttribute('data-editing')) === '1', 5000);
  await page.keyboard.press('2');
  await waitUntil('"12" held', async () => (await field.inputValue()) === '12'
    && (await field.getAttribute('data-selection')) === '2 2', 5000)
    .catch(async (e) => assert.fail(`${e.message}: "${await field.inputValue()}"`));
}, { QELVORA_APP_OPENSCREEN: 'QWZComplsViewController' }));
