// What the web edition costs a phone, measured in headless chromium on a 390x844 touch screen:
// the load to the complete home screen on a processor six times slower (each load a first
// visit: a fresh browser context, nothing cached), the main thread while the quiz's answer
// blinks beside the idle home screen's (at the desktop's speed and six times slower), the idle
// home screen beside a page that changes one character a second (over the same windows), and the
// page's size. The figures are printed with their goals at the end of the run; the size, which
// no noise moves, is asserted too.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { busyPerSecond, busyPerSecondTogether, drawnAt, launchBrowser, median, oneCharacterASecond,
         openPage, pageBytes, pagePath, phone, waitForScreen } from './browser.mjs';
import { answerRow, homeScreen, quizQuestion } from './screens.mjs';

// The slower processor of a cheap phone.
const phoneSlowdown = 6;
const loads = 5;
// Each main-thread figure is the busy time over a window of this length; the idle home screen
// and the one-character page are measured together over this many windows, and their medians
// are taken.
const windowMilliseconds = 4000;
const comparisonRounds = 5;

let session;
const figures = {};

before(async () => {
  session = await launchBrowser();
});

after(async () => {
  await session?.close();
  const ms = (value, digits = 0) => (value === undefined ? 'not measured'
                                                         : `${value.toFixed(digits)} ms`);
  const perSecond = (value) => (value === undefined ? 'not measured'
                                                    : `${value.toFixed(2)} ms per s`);
  const ratio = (a, b) => (a === undefined || b === undefined ? 'not measured'
                                                              : `${(a / b).toFixed(2)}x`);
  const lines = ['The web edition on a phone (headless chromium, 390x844 touch), measured in this run:'];
  lines.push(`  load to the complete home screen, x${phoneSlowdown}, median  ` +
             `${ms(figures.loadMedian)}  (goal <= 700 ms; loads: ` +
             `${(figures.loads ?? []).map((value) => value.toFixed(0)).join(' ')})`);
  for (const rate of [1, phoneSlowdown]) {
    const at = figures[`x${rate}`] ?? {};
    lines.push(`  main thread while the answer blinks, x${rate}  ${perSecond(at.blink)}  ` +
               `= ${ratio(at.blink, at.idle)} the idle home screen's ${perSecond(at.idle)}  ` +
               '(goal <= 3x)');
  }
  const idleRatio = figures.idleRatio === undefined ? 'not measured'
                                                    : `${figures.idleRatio.toFixed(2)}x`;
  lines.push(`  idle home screen, x1                     ${perSecond(figures.x1?.idle)}  ` +
             `= ${idleRatio} a page changing one character a second ` +
             `(${perSecond(figures.floor)}), over the same ${comparisonRounds} windows: ` +
             'the medians, and the median of their ratios  (goal <= 1.3x)');
  lines.push(`  the page                                 ` +
             `${figures.kilobytes === undefined ? 'not measured' : `${figures.kilobytes.toFixed(1)} kB`}` +
             '  (goal <= 200 kB)');
  console.log(lines.join('\n'));
});

test('the page is at most 200 kB', () => {
  const bytes = pageBytes();
  figures.kilobytes = bytes / 1000;
  assert.ok(bytes <= 200_000, `${pagePath} is ${bytes} bytes`);
});

test(`a first visit on a processor ${phoneSlowdown} times slower: the load to the complete home screen`,
     async () => {
  figures.loads = [];
  for (let n = 0; n < loads; ++n) {
    const context = await session.browser.createBrowserContext();
    try {
      const { page, errors } = await openPage(context, { viewport: phone,
                                                         cpuSlowdown: phoneSlowdown });
      // From the start of the navigation to the frame that shows it drawn, as the page's own
      // clock counts.
      figures.loads.push(await waitForScreen(page, drawnAt(homeScreen), 15000));
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
  figures.loadMedian = median(figures.loads);
});

// The idle home screen (the one after the first drink, six seconds after the start), then a
// question's answer shown by a digit, which blinks for the ten seconds before the next question.
// At x1 the idle home screen is weighed against a page that changes one character a second.
for (const rate of [1, phoneSlowdown]) {
  test(`the main thread at x${rate}: the idle home screen, and while the answer blinks`,
       async () => {
    const at = (figures[`x${rate}`] = {});
    const { page, errors } = await openPage(session.browser, { viewport: phone,
                                                               cpuSlowdown: rate });
    await waitForScreen(page, homeScreen, 15000);
    await waitForScreen(page, () => window.orvelindScreen.row(21).includes('F9 > Quit'), 15000);
    if (rate === 1) {
      // Beside the page that changes one character a second, open at once in a browser context
      // of its own (a tab behind ours would be hidden and draw nothing): each round measures
      // both over the same window, so the machine's load falls on both alike.
      const floorContext = await session.browser.createBrowserContext();
      const floorPage = await floorContext.newPage();
      await floorPage.setViewport(phone);
      await floorPage.setContent(oneCharacterASecond);
      const idle = [];
      const floor = [];
      for (let round = 0; round < comparisonRounds; ++round) {
        const [ours, theirs] = await busyPerSecondTogether([page, floorPage], windowMilliseconds);
        idle.push(ours);
        floor.push(theirs);
      }
      await floorContext.close();
      at.idle = median(idle);
      figures.floor = median(floor);
      // Each window's ratio, and their median: a moment the machine holds up one page alone
      // moves one round, not the figure.
      figures.idleRatio = median(idle.map((value, i) => value / floor[i]));
    } else {
      at.idle = await busyPerSecond(page, windowMilliseconds);
    }
    await page.keyboard.press('F4');
    await waitForScreen(page, quizQuestion, 5000);
    await page.keyboard.press('1');
    await waitForScreen(page, answerRow, 5000);
    at.blink = await busyPerSecond(page, windowMilliseconds);
    // The window lay inside the answer's time: it still blinks.
    assert.ok(await page.evaluate(answerRow), 'the answer still shows after the window');
    assert.deepEqual(errors, []);
    await page.close();
  });
}

