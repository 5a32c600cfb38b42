// The demo world's pictures in the browser: the home tab's banners and bar
// are pictures, and the first banner opens the lecture's page the demo
// serves; the health news list and an article show the articles' pictures.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  openPage, pageProblems, shots, signInDemoUser, startApplication, tapTile, tapUntilShown, test, useBrowser,
  waitUntil,
} from './support.mjs';

useBrowser();

test('demo pictures: banners, the lecture page, the news and an article', async () => {
  const { sim, app, peers } = await startApplication();
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const text = (t) => screen.getByText(t, { exact: true }).first();
    await signInDemoUser(page);
    await screen.getByRole('tab', { name: '首页' }).click();
    const carousel = screen.locator('[aria-roledescription="carousel"]').first();
    await carousel.waitFor();
    await page.waitForTimeout(1500);  // the banners' pictures arrive
    await page.screenshot({ path: path.join(shots, 'demo-pictures-home.png') });

    // The first banner (the one shown first): the lecture's page.
    const banner = await carousel.boundingBox();
    await page.mouse.click(banner.x + banner.width / 3, banner.y + banner.height / 2);
    // The web screen shows the page in its frame.
    const lecture = screen.frameLocator('iframe.page').first();
    await lecture.getByText('讲座安排', { exact: true }).waitFor();
    await lecture.getByText('时间与地点', { exact: true }).waitFor();
    await page.waitForTimeout(800);
    await page.screenshot({ path: path.join(shots, 'demo-pictures-lecture.png') });
    // Back home by the bar's back item, top left.
    const bar = await screen.boundingBox();
    await waitUntil('back home', async () => {
      if (await text('快咨询').isVisible()) return true;
      await page.mouse.click(bar.x + 20, bar.y + 42);
      await page.waitForTimeout(600);
      return false;
    }, 20000);

    // The news: every article with its picture.
    await tapTile(page, '健康资讯');
    await text('高血压患者的日常饮食').waitFor();
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(shots, 'demo-pictures-news.png') });
    await tapUntilShown(text('高血压患者的日常饮食'), text('少盐、少油，多吃新鲜蔬菜和水果。'));
    await page.waitForTimeout(1000);
    await page.screenshot({ path: path.join(shots, 'demo-pictures-article.png') });

    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
});
