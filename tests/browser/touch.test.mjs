// A person's finger in the browser, followed as it goes down, moves and
// lifts: a consultation thread opened by a double click, a voice reply held
// there for two seconds (the recording overlay shows while the button is
// held) and sent; a disease course voice note recorded, and one held too
// briefly; a patient card deleted by a swipe on its row, which the hospital
// then no longer lists.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, bindDemoCard, openPage, pageProblems, shots, signInDemoUser, startApplication, test, useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

// Holds the mouse on the element's centre for the time, calling whileHeld()
// once the finger is down; answers when it is lifted.
async function hold(page, element, ms, whileHeld = async () => {}) {
  await atRest(page);
  const box = await element.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const down = Date.now();
  await page.mouse.down();
  await whileHeld();
  await page.waitForTimeout(Math.max(0, ms - (Date.now() - down)));
  await page.mouse.up();
}

// A walk on the application started afresh (with the settings), its page
// open; the page shows no problem at its end.
async function walk(settings, body) {
  const { sim, app, peers } = await startApplication(settings);
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const button = (name) => screen.getByRole('button', { name, exact: true });
    const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
    await body({ page, screen, button, shows });
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
}

test('a voice reply held for two seconds is recorded and sent in the thread', () => walk({}, async ({
  page, screen, button, shows,
}) => {
  await signInDemoUser(page);
  await screen.getByText('咨询', { exact: true }).first().click();
  // A person who double-clicks the row opens the thread once: the second
  // click, aimed at the row, does not open the thread's picture that comes
  // under the pointer.
  await atRest(page);
  await screen.getByText(/^孩子咳嗽三天，夜里加重，.*…$/).first().dblclick();
  await shows('咨询详情');
  await page.waitForTimeout(800);
  // The picture viewer lies on a dark veil over the whole screen.
  const veils = () => page.evaluate(() => [...document.querySelectorAll('#screen .v')]
    .filter((v) => getComputedStyle(v).backgroundColor === 'rgba(0, 0, 0, 0.7)').length);
  await page.screenshot({ path: path.join(shots, 'touch-thread-double-click.png') });
  assert.equal(await veils(), 0, 'no picture viewer over the thread');

  const voices = () => screen.getByText(/^\d+"$/).count();
  const before = await voices();
  await hold(page, button('语音输入'), 2000, async () => {
    // The overlay counts down while the finger is on the button.
    await shows('滑动取消');
    await shows('限时');
    await page.screenshot({ path: path.join(shots, 'touch-voice-held.png') });
  });
  // Sent, it joins the thread (its brief 成功 may come and go between two
  // drawings of a loaded page: the thread is what stays).
  await waitUntil('the voice in the thread', async () => (await voices()) > before, 15000);
  assert.match(await screen.getByText(/^\d+"$/).last().innerText(), /^[23]"$/);
  await page.screenshot({ path: path.join(shots, 'touch-voice-sent.png') });
}));

// The medical record book, its new record, and that record's "+ 添加病程".
test('a disease course voice note is recorded while held; a brief hold is too short', () => walk({
  QELVORA_APP_OPENSCREEN: 'QVKMedicalRecoderViewController',
}, async ({ page, screen, button, shows }) => {
  await shows('病历本');
  await button('添加').click();
  await button('+ 添加病程').last().click();
  await shows('添加病程');

  await hold(page, button('录音'), 2000, async () => {
    await shows('滑动取消');
    await page.screenshot({ path: path.join(shots, 'touch-course-recording.png') });
  });
  await shows('录音成功');
  // Uploaded, it joins the attachments as a note to play.
  await shows('播放');
  await page.screenshot({ path: path.join(shots, 'touch-course-recorded.png') });

  // The button rests a second after each recording; then a brief hold.
  await page.waitForTimeout(1500);
  await hold(page, button('录音'), 400);
  await shows('太短了');
  await page.screenshot({ path: path.join(shots, 'touch-course-too-short.png') });
}));

test('a patient card is deleted by a swipe on its row, and the hospital forgets it', () => walk({}, async ({
  page, screen, button, shows,
}) => {

  // Both of the demo person's cards bound: the card list shows them.
  await bindDemoCard(page, { also: ['张小明'], stay: true });
  const card = (number) => screen.getByText(new RegExp(`就诊卡 ${number}`)).first();
  await card('600001235').waitFor();
  await card('600001234').waitFor();

  // A swipe to the left on the second card's row shows its delete button;
  // a tap elsewhere hides it, and nothing is deleted.
  const swipe = async (row, dx) => {
    await atRest(page);
    const box = await row.boundingBox();
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + box.width / 2, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + dx, y, { steps: 8 });
    await page.mouse.up();
  };
  const deleteButton = button('删除');
  await swipe(card('600001235'), -160);
  await deleteButton.waitFor();
  await page.screenshot({ path: path.join(shots, 'touch-card-swiped.png') });
  await card('600001234').click();
  await deleteButton.waitFor({ state: 'detached' });
  await card('600001235').waitFor();

  // Swiped again, its delete button deletes the card.
  await swipe(card('600001235'), -160);
  await deleteButton.click();
  await card('600001235').waitFor({ state: 'detached' });
  await card('600001234').waitFor();
  await page.screenshot({ path: path.join(shots, 'touch-card-deleted.png') });

  // The list comes again from the hospital on the way back from the
  // lookup: the deleted card is gone there too.
  await button('添加就诊卡').click();
  await shows('查询');
  await button('返回').click();
  await shows('就诊卡列表');
  await card('600001234').waitFor();
  await page.waitForTimeout(1000);
  assert.equal(await card('600001235').count(), 0);
}));
