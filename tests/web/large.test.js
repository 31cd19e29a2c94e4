// Large logs in the log mode: 10,000 and 100,000 rows shown, scrolled and sorted;
// 500,000 records and 3 MB .adx files with the page answering every click meanwhile.
// (How long they take, and how long a click waits, is measured by bench/web/measure.mjs.)

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { newPage, useSiteAndBrowser } from './support.js';
import { clicksWhile, entityDeclarationsAdx, largeLog, referencesAdx } from './large-logs.js';

const env = useSiteAndBrowser(before, after);
let scratch;

before(() => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalinde-large-'));
});

after(() => {
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

async function openLogMode(page) {
  await page.goto(`${env.site.origin}/?mode=log`);
  await page.waitForFunction(() => window.korvalinde.state === 'waiting', { timeout: 30000 });
}

// Chooses `file` and waits until the page has shown all of it.
async function chooseLog(page, file) {
  await page.evaluate(() => { window.korvalinde.log = null; });
  await (await page.$('#log-file')).uploadFile(file);
  await page.waitForFunction((name) => window.korvalinde.log?.name === name && window.korvalinde.state === 'waiting',
    { timeout: 120000, polling: 100 }, path.basename(file));
}

// The rows drawn: [row index, record number, km].
function drawnRows(page) {
  return page.$$eval('#log-table tbody tr[aria-rowindex]', (rows) => rows.map((row) => [
    Number(row.getAttribute('aria-rowindex')), Number(row.cells[0].textContent),
    row.cells[3].textContent === '' ? null : Number(row.cells[3].textContent)]));
}

async function scrollTableTo(page, fraction) {
  await page.$eval('#log-table-frame', (frame, part) => {
    frame.scrollTop = part * (frame.scrollHeight - frame.clientHeight);
  }, fraction);
  // The scroll's draw is done after two frames; its rows come from the worker.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await page.waitForFunction(() => document.querySelector('#log-table tbody tr[aria-rowindex]:empty') === null);
}

describe('10,000 and 100,000 rows', () => {
  for (const records of [10000, 100000]) {
    test(`${records} rows: drawn where they are scrolled to, sorted by km both ways`, async () => {
      const file = path.join(scratch, `log-${records}.adi`);
      fs.writeFileSync(file, largeLog(records));
      const page = await newPage(env.browser);
      await openLogMode(page);
      await chooseLog(page, file);
      assert.equal(await page.$eval('#log-table', (table) => table.getAttribute('aria-rowcount')), String(records + 1));
      const drawn = await drawnRows(page);
      assert.ok(drawn.length > 10 && drawn.length < 300, `only the rows near the view are drawn (${drawn.length})`);
      assert.deepEqual(drawn[0], [2, 1, drawn[0][2]]);

      await scrollTableTo(page, 0.5);
      const middle = await drawnRows(page);
      assert.ok(middle.every(([index, record]) => record === index - 1), 'each row is its record');
      const shownIndices = middle.map(([index]) => index);
      assert.ok(Math.min(...shownIndices) < records / 2 && Math.max(...shownIndices) > records / 2, 'the middle');

      for (const descending of [false, true]) {
        await page.click('#log-table th[data-key=distance_km] button');
        await page.waitForSelector(`#log-table th[data-key=distance_km][aria-sort=${descending ? 'descending' : 'ascending'}]`);
        for (const fraction of [0, 1]) {
          await scrollTableTo(page, fraction);
          const km = (await drawnRows(page)).map(([, , distance]) => distance);
          const figures = km.filter((value) => value !== null);
          assert.ok(figures.every((value, i) => i === 0 || (descending ? value <= figures[i - 1] : value >= figures[i - 1])),
            `km ${descending ? 'descending' : 'ascending'} at ${fraction}`);
          // Rows without a distance come last either way.
          assert.ok(km.indexOf(null) < 0 || km.slice(km.indexOf(null)).every((value) => value === null));
          if (fraction === 1) assert.equal(km.at(-1), null, 'the off-map rows at the end');
        }
      }
      assert.deepEqual(page.errors, []);
    });
  }
});

// A page that read the log itself would answer no click until the end: the clicks
// are answered meanwhile, while the page still tells how far the reading is (at
// stages: the reading begun, so many records read).
describe('the page answers every click while it reads', () => {
  const cases = [
    ['500,000 records', 'log-500000.adi', () => largeLog(500000), 2, (shown) => assert.equal(shown.count, 500000)],
    ['a 3 MB .adx of references', 'references.adx', referencesAdx, 1, (shown) => assert.ok(shown.count > 10000)],
    ['a 3 MB .adx of entity declarations, refused at once', 'entities.adx', entityDeclarationsAdx, 0,
      (shown) => assert.equal(shown.error, 'entities.adx is not an ADIF log: it is XML but no ADX document: ' +
        'a document type declaration is not read at line 2')],
  ];
  for (const [what, name, content, stagesAtLeast, check] of cases) {
    test(what, async () => {
      const file = path.join(scratch, name);
      fs.writeFileSync(file, content());
      const page = await newPage(env.browser);
      await openLogMode(page);
      const { messages, sent } = await clicksWhile(page, chooseLog(page, file));
      assert.equal(messages.length, sent, 'every click answered');
      const stages = new Set(messages.filter((message) => message.startsWith(`Reading ${name}`)));
      assert.ok(stages.size >= stagesAtLeast, `clicks answered at ${stagesAtLeast} stages of the reading at least: ` +
        `${[...stages].join(' | ')}`);
      check(await page.evaluate(() => window.korvalinde.log));
      assert.deepEqual(page.errors, []);
    });
  }
});
