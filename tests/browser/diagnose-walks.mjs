// The self-diagnosis walks' own steps: the symptoms of the demo's body
// parts, a row brought into the screen, the figure opened, and every part's
// symptoms listed, a few of them walked to their possible diseases.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  startApplication, openPage, pageProblems, shots, signInDemoUser, tapTile, tapUntilShown, waitUntil,
  whenStill, root, backUntil,
} from './support.mjs';

export const science = JSON.parse(fs.readFileSync(path.join(root, 'peers/data/knowledge/science.json'), 'utf8'));
// The symptoms the list shows for a sex: "1" the woman, "2" the man.
export const symptomsOf = (bid, sex) => (science.symptoms[bid] || []).filter((t) => t.sex === '3' || t.sex === sex);

// Brings a row of a column into the screen with the wheel over that column
// (a table makes the cells of the rows it shows only).
async function reveal(page, row, column) {
  const screenBox = await page.locator('#screen').boundingBox();
  for (let i = 0; i < 20; i++) {
    const box = (await row.count()) ? await row.boundingBox() : null;
    if (box && box.y >= screenBox.y + 64 && box.y + box.height <= screenBox.y + screenBox.height) return;
    await page.mouse.move(column, screenBox.y + screenBox.height / 2);
    await page.mouse.wheel(0, box && box.y < screenBox.y + 64 ? -200 : 200);
    await page.waitForTimeout(300);
    if (await row.count()) await whenStill(row);
  }
  throw new Error('the row does not come into the screen');
}

// Back to the symptom list that shows `shown` (a symptom may share its name
// with a disease), tapping the top screen's back item.
async function backTo(page, shown) {
  const diseases = page.locator('#screen').getByText('疾病介绍', { exact: true });
  await backUntil(page, async () => (await shown.isVisible()) && !(await diseases.first().isVisible()));
}

export async function openFigure(page, sex) {
  const screen = page.locator('#screen');
  await signInDemoUser(page);
  await screen.getByRole('tab', { name: '首页' }).click();
  await screen.getByText('自诊', { exact: true }).first().waitFor();
  await tapTile(page, '自诊');
  await screen.getByText('我要自诊', { exact: true }).first().waitFor();
  if (sex === '1') await screen.getByText('女', { exact: true }).first().click();
}

// The texts of the symptom column, top to bottom, as far as it shows.
function symptomColumn(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const box = screen.getBoundingClientRect();
    const k = box.width / screen.offsetWidth;
    return [...screen.querySelectorAll('*')]
      .filter((el) => el.children.length === 0 && el.textContent.trim())
      .map((el) => ({ text: el.textContent.trim(), r: el.getBoundingClientRect() }))
      .filter(({ r }) => r.width > 0 && r.left >= box.left + 115 * k && r.top >= box.top + 64 * k && r.bottom <= box.bottom)
      .sort((a, b) => a.r.top - b.r.top)
      .map(({ text }) => text);
  });
}

// Every part of "全部部位": its symptoms for the sex; a few of them, their
// diseases.
async function walkAllParts(page, sex) {
  const screen = page.locator('#screen');
  const text = (t) => screen.getByText(t, { exact: true }).first();
  await tapUntilShown(text('全部部位'), text('查疾病'));
  const box = await screen.boundingBox();
  const leftColumn = box.x + box.width * 0.15;
  const rightColumn = box.x + box.width * 0.65;
  const names = ['头部', '眼部', '颈部', '耳部', '鼻部', '口腔', '胸部', '腹部', '腰部', '臀部', '肩部', '上肢', '手部',
    '生殖部位', '髋部', '大腿', '膝部', '小腿', '足部', '面部', '皮肤', '全身', '咽喉'];
  // The list of all parts: "0" to "18", then "20", "22", "19".
  const order = [...Array(19).keys(), 20, 22, 19];
  const longest = order.reduce((a, b) => (symptomsOf(String(b), sex).length > symptomsOf(String(a), sex).length ? b : a));
  const opened = new Set([order[0], longest, names.indexOf('生殖部位'), order[order.length - 1]]);
  for (const bid of order) {
    const name = names[bid];
    const symptoms = symptomsOf(String(bid), sex);
    const partRow = text(name);
    await reveal(page, partRow, leftColumn);
    // The first part is chosen as the list opens: a tap on it would only
    // load its symptoms again, while the walk goes on.
    if (bid !== order[0]) await tapUntilShown(partRow, text(symptoms[0].name));
    await waitUntil(`the symptoms of ${name}`, async () => {
      const shown = await symptomColumn(page);
      return shown.length > 0 && shown.join() === symptoms.slice(0, shown.length).map((t) => t.name).join();
    });
    // A symptom of some parts leads to its diseases in the browser (every
    // symptom's diseases are checked screen by screen at the unit level,
    // SymptomScreensTest): the first part's first, the longest list's last
    // (brought into the screen with the wheel), the groin's, the last part's.
    if (opened.has(bid)) {
      const symptom = sex === '2' && name === '生殖部位' ? symptoms.find((t) => t.name === '前列腺不适')
        : bid === longest ? symptoms[symptoms.length - 1] : symptoms[0];
      const row = text(symptom.name);
      await reveal(page, row, rightColumn);
      const diseases = science.symptom[symptom.id]?.possible_diseases || [];
      assert.ok(diseases.length > 0, `${name} ${symptom.name} has possible diseases`);
      await tapUntilShown(row, text(diseases[0].name));
      await text('疾病介绍').waitFor();
      for (const d of diseases) await text(d.name).waitFor();
      if (symptom.name === '前列腺不适') await page.screenshot({ path: path.join(shots, 'diagnose-all-groin-diseases.png') });
      await backTo(page, text(symptom.name));
    }
    // The list of the part is the sex's: none of the other sex's own.
    for (const other of (science.symptoms[String(bid)] || []).filter((t) => t.sex !== '3' && t.sex !== sex))
      assert.equal(await screen.getByText(other.name, { exact: true }).count(), 0, `${other.name} for sex ${sex}`);
  }
}

// Every part lists its symptoms for the sex ("1" the woman, "2" the man),
// and a symptom of a few parts leads to its possible diseases.
export async function everyPartOf(sex) {
  const { sim, app, peers } = await startApplication();
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    await openFigure(page, sex);
    await walkAllParts(page, sex);
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
}
