// The texts that stand on the emulated PC's screen, kept as the program draws and
// clears them (src/hosts/web/web_screen_text.cpp), so the page can say in words what
// the screen shows: the lines a sighted user reads, top to bottom.

// The font's glyphs are 8 by 8 pixels.
const GLYPH_PX = 8;
// A value is drawn a pixel or two off its label's line.
const SAME_LINE_PX = 3;
// Farther apart than this, texts on one line are apart on the screen too (the map's
// grid names and the panel beside it) and are said as lines of their own.
const APART_PX = 8 * GLYPH_PX;
const BACKGROUND_COLOR = 0;

// A line worth saying: it has a letter or a digit (no rule of '=', no box drawing),
// is no empty label ("DIST. DU QSO :"), and no two-letter field name of the map grid.
function isWorthSaying(line) {
  return /[\p{L}\p{N}]/u.test(line) && !/:$/.test(line) && !/^[A-R]{2}$/.test(line);
}

function tidy(line) {
  return line.replace(/\s+/g, ' ').trim();
}

export class ScreenText {
  constructor() {
    this.graphicsMode();
  }

  // A new graphics mode starts with a blank screen.
  graphicsMode() {
    this.characters = [];
    this.textRows = null;
  }

  // A text screen replaces whatever was drawn before: `rows` is its characters,
  // rows ended by LF.
  textScreen(rows) {
    this.characters = [];
    this.textRows = rows.split('\n');
  }

  // A text drawn in colour `color` at (x, y): each character covers what stood under
  // it; drawn in the background colour it erases. A blank draws nothing, as on the PC.
  text(x, y, color, s) {
    this.textRows = null;
    [...s].forEach((character, i) => {
      if (character === ' ') return;
      const left = x + i * GLYPH_PX;
      this.characters = this.characters.filter((c) => Math.abs(c.x - left) >= GLYPH_PX || Math.abs(c.y - y) >= GLYPH_PX);
      if (color !== BACKGROUND_COLOR) this.characters.push({ x: left, y, character });
    });
  }

  clear(x1, y1, x2, y2) {
    this.characters = this.characters.filter((c) => c.x < x1 || c.x > x2 || c.y < y1 || c.y > y2);
  }

  // The lines worth saying, top to bottom; characters a glyph or more apart on a line
  // are words apart.
  lines() {
    if (this.textRows) return this.textRows.map(tidy).filter(isWorthSaying);
    const sorted = [...this.characters].sort((a, b) => a.y - b.y || a.x - b.x);
    const rows = [];
    for (const c of sorted) {
      const row = rows.at(-1);
      if (row && c.y - row.y <= SAME_LINE_PX) row.characters.push(c);
      else rows.push({ y: c.y, characters: [c] });
    }
    const lines = [];
    for (const { characters } of rows) {
      characters.sort((a, b) => a.x - b.x);
      let line = '';
      characters.forEach((c, i) => {
        const gap = i > 0 ? c.x - characters[i - 1].x : 0;
        if (gap > APART_PX) {
          lines.push(line);
          line = '';
        } else if (gap > GLYPH_PX + 1) {
          line += ' ';
        }
        line += c.character;
      });
      lines.push(line);
    }
    return lines.map(tidy).filter(isWorthSaying);
  }
}

// The program speaks German on its title screen and in its warnings, French on its
// panel: a screen reader reads a line in its language when the page says which.
// Words of each as the program uses them; a line has the language of most of its words.
const LANGUAGE_WORDS = {
  de: new Set(['und', 'auf', 'der', 'dieser', 'richtung', 'karte', 'nutzung', 'frei', 'eigene', 'gefahr', 'ohne',
    'gewaehr', 'weitergabe', 'auch', 'geaendert', 'verkauft', 'mit', 'lizenz', 'lizenztext', 'wer', 'das', 'programm',
    'mag', 'schickt', 'eine', 'oder', 'ein', 'paar', 'an', 'postfach', 'beliebige', 'taste', 'nicht', 'grad']),
  fr: new Set(['votre', 'coordonnees', 'coordonnes', 'long', 'lati', 'loc', 'contactes', 'svp', 'donne', 'dist', 'du',
    'direction', 'de', 'ant', 'avez', 'vous', 'autres', 'redessinner', 'carte']),
};

// 'de', 'fr', or null for a line in neither (the page's own English, a run-time error).
export function languageOf(line) {
  const words = line.toLowerCase().split(/[^a-z]+/);
  const counts = Object.entries(LANGUAGE_WORDS).map(([language, known]) =>
    [language, words.filter((word) => known.has(word)).length]).sort((a, b) => b[1] - a[1]);
  return counts[0][1] > counts[1][1] ? counts[0][0] : null;
}

// The lines of `now` that were not on the screen `before`, in order.
function newLines(before, now) {
  const seen = new Set(before);
  return now.filter((line) => !seen.has(line));
}

// One line that took the place of one other, as a field does while it is typed into.
function replacedLine(before, now) {
  const fresh = newLines(before, now);
  return fresh.length === 1 && newLines(now, before).length === 1 ? fresh[0] : null;
}

// What to say of the screen each time the program waits: the lines that came since it
// last waited. A field being typed into is said as typed, and what comes when the
// typing is done is said against the screen from before it, so the contact's locator
// is said with its coordinates. The program waits many times on one screen (its tones,
// its pauses): what was just said is not said again.
export class ScreenNarrator {
  constructor() {
    this.before = [];
    this.atLastWait = [];
    this.lastSaid = [];
  }

  // The lines to say for the screen's `lines` now, and `ending` after them if given.
  next(lines, ending = null) {
    const echo = replacedLine(this.before, lines);
    let fresh = echo === null ? newLines(this.before, lines) : [echo];
    if (echo === null) this.before = lines;
    // A field typed back to what it held before the typing is said as it is now.
    if (fresh.length === 0) {
      const line = replacedLine(this.atLastWait, lines);
      if (line !== null) fresh = [line];
    }
    this.atLastWait = lines;
    if (ending) fresh.push(ending);
    if (fresh.length === 0 || fresh.join('\n') === this.lastSaid.join('\n')) return [];
    this.lastSaid = fresh;
    return fresh;
  }
}
