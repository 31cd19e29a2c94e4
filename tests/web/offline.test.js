// The page without its server: after one visit it loads and runs from what its
// service worker kept, in both modes, and the manifest makes it installable.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  canvasPixels, closeBrowser, differingPixels, launchBrowser, newPage, openProgram, replay, serveSite, settled, siteDir,
  sourceDir, typeKeys,
} from './support.js';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await closeBrowser(browser);
});

test('after one visit of each mode, with the server stopped, the page loads and the program and the log mode run', async () => {
  const site = await serveSite();
  const stopServer = () => {
    if (!site.server.listening) return;
    site.server.close();
    site.server.closeAllConnections();
  };
  try {
    await visitThenGoOffline(site, stopServer);
  } finally {
    stopServer();
  }
});

// Waits until the log mode is ready for a log.
async function openLogMode(page, origin) {
  await page.goto(`${origin}/?mode=log`);
  await page.waitForFunction(() => window.korvalinde.state === 'waiting', { timeout: 20000 });
}

async function visitThenGoOffline(site, stopServer) {
  const page = await newPage(browser);
  await openProgram(page, site.origin);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  await openLogMode(page, site.origin);

  // Every file of the site is kept once both modes were shown, whatever was added to it.
  const files = fs.readdirSync(siteDir).filter((name) => name !== 'sw.js');
  const missing = await page.evaluate(async (names) => {
    const cache = await caches.open('korvalinde-site');
    const found = await Promise.all(names.map((name) => cache.match(new URL(name, location.href).href)));
    return names.filter((name, i) => !found[i]);
  }, files);
  assert.deepEqual(missing, [], 'files the service worker does not keep');

  stopServer();
  await page.goto(site.origin);
  await settled(page);
  assert.equal(differingPixels(await canvasPixels(page), replay({ keys: '' }).screen), 0, 'the title, offline');
  await typeKeys(page, ' jo40aa<Enter>');
  await settled(page);
  assert.equal(differingPixels(await canvasPixels(page), replay({ keys: ' jo40aa<Enter>' }).screen), 0, 'a contact');

  await openLogMode(page, site.origin);
  await (await page.$('#log-file')).uploadFile(path.join(sourceDir, 'examples/sample-log.adi'));
  await page.waitForFunction(() => window.korvalinde.log?.count > 0, { timeout: 20000 });
  assert.ok(await page.$$eval('#log-table tbody tr[aria-rowindex]', (rows) => rows.length) > 0);
  assert.deepEqual(page.errors, []);
}

test('the manifest names the page and its icon, and the page links both and a favicon', async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(siteDir, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.start_url, './');
  assert.equal(manifest.display, 'standalone');
  for (const icon of manifest.icons) assert.ok(fs.existsSync(path.join(siteDir, icon.src)), icon.src);
  assert.ok(manifest.icons.some((icon) => Number(icon.sizes.split('x')[0]) >= 192), 'an icon big enough to install');

  const site = await serveSite();
  try {
    const page = await newPage(browser);
    const missing = [];
    page.on('response', (response) => { if (response.status() >= 400) missing.push(response.url()); });
    await openProgram(page, site.origin);
    const links = await page.$$eval('link[rel=icon], link[rel=manifest]', (elements) => elements.map((link) => link.rel));
    assert.deepEqual(links.sort(), ['icon', 'manifest']);
    const session = await page.createCDPSession();
    const { errors } = await session.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    assert.deepEqual(missing, [], 'no file missing, the favicon neither');
  } finally {
    site.server.close();
  }
});
