// Takes docs/web-phone.png and docs/web-phone-log.png: the web page on a phone
// (390 x 844, touch) after a contact typed on its key line, and the log mode's table
// there with the sample log.
//
//   node tools/web-phone-screenshots.mjs      (after scripts/test-web.sh or `npm ci` in tests/web)

import path from 'node:path';

import { closeBrowser, launchBrowser, newPage, openProgram, settled, serveSite, sourceDir } from '../tests/web/support.js';

const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };

const site = await serveSite();
const browser = await launchBrowser();
try {
  const page = await newPage(browser);
  await page.setViewport(PHONE);
  await openProgram(page, site.origin);
  await page.tap('#key-input');
  await page.type('#key-input', ' jo40aa');
  await page.tap('#key-buttons [data-key="Enter"]');
  await settled(page);
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: path.join(sourceDir, 'docs/web-phone.png') });

  await page.goto(`${site.origin}/?mode=log`);
  await page.waitForFunction(() => window.korvalinde.state === 'waiting', { timeout: 20000 });
  await (await page.$('#log-file')).uploadFile(path.join(sourceDir, 'examples/sample-log.adi'));
  await page.waitForFunction(() => window.korvalinde.log?.count > 0, { timeout: 20000 });
  await page.$eval('#log', (section) => section.scrollIntoView());
  await page.screenshot({ path: path.join(sourceDir, 'docs/web-phone-log.png') });
} finally {
  await closeBrowser(browser);
  site.server.close();
}
