// The web page in headless Chromium: what a user types gives, pixel for pixel, the
// screens that korvalinde-replay writes for the same keys.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  canvasPixels, closeBrowser, differingPixels, launchBrowser, newPage, openProgram, programState, replay, serveSite,
  settled, typeKeys,
} from './support.js';

let browser;
let site;

before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await closeBrowser(browser);
  site?.server.close();
});

// Types `keys` as a user would and compares the screen with the replay's for the
// same keys typed so far.
async function typeAndCompare(page, typedSoFar, keys, adapter) {
  await typeKeys(page, keys);
  const state = await settled(page);
  const expected = replay({ keys: typedSoFar + keys, adapter });
  assert.equal(differingPixels(await canvasPixels(page), expected.screen), 0,
    `${adapter} after ${typedSoFar + keys}`);
  return { state, expected };
}

describe('the screen matches the replay pixel for pixel', () => {
  for (const adapter of ['vga', 'cga', 'herc']) {
    test(`${adapter}: the title, the map, two contacts typed with the editing keys, the text screen at the end`, async () => {
      const page = await newPage(browser);
      await openProgram(page, site.origin, `?adapter=${adapter}`);
      assert.equal(differingPixels(await canvasPixels(page), replay({ keys: '', adapter }).screen), 0, 'the title');

      let typed = '';
      for (const keys of [' ', 'jo40aa<Enter>', 'J', 'o91vx<Backspace>l<Home>i<Enter>', 'N']) {
        await typeAndCompare(page, typed, keys, adapter);
        typed += keys;
      }
      const { state, expected } = await typeAndCompare(page, typed, 'N', adapter);
      assert.equal(expected.status, 0);
      assert.deepEqual([state.state, state.exitStatus], ['ended', 0]);
      assert.equal(expected.screen.height, 400, 'the start-up text screen is back');
      assert.deepEqual(page.errors, []);
    });
  }
});

test('N, N after a contact ends the program with status 0, and the button starts it again', async () => {
  const page = await newPage(browser);
  await openProgram(page, site.origin);
  await typeKeys(page, ' jo40aa<Enter>NN');
  assert.deepEqual(await settled(page), { state: 'ended', exitStatus: 0, tones: [] });
  await page.click('#restart');
  const again = await settled(page);
  assert.deepEqual([again.state, again.exitStatus], ['waiting', null]);
  await typeKeys(page, ' ');
  await settled(page);
  assert.equal(differingPixels(await canvasPixels(page), replay({ keys: ' ' }).screen), 0);
});

test('Ctrl+C and the Pause key end the program with status 255', async () => {
  const page = await newPage(browser);
  await openProgram(page, site.origin);
  await typeKeys(page, ' jo4');
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  assert.deepEqual(await settled(page), { state: 'ended', exitStatus: 255, tones: [] });
  assert.equal(differingPixels(await canvasPixels(page), replay({ keys: ' jo4<Break>' }).screen), 0);

  await page.click('#restart');
  await settled(page);
  await page.focus('#screen');
  await page.keyboard.press('Pause');
  assert.deepEqual(await settled(page), { state: 'ended', exitStatus: 255, tones: [] });
});

test('the button and Alt+Enter show the screen full screen and back, and the program sees no key', async () => {
  const page = await newPage(browser);
  await openProgram(page, site.origin);
  const fullScreenElement = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal(await fullScreenElement(), 'screen-frame');
  await page.focus('#screen');
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => document.fullscreenElement === null);
  const state = await settled(page);
  assert.equal(state.state, 'waiting', 'still at the title: Alt+Enter was no key for the program');
  assert.equal(differingPixels(await canvasPixels(page), replay({ keys: '' }).screen), 0);
});

test('an off-map locator plays the falling tones and shows the warning, then asks again', async () => {
  const page = await newPage(browser);
  // Every frame the page draws, to find the warning shown during its pause.
  await page.evaluateOnNewDocument(() => {
    window.presentedFrames = [];
    const putImageData = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, x, y) {
      window.presentedFrames.push({ width: image.width, height: image.height, data: new Uint8Array(image.data) });
      return putImageData.call(this, image, x, y);
    };
  });
  await openProgram(page, site.origin);
  const keys = ' aa00aa<Enter>';
  await typeKeys(page, keys);
  const state = await settled(page);
  const expected = replay({ keys });

  const expectedTones = expected.log.filter((event) => event.ev === 'tone').map((event) => event.hz);
  assert.equal(expectedTones.length, 11);
  assert.deepEqual(state.tones, expectedTones);
  assert.ok(expectedTones.every((hz, i) => i === 0 || hz < expectedTones[i - 1]), 'the tones fall');
  assert.equal(differingPixels(await canvasPixels(page), expected.screen), 0, 'the field asks again');

  // One frame adds the warning to the one before it, inside the place the replay wrote it to.
  const warning = expected.log.find((event) => event.ev === 'text' && event.s === 'Nicht auf dieser Karte');
  const changes = await page.evaluate(() => window.presentedFrames.slice(1).map((frame, n) => {
    const before = window.presentedFrames[n].data;
    const changed = [];
    for (let i = 0; i < frame.data.length; i += 4) {
      if (frame.data[i] !== before[i] || frame.data[i + 1] !== before[i + 1] || frame.data[i + 2] !== before[i + 2]) {
        changed.push([(i / 4) % frame.width, Math.floor(i / 4 / frame.width)]);
      }
    }
    return changed;
  }));
  const inWarning = ([x, y]) => x >= warning.x && x < warning.x + 8 * warning.s.length && y >= warning.y && y < warning.y + 8;
  const warningChanges = changes.filter((changed) => changed.length > 0 && changed.every(inWarning));
  assert.equal(warningChanges.length, 1, 'one frame shows the warning and nothing else new');
  const xs = warningChanges[0].map(([x]) => x);
  assert.ok(Math.max(...xs) - Math.min(...xs) > 8 * (warning.s.length - 2), 'the warning spans its text');
});

describe('the station', () => {
  async function fillStation(page, fields) {
    for (const [name, value] of Object.entries(fields)) {
      if (name === 'east-west') {
        await page.select(`[name="${name}"]`, value);
      } else {
        await page.click(`[name="${name}"]`, { clickCount: 3 });
        await page.keyboard.press('Backspace');
        await page.type(`[name="${name}"]`, value);
      }
    }
    await Promise.all([page.waitForNavigation(), page.click('#station-form [type=submit]')]);
    await settled(page);
    await typeKeys(page, ' ');
    return settled(page);
  }

  test('a station entered in the form shows on the panel, East and West, and is kept', async () => {
    const page = await newPage(browser);
    await openProgram(page, site.origin);
    const cases = [
      { fields: { call: 'DK5XY', place: 'MUENCHEN', locator: 'JN58td', latitude: '48.1', longitude: '11.6',
        'east-west': 'E' }, file: 'DK5XY\r\nMUENCHEN\r\nJN58td\r\n48.1\r\n-11.6\r\n0\r\n' },
      { fields: { call: 'EI2AB', place: 'GALWAY', locator: 'IO53lg', latitude: '53.27', longitude: '9.05',
        'east-west': 'W' }, file: 'EI2AB\r\nGALWAY\r\nIO53lg\r\n53.27\r\n9.05\r\n0\r\n' },
    ];
    for (const { fields, file } of cases) {
      await fillStation(page, fields);
      const expected = replay({ keys: ' ', station: Buffer.from(file, 'latin1') });
      assert.equal(differingPixels(await canvasPixels(page), expected.screen), 0, fields.call);
    }
    await page.reload();
    await settled(page);
    assert.equal(await page.$eval('[name=call]', (input) => input.value), 'EI2AB');
    assert.equal(await page.$eval('[name=east-west]', (select) => select.value), 'W');
  });

  test('the form refuses a longitude with a sign and a latitude that is no number', async () => {
    const page = await newPage(browser);
    await openProgram(page, site.origin);
    for (const [name, value, words] of [['longitude', '-10', 'without a sign'], ['latitude', '52,3N', 'not a number']]) {
      await page.click(`[name="${name}"]`, { clickCount: 3 });
      await page.type(`[name="${name}"]`, value);
      await page.click('#station-form [type=submit]');
      const message = await page.$eval('#station-message', (element) => element.textContent);
      assert.match(message, new RegExp(words));
      await page.click(`[name="${name}"]`, { clickCount: 3 });
      await page.type(`[name="${name}"]`, name === 'longitude' ? '10' : '52.3');
    }
  });

  test('the locator fills in its coordinates, which the program shows as the locator typed as a contact', async () => {
    const page = await newPage(browser);
    await openProgram(page, site.origin);
    // 10.625 E, where the shown decimals tie: only -10.62 gives the program's 349.38 W back.
    for (const [locator, latitude, longitude, side] of [['jn52hh', '42.313', '10.62', 'E'], ['IO91WM', '51.521', '0.125', 'W']]) {
      await page.click('[name=locator]', { clickCount: 3 });
      await page.type('[name=locator]', locator);
      await page.click('#station-from-locator');
      const filled = await page.$eval('#station-form', (form) =>
        [form.elements.latitude.value, form.elements.longitude.value, form.elements['east-west'].value]);
      assert.deepEqual(filled, [latitude, longitude, side], locator);
    }
    await Promise.all([page.waitForNavigation(), page.click('#station-form [type=submit]')]);
    await settled(page);
    await typeKeys(page, ' IO91WM<Enter>');
    await settled(page);
    const written = 'DL0ABC\r\nHANNOVER\r\nIO91WM\r\n51.521\r\n0.125\r\n0\r\n';
    const home = replay({ keys: ' IO91WM<Enter>', station: Buffer.from(written, 'latin1') });
    assert.equal(differingPixels(await canvasPixels(page), home.screen), 0);
    // The home's coordinate texts and the contact's, in the order drawn.
    const texts = home.log.filter((event) => event.ev === 'text' && / [WN]$/.test(event.s) && event.color !== 0)
      .map((event) => event.s);
    assert.equal(texts.length, 4, texts.join(', '));
    assert.deepEqual(texts.slice(0, 2), texts.slice(2, 4));

    await page.click('[name=locator]', { clickCount: 3 });
    await page.type('[name=locator]', 'JO5');
    await page.click('#station-from-locator');
    assert.match(await page.$eval('#station-message', (element) => element.textContent), /no six-character locator/);
  });

  test('the form warns before the program starts when locator and coordinates disagree', async () => {
    const page = await newPage(browser);
    await openProgram(page, site.origin);
    for (const [name, value] of [['locator', 'JN58SD'], ['latitude', '48.14'], ['longitude', '11.58']]) {
      await page.click(`[name="${name}"]`, { clickCount: 3 });
      await page.type(`[name="${name}"]`, value);
    }
    await page.select('[name="east-west"]', 'W');
    await page.click('#station-form [type=submit]');
    const message = await page.$eval('#station-message', (element) => element.textContent);
    assert.match(message, /the locator JN58SD on line 3 and the numbers disagree \(likely cause: East written positive\)/);
    assert.match(message, /Save again to start all the same/);
    const storedLocator = () =>
      page.evaluate(() => JSON.parse(localStorage.getItem('korvalinde.station'))?.fields?.locator ?? null);
    assert.notEqual(await storedLocator(), 'JN58SD', 'the station was taken before the warning was answered');
    await Promise.all([page.waitForNavigation(), page.click('#station-form [type=submit]')]);
    await settled(page);
    assert.equal(await storedLocator(), 'JN58SD');
  });

  test('a dropped file with LF line ends gets the check of korvalinde-station', async () => {
    const page = await newPage(browser);
    await openProgram(page, site.origin);
    await Promise.all([page.waitForNavigation(), page.evaluate(() => {
      const data = new DataTransfer();
      data.items.add(new File(['DL0ABC\nHANNOVER\nJO52AH\n52.3\n-10\n0\n'], 'STATION.DAT'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    })]);
    await settled(page);
    assert.match(await page.$eval('#station-message', (element) => element.textContent),
      /Using the file STATION.DAT as it is. The program reads something else than it seems to mean: the lines end with LF alone/);
  });

  test('a STATION.DAT file, chosen or dropped onto the page, is used as it is', async () => {
    const page = await newPage(browser);
    await openProgram(page, site.origin);
    const file = 'HB9ZZ\rBERN\rJN36bw\r  46.95 and more\r-7.44\r';
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalinde-upload-'));
    const upload = path.join(scratch, 'station.dat');
    fs.writeFileSync(upload, file, 'latin1');
    const input = await page.$('#station-file');
    await Promise.all([page.waitForNavigation(), input.uploadFile(upload)]);
    fs.rmSync(scratch, { recursive: true, force: true });
    await settled(page);
    await typeKeys(page, ' ');
    await settled(page);
    const expected = replay({ keys: ' ', station: Buffer.from(file, 'latin1') });
    assert.equal(differingPixels(await canvasPixels(page), expected.screen), 0);
    assert.equal(await page.$eval('[name=locator]', (input) => input.value), 'JN36bw');

    const dropped = 'OE1XX\r\nWIEN\r\nJN88ef\r\n48.2\r\n-16.37\r\n';
    await Promise.all([page.waitForNavigation(), page.evaluate((text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], 'STATION.DAT'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, dropped)]);
    await settled(page);
    await typeKeys(page, ' ');
    await settled(page);
    const expectedDropped = replay({ keys: ' ', station: Buffer.from(dropped, 'latin1') });
    assert.equal(differingPixels(await canvasPixels(page), expectedDropped.screen), 0, 'the dropped file');
  });

  test('a STATION.DAT of megabytes is kept as the six lines the program reads; one too large to keep says why', async () => {
    const page = await newPage(browser);
    await openProgram(page, site.origin);
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalinde-large-station-'));
    try {
      const large = Buffer.concat([Buffer.from('OE1XX\r\nWIEN\r\nJN88ef\r\n48.2\r\n-16.37\r\n0\r\n', 'latin1'),
        Buffer.alloc(6 * 1024 * 1024, 'x')]);
      const upload = path.join(scratch, 'large.dat');
      fs.writeFileSync(upload, large);
      await Promise.all([page.waitForNavigation(), (await page.$('#station-file')).uploadFile(upload)]);
      await settled(page);
      await typeKeys(page, ' ');
      await settled(page);
      assert.equal(differingPixels(await canvasPixels(page), replay({ keys: ' ', station: large }).screen), 0);

      const tooLarge = Buffer.concat([Buffer.from('HB9ZZ', 'latin1'), Buffer.alloc(6 * 1024 * 1024, 'y'),
        Buffer.from('\r\nBERN\r\n', 'latin1')]);
      const second = path.join(scratch, 'too-large.dat');
      fs.writeFileSync(second, tooLarge);
      await page.evaluate(() => { window.samePage = true; });
      await (await page.$('#station-file')).uploadFile(second);
      await page.waitForFunction(() => document.getElementById('station-message').classList.contains('error'));
      assert.match(await page.$eval('#station-message', (element) => element.textContent),
        /^too-large\.dat is not used: its first six lines, all the program reads, are more than this browser keeps/);
      assert.equal(await page.evaluate(() => window.samePage), true, 'the page goes on with the station it had');
      await page.reload();
      await settled(page);
      assert.equal(await page.$eval('[name=locator]', (input) => input.value), 'JN88ef', 'the kept station is still kept');
    } finally {
      fs.rmSync(scratch, { recursive: true, force: true });
    }
  });

  test('without a STATION.DAT the program gives its run-time error report on the text screen', async () => {
    for (const adapter of ['vga', 'cga', 'herc']) {
      const page = await newPage(browser);
      await openProgram(page, site.origin, `?adapter=${adapter}`);
      await Promise.all([page.waitForNavigation(), page.click('#station-forget')]);
      await settled(page);
      await typeKeys(page, ' ');
      const state = await settled(page);
      const expected = replay({ keys: ' ', adapter, station: null });
      assert.equal(expected.status, 2);
      assert.deepEqual([state.state, state.exitStatus], ['ended', 2]);
      const screen = await canvasPixels(page);
      assert.deepEqual([screen.width, screen.height], [640, 400]);
      assert.equal(differingPixels(screen, expected.screen), 0, adapter);
    }
  });
});
