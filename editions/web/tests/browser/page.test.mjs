// The web edition in headless chromium, the page opened from disk: the home screen with its
// colours and clock, the list by F2 and each modified F2, s, c, the quiz by F4, 4, an answer
// shown by a shift-type key and by a digit, the break by Ctrl+C and Ctrl+Break, Esc, and the
// note under the grid that a key or a click starts the program again. Every step waits for the
// screen it expects, with a deadline. The run also measures the page's goals and prints them.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { setTimeout as delay } from 'node:timers/promises';

import { buildSetting, busyPerSecond, drawnAt, launchBrowser, median, oneCharacterASecond, openPage,
         pagePath, rowsOf, violationsOf, waitForScreen } from './browser.mjs';
import { verdict } from './goals.mjs';
import { answerRow, ended, homeScreen, listScreen, listStopped, quizQuestion } from './screens.mjs';
import { assertRows, continuePrompt, homeDateRow, homeScreenRows, listHeadings, quizPrompt,
         rowsMatch, shownRows, stopPrompt, titleRow } from './expected-rows.mjs';

const palette = ['rgb(0, 0, 0)', 'rgb(0, 0, 170)', 'rgb(0, 170, 0)', 'rgb(0, 170, 170)',
                 'rgb(170, 0, 0)', 'rgb(170, 0, 170)', 'rgb(170, 85, 0)', 'rgb(170, 170, 170)',
                 'rgb(85, 85, 85)', 'rgb(85, 85, 255)', 'rgb(85, 255, 85)', 'rgb(85, 255, 255)',
                 'rgb(255, 85, 85)', 'rgb(255, 85, 255)', 'rgb(255, 255, 85)',
                 'rgb(255, 255, 255)'];
const black = palette[0];
const lightGreen = palette[10];

// How long the idle page is measured; the same browser's cost of the least a page can do once a
// second (oneCharacterASecond) is measured for comparison.
const idleWindowMilliseconds = 5000;

// The address shown under every drink, as the page was built.
const recipeAddress = buildSetting('ORVELIND_RECIPE_SOURCE_ADDRESS');

let session;
const goals = {};

before(async () => {
  session = await launchBrowser();
});

after(async () => {
  await session?.close();
  const figure = (value, unit, digits = 1) =>
    value === undefined ? 'not measured' : `${value.toFixed(digits)} ${unit}`;
  console.log([
    'Web edition goals, measured in this run (headless chromium):',
    `  page load to the complete home screen  ${figure(goals.loadMilliseconds, 'ms')}  (goal < 300 ms)` +
        `  ${verdict(goals.loadMilliseconds, (ms) => ms < 300)}`,
    `  key-down to changed grid, median       ${figure(goals.keyMedianMilliseconds, 'ms', 2)}` +
        `  over ${goals.keyCount ?? 0} keys, slowest ${figure(goals.keyMaxMilliseconds, 'ms', 2)}` +
        `  (goal < 16 ms)  ${verdict(goals.keyMedianMilliseconds, (ms) => ms < 16)}`,
    `    to the frame that shows it, median     ${figure(goals.keyFrameMedianMilliseconds, 'ms', 2)}` +
        `  slowest ${figure(goals.keyFrameMaxMilliseconds, 'ms', 2)}`,
    `  idle main thread (TaskDuration)        ${figure(goals.idleBusyPerSecond, 'ms per s', 3)}` +
        '  (its goal is the ratio to the page below, in perf.test.mjs)',
    `    of it script, as chromium counts it    ${figure(goals.idleScriptPerSecond, 'ms per s', 3)}`,
    `    a page changing one character a second ${figure(goals.floorBusyPerSecond, 'ms per s', 3)}`,
    `  idle timer wakes                       ${figure(goals.idleWakesPerSecond, 'per s', 2)}` +
        `  (goal 1 per s)  ${verdict(goals.idleWakesPerSecond, (wakes) => Math.round(wakes) === 1)}`,
  ].join('\n'));
});

// The clock as the home screen shows it on row 4 (12-hour form with suffix, in en-US).
const clockPattern = /\b(\d{1,2}):(\d{2}):(\d{2}) ([AP]M)\b/;

// A key press that changes the grid, then the screen it leads to (waited for with a deadline);
// the times from its key-down to the grid's first change and to the frame that shows it are kept.
async function timedStep(page, press, screen, timeout = 2000) {
  await page.evaluate(() => { window.orvelindProbe.latencies = []; });
  await press();
  const reached = await waitForScreen(page, screen, timeout);
  const latency = await page.waitForFunction(() => {
    const first = window.orvelindProbe.latencies[0];
    return first?.frame !== undefined && first;
  }, { polling: 'raf', timeout: 1000 });
  (goals.latencies ??= []).push(await latency.jsonValue());
  return reached;
}
const key = (page, name) => () => page.keyboard.press(name);
async function withModifier(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// Its size is measured with the phone's figures (perf.test.mjs).
test('the page is one file that needs no other', () => {
  const html = readFileSync(pagePath, 'utf8');
  // Nothing fetched beside it: no script, style sheet, image or module file by address.
  assert.doesNotMatch(html, /<(script|link|img)[^>]+(src|href)=/i);
  assert.doesNotMatch(html, /\.wasm["']/);
});

test('the palette is the PC text palette exactly', async () => {
  const { page } = await openPage(session.browser);
  const colours = await page.evaluate(() => {
    const probe = document.createElement('span');
    document.body.appendChild(probe);
    const result = { foreground: [], background: [] };
    for (let n = 0; n < 16; ++n) {
      probe.className = `f${n}`;
      result.foreground.push(getComputedStyle(probe).color);
      probe.className = `b${n}`;
      result.background.push(getComputedStyle(probe).backgroundColor);
    }
    probe.remove();
    return result;
  });
  assert.deepEqual(colours.foreground, palette);
  // Backgrounds are 0-7 (the program's 8-15 show as 0-7 before they reach the page).
  assert.deepEqual(colours.background.slice(0, 8), palette.slice(0, 8));
  await page.close();
});

test('the walk through every screen', async (t) => {
  // A zone far from UTC, so a clock that ignored the browser's zone would be hours off.
  const { page, errors } = await openPage(session.browser, { timeZone: 'Pacific/Chatham' });

  await t.test('the home screen at once, in its colours, with the keyboard focus', async () => {
    goals.loadMilliseconds = await waitForScreen(page, drawnAt(homeScreen), 5000);
    // Every row's runs cover its 80 cells, side by side: each run starts where the last ended.
    const shape = await page.evaluate(() => [...document.querySelectorAll('#cells > .row')]
                                                .map((row, r) => {
      const runs = [...row.children].map((run) => run.getBoundingClientRect());
      const tiled = runs.every((box, i) => i === 0 || Math.abs(box.left - runs[i - 1].right) < 0.01);
      return [window.orvelindScreen.cells(r + 1).length, tiled];
    }));
    assert.deepEqual(shape, new Array(25).fill([80, true]));
    // Row 4's date and clock are the browser's: the expected row takes them from what is shown,
    // and checks where they stand and in which colours.
    const screen = await shownRows(page);
    const dateRow = screen[3].text;
    rowsMatch(screen, [...homeScreenRows(),
                      homeDateRow(dateRow.slice(2, 57).trim(), dateRow.slice(57).trim())]);
    assert.ok((await rowsOf(page)).every((row) => row.length === 80));
    const colours = await page.evaluate(() => {
      const s = window.orvelindScreen;
      const backgrounds = new Set();
      for (let r = 1; r <= 25; ++r) {
        for (let c = 1; c <= 80; ++c) {
          backgrounds.add(getComputedStyle(s.cell(r, c)).backgroundColor);
        }
      }
      return { backgrounds: [...backgrounds], focused: document.activeElement?.id };
    });
    assert.deepEqual(colours, { backgrounds: [black], focused: 'screen' });
    // The browser's clock in the browser's zone: the time shown is the page's own time of day.
    const [shown, hours, minutes] = await page.evaluate(() => {
      const now = new Date();
      return [window.orvelindScreen.row(4), now.getHours(), now.getMinutes()];
    });
    const [, h, m, , suffix] = shown.match(clockPattern);
    const shownMinutes = ((Number(h) % 12) + (suffix === 'PM' ? 12 : 0)) * 60 + Number(m);
    assert.ok(Math.abs(shownMinutes - (hours * 60 + minutes)) <= 1, `${shown} at ${hours}:${minutes}`);
  });

  await t.test('the clock turns', async () => {
    const before = (await rowsOf(page))[3].match(clockPattern)[0];
    await waitForScreen(page, (old) => {
      const now = window.orvelindScreen.row(4).match(/\d{1,2}:\d{2}:\d{2} [AP]M/);
      return now && now[0] !== old;
    }, 2500, before);
  });

  await t.test('idle on the home screen: one timer wake a second, the main thread at rest',
               async () => {
    // The first drink comes six seconds after the start; the idle home screen is the one after.
    await waitForScreen(page, (address) => {
      const s = window.orvelindScreen;
      return s.row(22).includes(address) && s.row(21).includes('F9 > Quit');
    }, 9000, recipeAddress);
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const sample = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      const value = (name) => metrics.find((metric) => metric.name === name).value;
      const wakes = await page.evaluate(() => window.orvelindProbe.timerWakes);
      return { at: value('Timestamp'), busy: value('TaskDuration'),
               script: value('ScriptDuration'), wakes };
    };
    const first = await sample();
    // A measuring window, not a wait for a screen: nothing may poll the page meanwhile.
    await delay(idleWindowMilliseconds);
    const last = await sample();
    const seconds = last.at - first.at;
    goals.idleBusyPerSecond = ((last.busy - first.busy) * 1000) / seconds;
    goals.idleScriptPerSecond = ((last.script - first.script) * 1000) / seconds;
    goals.idleWakesPerSecond = (last.wakes - first.wakes) / seconds;
    await cdp.detach();
    // A wake a second, give or take the edges of the window; never a timer per frame.
    assert.ok(goals.idleWakesPerSecond < 2, `${goals.idleWakesPerSecond} timer wakes per second`);
    const shown = await page.evaluate(() => window.orvelindScreen.row(4));
    await waitForScreen(page, (old) => window.orvelindScreen.row(4) !== old, 2500, shown);
    if (process.env.ORVELIND_WEB_PICTURE) {
      await page.screenshot({ path: process.env.ORVELIND_WEB_PICTURE });
    }
  });

  await t.test('F5 and Ctrl+S are kept from the browser, a Ctrl shortcut is not', async () => {
    await page.evaluate(() => {
      window.orvelindProbe.prevented = [];
      window.orvelindNotReloaded = true;
    });
    await page.keyboard.press('F5');
    await withModifier(page, 'Control', 's');  // pauses the program
    await page.keyboard.press('x');            // and the next key goes on with it
    await withModifier(page, 'Control', 'u');
    const prevented = await page.evaluate(() => window.orvelindProbe.prevented);
    assert.deepEqual(prevented.filter(([key]) => key !== 'Control'),
                     [['F5', true], ['s', true], ['x', true], ['u', false]]);
    assert.equal(await page.evaluate(() => window.orvelindNotReloaded), true);
    const shown = (await rowsOf(page))[3];
    await waitForScreen(page, (old) => window.orvelindScreen.row(4) !== old, 2500, shown);
  });

  await t.test('F2 and each modified F2 open the list; s stops it, c goes home', async () => {
    const presses = [
      ['F2', () => page.keyboard.press('F2')],
      ['Shift+F2', () => withModifier(page, 'Shift', 'F2')],
      ['Ctrl+F2', () => withModifier(page, 'Control', 'F2')],
      ['Alt+F2', () => withModifier(page, 'Alt', 'F2')],
    ];
    for (const [name, press] of presses) {
      await timedStep(page, press, listScreen).catch(() => assert.fail(`${name}: no list`));
      await assertRows(page, [titleRow(), listHeadings(), stopPrompt()]);
      await timedStep(page, key(page, 's'), listStopped);
      await assertRows(page, [listHeadings(), continuePrompt()]);
      await timedStep(page, key(page, 'c'), homeScreen);
    }
  });

  await t.test('F4 opens the quiz and 4 goes home', async () => {
    await timedStep(page, key(page, 'F4'), quizQuestion);
    await assertRows(page, [titleRow(), quizPrompt()]);
    await timedStep(page, key(page, '4'), homeScreen);
    await assertRows(page, homeScreenRows());
  });

  await t.test('a shift-type key ends a wait; a digit shows the answer, which blinks', async () => {
    await page.keyboard.press('F4');
    await waitForScreen(page, quizQuestion, 2000);
    // The question waits five seconds; Shift alone ends the wait, and the answer shows.
    await timedStep(page, key(page, 'Shift'), answerRow, 1000);
    // The answer's two waits of five seconds, each ended by a shift-type key: the next question.
    await page.keyboard.press('Control');
    await page.keyboard.press('Alt');
    await waitForScreen(page, quizQuestion, 1500);
    // A digit ends the next question's wait at once.
    const row = await timedStep(page, key(page, '3'), answerRow, 1000);
    const style = await page.evaluate((r) => {
      const cells = window.orvelindScreen.cells(r).slice(44);
      const label = getComputedStyle(cells[0].run);
      return { label: cells.slice(0, 4).map((cell) => cell.glyph).join(''),
               color: label.color, background: label.backgroundColor,
               animation: label.animationName,
               allBlink: cells.filter((cell) => cell.glyph !== ' ')
                              .every((cell) => cell.run.classList.contains('blink')) };
    }, row);
    // No animation runs every frame: the page's one blink timer toggles the cells' class.
    assert.deepEqual(style, { label: `${row - 8} > `, color: lightGreen, background: black,
                              animation: 'none', allBlink: true });
    // It really blinks: the glyph goes and comes back, while the colours stay; every blinking
    // cell in the same phase.
    const glyphFill = (wanted) => page.waitForFunction((r, transparent) => {
      const s = window.orvelindScreen;
      const fills = [45, 46, 47].map((c) => getComputedStyle(s.cell(r, c)).webkitTextFillColor);
      const colour = getComputedStyle(s.cell(r, 45)).color;
      return fills.every((fill) => (fill === 'rgba(0, 0, 0, 0)') === transparent) &&
             colour === 'rgb(85, 255, 85)';
    }, { polling: 'raf', timeout: 1500 }, row, wanted);
    await glyphFill(true);
    await glyphFill(false);
  });

  await t.test('Ctrl+C breaks; the page says the program ended and a key starts it again',
               async () => {
    await timedStep(page, () => withModifier(page, 'Control', 'c'), () => {
      const rows = window.orvelindScreen.rows();
      const at = rows.findIndex((row) => row.includes('*Break*'));
      return at >= 0 && rows[at + 1]?.startsWith('Press any key to return to system');
    });
    assert.equal(await page.$eval('#status', (status) => status.textContent), '');
    await page.keyboard.press('x');
    const note = await waitForScreen(page, ended, 2000);
    assert.equal(note, 'The program has ended with status 0; press a key or click to start it again.');
    // The last screen stays.
    assert.ok((await rowsOf(page)).some((row) => row.includes('*Break*')));
    await page.keyboard.press('Enter');
    await waitForScreen(page, homeScreen, 2000);
    assert.equal(await page.$eval('#status', (status) => status.textContent), '');
  });

  await t.test('Esc ends the program; a click starts it again', async () => {
    await page.keyboard.press('Escape');
    await waitForScreen(page, ended, 2000);
    assert.ok((await rowsOf(page)).every((row) => row.trim() === ''));
    await page.mouse.click(540, 300);
    await waitForScreen(page, homeScreen, 2000);
  });

  await t.test('Ctrl+Break breaks too, and F9 quits', async () => {
    await withModifier(page, 'Control', 'Pause');
    await waitForScreen(page, () => window.orvelindScreen.rows().some((r) => r.includes('*Break*')),
                        2000);
    await page.keyboard.press('y');
    await waitForScreen(page, ended, 2000);
    await page.keyboard.press('Enter');
    await waitForScreen(page, homeScreen, 2000);
    await page.keyboard.press('F9');
    assert.match(await waitForScreen(page, ended, 2000), /status 0;/);
    await page.keyboard.press('Enter');
    await waitForScreen(page, homeScreen, 2000);
  });

  await t.test('a frozen hidden tab shows the right time as soon as it is back', async () => {
    const cdp = await page.createCDPSession();
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    // Held frozen past the clock's next two seconds: the time to catch up on.
    await delay(2200);
    await cdp.send('Page.setWebLifecycleState', { state: 'active' });
    await waitForScreen(page, () => {
      const now = new Date();
      const h = now.getHours() % 12 || 12;
      const two = (n) => String(n).padStart(2, '0');
      const text = `${h}:${two(now.getMinutes())}:${two(now.getSeconds())} ` +
                   `${now.getHours() < 12 ? 'AM' : 'PM'}`;
      return window.orvelindScreen.row(4).includes(text);
    }, 300);
    await cdp.detach();
  });

  await t.test('the grid keeps its 80x25 shape in any window, centred on black', async () => {
    for (const [width, height] of [[800, 900], [1600, 500], [1080, 640]]) {
      await page.setViewport({ width, height });
      const box = await page.$eval('#screen', (screen) => {
        const rect = screen.getBoundingClientRect();
        return { left: rect.left, top: rect.top, width: rect.width, height: rect.height,
                 page: getComputedStyle(document.body).backgroundColor };
      });
      assert.ok(Math.abs(box.width / box.height - 720 / 400) < 0.01, JSON.stringify(box));
      assert.ok(box.width <= width + 0.5 && box.height <= height + 0.5, JSON.stringify(box));
      assert.ok(Math.abs(box.left - (width - box.width) / 2) < 1, JSON.stringify(box));
      assert.ok(Math.abs(box.width - width) < 1 || Math.abs(box.height - (height - 40)) < 1,
                `the grid fills the window one way: ${JSON.stringify(box)}`);
      assert.equal(box.page, black);
    }
  });

  await t.test('no script error and nothing refused by the page\'s policy on the way', async () => {
    assert.deepEqual(errors, []);
    assert.deepEqual(await violationsOf(page), []);
  });

  if (goals.latencies?.length) {
    const grid = goals.latencies.map((latency) => latency.grid);
    const frame = goals.latencies.map((latency) => latency.frame);
    goals.keyCount = grid.length;
    goals.keyMedianMilliseconds = median(grid);
    goals.keyMaxMilliseconds = Math.max(...grid);
    goals.keyFrameMedianMilliseconds = median(frame);
    goals.keyFrameMaxMilliseconds = Math.max(...frame);
  }
  await page.close();
});

test('for comparison: the idle cost of a page that changes one character a second', async () => {
  const page = await session.browser.newPage();
  await page.setContent(oneCharacterASecond);
  goals.floorBusyPerSecond = await busyPerSecond(page, idleWindowMilliseconds);
  await page.close();
});

test('a fatal error: its report on the grid, status 255 under it, and a key starts again', async () => {
  // The calendar ends with 2078: a clock in 2079 is the program's fatal error at its start.
  const { page, errors } = await openPage(session.browser, { year: 2079 });
  await waitForScreen(page, () => {
    const rows = window.orvelindScreen.rows();
    const at = rows.findIndex((row) => row.startsWith('Press any key to return to system'));
    return at >= 2 && rows[at - 2].trim() !== '' && rows[at - 1].trim() === '';
  }, 3000);
  await page.keyboard.press('Enter');
  assert.equal(await waitForScreen(page, ended, 2000),
               'The program has ended with status 255; press a key or click to start it again.');
  // Started again on the same clock: the same report and status, as a second run gives.
  await page.keyboard.press('Enter');
  await waitForScreen(page, () => document.getElementById('status').textContent === '', 2000);
  await page.keyboard.press('Enter');
  assert.match(await waitForScreen(page, ended, 2000), /status 255;/);
  assert.deepEqual(errors, []);
  await page.close();
});

// The page reads the form in a worker of its own; where no worker can start, it reads it itself.
test('the regional time form comes from the browser\'s language, with a worker or without', async () => {
  const cases = [
    ['en-US', /\b\d{1,2}:\d{2}:\d{2} [AP]M\b/],
    ['de-DE', /\b\d{1,2}:\d{2}:\d{2}\b(?! [AP]M)/],
    ['fi-FI', /\b\d{1,2}\.\d{2}\.\d{2}\b/],
  ];
  const noWorker = (page) => page.evaluateOnNewDocument(() => { window.Worker = undefined; });
  for (const [language, clock] of cases) {
    for (const serve of [undefined, noWorker]) {
      const { page, errors } = await openPage(session.browser, { language, serve });
      const how = serve ? 'without a worker' : 'with a worker';
      await waitForScreen(page, (pattern) => new RegExp(pattern).test(window.orvelindScreen.row(4)),
                          3000, clock.source)
          .catch(() => assert.fail(`${language}, ${how}: no clock like ${clock}`));
      assert.deepEqual(errors, [], `${language}, ${how}`);
      await page.close();
    }
  }
});
