// What the web edition costs a phone, measured in headless chromium on a 390x844 touch screen:
// the load to the complete home screen on a processor six times slower (each load a first
// visit: a fresh browser context, nothing cached), the main thread while the quiz's answer
// blinks beside the idle home screen's (at the desktop's speed and six times slower), the idle
// home screen beside a page that changes one character a second (over the same windows), and the
// page's size. The figures are printed with their goals at the end of the run; the size, which
// no noise moves, is asserted too.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as delay } from 'node:timers/promises';

import { busyOfKindsTogether, drawnAt, idleHomeUnwatched, launchBrowser, median,
         openOneCharacterPage, openPage, openTerminalEmulatorPage, pageBytes, pagePath, phone, settledMilliseconds,
         waitForScreen } from './browser.mjs';
import { verdict } from './goals.mjs';
import { answerRow, homeScreen, quizQuestion } from './screens.mjs';

// The slower processor of a cheap phone.
const phoneSlowdown = 6;
const loads = 5;
// The windows of the main-thread comparisons: the idle home screen beside the one-character
// page, and the blinking answer beside the idle home screen (all its windows inside the
// answer's ten seconds).
const idleMilliseconds = 4000;
const idleRounds = 5;
const blinkMilliseconds = 2000;
const blinkRounds = 3;
// Each kind of page is measured in several copies, each in a browser context (and a process) of
// its own: two copies of one page, side by side over the same windows, differ by as much as a
// sixth on this kind of machine, for as long as they run.
const copies = 3;

let session;
const figures = {};
// The pages of the main-thread comparisons, by the rate they run at: the copies of the page that
// stay on the idle home screen, those that show the quiz's answer, and at x1 those of the
// one-character page (a tab behind another is hidden and draws nothing, so each has a context of
// its own). They are measured once they have settled.
const compared = {};

async function openCompared(rate) {
  const own = async () => session.browser.createBrowserContext();
  const homes = [];
  const quizzes = [];
  const floors = [];
  const emulators = [];
  for (let n = 0; n < copies; ++n) {
    homes.push(await openPage(await own(), { viewport: phone, cpuSlowdown: rate }));
    quizzes.push(await openPage(await own(), { viewport: phone, cpuSlowdown: rate }));
    if (rate === 1) floors.push(await openOneCharacterPage(await own()));
  }
  if (rate === 1) {
    // The terminal emulator pages show the rows of the first home screen, once it is drawn.
    await waitForScreen(homes[0].page, homeScreen, 10000);
    const rows = await homes[0].page.evaluate(() => window.orvelindScreen.rows());
    for (let n = 0; n < copies; ++n) {
      emulators.push(await openTerminalEmulatorPage(await own(), rows));
    }
  }
  return { homes, quizzes, floors, emulators, settled: delay(settledMilliseconds) };
}

// Over the same windows, each window's figure for each kind of page (the median of its copies),
// the medians of those, and the median of the windows' ratios of the first kind to the second.
async function weigh(kind, against, milliseconds, rounds) {
  const [ours, theirs] = await busyOfKindsTogether([kind, against], milliseconds, rounds);
  return { ours: median(ours), theirs: median(theirs),
           ratio: median(ours.map((value, w) => value / theirs[w])) };
}

before(async () => {
  session = await launchBrowser();
});

after(async () => {
  await session?.close();
  const ms = (value, digits = 0) => (value === undefined ? 'not measured'
                                                         : `${value.toFixed(digits)} ms`);
  const perSecond = (value) => (value === undefined ? 'not measured'
                                                    : `${value.toFixed(2)} ms per s`);
  const ratio = (value) => (value === undefined ? 'not measured' : `${value.toFixed(2)}x`);
  const lines = ['The web edition on a phone (headless chromium, 390x844 touch), measured in this run:'];
  lines.push(`  load to the complete home screen, x${phoneSlowdown}, median  ` +
             `${ms(figures.loadMedian)}  (goal <= 700 ms; loads: ` +
             `${(figures.loads ?? []).map((value) => value.toFixed(0)).join(' ')})  ` +
             `${verdict(figures.loadMedian, (value) => value <= 700)}`);
  // The medians of the windows, and the median of their ratios.
  for (const rate of [1, phoneSlowdown]) {
    const at = figures[`x${rate}`] ?? {};
    lines.push(`  main thread while the answer blinks, x${rate}  ${perSecond(at.blink)}  ` +
               `= ${ratio(at.ratio)} the idle home screen's ${perSecond(at.idle)}, over the same ` +
               `${blinkRounds} windows  (goal <= 3x)  ${verdict(at.ratio, (value) => value <= 3)}`);
  }
  lines.push(`  idle home screen, x1                     ${perSecond(figures.idle)}  ` +
             `= ${ratio(figures.idleRatio)} a page changing one character a second ` +
             `(${perSecond(figures.floor)}), over the same ${idleRounds} windows  (goal <= 1.5x)  ` +
             `${verdict(figures.idleRatio, (value) => value <= 1.5)}`);
  lines.push(`    beside a terminal emulator page        ${ratio(figures.emulatorRatio)} ` +
             `(@xterm/xterm, the same home screen, ${perSecond(figures.emulator)}), ` +
             `the same windows  (goal <= 0.75x)  ` +
             `${verdict(figures.emulatorRatio, (value) => value <= 0.75)}`);
  lines.push(`      the one-character page beside it     ${ratio(figures.floorEmulatorRatio)}, ` +
             `the same windows`);
  lines.push(`  the page                                 ` +
             `${figures.kilobytes === undefined ? 'not measured' : `${figures.kilobytes.toFixed(1)} kB`}` +
             `  (goal <= 200 kB)  ${verdict(figures.kilobytes, (value) => value <= 200)}`);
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

// All copies on the idle home screen (the one after the first drink). At x1 the home screens are
// weighed against the page that changes one character a second; then the quiz copies show a
// question's answer (by a digit), which blinks for the ten seconds before the next question, and
// are weighed against the home screens, still idle. Each comparison measures all its pages over
// the same windows, so the machine's load falls on all alike, and takes the median of the
// windows' ratios: a moment the machine holds up one page alone moves one window, not the figure.
for (const rate of [1, phoneSlowdown]) {
  test(`the main thread at x${rate}: while the answer blinks, beside the idle home screen`,
       async () => {
    const at = (figures[`x${rate}`] = {});
    // Both rates' pages are opened together, after the loads are timed, and settle together, so
    // no page starts or gives back memory while another is measured (and all are measured well
    // before the drink changes, a minute and three quarters after the start).
    if (rate === 1) {
      for (const each of [1, phoneSlowdown]) compared[each] = await openCompared(each);
    }
    const { homes, quizzes, floors, emulators, settled } = compared[rate];
    const pages = (opened) => opened.map(({ page }) => page);
    for (const page of pages([...homes, ...quizzes])) await idleHomeUnwatched(page);
    await settled;
    // The windows last whole seconds and begin in the middle of one, so each holds as many of
    // the clock's seconds as the next (every copy's clock turns with the browser's).
    const midSecond = async () => {
      const home = homes[0].page;
      const clock = await home.evaluate(() => window.orvelindScreen.row(4));
      await waitForScreen(home, (was) => window.orvelindScreen.row(4) !== was, 3000, clock);
      await delay(500);
    };
    if (floors.length) {
      await midSecond();
      // The three kinds over the same windows: the page, the one-character page, and the
      // terminal emulator page.
      const [ours, floor, emulator] = await busyOfKindsTogether(
          [pages(homes), floors, emulators], idleMilliseconds, idleRounds);
      const ratios = (theirs) => median(ours.map((value, w) => value / theirs[w]));
      figures.idle = median(ours);
      figures.floor = median(floor);
      figures.idleRatio = ratios(floor);
      figures.emulator = median(emulator);
      figures.emulatorRatio = ratios(emulator);
      // The least a page can cost beside the same terminal emulator page: where its goal lies.
      figures.floorEmulatorRatio = median(floor.map((value, w) => value / emulator[w]));
    }
    for (const quiz of pages(quizzes)) {
      await quiz.keyboard.press('F4');
      await waitForScreen(quiz, quizQuestion, 5000);
    }
    // Each answer is shown at once, so all blink over the same seconds.
    await Promise.all(pages(quizzes).map((quiz) => quiz.keyboard.press('1')));
    for (const quiz of pages(quizzes)) await waitForScreen(quiz, answerRow, 5000);
    // Once the answers are drawn and said (at least half a second on), the blink alone.
    await midSecond();
    const blink = await weigh(pages(quizzes), pages(homes), blinkMilliseconds, blinkRounds);
    at.blink = blink.ours;
    at.idle = blink.theirs;
    at.ratio = blink.ratio;
    // The windows lay inside the answers' time: they still blink.
    for (const quiz of pages(quizzes)) {
      assert.ok(await quiz.evaluate(answerRow), 'the answer still shows after the windows');
    }
    for (const { errors } of [...homes, ...quizzes]) assert.deepEqual(errors, []);
  });
}
