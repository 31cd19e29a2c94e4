// Copies one of the page's scripts without its comments, indentation and blank lines:
// a quarter of the bytes a first visit fetches, the same code. The lines stay
// lines, so no statement's end moves; texts that span lines (template literals)
// are left as they are. The copy is checked: the same tokens as the source.
//
//   node tools/web-strip.mjs SOURCE.js COPY.js      (NODE_PATH=/usr/share/nodejs, Debian's acorn)

import fs from 'node:fs';
import { createRequire } from 'node:module';

// Through require, which looks in NODE_PATH as an import does not.
const acorn = createRequire(import.meta.url)('acorn');

const OPTIONS = { ecmaVersion: 'latest', sourceType: 'module' };

// The tokens of `source`, each as its type and text, and where its comments and its
// texts over several lines are.
function read(source) {
  const tokens = [];
  const comments = [];
  const multiLine = [];
  acorn.parse(source, {
    ...OPTIONS,
    onComment: (block, text, start, end) => comments.push([start, end]),
    onToken: (token) => {
      const text = source.slice(token.start, token.end);
      tokens.push(`${token.type.label} ${text}`);
      if (text.includes('\n')) multiLine.push([token.start, token.end]);
    },
  });
  return { tokens, comments, multiLine };
}

function strip(source) {
  const { comments, multiLine } = read(source);
  const inside = (ranges, at) => ranges.some(([start, end]) => at > start && at < end);
  // Comments out; a block comment becomes a blank, so the tokens around it stay apart.
  let text = '';
  let from = 0;
  for (const [start, end] of comments) {
    text += source.slice(from, start) + (source.startsWith('/*', start) ? ' ' : '');
    from = end;
  }
  text += source.slice(from);
  // Where the multi-line texts are in the text without comments.
  const { multiLine: kept } = read(text);
  const lines = [];
  let at = 0;
  for (const line of text.split('\n')) {
    const startKept = inside(kept, at);
    const endKept = inside(kept, at + line.length);
    let shown = startKept ? line : line.trimStart();
    if (!endKept) shown = shown.trimEnd();
    if (shown !== '' || startKept) lines.push(shown);
    at += line.length + 1;
  }
  return `${lines.join('\n')}\n`;
}

const [sourceFile, copyFile] = process.argv.slice(2);
if (!sourceFile || !copyFile) {
  console.error('usage: node tools/web-strip.mjs SOURCE.js COPY.js');
  process.exit(64);
}
const source = fs.readFileSync(sourceFile, 'utf8');
const copy = strip(source);
const before = read(source).tokens;
const after = read(copy).tokens;
if (before.length !== after.length || before.some((token, i) => token !== after[i])) {
  const i = before.findIndex((token, j) => token !== after[j]);
  console.error(`web-strip: ${sourceFile}: the copy's tokens differ from the source's at token ${i}: ` +
    `${before[i]} / ${after[i]}`);
  process.exit(1);
}
fs.writeFileSync(copyFile, copy);
