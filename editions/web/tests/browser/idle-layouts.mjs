// The idle home screen's main-thread cost (Chromium's TaskDuration, ms per second) of the page as
// built, beside the same page with one of the containments and layouts tried for it, and the
// page that changes one character a second, measured as the browser tests measure the goal:
// copies of each, each in a browser context of its own, opened together, settled, and weighed
// over the same windows (each window's value the median of its copies). Prints each layout's
// median and the medians of its windows' ratios to the page as built and to the one-character
// page.
//   node editions/web/tests/browser/idle-layouts.mjs [copies] [layout...]   (after make web; ORVELIND_PAGE as for
//   the tests; names of layouts to measure beside the page as built, all of them when none)

import { pathToFileURL } from 'node:url';
import { setTimeout as delay } from 'node:timers/promises';

import { busyOfKindsTogether, drinkChangeMilliseconds, idleHomeUnwatched, launchBrowser, median,
         openOneCharacterPage, openPage, phone, settledMilliseconds } from './browser.mjs';

const copies = Number(process.argv[2] ?? 3);
const windowMilliseconds = 4000;
const windows = 5;
const layouts = {
  // Each gets a style sheet of its own, so they differ only in what it says.
  'as built': '.row { }',
  'contain: strict on the grid': '#grid { contain: strict; }',
  'contain: strict on each cell': '.row > span { contain: strict; }',
  'rows without layers': '.row { will-change: auto; }',
  'rows without layers or paint containment': '.row { will-change: auto; ' +
                                              'contain: size layout style; }',
  'cells as inline boxes': '.row { display: block; white-space: nowrap; } ' +
                           '.row > span { display: inline-block; vertical-align: top; }',
  'no clip beyond ASCII': '.row > .beyond-ascii { overflow: visible; }',
  'rows without their lines': '.lines { display: none; }',
  'lines drawn at no opacity': '.lines { opacity: 0; }',
  'lines contained together': '.lines { contain: strict; }',
  'lines without paint containment': '.line { contain: size layout style; }',
  'lines on one layer': '.lines { will-change: transform; }',
  'lines at no opacity, one layer': '.lines { opacity: 0; will-change: opacity; }',
  'keys contained': '#keys { contain: layout paint style; }',
};
// A page built otherwise (the one before a change to the page's script, say), beside this one.
const beside = process.env.ORVELIND_PAGE_BESIDE;
if (beside) layouts['the page beside'] = { url: pathToFileURL(beside).href };
const chosen = process.argv.slice(3);
for (const name of Object.keys(layouts)) {
  if (chosen.length && name !== 'as built' && !chosen.includes(name)) delete layouts[name];
}

const session = await launchBrowser();
try {
  const own = async () => session.browser.createBrowserContext();
  const kinds = Object.fromEntries(Object.keys(layouts).map((name) => [name, []]));
  kinds['one character a second'] = [];
  const firstOpened = Date.now();
  // Copy by copy, every kind, so no kind is all older than another.
  for (let n = 0; n < copies; ++n) {
    for (const [name, css] of Object.entries(layouts)) {
      const { page } = await openPage(await own(), { viewport: phone, url: css.url });
      if (typeof css === 'string') await page.addStyleTag({ content: css });
      kinds[name].push(page);
    }
    kinds['one character a second'].push(await openOneCharacterPage(await own()));
  }
  const lastOpened = Date.now();
  for (const name of Object.keys(layouts)) {
    for (const page of kinds[name]) await idleHomeUnwatched(page);
  }
  await delay(Math.max(0, lastOpened + settledMilliseconds - Date.now()));
  if (Date.now() + windows * windowMilliseconds > firstOpened + drinkChangeMilliseconds) {
    console.log('(too many pages to open before the first of them changes its drink: ' +
                'name fewer layouts, or fewer copies)');
  }
  // In the middle of a second, so each window holds as many of the clock's seconds.
  await delay(1500 - (Date.now() % 1000));
  const names = Object.keys(kinds);
  const busy = await busyOfKindsTogether(names.map((name) => kinds[name]), windowMilliseconds,
                                         windows);
  const byName = Object.fromEntries(names.map((name, i) => [name, busy[i]]));
  const ratio = (name, to) => median(byName[name].map((value, w) => value / byName[to][w]));
  for (const name of names) {
    console.log(`${name.padEnd(42)} ${median(byName[name]).toFixed(2)} ms per s  ` +
                `${ratio(name, 'as built').toFixed(3)}x as built  ` +
                `${ratio(name, 'one character a second').toFixed(3)}x one character a second`);
  }
} finally {
  await session.close();
}
