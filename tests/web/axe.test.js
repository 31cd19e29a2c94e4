// axe-core in the page: no violation of WCAG 2.1 A and AA in the map mode, the log
// mode with the sample log, the page after the program ended, and with the errors and
// warnings the page shows.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { newPage, openProgram, settled, sourceDir, typeKeys, useSiteAndBrowser } from './support.js';

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const env = useSiteAndBrowser(before, after);

// The violations axe finds in the page as it stands, one line each.
async function violations(page) {
  await page.evaluate(axeSource);
  const results = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
  }));
  return results.violations.map((violation) =>
    `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target.join(' ')).join(', ')})`);
}

for (const [viewport, what] of [[{ width: 1100, height: 1100 }, 'a wide screen'],
  [{ width: 390, height: 844, isMobile: true, hasTouch: true }, 'a phone']]) {
  test(`on ${what}: the map mode, the page after the end, the log mode with the sample log and with a file that is no log`, async () => {
    const page = await newPage(env.browser);
    await page.setViewport(viewport);
    await openProgram(page, env.site.origin);
    await typeKeys(page, ' jo40aa<Enter>');
    await settled(page);
    assert.deepEqual(await violations(page), [], 'the map mode');

    await typeKeys(page, 'NN');
    assert.equal((await settled(page)).state, 'ended');
    assert.deepEqual(await violations(page), [], 'after the end');

    await page.goto(`${env.site.origin}/?mode=log`);
    await page.waitForFunction(() => window.korvalinde.state === 'waiting', { timeout: 20000 });
    await (await page.$('#log-file')).uploadFile(path.join(sourceDir, 'examples/sample-log.adi'));
    await page.waitForFunction(() => window.korvalinde.log?.count > 0, { timeout: 20000 });
    assert.deepEqual(await violations(page), [], 'the log mode');

    // A file that is no log: its error in place of the table.
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalinde-axe-'));
    const file = path.join(scratch, 'notes.adi');
    fs.writeFileSync(file, 'Contacts of the weekend, to be typed in\n');
    await (await page.$('#log-file')).uploadFile(file);
    await page.waitForFunction(() => window.korvalinde.log?.error, { timeout: 20000 });
    fs.rmSync(scratch, { recursive: true, force: true });
    assert.deepEqual(await violations(page), [], 'the log mode with an error');
  });

  test(`on ${what}: a STATION.DAT chosen that the program reads otherwise, and the form's error`, async () => {
    const page = await newPage(env.browser);
    await page.setViewport(viewport);
    await openProgram(page, env.site.origin);
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalinde-axe-'));
    const file = path.join(scratch, 'STATION.DAT');
    fs.writeFileSync(file, 'DL0ABC\nHANNOVER\nJO52AH\n52.3\n-10\n0\n');
    await Promise.all([page.waitForNavigation(), (await page.$('#station-file')).uploadFile(file)]);
    fs.rmSync(scratch, { recursive: true, force: true });
    await settled(page);
    assert.match(await page.$eval('#station-message', (line) => line.textContent), /LF alone/);
    assert.deepEqual(await violations(page), [], 'the file and its warning');

    await page.$eval('#station-form [name=latitude]', (input) => { input.value = 'north'; });
    await page.click('#station-form button[type=submit]');
    assert.match(await page.$eval('#station-message', (line) => line.textContent), /not a number/);
    assert.deepEqual(await violations(page), [], 'the form\'s error');
  });
}
