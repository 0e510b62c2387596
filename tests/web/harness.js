// The browser harness: build-web/pel.html in Debian's chromium, headless,
// driven through its DevTools protocol, and the page's grid read back as
// PC cells, so that a test compares whole screens, colours included, with
// the screen the headless machine draws for the same session
// (build/pel_headless_screen), as the end-to-end suite does for the
// terminal. The glyphs and colours are written out here on their own, so
// that a wrong entry in the page's tables shows as a wrong cell.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const page_url = pathToFileURL(join(root, "build-web/pel.html")).href;
const headless_screen_tool = join(root, "build/pel_headless_screen");
// The headless machine reads pel's variables as pel does, the page none:
// the machine runs without them, whatever environment the tests start in.
const headless_environment = Object.fromEntries(Object.entries(process.env)
  .filter(([name]) => !["PEL_OPTIONS", "PEL_CODEPAGE", "NO_COLOR", "COLORTERM"].includes(name)));

// The IBM PC's glyphs for the control bytes; the rest from Python's codec
// of the code page. Byte 0 and the no-break space show as blanks.
const low_glyphs = " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" +
  "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc";
const glyph_tables = new Map();
export function glyphs_of(code_page) {
  if (!glyph_tables.has(code_page)) {
    const high = execFileSync("python3", ["-c",
      `import sys; sys.stdout.buffer.write(bytes(range(128, 256)).decode('cp${code_page}').encode())`]).toString();
    glyph_tables.set(code_page, [...low_glyphs, ...Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i)),
      "\u2302", ...[...high].map((glyph) => (glyph === "\u00a0" ? " " : glyph))]);
  }
  return glyph_tables.get(code_page);
}

// The PC's sixteen colours as the page must show them.
const palette = ["#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
  "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"];
const colour_of_rgb = new Map(palette.map((hex, colour) => {
  const [r, g, b] = [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
  return [`rgb(${r}, ${g}, ${b})`, colour];
}));

// Key names as tmux and pel_headless_screen spell them, and as the
// browser's keyboard does.
const browser_keys = {
  Escape: "Escape", Enter: "Enter", BSpace: "Backspace", Tab: "Tab", Space: " ", Home: "Home", End: "End",
  PPage: "PageUp", NPage: "PageDown", Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight",
  F1: "F1", F2: "F2", F3: "F3", F4: "F4", F5: "F5", F6: "F6", F7: "F7", F8: "F8", F9: "F9", F10: "F10",
};

// A scratch folder for the documents of one test file, removed at the end.
export function scratch_folder() {
  return mkdtempSync(join(tmpdir(), "pel-web-"));
}

export function write_document(folder, name, content) {
  const path = join(folder, name);
  writeFileSync(path, content);
  return path;
}

export function remove_folder(folder) {
  rmSync(folder, { recursive: true, force: true });
}

function chromium_path() {
  if (process.env.PEL_CHROMIUM) {
    return process.env.PEL_CHROMIUM;
  }
  return execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
}

// Debian's chromium, headless, in a profile of its own. It is told to make
// no connection of its own; as root it runs only without its sandbox.
export async function launch_browser() {
  const profile = mkdtempSync(join(tmpdir(), "pel-chromium-"));
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--font-render-hinting=none"];
  if (process.getuid?.() === 0) {
    args.push("--no-sandbox");
  }
  const browser = await puppeteer.launch({ executablePath: chromium_path(), headless: true, pipe: true, args,
    userDataDir: profile });
  return {
    browser,
    async close() {
      await browser.close();
      remove_folder(profile);
    },
  };
}

// The page in a window of the given size (CSS pixels, `scale` device
// pixels to one), once the program waits at the file-name prompt.
export async function open_page(browser, { width = 1000, height = 640, scale = 1, url = page_url } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale });
  await page.goto(url);
  await settled(page);
  return page;
}

// The page on a phone: a window of its size in CSS pixels, three device
// pixels to one, with a touch screen.
export async function open_phone_page(browser, { width = 390, height = 844, scale = 3 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  await page.goto(page_url);
  await settled(page);
  return page;
}

// Until the program waits for the user or has ended.
export async function settled(page) {
  await page.waitForFunction(() => {
    const state = document.getElementById("screen").dataset.state;
    return state !== "starting" && state !== "busy";
  }, { timeout: 20000 });
}

// Keys as pel_headless_screen takes them: a key name, or "=" and text;
// `type` gives them to the page, `press` waits for the program too.
export async function type(page, ...keys) {
  for (const key of keys) {
    if (key.startsWith("=")) {
      await page.keyboard.type(key.slice(1));
    } else {
      await page.keyboard.press(browser_keys[key] ?? key);
    }
  }
}

export async function press(page, ...keys) {
  await type(page, ...keys);
  await settled(page);
}

// Files chosen with the page's file picker.
export async function choose(page, ...paths) {
  const input = await page.$("#files");
  await input.uploadFile(...paths);
  await settled(page);
}

// Files dropped onto the page, as a drag from the desktop delivers them.
export async function drop(page, ...paths) {
  const files = paths.map((path) => ({ name: basename(path), bytes: [...readFileSync(path)] }));
  await page.evaluate((dropped) => {
    const transfer = new DataTransfer();
    for (const { name, bytes } of dropped) {
      transfer.items.add(new File([new Uint8Array(bytes)], name));
    }
    document.getElementById("screen").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true,
      cancelable: true }));
  }, files);
  await settled(page);
}

// The page's grid as cells [glyph, foreground, background], the cursor
// [row, column, shown] and the program's state.
export async function page_screen(page) {
  const shown = await page.evaluate(() => {
    const screen = document.getElementById("screen");
    let cursor = null;
    const cells = [...screen.querySelectorAll(".row")].map((row, r) => [...row.children].map((cell, c) => {
      if (cell.classList.contains("cursor")) {
        cursor = [r, c];
      }
      const style = getComputedStyle(cell);
      return [cell.textContent, style.color, style.backgroundColor];
    }));
    return { cells, cursor, state: screen.dataset.state };
  });
  return {
    cells: shown.cells.map((row) => row.map(([glyph, fg, bg]) => [glyph, colour_of_rgb.get(fg) ?? fg,
      colour_of_rgb.get(bg) ?? bg])),
    cursor: shown.cursor === null ? [0, 0, false] : [...shown.cursor, true],
    state: shown.state,
  };
}

// The screen the headless machine draws for the same session: the same
// size, folder, keys and arguments.
export function headless_screen({ columns, rows, keys = [], args = [], cwd, code_page = 437 }) {
  const options = ["--code-page", String(code_page)];
  const output = execFileSync(headless_screen_tool, [String(columns), String(rows), ...options, ...keys, "--", ...args],
    { cwd, env: headless_environment }).toString();
  const lines = output.split("\n");
  const [, height] = lines[0].split(" ").map(Number);
  const [, row, column, visible] = lines[1].split(" ");
  const cells = lines.slice(2, 2 + height).map((line) => line.split(" ").map((hex) => {
    const word = parseInt(hex, 16);
    return [glyphs_of(code_page)[word & 0xff], (word >> 8) & 0x0f, word >> 12];
  }));
  const state = lines[2 + height];
  return {
    cells,
    cursor: [Number(row), Number(column), visible === "1"],
    state: state.startsWith("ended") ? "ended" : state,
  };
}

function row_text(screen, r) {
  return screen.cells[r].map(([glyph]) => glyph).join("");
}

// What differs between two screens, as lines to print.
export function differences(want, got) {
  if (want.cells.length !== got.cells.length || want.cells[0].length !== got.cells[0].length) {
    return [`sizes: want ${want.cells.length}x${want.cells[0].length}, got ${got.cells.length}x${got.cells[0].length}`];
  }
  const found = [];
  want.cells.forEach((row, r) => {
    const wrong = row.map((_, c) => c).filter((c) => row[c].join() !== got.cells[r][c].join());
    if (wrong.length > 0) {
      const c = wrong[0];
      found.push(`row ${r} (${wrong.length} cells, first at column ${c}: want ${JSON.stringify(row[c])}, ` +
        `got ${JSON.stringify(got.cells[r][c])})`, `  want |${row_text(want, r)}|`, `  got  |${row_text(got, r)}|`);
    }
  });
  if (want.cursor[2] !== got.cursor[2] || (want.cursor[2] && want.cursor.join() !== got.cursor.join())) {
    found.push(`cursor: want ${want.cursor}, got ${got.cursor}`);
  }
  if (want.state !== got.state) {
    found.push(`state: want ${want.state}, got ${got.state}`);
  }
  return found;
}

// The page's screen is the headless machine's for the session.
export async function expect_screen(page, session, what) {
  const got = await page_screen(page);
  const want = headless_screen({ ...session, columns: got.cells[0].length, rows: got.cells.length });
  const found = differences(want, got);
  if (found.length > 0) {
    throw new Error(`${what}: the page differs from the headless machine\n${found.join("\n")}`);
  }
  return got;
}

// The middle of a cell of the page's grid, in the window's CSS pixels.
export async function cell_point(page, row, column) {
  return page.$eval("#screen", (screen, r, c) => {
    const box = screen.getBoundingClientRect();
    const rows = Number(screen.dataset.rows);
    const columns = Number(screen.dataset.columns);
    return { x: box.left + (c + 0.5) * (box.width / columns), y: box.top + (r + 0.5) * (box.height / rows) };
  }, row, column);
}

// The middle of the cell `offset` cells into the first `text` on a row of
// the page's screen (the bottom row for -1).
export async function text_point(page, row, text, offset = 0) {
  const { cells } = await page_screen(page);
  const r = row < 0 ? cells.length + row : row;
  const column = cells[r].map(([glyph]) => glyph).join("").indexOf(text);
  if (column < 0) {
    throw new Error(`no "${text}" on row ${r}`);
  }
  return cell_point(page, r, column + offset);
}

// The pixels of a part of the window as the device shows it: each pixel's
// brightest channel, row by row, in the device's pixels.
export async function device_pixels(page, { x, y, width, height }) {
  const png = await page.screenshot({ clip: { x, y, width, height }, encoding: "base64" });
  return page.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const rgba = context.getImageData(0, 0, image.width, image.height).data;
    const rows = [];
    for (let r = 0; r < image.height; ++r) {
      const row = [];
      for (let c = 0; c < image.width; ++c) {
        const at = (r * image.width + c) * 4;
        row.push(Math.max(rgba[at], rgba[at + 1], rgba[at + 2]));
      }
      rows.push(row);
    }
    return rows;
  }, png);
}
