// The browser build's figures, printed, never asserted: the page's size (raw and gzipped), the
// first frame's time after the page starts loading, and the frame time and frames per second
// during an autoplayed run in headless Chromium on an emulated phone (390x844, DPR 3).
//   node bench/web/page.mjs [SECONDS] [SCREENSHOT_FOLDER]
// Run from anywhere after scripts/build-web and scripts/test-web (for puppeteer-core).
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const here = path.dirname(new URL(import.meta.url).pathname);
const tests = path.resolve(here, "../../tests/web");
const { launch, openGame, servePage, tempProfile, nextFrames, waitForLog, pageFolder, phone } =
  await import(path.join(tests, "browser.mjs"));
const seconds = Number(process.argv[2] || 10);
const shots = process.argv[3];

let total = 0, totalGz = 0;
for (const name of ["index.html", "index.js", "index.wasm", "index.data"]) {
  const bytes = fs.readFileSync(path.join(pageFolder, name));
  const gz = zlib.gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  totalGz += gz;
  console.log(`size ${name.padEnd(11)} ${(bytes.length / 1024).toFixed(0).padStart(6)} KiB, gzipped ${(gz / 1024).toFixed(0).padStart(6)} KiB`);
}
console.log(`size total       ${(total / 1024).toFixed(0).padStart(6)} KiB, gzipped ${(totalGz / 1024).toFixed(0).padStart(6)} KiB`);

const { server, url } = await servePage();
const browser = await launch(tempProfile());
const { page, log } = await openGame(browser, url, ["--autoplay", "--autoplay-miss-after=100000"]);
await waitForLog(page, log, /web: the page runs the frames/);
// The first frame the game drew: the first animation frame after the loop started.
const firstFrame = await page.evaluate(() => new Promise((done) =>
  requestAnimationFrame(() => done(performance.now()))));
console.log(`first frame      ${firstFrame.toFixed(0)} ms after the page started loading (its navigation)`);
if (shots) await page.screenshot({ path: path.join(shots, "web-home.png") });

await nextFrames(page, 120);  // into the run
const times = await page.evaluate((ms) => new Promise((done) => {
  const t = [];
  const end = performance.now() + ms;
  const step = (now) => {
    t.push(now);
    if (now < end) requestAnimationFrame(step);
    else done(t);
  };
  requestAnimationFrame(step);
}), seconds * 1000);
const frames = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
const q = (p) => frames[Math.min(frames.length - 1, Math.floor(p * frames.length))];
const fps = (frames.length / ((times[times.length - 1] - times[0]) / 1000));
console.log(`play ${frames.length} frames over ${seconds} s at ${phone.width}x${phone.height}x${phone.deviceScaleFactor}: ` +
  `${fps.toFixed(1)} fps, frame p50 ${q(0.5).toFixed(1)} ms, p90 ${q(0.9).toFixed(1)} ms, p99 ${q(0.99).toFixed(1)} ms`);
if (shots) {
  await page.screenshot({ path: path.join(shots, "web-run.png") });
  // The game-over screen as a phone shows it: Play touched, then no tap, so the cube runs off
  // the path at the first turn.
  const over = await openGame(browser, url);
  await waitForLog(over.page, over.log, /web: the page runs the frames/);
  await nextFrames(over.page, 30);
  await over.page.touchscreen.tap(phone.width / 2, phone.height / 2);
  await nextFrames(over.page, 420);
  await over.page.screenshot({ path: path.join(shots, "web-gameover.png") });
}
await browser.close();
server.close();
