// Self-diagnosis over the whole body, in the browser: for the man, "全部部位"
// lists the body parts the picture offers, each lists its symptoms and a
// symptom of a few parts opens its possible diseases, named as the demo's
// symptom answers them;
// the back of the figure leads to its parts and symptoms too; and a
// disease's detail reads as plain text. (The woman's symptoms: a walk of
// their own, diagnose-all-woman.)
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, diagnoseFigure, openPage, pageProblems, shots, startApplication, tapUntilShown, test, useBrowser,
} from './support.mjs';
import { science, symptomsOf, openFigure, everyPartOf } from './diagnose-walks.mjs';

useBrowser();

test('self-diagnosis: every part of the man lists his symptoms, and a symptom leads to its diseases', () => everyPartOf('2'));

test('self-diagnosis: the back of the figure, and a disease\'s detail as plain text', async () => {
  const { sim, app, peers } = await startApplication();
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const text = (t) => screen.getByText(t, { exact: true }).first();
    await openFigure(page, '2');
    await tapUntilShown(text('正'), text('反面'));
    const figure = await diagnoseFigure(page);
    assert.ok(figure, 'the figure is drawn');
    const scale = figure.width / 200;
    await page.screenshot({ path: path.join(shots, 'diagnose-all-back.png') });
    // The waist of the back.
    await atRest(page);
    await page.mouse.click(figure.x + 100 * scale, figure.y + 170 * scale);
    await text('查疾病').waitFor();
    await page.screenshot({ path: path.join(shots, 'diagnose-all-back-parts.png') });
    const shownParts = await screen.innerText();
    const part = ['腰部', '臀部'].find((p) => shownParts.includes(p));
    assert.ok(part, 'the back of the waist lists the waist or the buttocks');
    const bid = { 腰部: '8', 臀部: '9' }[part];
    const symptom = symptomsOf(bid, '2')[0];
    await tapUntilShown(text(part), text(symptom.name));
    const disease = science.symptom[symptom.id].possible_diseases[0];
    await tapUntilShown(text(symptom.name), text(disease.name));
    await tapUntilShown(text(disease.name), text(science.diseases[disease.id].description));
    await text('推荐医生').waitFor().catch(() => {});
    const shown = await screen.innerText();
    assert.ok(!/<\/?p>|<br>/.test(shown), 'no markup in the detail');
    await page.screenshot({ path: path.join(shots, 'diagnose-all-disease.png') });
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
});
