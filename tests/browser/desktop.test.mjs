// A person at a desktop: in a small window, or one zoomed to 200 %, the
// whole phone shows and a pushed screen's back button is in reach; a home
// tile held down enters edit mode while the button is still down and
// follows the pointer to its new place; a slow trackpad scroll, in small
// steps, turns a date wheel. Their mouse and keys edit what the page shows:
// a selection made with the mouse, the keys, a double click or Ctrl+A is
// what the next key replaces, a click in the text puts the caret there and
// the page keys move it a page; Tab chooses the field the keys go to while
// a countdown redraws the screen; keys typed at once after a click on a
// field, before the page has drawn it edited, all go into it; keys typed as
// an alert comes reach neither the field behind it nor anything else.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, openPage, pageProblems, pasteInto, shots, signInDemoUser, startApplication, tapTile, test, typeInto,
  useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

async function walk(body, settings = {}) {
  const { sim, app, peers } = await startApplication(settings);
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
    await body({ page, screen, shows });
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
}

test('in a small or zoomed window the phone shows whole and the back button is in reach', () => walk(async ({
  page, screen, shows,
}) => {
  await tapTile(page, '找医生');
  const back = screen.getByRole('button', { name: '返回' }).first();
  // A 1280 × 500 window, and a 1280 × 940 one at 200 %, which lays the page
  // out in 640 × 470.
  for (const [width, height] of [[1280, 500], [640, 470], [480, 760]]) {
    await page.setViewportSize({ width, height });
    await waitUntil('the phone fitted', async () => {
      const phone = await page.locator('main.phone').boundingBox();
      return phone.y >= 0 && phone.y + phone.height <= height && phone.x >= 0 && phone.x + phone.width <= width;
    }, 5000);
    const box = await back.boundingBox();
    assert.ok(box.y >= 0 && box.y + box.height <= height, `the back button in a ${width} × ${height} window`);
    await page.screenshot({ path: path.join(shots, `desktop-window-${width}x${height}.png`) });
  }
  await page.setViewportSize({ width: 1280, height: 500 });
  await atRest(page);
  await back.click();
  await shows('推荐医生');
  assert.deepEqual(await pageProblems(page), []);
}));

test('a home tile held down follows the pointer to its new place', () => walk(async ({ page, screen, shows }) => {
  await shows('快咨询');
  await atRest(page);
  const title = (text) => screen.getByText(text, { exact: true }).first();
  const from = await title('快咨询').boundingBox();
  const to = await title('健康资讯').boundingBox();
  // The icon stands above its title.
  const start = { x: from.x + from.width / 2, y: from.y - 20 };
  const end = { x: to.x + to.width / 2, y: to.y - 20 };
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  // Edit mode comes while the button is still down: the badges show.
  await screen.getByRole('button', { name: '删除', exact: true }).first().waitFor();
  await page.screenshot({ path: path.join(shots, 'desktop-tile-pressed.png') });
  await page.mouse.move(end.x, end.y, { steps: 10 });
  await waitUntil('the tile under the pointer', async () => {
    const now = await title('快咨询').boundingBox();
    return Math.abs(now.x + now.width / 2 - end.x) < 4 && Math.abs(now.y - 20 - end.y) < 4;
  }, 5000);
  await page.screenshot({ path: path.join(shots, 'desktop-tile-held.png') });
  await page.mouse.up();
  // Let go, it sits in the slot it was held over.
  await waitUntil('the tile in its new slot', async () => {
    const now = await title('快咨询').boundingBox();
    return Math.abs(now.x - to.x) < 1 && Math.abs(now.y - to.y) < 1;
  }, 5000);
  await page.screenshot({ path: path.join(shots, 'desktop-tile-moved.png') });
  assert.deepEqual(await pageProblems(page), []);
}));

test('a slow trackpad scroll in small steps turns a date wheel', () => walk(async ({ page, screen, shows }) => {
  await signInDemoUser(page);
  await screen.getByText('家庭成员', { exact: true }).click();
  await screen.getByText('+ 添加成员', { exact: true }).click();
  await screen.getByRole('button', { name: '请输入', exact: true }).click();
  const month = screen.getByText(/^\d\d月$/).first();
  await month.waitFor();
  await month.hover();
  const before = await month.innerText();
  const up = before === '12月';
  // Steps of 3 pixels, each sent alone: less than a tenth of a row.
  for (let i = 0; i < 24; i++) {
    await page.mouse.wheel(0, up ? -3 : 3);
    await page.waitForTimeout(80);
  }
  await waitUntil('the month turned', async () => (await month.innerText()) !== before, 5000);
  await page.screenshot({ path: path.join(shots, 'desktop-slow-wheel.png') });
  assert.deepEqual(await pageProblems(page), []);
}));

// The page's own selection of the field, [start, end].
const selectionOf = (box) => box.evaluate((e) => [e.selectionStart, e.selectionEnd]);

test('what is selected with the mouse, the keys, a double click or Ctrl+A is what the next key replaces', () => walk(async ({
  page, screen, shows,
}) => {
  await shows('意见反馈');
  const area = screen.locator('textarea[data-input]').first();
  await typeInto(page, area, '头痛发热咳嗽三天');
  await page.keyboard.insertText(' alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike');
  let text = await area.inputValue();
  await waitUntil('the text', async () => (text = await area.inputValue()).endsWith('mike'), 5000);
  // Each edit is checked against the page's own selection as the key went:
  // the field then shows (as the application holds it) that selection
  // replaced, and nothing else changed.
  const edits = async (name, select, key, by, forward = false) => {
    await select();
    const [from, selected] = await selectionOf(area);
    // The forward delete at a caret takes the character after it.
    const to = forward && selected === from ? from + 1 : selected;
    assert.ok(to <= text.length, name);
    await key();
    const want = text.slice(0, from) + by + text.slice(to);
    await waitUntil(`${name}: "${want}"`, async () => (await area.inputValue()) === want, 5000);
    text = want;
    return [from, to];
  };
  // Dragged across the start of the text (the application's caret is at
  // its end), then Backspace.
  const box = await area.boundingBox();
  const dragged = await edits('a drag', async () => {
    await page.mouse.move(box.x + 30, box.y + 14);
    await page.mouse.down();
    await page.mouse.move(box.x + 110, box.y + 14, { steps: 5 });
    await page.mouse.up();
  }, () => page.keyboard.press('Backspace'), '');
  assert.ok(dragged[1] - dragged[0] >= 3, `a drag selects ${dragged}`);
  await page.screenshot({ path: path.join(shots, 'desktop-drag-deleted.png') });
  // Shift and the arrows, then typing over it.
  await edits('Shift+←', async () => {
    await page.keyboard.press('Control+Home');
    for (const key of ['ArrowRight', 'ArrowRight', 'Shift+ArrowRight', 'Shift+ArrowRight']) await page.keyboard.press(key);
  }, () => page.keyboard.type('恶心'), '恶心');
  // The forward delete after the caret put by the arrows.
  await edits('Delete', () => page.keyboard.press('ArrowLeft'), () => page.keyboard.press('Delete'), '', true);
  // A click in the middle of the text, then a key.
  const clicked = await edits('a click', async () => {
    await page.mouse.click(box.x + box.width / 2, box.y + 14);
    await page.waitForTimeout(600);
  }, () => page.keyboard.type('Q'), 'Q');
  assert.ok(clicked[0] > 2 && clicked[0] < text.length - 2, `a click puts the caret at ${clicked}`);
  // A word chosen by a double click, typed over.
  const word = screen.locator('textarea[data-input]').first();
  await edits('a double click', async () => {
    await page.mouse.dblclick(box.x + box.width - 60, box.y + 14);
    await waitUntil('a word selected', async () => { const [a, b] = await selectionOf(word); return b > a; }, 5000);
  }, () => page.keyboard.type('Z'), 'Z');
  // Pasted over a selection; Ctrl+A, then typed over all of it.
  await edits('a paste', async () => {
    await page.keyboard.press('Control+Home');
    await page.keyboard.press('Shift+End');
  }, () => pasteInto(page, area, '粘贴'), '粘贴');
  await edits('Ctrl+A', () => page.keyboard.press('Control+A'), () => page.keyboard.type('好'), '好');
  await page.screenshot({ path: path.join(shots, 'desktop-selection-typed-over.png') });

  // The page keys move the caret a page of the text view, and its text with it.
  await page.keyboard.insertText(Array.from({ length: 30 }, (_, i) => `\n第${i + 1}行`).join(''));
  await waitUntil('thirty lines', async () => (await area.inputValue()).endsWith('第30行'), 5000);
  await page.keyboard.press('Control+Home');
  const top = async () => (await area.boundingBox()).y;
  await waitUntil('the first line in sight', async () => Math.abs((await top()) - box.y) < 1, 5000);
  await page.keyboard.press('PageDown');
  await waitUntil('the caret a page down', async () => (await selectionOf(area))[0] > 10 && (await top()) < box.y - 40, 5000);
  await page.keyboard.type('P');
  const [at] = await selectionOf(area);
  await waitUntil('P typed there', async () => (await area.inputValue())[at - 1] === 'P', 5000);
  await page.screenshot({ path: path.join(shots, 'desktop-page-down.png') });
  assert.deepEqual(await pageProblems(page), []);
}, { QELVORA_APP_OPENSCREEN: 'QWZComplsViewController' }));

// The sign-in by a code sent to the phone: its number and code fields.
async function codeSignInFields(screen, shows) {
  await screen.getByRole('tab', { name: '我的' }).click();
  await screen.getByText('设置', { exact: true }).click();
  await shows('密码登录');
  await screen.getByRole('button', { name: /填写手机号码登录/ }).click();
  const inputs = screen.locator('input[data-input]:visible');
  return { phone: inputs.nth(0), code: inputs.nth(1) };
}

test('Tab chooses the field the keys go to, and a countdown redrawing the screen leaves it there', () => walk(async ({
  page, screen, shows,
}) => {
  const { phone, code } = await codeSignInFields(screen, shows);
  await typeInto(page, phone, '13800000000');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), '获取验证码');
  await page.keyboard.press('Enter');
  // The countdown redraws the button every second.
  await screen.getByText(/^\(\d+\)重新发送$/).waitFor();
  await page.keyboard.press('Shift+Tab');
  await page.waitForTimeout(1500);
  await page.keyboard.type('123456');
  await waitUntil('the code typed', async () => (await code.inputValue()) === '123456', 5000);
  assert.equal(await phone.inputValue(), '13800000000');
  assert.equal(await code.getAttribute('data-editing'), '1', 'the application edits the code field');
  await page.screenshot({ path: path.join(shots, 'desktop-tab-during-countdown.png') });
  assert.deepEqual(await pageProblems(page), []);
}));

test('keys typed at once after a click on a field go into it, wherever in its text the click fell', () => walk(async ({
  page, screen, shows,
}) => {
  const { phone, code } = await codeSignInFields(screen, shows);
  // The application answers each tap late, as on a loaded machine: the keys
  // come before the page has drawn the field being edited.
  await page.route('**/event?*', async (route) => {
    if (route.request().postDataJSON()?.type === 'tap') await new Promise((r) => setTimeout(r, 700));
    return route.continue();
  });
  // A click on the start of the text, and one inside it; the application
  // begins editing with its caret at the end, where the keys go.
  for (const [where, x] of [['at its start', 1], ['inside it', 30]]) {
    await typeInto(page, phone, '13800000000');
    await code.click();
    await waitUntil('the code field edited', async () => (await code.getAttribute('data-editing')) === '1', 5000);
    const box = await phone.boundingBox();
    await phone.click({ position: { x, y: box.height / 2 } });
    for (let n = 0; n < 11; n++) await page.keyboard.press('Backspace');
    await page.keyboard.type('139');
    await waitUntil(`the number retyped after a click ${where}`, async () => (await phone.inputValue()) === '139', 5000)
      .catch(async (e) => assert.fail(`${e.message}: "${await phone.inputValue()}"`));
  }
  assert.deepEqual(await pageProblems(page), []);
}));

test('keys typed as an alert comes reach neither the field behind it nor anything else', () => walk(async ({
  page, screen, shows,
}) => {
  await signInDemoUser(page);
  await screen.getByText('家庭成员', { exact: true }).click();
  await screen.getByText('+ 添加成员', { exact: true }).click();
  const name = screen.getByRole('textbox', { name: '请输入家庭成员姓名', exact: true });
  await typeInto(page, name, '周');
  // The bar's 确定 without a birth date brings an alert. A key comes at
  // once, before the page has drawn the alert, another once it is up.
  await atRest(page);
  const ok = await screen.getByRole('button', { name: '确定', exact: true }).first().boundingBox();
  await page.mouse.click(ok.x + ok.width / 2, ok.y + ok.height / 2);
  await page.keyboard.type('y');
  const alert = screen.getByRole('alertdialog').filter({ hasText: '出生日期不能为空' });
  await alert.waitFor();
  await page.waitForTimeout(700);
  await page.keyboard.type('x');
  assert.ok(await page.evaluate(() => !!document.activeElement.closest('[role=alertdialog]')), 'the focus is in the alert');
  await page.screenshot({ path: path.join(shots, 'desktop-keys-as-alert-comes.png') });
  await alert.getByRole('button', { name: '确定' }).click();
  await alert.waitFor({ state: 'detached' });
  await shows('添加成员');
  assert.equal(await name.inputValue(), '周');
  assert.deepEqual(await pageProblems(page), []);
}));
