// The page's station checks against the command's: what web/station.js tells of a
// dropped file and of a locator's position is what korvalinde-station tells and writes.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { checkStationBytes, locatorPositionFields, stationText } from '../../web/station.js';
import { sourceDir } from './support.js';

const stationTool = process.env.KORVALINDE_STATION || path.join(sourceDir, 'build/default/app/korvalinde-station');

// Runs the command in a fresh folder holding `files`; its status, output and the folder's STATION.DAT.
function runTool(args, files = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalinde-station-web-'));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
    const result = spawnSync(stationTool, args, { cwd: dir, encoding: 'latin1' });
    const written = path.join(dir, 'STATION.DAT');
    return { status: result.status, out: result.stdout, file: fs.existsSync(written) ? fs.readFileSync(written, 'latin1') : '' };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const latin1 = (text) => Buffer.from(text, 'latin1');
const call = 'DL0ABC\r\nHANNOVER\r\n';
const files = {
  crLf: `${call}JO52AH\r\n52.3\r\n-10\r\n0\r\n`,
  lfOnly: 'DL0ABC\nHANNOVER\nJO52AH\n52.3\n-10\n0\n',
  crOnly: 'DL0ABC\rHANNOVER\rJO52AH\r52.3\r-10\r0\r',
  mixed: `${call}JO52AH\n52.3\r\n-10\r\n0\r\n`,
  eastPositive: `${call}JN58SD\r\n48.14\r\n11.58\r\n0\r\n`,
  westNegative: `${call}IO91WM\r\n51.5\r\n-0.12\r\n0\r\n`,
  swapped: `${call}JN58SD\r\n-11.58\r\n48.14\r\n0\r\n`,
  oneSubsquareOff: `${call}JO52AI\r\n52.3\r\n-10\r\n0\r\n`,
  oneSquareOff: `${call}JO53AH\r\n52.3\r\n-10\r\n0\r\n`,
  unknownCause: `${call}KM72WT\r\n52.3\r\n-10\r\n0\r\n`,
  cutFields: `${call}JO52AH\r\n52.3125\r\n-10.041\r\n0\r\n`,
  textFields: `${call}JO52AH\r\n52.3N\r\n10E\r\n0\r\n`,
  commaAndBlank: `${call}JO52AH\r\n52,3\r\n-10 \r\n0\r\n`,
  emptyNumbers: `${call}JO52AH\r\n\r\n  \r\n0\r\n`,
  zeroAsMeant: '\r\n\r\nJJ00AA\r\n0.0\r\n-0\r\n0\r\n',
  threeLines: `${call}JO52AH\r\n`,
  ctrlZ: `${call}JO52AH\r\n\x1a52.3\r\n-10\r\n`,
  empty: '',
  controlBytes: '\0\x01\x02\r\n\x7f\r\nJO52AH\r\n52.3\r\n-10\r\n0\r\n',
  beyondThePole: `${call}JO52AH\r\n152.3\r\n-10\r\n0\r\n`,
  square: `${call}jo52\r\n52.3\r\n-10\r\n0\r\n`,
};

test('a file gets the same warnings on the page as from korvalinde-station --check', () => {
  for (const [name, text] of Object.entries(files)) {
    const command = runTool(['--check'], { 'STATION.DAT': latin1(text) });
    const summaries = command.out.split('\n').filter((line) => line.startsWith('Warning: '))
      .map((line) => line.slice('Warning: '.length, line.indexOf(': ', 'Warning: '.length)));
    const page = checkStationBytes(latin1(text));
    assert.equal(page.status, command.status, `${name}: ${command.out}`);
    assert.deepEqual(page.warnings.map((warning) => warning.replace(/ \(likely cause: .*\)$/, '')), summaries, name);
    for (const warning of page.warnings) {
      const cause = warning.match(/\(likely cause: (.*)\)$/);
      if (cause) assert.ok(command.out.includes(`Likely cause: ${cause[1]}:`), `${name}: ${cause[1]}`);
    }
  }
});

// Random locators from a fixed seed, and every subsquare letter that puts an East
// centre on a tie of two decimals.
function locators(count) {
  let seed = 21;
  const next = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const letter = (first, n) => String.fromCharCode(first.charCodeAt(0) + next(n));
  const list = [...'BEHKNQTW'].map((x) => `JN52${x}H`);
  while (list.length < count) {
    list.push(letter('A', 18) + letter('A', 18) + letter('0', 10) + letter('0', 10) + letter('A', 24) + letter('A', 24));
  }
  return list;
}

test('the coordinates filled in from a locator are the ones korvalinde-station writes', () => {
  for (const locator of locators(60)) {
    const position = locatorPositionFields(locator.toLowerCase());
    const fields = { call: '', place: '', locator, ...position };
    const command = runTool([locator]);
    assert.equal(command.status, 0, locator);
    assert.equal(stationText(fields), command.file, locator);
    assert.equal(checkStationBytes(latin1(command.file)).status, 0, locator);
  }
  for (const typed of ['', 'JO52', 'JO52AHX', 'SA00AA', 'JO5AAA']) assert.equal(locatorPositionFields(typed), null, typed);
});
