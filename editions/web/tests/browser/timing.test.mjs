// The list's pace in each engine: every record follows the one before it within its wait's own
// bounds. A record's wait is one second of the PC timer from the tick it starts in: more than 17
// ticks and at most 18 (0.934-0.989 s), then the step that draws the next record. The times are
// the page's own (performance.now when the record's line appears), read after the run.
//
// The machine is shared: when something else holds the page's main thread, a record shows late
// and, its next wait having begun on time, the one after it shows early by as much. A probe timer
// in the page sees such a hold-up (a wake far later than it asked for); a gap may stretch by the
// hold-ups within it, and shrink by those within the gap before it. Nothing else is forgiven.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { launchBrowser, launchFirefox, openPage, waitForScreen } from './browser.mjs';
import { homeScreen, listScreen } from './screens.mjs';

const tick = 65536 / 1193182;  // seconds
const shortest = 17 * tick * 1000 - 2;  // ms; the engine's clock may be coarse by a millisecond
// The step between a wait's end and its record on the grid, on a busy machine.
const longest = 18 * tick * 1000 + 25;
const records = 16;

// From F2 on, when each record's line appears on the grid (rows 7-21, the newest is the lowest);
// and the page's hold-ups, as [from, to] of a probe timer's late wakes.
function recordRecorder() {
  const times = [];
  const holdUps = [];
  let last = '';
  new MutationObserver(() => {
    const shown = window.orvelindScreen.rows();
    if (!shown[21].includes('Stop Scrolling')) return;
    const newest = shown.slice(6, 21).filter((row) => row.trim() !== '').pop() ?? '';
    if (newest !== last) {
      last = newest;
      times.push(performance.now());
    }
  }).observe(document.getElementById('cells'),
             { subtree: true, childList: true, characterData: true });
  const period = 5;
  let asked = performance.now();
  (function probe() {
    const now = performance.now();
    if (now - asked > period + 10) holdUps.push([asked + period, now]);
    asked = now;
    if (holdUps.length < 1000) setTimeout(probe, period);
  })();
  window.orvelindRecordTimes = times;
  window.orvelindHoldUps = holdUps;
}

// How much of the hold-ups falls between two times.
const heldWithin = (holdUps, from, to) => holdUps.reduce(
    (sum, [start, end]) => sum + Math.max(0, Math.min(end, to) - Math.max(start, from)), 0);

for (const [engine, launch] of [['chromium', launchBrowser], ['firefox', launchFirefox]]) {
  test(`${engine}: each list record follows the one before within its wait's bounds`,
       async () => {
    const session = await launch();
    try {
      const { page } = await openPage(session.browser);
      await waitForScreen(page, homeScreen, 10000);
      await page.evaluate(recordRecorder);
      await page.keyboard.press('F2');
      await waitForScreen(page, listScreen, 3000);
      await waitForScreen(page, (count) => window.orvelindRecordTimes.length >= count,
                          (records + 2) * 1100, records + 1);
      const { times, holdUps } = await page.evaluate(
          () => ({ times: window.orvelindRecordTimes, holdUps: window.orvelindHoldUps }));
      // From the second record on: the first comes with the frame that draws the whole list
      // screen, which its wait (begun before that frame) includes.
      const gaps = times.slice(2, records + 1).map((at, i) => at - times[i + 1]);
      const held = times.slice(2, records + 1).map(
          (at, i) => heldWithin(holdUps, times[i + 1], at));
      console.log(`${engine}: record to record ${Math.min(...gaps).toFixed(1)}-` +
                  `${Math.max(...gaps).toFixed(1)} ms over ${gaps.length}, the page held up ` +
                  `${held.reduce((a, b) => a + b, 0).toFixed(0)} ms in all`);
      gaps.forEach((gap, i) => {
        const low = shortest - (i > 0 ? held[i - 1] : 0);
        const high = longest + held[i];
        assert.ok(gap >= low && gap <= high,
                  `record ${i + 3}: ${gap.toFixed(1)} ms outside ${low.toFixed(1)}-` +
                  `${high.toFixed(1)}: ${gaps.map((g) => g.toFixed(0)).join(' ')}`);
      });
    } finally {
      await session.close();
    }
  });
}
