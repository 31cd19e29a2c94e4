// The page for users without a mouse or a keyboard: on a phone with touch alone, and
// by keyboard alone, every control in order and the screen never a trap.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  canvasPixels, chooseFileWithKey, differingPixels, newPage, openProgram, replay, settled, sourceDir, typeKeys,
  useSiteAndBrowser,
} from './support.js';

const sampleAdi = path.join(sourceDir, 'examples/sample-log.adi');
const sampleEdi = path.join(sourceDir, 'examples/sample-contest.edi');

const env = useSiteAndBrowser(before, after);

// The log mode with `file` chosen, once its table is on the screen.
async function showLog(page, file) {
  await page.goto(`${env.site.origin}/?mode=log`);
  await page.waitForFunction(() => window.korvalinde.state === 'waiting');
  await (await page.$('#log-file')).uploadFile(file);
  await page.waitForFunction(() => window.korvalinde.state === 'waiting' && window.korvalinde.log?.count > 0);
}

async function assertScreenIsReplays(page, keys, what) {
  await settled(page);
  assert.equal(differingPixels(await canvasPixels(page), replay({ keys }).screen), 0, what);
}

describe('on a phone, 390 x 844 with touch', () => {
  // A tap, once the page has taken its click.
  async function tap(page, selector) {
    const clicked = page.$eval(selector, (element) => new Promise((resolve) => {
      element.addEventListener('click', () => resolve(), { once: true });
    }));
    await page.tap(selector);
    await clicked;
  }

  test('the README\'s contact typed on the key line and the buttons, with the replay\'s screens', async () => {
    const page = await newPage(env.browser);
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await openProgram(page, env.site.origin);

    const layout = await page.evaluate(() => {
      const box = (element) => element.getBoundingClientRect().toJSON();
      return {
        pageWidth: document.documentElement.scrollWidth,
        screen: box(document.getElementById('screen')),
        controls: [...document.querySelectorAll('#touch-keys input, #touch-keys button, #machine-form button:not([hidden])')]
          .map((element) => ({ name: element.textContent || element.id, ...box(element) })),
        rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
      };
    });
    assert.ok(layout.pageWidth <= 390, `nothing wider than the screen (${layout.pageWidth})`);
    assert.ok(layout.screen.width >= 370, 'the screen spans the width');
    assert.ok(Math.abs(layout.screen.width / layout.screen.height - 4 / 3) < 0.01, 'at 4:3');
    assert.equal(layout.rendering, 'pixelated');
    for (const control of layout.controls) {
      assert.ok(control.left >= 0 && control.right <= 390, `${control.name} on the screen`);
      assert.ok(control.height >= 35, `${control.name} big enough for a thumb`);
    }

    await page.tap('#key-input');
    let typed = '';
    const type = async (text) => {
      await page.type('#key-input', text);
      typed += text;
    };
    const press = async (label, key) => {
      await tap(page, `#key-buttons [data-key="${key}"]`);
      typed += label;
    };
    await type(' ');
    await assertScreenIsReplays(page, typed, 'the map after the title');
    await type('jo40aa');
    await press('<Enter>', 'Enter');
    await assertScreenIsReplays(page, typed, 'the first contact');
    await press('J', 'J');
    await type('IO91VX');
    await press('<Left>', 'ArrowLeft');
    await press('<Right>', 'ArrowRight');
    await press('<Backspace>', 'Backspace');
    await type('L');
    await press('<Enter>', 'Enter');
    await assertScreenIsReplays(page, typed, 'the second contact, edited');
    await press('N', 'N');
    await press('N', 'N');
    const state = await settled(page);
    assert.deepEqual([state.state, state.exitStatus], ['ended', 0]);
    await assertScreenIsReplays(page, typed, 'the end');
    assert.equal(await page.$eval('#key-input', (input) => input.value), '', 'the key line keeps nothing');

    await tap(page, '#restart');
    await settled(page);
    await page.tap('#key-input');
    await page.type('#key-input', ' jo4');
    await tap(page, '#key-buttons [data-key="Cancel"]');
    assert.deepEqual([(await settled(page)).exitStatus], [255], 'Ctrl-Break');
    assert.deepEqual(page.errors, []);
  });

  test('full screen keeps the key line and the buttons, and the program takes them', async () => {
    const page = await newPage(env.browser);
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await openProgram(page, env.site.origin);
    await tap(page, '#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    const shown = await page.evaluate(() => ['#screen', '#key-input', '#key-buttons [data-key=Enter]'].map((selector) => {
      const element = document.querySelector(selector);
      const box = element.getBoundingClientRect();
      return document.fullscreenElement.contains(element) && box.bottom <= innerHeight && box.height > 0;
    }));
    assert.deepEqual(shown, [true, true, true], 'the screen, the key line and Enter in view');
    await page.tap('#key-input');
    await page.type('#key-input', ' jo40aa');
    await tap(page, '#key-buttons [data-key="Enter"]');
    await assertScreenIsReplays(page, ' jo40aa<Enter>', 'the contact, typed full screen');
  });

  test('a word the phone\'s keyboard still composes goes to the program before the button tapped after it', async () => {
    const page = await newPage(env.browser);
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await openProgram(page, env.site.origin);
    await page.tap('#key-input');
    await page.type('#key-input', ' ');
    await settled(page);
    // As a phone's keyboard does: the word grows in the line, uncommitted, letter by letter.
    const session = await page.createCDPSession();
    for (let length = 1; length <= 6; length++) {
      await session.send('Input.imeSetComposition', { text: 'jo40aa'.slice(0, length), selectionStart: length, selectionEnd: length });
    }
    await tap(page, '#key-buttons [data-key="Enter"]');
    // The keyboard ends its word when it likes: nothing of it comes after the Enter.
    await session.send('Input.insertText', { text: '' });
    await assertScreenIsReplays(page, ' jo40aa<Enter>', 'the contact');
    assert.equal(await page.$eval('#key-input', (input) => input.value), '');
  });
});

// The controls whose text does not fit them or that reach past the window's edge, and
// whether the whole screen is in view at once.
function layoutFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    if (document.documentElement.scrollWidth > innerWidth) faults.push(`the page is ${document.documentElement.scrollWidth} wide`);
    for (const element of document.querySelectorAll('main button, main select, main input, main label, main p')) {
      const box = element.getBoundingClientRect();
      if (element.closest('[hidden], .visually-hidden') || box.width === 0) continue;
      const name = element.id || element.name || element.textContent.trim().slice(0, 30);
      if (box.left < 0 || box.right > innerWidth) faults.push(`${name} reaches past the edge`);
      if (element.scrollWidth > element.clientWidth + 1) faults.push(`${name} is cut (${element.scrollWidth} in ${element.clientWidth})`);
    }
    const screen = document.getElementById('screen').getBoundingClientRect();
    if (screen.height > innerHeight) faults.push(`the screen is ${Math.round(screen.height)} high`);
    return faults;
  });
}

test('on a small phone, phones held sideways and a window zoomed to 200 %, nothing is cut and the screen fits', async () => {
  const faults = {};
  for (const viewport of [{ width: 320, height: 568, isMobile: true, hasTouch: true },
    { width: 844, height: 390, isMobile: true, hasTouch: true }, { width: 667, height: 375, isMobile: true, hasTouch: true },
    { width: 640, height: 400 }]) {
    const page = await newPage(env.browser);
    await page.setViewport(viewport);
    await openProgram(page, env.site.origin);
    const found = await layoutFaults(page);
    // Held sideways, the key line is beside the screen, not under it.
    const keys = await page.$eval('#key-input', (input) => input.getBoundingClientRect().toJSON());
    const screen = await page.$eval('#screen', (canvas) => canvas.getBoundingClientRect().toJSON());
    if (viewport.hasTouch && viewport.width > viewport.height && keys.top > screen.bottom) found.push('the keys under the screen');
    if (found.length > 0) faults[`${viewport.width} x ${viewport.height}`] = found;
    await page.close();
  }
  assert.deepEqual(faults, {});
});

test('on a phone the log table shows its key columns without a scroll, the others a scroll away', async () => {
  const page = await newPage(env.browser);
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await showLog(page, sampleAdi);
  const layout = await page.evaluate(() => ({
    pageWidth: document.documentElement.scrollWidth,
    right: Object.fromEntries([...document.querySelectorAll('#log-table th')].map((th) => [th.dataset.key, th.getBoundingClientRect().right])),
    scrolls: document.getElementById('log-table-frame').scrollWidth > document.getElementById('log-table-frame').clientWidth,
  }));
  assert.ok(layout.pageWidth <= 390, `the page fits (${layout.pageWidth})`);
  for (const key of ['record', 'call', 'locator', 'distance_km', 'bearing_deg']) {
    assert.ok(layout.right[key] <= 390, `${key} on the screen (${layout.right[key]})`);
  }
  assert.ok(layout.scrolls, 'the other columns a scroll away');
});

test('every heading and cell of the log table can be read, on a wide screen and on a phone, sorted too', async () => {
  for (const viewport of [{ width: 1100, height: 1100 }, { width: 390, height: 844, isMobile: true, hasTouch: true }]) {
    for (const log of [sampleAdi, sampleEdi]) {
      const page = await newPage(env.browser);
      await page.setViewport(viewport);
      await showLog(page, log);
      // The texts that do not fit their cell (a note longer than its column is cut: the
      // whole of it on hovering), by column.
      const unreadable = () => page.evaluate(() => {
        const headings = document.querySelectorAll('#log-table th');
        return [...document.querySelectorAll('#log-table th, #log-table th button, #log-table td')]
          .filter((element) => !element.title && (element.clientWidth === 0 || element.scrollWidth > element.clientWidth))
          .map((element) => `${headings[element.closest('th, td').cellIndex].dataset.key}: "${element.textContent}"`);
      });
      const what = `${path.basename(log)} at ${viewport.width}`;
      assert.deepEqual(await unreadable(), [], what);
      for (const key of ['bearing_deg', 'points']) {
        const sorted = page.waitForFunction((key) => document.querySelector(`#log-table th[data-key=${key}]`)
          .getAttribute('aria-sort') === 'ascending', {}, key);
        await page.click(`#log-table th[data-key=${key}] button`);
        await sorted;
        assert.deepEqual(await unreadable(), [], `${what}, sorted by ${key}`);
      }
      await page.close();
    }
  }
});

describe('by keyboard alone', () => {
  // What names a control in the walk: its id, its name, or its text.
  function focusedControl(page) {
    return page.evaluate(() => {
      const element = document.activeElement;
      if (!element || element === document.body) return null;
      const style = getComputedStyle(element);
      return {
        name: element.id || element.name || element.getAttribute('aria-label') || element.textContent.trim(),
        ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
      };
    });
  }

  // The controls Tab (or Shift+Tab) reaches from the focused one until it comes back.
  async function tabWalk(page, backwards = false) {
    const start = (await focusedControl(page))?.name ?? null;
    const names = [];
    for (let i = 0; i < 80; i++) {
      if (backwards) await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      if (backwards) await page.keyboard.up('Shift');
      const control = await focusedControl(page);
      if (!control) continue;
      assert.ok(control.ring, `${control.name} shows the focus ring`);
      if (control.name === start) return names;
      names.push(control.name);
    }
    throw new Error(`Tab never came back to ${start}: ${names.join(', ')}`);
  }

  const STATION_CONTROLS = ['call', 'place', 'locator', 'station-from-locator', 'latitude', 'longitude', 'east-west',
    'Save and start', 'station-choose', 'station-forget'];
  const MAP_CONTROLS = ['key-input', 'J', 'N', 'Cursor left', 'Cursor right', 'Backspace', 'Enter', 'Ctrl-Break',
    'mode', 'adapter', 'apply', 'fullscreen', ...STATION_CONTROLS];

  test('the map mode: the screen has the focus, Tab leaves it and walks every control both ways', async () => {
    const page = await newPage(env.browser);
    await openProgram(page, env.site.origin);
    assert.equal((await focusedControl(page)).name, 'screen');
    assert.deepEqual(await tabWalk(page), MAP_CONTROLS);
    assert.deepEqual(await tabWalk(page, true), [...MAP_CONTROLS].reverse());
    await assertScreenIsReplays(page, '', 'the program saw no Tab');
    assert.equal((await settled(page)).state, 'waiting');
  });

  test('the log mode: a log chosen by keyboard, then every control and the sort buttons', async () => {
    const page = await newPage(env.browser);
    await page.goto(`${env.site.origin}/?mode=log`);
    await page.waitForFunction(() => window.korvalinde.state === 'waiting');
    await page.keyboard.press('Tab');
    const before = ['mode', 'adapter', 'log-map', 'apply', 'fullscreen', 'log-choose'];
    for (const name of before.slice(1)) {
      await page.keyboard.press('Tab');
      assert.equal((await focusedControl(page)).name, name);
    }
    await chooseFileWithKey(page, 'Enter', sampleAdi);
    await page.waitForFunction(() => window.korvalinde.log?.name === 'sample-log.adi');
    const walk = await tabWalk(page);
    assert.deepEqual(walk.slice(0, 3), ['log-table-frame', 'No.', 'km'], 'the table after the chooser');
    assert.ok(walk.includes('Bearing °'));
    assert.deepEqual(walk.slice(-STATION_CONTROLS.length - before.length + 1),
      [...STATION_CONTROLS, ...before.slice(0, -1)]);
    assert.ok(!walk.includes('screen'), 'the map takes no keys here');
    assert.deepEqual(page.errors, []);
  });

  test('on the screen, Ctrl and + - 0 stay the browser\'s zoom and reach no program; Ctrl+C still stops it', async () => {
    const page = await newPage(env.browser);
    await openProgram(page, env.site.origin);
    await typeKeys(page, ' ');
    await settled(page);
    await page.evaluate(() => {
      window.keptByPage = [];
      window.addEventListener('keydown', (event) => {
        if (event.ctrlKey && event.key !== 'Control') window.keptByPage.push([event.key, event.defaultPrevented]);
      });
    });
    await page.keyboard.down('Control');
    for (const key of ['=', '-', '0', 'NumpadAdd']) await page.keyboard.press(key);
    await page.keyboard.up('Control');
    assert.deepEqual(await page.evaluate(() => window.keptByPage), [['=', false], ['-', false], ['0', false], ['+', false]]);
    await assertScreenIsReplays(page, ' ', 'no key for the program');
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    assert.deepEqual([(await settled(page)).exitStatus], [255]);
  });

  test('a STATION.DAT chosen by keyboard is used', async () => {
    const page = await newPage(env.browser);
    await openProgram(page, env.site.origin);
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalinde-keyboard-'));
    const file = path.join(scratch, 'station.dat');
    const station = 'OE1XX\r\nWIEN\r\nJN88ef\r\n48.2\r\n-16.37\r\n';
    fs.writeFileSync(file, station, 'latin1');
    while ((await focusedControl(page)).name !== 'station-choose') await page.keyboard.press('Tab');
    await Promise.all([page.waitForNavigation(), chooseFileWithKey(page, 'Space', file)]);
    fs.rmSync(scratch, { recursive: true, force: true });
    await settled(page);
    assert.equal((await focusedControl(page)).name, 'screen');
    await page.keyboard.press('Space');
    await settled(page);
    const expected = replay({ keys: ' ', station: Buffer.from(station, 'latin1') });
    assert.equal(differingPixels(await canvasPixels(page), expected.screen), 0);
  });

  test('a locator typed with a select focused changes no choice and reaches no program', async () => {
    const page = await newPage(env.browser);
    await openProgram(page, env.site.origin);
    await page.evaluate(() => { window.samePage = true; });
    for (const select of ['#mode', '#adapter', '[name=east-west]']) {
      const value = await page.$eval(select, (element) => element.value);
      await page.focus(select);
      await page.keyboard.type(' jo40aa nN cC mM');
      assert.equal(await page.$eval(select, (element) => element.value), value, select);
    }
    assert.equal(await page.evaluate(() => window.samePage), true, 'no new page');
    await assertScreenIsReplays(page, '', 'still the title');

    // The choice takes effect with Apply alone, NONE named for what it is.
    await page.focus('#adapter');
    assert.match(await page.$eval('#adapter option[value=none]', (option) => option.textContent), /without graphics/);
    await page.select('#adapter', 'cga');
    assert.equal(await page.evaluate(() => window.samePage), true, 'a choice alone is no new page');
    await Promise.all([page.waitForNavigation(), page.click('#apply')]);
    assert.match(page.url(), /adapter=cga/);
    await settled(page);
    assert.equal(differingPixels(await canvasPixels(page), replay({ keys: '', adapter: 'cga' }).screen), 0);
  });
});

describe('for a screen reader', () => {
  // Every text the live region was given, kept from the page's start.
  async function openRecorded(page) {
    await page.evaluateOnNewDocument(() => {
      window.saidTexts = [];
      new MutationObserver((changes) => {
        const region = document.getElementById('program-text');
        if (changes.some((change) => change.target === region)) {
          window.saidTexts.push([...region.children].map((line) => line.textContent));
        }
      }).observe(document, { subtree: true, childList: true });
    });
    await openProgram(page, env.site.origin);
    assert.equal(await page.$eval('#program-text', (region) => region.getAttribute('aria-live')), 'polite');
  }
  const said = (page) => page.$$eval('#program-text p', (lines) => lines.map((line) => line.textContent));
  const everythingSaid = (page) => page.evaluate(() => window.saidTexts);
  // A text said again at once: the region got the same lines anew, which a screen
  // reader says again.
  const repeats = (texts) => texts.filter((lines, i) => i > 0 && lines.join('\n') === texts[i - 1].join('\n'));

  test('the live region says the README\'s contact step by step, the questions and the end', async () => {
    const page = await newPage(env.browser);
    await openRecorded(page);
    const steps = [
      ['', ['KORVALINDE 1.0 - Locator, QRB und Richtung auf der Karte',
        'MIT-Lizenz: Nutzung frei auf eigene Gefahr, ohne Gewaehr', 'Weitergabe, auch geaendert und verkauft, mit Lizenztext',
        'Wer das Programm mag, schickt eine QSL oder ein paar DM', 'an: OV Korvalinde, Postfach 47 11, D-9999 Musterstadt',
        'Beliebige Taste ...']],
      [' ', ['K O R V A L I N D E', 'VOTRE LOCATOR : JO52AH', 'COORDONNEES LONG: 350.00 W', 'COORDONNES LATI : 52.30 N',
        'LOC.CONTACTES : ......', 'SVP DONNE 1 LOCATOR']],
      // A letter typed and taken back: the field is said as it is again.
      ['x', ['LOC.CONTACTES : x.....']],
      ['<Backspace>', ['LOC.CONTACTES : ......']],
      ['jo40a', ['LOC.CONTACTES : jo40a.']],
      ['a<Enter>', ['LOC.CONTACTES : JO40AA', 'COORDONNEES LONG: 351.96 W', 'COORDONNES LATI : 50.02 N',
        'DIST. DU QSO : 288 km', 'DIRECTION DE ANT: 209 Grad', 'AVEZ VOUS D AUTRES LOC. ?']],
      ['J', ['LOC.CONTACTES : ......']],
      ['IO91VL<Enter>', ['LOC.CONTACTES : IO91VL', 'COORDONNEES LONG: 0.21 W', 'COORDONNES LATI : 51.48 N',
        'DIST. DU QSO : 705 km', 'DIRECTION DE ANT: 267 Grad', 'AVEZ VOUS D AUTRES LOC. ?']],
      ['N', ['REDESSINNER 1CARTE ?']],
      ['N', ['The program ended with exit status 0.']],
    ];
    for (const [keys, lines] of steps) {
      await typeKeys(page, keys);
      await settled(page);
      assert.deepEqual(await said(page), lines, `after "${keys}"`);
    }
    assert.deepEqual(repeats(await everythingSaid(page)), []);
  });

  test('each line is said in its language: German, French, or the page\'s English', async () => {
    const page = await newPage(env.browser);
    await openProgram(page, env.site.origin);
    const languages = () => page.$$eval('#program-text p', (lines) => lines.map((line) => [line.lang, line.textContent]));
    const title = await languages();
    assert.deepEqual(title.map(([language]) => language), ['de', 'de', 'de', 'de', 'de', 'de'], JSON.stringify(title));
    await typeKeys(page, ' ');
    await settled(page);
    assert.deepEqual((await languages()).map(([language]) => language), ['', 'fr', 'fr', 'fr', 'fr', 'fr'], 'the panel');
    await typeKeys(page, 'jo40aa<Enter>');
    await settled(page);
    assert.deepEqual(await languages(), [['fr', 'LOC.CONTACTES : JO40AA'], ['fr', 'COORDONNEES LONG: 351.96 W'],
      ['fr', 'COORDONNES LATI : 50.02 N'], ['fr', 'DIST. DU QSO : 288 km'], ['fr', 'DIRECTION DE ANT: 209 Grad'],
      ['fr', 'AVEZ VOUS D AUTRES LOC. ?']]);
    // The refusal stands only during its pause: its line's language kept as it comes.
    await page.$eval('#program-text', (region) => new MutationObserver(() => {
      const refusal = [...region.children].find((line) => line.textContent === 'Nicht auf dieser Karte');
      if (refusal) window.refusalLanguage = refusal.lang;
    }).observe(region, { childList: true }));
    await typeKeys(page, 'Jaa00aa<Enter>');
    await settled(page);
    assert.equal(await page.evaluate(() => window.refusalLanguage), 'de', 'the refusal');
    await typeKeys(page, '<Break>');
    await settled(page);
    assert.deepEqual(await languages(), [['', 'The program ended with exit status 255.']]);
  });

  test('the refusal of an off-map locator is said during its pause, and then the question again', async () => {
    const page = await newPage(env.browser);
    await openRecorded(page);
    await typeKeys(page, ' aa00aa<Enter>');
    await settled(page);
    const texts = await everythingSaid(page);
    const refusal = texts.findIndex((lines) => lines.includes('Nicht auf dieser Karte'));
    assert.ok(refusal > 0, JSON.stringify(texts.slice(-4)));
    assert.deepEqual(texts.at(-1), ['LOC.CONTACTES : ......']);
    assert.deepEqual(repeats(texts), [], 'the field is said once while the tones play');
  });

  // The controls, the screen and the map as a screen reader finds them: [role, name].
  async function namedNodes(page) {
    const nodes = [];
    const walk = (node) => {
      if (['button', 'textbox', 'combobox', 'application', 'image', 'columnheader', 'status'].includes(node.role)) {
        nodes.push([node.role, node.name]);
      }
      for (const child of node.children ?? []) walk(child);
    };
    walk(await page.accessibility.snapshot({ interestingOnly: false }));
    return nodes;
  }

  test('every control has a name, in both modes; the log table says its headings, its size and its sorts', async () => {
    const page = await newPage(env.browser);
    await openProgram(page, env.site.origin);
    const mapNodes = await namedNodes(page);
    assert.deepEqual(mapNodes.filter(([role, name]) => role !== 'status' && !name), [], 'unnamed in the map mode');
    assert.ok(mapNodes.some(([role, name]) => role === 'combobox' && /East or West/.test(name)));

    await showLog(page, sampleAdi);
    const logNodes = await namedNodes(page);
    assert.deepEqual(logNodes.filter(([role, name]) => role !== 'status' && !name), [], 'unnamed in the log mode');
    const headings = logNodes.filter(([role]) => role === 'columnheader').map(([, name]) => name);
    assert.deepEqual(headings.slice(0, 5), ['No.', 'Call', 'Locator', 'km', 'Bearing °'], 'the sort mark is no part of a name');
    assert.deepEqual(await page.$eval('#log-message', (line) => [line.getAttribute('role'), line.textContent]),
      ['status', 'sample-log.adi: 38 of 43 contacts on the map.'], 'the summary line');
    assert.equal(await page.$eval('#log-table', (table) => table.getAttribute('aria-rowcount')), '44', '43 rows and the headings');
    // A sort is said: the heading's mark alone changes no word a screen reader hears.
    for (const [press, told] of [[1, 'Sorted by km, ascending.'], [2, 'Sorted by km, descending.']]) {
      await page.click('#log-table th[data-key=distance_km] button');
      await page.waitForFunction((told) => document.getElementById('log-sort').textContent === told, {}, told);
      assert.equal(await page.$eval('#log-sort', (line) => line.getAttribute('role')), 'status', `press ${press}`);
    }
    assert.deepEqual(page.errors, []);
  });

  test('full screen, the live region is still there to say the contact', async () => {
    const page = await newPage(env.browser);
    await openProgram(page, env.site.origin);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await typeKeys(page, ' jo40aa<Enter>');
    await settled(page);
    const texts = [];
    const walk = (node) => {
      if (node.role === 'StaticText') texts.push(node.name);
      for (const child of node.children ?? []) walk(child);
    };
    walk(await page.accessibility.snapshot());
    assert.ok(texts.includes('DIST. DU QSO : 288 km'), JSON.stringify(texts));
  });

  test('without a STATION.DAT the run-time error is said with the end', async () => {
    const page = await newPage(env.browser);
    await openRecorded(page);
    await Promise.all([page.waitForNavigation(), page.click('#station-forget')]);
    await settled(page);
    await typeKeys(page, ' ');
    await settled(page);
    assert.deepEqual(await said(page), ['Runtime error 002 at 0000:0010.', 'The program ended with exit status 2.']);
  });
});
