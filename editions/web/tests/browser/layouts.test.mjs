// Keyboard layouts, in headless chromium: what a key of a French, German or Russian layout does
// while a quiz question waits. The rule: a key is the character it types; Ctrl with a letter is
// that letter, or the letter at the key's place when the layout's is not a Latin one; Alt with a
// letter or a digit goes by the key's place. So on a French layout the unshifted digit keys
// (& é " ') answer as any key but 4 does, and Shift with the key marked 4 leaves the quiz.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, openPage, waitForScreen } from './browser.mjs';
import { answerRow, ended, homeScreen, quizQuestion } from './screens.mjs';

let session;

before(async () => {
  session = await launchBrowser();
});

after(async () => {
  await session?.close();
});

// [layout and key, KeyboardEvent.key, .code, modifiers held, what it does in the question's wait]
// answer: the wait ends and the answer shows, the quiz goes on; home: the quiz ends; break: the
// program's break.
const cases = [
  ['French, the key marked 1', '&', 'Digit1', [], 'answer'],
  ['French, the key marked 2', 'é', 'Digit2', [], 'answer'],
  ['French, the key marked 3', '"', 'Digit3', [], 'answer'],
  ['French, the key marked 4', "'", 'Digit4', [], 'answer'],
  ['French, Shift and the key marked 4', '4', 'Digit4', ['shift'], 'home'],
  ['French, Alt and the key marked 4', "'", 'Digit4', ['alt'], 'answer'],
  ['German, the key marked Z', 'z', 'KeyY', [], 'answer'],
  ['German, the key marked Y', 'y', 'KeyZ', [], 'answer'],
  ['German, Ctrl and the key marked Z', 'z', 'KeyY', ['ctrl'], 'answer'],
  ['German, the key marked 4', '4', 'Digit4', [], 'home'],
  ['Russian, Ctrl and the key marked C', 'с', 'KeyC', ['ctrl'], 'break'],
];

// The key as the browser reports it from that layout: the event's key and code, with the
// modifiers held but not pressed themselves (a modifier's own key-down would end the wait).
async function type(cdp, key, code, held) {
  const modifiers = (held.includes('alt') ? 1 : 0) | (held.includes('ctrl') ? 2 : 0) |
                    (held.includes('shift') ? 8 : 0);
  const writes = !held.includes('ctrl') && !held.includes('alt');
  await cdp.send('Input.dispatchKeyEvent', {
    type: writes ? 'keyDown' : 'rawKeyDown', key, code, modifiers, ...(writes ? { text: key } : {}),
  });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, modifiers });
}

const breakShown = () => {
  const rows = window.orvelindScreen.rows();
  const at = rows.findIndex((row) => row.includes('*Break*'));
  return at >= 0 && rows[at + 1]?.startsWith('Press any key to return to system');
};

test('keys of other layouts in a quiz question: what each does', async () => {
  const { page, errors } = await openPage(session.browser);
  const cdp = await page.createCDPSession();
  await waitForScreen(page, homeScreen, 5000);
  await page.keyboard.press('F4');
  await waitForScreen(page, quizQuestion, 2000);
  for (const [name, key, code, held, does] of cases) {
    await type(cdp, key, code, held);
    const failed = () => assert.fail(`${name} (${key} at ${code}): not ${does}`);
    if (does === 'answer') {
      await waitForScreen(page, answerRow, 1500).catch(failed);
      assert.ok(await page.evaluate(() => window.orvelindScreen.row(22).includes('Touch 4')),
                `${name}: the quiz goes on`);
      // The answer's two waits, each ended by a shift-type key: the next question.
      await page.keyboard.press('Shift');
      await page.keyboard.press('Shift');
    } else if (does === 'home') {
      await waitForScreen(page, homeScreen, 2000).catch(failed);
      await page.keyboard.press('F4');
    } else if (does === 'break') {
      await waitForScreen(page, breakShown, 2000).catch(failed);
      await page.keyboard.press('x');
      await waitForScreen(page, ended, 2000);
      await page.keyboard.press('Enter');
      await waitForScreen(page, homeScreen, 2000);
      await page.keyboard.press('F4');
    }
    await waitForScreen(page, quizQuestion, 2000);
  }
  await cdp.detach();
  assert.deepEqual(errors, []);
  await page.close();
});
