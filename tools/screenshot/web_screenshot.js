// The README's picture of the web edition, doc/web.png: the page in
// Debian's headless chromium, in a window that holds 80 x 25 cells, on
// samples/sample.txt after F2 "pel" Enter and Home, the same session as
// the picture of the terminal. Usage, after tools/web-test:
//     node tools/screenshot/web_screenshot.js
import { join } from "node:path";
import { choose, launch_browser, open_page, press, root } from "../../tests/web/harness.js";

const chromium = await launch_browser();
try {
  const page = await open_page(chromium.browser, { width: 800, height: 530 });
  await choose(page, join(root, "samples/sample.txt"));
  await press(page, "F2", "=pel", "Enter", "Home");
  await page.screenshot({ path: join(root, "doc/web.png") });
} finally {
  await chromium.close();
}
