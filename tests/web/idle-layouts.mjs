// The idle home screen's main-thread cost (Chromium's TaskDuration, ms per second) of the page as
// built, beside the same page with one of the containments and layouts tried for it, and a page
// that changes one character a second; each over the same window, in rounds that take turns (in
// alternating order), so the machine's noise falls on all alike. Prints medians and rounds.
//   node tests/web/idle-layouts.mjs [rounds] [layout...]   (after make web; ORVELIND_PAGE as for
//   the tests; names of layouts to measure beside the page as built, all of them when none)

import { pathToFileURL } from 'node:url';

import { busyPerSecond, launchBrowser, median, oneCharacterASecond, openPage, waitForScreen } from
    './browser.mjs';

const rounds = Number(process.argv[2] ?? 6);
const windowMilliseconds = 5000;
const layouts = {
  // Each gets a style sheet of its own, so they differ only in what it says.
  'as built': '.row { }',
  'contain: strict on the grid': '#screen { contain: strict; }',
  'contain: strict on each cell': '.row > span { contain: strict; }',
  'rows without layers': '.row { will-change: auto; }',
  'cells as inline boxes': '.row { display: block; white-space: nowrap; } ' +
                           '.row > span { display: inline-block; vertical-align: top; }',
  'no clip beyond ASCII': '.row > .beyond-ascii { overflow: visible; }',
  'rows without their lines': '.lines { display: none; }',
  'lines drawn at no opacity': '.lines { opacity: 0; }',
  'lines contained together': '.lines { contain: strict; }',
  'lines on one layer': '.lines { will-change: transform; }',
  'lines at no opacity, one layer': '.lines { opacity: 0; will-change: opacity; }',
};
// A page built otherwise (the one before a change to the page's script, say), beside this one.
const beside = process.env.ORVELIND_PAGE_BESIDE;
if (beside) layouts['the page beside'] = { url: pathToFileURL(beside).href };
const chosen = process.argv.slice(3);
for (const name of Object.keys(layouts)) {
  if (chosen.length && name !== 'as built' && !chosen.includes(name)) delete layouts[name];
}

const session = await launchBrowser();
const results = {};
try {
  for (let round = 0; round < rounds; ++round) {
    // Each round in the other order, so no page always follows the same one.
    const order = Object.entries(layouts);
    if (round % 2) order.reverse();
    for (const [name, css] of order) {
      const { page } = await openPage(session.browser, { url: css.url });
      if (typeof css === 'string') await page.addStyleTag({ content: css });
      // The idle home screen is the one after the first drink, six seconds after the start.
      await waitForScreen(page, () => window.orvelindScreen.row(21).includes('F9 > Quit'), 9000);
      (results[name] ??= []).push(await busyPerSecond(page, windowMilliseconds));
      await page.close();
    }
    const page = await session.browser.newPage();
    await page.setContent(oneCharacterASecond);
    (results['one character a second'] ??= []).push(await busyPerSecond(page, windowMilliseconds));
    await page.close();
  }
} finally {
  await session.close();
}
for (const [name, values] of Object.entries(results)) {
  console.log(`${name.padEnd(30)} ${median(values).toFixed(2)} ms per s  ` +
              `(rounds: ${values.map((value) => value.toFixed(2)).join(' ')})`);
}
