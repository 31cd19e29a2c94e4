// The page's log mode in headless Chromium: a log chosen or dropped gives the table
// and the map that korvalinde-log gives for it, row for row and pixel for pixel.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  canvasPixels, closeBrowser, differingPixels, launchBrowser, newPage, readPng, serveSite, sourceDir,
} from './support.js';

const logProgram = process.env.KORVALINDE_LOG || path.join(sourceDir, 'build/default/app/korvalinde-log');
const examples = path.join(sourceDir, 'examples');
const sampleAdi = path.join(examples, 'sample-log.adi');
const sampleAdx = path.join(examples, 'sample-log.adx');
const sampleEdi = path.join(examples, 'sample-contest.edi');
const exampleStationFile = path.join(examples, 'STATION.DAT');

let browser;
let site;
let scratch;

before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalinde-log-page-'));
});

after(async () => {
  if (browser) await closeBrowser(browser);
  site?.server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

function scratchFile(name, content) {
  const file = path.join(scratch, name);
  fs.writeFileSync(file, content);
  return file;
}

// korvalinde-log on `log`: { status, stderr, json, csv, png }.
function runCommand(log, { station = exampleStationFile, adapter = 'vga', map = 'europe' } = {}) {
  const png = path.join(scratch, `${path.basename(log)}-${adapter}-${map}.png`);
  // Named as the page names it, for the messages.
  const run = (args) => spawnSync(logProgram, [path.relative(scratch, log), ...(station ? ['--station', station] : []), ...args],
    { cwd: scratch, encoding: 'utf8' });
  const json = run(['--format', 'json', '--adapter', adapter, '--map', map, '--png', png]);
  if (json.error) throw json.error;
  const csv = run(['--format', 'csv']);
  return {
    status: json.status, stderr: json.stderr, json: json.status === 0 ? JSON.parse(json.stdout) : null,
    csv: csv.stdout, png: json.status === 0 ? readPng(png) : null,
  };
}

// The rows of a CSV text, each cell under its column's name from the heading line.
function csvRows(text) {
  const lines = text.split('\r\n').slice(0, -1).map((line) => {
    const cells = [];
    for (let at = 0; ; at++) {
      const quoted = /^"((?:[^"]|"")*)"/.exec(line.slice(at));
      const end = quoted ? at + quoted[0].length : (line.indexOf(',', at) + 1 || line.length + 1) - 1;
      cells.push(quoted ? quoted[1].replaceAll('""', '"') : line.slice(at, end));
      at = end;
      if (line[at] !== ',') return cells;
    }
  });
  const [names, ...rows] = lines;
  return rows.map((cells) => Object.fromEntries(names.map((name, i) => [name, cells[i]])));
}

async function openLogMode(page, query = '') {
  await page.goto(`${site.origin}/?mode=log${query}`);
  await page.waitForFunction(() => window.korvalinde.state === 'waiting', { timeout: 20000 });
}

// Waits until the page has shown the log `name`; what it gave.
async function logShown(page, name) {
  await page.waitForFunction((expected) => window.korvalinde.log?.name === expected &&
    window.korvalinde.state === 'waiting', { timeout: 20000 }, name);
  return page.evaluate(async () => {
    const { log } = window.korvalinde;
    return { ...log, table: await window.korvalinde.logTable() };
  });
}

async function chooseLog(page, file) {
  await page.evaluate(() => { window.korvalinde.log = null; });
  const input = await page.$('#log-file');
  await input.uploadFile(file);
  return logShown(page, path.basename(file));
}

async function dropFile(page, name, content) {
  await page.evaluate((fileName, text) => {
    window.korvalinde.log = null;
    const data = new DataTransfer();
    data.items.add(new File([text], fileName));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, name, content);
}

// The table's rows as shown, each cell under its column's JSON name.
function shownRows(page) {
  return page.$eval('#log-table', (table) => {
    const keys = [...table.tHead.rows[0].cells].map((cell) => cell.dataset.key);
    return [...table.querySelectorAll('tbody tr[aria-rowindex]')].map((row) =>
      Object.fromEntries([...row.cells].map((cell, i) => [keys[i], cell.textContent])));
  });
}

async function assertAsTheCommand(page, shown, expected, what) {
  assert.equal(shown.error, null, what);
  assert.deepEqual(shown.table, expected.json, `${what}: the table's JSON`);
  const rows = await shownRows(page);
  assert.deepEqual(rows.map(({ record, ...cells }) => cells), csvRows(expected.csv), `${what}: the rows shown`);
  assert.deepEqual(rows.map((cells) => cells.record), expected.json.contacts.map((row) => String(row.record)));
  assert.equal(differingPixels(await canvasPixels(page), expected.png), 0, `${what}: the map`);
}

describe('the log mode shows what korvalinde-log gives', () => {
  for (const adapter of ['vga', 'herc', 'cga']) {
    test(`${adapter}: the sample log chosen as .adi and dropped as .adx`, async () => {
      const page = await newPage(browser);
      await openLogMode(page, `&adapter=${adapter}`);
      const expected = runCommand(sampleAdi, { adapter });
      assert.equal(expected.status, 0, expected.stderr);
      assert.ok(expected.json.contacts.some((row) => !row.on_map), 'the sample has contacts off the map');
      await assertAsTheCommand(page, await chooseLog(page, sampleAdi), expected, 'the .adi');

      await dropFile(page, 'sample-log.adx', fs.readFileSync(sampleAdx, 'utf8'));
      await assertAsTheCommand(page, await logShown(page, 'sample-log.adx'), runCommand(sampleAdx, { adapter }),
        'the .adx');
      assert.deepEqual(page.errors, []);
    });
  }

  test('the azimuthal map of the whole world, as korvalinde-log --map azimuthal draws it', async () => {
    const page = await newPage(browser);
    await openLogMode(page, '&map=azimuthal');
    assert.equal(await page.$eval('#log-map', (select) => select.value), 'azimuthal');
    const expected = runCommand(sampleAdi, { map: 'azimuthal' });
    assert.equal(expected.status, 0, expected.stderr);
    await assertAsTheCommand(page, await chooseLog(page, sampleAdi), expected, 'the azimuthal map');
    assert.ok(differingPixels(await canvasPixels(page), runCommand(sampleAdi).png) > 1000, 'not the program\'s map');
    assert.deepEqual(page.errors, []);
  });

  test('an EDI contest log, its own station from its header', async () => {
    const page = await newPage(browser);
    await openLogMode(page);
    const expected = runCommand(sampleEdi, { station: null });
    assert.equal(expected.status, 0, expected.stderr);
    assert.equal(expected.json.station.locator, 'JO50WF');
    await assertAsTheCommand(page, await chooseLog(page, sampleEdi), expected, 'the .edi');
    assert.deepEqual(page.errors, []);
  });

  test('an .adx with a field holding an element, an over-long field and text in CDATA and entities', async () => {
    const text = '<?xml version="1.0"?>\n<adx><header/><records>' +
      '<record><CALL>DL&amp;1<![CDATA[X]]></CALL><gridsquare>JO<b>4</b>0aa</gridsquare></record>' +
      `<RECORD><CALL>${'Ä'.repeat(40)}</CALL><GRIDSQUARE> io91wm </GRIDSQUARE></RECORD>` +
      '<other><CALL>NOT</CALL></other></records></adx>\n';
    const log = scratchFile('odd.adx', text);
    const expected = runCommand(log);
    assert.equal(expected.status, 0, expected.stderr);
    assert.equal(expected.json.contacts.length, 2);
    const page = await newPage(browser);
    await openLogMode(page);
    await assertAsTheCommand(page, await chooseLog(page, log), expected, 'odd.adx');
  });
});

// Waits until the table says it is sorted by `key` (the sort is done in the log's worker).
function sortShown(page, key, descending) {
  return page.waitForSelector(`#log-table th[data-key="${key}"][aria-sort="${descending ? 'descending' : 'ascending'}"]`);
}

test('an .adx read as the command reads it: very deep, an element named parsererror, and XML that breaks', async () => {
  const record = (fields) => `<RECORD>${fields}</RECORD>`;
  const good = record('<CALL>A</CALL><GRIDSQUARE>IO91WM</GRIDSQUARE>');
  const adx = (body) => `<?xml version="1.0"?>\n<ADX><RECORDS>${body}</RECORDS></ADX>\n`;
  const deep = 20000;
  const cases = [
    ['deep.adx', adx(good + record(`<CALL>B</CALL><GRIDSQUARE>JO40AA</GRIDSQUARE><APP_X>${'<x>'.repeat(deep)}${'</x>'.repeat(deep)}</APP_X>`))],
    ['parsererror.adx', adx(`${good}<parsererror>no</parsererror>${record('<CALL>C</CALL><parsererror>x</parsererror><GRIDSQUARE>KN07AA</GRIDSQUARE>')}`)],
    ['xhtml.adx', '<ADX xmlns="http://www.w3.org/1999/xhtml"><RECORDS>' + record('<CALL>D</CALL><GRIDSQUARE>IO91WM</GRIDSQUARE><parsererror/>') + '</RECORDS></ADX>'],
    ['mismatched.adx', adx(`${good}\n${record('<CALL>B</CALL>').replace('</RECORD>', '</RECRD>')}`)],
    ['entity.adx', adx(`${good}${record('<CALL>E&amp;F&#x41;&foo;</CALL>')}`)],
    ['bad-reference.adx', adx(record('<CALL>G&#0;</CALL>'))],
    ['no-semicolon.adx', adx(record('<CALL>H&amp</CALL>'))],
    ['attributes.adx', adx(record('<CALL a="1" b=\'2\'>I</CALL><GRIDSQUARE a="1" a="2">IO91WM</GRIDSQUARE>'))],
    ['junk.adx', adx(good) + '<more/>'],
    ['unclosed.adx', adx(good).replace('</RECORDS></ADX>\n', '')],
    ['comment.adx', `<ADX><!-- ok --><RECORDS>${good}<!-- a -- b --></RECORDS></ADX>`],
    ['cdata-and-pi.adx', adx(`<?app data?>${record('<CALL><![CDATA[<J>]]></CALL><GRIDSQUARE>IO91WM</GRIDSQUARE>')}`)],
    ['brackets.adx', adx(record('<CALL>K]]>L</CALL>'))],
  ];
  const page = await newPage(browser);
  await openLogMode(page);
  for (const [name, content] of cases) {
    const log = scratchFile(name, content);
    const expected = runCommand(log);
    assert.equal(expected.status, 0, `${name}: ${expected.stderr}`);
    await assertAsTheCommand(page, await chooseLog(page, log), expected, name);
  }
  assert.deepEqual(page.errors, []);
});

describe('sorting by distance and by bearing', () => {
  // Whether `rows` are in order of `key` (missing figures last), equal figures in file order.
  function inOrder(rows, key, descending) {
    return rows.every((row, i) => {
      if (i === 0) return true;
      const before = rows[i - 1];
      if (row[key] === null) return before[key] !== null || before.record < row.record;
      if (before[key] === null) return false;
      if (before[key] === row[key]) return before.record < row.record;
      return descending ? before[key] > row[key] : before[key] < row[key];
    });
  }

  test('a click on a heading sorts by it, the next click the other way; ties keep the file order', async () => {
    const page = await newPage(browser);
    await openLogMode(page);
    const shown = await chooseLog(page, sampleAdi);
    const byRecord = new Map(shown.table.contacts.map((row) => [String(row.record), row]));
    const rowsShown = async () => (await shownRows(page)).map((cells) => byRecord.get(cells.record));
    const bearings = shown.table.contacts.map((row) => row.bearing_deg).filter((deg) => deg !== null);
    assert.ok(new Set(bearings).size < bearings.length, 'the sample has equal bearings, to show the sort is stable');

    const headingButton = (text) => page.$$eval('#log-table th button', (buttons, wanted) =>
      buttons.findIndex((button) => button.textContent === wanted), text);
    for (const [heading, key] of [['km', 'distance_km'], ['Bearing °', 'bearing_deg']]) {
      const index = await headingButton(heading);
      assert.ok(index >= 0, heading);
      for (const descending of [false, true]) {
        await page.$$eval('#log-table th button', (buttons, i) => buttons[i].click(), index);
        await sortShown(page, key, descending);
        const rows = await rowsShown();
        assert.equal(rows.length, shown.table.contacts.length);
        assert.ok(inOrder(rows, key, descending), `${heading} ${descending ? 'descending' : 'ascending'}`);
        const sort = await page.$$eval('#log-table th', (cells) => cells.map((cell) => cell.getAttribute('aria-sort')));
        assert.ok(sort.includes(descending ? 'descending' : 'ascending'));
      }
    }
    // Back to the file's order.
    await page.$$eval('#log-table th button', (buttons) => buttons[0].click());
    await sortShown(page, 'record', false);
    assert.deepEqual((await rowsShown()).map((row) => row.record), shown.table.contacts.map((row) => row.record));
  });
});

describe('the own station and what the page refuses', () => {
  // The sample without its MY_ fields: the own station must come from the page.
  const withoutOwnStation = () => fs.readFileSync(sampleAdi, 'latin1').replace(/<MY_(LAT|LON):11>[^<]*/g, '');

  test('a log without MY_ fields takes the station of the page; one whose records disagree, each record\'s own', async () => {
    const page = await newPage(browser);
    await openLogMode(page);
    const log = scratchFile('no-own.adi', withoutOwnStation());
    const station = scratchFile('STATION.DAT', 'OE1XX\r\nWIEN\r\nJN88ef\r\n48.2\r\n-16.37\r\n');
    // The form's station at first (the README's, as examples/STATION.DAT), then a file's.
    await assertAsTheCommand(page, await chooseLog(page, log), runCommand(log), 'the form\'s station');
    await page.evaluate(() => { window.korvalinde.log = null; });
    await (await page.$('#station-file')).uploadFile(station);
    await assertAsTheCommand(page, await logShown(page, 'no-own.adi'), runCommand(log, { station }),
      'a STATION.DAT file');

    const split = scratchFile('split.adi', '<CALL:1>A<GRIDSQUARE:6>IO94WM<MY_GRIDSQUARE:6>JO40AA<EOR>' +
      '<CALL:1>B<GRIDSQUARE:6>IO94WM<MY_GRIDSQUARE:6>JO41AA<EOR>');
    // A portable log: the page, as the command, draws each record from its own station.
    const portable = runCommand(split, { station: null });
    assert.equal(portable.status, 0, 'the command takes each record\'s station');
    const shown = await chooseLog(page, split);
    assert.match(shown.note, /^records 1 and 2 disagree on the own station .*; each record is drawn from its own station$/);
    await assertAsTheCommand(page, shown, portable, 'disagreeing records');
    assert.match(await page.$eval('#log-message', (element) => element.textContent), /disagree/);
  });

  test('a file that is no ADIF log, or an .adx with a document type, gives the command\'s message', async () => {
    const page = await newPage(browser);
    await openLogMode(page);
    const cases = [
      ['notes.txt', 'Just some notes, <b>not</b> a log.\n'],
      ['empty.adi', ' \r\n'],
      ['doctype.adx', '<?xml version="1.0"?>\n<!DOCTYPE adx [<!ENTITY x "IO91WM">]>\n<ADX><RECORDS><RECORD>' +
        '<GRIDSQUARE>&x;</GRIDSQUARE></RECORD></RECORDS></ADX>'],
      ['html.adx', '<?xml version="1.0"?><html><body>no log</body></html>'],
    ];
    for (const [name, content] of cases) {
      const expected = runCommand(scratchFile(name, content));
      assert.equal(expected.status, 2, name);
      await dropFile(page, name, content);
      const shown = await logShown(page, name);
      // The command's line, less its name.
      const message = expected.stderr.replace(/^korvalinde-log: /, '').replace(/\n$/, '');
      assert.equal(shown.error, message, name);
      assert.equal(await page.$eval('#log-message', (element) => element.textContent), message);
      assert.deepEqual(await shownRows(page), []);
    }
    // Text from the file never becomes markup.
    const markup = '<img src=x onerror=alert(1)>';
    await dropFile(page, 'x.adi', `<CALL:${markup.length}>${markup}<GRIDSQUARE:6>IO91WM<EOR>`);
    await logShown(page, 'x.adi');
    assert.equal(await page.$$eval('#log-table img', (images) => images.length), 0);
    assert.equal(await page.$eval('#log-table tbody td:nth-child(2)', (cell) => cell.textContent), markup);
  });
});
