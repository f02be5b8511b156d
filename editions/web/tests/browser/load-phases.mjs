// Where a first visit's load to the complete home screen goes, on the phone of the tests (a
// 390x844 touch screen, the processor six times slower unless told): each load in a fresh
// browser context, traced, and the page's main thread summed by what it did until the home
// screen was complete. Prints the median of each over the loads, and every load.
//   node editions/web/tests/browser/load-phases.mjs [loads] [slowdown]   (after make web; ORVELIND_PAGE as for the tests)

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { drawnAt, launchBrowser, median, openPage, pageUrl, phone, waitForScreen } from
    './browser.mjs';
import { homeScreen } from './screens.mjs';

const loads = Number(process.argv[2] ?? 5);
const slowdown = Number(process.argv[3] ?? 6);

// The trace's events of the main thread, each phase by the events that make it. An event's time
// is its own: what an event of another phase inside it took (a layout forced by a script, the
// script run from the page's reading) is that phase's.
const phases = {
  'reading the page (HTML)': ['ParseHTML'],
  'script: compiling it': ['v8.compile'],
  'script: the page and the program running': ['EvaluateScript', 'FunctionCall', 'TimerFire',
                                               'BlinkScheduler_PerformMicrotaskCheckpoint',
                                               'v8.callFunction', 'v8.run'],
  'the module: inflating and compiling it': ['DecompressionStream Inflate', 'wasm.OnBytesReceived',
                                             'wasm.FinishStreaming', 'wasm.AsyncInstantiate',
                                             'wasm.CompileLazy'],
  'style': ['UpdateLayoutTree'],
  'layout': ['Layout'],
  'paint and its preparation': ['PrePaint', 'Paint', 'Layerize', 'Commit'],
  'garbage collection': ['MajorGC', 'MinorGC'],
};
const phaseOf = new Map(Object.entries(phases).flatMap(([phase, names]) =>
  names.map((name) => [name, phase])));
const all = 'all the main thread did';

function phaseTimes(events, until) {
  // The page's own renderer: the thread that read its HTML.
  const reading = events.find((event) => event.name === 'ParseHTML' &&
                                        event.args?.beginData?.url === pageUrl);
  if (!reading) throw new Error('the trace holds no reading of the page');
  const start = events.find((event) => event.pid === reading.pid &&
                                      event.name === 'navigationStart')?.ts;
  const end = start === undefined ? Infinity : start + until * 1000;
  const mine = events.filter((event) => event.pid === reading.pid && event.tid === reading.tid &&
                                        event.ph === 'X' && event.ts < end)
                     .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const times = Object.fromEntries([...Object.keys(phases), all].map((phase) => [phase, 0]));
  const open = [];  // the phase events around the current one, outermost first
  let busyUntil = 0;
  for (const event of mine) {
    if ((event.name === 'RunTask' || event.name === 'ThreadControllerImpl::RunTask') &&
        event.ts >= busyUntil) {
      times[all] += event.dur / 1000;
      busyUntil = event.ts + event.dur;
    }
    const phase = phaseOf.get(event.name);
    if (!phase) continue;
    while (open.length && open.at(-1).ts + open.at(-1).dur <= event.ts) open.pop();
    const outer = open.at(-1);
    if (outer) times[phaseOf.get(outer.name)] -= event.dur / 1000;
    times[phase] += event.dur / 1000;
    open.push(event);
  }
  times['the rest: the navigation, the browser\'s own tasks'] =
      Object.keys(phases).reduce((rest, phase) => rest - times[phase], times[all]);
  return times;
}

const traceDir = mkdtempSync(join(tmpdir(), 'orvelind-load-'));
const session = await launchBrowser();
const rows = [];
try {
  for (let n = 0; n < loads; ++n) {
    const context = await session.browser.createBrowserContext();
    const path = join(traceDir, `load-${n}.json`);
    const { page } = await openPage(context, { viewport: phone, cpuSlowdown: slowdown,
                                               serve: (opened) => opened.tracing.start({
                                                 path, categories: [
                                                 'toplevel', 'devtools.timeline', 'blink', 'v8',
                                                 'v8.wasm', 'disabled-by-default-devtools.timeline'],
                                               }) });
    const home = await waitForScreen(page, drawnAt(homeScreen), 15000);
    await page.tracing.stop();
    await context.close();
    rows.push({ 'load to the complete home screen': home,
                ...phaseTimes(JSON.parse(readFileSync(path, 'utf8')).traceEvents, home) });
  }
} finally {
  await session.close();
  rmSync(traceDir, { recursive: true, force: true });
}
console.log(`A first visit at x${slowdown}, ${loads} loads (traced, so each a little slower):`);
for (const name of Object.keys(rows[0])) {
  const values = rows.map((row) => row[name]);
  console.log(`${name.padEnd(44)} ${median(values).toFixed(0).padStart(5)} ms  ` +
              `(loads: ${values.map((value) => value.toFixed(0)).join(' ')})`);
}
