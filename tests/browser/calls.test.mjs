// A doctor's call in a real browser: the demo user signs in, the call
// service's stand-in places a voice call through its demo control (as
// scripts/demo-call.sh does), the call screen shows the doctor's name, the
// user answers, sees the call clock pass 00:02, hangs up, and the screen
// is gone. Screenshots go to <build>/browser/.
//
//   node calls.test.mjs      (QV_BUILD_DIR: the build, default build/release)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { root, shots, waitUntil, openPage, startApplication, useBrowser, signInDemoUser, pageProblems } from './support.mjs';

useBrowser();

// POST to the call service's stand-in over HTTPS, trusting the loopback CA.
function control(base, route, body = {}) {
  const url = new URL(route, base);
  const ca = fs.readFileSync(path.join(root, 'resources/certs/test-ca.pem'));
  return new Promise((resolve, reject) => {
    const req = https.request(url, { method: 'POST', ca, headers: { 'Content-Type': 'application/json' } }, (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    req.end(JSON.stringify(body));
  });
}

test('a doctor calls: the call screen rings, is answered, counts and is hung up', async () => {
  const { sim, app, peers, callService } = await startApplication();
  const service = `https://127.0.0.1:${callService}/`;

  const page = await openPage(`http://127.0.0.1:${sim}/`);
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();

  // The demo's user signs in; the sub-account flow signs the call library in.
  await signInDemoUser(page);

  // The doctor calls once the device listens.
  await waitUntil('the device on the call service', async () => {
    const r = await control(service, '/demo/calls', { type: 'voice', name: '李明华', phone: '0571-80000001' });
    return r.status === 200;
  }, 40000);
  await shows('李明华');
  await shows('0571-80000001');
  await page.screenshot({ path: path.join(shots, 'call-ringing.png') });

  await screen.getByRole('button', { name: '接听', exact: true }).click();
  await waitUntil('the call clock past 00:02', async () => {
    const texts = await screen.getByText(/^\d\d:\d\d$/).allInnerTexts();
    return texts.some((t) => t >= '00:02');
  }, 15000);
  await page.screenshot({ path: path.join(shots, 'call-answered.png') });

  await screen.getByRole('button', { name: '挂断', exact: true }).click();
  await waitUntil('the call screen gone', async () => (await screen.getByText('李明华', { exact: true }).count()) === 0,
    5000);
  await shows('138*****00');
  assert.deepEqual(await pageProblems(page), []);
  app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
