// What a person reads of the browser tests: the figures the tests print, as they come; each
// failure in full; and node's counts last. A test that passes is only counted.
import { inspect } from 'node:util';

export default async function* readable(source) {
  for await (const { type, data } of source) {
    if (type === 'test:stdout' || type === 'test:stderr') {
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
}
