// Measures the web page in headless Chromium on this machine: the time from
// navigation to the first screen and to the first map, the gzipped size of the
// program, and the CPU the page uses while it waits for a key.
//
//   node bench/web/measure.mjs [runs]      (after scripts/test-web.sh or `npm ci` in tests/web)

import fs from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import zlib from 'node:zlib';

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

const site = await serveSite();
const browser = await launchBrowser();
try {
  const js = gzippedSize('korvalinde.js');
  const wasm = gzippedSize('korvalinde.wasm');
  console.log(`gzipped: korvalinde.wasm ${wasm} B + korvalinde.js ${js} B = ${((wasm + js) / 1024).toFixed(1)} KiB`);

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
} finally {
  await closeBrowser(browser);
  site.server.close();
}
