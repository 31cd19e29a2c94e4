// The log mode's worker: the log program (korvalinde-log.wasm, the C++ of
// korvalinde-log) and the .adx reader run here, so the page answers whatever the
// log's size. The page sends a log and gets the map's frame, the table's rows in
// pieces, and the order of a sort. The contacts stay in the program, which writes
// the rows asked for; the worker keeps the figures a sort needs.
//
//   page -> worker: { type: 'show', id, adapter, map, name, bytes, station }   (station: bytes or null)
//                   { type: 'sort', id, key, descending }
//                   { type: 'rows', id, start, end }      (the rows at places start..end as sorted)
//                   { type: 'table', id }                 (the whole table, as korvalinde-log's JSON)
//   worker -> page: { type: 'ready', names }  { type: 'progress', id, records }
//                   { type: 'frame', width, height, rgba }
//                   { type: 'answer', id, name, note, error, count, onMap, rows }   (rows: the first ones)
//                   { type: 'rows', id, start, rows }  { type: 'sorted', id, key, descending }
//                   { type: 'table', id, table }

import createKorvalindeLog from './korvalinde-log.js';
import { adxRecords } from './adx.js';

const DISK_DIRECTORY = '/disk';
const STATION_FILE = `${DISK_DIRECTORY}/STATION.DAT`;
const ADX_FORMAT = 2;
// The rows at places 0.. the page draws first, sent with the answer.
const FIRST_ROWS = 100;
// The table's columns that sort, in the order of the program's sort keys.
const SORT_KEYS = ['record', 'distance_km', 'bearing_deg', 'points'];
// The log shown: its number of rows, the figures of its sortable columns, and the
// places of its rows as sorted (null: the file's order).
let current = { id: null, count: 0, keys: null, order: null };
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
    tableWith(module, placesInFileOrder(0, FIRST_ROWS));
    module.ccall('korvalinde_log_sort_keys', 'number', [], []);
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

function answerOf(module, entry, types, args) {
  return JSON.parse(module.UTF8ToString(module.ccall(entry, 'number', types, args)));
}

// Draws the log's map (`map`: 'europe', the program's, or 'azimuthal', the world's),
// sent as a frame; { note, count, on_map, sort_keys } or { error }.
function showLog(module, adapter, map, name, bytes) {
  const call = (entry, types, args) => answerOf(module, entry, types, args);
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

// The places of the rows in the order of `figures` (a figure a row, NaN for none),
// ascending or not; rows without the figure last either way. The sort is stable:
// equal figures stay in the file's order.
export function sortedOrder(figures, descending) {
  const order = Int32Array.from(figures.keys());
  return order.sort((i, j) => {
    const x = figures[i];
    const y = figures[j];
    if (Number.isNaN(x) || Number.isNaN(y)) return Number.isNaN(x) - Number.isNaN(y) || i - j;
    return (descending ? y - x : x - y) || i - j;
  });
}

async function show({ id, adapter, map, name, bytes, station }) {
  const module = await ready;
  current = { id, count: 0, keys: null, order: null };
  writeStationFile(module, station);
  const answer = showLog(module, adapter, map, name, new Uint8Array(bytes));
  const count = answer.count ?? 0;
  current.count = count;
  const rows = count > 0 ? tableWith(module, placesInFileOrder(0, Math.min(FIRST_ROWS, count))).contacts : [];
  postMessage({ type: 'answer', id, name, note: answer.note ?? null, error: answer.error ?? null, count,
    onMap: answer.on_map ?? 0, rows });
  // Only a sort needs them, after the first rows are on their way.
  if (count > 0) {
    const address = module.ccall('korvalinde_log_sort_keys', 'number', [], []);
    const all = new Float64Array(module.HEAPF64.buffer, address, SORT_KEYS.length * count).slice();
    current.keys = Object.fromEntries(SORT_KEYS.map((key, i) => [key, all.subarray(i * count, (i + 1) * count)]));
  }
}

function sort({ id, key, descending }) {
  if (id !== current.id) return;
  current.order = key === 'record' && !descending ? null : sortedOrder(current.keys[key], descending);
  postMessage({ type: 'sorted', id, key, descending });
}

// The table's JSON with the rows at `places` (row numbers in the file's order).
function tableWith(module, places) {
  const bytes = new Uint8Array(places.buffer, places.byteOffset, places.byteLength);
  return withBytes(module, bytes, (address, size) =>
    answerOf(module, 'korvalinde_log_rows', ['number', 'number'], [address, size / places.BYTES_PER_ELEMENT]));
}

function placesInFileOrder(start, end) {
  return Int32Array.from({ length: end - start }, (_, i) => start + i);
}

async function rowsAt({ id, start, end }) {
  if (id !== current.id) return;
  const module = await ready;
  const { count, order } = current;
  const last = Math.min(end, count);
  if (last <= start) return;
  const places = order ? order.subarray(start, last) : placesInFileOrder(start, last);
  postMessage({ type: 'rows', id, start, rows: tableWith(module, places).contacts });
}

async function wholeTable({ id }) {
  const module = await ready;
  const table = id === current.id ? answerOf(module, 'korvalinde_log_table', [], []) : null;
  postMessage({ type: 'table', id, table });
}

const REQUESTS = {
  show,
  sort,
  rows: rowsAt,
  table: wholeTable,
};

onmessage = ({ data }) => REQUESTS[data.type](data);
