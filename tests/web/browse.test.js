// A document opened in the page and browsed with the navigation keys, each
// screen held against the headless machine's: the file-name prompt that
// the page starts with, a chosen file answering it, the first page, every
// key that moves the view, and Esc, after which the page offers another
// file. A file dropped with a pelset.up then opens in the settings' colours.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { choose, drop, expect_screen, launch_browser, open_page, press, remove_folder, scratch_folder,
  write_document } from "./harness.js";

const folder = scratch_folder();
let chromium;
let page;

before(async () => {
  chromium = await launch_browser();
  page = await open_page(chromium.browser);
});

after(async () => {
  await chromium?.close();
  remove_folder(folder);
});

const numbered = Array.from({ length: 120 }, (_, k) => `line ${k + 1} ${"-=".repeat(k % 40)}|\tafter a TAB\n`).join("");
const doc = write_document(folder, "doc.txt", numbered);

test("the page starts at the file-name prompt", async () => {
  await expect_screen(page, { cwd: folder, keys: [] }, "the prompt");
});

test("a chosen file answers the prompt and shows the first page", async () => {
  await choose(page, doc);
  await expect_screen(page, { cwd: folder, keys: ["=doc.txt", "Enter"] }, "the first page");
});

test("the navigation keys move the view as on the headless machine", async () => {
  const keys = ["=doc.txt", "Enter"];
  for (const key of ["Down", "Down", "NPage", "Right", "NPage", "End", "Left", "Up", "PPage", "Home"]) {
    await press(page, key);
    keys.push(key);
    await expect_screen(page, { cwd: folder, keys }, `after ${keys.slice(2).join(" ")}`);
  }
});

test("Esc ends the viewer and the page offers another file", async () => {
  await press(page, "Escape");
  await expect_screen(page, { cwd: folder, keys: ["=doc.txt", "Enter", "Escape"] }, "after Esc");
  assert.ok(await page.evaluate(() => document.body.classList.contains("ended")));
  assert.equal(await page.evaluate(() => document.activeElement.id), "files");
});

test("a document dropped with a pelset.up opens in its colours", async () => {
  const settings = write_document(folder, "pelset.up", "23 112 48 30 62 27 0 0 0 0\n");
  const other = write_document(folder, "other.txt", "needle in the blue\n".repeat(30));
  await drop(page, other, settings);
  await expect_screen(page, { cwd: folder, args: ["other.txt"] }, "the blue scheme");
  await press(page, "F2", "=needle", "Enter");
  await expect_screen(page, { cwd: folder, args: ["other.txt"], keys: ["F2", "=needle", "Enter"] }, "search");
});
