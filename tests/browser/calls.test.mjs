// A doctor's call in a real browser: the demo user signs in, the call
// service's stand-in places a voice call through its demo control (as
// scripts/demo-call.sh does), the call screen shows the doctor's name, the
// user answers, sees the call clock pass 00:02, opens the keypad, hangs up,
// and the screen is gone; then a video call is answered and ended. Started
// again, the ended calls stay ended and the next call rings.
// Screenshots go to <build>/browser/.
//
//   node calls.test.mjs      (QV_BUILD_DIR: the build, default build/release)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import {
  atRest, openPage, pageProblems, restartApplication, root, shots, signInDemoUser, startApplication, test,
  useBrowser, waitUntil,
} from './support.mjs';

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
  const started = await startApplication();
  const { sim, app, peers, callService } = started;
  const service = `https://127.0.0.1:${callService}/`;

  const page = await openPage(`http://127.0.0.1:${sim}/`, { clicksAtRest: true });
  const screen = page.locator('#screen');
  const shows = (text) => screen.getByText(text, { exact: true }).first().waitFor();

  // The demo's user signs in; the sub-account flow signs the call library in.
  await signInDemoUser(page);

  // The doctor calls once the device listens.
  await waitUntil('the device on the call service', async () => {
    const r = await control(service, '/demo/calls', { type: 'voice', name: '李明华', phone: '0571-80000001' });
    return r.status === 200;
  }, 40000).catch((e) => {
    throw new Error(`${e.message}\n${app.output.slice(-3000)}`);
  });
  await shows('李明华');
  await shows('0571-80000001');
  await atRest(page);
  await page.screenshot({ path: path.join(shots, 'call-ringing.png') });
  // The call screen keeps the application frame under the status bar: its
  // buttons stand 13 points above the screen's bottom, no strip below.
  const above = async (name) => {
    const phone = await screen.boundingBox();
    const box = await screen.getByRole('button', { name, exact: true }).boundingBox();
    return (phone.y + phone.height - (box.y + box.height)) * (568 / phone.height);
  };
  assert.ok(Math.abs((await above('接听')) - 13) < 0.5, `the answer button ${await above('接听')} points above the bottom`);

  await screen.getByRole('button', { name: '接听', exact: true }).click();
  await waitUntil('the call clock past 00:02', async () => {
    const texts = await screen.getByText(/^\d\d:\d\d$/).allInnerTexts();
    return texts.some((t) => t >= '00:02');
  }, 15000);
  await page.screenshot({ path: path.join(shots, 'call-answered.png') });

  // The keypad: its last row reads "*", "0" and "#".
  await screen.getByRole('button', { name: '键盘', exact: true }).click();
  await screen.getByRole('button', { name: '#' }).waitFor();
  await page.screenshot({ path: path.join(shots, 'call-keypad.png') });

  await screen.getByRole('button', { name: '挂断', exact: true }).click();
  await waitUntil('the call screen gone', async () => (await screen.getByText('李明华', { exact: true }).count()) === 0,
    5000);
  await shows('138*****00');

  // A video call: answered, the call bar names the caller whole, and the
  // other side's picture shows no call identifier.
  const placed = await control(service, '/demo/calls', { type: 'video', name: '李明华' });
  assert.equal(placed.status, 200, placed.text);
  const callid = JSON.parse(placed.text).callid;
  await shows('李明华邀请您进行视频通话');
  await atRest(page);
  assert.ok(Math.abs((await above('开始视频通话')) - 6) < 0.5, 'the video call\'s bar ends at the screen\'s bottom');
  await page.screenshot({ path: path.join(shots, 'call-video-ringing.png') });
  await screen.getByRole('button', { name: '开始视频通话', exact: true }).click();
  const tips = screen.getByText('与李明华视频通话中', { exact: true }).first();
  await tips.waitFor();
  await shows('对方画面');
  assert.ok(!(await screen.innerText()).includes(callid), 'no call id on screen');
  await page.screenshot({ path: path.join(shots, 'call-video.png') });
  await screen.getByRole('button', { name: '结束', exact: true }).last().click();
  await waitUntil('the video screen gone',
    async () => (await screen.getByText('与李明华视频通话中', { exact: true }).count()) === 0, 8000);
  assert.deepEqual(await pageProblems(page), []);

  // Started again over the same home and call service: the ended calls stay
  // ended; the next call rings, and only it.
  await page.close();
  const again = await restartApplication(started);
  const second = await openPage(`http://127.0.0.1:${again.sim}/`, { clicksAtRest: true });
  const after = second.locator('#screen');
  await after.getByText('快咨询', { exact: true }).waitFor();
  const next = await control(service, '/demo/calls', { type: 'voice', name: '王建国', phone: '0571-80000003' });
  assert.equal(next.status, 200, next.text);
  await after.getByText('王建国', { exact: true }).waitFor({ timeout: 40000 });
  assert.equal(await after.getByText(/李明华/).count(), 0, 'no earlier call comes back');
  await second.screenshot({ path: path.join(shots, 'call-after-restart.png') });
  assert.equal((await control(service, '/demo/hangup')).status, 200);
  await waitUntil('the call screen gone', async () => (await after.getByText('王建国', { exact: true }).count()) === 0,
    8000);
  assert.equal(await after.getByText(/李明华/).count(), 0, 'no earlier call comes back');
  assert.deepEqual(await pageProblems(second), []);
  again.app.kill('SIGTERM');
  peers.kill('SIGTERM');
});
