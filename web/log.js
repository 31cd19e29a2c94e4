// The log mode's table: every contact of the log, in the rows the frame shows and a
// few more, so a log of any size is on screen at once and scrolls smoothly. The rows
// and the order of a sort come from the log's worker (log-worker.js).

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
  { key: 'longitude_w', heading: 'Long. °W', decimals: 2 },
  { key: 'latitude_n', heading: 'Lat. °N', decimals: 2 },
  { key: 'long_path_km', heading: 'Long path km', decimals: 0 },
  { key: 'long_path_bearing_deg', heading: 'Long path °', decimals: 0 },
  { key: 'note', heading: 'Note' },
];

// Rows drawn beyond the frame's edges, for a scroll to find them there.
const ROWS_BEYOND = 40;
const ROW_HEIGHT_GUESS_PX = 20;

function cellText(column, value) {
  if (value === null || value === undefined) return '';
  return column.decimals === undefined ? String(value) : value.toFixed(column.decimals);
}

export class LogTable {
  // `onSort(key, descending)` asks for an order; `setOrder` gives it.
  constructor(table, frame, onSort) {
    this.table = table;
    this.frame = frame;
    this.onSort = onSort;
    this.rows = [];
    this.count = 0;
    this.order = null;
    this.sort = { key: 'record', descending: false };
    this.rowHeightPx = ROW_HEIGHT_GUESS_PX;
    this.drawn = null;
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
    frame.addEventListener('scroll', () => this.drawSoon(), { passive: true });
    window.addEventListener('resize', () => this.drawSoon());
  }

  // A new log of `count` rows, in the file's order; its rows come with addRows.
  start(count) {
    this.rows = [];
    this.count = count;
    this.order = null;
    this.sort = { key: 'record', descending: false };
    this.table.setAttribute('aria-rowcount', String(count + 1));
    this.frame.scrollTop = 0;
    this.showSort();
    this.draw();
  }

  addRows(rows) {
    const first = this.rows.length;
    for (const row of rows) this.rows.push(row);
    // Drawn again only when the new rows are among those in view.
    if (!this.drawn || (this.order === null && first >= this.drawn.end)) return;
    this.draw();
  }

  // A first click sorts ascending, the next one descending.
  sortBy(key) {
    this.onSort(key, this.sort.key === key && !this.sort.descending);
  }

  // `order`: the row numbers in the order of `key`.
  setOrder(key, descending, order) {
    this.sort = { key, descending };
    this.order = key === 'record' && !descending ? null : order;
    this.showSort();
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

  // The rows in view and ROWS_BEYOND on each side; blank space for the others.
  draw() {
    const headPx = this.table.tHead.getBoundingClientRect().height;
    const inView = Math.ceil(this.frame.clientHeight / this.rowHeightPx);
    const top = Math.floor(Math.max(0, this.frame.scrollTop - headPx) / this.rowHeightPx);
    const start = Math.max(0, top - ROWS_BEYOND);
    const end = Math.min(this.count, top + inView + ROWS_BEYOND);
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
      const row = this.rows[this.order ? this.order[at] : at];
      const line = body.insertRow();
      line.setAttribute('aria-rowindex', String(at + 2));
      if (!row) continue;
      if (!row.on_map) line.className = 'off-map';
      for (const column of COLUMNS) line.insertCell().textContent = cellText(column, row[column.key]);
    }
    spacer(this.count - end);
    this.body.replaceWith(body);
    this.body = body;
    this.drawn = { start, end };
    const drawnRow = body.querySelector('tr[aria-rowindex]');
    if (drawnRow && drawnRow.cells.length > 0) {
      const height = drawnRow.getBoundingClientRect().height;
      if (height > 0 && Math.abs(height - this.rowHeightPx) > 0.5) {
        this.rowHeightPx = height;
        this.drawSoon();
      }
    }
  }
}
