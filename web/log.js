// The log mode's table: every contact of the log, in the rows the frame shows and a
// few more, so a log of any size is on screen at once and scrolls smoothly. The rows
// stay in the log's worker (log-worker.js), which sorts them and gives the page those
// it draws.

// The columns: the table's JSON member and how the page shows it, the ones a contact
// is looked up by first, so a phone shows them without scrolling. Longitudes and
// latitudes have two decimals in the program's texts, as in korvalinde-log's table.
export const COLUMNS = [
  { key: 'record', heading: 'No.', sortable: true },
  { key: 'call', heading: 'Call' },
  { key: 'locator', heading: 'Locator' },
  { key: 'distance_km', heading: 'km', sortable: true, decimals: 0 },
  { key: 'bearing_deg', heading: 'Bearing °', sortable: true, decimals: 0 },
  { key: 'date', heading: 'Date' },
  { key: 'time', heading: 'Time' },
  { key: 'band', heading: 'Band' },
  { key: 'mode', heading: 'Mode' },
  { key: 'submode', heading: 'Submode' },
  { key: 'grid_given', heading: 'Grid given' },
  { key: 'grid_used', heading: 'Grid used' },
  { key: 'grid_rule', heading: 'Rule' },
  { key: 'longitude_w', heading: 'Long. °W', decimals: 2 },
  { key: 'latitude_n', heading: 'Lat. °N', decimals: 2 },
  { key: 'latitude_deg', heading: 'Lat. °' },
  { key: 'longitude_deg', heading: 'Long. °' },
  { key: 'long_path_km', heading: 'Long path km', decimals: 0 },
  { key: 'long_path_bearing_deg', heading: 'Long path °', decimals: 0 },
  { key: 'my_locator', heading: 'From' },
  { key: 'points', heading: 'Points', sortable: true, decimals: 0 },
  { key: 'claimed_points', heading: 'Claimed' },
  { key: 'note', heading: 'Note' },
];

// Rows drawn beyond the frame's edges, for a scroll to find them there; a scroll
// that keeps half of them on its side draws nothing new.
const ROWS_BEYOND = 10;
// A log of so few rows is drawn whole, for the browser's find to see every row.
const WHOLE_TABLE_ROWS = 100;
// A row's height as page.css sets it, until a drawn row tells.
const ROW_HEIGHT_REM = 1.4;

function cellText(column, value) {
  if (value === null || value === undefined) return '';
  return column.decimals === undefined ? String(value) : value.toFixed(column.decimals);
}

export class LogTable {
  // `source` gives the rows: source.wanted(start, end) asks for the rows at those
  // places in the order shown, which come back through `takeRows`; source.sort(key,
  // descending) asks for an order, which comes back through `sorted`.
  constructor(table, frame, source) {
    this.table = table;
    this.frame = frame;
    this.source = source;
    this.count = 0;
    this.window = { start: 0, rows: [] };
    this.asked = null;
    this.sort = { key: 'record', descending: false };
    this.rowHeightPx = ROW_HEIGHT_REM * parseFloat(getComputedStyle(document.documentElement).fontSize);
    this.drawn = { start: 0, end: 0 };
    const headRow = table.createTHead().insertRow();
    headRow.setAttribute('aria-rowindex', '1');
    this.headings = COLUMNS.map((column) => {
      const heading = document.createElement('th');
      heading.scope = 'col';
      heading.dataset.key = column.key;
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
    frame.addEventListener('scroll', () => this.scrolled(), { passive: true });
    window.addEventListener('resize', () => this.drawSoon());
  }

  // A new log of `count` rows, in the file's order, and its first rows.
  start(count, firstRows) {
    this.count = count;
    this.window = { start: 0, rows: firstRows };
    this.asked = null;
    this.sort = { key: 'record', descending: false };
    this.newSort = null;
    this.table.setAttribute('aria-rowcount', String(count + 1));
    this.frame.scrollTop = 0;
    this.showSort();
    // The rows at the top of any frame, without asking the page's layout (it is laid
    // out once, with them).
    this.draw(this.placesAround(0, Math.min(count, Math.ceil(window.innerHeight / this.rowHeightPx))));
  }

  // The rows at places `start` on, as asked for.
  takeRows(start, rows) {
    this.window = { start, rows };
    this.asked = null;
    this.draw();
    // The headings tell of a new order once its rows are drawn.
    if (this.newSort) {
      this.sort = this.newSort;
      this.newSort = null;
      this.showSort();
    }
  }

  // A first click sorts ascending, the next one descending.
  sortBy(key) {
    this.source.sort(key, this.sort.key === key && !this.sort.descending);
  }

  sorted(key, descending) {
    this.newSort = { key, descending };
    this.sort = this.newSort;
    this.window = { start: 0, rows: [] };
    this.asked = null;
    this.draw();
  }

  showSort() {
    const { key, descending } = this.sort;
    COLUMNS.forEach((column, i) => {
      if (column.sortable) this.headings[i].setAttribute('aria-sort', column.key === key ? (descending ? 'descending' : 'ascending') : 'none');
    });
  }

  drawSoon() {
    if (this.pending) return;
    this.pending = requestAnimationFrame(() => {
      this.pending = null;
      this.draw();
    });
  }

  // The places of the rows in view, and with ROWS_BEYOND on each side.
  placesToDraw() {
    const headPx = this.table.tHead.getBoundingClientRect().height;
    const inView = Math.ceil(this.frame.clientHeight / this.rowHeightPx);
    const top = Math.floor(Math.max(0, this.frame.scrollTop - headPx) / this.rowHeightPx);
    return this.placesAround(top, Math.min(this.count, top + inView));
  }

  // The places `top`..`bottom`, and with ROWS_BEYOND on each side.
  placesAround(top, bottom) {
    if (this.count <= WHOLE_TABLE_ROWS) return { start: 0, end: this.count, top, bottom };
    return { start: Math.max(0, top - ROWS_BEYOND), end: Math.min(this.count, bottom + ROWS_BEYOND), top, bottom };
  }

  scrolled() {
    const { top, bottom } = this.placesToDraw();
    const margin = ROWS_BEYOND / 2;
    const { start, end } = this.drawn;
    const keeps = (top - start >= margin || start === 0) && (end - bottom >= margin || end === this.count);
    if (!keeps) this.drawSoon();
  }

  // Asks for the rows around `start`..`end` unless they are here or on their way.
  askFor(start, end) {
    const { window } = this;
    const here = start >= window.start && end <= window.start + window.rows.length;
    const coming = this.asked && start >= this.asked.start && end <= this.asked.end;
    if (here || coming || start >= end) return;
    this.asked = { start: Math.max(0, start - ROWS_BEYOND), end: Math.min(this.count, end + ROWS_BEYOND) };
    this.source.wanted(this.asked.start, this.asked.end);
  }

  // The rows in view and ROWS_BEYOND on each side; blank space for the others.
  draw(places = this.placesToDraw()) {
    const { start, end } = places;
    this.askFor(start, end);
    const body = document.createElement('tbody');
    const spacer = (rows) => {
      if (rows <= 0) return;
      const line = body.insertRow();
      line.className = 'spacer';
      line.setAttribute('aria-hidden', 'true');
      const cell = line.insertCell();
      cell.colSpan = COLUMNS.length;
      cell.style.height = `${rows * this.rowHeightPx}px`;
    };
    spacer(start);
    for (let at = start; at < end; at++) {
      const row = this.window.rows[at - this.window.start];
      const line = body.insertRow();
      line.setAttribute('aria-rowindex', String(at + 2));
      if (!row) continue;
      if (!row.on_map) line.className = 'off-map';
      for (const column of COLUMNS) line.insertCell().textContent = cellText(column, row[column.key]);
      // A note longer than its column is cut; the whole of it on hovering.
      if (row.note) line.cells[line.cells.length - 1].title = row.note;
    }
    spacer(this.count - end);
    this.body.replaceWith(body);
    this.body = body;
    this.drawn = { start, end };
    const drawnRow = [...body.rows].find((line) => line.cells.length === COLUMNS.length);
    if (drawnRow) {
      const height = drawnRow.getBoundingClientRect().height;
      if (height > 0 && Math.abs(height - this.rowHeightPx) > 0.5) {
        this.rowHeightPx = height;
        this.drawSoon();
      }
    }
  }

  // Whether every row in view is drawn.
  isComplete() {
    const { start, end } = this.placesToDraw();
    return start >= this.window.start && end <= this.window.start + this.window.rows.length;
  }
}
