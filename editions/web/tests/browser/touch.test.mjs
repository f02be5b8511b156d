// The web edition on a phone and on a desktop without its keyboard: the keys under the grid, a
// walk by taps on a phone-sized touch screen, the grid's fit at 390 px in portrait and after
// rotating, the toggle on a desktop; and the page keeping to itself: with every network request
// failed and recorded, a whole walk makes none, and its policy refuses what it would load.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { launchBrowser, openPage, pagePath, phone, rowsOf, violationsOf, waitForScreen } from
    './browser.mjs';
import { answerRow, ended, homeScreen, listScreen, listStopped, quizQuestion } from './screens.mjs';

const keyLabels = ['F2 Scroll', 'F4 Quiz', 'F9 Quit', 'Esc', '1', '2', '3', '4', 'S', 'C', 'Pause',
                   'Break'];

let session;

before(async () => {
  session = await launchBrowser();
});

after(async () => {
  await session?.close();
});

// The button whose text begins with the key's name.
const keyButton = (page, label) =>
  page.evaluateHandle((wanted) => [...document.querySelectorAll('#keys button')].find(
      (button) => button.textContent.replace(/\s+/g, ' ').trim().startsWith(wanted)), label);
const tap = async (page, label) => (await keyButton(page, label)).tap();

// Where the grid, its rows' first and last cells, the keys and the toggle are, and what of the
// page is scrolled or scrollable.
const layoutOf = (page) => page.evaluate(() => {
  const box = (element) => {
    if (!element || element.getClientRects().length === 0) return null;
    const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
    return { left, top, right, bottom, width, height };
  };
  const rows = [...document.querySelectorAll('#cells > .row')];
  return {
    screen: box(document.getElementById('screen')),
    rowEdges: rows.map((row) => [box(row.firstElementChild).left, box(row.lastElementChild).right]),
    cellCount: rows.map((row, r) => window.orvelindScreen.cells(r + 1).length),
    keys: box(document.getElementById('keys')),
    buttons: [...document.querySelectorAll('#keys button')].map(box),
    labels: [...document.querySelectorAll('#keys button')].map(
        (button) => button.textContent.replace(/\s+/g, ' ').trim()),
    toggle: box(document.getElementById('keys-toggle')),
    fontSize: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
    scroll: { x: window.scrollX, y: window.scrollY,
              width: document.scrollingElement.scrollWidth,
              height: document.scrollingElement.scrollHeight },
    viewport: { width: window.innerWidth, height: window.innerHeight,
                scale: window.visualViewport.scale },
    focused: document.activeElement?.id,
  };
});

// All 80 columns in the window, the grid above the keys, each key a finger's size, nothing to
// scroll.
function assertFits(layout, width, height) {
  const where = JSON.stringify(layout.screen);
  assert.deepEqual(layout.cellCount, new Array(25).fill(80));
  for (const [left, right] of layout.rowEdges) {
    assert.ok(left >= -0.5 && right <= width + 0.5, `a row from ${left} to ${right} in ${width}`);
  }
  assert.ok(layout.screen.bottom <= layout.keys.top + 0.5, `grid ${where} over the keys`);
  assert.ok(layout.keys.bottom <= height + 0.5,
            `keys ${JSON.stringify(layout.keys)} below ${height}`);
  for (const button of layout.buttons) {
    assert.ok(button.height >= 44, `a key ${button.height} px tall`);
    assert.ok(button.left >= 0 && button.right <= width + 0.5, JSON.stringify(button));
  }
  assert.deepEqual(layout.scroll, { x: 0, y: 0, width, height });
}

test('on a phone: the keys at once, all 80 columns, and a walk by taps as the keyboard walks it',
     async (t) => {
  const { page, errors } = await openPage(session.browser, { viewport: phone });
  await waitForScreen(page, homeScreen, 5000);

  await t.test('portrait: the grid the full width, the keys under it, nothing to scroll',
               async () => {
    if (process.env.ORVELIND_WEB_PHONE_PICTURE) {
      // The picture shows the home screen with its first drink, six seconds after the start.
      await waitForScreen(page, () => window.orvelindScreen.row(21).includes('F9 > Quit'), 9000);
      await page.screenshot({ path: process.env.ORVELIND_WEB_PHONE_PICTURE });
    }
    const layout = await layoutOf(page);
    assert.deepEqual(layout.labels, keyLabels);
    assert.ok(layout.keys && layout.toggle, 'the keys and the toggle are shown');
    assert.ok(Math.abs(layout.screen.width - 390) < 0.5, `grid ${layout.screen.width} px wide`);
    assertFits(layout, 390, 844);
    const styles = await page.evaluate(() => {
      const body = getComputedStyle(document.body);
      const html = getComputedStyle(document.documentElement);
      return { touch: body.touchAction, overscroll: html.overscrollBehaviorY,
               text: [...document.querySelectorAll('#keys button, #screen')].every(
                   (element) => getComputedStyle(element).userSelect === 'none'),
               fields: document.querySelectorAll('input, textarea, [contenteditable]').length };
    });
    // A drag moves nothing, two fingers zoom; no text selection; no field to bring a soft
    // keyboard up.
    assert.deepEqual(styles, { touch: 'pinch-zoom', overscroll: 'none', text: true, fields: 0 });
  });

  await t.test('F2, S, C: the list, stopped, and home', async () => {
    await tap(page, 'F2 Scroll');
    await waitForScreen(page, listScreen, 2000);
    // F2 during the list only ends a wait, as the keyboard's F2 does: the list goes on.
    await tap(page, 'F2 Scroll');
    await tap(page, 'S');
    await waitForScreen(page, listStopped, 2000);
    await tap(page, 'C');
    await waitForScreen(page, homeScreen, 2000);
  });

  await t.test('two thumbs: a key pressed while another is held is a key-down too', async () => {
    const centre = async (label) => {
      const box = await (await keyButton(page, label)).boundingBox();
      return [box.x + box.width / 2, box.y + box.height / 2];
    };
    const held = await page.touchscreen.touchStart(...await centre('F2 Scroll'));
    await waitForScreen(page, listScreen, 2000);
    const second = await page.touchscreen.touchStart(...await centre('S'));
    await waitForScreen(page, listStopped, 2000);
    await second.end();
    await held.end();
    await tap(page, 'C');
    await waitForScreen(page, homeScreen, 2000);
  });

  await t.test('a finger dragged up or sideways moves nothing', async () => {
    const drag = await page.touchscreen.touchStart(200, 600);
    for (const y of [500, 300, 100]) await drag.move(200, y);
    await drag.end();
    const swipe = await page.touchscreen.touchStart(350, 550);
    for (const x of [250, 100, 20]) await swipe.move(x, 550);
    await swipe.end();
    const layout = await layoutOf(page);
    assert.deepEqual([layout.scroll.x, layout.scroll.y, layout.viewport.scale], [0, 0, 1]);
    assert.deepEqual(
        await page.evaluate(() => [visualViewport.offsetLeft, visualViewport.offsetTop]), [0, 0]);
  });

  await t.test('F4, 4: a question and home; F4, 1: its answer; F9 there ends', async () => {
    await tap(page, 'F4 Quiz');
    await waitForScreen(page, quizQuestion, 2000);
    await tap(page, '4');
    await waitForScreen(page, homeScreen, 2000);
    await tap(page, 'F4 Quiz');
    await waitForScreen(page, quizQuestion, 2000);
    await tap(page, '1');
    await waitForScreen(page, answerRow, 1000);
    await tap(page, 'F9 Quit');
    assert.match(await waitForScreen(page, ended, 2000), /status 0;/);
    // A tap on a key starts it again, as a key does.
    await tap(page, '2');
    await waitForScreen(page, homeScreen, 2000);
  });

  await t.test('Pause holds the clock until the next key; Break, then a key, ends', async () => {
    await tap(page, 'Pause');
    const held = (await rowsOf(page))[3];
    // Paused: the clock does not move past its next second.
    await assert.rejects(waitForScreen(page, (old) => window.orvelindScreen.row(4) !== old, 1500,
                                       held), /Waiting failed|timeout/i);
    // F4 ends the pause and opens the quiz, as from the keyboard.
    await tap(page, 'F4 Quiz');
    await waitForScreen(page, quizQuestion, 2000);
    await tap(page, 'Break');
    await waitForScreen(page, () => {
      const rows = window.orvelindScreen.rows();
      const at = rows.findIndex((row) => row.includes('*Break*'));
      return at >= 0 && rows[at + 1]?.startsWith('Press any key to return to system');
    }, 2000);
    await tap(page, 'Esc');
    assert.match(await waitForScreen(page, ended, 2000), /status 0;/);
    await tap(page, '3');
    await waitForScreen(page, homeScreen, 2000);
  });

  await t.test('the keyboard still works after the taps', async () => {
    await page.keyboard.press('F2');
    await waitForScreen(page, listScreen, 2000);
    await page.keyboard.press('s');
    await waitForScreen(page, listStopped, 2000);
    await page.keyboard.press('c');
    await waitForScreen(page, homeScreen, 2000);
    const layout = await layoutOf(page);
    assert.equal(layout.focused, 'screen');
    // Taps in quick succession zoomed nothing.
    assert.equal(layout.viewport.scale, 1);
  });

  await t.test('rotated to landscape: the grid re-fitted, the keys still under it', async () => {
    const before = await layoutOf(page);
    await page.setViewport({ ...phone, width: 844, height: 390 });
    await page.waitForFunction(() => window.innerWidth === 844);
    const layout = await layoutOf(page);
    assertFits(layout, 844, 390);
    assert.ok(Math.abs(layout.screen.width / layout.screen.height - 720 / 400) < 0.01);
    // The glyphs are drawn again at the new size, not a scaled picture of the old ones.
    assert.ok(layout.fontSize > before.fontSize,
              `${before.fontSize} px, then ${layout.fontSize} px`);
    await page.setViewport(phone);
    await waitForScreen(page, homeScreen, 2000);
  });

  await t.test('no script error and nothing refused by the page\'s policy', async () => {
    assert.deepEqual(errors, []);
    assert.deepEqual(await violationsOf(page), []);
  });
  await page.close();
});

test('on a desktop: the keys behind the toggle, which keeps the keyboard working', async () => {
  const { page, errors } = await openPage(session.browser);
  await waitForScreen(page, homeScreen, 5000);
  const hidden = await layoutOf(page);
  assert.ok(hidden.toggle && hidden.toggle.height > 0, 'a toggle');
  assert.equal(hidden.keys, null);
  assert.equal(await page.$eval('#keys-toggle', (toggle) => toggle.textContent), 'keys');

  await page.click('#keys-toggle');
  const shown = await layoutOf(page);
  assert.deepEqual(shown.labels, keyLabels);
  assertFits(shown, 1080, 640);
  // One row of twelve keys; the grid made room for them.
  assert.equal(new Set(shown.buttons.map((button) => Math.round(button.top))).size, 1);
  assert.ok(shown.screen.height < hidden.screen.height);
  assert.equal(shown.focused, 'screen');
  assert.equal(await page.$eval('#keys-toggle', (toggle) => toggle.ariaExpanded), 'true');

  // A click on a key is its key-down; the keyboard goes on from there.
  await (await keyButton(page, 'F2 Scroll')).click();
  await waitForScreen(page, listScreen, 2000);
  await page.keyboard.press('s');
  await waitForScreen(page, listStopped, 2000);
  await (await keyButton(page, 'C')).click();
  await waitForScreen(page, homeScreen, 2000);
  assert.equal((await layoutOf(page)).focused, 'screen');

  await page.click('#keys-toggle');
  assert.equal((await layoutOf(page)).keys, null);
  assert.deepEqual(errors, []);
  assert.deepEqual(await violationsOf(page), []);
  await page.close();
});

test('the page keeps to itself: no request during a whole walk, no storage, its policy holds',
     async () => {
  // The page from a web address of its own, answered from the file; every other request the
  // browser makes for the page is recorded and failed: those to the network (any scheme but
  // data:) and, apart, those for data: addresses (a page may fetch its own embedded bytes so).
  const address = 'https://orvelind.test/orvelind.html';
  const requests = [];
  const dataRequests = [];
  let served = false;
  const serve = async (page) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (!served && request.url() === address) {
        served = true;
        request.respond({ status: 200, contentType: 'text/html; charset=utf-8',
                          body: readFileSync(pagePath) });
        return;
      }
      const url = request.url();
      (url.startsWith('data:') ? dataRequests : requests).push(url.slice(0, 80));
      request.abort('failed');
    });
  };
  const { page, errors } = await openPage(session.browser, { viewport: phone, serve,
                                                             url: address });
  await waitForScreen(page, homeScreen, 5000);
  // The whole walk, by taps and by keys.
  for (const [label, screen] of [['F2 Scroll', listScreen], ['S', listStopped], ['C', homeScreen],
                                 ['F4 Quiz', quizQuestion], ['1', answerRow]]) {
    await tap(page, label);
    await waitForScreen(page, screen, 2000);
  }
  await page.keyboard.press('Shift');
  await page.keyboard.press('Shift');
  await waitForScreen(page, quizQuestion, 1500);
  await tap(page, '4');
  await waitForScreen(page, homeScreen, 2000);
  await tap(page, 'Esc');
  await waitForScreen(page, ended, 2000);
  await page.mouse.click(100, 100);
  await waitForScreen(page, homeScreen, 2000);
  await tap(page, 'F9 Quit');
  await waitForScreen(page, ended, 2000);

  const kept = await page.evaluate(async () => ({
    cookie: document.cookie,
    local: localStorage.length,
    session: sessionStorage.length,
    databases: (await indexedDB.databases()).length,
    caches: (await caches.keys()).length,
  }));
  assert.deepEqual(kept, { cookie: '', local: 0, session: 0, databases: 0, caches: 0 });
  assert.deepEqual(errors, []);
  assert.deepEqual(await violationsOf(page), []);
  assert.deepEqual(requests, [], 'requests made by the page');
  assert.deepEqual(dataRequests, [], 'data: addresses fetched by the page');

  // The policy itself: a connection, an image, a frame, a style sheet and a script from
  // elsewhere are each refused before any request is made (the refused frame shows the
  // browser's own error page, whose pictures are data: addresses).
  await page.evaluate(() => {
    fetch('https://example.org/').catch(() => {});
    const add = (tag, properties) => document.body.appendChild(
        Object.assign(document.createElement(tag), properties));
    add('img', { src: 'https://example.org/a.png' });
    add('iframe', { src: 'https://example.org/' });
    add('link', { rel: 'stylesheet', href: 'https://example.org/a.css' });
    add('script', { src: 'https://example.org/a.js' });
  });
  const refused = await page.waitForFunction(
      () => window.orvelindProbe.violations.length >= 5 && window.orvelindProbe.violations,
      { timeout: 2000 });
  assert.deepEqual((await refused.jsonValue()).map((v) => v.split(' ')[0]).sort(),
                   ['connect-src', 'frame-src', 'img-src', 'script-src-elem', 'style-src-elem']);
  assert.deepEqual(requests, []);
  await page.close();
});
