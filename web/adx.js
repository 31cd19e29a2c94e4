// ADX, the XML form of an ADIF log, read as korvalinde-log reads it with expat: the
// records under <ADX><RECORDS>, each the list of its field elements; a document type
// refused before anything of it is read; where the XML breaks after the root, the
// records so far and one more that says why, in expat's words. Plain JavaScript with
// no DOM, so it runs in the log's worker, and without a limit of depth.

const ROOT_DEPTH = 1;
const SECTION_DEPTH = 2;
const RECORD_DEPTH = 3;
const FIELD_DEPTH = 4;
const QUOTED_NAME_CHARACTERS = 40;

const PREDEFINED_ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
const NAME = /[:A-Z_a-z\u00C0-\u02FF\u0370-\u037D\u037F-\u1FFF\u200C\u200D\u2070-\u218F\u2C00-\u2FEF\u3001-\uD7FF\uF900-\uFDCF\uFDF0-\uFFFD\u{10000}-\u{EFFFF}][-.0-9:A-Z_a-z\u00B7\u00C0-\u02FF\u0300-\u037D\u037F-\u1FFF\u200C\u200D\u203F\u2040\u2070-\u218F\u2C00-\u2FEF\u3001-\uD7FF\uF900-\uFDCF\uFDF0-\uFFFD\u{10000}-\u{EFFFF}]*/uy;
const BLANKS = /[ \t\r\n]*/y;
const ATTRIBUTE_VALUE = /"([^"<]*)"|'([^'<]*)'/y;

// Only a-z become A-Z: ADIF's names are ASCII.
function asciiUpper(text) {
  return text.replace(/[a-z]/g, (c) => c.toUpperCase());
}

// Why the XML cannot be read, at the offset where expat would say so.
class XmlError extends Error {
  constructor(message, offset) {
    super(message);
    this.offset = offset;
  }
}

// A character reference's code point when XML allows it, else null.
function referencedCharacter(body) {
  const value = /^#x[0-9A-Fa-f]+$/.test(body) ? parseInt(body.slice(2), 16)
    : /^#[0-9]+$/.test(body) ? parseInt(body.slice(1), 10) : NaN;
  const allowed = value === 0x9 || value === 0xA || value === 0xD || (value >= 0x20 && value <= 0xD7FF) ||
    (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
  return allowed ? String.fromCodePoint(value) : null;
}

class Scanner {
  constructor(text) {
    this.text = text;
    this.at = 0;
  }

  fail(message, offset = this.at) {
    throw new XmlError(message, offset);
  }

  match(pattern) {
    pattern.lastIndex = this.at;
    const found = pattern.exec(this.text);
    if (found) this.at = pattern.lastIndex;
    return found;
  }

  // Up to `end`, which must come; what stands before it.
  through(end, unclosed) {
    const stop = this.text.indexOf(end, this.at);
    if (stop < 0) this.fail(unclosed, this.text.length);
    const body = this.text.slice(this.at, stop);
    this.at = stop + end.length;
    return body;
  }

  name() {
    const found = this.match(NAME);
    if (!found) this.fail(this.at >= this.text.length ? 'unclosed token' : 'not well-formed (invalid token)');
    return found[0];
  }

  // The text up to the next '<' with its references replaced, handed to `take`; up
  // to a broken reference, what stands before it is handed on first, as expat does.
  characterData(take) {
    const start = this.at;
    let stop = this.text.indexOf('<', start);
    if (stop < 0) stop = this.text.length;
    const raw = this.text.slice(start, stop);
    const bracket = raw.indexOf(']]>');
    if (bracket >= 0) this.fail('not well-formed (invalid token)', start + bracket);
    this.at = stop;
    let data = '';
    let from = 0;
    for (let amp = raw.indexOf('&'); amp >= 0; amp = raw.indexOf('&', from)) {
      data += raw.slice(from, amp);
      const semicolon = raw.indexOf(';', amp);
      const body = semicolon < 0 ? null : raw.slice(amp + 1, semicolon);
      const problem = this.referenceProblem(body);
      if (problem) {
        take(data);
        this.fail(problem, start + amp);
      }
      data += body.startsWith('#') ? referencedCharacter(body) : PREDEFINED_ENTITIES[body];
      from = semicolon + 1;
    }
    take(data + raw.slice(from));
  }

  // Why the reference of `body` (what stands between '&' and ';', null without a
  // ';') cannot be replaced, or null when it can.
  referenceProblem(body) {
    if (body === null || /[\s&<]/.test(body)) return 'not well-formed (invalid token)';
    if (body.startsWith('#')) return referencedCharacter(body) === null ? 'reference to invalid character number' : null;
    if (body in PREDEFINED_ENTITIES) return null;
    NAME.lastIndex = 0;
    return NAME.test(body) && NAME.lastIndex === body.length ? 'undefined entity' : 'not well-formed (invalid token)';
  }

  // A start tag after its '<': { name, empty }.
  startTag() {
    const name = this.name();
    const seen = new Set();
    for (;;) {
      const blanks = this.match(BLANKS)[0];
      if (this.text.startsWith('/>', this.at)) {
        this.at += 2;
        return { name, empty: true };
      }
      if (this.text[this.at] === '>') {
        this.at += 1;
        return { name, empty: false };
      }
      if (this.at >= this.text.length) this.fail('unclosed token');
      if (!blanks) this.fail('not well-formed (invalid token)');
      const attributeAt = this.at;
      const attribute = this.name();
      this.match(BLANKS);
      if (this.text[this.at] !== '=') this.fail(this.at >= this.text.length ? 'unclosed token' : 'not well-formed (invalid token)');
      this.at += 1;
      this.match(BLANKS);
      if (!this.match(ATTRIBUTE_VALUE)) this.fail(this.at >= this.text.length ? 'unclosed token' : 'not well-formed (invalid token)');
      if (seen.has(attribute)) this.fail('duplicate attribute', attributeAt);
      seen.add(attribute);
    }
  }

  endTag() {
    const name = this.name();
    this.match(BLANKS);
    if (this.text[this.at] !== '>') this.fail(this.at >= this.text.length ? 'unclosed token' : 'not well-formed (invalid token)');
    this.at += 1;
    return name;
  }

  lineAt(offset) {
    let line = 1;
    for (let i = this.text.indexOf('\n'); i >= 0 && i < offset; i = this.text.indexOf('\n', i + 1)) line++;
    return line;
  }
}

// The records of ADX `text`, as [{ fields: [{ name, text, holdsElement }], problem? }]
// where problem says why the reading stopped there. Throws an Error whose message
// says why the text is no ADX document, as korvalinde-log words it.
export function adxRecords(text, onProgress = () => {}) {
  // The command skips a byte order mark and blanks before the first tag.
  const scanner = new Scanner(text.replace(/^\uFEFF?[ \t\r\n]*/, ''));
  const records = [];
  const open = [];
  let sawRoot = false;
  let inRecords = false;
  let record = null;
  let field = null;

  const startElement = (name) => {
    open.push(name);
    const depth = open.length;
    if (depth === ROOT_DEPTH) {
      if (asciiUpper(name) !== 'ADX') {
        throw new Error(`it is XML but no ADX document: its root element is <${name.slice(0, QUOTED_NAME_CHARACTERS)}>, not <ADX>`);
      }
      sawRoot = true;
    } else if (depth === SECTION_DEPTH) {
      inRecords = asciiUpper(name) === 'RECORDS';
    } else if (depth === RECORD_DEPTH && inRecords) {
      record = asciiUpper(name) === 'RECORD' ? { fields: [] } : null;
    } else if (depth === FIELD_DEPTH && record) {
      field = { name, text: '', holdsElement: false };
    } else if (depth > FIELD_DEPTH && field) {
      field.holdsElement = true;
    }
  };
  const endElement = () => {
    const depth = open.length;
    if (depth === FIELD_DEPTH && field) {
      record.fields.push(field);
      field = null;
    } else if (depth === RECORD_DEPTH && record) {
      records.push(record);
      record = null;
      if (records.length % 10000 === 0) onProgress(records.length);
    } else if (depth === SECTION_DEPTH) {
      inRecords = false;
    }
    open.pop();
  };

  try {
    const takeText = (data) => {
      if (field && open.length === FIELD_DEPTH) field.text += data;
    };
    readDocument(scanner, { startElement, endElement, text: takeText }, open, () => sawRoot);
  } catch (error) {
    if (!(error instanceof XmlError)) throw error;
    const where = `${error.message} at line ${scanner.lineAt(error.offset)}`;
    if (!sawRoot) throw new Error(`it is XML but no ADX document: ${where}`);
    // What the field in progress had is kept, as the command keeps it.
    if (record && field && field.text) record.fields.push(field);
    const last = record ?? { fields: [] };
    last.problem = `XML: ${where}; the rest is not read`;
    records.push(last);
  }
  return records;
}

function readDocument(scanner, handlers, open, sawRoot) {
  const { text } = scanner;
  if (text.startsWith('<?xml') && /[ \t\r\n?]/.test(text[5] ?? '')) scanner.through('?>', 'unclosed token');
  let ended = false;
  while (scanner.at < text.length) {
    if (text[scanner.at] !== '<') {
      const start = scanner.at;
      if (open.length === 0) {
        scanner.match(BLANKS);
        if (scanner.at < text.length && text[scanner.at] !== '<') {
          scanner.fail(ended ? 'junk after document element' : 'not well-formed (invalid token)', scanner.at);
        }
        continue;
      }
      scanner.at = start;
      scanner.characterData(handlers.text);
      continue;
    }
    const tagAt = scanner.at;
    scanner.at += 1;
    if (text.startsWith('!--', scanner.at)) {
      scanner.at += 3;
      const commentAt = scanner.at;
      const body = scanner.through('-->', 'unclosed token');
      const dashes = body.indexOf('--');
      if (dashes >= 0 || body.endsWith('-')) scanner.fail('not well-formed (invalid token)', commentAt + Math.max(dashes, 0));
    } else if (text.startsWith('![CDATA[', scanner.at)) {
      if (open.length === 0) scanner.fail(ended ? 'junk after document element' : 'not well-formed (invalid token)', tagAt);
      scanner.at += 8;
      handlers.text(scanner.through(']]>', 'unclosed CDATA section'));
    } else if (text.startsWith('!DOCTYPE', scanner.at)) {
      // ADX has no document type; one would bring entity declarations with it.
      if (open.length > 0 || ended || sawRoot()) scanner.fail('not well-formed (invalid token)', tagAt);
      scanner.fail('a document type declaration is not read', tagAt);
    } else if (text[scanner.at] === '?') {
      scanner.at += 1;
      const target = scanner.name();
      if (/^xml$/i.test(target)) scanner.fail('XML or text declaration not at start of entity', tagAt);
      scanner.through('?>', 'unclosed token');
    } else if (text[scanner.at] === '/') {
      scanner.at += 1;
      const name = scanner.endTag();
      if (open.length === 0 || open.at(-1) !== name) scanner.fail('mismatched tag', tagAt + 2);
      handlers.endElement();
      if (open.length === 0) ended = true;
    } else {
      if (ended) scanner.fail('junk after document element', tagAt);
      const { name, empty } = scanner.startTag();
      handlers.startElement(name);
      if (empty) {
        handlers.endElement();
        if (open.length === 0) ended = true;
      }
    }
  }
  if (!ended) scanner.fail('no element found', text.length);
}
