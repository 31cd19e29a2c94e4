// Takes docs/web-page.png: the web page in headless Chromium after three contacts.
//
//   node tools/web-screenshot.mjs      (after scripts/test-web.sh or `npm ci` in tests/web)

import path from 'node:path';

import { closeBrowser, launchBrowser, newPage, openProgram, settled, serveSite, sourceDir, typeKeys } from '../tests/web/support.js';

const site = await serveSite();
const browser = await launchBrowser();
try {
  const page = await newPage(browser);
  await page.setViewport({ width: 1000, height: 800 });
  await openProgram(page, site.origin);
  await typeKeys(page, ' jo40aa<Enter>Jio91vl<Enter>Jkm72kd<Enter>');
  await settled(page);
  // The screen without the focus ring a click leaves.
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: path.join(sourceDir, 'docs/web-page.png'), fullPage: true });
} finally {
  await closeBrowser(browser);
  site.server.close();
}
