// Large .adi logs for the browser tests and the page's benchmark: the sample log's
// records over and over, so they hold what a real log holds, on and off the map.

import fs from 'node:fs';
import path from 'node:path';

import { sourceDir } from './support.js';

const sample = fs.readFileSync(path.join(sourceDir, 'examples/sample-log.adi'), 'latin1');
const [header, body] = sample.split(/<EOH>/i);
const records = body.split(/<EOR>/i).map((record) => record.trim()).filter((record) => record !== '');

// An .adi log of `count` records, as a Buffer.
export function largeLog(count) {
  const parts = [`${header}<EOH>\n`];
  for (let i = 0; i < count; i++) parts.push(`${records[i % records.length]}<EOR>\n`);
  return Buffer.from(parts.join(''), 'latin1');
}

// A document type whose entities would grow far beyond the file's 3 MB: the page
// refuses it before any is read.
export function entityDeclarationsAdx() {
  const declarations = ['<!ENTITY e0 "IO91WM">'];
  for (let i = 1, size = 0; size < 3e6; i++) {
    declarations.push(`<!ENTITY e${i} "${`&e${i - 1};`.repeat(10)}">`);
    size += declarations.at(-1).length + 1;
  }
  return `<?xml version="1.0"?>\n<!DOCTYPE adx [${declarations.join('\n')}]>\n` +
    `<ADX><RECORDS><RECORD><CALL>X</CALL><GRIDSQUARE>&e${declarations.length - 1};</GRIDSQUARE></RECORD></RECORDS></ADX>\n`;
}

// 3 MB of .adx records whose texts are character and entity references.
export function referencesAdx() {
  const record = '<RECORD><CALL>D&#76;&amp;&#x31;AB</CALL><GRIDSQUARE>&#x4A;O40&#97;a</GRIDSQUARE>' +
    '<COMMENT>&lt;&gt;&quot;&apos;&amp;&#169;</COMMENT></RECORD>\n';
  return `<?xml version="1.0"?>\n<ADX><RECORDS>\n${record.repeat(Math.ceil(3e6 / record.length))}</RECORDS></ADX>\n`;
}

// Clicks the page's heading every 50 ms until `done` resolves. For each click
// answered: the wait between its event and its handler, and what the log's message
// said then; and how many clicks were sent.
export async function clicksWhile(page, done) {
  await page.evaluate(() => {
    window.clicksAnswered = [];
    document.querySelector('h1').addEventListener('click', (event) => {
      window.clicksAnswered.push({ delay: performance.now() - event.timeStamp,
        message: document.getElementById('log-message').textContent });
    });
  });
  const box = await (await page.$('h1')).boundingBox();
  let finished = false;
  done.then(() => { finished = true; }, () => { finished = true; });
  let sent = 0;
  while (!finished) {
    await page.mouse.click(box.x + 5, box.y + 5);
    sent++;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await done;
  const answered = await page.evaluate(() => window.clicksAnswered);
  return { delays: answered.map(({ delay }) => delay), messages: answered.map(({ message }) => message), sent };
}
