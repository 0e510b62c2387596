// The help panel, the go-to-line prompt and the search in the page, each
// screen held against the headless machine's: F1 and F10, F5 with the
// typed number echoed and the cursor after it, F2 with every occurrence
// highlighted, F3 and F4, and the notice for a text that is not there.
import { after, before, test } from "node:test";
import { choose, expect_screen, launch_browser, open_page, press, remove_folder, scratch_folder,
  write_document } from "./harness.js";

const folder = scratch_folder();
let chromium;
let page;

function line(k) {
  if (k === 45) {
    return "line 45 needle and needle";
  }
  if (k === 55) {
    return "line 55 needleneedle";
  }
  return `line ${k} of the document`;
}
const doc = write_document(folder, "doc.txt", Array.from({ length: 100 }, (_, k) => `${line(k + 1)}\n`).join(""));

before(async () => {
  chromium = await launch_browser();
  page = await open_page(chromium.browser);
  await choose(page, doc);
});

after(async () => {
  await chromium?.close();
  remove_folder(folder);
});

// Each step's keys, pressed in turn; the headless machine is given all the
// keys from the start of the session.
const steps = [
  ["F1 shows the help panel", ["F1"]],
  ["F10 takes it away", ["F10"]],
  ["F5 echoes the typed number with the cursor after it", ["F5", "=40"]],
  ["Enter goes to line 40", ["Enter"]],
  ["F2 asks for a text and shows it as typed", ["F2", "=needle"]],
  ["Enter highlights every occurrence on the page", ["Enter"]],
  ["F3 goes on to the next line that holds it", ["F3"]],
  ["F4 draws the page without the highlight", ["F4"]],
  ["a text that is not there gives the notice", ["F2", "=haystack", "Enter"]],
  ["a key takes the notice away", ["Space"]],
  ["F1 over the page, then a move", ["F1", "NPage"]],
];

const keys = ["=doc.txt", "Enter"];
for (const [what, step] of steps) {
  test(what, async () => {
    await press(page, ...step);
    keys.push(...step);
    await expect_screen(page, { cwd: folder, keys }, what);
  });
}
