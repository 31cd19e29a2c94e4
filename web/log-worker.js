// The log mode's worker: the log program (korvalinde-log.wasm, the C++ of
// korvalinde-log) and the .adx reader run here, so the page answers whatever the
// log's size. The page sends a log and gets the map's frame, the table's rows in
// pieces, and the order of a sort.
//
//   page -> worker: { type: 'show', id, adapter, map, name, bytes, station }   (station: bytes or null)
//                   { type: 'sort', id, key, descending }
//   worker -> page: { type: 'ready', names }  { type: 'progress', id, records }
//                   { type: 'frame', width, height, rgba }
//                   { type: 'answer', id, name, note, error, table, count }   (table without its contacts)
//                   { type: 'rows', id, rows, done }  { type: 'order', id, key, descending, order }

import createKorvalindeLog from './korvalinde-log.js';
import { adxRecords } from './adx.js';

const DISK_DIRECTORY = '/disk';
const STATION_FILE = `${DISK_DIRECTORY}/STATION.DAT`;
const ADX_FORMAT = 2;
// Rows per message: each is taken in a few milliseconds.
const ROWS_PER_MESSAGE = 2000;

let current = { id: null, rows: [] };

const host = {
  present(rgba, width, height) {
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

const ready = createKorvalindeLog({ korvalindeHost: host }).then((module) => {
  module.FS.mkdir(DISK_DIRECTORY);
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
  current = { id, rows: [] };
  writeStationFile(module, station);
  const answer = showLog(module, adapter, map, name, new Uint8Array(bytes));
  const table = answer.table ?? null;
  const rows = table ? table.contacts : [];
  current.rows = rows;
  const head = table ? { ...table, contacts: undefined } : null;
  postMessage({ type: 'answer', id, name, note: answer.note ?? null, error: answer.error ?? null, table: head,
    count: rows.length });
  for (let start = 0; start < rows.length || start === 0; start += ROWS_PER_MESSAGE) {
    const end = start + ROWS_PER_MESSAGE;
    postMessage({ type: 'rows', id, rows: rows.slice(start, end), done: end >= rows.length });
  }
}

function sort({ id, key, descending }) {
  if (id !== current.id) return;
  const order = sortedOrder(current.rows, key, descending);
  postMessage({ type: 'order', id, key, descending, order }, [order.buffer]);
}

onmessage = ({ data }) => {
  if (data.type === 'show') show(data);
  else if (data.type === 'sort') sort(data);
};
