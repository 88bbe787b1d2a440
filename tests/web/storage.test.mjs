// The settings live in the browser's IndexedDB: the coins and the best score a run leaves are
// there after a reload, and after the browser is killed and a new one opens the same profile.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launch, openGame, servePage, tempProfile, waitForLog, until } from "./browser.mjs";

let server, url;
const timeout = 300_000;

before(async () => ({ server, url } = await servePage()));
after(() => server?.close());

const runLine = /^run=(\d+) score=(\d+) rubies=(\d+) coins=(\d+)/;

// The values in the page's settings database, read with the sqlite3 tool from a copy of its
// files as the page's file system holds them.
async function stored(page) {
  const files = await page.evaluate(() => {
    const dir = "/data/vexlor";
    const out = {};
    for (const name of FS.readdir(dir))
      if (name.startsWith("settings.db") && !name.endsWith("-shm"))
        out[name] = Array.from(FS.readFile(dir + "/" + name));
    return out;
  });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "vexlor-web-db-"));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
  const value = (key) =>
    Number(execFileSync("sqlite3", [path.join(dir, "settings.db"),
      `SELECT COALESCE(SUM(int_value), -1) FROM settings WHERE key = '${key}'`]).toString().trim());
  const result = { best: value("best_score_key"), coins: value("store.vc") };
  fs.rmSync(dir, { recursive: true, force: true });
  return result;
}

// Settles once every change to the settings database is in IndexedDB.
async function writtenBack(page) {
  await until(() => page.evaluate(() => Module.vxStore.settled("/data/vexlor")));
}

test("coins and the best score survive a reload and a new browser on the same profile", { timeout }, async () => {
  const profile = tempProfile();
  let browser = await launch(profile);
  let game = await openGame(browser, url, ["--seed=7", "--autoplay", "--autoplay-miss-after=40"]);
  const first = runLine.exec((await waitForLog(game.page, game.log, runLine)).line);
  const score = Number(first[2]), coins = Number(first[4]);
  // On a quick machine the autopilot reaches 40 and picks up rubies; on a slow one it may fall
  // sooner, and what it did reach is what must last.
  assert.ok(score > 0, `the run scored: ${first[0]}`);
  assert.deepEqual(await stored(game.page), { best: score, coins });
  await writtenBack(game.page);

  // A reload: the page reads the folder back in before the game starts.
  await game.page.goto(url + "?arg=--autoplay&arg=--frames=60", { waitUntil: "load" });
  game.log.length = 0;
  const reloaded = runLine.exec((await waitForLog(game.page, game.log, runLine)).line);
  assert.equal(Number(reloaded[4]), coins, "the balance after a reload");
  assert.deepEqual(await stored(game.page), { best: score, coins });

  await writtenBack(game.page);
  // The browser killed outright, with no chance to write anything on its way out.
  browser.process().kill("SIGKILL");
  await until(() => browser.process().exitCode !== null || browser.process().signalCode !== null);
  browser = await launch(profile);
  game = await openGame(browser, url, ["--autoplay", "--frames=60"]);
  const again = runLine.exec((await waitForLog(game.page, game.log, runLine)).line);
  assert.equal(Number(again[4]), coins, "the balance in a new browser");
  assert.deepEqual(await stored(game.page), { best: score, coins });
  await browser.close();
});

test("a fresh profile starts with nothing stored", { timeout }, async () => {
  const browser = await launch(tempProfile());
  const game = await openGame(browser, url, ["--autoplay", "--frames=60"]);
  const line = runLine.exec((await waitForLog(game.page, game.log, runLine)).line);
  assert.equal(Number(line[4]), 0);
  await browser.close();
});
