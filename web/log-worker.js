// The log mode's worker: the log program (korvalinde-log.wasm, the C++ of
// korvalinde-log) and the .adx reader run here, so the page answers whatever the
// log's size. The page sends a log and gets the map's frame, the table's rows in
// pieces, and the order of a sort.
//
//   page -> worker: { type: 'show', id, adapter, map, name, bytes, station }   (station: bytes or null)
//                   { type: 'sort', id, key, descending }
//                   { type: 'rows', id, start, end }      (the rows at places start..end as sorted)
//                   { type: 'contacts', id }              (all of them, in the file's order)
//   worker -> page: { type: 'ready', names }  { type: 'progress', id, records }
//                   { type: 'frame', width, height, rgba }
//                   { type: 'answer', id, name, note, error, table, count, onMap }   (table without its contacts)
//                   { type: 'rows', id, start, rows }  { type: 'sorted', id, key, descending }
//                   { type: 'contacts', id, contacts }

import createKorvalindeLog from './korvalinde-log.js';
import { adxRecords } from './adx.js';

const DISK_DIRECTORY = '/disk';
const STATION_FILE = `${DISK_DIRECTORY}/STATION.DAT`;
const ADX_FORMAT = 2;
// The log shown: its rows, and the places of their row numbers as sorted (null: the
// file's order).
let current = { id: null, rows: [], order: null };
let warming = false;

const host = {
  present(rgba, width, height) {
    if (warming) return;
    const copy = new Uint8ClampedArray(rgba);
    postMessage({ type: 'frame', width, height, rgba: copy }, [copy.buffer]);
  },
  progress(records) {
    postMessage({ type: 'progress', id: current.id, records });
  },
  write(bytes, stream) {
    const text = new TextDecoder('latin1').decode(bytes).replace(/\r?\n$/, '');
    (stream === 2 ? console.error : console.log)(text);
  },
  // The log's map has no texts to say; the live region is the program's.
  screenText: { text() {}, clear() {}, graphicsMode() {}, textScreen() {} },
};

// A first run of a made-up log before the user's: the engine compiles the program's
// busy parts on their first use, and a user's first log would wait for that.
function warmUp(module) {
  const record = '<CALL:5>DL0AA<GRIDSQUARE:6>JO40AA<QSO_DATE:8>20260101<TIME_ON:4>1200<BAND:3>20M<MODE:2>CW<EOR>\n';
  warming = true;
  try {
    writeStationFile(module, new TextEncoder().encode('DL0ABC\r\nHANNOVER\r\nJO52AH\r\n52.3\r\n-10\r\n0\r\n'));
    showLog(module, 'vga', 'europe', 'warm-up.adi', new TextEncoder().encode(record.repeat(5000)));
  } finally {
    warming = false;
  }
}

const ready = createKorvalindeLog({ korvalindeHost: host }).then((module) => {
  module.FS.mkdir(DISK_DIRECTORY);
  warmUp(module);
  postMessage({ type: 'ready', names: module.UTF8ToString(module._korvalinde_map_adapter_names()).split(' ') });
  return module;
});

// Calls `entry` with a copy of `bytes` in the program's memory: (address, size).
function withBytes(module, bytes, entry) {
  const address = module._malloc(Math.max(bytes.length, 1));
  module.HEAPU8.set(bytes, address);
  try {
    return entry(address, bytes.length);
  } finally {
    module._free(address);
  }
}

function writeStationFile(module, station) {
  try {
    module.FS.unlink(STATION_FILE);
  } catch (error) {
    // Nothing there to remove.
  }
  if (station) module.FS.writeFile(STATION_FILE, station);
}

// Draws the log's map (`map`: 'europe', the program's, or 'azimuthal', the world's),
// sent as a frame; { note, table } or { error }.
function showLog(module, adapter, map, name, bytes) {
  const call = (entry, types, args) => JSON.parse(module.UTF8ToString(module.ccall(entry, 'number', types, args)));
  const format = withBytes(module, bytes, (address, size) =>
    module.ccall('korvalinde_log_format', 'number', ['number', 'number'], [address, size]));
  if (format !== ADX_FORMAT) {
    return withBytes(module, bytes, (address, size) => call('korvalinde_log_adi',
      ['string', 'string', 'string', 'string', 'number', 'number'], [adapter, map, DISK_DIRECTORY, name, address, size]));
  }
  let records;
  try {
    // The command reads .adx as UTF-8 whatever its declaration says.
    records = adxRecords(new TextDecoder('utf-8').decode(bytes), host.progress);
  } catch (error) {
    return { error: `${name} is not an ADIF log: ${error.message}` };
  }
  const json = new TextEncoder().encode(JSON.stringify(records));
  records = null;
  return withBytes(module, json, (address, size) => call('korvalinde_log_adx',
    ['string', 'string', 'string', 'number', 'number'], [adapter, map, DISK_DIRECTORY, address, size]));
}

// Row numbers in the order of `key`, ascending or not; rows without the figure last
// either way. The sort is stable: equal figures stay in the file's order.
export function sortedOrder(rows, key, descending) {
  const order = Int32Array.from(rows.keys());
  const sorted = [...order].sort((i, j) => {
    const x = rows[i][key];
    const y = rows[j][key];
    if (x === null || y === null) return (x === null) - (y === null) || i - j;
    return (descending ? y - x : x - y) || i - j;
  });
  order.set(sorted);
  return order;
}

async function show({ id, adapter, map, name, bytes, station }) {
  const module = await ready;
  current = { id, rows: [], order: null };
  writeStationFile(module, station);
  const answer = showLog(module, adapter, map, name, new Uint8Array(bytes));
  const table = answer.table ?? null;
  const rows = table ? table.contacts : [];
  current.rows = rows;
  const head = table ? { ...table, contacts: undefined } : null;
  postMessage({ type: 'answer', id, name, note: answer.note ?? null, error: answer.error ?? null, table: head,
    count: rows.length, onMap: rows.reduce((sum, row) => sum + (row.on_map ? 1 : 0), 0) });
}

function sort({ id, key, descending }) {
  if (id !== current.id) return;
  current.order = key === 'record' && !descending ? null : sortedOrder(current.rows, key, descending);
  postMessage({ type: 'sorted', id, key, descending });
}

function rowsAt({ id, start, end }) {
  if (id !== current.id) return;
  const { rows, order } = current;
  const wanted = [];
  for (let at = start; at < Math.min(end, rows.length); at++) wanted.push(rows[order ? order[at] : at]);
  postMessage({ type: 'rows', id, start, rows: wanted });
}

const REQUESTS = {
  show,
  sort,
  rows: rowsAt,
  contacts: ({ id }) => postMessage({ type: 'contacts', id, contacts: id === current.id ? current.rows : null }),
};

onmessage = ({ data }) => REQUESTS[data.type](data);
