// What a person reads of the browser tests: each test file and each of its tests as it starts (a
// browser test can take a minute, so the run says what it is at); the figures the tests print,
// as they come, each goal with its verdict; each failure in full; and node's counts last, with
// the goals' count and each missed goal said again. A test that passes is only counted.
import { basename } from 'node:path';
import { inspect } from 'node:util';

export default async function* readable(source) {
  const verdicts = { met: 0, missed: [], unmeasured: [] };
  for await (const { type, data } of source) {
    if (type === 'test:dequeue' && data.nesting === 0) {
      // A file is dequeued under its own path as its name, then each of its tests.
      yield data.name === data.file ? `${basename(data.file)}\n` : `  ${data.name}\n`;
    } else if (type === 'test:stdout' || type === 'test:stderr') {
      for (const line of data.message.split('\n')) {
        if (line.endsWith('[met]')) verdicts.met += 1;
        else if (line.endsWith('[MISSED]')) verdicts.missed.push(line.trim());
        else if (line.endsWith('[not measured]')) verdicts.unmeasured.push(line.trim());
      }
      yield data.message;
    } else if (type === 'test:fail') {
      const error = data.details?.error;
      // A group fails with its failing test, which is said already.
      if (error?.failureType === 'subtestsFailed') continue;
      yield `\nFAILED: ${data.name} (${data.file ?? 'browser tests'})\n` +
            `${inspect(error?.cause ?? error, { depth: 6 })}\n\n`;
    } else if (type === 'test:diagnostic' && data.nesting === 0) {
      yield `${data.message}\n`;
    }
  }
  const goals = verdicts.met + verdicts.missed.length + verdicts.unmeasured.length;
  if (goals === 0) return;
  yield `goals ${goals}: met ${verdicts.met}, missed ${verdicts.missed.length}, ` +
        `not measured ${verdicts.unmeasured.length}\n`;
  for (const line of verdicts.missed) yield `  missed: ${line}\n`;
  for (const line of verdicts.unmeasured) yield `  not measured: ${line}\n`;
}
