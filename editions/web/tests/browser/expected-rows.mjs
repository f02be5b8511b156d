// An expected screen of the page written as the native tests write theirs
// (tests/support/screen_text.h and expected_rows.h): each row as its text, with the trailing
// blanks cut, and a parallel row of colour marks, one per cell. A failure prints the rows in the
// same form, ready to paste as the expectation.
//
// Colour marks, by the PC foreground colour of each cell that is not a blank:
//   steady    0 1 2 3 4 5 6 7 8 9 a b c d e f
//   blinking  ! @ # $ % ^ & * ( ) A B C D E F   (the shifted digit, the letter in capitals)
// A blank cell's mark is a blank; a colour the reader cannot name is '?'. An expected row whose
// marks are empty has its colours unchecked.

import assert from 'node:assert/strict';

const steadyMarks = '0123456789abcdef';
const blinkingMarks = '!@#$%^&*()ABCDEF';

const cutTrailingBlanks = (text) => text.replace(/ +$/, '');

// The mark of a cell with that foreground (0-15), blinking or not.
export const colourMark = (foreground, blink) =>
  (Number.isInteger(foreground) && foreground >= 0 && foreground <= 15
    ? (blink ? blinkingMarks : steadyMarks)[foreground] : '?');

// The marks of a text written in one colour: its characters marked, its blanks blank.
export const paint = (text, mark) => cutTrailingBlanks(text.replace(/[^ ]/g, mark));

// A text starting at a column (1-80): blanks in front.
export const at = (column, text) => ' '.repeat(column - 1) + text;

export const trimmed = ({ row, text, marks }) =>
  ({ row, text: cutTrailingBlanks(text), marks: cutTrailingBlanks(marks) });

// The row as a line to paste into an expectation.
export const pasteForm = ({ row, text, marks }) =>
  `{ row: ${row}, text: ${JSON.stringify(text)},\n    marks: ${JSON.stringify(marks)} },`;

// The rows every screen shares, as expected_rows.h writes them.

// Row 3, the title, in bright white.
export function titleRow() {
  const text = at(26, 'Orvelind Capitols/States');
  return { row: 3, text, marks: paint(text, 'f') };
}

// Row 4 of the home screen: the date from column 3 in yellow, the clock from column 58 in white.
export function homeDateRow(date, clock) {
  const text = at(3, date).padEnd(57);
  return { row: 4, text: text + clock, marks: paint(text, 'e').padEnd(57) + paint(clock, 'f') };
}

// The menu: "F2 > Scroll", "F4 > Quiz", "F9 > Quit" at columns 3, 30 and 60, in bright white.
export function menuRow(row) {
  const text = `${at(3, 'F2 > Scroll')}${' '.repeat(16)}F4 > Quiz${' '.repeat(21)}F9 > Quit`;
  return { row, text, marks: paint(text, 'f') };
}

export function creditRow() {
  const text = at(29, '(by Wendelmoor)');
  return { row: 7, text, marks: paint(text, 'd') };
}

// One record of the list: the state from column 15, the capital from column 38, bright white.
export function recordRow(row, state, capital) {
  const text = at(15, state).padEnd(37) + capital;
  return { row, text, marks: paint(text, 'f') };
}

export const blankRow = (row) => ({ row, text: '', marks: '' });

export const blankRows = (first, last) =>
  Array.from({ length: last - first + 1 }, (_, n) => blankRow(first + n));

// The home screen as start-up draws it: the title, the credit line, the menu, every other row
// blank, and row 4 (the date and the clock) left out, for a screen whose time the test does not
// know.
export const homeScreenRows = () => [
  ...blankRows(1, 2), titleRow(), ...blankRows(5, 6), creditRow(), ...blankRows(8, 21),
  menuRow(22), ...blankRows(23, 25),
];

// The list's heading on row 6, in light green, and its two prompts on row 22.
export function listHeadings() {
  const text = `${at(18, 'States')}${' '.repeat(14)}Capitals`;
  return { row: 6, text, marks: paint(text, 'a') };
}
export function stopPrompt() {
  const text = at(4, 'Stop Scrolling With Either ( E ) or ( S )');
  return { row: 22, text, marks: paint(text, '9') };
}
export function continuePrompt() {
  const text = at(5, 'Touch C key to continue');
  return { row: 22, text, marks: paint(text, 'f') };
}

// The quiz's prompt on row 22, in yellow.
export function quizPrompt() {
  const text = `${at(6, 'Touch The Number For Correct State')}${' '.repeat(10)}Touch 4 To Exit`;
  return { row: 22, text, marks: paint(text, 'e') };
}

// Every row of the page's grid as text and marks (index 0 = row 1), read from its cells: the
// glyph, and its run's foreground class (f0-f15) and blink class.
export async function shownRows(page) {
  const cells = await page.evaluate(() => Array.from({ length: 25 }, (_, r) =>
      window.orvelindScreen.cells(r + 1).map(({ glyph, run }) => [
        glyph, Number(/(?:^| )f(\d+)(?: |$)/.exec(run.className)?.[1]),
        run.classList.contains('blink')])));
  return cells.map((row, index) => trimmed({
    row: index + 1,
    text: row.map(([glyph]) => glyph).join(''),
    marks: row.map(([glyph, foreground, blink]) => (glyph === ' ' ? ' '
                                                    : colourMark(foreground, blink))).join(''),
  }));
}

// Asserts that the page shows the expected rows; on a mismatch the message holds, for every
// wrong row, the expected and the shown row in paste form, then the whole screen in that form.
export const assertRows = async (page, expected) => rowsMatch(await shownRows(page), expected);

// The same for rows already read (shownRows), so a test can take what it expects from them.
export function rowsMatch(shown, expected) {
  const faults = [];
  for (const wanted of expected) {
    const want = trimmed(wanted);
    const actual = { ...(shown.find((row) => row.row === want.row) ?? blankRow(want.row)) };
    if (wanted.marks === '') actual.marks = '';
    if (actual.text !== want.text || actual.marks !== want.marks) {
      faults.push(`  expected ${pasteForm(want)}\n  shown    ${pasteForm(actual)}`);
    }
  }
  if (faults.length === 0) return;
  const screen = shown.filter((row) => row.text !== '' || row.marks !== '')
                      .map((row) => `  ${pasteForm(row)}`);
  assert.fail(`\n${faults.join('\n')}\nThe whole screen:\n${screen.join('\n')}`);
}
