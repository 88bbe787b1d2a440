// The promotion thumbnail plays its clip in the browser: the list and the clip come from the
// loopback test server (tools/testserver, HTTPS with CORS headers, answering preflights), the
// clip plays from the downloaded file in a video element and moves in the thumbnail, and the
// impression is sent once.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { countPixels } from "./png.mjs";
import { root, launch, openGame, servePage, tempProfile, nextFrames, waitForLog, shot, until } from "./browser.mjs";

const serverBinary = path.join(root, process.env.VEXLOR_BUILD_DIR || "build/main", "tools", "vexlor-test-server");
let page, browser;
const apis = [];

// A test server of its own; `out()` is what it has printed (a line per request).
async function startApi(args = []) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "vexlor-web-api-"));
  const child = spawn(serverBinary, ["--port", "0", "--folder", folder, ...args],
    { stdio: ["ignore", "pipe", "inherit"] });
  apis.push(child);
  let text = "";
  child.stdout.on("data", (d) => (text += d));
  await until(() => /serving https:\/\/127\.0\.0\.1:\d+/.test(text));
  return { url: /serving (https:\/\/127\.0\.0\.1:\d+)/.exec(text)[1], out: () => text };
}

before(async () => {
  page = await servePage();
  // The test server's own authority is not the browser's: its certificate is taken as it is.
  browser = await launch(tempProfile(), ["--ignore-certificate-errors"]);
});

after(async () => {
  await browser?.close();
  for (const child of apis) child.kill("SIGINT");
  page?.server.close();
});

// The thumbnail's card on the home menu, below the Play button on the right.
const card = [0.6, 0.68, 0.97, 0.82];

// The card's dark frame.
const dark = (r, g, b) => r < 70 && g < 70 && b < 100;

function changedPixels(a, b, box) {
  const [x0, y0, x1, y1] = [box[0] * a.width, box[1] * a.height, box[2] * a.width, box[3] * a.height].map(Math.round);
  let n = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const o = (y * a.width + x) * 4;
      if (Math.abs(a.rgba[o] - b.rgba[o]) + Math.abs(a.rgba[o + 1] - b.rgba[o + 1]) + Math.abs(a.rgba[o + 2] - b.rgba[o + 2]) > 30) ++n;
    }
  return n;
}

test("the thumbnail plays the clip from the web API, and counts one impression", { timeout: 240_000 }, async () => {
  const api = await startApi();
  const { page: tab, log } = await openGame(browser, page.url, [`--setting=web_api_url=${api.url}`]);
  await waitForLog(tab, log, /Done Preparing Video|Error while/);
  assert.ok(log.some((l) => /Done Preparing Video/.test(l)), log.filter((l) => /Video/.test(l)).join("\n"));
  await nextFrames(tab, 60);
  const a = await shot(tab);
  assert.ok(countPixels(a, card, dark) > 5000, "the card is up");
  // The clip moves: a later picture of the card differs. A loaded machine may take a while to
  // show the next frame, so look up to 40 times, 15 frames apart.
  let moved = 0, still = 0;
  for (let i = 0; i < 40 && moved <= 500; ++i) {
    await nextFrames(tab, 15);
    const b = await shot(tab);
    moved = changedPixels(a, b, card);
    still = changedPixels(a, b, [0.05, 0.15, 0.4, 0.3]);
  }
  assert.ok(moved > 500, `the clip moves in the thumbnail (${moved} pixels changed)`);
  assert.ok(still < moved, "and the still parts of the menu stand");
  await until(() => /POST \/v1\/Crosspromotion\/impression/.test(api.out()));
  await nextFrames(tab, 60);
  assert.equal(api.out().match(/POST \/v1\/Crosspromotion\/impression/g).length, 1);
  assert.ok(/GET \/video\/promo\.mp4/.test(api.out()), "the clip was downloaded");
  await tab.close();
});

test("a clip the browser cannot play closes the thumbnail", { timeout: 240_000 }, async () => {
  const junk = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "vexlor-web-clip-")), "junk.mp4");
  fs.writeFileSync(junk, Buffer.alloc(4096, 0x5a));
  const api = await startApi(["--video", junk]);
  const { page: tab, log } = await openGame(browser, page.url, [`--setting=web_api_url=${api.url}`]);
  await waitForLog(tab, log, /Done Preparing Video|Error while preparing Video/);
  assert.ok(log.some((l) => /Error while preparing Video/.test(l)));
  await nextFrames(tab, 60);
  const a = await shot(tab);
  await nextFrames(tab, 45);
  const b = await shot(tab);
  assert.ok(countPixels(a, card, dark) < 500, "no card is up");
  assert.ok(changedPixels(a, b, card) < 200, "no clip moves where the card would be");
  assert.ok(!/POST \/v1\/Crosspromotion\/impression/.test(api.out()), "no impression for a clip not shown");
  await tab.close();
});
