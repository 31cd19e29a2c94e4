// What the browser tests share: a static server for the built site, headless
// Chromium through puppeteer-core, typing key scripts into the page, reading the
// canvas, and the replay's screens for the same keys.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../..');
export const siteDir = process.env.KORVALINDE_SITE || path.join(sourceDir, 'build/web/site');
export const replayProgram =
  process.env.KORVALINDE_REPLAY || path.join(sourceDir, 'build/default/app/korvalinde-replay');
export const exampleStation = fs.readFileSync(path.join(sourceDir, 'examples/STATION.DAT'));

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves `root` on 127.0.0.1 at a free port; resolves with { server, origin }.
export async function serveSite(root = siteDir) {
  const server = http.createServer((request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, path.normalize(urlPath === '/' ? '/index.html' : urlPath));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': CONTENT_TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, name);
    if (fs.existsSync(candidate)) return candidate;
  }
  return null;
}

// Debian's Chromium, headless, with nothing that would reach for the network.
export async function launchBrowser() {
  const executablePath = process.env.KORVALINDE_CHROMIUM || findOnPath('chromium');
  if (!executablePath) throw new Error('no chromium on the PATH (set KORVALINDE_CHROMIUM)');
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalinde-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${userDataDir}`,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless: true, args });
  browser.userDataDir = userDataDir;
  return browser;
}

// Closes the browser; its profile goes once its process has ended.
export async function closeBrowser(browser) {
  await browser.close();
  fs.rmSync(browser.userDataDir, { recursive: true, force: true });
}

// A page in a fresh browser context (its own local storage), with the program's
// page errors collected.
export async function newPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport({ width: 1100, height: 1100 });
  return page;
}

export function programState(page) {
  return page.evaluate(() => ({ ...window.korvalinde, tones: [...window.korvalinde.tones] }));
}

// Waits until the program is blocked at a key read, or has ended, with every key
// typed so far taken.
export async function settled(page) {
  await page.waitForFunction(() => window.korvalinde.state !== 'running', { timeout: 20000 });
  return programState(page);
}

const NAMED_KEYS = {
  Enter: 'Enter', Backspace: 'Backspace', Tab: 'Tab', Esc: 'Escape', Left: 'ArrowLeft', Right: 'ArrowRight',
  Up: 'ArrowUp', Down: 'ArrowDown', Home: 'Home', End: 'End', Insert: 'Insert', Delete: 'Delete',
  PgUp: 'PageUp', PgDn: 'PageDown', Break: 'Pause',
};
for (let n = 1; n <= 12; n++) NAMED_KEYS[`F${n}`] = `F${n}`;

// Types a key script of the replay's syntax (`jo40aa<Enter>N`) into the screen, one
// key press at a time as a user would.
export async function typeKeys(page, script) {
  await page.focus('#screen');
  for (const [, name, character] of script.matchAll(/<([A-Za-z0-9]+)>|(.)/gsu)) {
    if (name !== undefined) {
      if (!NAMED_KEYS[name]) throw new Error(`no browser key for <${name}>`);
      await page.keyboard.press(NAMED_KEYS[name]);
    } else {
      await page.keyboard.type(character);
    }
  }
}

export async function openProgram(page, origin, query = '') {
  await page.goto(`${origin}/${query}`);
  return settled(page);
}

// The canvas's backing store: { width, height, rgba }.
export async function canvasPixels(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(binary) };
  });
  return { width, height, rgba: Buffer.from(base64, 'base64') };
}

export function readPng(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  return { width: png.width, height: png.height, rgba: png.data };
}

// The number of pixels whose colour differs; a size mismatch counts every pixel.
export function differingPixels(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return Math.max(actual.width * actual.height, expected.width * expected.height);
  }
  let count = 0;
  for (let i = 0; i < actual.rgba.length; i += 4) {
    if (actual.rgba[i] !== expected.rgba[i] || actual.rgba[i + 1] !== expected.rgba[i + 1] ||
        actual.rgba[i + 2] !== expected.rgba[i + 2]) {
      count++;
    }
  }
  return count;
}

// Runs korvalinde-replay on `keys` in a scratch folder holding `station` as
// STATION.DAT (none when null); returns { status, screen, log }: the screen at the
// key read where the keys ran out, or at the end.
export function replay({ keys, adapter = 'vga', station = exampleStation }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalinde-replay-'));
  try {
    if (station !== null) fs.writeFileSync(path.join(dir, 'STATION.DAT'), station);
    const result = spawnSync(replayProgram, ['--adapter', adapter, '--keys', keys, '--screens', 'screens', '--log', 'run.jsonl'],
      { cwd: dir, encoding: 'utf8' });
    if (result.error) throw result.error;
    const log = fs.readFileSync(path.join(dir, 'run.jsonl'), 'utf8').trim().split('\n').map((line) => JSON.parse(line));
    return { status: result.status, screen: readPng(path.join(dir, 'screens/final.png')), log };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Presses `key` on the focused control and gives `file` to the file chooser it
// opens. The chooser is caught on a session of its own, set up before the key, as
// puppeteer's waitForFileChooser may be set up only after the chooser opened.
export async function chooseFileWithKey(page, key, file) {
  const session = await page.createCDPSession();
  try {
    await session.send('Page.enable');
    await session.send('Page.setInterceptFileChooserDialog', { enabled: true });
    const opened = new Promise((resolve) => session.once('Page.fileChooserOpened', resolve));
    await page.keyboard.press(key);
    const { backendNodeId } = await opened;
    await session.send('DOM.setFileInputFiles', { files: [file], backendNodeId });
  } finally {
    await session.detach();
  }
}

// The site served and a browser for the tests of one file, set up before them and
// closed after: { site, browser } once they have started.
export function useSiteAndBrowser(before, after) {
  const env = {};
  before(async () => {
    env.site = await serveSite();
    env.browser = await launchBrowser();
  });
  after(async () => {
    if (env.browser) await closeBrowser(env.browser);
    env.site?.server.close();
  });
  return env;
}
