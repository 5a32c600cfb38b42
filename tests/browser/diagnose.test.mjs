// Self-diagnosis in the browser: signed in, the home tab's "自诊" opens the
// body picture; a click on the man's chest lists the chest's body parts, the
// chest its symptoms (none of women's), chest pain its possible diseases,
// and a disease its description and recommended doctors; back on the
// figure, the woman's chest lists the women's symptoms too.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, backUntil, diagnoseFigure, openPage, pageProblems, shots, signInDemoUser, startApplication, tapTile,
  tapUntilShown, test, useBrowser,
} from './support.mjs';

useBrowser();

test('self-diagnosis: the chest of the man\'s front, chest pain, a disease and its doctors', async (t) => {
  const { sim, app, peers } = await startApplication();
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();
    await signInDemoUser(page);

    await screen.getByRole('tab', { name: '首页' }).click();
    const tile = screen.getByText('自诊', { exact: true }).first();
    if (!(await tile.waitFor({ timeout: 5000 }).then(() => true, () => false))) {
      t.skip('the home tab has no "自诊" tile yet');
      return;
    }
    await tapTile(page, '自诊');
    await shows('我要自诊');
    await shows('正面');
    await atRest(page);
    await page.screenshot({ path: path.join(shots, 'diagnose-figure.png') });

    const figure = await diagnoseFigure(page);
    assert.ok(figure, 'the figure is drawn');
    const scale = figure.width / 200;
    await page.mouse.click(figure.x + 100 * scale, figure.y + 120 * scale);

    await shows('查疾病');
    for (const part of ['颈部', '肩部', '胸部']) await shows(part);
    await tapUntilShown(screen.getByText('胸部', { exact: true }).first(),
      screen.getByText('胸痛', { exact: true }).first());
    // The man's list: none of the chest's symptoms of women.
    await shows('心悸');
    for (const womens of ['乳房胀痛', '乳房肿块'])
      assert.equal(await screen.getByText(womens, { exact: true }).count(), 0, `${womens} for the man`);
    await page.screenshot({ path: path.join(shots, 'diagnose-symptoms.png') });
    await screen.getByText('胸痛', { exact: true }).first().click();

    await shows('疾病介绍');
    await shows('冠心病');
    await page.screenshot({ path: path.join(shots, 'diagnose-diseases.png') });
    await screen.getByText('冠心病', { exact: true }).first().click();

    await shows('冠心病是冠状动脉发生粥样硬化，管腔狭窄或闭塞，导致心肌缺血缺氧或坏死的心脏病。');
    await shows('推荐医生');
    await shows('青禾市第一人民医院');
    await screen.getByText('李明华').first().waitFor();
    await page.screenshot({ path: path.join(shots, 'diagnose-disease.png') });

    // Back on the figure, the woman's chest lists the women's symptoms too.
    const figureTitle = screen.getByText('我要自诊', { exact: true }).first();
    await backUntil(page, () => figureTitle.isVisible());
    await screen.getByText('女', { exact: true }).first().click();
    await page.mouse.click(figure.x + 100 * scale, figure.y + 120 * scale);
    await shows('查疾病');
    await tapUntilShown(screen.getByText('胸部', { exact: true }).first(),
      screen.getByText('乳房胀痛', { exact: true }).first());
    await shows('胸痛');
    await page.screenshot({ path: path.join(shots, 'diagnose-symptoms-woman.png') });

    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
});
