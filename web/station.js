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
