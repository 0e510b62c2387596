// The mouse and touch in the page, each screen held against the headless
// machine's for the keys they stand for: wheel notches, clicks on the
// legend, the range field and the help panel's key names; on a phone
// (emulated, with a touch screen) the 80 x 25 screen scaled to the
// window's width without a seam between box-drawing cells, swipes, taps
// on the legend and on the keys under the screen, and the device's
// keyboard typing into the F2 and F5 prompts.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { cell_point, choose, device_pixels, expect_screen, launch_browser, open_page, open_phone_page, press,
  remove_folder, root, scratch_folder, settled, text_point, write_document } from "./harness.js";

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
  Array.from({ length: 200 }, (_, k) => `line ${k + 1}${k === 120 ? " needle" : ""}\n`).join(""));

// A session on doc.txt, as the headless machine is given it.
function session(keys) {
  return { cwd: folder, keys: ["=doc.txt", "Enter", ...keys] };
}

function repeat(key, times) {
  return Array(times).fill(key);
}

async function wheel(page, deltaY) {
  await page.mouse.wheel({ deltaY });
  await settled(page);
}

async function click(page, point) {
  await page.mouse.click(point.x, point.y);
  await settled(page);
}

test("a notch of the wheel scrolls three lines, one with Shift; a touchpad's steps add up", async () => {
  const page = await open_page(chromium.browser);
  await choose(page, doc);
  const middle = await cell_point(page, 10, 40);
  await page.mouse.move(middle.x, middle.y);
  const keys = [];
  for (const [what, deltaY, shift, pressed] of [
    ["a notch down", 100, false, repeat("Down", 3)],
    ["two notches in one event", 240, false, repeat("Down", 6)],
    ["a notch up", -100, false, repeat("Up", 3)],
    ["a notch down with Shift", 100, true, ["Down"]],
    ["a small notch, as some wheels give", 53, false, repeat("Down", 3)],
  ]) {
    if (shift) {
      await page.keyboard.down("Shift");
    }
    await wheel(page, deltaY);
    if (shift) {
      await page.keyboard.up("Shift");
    }
    keys.push(...pressed);
    await expect_screen(page, session(keys), what);
  }
  for (let step = 0; step < 4; ++step) {
    await wheel(page, 25);
  }
  keys.push(...repeat("Down", 3));
  await expect_screen(page, session(keys), "four touchpad steps of a quarter notch");
  assert.equal(await page.$eval("#keys", (keys) => getComputedStyle(keys).display), "none",
    "no keys under the screen in a wide window with a mouse");
  await page.close();
});

test("a click on a key's name presses it: the legend, the range field, the help panel", async () => {
  const page = await open_page(chromium.browser);
  await choose(page, doc);
  const keys = [];
  for (const [what, row, text, offset, pressed] of [
    ["PgDn on the legend", -1, "PgDn", 1, ["NPage"]],
    ["End", -1, "End", 0, ["End"]],
    ["Home", -1, "Home", 3, ["Home"]],
    ["F1: Help", -1, "Help", 2, ["F1"]],
    ["F10 on the help panel", 17, "F10", 1, ["F10"]],
    ["F1 again", -1, "F1:", 0, ["F1"]],
    ["PgDn on the help panel", 6, "PgDn", 0, ["NPage"]],
    ["the range field is F5", 0, "Lines", 2, ["F5"]],
  ]) {
    await click(page, await text_point(page, row, text, offset));
    keys.push(...pressed);
    await expect_screen(page, session(keys), what);
  }
  await press(page, "=150", "Enter");
  keys.push("=150", "Enter");
  await expect_screen(page, session(keys), "the line typed at F5");
  await click(page, await text_point(page, 5, "line", 1));
  await expect_screen(page, session(keys), "a click on the document's text is no key");
  await click(page, await text_point(page, -1, "exit", 1));
  keys.push("Escape");
  await expect_screen(page, session(keys), "Esc: exit ends the viewer");
  await page.close();
});

// The brightest channel of every device pixel across a stretch of cells
// never changes along a frame's line: each pixel row across a horizontal
// line (each pixel column down a vertical one) is one value.
async function expect_joined(page, from, to, across, what) {
  const first = await cell_point(page, ...from);
  const last = await cell_point(page, ...to);
  const cell = await page.$eval("#screen", (screen) => {
    const box = screen.getBoundingClientRect();
    return { width: box.width / Number(screen.dataset.columns), height: box.height / Number(screen.dataset.rows) };
  });
  const pixels = await device_pixels(page, { x: first.x - cell.width / 2, y: first.y - cell.height / 2,
    width: last.x - first.x + cell.width, height: last.y - first.y + cell.height });
  const lines = across ? pixels : pixels[0].map((_, x) => pixels.map((row) => row[x]));
  // The clip's outermost pixels may be resampled; the seams lie inside.
  const inner = lines.slice(1, -1).map((line) => line.slice(1, -1));
  const spread = Math.max(...inner.map((line) => Math.max(...line) - Math.min(...line)));
  assert.ok(inner.some((line) => Math.max(...line) > 100), `${what}: the line shows`);
  assert.ok(spread <= 4, `${what}: a seam, ${spread} levels of brightness along the line`);
}

// Device pixels to one CSS pixel, as screens have them.
const ratios = [1, 1.25, 1.5, 2, 3];

test("on a phone the 80 x 25 screen fills the window's width, its frames without seams", async () => {
  // At one device pixel to one, 80 columns on a phone are 4 pixels a cell,
  // too few for a frame's line to show.
  const phones = [[360, 740, 2], [430, 932, 3], ...ratios.filter((scale) => scale > 1).map((scale) => [390, 844, scale])];
  for (const [width, height, scale] of phones) {
    const page = await open_phone_page(chromium.browser, { width, height, scale });
    await choose(page, join(root, "samples/sample.txt"));
    const shown = await expect_screen(page, { cwd: join(root, "samples"), keys: ["=sample.txt", "Enter"] },
      `${width} x ${height}`);
    assert.deepEqual([shown.cells[0].length, shown.cells.length], [80, 25]);
    const box = await page.$eval("#screen", (screen) => screen.getBoundingClientRect().toJSON());
    const cell = box.width / 80;
    // Whole device pixels a cell leave less than one of them a column unused.
    assert.ok(box.left >= 0 && box.right <= width && box.right > width - 4 - 80 / scale, `the screen spans ` +
      `${box.left} to ${box.right} of ${width}`);
    assert.ok(Number.isInteger(Math.round(cell * scale * 1e6) / 1e6), `a cell is ${cell * scale} device pixels wide`);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), width, "nothing wider than the window");
    await expect_joined(page, [1, 0], [1, 79], true, `the upper rule at ${scale}`);
    await expect_joined(page, [2, 1], [2, 40], true, `a box's upper edge at ${scale}`);
    await expect_joined(page, [3, 0], [5, 0], false, `a box's left edge at ${scale}`);
    await page.close();
  }
});

test("in a window with room, the cells are whole device pixels and the frames join at every ratio", async () => {
  for (const scale of ratios) {
    const page = await open_page(chromium.browser, { width: 1000, height: 640, scale });
    await choose(page, join(root, "samples/sample.txt"));
    await expect_screen(page, { cwd: join(root, "samples"), keys: ["=sample.txt", "Enter"] }, `at ${scale}`);
    const box = await page.$eval("#screen", (screen) => screen.getBoundingClientRect().toJSON());
    const [columns, rows] = await page.$eval("#screen", (screen) => [screen.dataset.columns, screen.dataset.rows]);
    for (const [what, size, count] of [["wide", box.width, columns], ["high", box.height, rows]]) {
      const device = (size / count) * scale;
      assert.ok(Math.abs(device - Math.round(device)) < 1e-3, `at ${scale} a cell is ${device} device pixels ${what}`);
    }
    for (const [what, edge] of [["left", box.left], ["top", box.top]]) {
      assert.ok(Math.abs(edge * scale - Math.round(edge * scale)) < 1e-3, `at ${scale} the ${what} edge is at ` +
        `${edge * scale} device pixels`);
    }
    await expect_joined(page, [1, 0], [1, 79], true, `the upper rule at ${scale}`);
    await expect_joined(page, [2, 1], [2, 40], true, `a box's upper edge at ${scale}`);
    await expect_joined(page, [3, 0], [5, 0], false, `a box's left edge at ${scale}`);
    await page.close();
  }
});

async function swipe(page, from, to) {
  const finger = await page.touchscreen.touchStart(from.x, from.y);
  const steps = 8;
  for (let step = 1; step <= steps; ++step) {
    await finger.move(from.x + ((to.x - from.x) * step) / steps, from.y + ((to.y - from.y) * step) / steps);
  }
  await finger.end();
  await settled(page);
}

async function tap(page, point) {
  await page.touchscreen.tap(point.x, point.y);
  await settled(page);
}

async function tap_key(page, name) {
  const button = await page.$(`#keys button[data-key="${name}"]`);
  const box = await button.boundingBox();
  await tap(page, { x: box.x + box.width / 2, y: box.y + box.height / 2 });
}

test("on a phone, swipes scroll by the rows they cover and taps press keys", async () => {
  const page = await open_phone_page(chromium.browser);
  await choose(page, doc);
  assert.notEqual(await page.$eval("#keys", (keys) => getComputedStyle(keys).display), "none", "the keys show");
  const keys = [];
  for (const [what, from, to, pressed] of [
    ["a finger up by five rows and a half scrolls five lines down", [15, 40], [9.5, 40], repeat("Down", 5)],
    ["down by two rows scrolls two lines up", [8, 20], [10.2, 20], repeat("Up", 2)],
    ["a swipe sideways scrolls nothing", [8, 10], [8.2, 60], []],
  ]) {
    await swipe(page, await cell_point(page, ...from), await cell_point(page, ...to));
    keys.push(...pressed);
    await expect_screen(page, session(keys), what);
  }
  await tap(page, await text_point(page, -1, "PgDn", 2));
  keys.push("NPage");
  await expect_screen(page, session(keys), "a tap on PgDn in the legend");
  await tap(page, await text_point(page, 6, "line", 0));
  await expect_screen(page, session(keys), "a tap on the document's text is no key");
  for (const [name, pressed] of [["F1", "F1"], ["End", "End"], ["ArrowUp", "Up"], ["PageUp", "PPage"],
    ["Home", "Home"], ["ArrowDown", "Down"], ["PageDown", "NPage"], ["ArrowRight", "Right"], ["ArrowLeft", "Left"]]) {
    await tap_key(page, name);
    keys.push(pressed);
    await expect_screen(page, session(keys), `the key ${name} under the screen`);
  }
  await tap_key(page, "Escape");
  keys.push("Escape");
  await expect_screen(page, session(keys), "Esc under the screen ends the viewer");
  await page.close();
});

test("on a phone the device's keyboard types into the F2 and F5 prompts", async () => {
  const page = await open_phone_page(chromium.browser);
  await choose(page, doc);
  const typing = () => page.evaluate(() => {
    const field = document.getElementById("typing");
    return { focused: document.activeElement === field, value: field.value, disabled: field.disabled };
  });
  assert.deepEqual(await typing(), { focused: false, value: "", disabled: true }, "no field to type in at first");
  await tap_key(page, "F2");
  assert.equal((await typing()).focused, true, "F2 gives the field the focus");
  // The device's keyboard inserts text into the field, without key events
  // of its own; its Backspace deletes from the field.
  for (const character of "needlx") {
    await page.keyboard.sendCharacter(character);
  }
  await page.keyboard.press("Backspace");
  await page.keyboard.sendCharacter("e");
  await settled(page);
  const keys = ["F2", "=needle"];
  await expect_screen(page, session(keys), "the text typed at F2 through the device's keyboard");
  assert.equal((await typing()).value, "needle");
  await page.keyboard.press("Enter");
  await settled(page);
  keys.push("Enter");
  await expect_screen(page, session(keys), "Enter on the device's keyboard searches");
  assert.deepEqual(await typing(), { focused: false, value: "", disabled: true }, "the field goes with the prompt");
  await tap_key(page, "F5");
  await page.keyboard.sendCharacter("4");
  await page.keyboard.sendCharacter("0");
  await page.keyboard.press("Enter");
  await settled(page);
  keys.push("F5", "=40", "Enter");
  await expect_screen(page, session(keys), "a line number typed at F5");
  await tap(page, await text_point(page, 0, "Lines", 0));
  assert.equal((await typing()).focused, true, "F5 from the range field gives the field the focus too");
  await tap_key(page, "Escape");
  await page.keyboard.sendCharacter("7");
  await settled(page);
  keys.push("F5", "Escape", "=7");
  await expect_screen(page, session(keys), "Esc takes the line back, and the field starts again");
  assert.equal((await typing()).value, "7");
  await page.close();
});

test("a window too narrow for 80 columns scales the screen and shows the keys", async () => {
  const page = await open_page(chromium.browser, { width: 600, height: 700 });
  await choose(page, doc);
  const shown = await expect_screen(page, session([]), "600 x 700");
  assert.deepEqual([shown.cells[0].length, shown.cells.length], [80, 25]);
  const box = await page.$eval("#screen", (screen) => screen.getBoundingClientRect().toJSON());
  assert.ok(box.right <= 600 && box.right > 600 - 4 - 80, `the screen reaches ${box.right}`);
  assert.notEqual(await page.$eval("#keys", (keys) => getComputedStyle(keys).display), "none", "the keys show");
  await page.close();
});
