// The page's log mode: an ADIF log chosen or dropped by the user, handed to the
// log program (korvalinde-log.wasm, the C++ of korvalinde-log), which draws its map
// on the screen and gives its table; the table shown beside the map, sortable.

const ADX_FORMAT = 2;
const XHTML = 'http://www.w3.org/1999/xhtml';

// --- .adx through the browser's XML parser ---

// Only a-z become A-Z: ADIF's names are ASCII.
function asciiUpper(text) {
  return text.replace(/[a-z]/g, (c) => c.toUpperCase());
}

function childElements(element, upperName) {
  return [...element.children].filter((child) => upperName === undefined || asciiUpper(child.tagName) === upperName);
}

// A field element as expat reports it to the command: the text directly inside
// it, and whether an element stands inside too.
function adxField(element) {
  const text = [...element.childNodes]
    .filter((node) => node.nodeType === Node.TEXT_NODE || node.nodeType === Node.CDATA_SECTION_NODE)
    .map((node) => node.data).join('');
  return { name: element.tagName, text, holdsElement: element.children.length > 0 };
}

// The records of an ADX document, each the list of its field elements. Throws an
// Error whose message says why the text is no ADX document.
export function adxRecords(text) {
  const document = new DOMParser().parseFromString(text, 'application/xml');
  // ADX has no document type; one would bring entity declarations with it.
  if (document.doctype) throw new Error('it is XML but no ADX document: a document type declaration is not read');
  const error = document.getElementsByTagNameNS(XHTML, 'parsererror')[0];
  if (error) throw new Error(`its XML cannot be read: ${error.textContent.trim().split('\n').slice(0, 2).join(' ')}`);
  const root = document.documentElement;
  if (asciiUpper(root.tagName) !== 'ADX') {
    throw new Error(`it is XML but no ADX document: its root element is <${root.tagName.slice(0, 40)}>, not <ADX>`);
  }
  const records = [];
  for (const section of childElements(root, 'RECORDS')) {
    for (const record of childElements(section, 'RECORD')) {
      records.push({ fields: childElements(record).map(adxField) });
    }
  }
  return records;
}

// --- the log program ---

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

// Draws the log's map (`map`: 'europe', the program's, or 'azimuthal', the world's)
// onto the screen; resolves with { note, table } (the table in korvalinde-log's JSON
// form) or { error }.
export function showLog(module, adapter, map, directory, name, bytes) {
  const call = (entry, types, args) => JSON.parse(module.UTF8ToString(module.ccall(entry, 'number', types, args)));
  const format = withBytes(module, bytes, (address, size) =>
    module.ccall('korvalinde_log_format', 'number', ['number', 'number'], [address, size]));
  if (format !== ADX_FORMAT) {
    return withBytes(module, bytes, (address, size) => call('korvalinde_log_adi',
      ['string', 'string', 'string', 'string', 'number', 'number'], [adapter, map, directory, name, address, size]));
  }
  let records;
  try {
    // The command reads .adx as UTF-8 whatever its declaration says.
    records = adxRecords(new TextDecoder('utf-8').decode(bytes));
  } catch (error) {
    return { error: `${name} is not an ADIF log: ${error.message}` };
  }
  const json = new TextEncoder().encode(JSON.stringify(records));
  return withBytes(module, json, (address, size) => call('korvalinde_log_adx',
    ['string', 'string', 'string', 'number', 'number'], [adapter, map, directory, address, size]));
}

// --- the table ---

// The columns: the table's JSON member and how the page shows it. Longitudes and
// latitudes have two decimals in the program's texts, as in korvalinde-log's table.
const COLUMNS = [
  { key: 'record', heading: 'No.', sortable: true },
  { key: 'call', heading: 'Call' },
  { key: 'date', heading: 'Date' },
  { key: 'time', heading: 'Time' },
  { key: 'band', heading: 'Band' },
  { key: 'mode', heading: 'Mode' },
  { key: 'locator', heading: 'Locator' },
  { key: 'longitude_w', heading: 'Long. °W', decimals: 2 },
  { key: 'latitude_n', heading: 'Lat. °N', decimals: 2 },
  { key: 'distance_km', heading: 'km', sortable: true, decimals: 0 },
  { key: 'bearing_deg', heading: 'Bearing °', sortable: true, decimals: 0 },
  { key: 'long_path_km', heading: 'Long path km', decimals: 0 },
  { key: 'long_path_bearing_deg', heading: 'Long path °', decimals: 0 },
  { key: 'note', heading: 'Note' },
];

function cellText(column, value) {
  if (value === null || value === undefined) return '';
  return column.decimals === undefined ? String(value) : value.toFixed(column.decimals);
}

// Rows by `key`, ascending or not; rows without the figure last either way. The
// sort is stable: equal figures stay in the file's order.
export function sortedRows(rows, key, descending) {
  return [...rows].sort((a, b) => {
    const x = a[key];
    const y = b[key];
    if (x === null || y === null) return (x === null) - (y === null);
    return descending ? y - x : x - y;
  });
}

export class LogTable {
  constructor(table) {
    this.table = table;
    this.rows = [];
    this.sort = { key: 'record', descending: false };
    const headRow = table.createTHead().insertRow();
    this.headings = COLUMNS.map((column) => {
      const heading = document.createElement('th');
      heading.scope = 'col';
      if (column.sortable) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = column.heading;
        button.addEventListener('click', () => this.sortBy(column.key));
        heading.append(button);
      } else {
        heading.textContent = column.heading;
      }
      headRow.append(heading);
      return heading;
    });
    this.body = table.createTBody();
  }

  show(rows) {
    this.rows = rows;
    this.sort = { key: 'record', descending: false };
    this.render();
  }

  // A first click sorts ascending, the next one descending.
  sortBy(key) {
    this.sort = { key, descending: this.sort.key === key && !this.sort.descending };
    this.render();
  }

  render() {
    const { key, descending } = this.sort;
    COLUMNS.forEach((column, i) => {
      if (!column.sortable) return;
      const order = descending ? 'descending' : 'ascending';
      this.headings[i].setAttribute('aria-sort', column.key === key ? order : 'none');
    });
    const body = document.createElement('tbody');
    for (const row of sortedRows(this.rows, key, descending)) {
      const line = body.insertRow();
      if (!row.on_map) line.className = 'off-map';
      for (const column of COLUMNS) line.insertCell().textContent = cellText(column, row[column.key]);
    }
    this.body.replaceWith(body);
    this.body = body;
  }
}
