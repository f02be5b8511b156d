// The web edition for a learner who listens or uses only a keyboard, in headless chromium: the
// accessibility tree (the grid a named read-only text field with no text of its own, what to
// press as its description, each row one line of text beside it, the answer marked while it
// shows), the polite log of what the screens tell (a drink, the list's records paced to speech
// and where it stopped, a question and its answer, never the clock), reduced motion, and the
// keyboard: Tab leaves a framed page and Shift+Tab comes back, the keys toggle and the keys are
// pressed by Enter and Space.

import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { launchBrowser, openPage, pageUrl, rowsOf, waitForScreen } from './browser.mjs';
import { answerRow, homeScreen, listScreen, listStopped, quizQuestion } from './screens.mjs';

let session;

before(async () => {
  session = await launchBrowser();
});

after(async () => {
  await session?.close();
});

// The tree as chromium gives it to assistive technology, without the nodes it ignores.
async function fullTree(page) {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const texts = (node) => (node.childIds ?? []).map((id) => byId.get(id)).flatMap(
      (child) => (child.role?.value === 'StaticText' ? [child.name.value] : texts(child)));
  return { nodes: nodes.filter((node) => !node.ignored), texts };
}

// The marked parts of the tree, as their texts.
async function marked(page) {
  const { nodes, texts } = await fullTree(page);
  return nodes.filter((node) => node.role?.value === 'mark').map((node) => texts(node).join(''));
}

// What the log has said so far, oldest first.
const sayings = (page) =>
  page.$eval('#said', (said) => [...said.children].map((saying) => saying.textContent));

// From now on, each saying with the moment it was added (performance.now).
const watchSayings = (page) => page.evaluate(() => {
  window.sayingsTimed = [];
  new MutationObserver((changes) => {
    for (const change of changes) {
      for (const node of change.addedNodes) {
        window.sayingsTimed.push({ text: node.textContent, at: performance.now() });
      }
    }
  }).observe(document.getElementById('said'), { childList: true });
});
const timedSayings = (page) => page.evaluate(() => window.sayingsTimed);

// The list's first records, as they are said.
const records = ['Alabama, Montgomery', 'Alaska, Juneau', 'Arizona, Phoenix',
                 'Arkansas, Little Rock', 'California, Sacramento', 'Colorado, Denver',
                 'Connecticut, Hartford', 'Delaware, Dover', 'Florida, Tallahassee',
                 'Georgia, Atlanta'];
// How long the page reckons a reader takes to say a text.
const speaking = (text) => 400 + 70 * text.length;

// The question on the grid, as a listener is told it, and the answer once it shows.
const questionOf = (page) => page.evaluate(() => {
  const s = window.orvelindScreen;
  const option = (r) => s.row(r).slice(44).trim().replace(/^(\d) > /, '$1 ');
  return `${s.row(8).trim()}: ${[9, 10, 11].map(option).join(', ')}`;
});

// A clock's text: the home screen's 4:05:09 PM, the quiz's 04:05 PM.
const clockLike = /\d:\d\d/;

test('the tree: the grid named, each row one line of text, the answer marked while it shows',
     async (t) => {
  const { page, errors } = await openPage(session.browser);
  await waitForScreen(page, homeScreen, 5000);

  await t.test('the home screen: one text a row, the menu row one name', async () => {
    const tree = await page.accessibility.snapshot();
    const at = tree.children.findIndex((node) => node.role === 'textbox');
    const grid = tree.children[at];
    assert.equal(grid.name, 'Orvelind Capitols/States');
    assert.equal(grid.focused, true);
    assert.equal(grid.readonly, true);
    assert.equal(grid.roledescription, 'text screen');
    // Nothing of the screen is the field's own text (a reader would read it, the clock too).
    assert.equal(grid.value ?? '', '');
    assert.equal(grid.children, undefined);
    // The hint for a reader that keeps the keys; what to press now joins it while the grid
    // does not have the focus (a focused widget's new description would be said at once).
    assert.match(grid.description, /^A screen reader .*Orca\+A/);
    await page.focus('#keys-toggle');
    const away = await page.accessibility.snapshot();
    assert.match(away.children.find((node) => node.role === 'textbox').description,
                 /^F2 > Scroll, F4 > Quiz, F9 > Quit A screen reader .*Orca\+A/);
    await page.focus('#screen');
    const lines = [];
    for (const node of tree.children.slice(at + 1)) {
      if (node.role !== 'StaticText') break;
      lines.push([node.role, node.name]);
    }
    const rows = (await rowsOf(page)).map((row) => row.trim()).filter((row) => row !== '');
    // The clock may turn between the two readings: the row with it is compared by its form.
    const withoutClock = (text) => text.replace(/\d{1,2}:\d\d:\d\d [AP]M/, 'the time');
    assert.deepEqual(lines.map(([role, name]) => [role, withoutClock(name)]),
                     rows.map((row) => ['StaticText', withoutClock(row)]));
    const menu = lines.find(([, name]) => name.includes('F2 > Scroll'))[1];
    for (const item of ['F2 > Scroll', 'F4 > Quiz', 'F9 > Quit']) assert.ok(menu.includes(item));
    // Nothing of the cells themselves: no text of one character, nothing blank.
    const { nodes } = await fullTree(page);
    const statics = nodes.filter((node) => node.role?.value === 'StaticText')
                         .map((node) => node.name.value);
    assert.ok(statics.every((name) => name.trim().length > 1), JSON.stringify(statics));
  });

  await t.test('the answer marked only while it shows', async () => {
    await page.keyboard.press('F4');
    await waitForScreen(page, quizQuestion, 2000);
    assert.deepEqual(await marked(page), []);
    await page.keyboard.press('2');
    const row = await waitForScreen(page, answerRow, 1000);
    const answer = (await rowsOf(page))[row - 1].trim();
    assert.deepEqual(await marked(page), [answer]);
    // The next question (the answer's two waits ended by shift-type keys) has nothing marked.
    await page.keyboard.press('Shift');
    await page.keyboard.press('Shift');
    await waitForScreen(page, quizQuestion, 1500);
    assert.deepEqual(await marked(page), []);
    await page.keyboard.press('4');
    await waitForScreen(page, homeScreen, 2000);
  });

  await t.test('the blink timer stops with the blink', async () => {
    // Home from a blinking answer (a 4 ends the answer's first wait, a shift-type key its
    // second, and the 4 is read after the next question's five seconds): over the clock's next
    // two turns, the clock's one wake a second only.
    await page.keyboard.press('F4');
    await waitForScreen(page, quizQuestion, 2000);
    await page.keyboard.press('1');
    await waitForScreen(page, answerRow, 1000);
    await page.keyboard.press('4');
    await page.keyboard.press('Shift');
    await waitForScreen(page, homeScreen, 8000);
    const turn = async () => {
      const clock = (await rowsOf(page))[3];
      await waitForScreen(page, (old) => window.orvelindScreen.row(4) !== old, 2500, clock);
    };
    await turn();
    const before = await page.evaluate(() => window.orvelindProbe.timerWakes);
    await turn();
    await turn();
    const wakes = (await page.evaluate(() => window.orvelindProbe.timerWakes)) - before;
    assert.ok(wakes <= 3, `${wakes} timer wakes over two seconds of the home screen`);
  });

  assert.deepEqual(errors, []);
  await page.close();
});

test('the log says a drink, the records, a question and its answer, never the clock',
     async (t) => {
  const { page, errors } = await openPage(session.browser);
  await waitForScreen(page, homeScreen, 5000);

  await t.test('the home screen: its menu', async () => {
    // Said a moment after the page has loaded, when a reader follows it.
    await waitForScreen(page, () => document.getElementById('said').childElementCount > 0, 3000);
    assert.deepEqual(await sayings(page), ['F2 > Scroll, F4 > Quiz, F9 > Quit']);
  });

  await t.test('the first drink by its name; the clock turning says nothing', async () => {
    const before = await sayings(page);
    // The first drink comes six seconds after the start, with the menu on row 21 under it.
    await waitForScreen(page, () => window.orvelindScreen.row(21).includes('F9 > Quit'), 9000);
    const name = (await rowsOf(page))[5].trim();
    assert.match(name, / \(Drink\)$/);
    const clock = (await rowsOf(page))[3];
    await waitForScreen(page, (old) => window.orvelindScreen.row(4) !== old, 2500, clock);
    assert.deepEqual((await sayings(page)).slice(before.length), [name]);
  });

  await t.test('the list: its prompt with its first record, the newest records as speech allows, '
               + 'where it stopped', async () => {
    await watchSayings(page);
    await page.keyboard.press('F2');
    await waitForScreen(page, listScreen, 2000);
    await waitForScreen(page, () => window.orvelindScreen.rows().some(
        (row) => /Delaware +Dover/.test(row)), 10000);
    await page.keyboard.press('s');
    await waitForScreen(page, listStopped, 2000);
    const said = await timedSayings(page);
    assert.equal(said[0].text, `Stop Scrolling With Either ( E ) or ( S ). ${records[0]}`);
    assert.equal(said.at(-1).text, 'Stopped at Delaware, Dover. Touch C key to continue');
    // Between them, records in the list's order, none twice, none before the reader is likely
    // done with the message before it: the newer replaced the unsaid.
    const between = said.slice(1, -1);
    const order = between.map(({ text }) => records.indexOf(text));
    assert.ok(order.every((at, i) => at > 0 && (i === 0 || at > order[i - 1])),
              JSON.stringify(between));
    assert.ok(between.length < 7, JSON.stringify(between));
    for (let i = 0; i < between.length; ++i) {
      const previous = i === 0 ? said[0] : between[i - 1];
      assert.ok(between[i].at - previous.at >= speaking(previous.text) - 20,
                JSON.stringify([previous, between[i]]));
    }
    await page.keyboard.press('c');
    await waitForScreen(page, homeScreen, 2000);
    assert.equal((await sayings(page)).at(-1), 'F2 > Scroll, F4 > Quiz, F9 > Quit');
  });

  await t.test('a question, then its answer, in order', async () => {
    await page.keyboard.press('F4');
    await waitForScreen(page, quizQuestion, 2000);
    const question = await questionOf(page);
    await page.keyboard.press('1');
    const row = await waitForScreen(page, answerRow, 1000);
    const [state] = (await rowsOf(page))[row - 1].slice(48).trim().split(/ {2,}/);
    const said = await sayings(page);
    // The quiz's prompt is said first, with the first question.
    assert.deepEqual(said.slice(-2), [`Touch The Number For Correct State, Touch 4 To Exit. ${question}`,
                                      `Answer: ${row - 8} ${state}`]);
    assert.match(question, /^[A-Z][^:]+: 1 [A-Z][^,]+, 2 [A-Z][^,]+, 3 [A-Z].+$/);
    // The next question follows the answer.
    await page.keyboard.press('Shift');
    await page.keyboard.press('Shift');
    await waitForScreen(page, quizQuestion, 1500);
    assert.equal((await sayings(page)).at(-1), await questionOf(page));
    await page.keyboard.press('4');
    await waitForScreen(page, homeScreen, 2000);
  });

  await t.test('a break: its message, then its prompt', async () => {
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await waitForScreen(page, () => window.orvelindScreen.rows().some(
        (row) => row.startsWith('Press any key to return to system')), 2000);
    assert.equal((await sayings(page)).at(-1), '*Break*. Press any key to return to system');
    await page.keyboard.press('x');
    await waitForScreen(page, () => document.getElementById('status').textContent !== '', 2000);
    // The note under the grid is said as well.
    assert.equal((await sayings(page)).at(-1), await page.$eval('#status', (s) => s.textContent));
    await page.keyboard.press('Enter');
    await waitForScreen(page, homeScreen, 2000);
  });

  await t.test('nothing said was ever a clock', async () => {
    const said = await sayings(page);
    assert.ok(said.every((text) => !clockLike.test(text)), JSON.stringify(said));
  });

  assert.deepEqual(errors, []);
  await page.close();
});

test('under reduced motion the answer shows steadily in its colour, still marked', async () => {
  const { page, errors } = await openPage(session.browser);
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await waitForScreen(page, homeScreen, 5000);
  await page.keyboard.press('F4');
  await waitForScreen(page, quizQuestion, 2000);
  await page.keyboard.press('3');
  const row = await waitForScreen(page, answerRow, 1000);
  // Every frame for one and a half blink periods (on the page's clock): the glyph never goes.
  const seen = await page.evaluate((r) => new Promise((resolve) => {
    const s = window.orvelindScreen;
    const until = performance.now() + 750;
    const frames = [];
    (function frame() {
      const cell = s.cell(r, 45);
      const style = getComputedStyle(cell);
      frames.push({ fill: style.webkitTextFillColor, color: style.color,
                    hidden: cell.classList.contains('blink-off') });
      if (performance.now() < until) requestAnimationFrame(frame); else resolve(frames);
    })();
  }), row);
  assert.ok(seen.length > 3, `${seen.length} frames`);
  for (const frame of seen) {
    assert.deepEqual(frame, { fill: 'rgb(85, 255, 85)', color: 'rgb(85, 255, 85)', hidden: false });
  }
  assert.deepEqual(await marked(page), [(await rowsOf(page))[row - 1].trim()]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the keyboard: Tab leaves a framed page and Shift+Tab comes back', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'orvelind-frame-'));
  try {
    const framing = join(dir, 'class.html');
    writeFileSync(framing, `<!doctype html><title>A class's page</title>
      <button id="before">before</button>
      <iframe title="Orvelind Capitols/States" src="${pageUrl}" width="900" height="540"></iframe>
      <button id="after">after</button>`);
    const { page, errors } = await openPage(session.browser, { url: pathToFileURL(framing).href });
    const frame = await (await page.waitForSelector('iframe')).contentFrame();
    await frame.waitForFunction(homeScreen, { polling: 'mutation', timeout: 5000 });
    // Into the frame by a click on the grid, where the keys go from then on.
    const box = await (await page.$('iframe')).boundingBox();
    await page.mouse.click(box.x + 200, box.y + 100);
    const where = async () => ({
      top: await page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName),
      frame: await frame.evaluate(() => document.activeElement?.id),
    });
    assert.equal((await where()).frame, 'screen');
    await page.keyboard.press('Tab');
    assert.deepEqual(await where(), { top: 'IFRAME', frame: 'keys-toggle' });
    await page.keyboard.press('Tab');
    assert.equal((await where()).top, 'after');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    assert.deepEqual(await where(), { top: 'IFRAME', frame: 'keys-toggle' });
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.deepEqual(await where(), { top: 'IFRAME', frame: 'screen' });
    // Come back by keyboard, the grid shows its focus ring.
    const ring = await frame.$eval('#screen', (screen) => {
      const style = getComputedStyle(screen, '::after');
      return { style: style.outlineStyle, wide: parseFloat(style.outlineWidth) >= 1 };
    });
    assert.deepEqual(ring, { style: 'solid', wide: true });
    // None of the three Tabs typed in the frame was the program's: it kept none from the browser.
    const tabs = await frame.evaluate(() => window.orvelindProbe.prevented
                                          .filter(([key]) => key === 'Tab'));
    assert.deepEqual(tabs, [['Tab', false], ['Tab', false], ['Tab', false]]);
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the keyboard: Enter and Space press the keys toggle and the keys', async () => {
  const { page, errors } = await openPage(session.browser);
  await waitForScreen(page, homeScreen, 5000);
  const state = () => page.evaluate(() => ({
    focused: document.activeElement?.id || document.activeElement?.textContent.trim(),
    expanded: document.getElementById('keys-toggle').getAttribute('aria-expanded'),
    shown: !document.getElementById('keys').hidden,
  }));
  await page.keyboard.press('Tab');
  assert.deepEqual(await state(), { focused: 'keys-toggle', expanded: 'false', shown: false });
  await page.keyboard.press('Enter');
  assert.deepEqual(await state(), { focused: 'keys-toggle', expanded: 'true', shown: true });
  await page.keyboard.press(' ');
  assert.deepEqual(await state(), { focused: 'keys-toggle', expanded: 'false', shown: false });
  await page.keyboard.press('Enter');

  // Each key is named by its label and what it does.
  const { nodes } = await fullTree(page);
  const keyNames = nodes.filter((node) => node.role?.value === 'button')
                        .map((node) => node.name.value).slice(1);
  const labels = await page.$$eval('#keys button',
                                   (buttons) => buttons.map((b) => b.innerText.replace(/\s+/g, ' ')));
  assert.equal(keyNames.length, 12);
  keyNames.forEach((name, i) => assert.ok(name.startsWith(`${labels[i]}: `), name));

  // The keys by keyboard: Tab to F2, Enter opens the list; to S, Space stops it.
  await page.keyboard.press('Tab');
  assert.equal((await state()).focused, 'F2 Scroll');
  await page.keyboard.press('Enter');
  await waitForScreen(page, listScreen, 2000);
  for (let i = 0; i < 8; ++i) await page.keyboard.press('Tab');
  assert.equal((await state()).focused, 'S');
  await page.keyboard.press(' ');
  await waitForScreen(page, listStopped, 2000);
  // The Enter and Space typed on the buttons stayed theirs.
  const typed = await page.evaluate(() => window.orvelindProbe.prevented
                                          .filter(([key]) => key === 'Enter' || key === ' '));
  assert.ok(typed.length >= 5 && typed.every(([, prevented]) => !prevented), JSON.stringify(typed));
  // Back on the grid, the keyboard's keys are the program's again.
  await page.focus('#screen');
  await page.keyboard.press('c');
  await waitForScreen(page, homeScreen, 2000);
  assert.deepEqual(errors, []);
  await page.close();
});
