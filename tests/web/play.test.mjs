// The game on an emulated phone (390x844, device pixel ratio 3, touch), driven by touches and
// judged by the pixels of the page's screenshots.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  launch, openGame, servePage, tempProfile, nextFrames, waitForLog, shot, until, phone, pageTime,
} from "./browser.mjs";
import { countPixels, blackShare } from "./png.mjs";

let server, url, browser;
// Generous: a loaded 2-core machine draws SwiftShader frames slowly.
const timeout = 240_000;

before(async () => {
  ({ server, url } = await servePage());
  browser = await launch(tempProfile());
});

after(async () => {
  await browser?.close();
  server?.close();
});

// The Play button's coral and the run's score digits' white.
const coral = (r, g, b) => r > 225 && g > 85 && g < 135 && b > 80 && b < 125;
const white = (r, g, b) => r > 240 && g > 240 && b > 240;

// The Play button on the home menu: the box around its coral in the upper part of the screen (a
// taller phone keeps the menu's picture at the top and shows more path below it), and where a
// touch lands on it, in the page's CSS pixels.
function playButton(picture) {
  let n = 0, sx = 0, sy = 0;
  countPixels(picture, [0, 0, 1, 0.7], (r, g, b, x, y) => {
    if (!coral(r, g, b)) return false;
    ++n; sx += x; sy += y;
    return true;
  });
  assert.ok(n > 5000, `the Play button is drawn (${n} coral pixels)`);
  const cx = sx / n / picture.width, cy = sy / n / picture.height;
  return { box: [cx - 0.1, cy - 0.05, cx + 0.1, cy + 0.05], x: cx * phone.width, y: cy * phone.height };
}
const scoreBand = [0.3, 0.05, 0.7, 0.3];

async function home(args = []) {
  const game = await openGame(browser, url, args);
  await waitForLog(game.page, game.log, /web: the page runs the frames/);
  await nextFrames(game.page, 30);
  return game;
}

test("the page is the canvas alone, drawn at the phone's own pixels", { timeout }, async () => {
  const { page } = await home();
  const canvas = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, css: [r.left, r.top, r.width, r.height],
      title: document.title, children: document.body.querySelectorAll("canvas, img, button").length,
      manifest: document.querySelector("link[rel=manifest]")?.getAttribute("href") };
  });
  assert.deepEqual(canvas.css, [0, 0, phone.width, phone.height]);
  assert.equal(canvas.width, phone.width * phone.deviceScaleFactor);
  assert.equal(canvas.height, phone.height * phone.deviceScaleFactor);
  assert.equal(canvas.title, "Vexlor");
  assert.equal(canvas.children, 1);
  const manifest = await (await fetch(new URL(canvas.manifest, url))).json();
  assert.equal(manifest.orientation, "portrait");
  assert.equal(manifest.display, "fullscreen");
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
  await page.close();
});

test("the home menu fills the whole screen, with no bars", { timeout }, async () => {
  const { page } = await home();
  const picture = await shot(page);
  assert.equal(picture.width, 1170);
  assert.equal(picture.height, 2532);
  for (const row of [0.005, 0.02, 0.98, 0.995])
    assert.ok(blackShare(picture, row) < 0.5, `row ${row} of the screen is a black bar`);
  await page.close();
});

test("a touch on Play starts a run, and a touch in the run switches the lane and scores", { timeout }, async () => {
  const { page } = await home();
  const play = playButton(await shot(page));
  assert.ok(Math.abs(play.x - phone.width / 2) < phone.width * 0.05, "the Play button is centred");

  await page.touchscreen.tap(play.x, play.y);
  // Past the double tap's 0.3 s, and well before the first turn, where a run with no tap ends.
  await pageTime(page, 400);
  const run = await shot(page, scoreBand);
  await page.touchscreen.tap(phone.width / 2, phone.height * 0.7);
  await nextFrames(page, 30);
  const after = await shot(page, scoreBand);
  const screen = await shot(page);
  assert.ok(countPixels(screen, play.box, coral) < 500, "the home menu has gone");
  const whole = [0, 0, 1, 1];
  const scoreBefore = countPixels(run, whole, white);
  assert.ok(scoreBefore > 500, "the run shows its score");
  // The digits' white, pixel by pixel: the world moving behind them changes none of it, a new
  // score ("0" to "1") changes much of it.
  const changed = countPixels(after, whole, (r, g, b, x, y) => white(r, g, b) !== white(...run.at(x, y)));
  assert.ok(changed > scoreBefore * 0.2, `the score changed (${changed} of ${scoreBefore} white pixels)`);
  await page.close();
});

test("a page hidden in the middle of a run pauses it, with no frames while hidden", { timeout }, async () => {
  const { page, log } = await home();
  const play = playButton(await shot(page));
  await page.touchscreen.tap(play.x, play.y);
  await nextFrames(page, 60);
  const from = log.length;

  const other = await browser.newPage();
  await other.bringToFront();
  await until(async () => (await page.evaluate(() => document.visibilityState)) === "hidden");
  await until(() => log.slice(from).some((l) => /game: the app is paused/.test(l)));
  const hiddenAt = log.slice(from).find((l) => /loop: hidden after/.test(l));
  assert.ok(hiddenAt, "the loop heard the hide");
  const framesWhileHidden = await page.evaluate(
    () => new Promise((done) => {
      let n = 0;
      const count = () => { ++n; requestAnimationFrame(count); };
      requestAnimationFrame(count);
      setTimeout(() => done(n), 300);
    }));
  assert.equal(framesWhileHidden, 0, "a hidden page gets no animation frames");

  await page.bringToFront();
  await other.close();
  await waitForLog(page, log, /loop: shown again after/, from);
  await nextFrames(page, 30);
  const a = await shot(page);
  await nextFrames(page, 30);
  const b = await shot(page);
  // Paused: the world stands still behind the pause dialog.
  assert.equal(countPixels(a, [0, 0.3, 1, 0.8], (r) => r > 200), countPixels(b, [0, 0.3, 1, 0.8], (r) => r > 200));
  await page.close();
});
