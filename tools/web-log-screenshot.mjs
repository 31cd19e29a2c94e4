// Takes docs/web-log.png: the web page's log mode with the sample log, sorted by
// distance.
//
//   node tools/web-log-screenshot.mjs      (after scripts/test-web.sh or `npm ci` in tests/web)

import path from 'node:path';

import { closeBrowser, launchBrowser, newPage, serveSite, sourceDir } from '../tests/web/support.js';

const site = await serveSite();
const browser = await launchBrowser();
try {
  const page = await newPage(browser);
  await page.setViewport({ width: 1500, height: 900 });
  await page.goto(`${site.origin}/?mode=log`);
  await page.waitForFunction(() => window.korvalinde.state === 'waiting');
  const input = await page.$('#log-file');
  await input.uploadFile(path.join(sourceDir, 'examples/sample-log.adi'));
  await page.waitForFunction(() => window.korvalinde.log !== null && window.korvalinde.state === 'waiting');
  await page.$$eval('#log-table th button', (buttons) => buttons.find((button) => button.textContent === 'km').click());
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: path.join(sourceDir, 'docs/web-log.png') });
} finally {
  await closeBrowser(browser);
  site.server.close();
}
