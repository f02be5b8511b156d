// Debian's chromium, headless, on a fresh profile, with the page of the web edition opened from
// disk; and what a test reads of the page's grid.

import { accessSync, constants, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

import { setTimeout as delay } from 'node:timers/promises';

import puppeteer from 'puppeteer-core';

// The page under test: ORVELIND_PAGE, or where make web leaves it.
export const pagePath = resolve(process.env.ORVELIND_PAGE ??
                                new URL('../../../../build-web/orvelind.html', import.meta.url).pathname);
export const pageUrl = pathToFileURL(pagePath).href;
export const pageBytes = () => statSync(pagePath).size;

// A setting the page was built with, as its build directory's CMake cache holds it: the
// project's default or what the build was configured with.
export function buildSetting(name) {
  const cache = join(dirname(pagePath), 'CMakeCache.txt');
  const entry = readFileSync(cache, 'utf8').match(new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm'));
  if (!entry) throw new Error(`${cache} holds no ${name}`);
  return entry[1];
}

// The browser named by the variable, or the first of the names on PATH.
function findBrowser(variable, names) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of names) {
      const candidate = join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error(`No ${names[0]} on PATH; set ${variable} to the browser to use.`);
}

// ORVELIND_CHROMIUM, or the first chromium on PATH.
export const findChromium = () => findBrowser('ORVELIND_CHROMIUM', ['chromium', 'chromium-browser']);

// Debian's firefox-esr (ORVELIND_FIREFOX, or the first on PATH), headless, on a fresh profile,
// driven over WebDriver BiDi.
export async function launchFirefox() {
  const userDataDir = mkdtempSync(join(tmpdir(), 'orvelind-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: findBrowser('ORVELIND_FIREFOX', ['firefox-esr', 'firefox']),
    headless: true, userDataDir,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

export async function launchBrowser() {
  const userDataDir = mkdtempSync(join(tmpdir(), 'orvelind-chromium-'));
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox refuses to run as root (CI runs as root); anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir, args,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Probes put into the page before its own script runs: every timer that fires, and the time from
// each key-down to the first change of the grid after it and to the frame that shows it; and
// orvelindScreen, which reads the grid by the program's rows and columns (counted from 1).
function installProbes() {
  // Before the program's first frame the grid is not on the page yet: no rows, every row blank.
  // A row is runs of cells that look the same, each as wide as its cells, its text without the
  // blanks at its end.
  const rowElement = (r) => document.querySelectorAll('#cells > .row')[r - 1];
  // A row's cells, each its glyph and the run that draws it.
  const cellsOf = (row) => [...(row?.children ?? [])].flatMap((run) => {
    const length = Math.round((parseFloat(run.style.width) * 80) / 100);
    const glyphs = [...run.textContent];
    return Array.from({ length }, (_, i) => ({ glyph: glyphs[i] ?? ' ', run }));
  });
  const textOf = (row) => cellsOf(row).map((cell) => cell.glyph).join('');
  window.orvelindScreen = {
    rows: () => [...document.querySelectorAll('#cells > .row')].map(textOf),
    row: (r) => textOf(rowElement(r)),
    cells: (r) => cellsOf(rowElement(r)),
    // The element that draws the cell: its run.
    cell: (r, c) => cellsOf(rowElement(r))[c - 1]?.run,
  };
  const probe = { timerWakes: 0, keyDownAt: null, latencies: [], prevented: [], violations: [] };
  window.orvelindProbe = probe;
  // Whatever the page's Content-Security-Policy refused.
  document.addEventListener('securitypolicyviolation', (event) => {
    probe.violations.push(`${event.effectiveDirective} ${event.blockedURI}`);
  });
  const realSetTimeout = window.setTimeout.bind(window);
  probe.setTimeout = realSetTimeout;
  window.setTimeout = (callback, ...rest) => realSetTimeout((...args) => {
    probe.timerWakes += 1;
    return callback(...args);
  }, ...rest);
  window.addEventListener('keydown', () => { probe.keyDownAt = performance.now(); }, true);
  document.addEventListener('readystatechange', () => {
    // Only the page's own document has the grid (not a page that frames it).
    if (document.readyState !== 'interactive' || !document.getElementById('cells')) return;
    const watch = new MutationObserver(() => {
      if (probe.keyDownAt === null) return;
      // The grid changed; the frame after it is the one that shows the change.
      const keyDownAt = probe.keyDownAt;
      const latency = { grid: performance.now() - keyDownAt };
      probe.latencies.push(latency);
      probe.keyDownAt = null;
      requestAnimationFrame(() => { latency.frame = performance.now() - keyDownAt; });
    });
    watch.observe(document.getElementById('cells'),
                  { subtree: true, childList: true, characterData: true, attributes: true });
    // A measure of what the page itself costs stops the watch first: it sees every change.
    probe.stopWatchingKeys = () => watch.disconnect();
    // After the page's own handler: whether it kept the browser's action from the key.
    window.addEventListener('keydown', (event) => {
      probe.prevented.push([event.key, event.defaultPrevented]);
    });
  });
}

// A phone held upright: a 390x844 touch screen.
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Options: the browser's language (navigator.language), its time zone, the year its clock is
// moved into (the same moment of the year, so the time of day and the zone stay), the viewport
// (a desktop window unless given), and `serve`, which is handed the page before it is opened
// from `url` (by default the file on disk), and `cpuSlowdown`, the factor the page's thread is
// slowed down by (a phone's slower processor). `errors` collects the page's script errors and the
// browser's reports of what the page's policy refused.
export async function openPage(browser, { language, timeZone, year, viewport, serve, url,
                                          cpuSlowdown } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (/Content.Security.Policy/i.test(message.text())) errors.push(message.text());
  });
  await page.setViewport(viewport ?? { width: 1080, height: 640 });
  if (timeZone) await page.emulateTimezone(timeZone);
  if (language) {
    await page.evaluateOnNewDocument((tag) => {
      Object.defineProperty(Navigator.prototype, 'language', { get: () => tag });
    }, language);
  }
  if (year) {
    await page.evaluateOnNewDocument((toYear) => {
      const RealDate = Date;
      const now = new RealDate();
      const shift = new RealDate(now).setFullYear(toYear) - now.getTime();
      window.Date = class extends RealDate {
        constructor(...args) {
          if (args.length === 0) super(RealDate.now() + shift);
          else super(...args);
        }
        static now() { return RealDate.now() + shift; }
      };
    }, year);
  }
  await page.evaluateOnNewDocument(installProbes);
  if (cpuSlowdown) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
  }
  if (serve) await serve(page);
  await page.goto(url ?? pageUrl);
  return { page, errors };
}

// The grid as text rows (index 0 = row 1).
export const rowsOf = (page) => page.evaluate(() => window.orvelindScreen.rows());

// What the page's policy refused so far, as the page saw it.
export const violationsOf = (page) => page.evaluate(() => window.orvelindProbe.violations);

// Waits until `condition` (run in the page or frame, where orvelindScreen reads the grid; a
// function of `args`, or an expression) gives a true value, re-checked at every change of the
// page, a text's change in place too (the clock's digits change only their text, which the
// browser driver's own wait does not watch), and returns that value.
export async function waitForScreen(page, condition, timeout = 3000, ...args) {
  const check = typeof condition === 'function' ? `(${condition})` : `(() => (${condition}))`;
  // One expression, not a function made in the page: the page's policy forbids making one.
  return page.evaluate(`new Promise((resolve, reject) => {
    const check = ${check};
    const args = ${JSON.stringify(args)};
    let timer = 0;
    const observer = new MutationObserver(() => test());
    const test = () => {
      const value = check(...args);
      if (!value) return;
      observer.disconnect();
      clearTimeout(timer);
      resolve(value);
    };
    observer.observe(document, { childList: true, subtree: true, attributes: true,
                                 characterData: true });
    // The browser's own timer, not the probe's, which counts the page's wakes.
    timer = (window.orvelindProbe?.setTimeout ?? setTimeout)(() => {
      observer.disconnect();
      reject(new Error('Waiting failed: ${timeout}ms exceeded'));
    }, ${timeout});
    test();
  })`);
}

// For waitForScreen: once `condition` (a function run in the page) holds, the time on the page's
// clock when the frame that shows it has been drawn: the task after that frame's rendering.
export const drawnAt = (condition) => `(${condition})() && new Promise((done) => {
  requestAnimationFrame(() => (window.orvelindProbe?.setTimeout ?? setTimeout)(
      () => done(performance.now())));
})`;

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The least a page can do once a second (change one character), for comparison with the idle page.
export const oneCharacterASecond = `<!doctype html><body style="background:#000;color:#fff">
  <span id="t">0</span><script>
    (function tick() {
      document.getElementById('t').textContent = String(new Date().getSeconds());
      setTimeout(tick, 1000 - (Date.now() % 1000));
    })();
  </script>`;

// The one-character page in a browser context of its own, on the phone's screen, with the test's
// probes too (its count of timers wraps every timer the page sets), so it carries the same
// measuring as the pages weighed against it.
export async function openOneCharacterPage(context) {
  const { page } = await openPage(context, {
    viewport: phone, url: `data:text/html;charset=utf-8,${encodeURIComponent(oneCharacterASecond)}`,
  });
  return page;
}

// What a site would use instead of the page: a terminal emulator page (npm's @xterm/xterm, its
// default renderer) showing the same 80x25 home screen, its rows as the page shows them and its
// clock turning each second, in a browser context of its own on the phone's screen with the
// test's probes. The rows are the text of a home screen already shown (the page's own colours:
// the title and menu bright white, the date and clock yellow, the credit light magenta).
export async function openTerminalEmulatorPage(context, rows) {
  const require = createRequire(import.meta.url);
  const library = require.resolve('@xterm/xterm/lib/xterm.js');
  const script = readFileSync(library, 'utf8');
  const style = readFileSync(join(dirname(library), '..', 'css', 'xterm.css'), 'utf8');
  const colour = (r) => ({ 3: 93, 4: 93, 7: 95 })[r] ?? 97;
  const screen = rows.map((text, i) => `\x1b[${i + 1};1H\x1b[${colour(i + 1)}m${text}`).join('');
  const html = `<!doctype html><html><head><style>${style}
    html, body { margin: 0; background: #000; }</style></head><body><div id="t"></div>
    <script>${script}</script><script>
    const term = new Terminal({ cols: 80, rows: 25, fontSize: 8, cursorBlink: false,
                                fontFamily: '"DejaVu Sans Mono", monospace' });
    term.open(document.getElementById('t'));
    term.write('\x1b[?25l' + ${JSON.stringify(screen)});
    (function tick() {
      const time = new Date().toLocaleTimeString('en-US');
      term.write('\x1b[4;58H\x1b[93m' + time.padEnd(11));
      setTimeout(tick, 1000 - (Date.now() % 1000));
    })();
    </script></body></html>`;
  // Written into a blank page that carries the probes (the same window, so they stay).
  const { page } = await openPage(context, { viewport: phone, url: 'about:blank' });
  await page.setContent(html, { waitUntil: 'load' });
  return page;
}

// Measured pages settle first: about half a minute after a page starts, its script engine gives
// back memory in one burst (some milliseconds of the main thread, once, on every page), which is
// no part of the cost of a page left open. All their windows end before the drink changes, a
// minute and three quarters after the start.
export const settledMilliseconds = 45000;
export const drinkChangeMilliseconds = 105000;

// Waits for the idle home screen (the one after the first drink), then switches off the test's
// watch on the grid, which sees every change of the page and would be part of what it costs.
export async function idleHomeUnwatched(page) {
  await waitForScreen(page, () => window.orvelindScreen.row(21).includes('F9 > Quit'), 15000);
  await page.evaluate(() => window.orvelindProbe.stopWatchingKeys());
}

// Several kinds of page, each in copies, over the same `windows` windows: for each kind, each
// window's value is the median of its copies (copies of one page side by side can differ by a
// sixth for as long as they run, so one copy cannot stand for its kind).
export async function busyOfKindsTogether(kinds, milliseconds, windows) {
  const busy = await busyPerSecondTogether(kinds.flat(), milliseconds, windows);
  let next = 0;
  return kinds.map((copies) => {
    const mine = busy.slice(next, (next += copies.length));
    return Array.from({ length: windows }, (_, w) => median(mine.map((values) => values[w])));
  });
}

// The page's main thread busy (Chromium's TaskDuration) over a window of `milliseconds`, in ms
// per second. A measuring window, not a wait for a screen: nothing may poll the page meanwhile.
export async function busyPerSecond(page, milliseconds) {
  return (await busyPerSecondTogether([page], milliseconds))[0][0];
}

// The same for several pages over `windows` windows one after the other, each page's figure
// for each window (each page in a browser context of its own, so each is shown and drawn, and
// has a main thread of its own), so the machine's load falls on all alike. The pages' counters
// are read once at each window's edge, and the reading is on the page's own thread: the fewer
// readings, the less of the figure is the measuring.
export async function busyPerSecondTogether(pages, milliseconds, windows = 1) {
  const sessions = await Promise.all(pages.map(async (page) => {
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    return cdp;
  }));
  const sample = async (cdp) => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    const value = (name) => metrics.find((metric) => metric.name === name).value;
    return { at: value('Timestamp'), busy: value('TaskDuration') };
  };
  const figures = pages.map(() => []);
  let edge = await Promise.all(sessions.map(sample));
  for (let n = 0; n < windows; ++n) {
    await delay(milliseconds);
    const next = await Promise.all(sessions.map(sample));
    next.forEach((end, i) => {
      figures[i].push(((end.busy - edge[i].busy) * 1000) / (end.at - edge[i].at));
    });
    edge = next;
  }
  await Promise.all(sessions.map((cdp) => cdp.detach()));
  return figures;
}
