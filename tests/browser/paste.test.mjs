// Pasting in a real browser: the clipboard's text put into a field by
// Ctrl+V reaches the application (the sign-in's phone number signs in), and
// a paste too long for the page to carry is refused, said on the phone's
// screen in the application's words. Screenshots go to <build>/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  openPage, openPasswordSignIn, pageProblems, pasteInto, shots, signInWithPassword, startApplication, test,
  useBrowser, waitUntil,
} from './support.mjs';

useBrowser();

test('a number pasted with Ctrl+V signs in, and a paste too long to carry is refused in words', async () => {
  const { sim, app, peers } = await startApplication();
  try {
    const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
    const screen = page.locator('#screen');
    const { phone, password } = await openPasswordSignIn(page);
    await pasteInto(page, phone, '13800000000');
    await waitUntil('the number pasted', async () => (await phone.inputValue()) === '13800000000', 5000);

    // Over the page's limit: nothing goes in, and the phone's screen says why.
    await pasteInto(page, phone, '1'.repeat(1100000));
    await screen.getByText('粘贴的内容太长，未能粘贴', { exact: true }).waitFor();
    await page.screenshot({ path: path.join(shots, 'paste-too-long.png') });
    assert.equal(await phone.inputValue(), '13800000000');
    assert.equal(await page.locator('#status').textContent(), '');

    await signInWithPassword(page, password);
    assert.deepEqual(await pageProblems(page), []);
  } finally {
    app.kill('SIGTERM');
    peers.kill('SIGTERM');
  }
});
