// Measures the web page in headless Chromium on this machine: the time from
// navigation to the first screen and to the first map, the gzipped size of what the
// map mode downloads (its service worker and manifest too), the CPU the page uses
// while it waits for a key, and in the log mode the time from a large log chosen to
// its first rows on screen, a sort, and the longest wait for a click meanwhile.
//
//   node bench/web/measure.mjs [runs]      (after scripts/test-web.sh or `npm ci` in tests/web)

import fs from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import zlib from 'node:zlib';

import os from 'node:os';

import { clicksWhile, largeLog, referencesAdx } from '../../tests/web/large-logs.js';
import { closeBrowser, launchBrowser, newPage, openProgram, settled, siteDir, serveSite, typeKeys } from '../../tests/web/support.js';

const runs = Number(process.argv[2] || 10);
const IDLE_SECONDS = 10;
const TICKS_PER_SECOND = 100;  // Linux's USER_HZ for /proc/PID/stat

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function gzippedSize(file) {
  return zlib.gzipSync(fs.readFileSync(path.join(siteDir, file)), { level: 9 }).length;
}

// utime + stime of a process, in clock ticks.
function cpuTicks(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
  return Number(fields[11]) + Number(fields[12]);
}

function chromiumProcesses(rootPid) {
  const all = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
      const cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
      all.push({ pid: Number(entry), parent: Number(stat[1]), cmdline });
    } catch {
      // Gone meanwhile.
    }
  }
  const family = new Set([rootPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all) {
      if (!family.has(p.pid) && family.has(p.parent)) {
        family.add(p.pid);
        grew = true;
      }
    }
  }
  return all.filter((p) => family.has(p.pid));
}

// Navigation start to the first screen (the title) and, after a key at the title,
// from that key to the first map.
async function timeOneStart(browser, origin) {
  const page = await newPage(browser);
  await openProgram(page, origin);
  await page.evaluate(() => document.getElementById('screen').addEventListener('keydown', (event) => {
    window.titleKeyAt = window.titleKeyAt ?? event.timeStamp;
  }));
  await typeKeys(page, ' ');
  await settled(page);
  const times = await page.evaluate(() => ({
    firstFrame: performance.getEntriesByName('korvalinde-first-frame')[0].startTime,
    keyToMap: performance.getEntriesByName('korvalinde-first-graphics-frame')[0].startTime - window.titleKeyAt,
  }));
  await page.browserContext().close();
  return times;
}

async function idleCpu(browser, origin, keys) {
  const page = await newPage(browser);
  await openProgram(page, origin);
  if (keys) {
    await typeKeys(page, keys);
    await settled(page);
  }
  await sleep(1000);
  const processes = chromiumProcesses(browser.process().pid);
  const renderers = processes.filter((p) => p.cmdline.includes('--type=renderer'));
  const before = processes.map((p) => cpuTicks(p.pid));
  await sleep(IDLE_SECONDS * 1000);
  const after = processes.map((p) => cpuTicks(p.pid));
  const state = (await page.evaluate(() => window.korvalinde.state));
  await page.browserContext().close();
  const percent = (ticks) => (100 * ticks) / (TICKS_PER_SECOND * IDLE_SECONDS);
  const delta = processes.map((p, i) => ({ p, ticks: after[i] - before[i] }));
  const renderer = delta.filter(({ p }) => renderers.includes(p)).reduce((sum, { ticks }) => sum + ticks, 0);
  const total = delta.reduce((sum, { ticks }) => sum + ticks, 0);
  return { state, renderer: percent(renderer), allProcesses: percent(total) };
}

// Every file the map mode's first visit fetches, its service worker's too, gzipped.
async function mapModeDownload(browser, origin) {
  const page = await newPage(browser);
  const files = new Set();
  page.on('request', (request) => files.add(new URL(request.url()).pathname.replace(/^\/$/, '/index.html')));
  await openProgram(page, origin);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  await new Promise((resolve) => setTimeout(resolve, 500));
  await page.browserContext().close();
  // What the service worker fetched for its cache counts as downloaded too.
  const cached = ['index.html', 'sw.js', 'manifest.webmanifest', 'icon.png'];
  for (const file of cached) files.add(`/${file}`);
  const sizes = [...files].map((file) => [file.slice(1), gzippedSize(file.slice(1))]).sort((a, b) => b[1] - a[1]);
  return { sizes, total: sizes.reduce((sum, [, size]) => sum + size, 0) };
}

// A log of `file` chosen in the log mode: ms to its first rows drawn, to the rows
// sorted by km, and the longest wait for a click while it was read.
async function timeOneLog(browser, origin, file) {
  const page = await newPage(browser);
  await page.goto(`${origin}/?mode=log`);
  await page.waitForFunction(() => window.korvalinde.state === 'waiting', { timeout: 60000 });
  await page.evaluate(() => {
    window.korvalinde.log = null;
    document.getElementById('log-file').addEventListener('change', () => { window.chosenAt = performance.now(); });
    new MutationObserver(() => {
      if (window.firstRowsAt === undefined && window.chosenAt !== undefined &&
          document.querySelector('#log-table tbody tr[aria-rowindex] td')) window.firstRowsAt = performance.now();
    }).observe(document.getElementById('log-table'), { subtree: true, childList: true });
  });
  const done = (async () => {
    await (await page.$('#log-file')).uploadFile(file);
    await page.waitForFunction(() => window.korvalinde.log !== null, { timeout: 300000, polling: 50 });
  })();
  const { delays } = await clicksWhile(page, done);
  const toRows = await page.evaluate(() => window.firstRowsAt - window.chosenAt);
  const sortMs = await page.evaluate(async () => {
    const start = performance.now();
    document.querySelector('#log-table th[data-key=distance_km] button').click();
    await new Promise((resolve) => {
      const check = () => (document.querySelector('#log-table th[data-key=distance_km][aria-sort=ascending]') ? resolve() : setTimeout(check, 5));
      check();
    });
    return performance.now() - start;
  });
  await page.browserContext().close();
  return { toRows, sortMs, longestClick: Math.max(...delays) };
}

console.log(`load average at the start: ${os.loadavg().map((load) => load.toFixed(1)).join(' ')}`);
const site = await serveSite();
const browser = await launchBrowser();
try {
  const js = gzippedSize('korvalinde.js');
  const wasm = gzippedSize('korvalinde.wasm');
  console.log(`gzipped: korvalinde.wasm ${wasm} B + korvalinde.js ${js} B = ${((wasm + js) / 1024).toFixed(1)} KiB`);
  const download = await mapModeDownload(browser, site.origin);
  console.log(`the map mode's download, gzipped, with the service worker, manifest and icon: ` +
    `${(download.total / 1024).toFixed(1)} KiB (${download.sizes.map(([file, size]) => `${file} ${size}`).join(', ')})`);

  const starts = [];
  for (let i = 0; i < runs; i++) starts.push(await timeOneStart(browser, site.origin));
  const first = starts.map((s) => s.firstFrame);
  const keyToMap = starts.map((s) => s.keyToMap);
  console.log(`navigation to the title screen: median ${median(first).toFixed(1)} ms ` +
    `(first run ${first[0].toFixed(1)} ms, ${runs} runs)`);
  console.log(`key at the title to the first map frame: median ${median(keyToMap).toFixed(1)} ms`);
  console.log(`navigation to the map, less the wait at the title: median ${median(starts.map((s) => s.firstFrame + s.keyToMap)).toFixed(1)} ms`);

  for (const [what, keys] of [['the title screen', ''], ['the locator field on the map', ' ']]) {
    const cpu = await idleCpu(browser, site.origin, keys);
    console.log(`CPU over ${IDLE_SECONDS} s waiting at ${what} (${cpu.state}): page's renderer ${cpu.renderer.toFixed(2)} % ` +
      `of one core, all Chromium processes ${cpu.allProcesses.toFixed(2)} %`);
  }

  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalinde-bench-'));
  try {
    // The two sizes the page is held to, `runs` times each; the others once.
    const logs = [['10,000 records', 'log-10000.adi', () => largeLog(10000), runs],
      ['100,000 records', 'log-100000.adi', () => largeLog(100000), runs],
      ['500,000 records', 'log-500000.adi', () => largeLog(500000), 1],
      ['a 3 MB .adx of references', 'references.adx', referencesAdx, 1]];
    for (const [what, name, content, times] of logs) {
      const file = path.join(scratch, name);
      fs.writeFileSync(file, content());
      const all = [];
      for (let i = 0; i < times; i++) all.push(await timeOneLog(browser, site.origin, file));
      const figure = (key) => (times === 1 ? `${all[0][key].toFixed(0)} ms`
        : `median ${median(all.map((t) => t[key])).toFixed(0)} ms (${all.map((t) => t[key].toFixed(0)).join(', ')})`);
      console.log(`log mode, ${what}: chosen to first rows ${figure('toRows')}, sort by km ${figure('sortMs')}, ` +
        `longest wait for a click meanwhile ${figure('longestClick')}`);
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(`load average at the end: ${os.loadavg().map((load) => load.toFixed(1)).join(' ')}`);
} finally {
  await closeBrowser(browser);
  site.server.close();
}
