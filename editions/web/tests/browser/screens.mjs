// The screens a walk waits for, as conditions run in the page (where orvelindScreen reads the
// grid): each gives a true value once the grid shows that screen.

export const homeScreen = () => {
  const s = window.orvelindScreen;
  return s.row(3).includes('Orvelind Capitols/States') && s.row(7).includes('(by Wendelmoor)') &&
         /\d:\d\d:\d\d [AP]M/.test(s.row(4)) && /F2 > Scroll +F4 > Quiz +F9 > Quit/.test(s.row(22));
};
export const listScreen = () => {
  const s = window.orvelindScreen;
  return s.row(22).includes('Stop Scrolling With Either ( E ) or ( S )') &&
         s.rows().some((row) => /Alabama +Montgomery/.test(row));
};
export const listStopped = () => window.orvelindScreen.row(22).trim() === 'Touch C key to continue';
export const quizQuestion = () => {
  const s = window.orvelindScreen;
  return s.row(22).includes('Touch The Number For Correct State') &&
         s.row(22).includes('Touch 4 To Exit') &&
         [9, 10, 11].every((r, i) => s.row(r).slice(44).startsWith(`${i + 1} > `)) &&
         !document.querySelector('#cells .blink');
};
// The row (9-11) of the blinking answer, once there is one.
export const answerRow = () => {
  const s = window.orvelindScreen;
  return [9, 10, 11].find((r) => s.cell(r, 45).classList.contains('blink') &&
                                 s.cell(r, 46).classList.contains('blink')) ?? false;
};
export const ended = () => {
  const text = document.getElementById('status').textContent;
  return /ended with status \d+/.test(text) && text;
};
