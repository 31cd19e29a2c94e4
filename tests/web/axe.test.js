// axe-core in the page: no violation of WCAG 2.1 A and AA in the map mode, the log
// mode with the sample log, and the page after the program ended.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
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
  test(`on ${what}: the map mode, the page after the end, and the log mode with the sample log`, async () => {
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
  });
}
