// Where the idle home screen's main thread goes, beside a page that changes one character a
// second: each traced over the same window (desktop speed unless told), the main thread summed by
// the trace events it ran, by name; the events that take the most of either page first.
//   node editions/web/tests/browser/idle-phases.mjs [seconds] [slowdown]   (after make web; ORVELIND_PAGE as for
//   the tests)

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';

import { launchBrowser, oneCharacterASecond, openPage, phone, waitForScreen } from './browser.mjs';

const seconds = Number(process.argv[2] ?? 10);
const slowdown = Number(process.argv[3] ?? 1);

// Each event's own time (less the events inside it), by name, on the thread that ran the most.
function ownTimes(events) {
  const byThread = new Map();
  for (const event of events) {
    if (event.ph !== 'X' || event.name !== 'ThreadControllerImpl::RunTask') continue;
    const key = `${event.pid}:${event.tid}`;
    byThread.set(key, (byThread.get(key) ?? 0) + event.dur);
  }
  const main = [...byThread.entries()].sort((a, b) => b[1] - a[1])[0][0];
  const mine = events.filter((event) => `${event.pid}:${event.tid}` === main && event.ph === 'X')
                     .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const times = new Map();
  const open = [];
  for (const event of mine) {
    while (open.length && open.at(-1).ts + open.at(-1).dur <= event.ts) open.pop();
    const outer = open.at(-1);
    if (outer) times.set(outer.name, times.get(outer.name) - event.dur / 1000);
    times.set(event.name, (times.get(event.name) ?? 0) + event.dur / 1000);
    open.push(event);
  }
  return times;
}

const traceDir = mkdtempSync(join(tmpdir(), 'orvelind-idle-'));
const session = await launchBrowser();
const pages = {};
try {
  for (const [n, name] of ['the idle home screen', 'one character a second'].entries()) {
    const path = join(traceDir, `${n}.json`);
    let page;
    if (name === 'one character a second') {
      page = await session.browser.newPage();
      await page.setViewport(phone);
      await page.setContent(oneCharacterASecond);
    } else {
      ({ page } = await openPage(session.browser, { viewport: phone }));
      await waitForScreen(page, () => window.orvelindScreen.row(21).includes('F9 > Quit'), 15000);
    }
    if (slowdown !== 1) {
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    }
    await delay(1000);
    await page.tracing.start({ path, categories: ['toplevel', 'devtools.timeline', 'blink', 'v8',
                                                  'cc', 'disabled-by-default-devtools.timeline'] });
    await delay(seconds * 1000);
    await page.tracing.stop();
    pages[name] = ownTimes(JSON.parse(readFileSync(path, 'utf8')).traceEvents);
    await page.close();
  }
} finally {
  await session.close();
  rmSync(traceDir, { recursive: true, force: true });
}
const names = Object.keys(pages);
const all = new Set(names.flatMap((name) => [...pages[name].keys()]));
const rows = [...all].map((event) => [event, ...names.map((name) => (pages[name].get(event) ?? 0) /
                                                                    seconds)])
                     .sort((a, b) => Math.max(b[1], b[2]) - Math.max(a[1], a[2]));
console.log(`ms per second of the main thread, over ${seconds} s at x${slowdown}:`);
console.log(`${'event'.padEnd(48)} ${names.map((name) => name.padStart(22)).join(' ')}`);
for (const [event, ...values] of rows.slice(0, 30)) {
  console.log(`${event.slice(0, 48).padEnd(48)} ` +
              `${values.map((value) => value.toFixed(3).padStart(22)).join(' ')}`);
}
const total = (name) => [...pages[name].values()].reduce((a, b) => a + b, 0) / seconds;
console.log(`${'all'.padEnd(48)} ` +
            `${names.map((name) => total(name).toFixed(3).padStart(22)).join(' ')}`);
