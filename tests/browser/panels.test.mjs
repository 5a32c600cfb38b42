// Panels and pickers with raw keys: every drop-down and filter of the tree
// is a pop-up for the keys. Opened, it takes them (Tab goes round its rows
// and controls, nothing behind it is reached); Escape, pressed at once,
// closes it unchosen and the focus is back on what opened it. A picker on a
// form gives the focus back to the row that opened it however it closes.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  atRest, backUntil, bindDemoCard, openConsultForm, openPage, pageProblems, rawClick, shots, startApplication,
  signInDemoUser, tapSecondPageTile, tapTile, test, useBrowser, waitUntil, walkApplication as walk,
} from './support.mjs';

useBrowser();

// What has the page's focus: its name (its label, else its text) and
// whether it is a row, inside what takes the keys, or nothing.
const focused = (page) => page.evaluate(() => {
  const el = document.activeElement;
  return {
    name: el.getAttribute('aria-label') || el.textContent.trim().replace(/\s+/g, ' ').slice(0, 30),
    row: el.classList.contains('cell'),
    inRow: el.closest('.cell') ? el.closest('.cell').textContent.trim() : '',
    inScope: !!el.closest('[data-modal]'),
    body: el === document.body || !el.closest('#screen'),
  };
});
const scopeUp = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#screen [aria-modal="true"]')].some((m) => !m.closest('[inert]')));
const waitScope = (page, up, what) => waitUntil(`${what} ${up ? 'takes' : 'no longer takes'} the keys`,
  async () => (await scopeUp(page)) === up, 10000);

// The screen still, no longer sliding or fading (the page takes no key
// meanwhile); what has come need not have stood its rest.
const still = (page) => page.locator('#screen:not([aria-busy="true"])').waitFor();

// The opener clicked as a hand does; the moment the panel shows, Escape:
// it closes, nothing was chosen, and the focus is on the opener.
async function escapeCloses(page, opener, name, { inside = null } = {}) {
  await rawClick(page, opener);
  await waitScope(page, true, name);
  await still(page);
  if (inside) await inside();
  await page.keyboard.press('Escape');
  await waitScope(page, false, name);
  let last = null;
  await waitUntil(`the focus back on ${name}`, async () => (last = await focused(page)).name.startsWith(name), 5000)
    .catch((e) => { throw new Error(`${e.message}: ${JSON.stringify(last)}`); });
}

test('Escape on every drop-down and filter closes it, and the focus is back on its opener', () => walk(
  async ({ page, screen, shows, button }) => {
    // The video form's date and times: whether Escape, 取消 or 完成 closes
    // the picker, the focus is on the link that opened it (its row read
    // again), and Tab goes on from there.
    await openConsultForm(page, '¥80/次', '填写视频咨询');
    await atRest(page);
    let last = null;
    for (const [link, close] of [[/^\d{4}-\d\d-\d\d$/, 'Escape'], [/^\d\d:\d\d$/, '取消'], [/^\d{4}-\d\d-\d\d$/, '完成']]) {
      // The link of the time row that opened it, drawn anew as the row is.
      const timeRow = async () => {
        const f = (last = await focused(page));
        return link.test(f.name) && f.inRow.startsWith('预约时间') && !f.inScope;
      };
      await rawClick(page, screen.getByText(link).first());
      await waitScope(page, true, 'the picker');
      await still(page);
      if (close === 'Escape') await page.keyboard.press('Escape');
      else {
        // A press on the bar once it has stood, as a person who aims.
        await atRest(page);
        await rawClick(page, screen.getByText(close, { exact: true }).last());
      }
      await waitScope(page, false, 'the picker');
      await waitUntil(`the focus on the time row after ${close}`, timeRow, 5000)
        .catch((e) => { throw new Error(`${e.message}: ${JSON.stringify(last)}`); });
    }
    await page.keyboard.press('Tab');
    assert.ok(!(await focused(page)).body, 'the next key goes on from the time row');
    await page.screenshot({ path: path.join(shots, 'panels-video-picker-focus.png') });
    // Its price sheet, from the price's row.
    await escapeCloses(page, screen.getByText('视频咨询费用', { exact: true }), '视频咨询费用');
    assert.ok(await screen.getByText('15分钟/￥80', { exact: true }).isVisible(), 'the price as it was');
    await button('首页').click();

    // 找医生's three panels, each from its head button.
    await screen.getByRole('tab', { name: '首页' }).click();
    await tapTile(page, '找医生');
    await button('筛选').waitFor();
    await atRest(page);
    for (const name of ['全国', '科室', '筛选']) {
      await escapeCloses(page, button(name), name, {
        inside: name === '筛选' ? async () => {
          await page.keyboard.press('Tab');
          assert.ok((await focused(page)).inScope, 'Tab stays in the filter');
        } : null,
      });
    }
    assert.equal(await screen.getByText('确定', { exact: true }).count(), 0, 'the filter is gone');
    await backUntil(page, async () => screen.getByRole('tab', { name: '订单' }).isVisible());

    // The consultation orders' filter.
    await screen.getByRole('tab', { name: '订单' }).click();
    await screen.getByText('咨询订单', { exact: true }).click();
    await button('去支付').first().waitFor();
    await atRest(page);
    await escapeCloses(page, button('筛选'), '筛选');
    assert.equal(await button('电话咨询').count(), 0, 'the filter is gone');

    // The pay-method sheet comes with its 取消 focused: Enter at once
    // chooses no way to pay.
    await button('去支付').first().click();
    await shows('订单详情');
    // The order's detail comes after its title: 去结算 pressed once it has
    // stood, as a person who has read the order.
    await button('去结算').waitFor();
    await atRest(page);
    await rawClick(page, button('去结算'));
    await waitScope(page, true, 'the pay-method sheet');
    await waitUntil('取消 focused', async () => (await focused(page)).name === '取消', 5000);
    await atRest(page);
    await page.keyboard.press('Enter');
    await waitScope(page, false, 'the pay-method sheet');
    await waitUntil('the focus back on 去结算', async () => (await focused(page)).name === '去结算', 5000);
    await atRest(page);
    await escapeCloses(page, button('去结算'), '去结算');
    await button('返回').click();
    await button('筛选').waitFor();

    // The hospital tab's card drop-down: its rows are stops that Enter
    // chooses, nothing under its dimming is reached, Escape closes it.
    await bindDemoCard(page, { also: ['张小明'], stay: true });
    await button('返回').click();
    const bar = screen.getByText(/^\S+   就诊卡\d+$/).first();
    await bar.waitFor();
    await atRest(page);
    const current = await bar.textContent();
    const other = current.startsWith('张三') ? '张小明   就诊卡600001235' : '张三   就诊卡600001234';
    const otherName = other.split(' ')[0];
    await escapeCloses(page, bar, current.replace(/\s+/g, ' '), {
      inside: async () => {
        const met = [];
        for (let i = 0; i < 4; i++) {
          await page.keyboard.press('Tab');
          const f = await focused(page);
          assert.ok(f.inScope && !f.body, `Tab ${i + 1} stays in the drop-down: ${JSON.stringify(f)}`);
          met.push(f.name);
        }
        assert.ok(met.some((n) => n.includes(otherName)), `the rows are stops: ${met}`);
      },
    });
    await rawClick(page, bar);
    await waitScope(page, true, 'the card list');
    await waitUntil(`${otherName}'s row focused`, async () => {
      await page.keyboard.press('Tab');
      return (await focused(page)).name.includes(otherName);
    }, 5000);
    await atRest(page);
    await page.keyboard.press('Enter');
    await waitScope(page, false, 'the card list');
    await shows(other);
    await waitUntil('the focus back on the bar', async () => (await focused(page)).name === other.replace(/\s+/g, ' '),
      5000);
    assert.equal(await screen.getByText('选择就诊卡', { exact: true }).count(), 0, 'nothing under it was opened');
    await page.screenshot({ path: path.join(shots, 'panels-card-chosen.png') });
  }));

// A hospital's doctor list dims itself under its two department lists: they
// take the keys (Tab stays in them), Escape closes them at once as a tap on
// the dimming does, and a click on the dimming closes them too.
test("the hospital's department lists over its doctors are a pop-up for the keys", () => walk(
  async ({ page, screen, shows, button }) => {
    await signInDemoUser(page);
    await screen.getByRole('tab', { name: '首页' }).click();
    await tapSecondPageTile(page, '找医院');
    await screen.getByText('青禾市第一人民医院', { exact: true }).first().click();
    await shows('青禾市人民路1号');
    await screen.getByText('医生', { exact: true }).first().click();
    await shows('李明华');
    await atRest(page);
    const departments = screen.getByText('科室', { exact: true }).first();
    await escapeCloses(page, departments, '科室', {
      inside: async () => {
        await page.keyboard.press('Tab');
        assert.ok((await focused(page)).inScope, 'Tab stays in the department lists');
        await page.screenshot({ path: path.join(shots, 'panels-hospital-departments.png') });
      },
    });
    await rawClick(page, departments);
    await waitScope(page, true, 'the department lists');
    await atRest(page);
    const phone = await screen.boundingBox();
    await page.mouse.click(phone.x + phone.width / 2, phone.y + phone.height - 40);
    await waitScope(page, false, 'the department lists');
    await shows('李明华');
  }));

// The record's date is set by its wheel alone: keys typed on it at once
// after a click on it, from the start or from the description, show nowhere
// and change nothing; the description keeps what was typed into it.
test('a date fed by its wheel takes no typed text', async () => {
  const { sim, app, peers } = await startApplication({ QELVORA_APP_OPENSCREEN: 'QVKAddDiseaseViewController' });
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`);
    const screen = page.locator('#screen');
    const date = screen.locator('input[data-input]').first();
    const description = screen.locator('textarea[data-input]').first();
    await date.waitFor();
    const shown = await date.inputValue();
    assert.match(shown, /^\d{4}-\d\d-\d\d$/);
    await rawClick(page, date);
    await page.keyboard.type('abc');
    await rawClick(page, description);
    await page.keyboard.type('xy');
    await rawClick(page, date);
    await page.keyboard.type('def');
    await page.keyboard.press('Backspace');
    await waitUntil('the description typed', async () => (await description.inputValue()) === 'xy', 5000);
    // Once the application has drawn what it holds.
    await atRest(page);
    assert.equal(await date.inputValue(), shown);
    await page.screenshot({ path: path.join(shots, 'panels-wheel-date.png') });
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
});
