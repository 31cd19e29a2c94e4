// The own station for the emulated PC's STATION.DAT: from the form or a file of
// the user's, kept in the browser's local storage.

const STORAGE_KEY = 'korvalinde.station';
const NUMBER_FIELD_WIDTH = 6;
const STATION_FILE_LINES = 6;

// The README's sample station, for a first visit.
export const EXAMPLE_FIELDS = {
  call: 'DL0ABC',
  place: 'HANNOVER',
  locator: 'JO52AH',
  latitude: '52.3',
  longitude: '10',
  eastWest: 'E',
};

// The station is { kind: 'form', fields }, { kind: 'file', name, bytes } (bytes as
// the file had them) or { kind: 'none' } (no STATION.DAT on the disk).
export function loadStation(storage) {
  try {
    const stored = JSON.parse(storage.getItem(STORAGE_KEY));
    if (stored && stored.kind === 'form' && stored.fields) return stored;
    if (stored && stored.kind === 'file' && typeof stored.bytes === 'string') {
      return { kind: 'file', name: stored.name, bytes: base64ToBytes(stored.bytes) };
    }
    if (stored && stored.kind === 'none') return stored;
  } catch (error) {
    // Unreadable storage counts as a first visit.
  }
  return { kind: 'form', fields: { ...EXAMPLE_FIELDS } };
}

// Keeps `station` in `storage`; a file as far as the program reads it. Throws the
// storage's error (a QuotaExceededError when even that is too large to keep).
export function saveStation(storage, station) {
  const stored = station.kind === 'file' ? { ...station, bytes: bytesToBase64(linesTheProgramReads(station.bytes)) } : station;
  storage.setItem(STORAGE_KEY, JSON.stringify(stored));
}

// The program reads six lines and stops: the bytes up to the end of the sixth (a CR,
// with the LF after it), or all of them when there are fewer.
export function linesTheProgramReads(bytes) {
  let lines = 0;
  for (let i = 0; i < bytes.length; i++) {
    if (bytes[i] !== 0x0d) continue;
    if (++lines === STATION_FILE_LINES) return bytes.subarray(0, bytes[i + 1] === 0x0a ? i + 2 : i + 1);
  }
  return bytes;
}

// The bytes of STATION.DAT for `station`, or null when there is to be none.
export function stationFileBytes(station) {
  if (station.kind === 'file') return station.bytes;
  if (station.kind === 'form') return asciiBytes(stationText(station.fields));
  return null;
}

// The six CR LF lines of STATION.DAT from the form's fields. Throws an Error whose
// message is for the user when a field cannot be written.
export function stationText(fields) {
  const latitude = numberText(fields.latitude, 'latitude', 90);
  const longitude = numberText(fields.longitude, 'longitude', 180);
  if (longitude.startsWith('-')) {
    throw new Error('Give the longitude without a sign and choose East or West.');
  }
  // The file counts West positive and East negative.
  const fileLongitude = fields.eastWest === 'E' && Number(longitude) !== 0 ? '-' + longitude : longitude;
  if (fileLongitude.length > NUMBER_FIELD_WIDTH) {
    throw new Error('The longitude has too many digits for the file (6 characters with the sign).');
  }
  const lines = [fields.call, fields.place, fields.locator, latitude, fileLongitude, '0'];
  return lines.map((line) => String(line).trim() + '\r\n').join('');
}

// The form's fields as far as a STATION.DAT file shows them, to fill the form.
export function fieldsFromFile(bytes) {
  const lines = fileLines(bytes);
  const longitude = Number(lines[4]);
  const fields = {
    call: lines[0].slice(0, 6),
    place: lines[1].slice(0, 10),
    locator: lines[2].slice(0, 6),
    latitude: lines[3].slice(0, 6).trim(),
    longitude: '',
    eastWest: 'E',
  };
  if (Number.isFinite(longitude) && lines[4].trim() !== '') {
    fields.longitude = String(Math.abs(longitude));
    fields.eastWest = longitude <= 0 ? 'E' : 'W';
  }
  return fields;
}

// A number of the form as the file's field holds it: as typed when it fits, else
// rounded to fit in six characters.
function numberText(typed, name, limit) {
  const text = String(typed).trim().replace(',', '.');
  if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(text)) throw new Error(`The ${name} is not a number.`);
  const value = Number(text);
  if (Math.abs(value) > limit) throw new Error(`The ${name} is more than ${limit} degrees.`);
  const plain = text.replace(/^\+/, '');
  if (plain.length <= NUMBER_FIELD_WIDTH) return plain;
  for (let decimals = 4; decimals >= 0; decimals--) {
    const rounded = String(Number(value.toFixed(decimals)));
    if (rounded.length <= NUMBER_FIELD_WIDTH) return rounded;
  }
  throw new Error(`The ${name} has too many digits.`);
}

// The lines of a file as the program splits them: CR, or CR LF, ends a line.
function fileLines(bytes) {
  const text = Array.from(bytes, (byte) => String.fromCharCode(byte)).join('').split('\x1a')[0];
  const lines = text.split(/\r\n?/);
  while (lines.length < 6) lines.push('');
  return lines;
}

// The old PC's file holds bytes; characters beyond ASCII become '?'.
function asciiBytes(text) {
  return Uint8Array.from(text, (ch) => (ch.charCodeAt(0) < 128 ? ch.charCodeAt(0) : 0x3f));
}

function bytesToBase64(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

function base64ToBytes(text) {
  return Uint8Array.from(atob(text), (ch) => ch.charCodeAt(0));
}

// --- a locator's position, and what the program will read from a file ---
// The same rules as korvalinde-station: the program's own number rule, line ends and
// field widths, and the warnings its --check gives, in its words.

const FIELD_WIDTHS = [6, 10, 6, 6, 6, 6];
const LINE_NAMES = ['the call sign, not used', 'the place, not used', 'the locator', 'the latitude',
  'the longitude', 'not used'];

// The number rule of a field: blanks before it, then one decimal number alone, else 0.
function fieldNumber(field) {
  const text = field.replace(/^ +/, '');
  if (!/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(text)) return 0;
  const value = Number(text);
  return Number.isFinite(value) ? value : 0;
}

// The file's West-positive longitude as the program holds it: degrees East, West as 360 - W.
const eastOf = (fileValue) => (fileValue < 0 ? -fileValue : 360 - fileValue);
// The program's texts of a position: toFixed rounds the exact binary value, halves
// away from zero, as the program does.
const shownLatitude = (latitude) => latitude.toFixed(2);
const shownLongitude = (longitude) => (360 - longitude).toFixed(2);

function decimalText(value, decimals) {
  let text = value.toFixed(decimals);
  if (text.includes('.')) text = text.replace(/0+$/, '').replace(/\.$/, '');
  return text === '-0' ? '0' : text;
}

// Of the texts that fit the field, the nearest that `showsAsWanted`; the nearest outright else.
function fittingText(value, showsAsWanted) {
  for (let decimals = 6; decimals >= 0; decimals--) {
    const rounded = decimalText(value, decimals);
    if (rounded.length > NUMBER_FIELD_WIDTH) continue;
    const step = 10 ** -decimals;
    const texts = [rounded, decimalText(Number(rounded) - step, decimals), decimalText(Number(rounded) + step, decimals)]
      .filter((text) => text.length <= NUMBER_FIELD_WIDTH)
      .sort((a, b) => Math.abs(Number(a) - value) - Math.abs(Number(b) - value));
    return texts.find(showsAsWanted) ?? texts[0];
  }
  return decimalText(value, 0);
}

// The centre of a six-character locator's subsquare as the form's latitude, longitude
// and side, in texts that the file holds and that the program shows as it shows the
// locator typed as a contact; null for a text that is no such locator.
export function locatorPositionFields(typed) {
  const locator = String(typed).trim().toUpperCase();
  if (!/^[A-R]{2}[0-9]{2}[A-X]{2}$/.test(locator)) return null;
  const code = (i) => locator.charCodeAt(i);
  const fieldEast = code(0) >= 74 ? 20 * (code(0) - 74) : 20 * (code(0) - 65) + 180;
  const longitude = fieldEast + 2 * (code(2) - 48) + (code(4) - 64.5) / 12;
  const latitude = 10 * (code(1) - 74) + (code(3) - 48) + (code(5) - 64.5) / 24;
  const west = longitude > 180 ? 360 - longitude : -longitude;
  const latitudeText = fittingText(latitude, (text) => shownLatitude(fieldNumber(text)) === shownLatitude(latitude));
  const longitudeText = fittingText(west,
    (text) => shownLongitude(eastOf(fieldNumber(text))) === shownLongitude(longitude));
  return {
    latitude: latitudeText,
    longitude: longitudeText.replace(/^-/, ''),
    eastWest: longitudeText.startsWith('-') ? 'E' : 'W',
  };
}

// The file's lines as the program reads them (CR or CR LF ends one, a LF alone does
// not, Ctrl-Z ends the text), at most six, and the line ends counted.
function programLines(bytes) {
  const text = Array.from(bytes, (byte) => String.fromCharCode(byte)).join('');
  const layout = { lines: [], crLf: 0, lonelyCr: 0, lonelyLf: 0, ctrlZ: false, controlBytes: 0 };
  let start = 0;
  let i = 0;
  for (; i < text.length && layout.lines.length < 6; i++) {
    const c = text[i];
    if (c === '\x1a') {
      layout.ctrlZ = true;
      break;
    }
    if (c === '\r') {
      layout.lines.push(text.slice(start, i));
      if (text[i + 1] === '\n') {
        layout.crLf++;
        i++;
      } else {
        layout.lonelyCr++;
      }
      start = i + 1;
    } else if (c === '\n') {
      layout.lonelyLf++;
    } else if ((c < ' ' && c !== '\t') || c === '\x7f') {
      layout.controlBytes++;
    }
  }
  if (layout.lines.length < 6 && start < i) layout.lines.push(text.slice(start, i));
  return layout;
}

// The subsquare column and row of a position (longitude East, any turn), or null.
function gridCell(east, north) {
  if (!Number.isFinite(east) || !Number.isFinite(north) || north < -90 || north > 90) return null;
  let signed = east % 360;
  if (signed > 180) signed -= 360;
  if (signed <= -180) signed += 360;
  const clamp = (v) => Math.min(Math.max(Math.floor(v), 0), 4319);
  return { column: clamp((signed + 180) * 12), row: clamp((north + 90) * 24) };
}

function locatorArea(text) {
  const locator = text.trim().toUpperCase();
  if (!/^[A-R]{2}([0-9]{2}([A-X]{2})?)?$/.test(locator)) return null;
  const code = (i) => locator.charCodeAt(i);
  const area = { column: (code(0) - 65) * 240, row: (code(1) - 65) * 240, size: 240, locator };
  if (locator.length >= 4) {
    Object.assign(area, { column: area.column + (code(2) - 48) * 24, row: area.row + (code(3) - 48) * 24, size: 24 });
  }
  if (locator.length === 6) {
    Object.assign(area, { column: area.column + code(4) - 65, row: area.row + code(5) - 65, size: 1 });
  }
  return area;
}

function subsquaresApart(area, cell) {
  const gap = (value, first) => (value < first ? first - value : Math.max(0, value - (first + area.size - 1)));
  const columns = Math.min(gap(cell.column, area.column),
    gap(cell.column + (cell.column < area.column ? 4320 : -4320), area.column));
  return Math.max(columns, gap(cell.row, area.row));
}

const near = (area, east, north) => {
  const cell = gridCell(east, north);
  return cell !== null && subsquaresApart(area, cell) <= 1;
};

// What the program will read from STATION.DAT bytes, as `korvalinde-station --check`
// tells it: { status: 0 or 1, warnings: [the summary of each, in its words] }.
export function checkStationBytes(bytes) {
  const layout = programLines(bytes);
  const field = (line) => (layout.lines[line - 1] ?? '').slice(0, FIELD_WIDTHS[line - 1]);
  const has = (line) => layout.lines.length >= line;
  const lineEndProblem = layout.lonelyLf > 0;
  const warnings = [];
  if (lineEndProblem) {
    warnings.push(layout.crLf + layout.lonelyCr === 0 ? 'the lines end with LF alone, as Linux editors write them'
      : 'some lines end with LF alone, others with CR LF');
  } else if (!has(5)) {
    const ending = layout.ctrlZ ? ' (a Ctrl-Z ends the text there)' : '';
    const count = layout.lines.length;
    warnings.push(count === 0 ? `the file is empty${ending}`
      : `the file has only ${count} line${count === 1 ? '' : 's'}${ending}`);
  }
  for (const line of [3, 4, 5]) {
    const raw = layout.lines[line - 1];
    const width = FIELD_WIDTHS[line - 1];
    if (raw !== undefined && !raw.includes('\n') && raw.length > width && raw.slice(width).trim() !== '') {
      warnings.push(`line ${line} (${LINE_NAMES[line - 1]}) is longer than its ${width} characters`);
    }
  }
  for (const [line, what] of [[4, 'latitude'], [5, 'longitude']]) {
    if (!has(line) || lineEndProblem) continue;
    const text = field(line);
    if (text.trim() === '') {
      warnings.push(`line ${line} (the ${what}) is empty`);
    } else if (fieldNumber(text) === 0 && !/^ *[+\-.0eE]*0[+\-.0eE]*$/.test(text)) {
      warnings.push(`the ${what} "${text}" on line ${line} reads as 0`);
    }
  }
  const latitude = fieldNumber(field(4));
  const west = fieldNumber(field(5));
  if (Math.abs(latitude) > 90) warnings.push(`the latitude ${Number(latitude.toPrecision(6))} lies beyond a pole`);
  if (Math.abs(west) > 180) warnings.push(`the longitude ${Number(west.toPrecision(6))} lies beyond 180 degrees`);
  const area = locatorArea(field(3));
  if (!lineEndProblem && has(3) && area && !near(area, eastOf(west), latitude)) {
    const causes = [
      [west, latitude, west > 0 ? 'East written positive' : 'West written negative'],
      [-latitude, west, 'latitude and longitude swapped'],
      [latitude, west, 'latitude and longitude swapped, and East written positive'],
    ];
    const cause = causes.find(([east, north]) => near(area, east, north));
    warnings.push(`the locator ${area.locator} on line 3 and the numbers disagree` +
      (cause ? ` (likely cause: ${cause[2]})` : ''));
  }
  if (layout.controlBytes > 0) {
    const plural = layout.controlBytes === 1 ? '' : 's';
    warnings.push(`the file holds ${layout.controlBytes} control character${plural} in its first six lines`);
  }
  return { status: warnings.length === 0 ? 0 : 1, warnings };
}

// The check of the file the form writes.
export function checkStationFields(fields) {
  return checkStationBytes(asciiBytes(stationText(fields)));
}
