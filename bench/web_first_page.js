// The web edition's figures, in Debian's headless chromium: how long the
// first page of a document of 16000 lines a 2 MB (or of as many more as
// make the megabytes asked for) takes to show after the file is handed to
// the page, and how long until the whole document is
// loaded, each the median of several runs; and the size of the page's
// script, the program's binary code inside it. Not part of tools/test.
//
// Usage: node bench/web_first_page.js [RUNS] [MEGABYTES]  (after
// tools/web-test, which builds the page and installs the browser driver;
// 2 MB unless told)
import { statSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { launch_browser, open_page, remove_folder, root, scratch_folder, write_document } from "../tests/web/harness.js";

const runs = Number(process.argv[2] ?? 7);
const lines_count = 8000 * Number(process.argv[3] ?? 2);

// Every line holds the word the benchmarks of the terminal look for, and
// is as long as makes 8000 lines a megabyte.
function document_text() {
  const lines = [];
  for (let k = 1; k <= lines_count; ++k) {
    const start = `line ${k} needle `;
    lines.push(start + "x".repeat(130 - start.length));
  }
  return `${lines.join("\n")}\n`;
}

// One run: the file, chosen from the disc as a user chooses it, dropped
// onto the page at its file-name prompt; the times, from the drop, of the
// first frame that shows the first page and of the moment the program
// waits for a key with the whole document read.
async function one_run(browser, path) {
  const page = await open_page(browser, { width: 1000, height: 640 });
  const chooser = await page.evaluateHandle(() => document.body.appendChild(document.createElement("input")));
  await chooser.evaluate((input) => { input.type = "file"; });
  await chooser.uploadFile(path);
  const times = await chooser.evaluate(async (input) => {
    const screen = document.getElementById("screen");
    const row_text = (r) => [...screen.children[r].children].map((cell) => cell.textContent).join("");
    const file = input.files[0];
    input.remove();
    const transfer = new DataTransfer();
    transfer.items.add(file);
    const shown = new Promise((resolve) => {
      const look = () => (row_text(2).startsWith("line 1 needle") ? resolve(performance.now()) :
        requestAnimationFrame(look));
      requestAnimationFrame(look);
    });
    const loaded = new Promise((resolve) => {
      new MutationObserver(() => {
        if (screen.dataset.state === "waiting key") {
          resolve(performance.now());
        }
      }).observe(screen, { attributes: true, attributeFilter: ["data-state"] });
    });
    const start = performance.now();
    screen.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    return { first_page: (await shown) - start, loaded: (await loaded) - start };
  });
  await page.close();
  return times;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const text = document_text();
const folder = scratch_folder();
const path = write_document(folder, "big.txt", text);
const chromium = await launch_browser();
const results = [];
for (let i = 0; i < runs; ++i) {
  results.push(await one_run(chromium.browser, path));
}
await chromium.close();
remove_folder(folder);

const script = join(root, "build-web/pel.js");
const binary = /base64,([A-Za-z0-9+/=]+)/.exec(readFileSync(script, "latin1"));
const wasm_bytes = binary ? Buffer.from(binary[1], "base64").length : 0;
console.log(`document: ${text.length} bytes, ${lines_count} lines; ${runs} runs`);
console.log(`first page shown: ${median(results.map((r) => r.first_page)).toFixed(1)} ms (target 150 ms)`);
console.log(`whole document loaded: ${median(results.map((r) => r.loaded)).toFixed(1)} ms`);
console.log(`pel.js: ${statSync(script).size} bytes, the program's ${wasm_bytes} bytes of binary code inside it ` +
  "(target 1048576 bytes)");
