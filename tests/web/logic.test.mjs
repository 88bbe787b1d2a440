// The browser build plays the same game as the desktop: the wasm build's headless autopilot,
// run under node, prints the same run lines as the native binary for the same seeds.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { root, pageFolder } from "./browser.mjs";

const native = path.join(root, process.env.VEXLOR_BUILD_DIR || "build/main", "vexlor");
const runs = ["--headless", "--autoplay", "--runs", "3", "--autoplay-miss-after", "60",
  "--autoplay-miss-step", "40", "--frames", "30000"];

function runLines(output) {
  return output.split("\n").filter((l) => l.startsWith("run="));
}

for (const seed of [7, 1234, 99001]) {
  test(`seed ${seed}: the wasm build's runs are the desktop's`, { timeout: 300_000 }, () => {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), "vexlor-web-logic-"));
    const desktop = runLines(execFileSync(native, [...runs, "--seed", String(seed), "--data-dir", data],
      { env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
        stdio: ["ignore", "pipe", "ignore"] }).toString());
    fs.rmSync(data, { recursive: true, force: true });
    // Node's own fetch would take the wasm file's path for an address.
    const web = runLines(execFileSync(process.execPath,
      ["--no-experimental-fetch", path.join(pageFolder, "index.js"), ...runs, "--seed", String(seed)],
      { cwd: pageFolder, stdio: ["ignore", "pipe", "ignore"] }).toString());
    assert.equal(desktop.length, 3, desktop.join("\n"));
    assert.deepEqual(web, desktop);
  });
}
