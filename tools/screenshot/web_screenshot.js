// The README's pictures of the web edition: doc/web.png, the page in
// Debian's headless chromium in a window that holds 80 x 25 cells, and
// doc/web-phone.png, the page on a phone (390 x 844 CSS pixels, two device
// pixels to one, a touch screen) with the keys under the screen; both on
// samples/sample.txt after F2 "pel" Enter and Home, the same session as
// the picture of the terminal. Usage, after tools/web-test:
//     node tools/screenshot/web_screenshot.js
import { join } from "node:path";
import { choose, launch_browser, open_page, open_phone_page, press, root } from "../../tests/web/harness.js";

const chromium = await launch_browser();
try {
  for (const [file, open] of [
    ["doc/web.png", () => open_page(chromium.browser, { width: 824, height: 574 })],
    ["doc/web-phone.png", () => open_phone_page(chromium.browser, { scale: 2 })],
  ]) {
    const page = await open();
    await choose(page, join(root, "samples/sample.txt"));
    await press(page, "F2", "=pel", "Enter", "Home");
    await page.screenshot({ path: join(root, file) });
    await page.close();
  }
} finally {
  await chromium.close();
}
