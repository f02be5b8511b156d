// A goal's verdict, put at the end of the line that prints its figure: [met], [MISSED] or
// [not measured] (a test that failed before it measured). The reporter counts the verdicts and
// repeats each missed goal in the run's summary; a missed goal is said, not failed, since the
// figures move with the machine's load.
export const verdict = (value, met) => {
  if (value === undefined || Number.isNaN(value)) return '[not measured]';
  return met(value) ? '[met]' : '[MISSED]';
};
