// adif-parser-ts parsing the generated log of bench/log_bench.cpp (the same bytes:
// its log_bytes counter and the size printed here agree), for its time beside
// korvalinde-log's. It only parses: no locator, distance, bearing or table.
//
//   cd bench/adif-parser-ts && npm ci && node parse.mjs [contacts] [runs]
//
// With --write FILE it writes the log to FILE instead, for timing korvalinde-log
// itself on the same bytes (korvalinde-log FILE > /dev/null).

import { writeFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';

import { AdifParser } from 'adif-parser-ts';

const args = process.argv.slice(2);
const writeAt = args.indexOf('--write');
const writePath = writeAt >= 0 ? args.splice(writeAt, 2)[1] : undefined;
const contacts = Number(args[0] || 100000);
const runs = Number(args[1] || 10);

function generatedLog(count) {
  const letter = (base, offset) => String.fromCharCode(base.charCodeAt(0) + offset);
  const parts = ['Generated for a benchmark\n<ADIF_VER:5>3.1.4<EOH>\n'];
  for (let i = 0; i < count; i++) {
    const call = `DL${i % 10}Q${letter('A', i % 26)}${letter('A', Math.floor(i / 26) % 26)}`;
    const grid = letter('I', i % 4) + letter('L', Math.floor(i / 4) % 5) + letter('0', Math.floor(i / 20) % 10) +
      letter('0', Math.floor(i / 200) % 10) + letter('A', Math.floor(i / 7) % 24) + letter('A', Math.floor(i / 11) % 24);
    parts.push(`<CALL:${call.length}>${call} <QSO_DATE:8>20260103 <TIME_ON:4>1200 <BAND:3>20M <MODE:3>SSB ` +
      `<GRIDSQUARE:6>${grid} <MY_GRIDSQUARE:6>JO52AH <COMMENT:14>tnx fer QSO 73 <EOR>\n`);
  }
  return parts.join('');
}

const log = generatedLog(contacts);
if (writePath) {
  writeFileSync(writePath, log);
  console.log(`${contacts} contacts, ${Buffer.byteLength(log)} bytes written to ${writePath}`);
  process.exit(0);
}
const times = [];
let records = 0;
for (let run = 0; run < runs; run++) {
  const start = performance.now();
  records = AdifParser.parseAdi(log).records.length;
  times.push(performance.now() - start);
}
times.sort((a, b) => a - b);
console.log(`adif-parser-ts ${process.versions.node ? `on Node ${process.version}` : ''}: ${records} records, ` +
  `${Buffer.byteLength(log)} bytes, median ${times[Math.floor(times.length / 2)].toFixed(1)} ms, ` +
  `best ${times[0].toFixed(1)} ms of ${runs} runs`);
