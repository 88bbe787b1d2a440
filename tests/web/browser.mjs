// What the web tests share: Debian's Chromium through puppeteer-core, an emulated phone
// (390x844 CSS pixels, device pixel ratio 3, touch), the page served from the build, the game's
// log lines, and waits counted in the game's own frames.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { serve } from "../../web/serve.mjs";

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
export const pageFolder =
  process.env.VEXLOR_WEB_PAGE || path.join(root, process.env.VEXLOR_WEB_BUILD_DIR || "build/web", "page");
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export function chromiumPath() {
  for (const p of [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (p && fs.existsSync(p)) return p;
  throw new Error("no Chromium: scripts/web-setup installs Debian's chromium");
}

export async function servePage() {
  const server = await serve(pageFolder, 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

export function tempProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "vexlor-web-profile-"));
}

export async function launch(profile, extraArgs = []) {
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: "new",
    userDataDir: profile,
    protocolTimeout: 600_000,
    args: [
      "--no-sandbox",
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--ignore-gpu-blocklist",
      "--autoplay-policy=no-user-gesture-required",
      "--no-first-run",
      "--no-default-browser-check",
      ...extraArgs,
    ],
  });
}

// A page on the emulated phone that keeps the game's log lines; `args` go to the game.
export async function openGame(browser, url, args = []) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: phone,
    userAgent:
      "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36",
  });
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("pageerror: " + e.message));
  const query = args.map((a) => "arg=" + encodeURIComponent(a)).join("&");
  await page.goto(url + (query ? "?" + query : ""), { waitUntil: "load", timeout: 300_000 });
  return { page, log };
}

// Waits for a log line that matches `pattern`, for as long as the test's own time-out allows.
export async function waitForLog(page, log, pattern, from = 0) {
  for (;;) {
    const i = log.findIndex((line, k) => k >= from && pattern.test(line));
    if (i >= 0) return { line: log[i], index: i };
    await nextFrames(page, 1);
  }
}

// Waits until `n` animation frames of the page have passed.
export async function nextFrames(page, n) {
  await page.evaluate(
    (count) =>
      new Promise((done) => {
        let left = count;
        const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }),
    n,
  );
}

// The page as a phone shows it, at its full 1170 x 2532 pixels; or only the part `box` names
// (fractions of the screen: x0, y0, x1, y1), which is quicker to take.
export async function shot(page, box) {
  const { decodePng } = await import("./png.mjs");
  const clip = box && { x: box[0] * phone.width, y: box[1] * phone.height,
    width: (box[2] - box[0]) * phone.width, height: (box[3] - box[1]) * phone.height };
  return decodePng(await page.screenshot({ type: "png", captureBeyondViewport: false, ...(clip ? { clip } : {}) }));
}

// Waits until the page's clock has moved on by `ms`, counted in its animation frames.
export async function pageTime(page, ms) {
  await page.evaluate((wait) => new Promise((done) => {
    const end = performance.now() + wait;
    const step = (now) => (now >= end ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), ms);
}

// Waits, without sleeping through it, until `ready()` is true: polled on the node side, for
// pages that draw no frames (a hidden tab). The test's time-out bounds it.
export async function until(ready) {
  for (;;) {
    if (await ready()) return;
    await new Promise((r) => setImmediate(r));
    await new Promise((r) => setTimeout(r, 20));
  }
}
