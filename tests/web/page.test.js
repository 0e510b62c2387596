// The page itself: the grid's size fits the window within 80 x 25 and
// 132 x 50, and follows it; the keys the PC has are kept from the browser
// and the others are not; the page works from a static server as from a
// file; a file chosen while a document is shown takes its place; keys
// typed while the page reads a file handed to it are the viewer's; a name
// that opens nothing ends with the viewer's refusal; a document too big
// for the table shows the notice; loading shows its progress; the code page
// chooser, the UTF-8 box, the All lines box, the Colour escapes box and the
// Ignore case box show the document again. Each screen is held against the headless machine's.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { choose, drop, expect_screen, launch_browser, open_page, page_screen, press, remove_folder, root, scratch_folder,
  settled, type, write_document } from "./harness.js";

const folder = scratch_folder();
let chromium;

before(async () => {
  chromium = await launch_browser();
});

after(async () => {
  await chromium?.close();
  remove_folder(folder);
});

const doc = write_document(folder, "doc.txt",
  Array.from({ length: 300 }, (_, k) => `line ${k + 1} ${"wide ".repeat(30)}\n`).join(""));

test("the grid fits the window, from 80 x 25 up to 132 x 50", async () => {
  for (const [width, height, columns, rows] of [[500, 300, 80, 25], [4000, 3000, 132, 50]]) {
    const page = await open_page(chromium.browser, { width, height });
    await choose(page, doc);
    const shown = await page_screen(page);
    assert.deepEqual([shown.cells[0].length, shown.cells.length], [columns, rows], `${width} x ${height}`);
    await expect_screen(page, { cwd: folder, keys: ["=doc.txt", "Enter"] }, `${columns} x ${rows}`);
    await page.close();
  }
  const page = await open_page(chromium.browser, { width: 1100, height: 700 });
  const [columns, rows] = await page.evaluate(() => {
    const screen = document.getElementById("screen");
    return [Number(screen.dataset.columns), Number(screen.dataset.rows)];
  });
  assert.ok(columns > 80 && columns < 132 && rows > 25 && rows < 50, `${columns} x ${rows} in 1100 x 700`);
  const box = await page.$eval("#screen", (screen) => screen.getBoundingClientRect().toJSON());
  assert.ok(box.right <= 1100 && box.bottom <= 700, `the grid reaches ${box.right} x ${box.bottom}`);
  await page.close();
});

test("keys of the PC are kept from the browser, the others are not", async () => {
  const page = await open_page(chromium.browser);
  await choose(page, doc);
  await page.evaluate(() => {
    window.kept = [];
    window.addEventListener("keydown", (event) => window.kept.push([event.key, event.defaultPrevented]));
  });
  const pc_keys = ["F1", "F10", "F5", "F3", "ArrowDown", "PageDown", "End", "Home", "Backspace", "Tab", " ", "a"];
  for (const key of pc_keys) {
    await page.keyboard.press(key);
  }
  // F11 and F12, Alt with a letter, Ctrl and Shift with a letter.
  for (const chord of [["F11"], ["F12"], ["Alt", "f"], ["Control", "Shift", "I"]]) {
    for (const key of chord) {
      await page.keyboard.down(key);
    }
    for (const key of [...chord].reverse()) {
      await page.keyboard.up(key);
    }
  }
  const kept = await page.evaluate(() => window.kept);
  assert.deepEqual(kept.slice(0, pc_keys.length), pc_keys.map((key) => [key, true]));
  assert.deepEqual(kept.slice(pc_keys.length).filter(([, prevented]) => prevented), []);
  await page.close();
});

// A keypad key with Num Lock on, as the browser reports it: the digit as
// its key, the keypad as its place.
async function keypad(page, ...digits) {
  const session = await page.createCDPSession();
  for (const digit of digits) {
    const key = { key: digit, code: `Numpad${digit}`, windowsVirtualKeyCode: 96 + Number(digit), location: 3 };
    await session.send("Input.dispatchKeyEvent", { type: "keyDown", text: digit, ...key });
    await session.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
  }
  await session.detach();
  await settled(page);
}

test("the keypad moves the view with Num Lock on and types digits into a prompt", async () => {
  const page = await open_page(chromium.browser);
  await choose(page, doc);
  await keypad(page, "3", "3", "8");
  const keys = ["=doc.txt", "Enter", "NPage", "NPage", "Up"];
  await expect_screen(page, { cwd: folder, keys }, "the keypad's digits move the view");
  await press(page, "F5");
  await keypad(page, "1", "2");
  keys.push("F5", "=12");
  await expect_screen(page, { cwd: folder, keys }, "and go into a prompt");
  await page.close();
});

test("the page works from a static server", async () => {
  // Unbuffered (-u), or the line that names the port stays in Python's
  // buffer while its output is a pipe.
  const server = spawn("python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1", "0"],
    { cwd: join(root, "build-web"), stdio: ["ignore", "pipe", "ignore"] });
  try {
    let said = "";
    while (!/port \d+/.test(said)) {
      const [bytes] = await once(server.stdout, "data");
      said += bytes.toString();
    }
    const port = /port (\d+)/.exec(said)[1];
    const page = await open_page(chromium.browser, { url: `http://127.0.0.1:${port}/pel.html` });
    await choose(page, doc);
    await expect_screen(page, { cwd: folder, keys: ["=doc.txt", "Enter"] }, "served");
    await page.close();
  } finally {
    server.kill();
  }
});

test("a file chosen while a document is shown takes its place", async () => {
  const page = await open_page(chromium.browser);
  await choose(page, doc);
  await press(page, "NPage", "F2", "=wi");
  const other = write_document(folder, "other.txt", "the other document\n");
  await choose(page, other);
  await expect_screen(page, { cwd: folder, args: ["other.txt"] }, "the other document");
  await press(page, "Escape");
  await choose(page, doc);
  await expect_screen(page, { cwd: folder, args: ["doc.txt"] }, "after Esc, the first document again");
  await page.close();
});

test("the page is busy from the moment it is handed a file until the viewer shows it", async () => {
  // A file large enough that the browser takes a while to read it.
  const heavy = write_document(folder, "heavy.txt",
    Array.from({ length: 15000 }, (_, k) => `line ${k + 1} ${"heavy ".repeat(250)}\n`).join(""));
  const page = await open_page(chromium.browser);
  await choose(page, heavy);
  await expect_screen(page, { cwd: folder, keys: ["=heavy.txt", "Enter"] }, "chosen at the prompt");
  await press(page, "End");
  await drop(page, doc);
  await expect_screen(page, { cwd: folder, args: ["doc.txt"] }, "dropped over a document");
  await drop(page, heavy);
  await expect_screen(page, { cwd: folder, args: ["heavy.txt"] }, "dropped over a document");
  await page.close();
});

// The browser's reading of the files handed over (or of their slices)
// waits until the test lets it go on, so that keys can be typed while the page is busy with it.
async function hold_file_reading(page) {
  await page.evaluate(() => {
    const read = Blob.prototype.arrayBuffer;
    window.go_on_reading = null;
    Blob.prototype.arrayBuffer = function () {
      return new Promise((resolve) => {
        window.go_on_reading = () => resolve(read.call(this));
      });
    };
  });
}

// Files chosen, and keys typed while the page reads them; then the page
// reads them on.
async function choose_and_type(page, path, keys) {
  await page.evaluate(() => {
    window.go_on_reading = null;
  });
  const input = await page.$("#files");
  await input.uploadFile(path);
  await page.waitForFunction(() => window.go_on_reading !== null);
  await type(page, ...keys);
  await page.evaluate(() => window.go_on_reading());
  await settled(page);
}

test("keys typed while the page reads a file handed to it are served, in order, by the viewer that shows it", async () => {
  const page = await open_page(chromium.browser);
  await hold_file_reading(page);
  const typed = ["NPage", "F5", "=50", "Enter", "Down"];
  await choose_and_type(page, doc, typed);
  await expect_screen(page, { cwd: folder, keys: ["=doc.txt", "Enter", ...typed] }, "chosen at the prompt");
  const other = write_document(folder, "other.txt", Array.from({ length: 90 }, (_, k) => `other ${k + 1}\n`).join(""));
  await choose_and_type(page, other, ["End", "Up"]);
  await expect_screen(page, { cwd: folder, args: ["other.txt"], keys: ["End", "Up"] }, "chosen over a document");
  await page.close();
});

test("a typed name that opens nothing ends with the refusal", async () => {
  const page = await open_page(chromium.browser);
  await press(page, "=nothing.txt", "Enter");
  await expect_screen(page, { cwd: folder, keys: ["=nothing.txt", "Enter"] }, "File not found.");
  assert.ok(await page.evaluate(() => document.body.classList.contains("ended")));
  await page.close();
});

test("a document of more lines than the table holds shows the notice", async () => {
  const page = await open_page(chromium.browser);
  const big = write_document(folder, "big.txt", Array.from({ length: 16050 }, (_, k) => `${k + 1}\n`).join(""));
  await choose(page, big);
  await expect_screen(page, { cwd: folder, keys: ["=big.txt", "Enter"] }, "File too big");
  await press(page, "Space", "End");
  await expect_screen(page, { cwd: folder, keys: ["=big.txt", "Enter", "Space", "End"] }, "the end");
  await page.close();
});

test("loading shows its progress, and keys typed meanwhile are served after it", async () => {
  const page = await open_page(chromium.browser);
  // 300 lines, then 16 MB of control bytes, which make no line of their own.
  const lines = Array.from({ length: 300 }, (_, k) => `line ${k + 1}\n`).join("");
  const long = write_document(folder, "long.txt", Buffer.concat([Buffer.from(lines), Buffer.alloc(16e6, 1)]));
  await page.evaluate(() => {
    // The page's clock gains 2 ms at each reading, so that the loader's
    // progress shows (every 50 ms) however fast this machine reads.
    const now = performance.now.bind(performance);
    let gained = 0;
    performance.now = () => now() + (gained += 2);
    window.progress = [];
    const show = Module.pelShow;
    Module.pelShow = (...shown) => {
      show(...shown);
      if (shown.at(-1) === "busy") {
        const rows = document.getElementById("screen").children;
        window.progress.push([...rows[rows.length - 1].children].map((cell) => cell.textContent).join(""));
      }
    };
  });
  const input = await page.$("#files");
  await input.uploadFile(long);
  await page.waitForFunction(() => window.progress.some((row) => row.includes(" bytes of ")));
  await page.keyboard.press("PageDown");
  await settled(page);
  const read = (await page.evaluate(() => window.progress))
    .map((row) => /PEL 1\.0 {2}Full-screen viewer of text files +(\d+) bytes of (\d+) read\./.exec(row))
    .filter((match) => match !== null)
    .map((match) => [Number(match[1]), Number(match[2])]);
  assert.ok(read.some(([bytes, total]) => bytes > 0 && bytes < total), `progress lines: ${JSON.stringify(read)}`);
  await expect_screen(page, { cwd: folder, keys: ["=long.txt", "Enter", "NPage"] }, "after loading");
  await page.close();
});

test("a code page chosen on the page shows the document in it", async () => {
  const page = await open_page(chromium.browser);
  // "Privet" in Cyrillic, in code page 866.
  const russian = write_document(folder, "russian.txt", Buffer.from([0x8f, 0xe0, 0xa8, 0xa2, 0xa5, 0xe2, 0x0a]));
  await choose(page, russian);
  await page.select("#code-page", "866");
  await page.waitForFunction(() => document.querySelector("#screen .row").textContent.includes("CP866"));
  await settled(page);
  await expect_screen(page, { cwd: folder, args: ["russian.txt"], code_page: 866 }, "code page 866");
  assert.equal(await page.$eval("#screen", (screen) => screen.children[2].textContent.trim()), "\u041f\u0440\u0438\u0432\u0435\u0442");
  await page.close();
});

test("the UTF-8 box reads the document and its dropped name as UTF-8", async () => {
  const page = await open_page(chromium.browser);
  const french = write_document(folder, "café.txt", "Déjà vu, “voilà”\n");
  await choose(page, french);
  await page.click("#utf8");
  await page.waitForFunction(() => document.querySelector("#screen").children[2].textContent.includes("Déjà"));
  await settled(page);
  await expect_screen(page, { cwd: folder, args: ["-u", "café.txt"] }, "UTF-8");
  assert.match(await page.$eval("#screen", (screen) => screen.children[0].textContent), /^CAFé\.TXT /);
  assert.equal(await page.$eval("#screen", (screen) => screen.children[2].textContent.trim()), 'Déjà vu, "voilà"');
  await page.close();
});

test("the All lines box reads every line of a document longer than the table", async () => {
  const page = await open_page(chromium.browser);
  const lines = Array.from({ length: 20000 }, (_, k) => `line ${k + 1}\n`).join("");
  const long = write_document(folder, "long.txt", lines);
  await choose(page, long);
  await page.click("#large");
  await page.waitForFunction(() => document.querySelector("#screen").children[0].textContent.includes("of 20000"));
  await settled(page);
  await expect_screen(page, { cwd: folder, args: ["-L", "long.txt"] }, "all lines");
  await page.close();
});

test("the Colour escapes box shows the colours of a coloured document's escapes", async () => {
  const page = await open_page(chromium.browser);
  const log = write_document(folder, "log.txt",
    "\x1b[33mcommit 4f2a\x1b[m\n\x1b[31m-old\x1b[m\n\x1b[32m+new\x1b[m \x1b]8;;http://example.org/\x1b\\link\x1b]8;;\x1b\\\n");
  await choose(page, log);
  await page.click("#colours");
  await page.waitForFunction(() => document.querySelector("#screen").children[4].textContent.startsWith("+new link"));
  await settled(page);
  await expect_screen(page, { cwd: folder, args: ["-R", "log.txt"] }, "colour escapes");
  await page.close();
});

test("the Ignore case box lets a search without capitals find capitals", async () => {
  const page = await open_page(chromium.browser);
  const lines = Array.from({ length: 300 }, (_, k) => `line ${k + 1}\n`);
  lines[99] = "export HISTFILE=~/.history\n";
  lines[199] = "the histfile is read at start\n";
  const shell = write_document(folder, "shell.txt", lines.join(""));
  await choose(page, shell);
  await page.click("#ignore-case");
  // Typed while the page shows the document again: the new viewer serves them.
  await type(page, "F2", "=histfile", "Enter");
  await page.waitForFunction(() => document.querySelector("#screen").textContent.includes("HISTFILE"));
  await settled(page);
  await expect_screen(page, { cwd: folder, args: ["-i", "shell.txt"], keys: ["F2", "=histfile", "Enter"] }, "ignore case");
  await page.close();
});

async function grid_size(page) {
  return page.$eval("#screen", (screen) => `${screen.dataset.columns} x ${screen.dataset.rows}`);
}

// A new window size, once the page has followed it: the grid takes another
// size, or, where `kept`, the screen keeps its size for now.
async function resize(page, width, height, { kept = false } = {}) {
  const before = await grid_size(page);
  await page.setViewport({ width, height });
  if (!kept) {
    await page.waitForFunction((size) => {
      const screen = document.getElementById("screen");
      return `${screen.dataset.columns} x ${screen.dataset.rows}` !== size;
    }, {}, before);
  }
  await settled(page);
  const box = await page.$eval("#screen", (screen) => screen.getBoundingClientRect().toJSON());
  return { before, after: await grid_size(page), fits: box.right <= width && box.bottom <= height };
}

test("the grid follows the window's size, as the viewer follows a terminal's", async () => {
  const page = await open_page(chromium.browser, { width: 1000, height: 640 });
  await choose(page, doc);
  const keys = ["=doc.txt", "Enter", "F5", "=40", "Enter", "F2", "=wide", "Enter", "F3", "Down", "Right"];
  await press(page, ...keys.slice(2));
  for (const [width, height] of [[1400, 1000], [1200, 760], [500, 300]]) {
    const { after, fits } = await resize(page, width, height);
    assert.ok(fits || after === "80 x 25", `${after} in ${width} x ${height}`);
    await expect_screen(page, { cwd: folder, keys }, `at ${width} x ${height}`);
  }
  // During a prompt the screen keeps its size until the prompt has ended.
  await press(page, "F5", "=3");
  keys.push("F5", "=3");
  const { before, after } = await resize(page, 1100, 700, { kept: true });
  assert.equal(after, before);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 100))));
  assert.equal(await grid_size(page), before);
  await press(page, "=0", "Enter");
  keys.push("=0", "Enter");
  await page.waitForFunction((size) => {
    const screen = document.getElementById("screen");
    return `${screen.dataset.columns} x ${screen.dataset.rows}` !== size;
  }, {}, before);
  await settled(page);
  await expect_screen(page, { cwd: folder, keys }, "after the prompt, at 1100 x 700");
  await page.close();
});
