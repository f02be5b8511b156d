// How the page looks beyond the screen: on paper (dark text on white, the bright colours in
// their darker forms, no keys), on an upright phone (the grid the full width, a hint to turn it),
// a glyph taller or wider than its cell kept inside it, and each glyph of a run in its own cell.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, openPage, waitForScreen } from './browser.mjs';
import { homeScreen } from './screens.mjs';

let session;

before(async () => {
  session = await launchBrowser();
});

after(async () => {
  await session?.close();
});

const shown = (page, selector) => page.$eval(selector, (element) => {
  const box = element.getBoundingClientRect();
  return getComputedStyle(element).display !== 'none' && box.width > 0 && box.height > 0;
});

test('printed: dark text on white, white and yellow in darker forms, no keys', async () => {
  const { page, errors } = await openPage(session.browser);
  await waitForScreen(page, homeScreen, 5000);
  await page.click('#keys-toggle');
  await page.emulateMediaType('print');
  const printed = await page.evaluate(() => {
    const s = window.orvelindScreen;
    const colour = (r, c) => getComputedStyle(s.cell(r, c)).color;
    const backgrounds = new Set();
    for (let r = 1; r <= 25; ++r) {
      for (let c = 1; c <= 80; ++c) backgrounds.add(getComputedStyle(s.cell(r, c)).backgroundColor);
    }
    return { page: getComputedStyle(document.body).backgroundColor,
             backgrounds: [...backgrounds], title: colour(3, 26), date: colour(4, 3),
             byLine: colour(7, 29), menu: colour(22, 3) };
  });
  // White is black, yellow brown, light magenta magenta; every cell on white.
  assert.deepEqual(printed, { page: 'rgb(255, 255, 255)', backgrounds: ['rgb(255, 255, 255)'],
                              title: 'rgb(0, 0, 0)', date: 'rgb(170, 85, 0)',
                              byLine: 'rgb(170, 0, 170)', menu: 'rgb(0, 0, 0)' });
  for (const part of ['#keys', '#keys-toggle', '#bar']) {
    assert.equal(await shown(page, part), false, `${part} printed`);
  }
  assert.equal(await shown(page, '#screen'), true);
  await page.emulateMediaType('screen');
  assert.deepEqual(errors, []);
  await page.close();
});

test('an upright phone: the grid the full width, a hint to turn it; on its side no hint',
     async () => {
  const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const { page, errors } = await openPage(session.browser, { viewport: phone });
  await waitForScreen(page, homeScreen, 5000);
  const layout = () => page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    return { screen: box('screen'), turn: box('turn'),
             hint: getComputedStyle(document.getElementById('turn')).display !== 'none' };
  });
  const upright = await layout();
  assert.ok(Math.abs(upright.screen.width - 390) < 0.5, JSON.stringify(upright.screen));
  assert.equal(upright.hint, true);
  // The hint in the spare room above the grid, clear of it.
  assert.ok(upright.turn.bottom <= upright.screen.top, JSON.stringify(upright));
  await page.setViewport({ ...phone, width: 844, height: 390 });
  await page.waitForFunction(() => window.innerWidth === 844);
  const turned = await layout();
  assert.equal(turned.hint, false);
  assert.ok(turned.screen.width > upright.screen.width);
  assert.deepEqual(errors, []);
  await page.close();
});

// The pixels of a screenshot, decoded by the browser in a page of its own.
async function pixelsOf(png) {
  const decoder = await session.browser.newPage();
  const image = await decoder.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
    return { width: bitmap.width, height: bitmap.height, data: [...data] };
  }, Buffer.from(png).toString('base64'));
  await decoder.close();
  return image;
}

test('a glyph a fallback font draws taller or wider than its cell stays inside the cell',
     async () => {
  const { page, errors } = await openPage(session.browser, { viewport: { width: 1280, height: 720 } });
  await waitForScreen(page, homeScreen, 5000);
  // Into cells of row 24, blank on the home screen and never drawn there: glyphs that stand
  // above and below a letter, and wider ones a fallback font draws, in bright white.
  const glyphs = ['Φ', 'Ǻ', 'ﬄ', 'Ǆ', '℻', '℡'];
  const boxes = await page.evaluate((list) => {
    const words = new Uint32Array(list.length * 2);
    list.forEach((glyph, i) => {
      words[2 * i] = (23 * 80 + 10 + 6 * i) | (15 << 12);
      words[2 * i + 1] = glyph.codePointAt(0);
    });
    orvelindPage.draw(words, 0, list.length);
    return list.map((glyph, i) => window.orvelindScreen.cell(24, 11 + 6 * i)
                                      .getBoundingClientRect().toJSON());
  }, glyphs);
  for (const [i, box] of boxes.entries()) {
    // The cell and two of its widths and one of its heights around it.
    const clip = { x: box.left - 2 * box.width, y: box.top - box.height,
                   width: 5 * box.width, height: 3 * box.height };
    const { width, height, data } = await pixelsOf(await page.screenshot({ clip }));
    const scale = width / clip.width;
    const inCell = (x, y) => x >= (2 * box.width - 1) * scale && x < (3 * box.width + 1) * scale &&
                             y >= (box.height - 1) * scale && y < (2 * box.height + 1) * scale;
    let inside = 0;
    const outside = [];
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const at = 4 * (y * width + x);
        const lit = data[at] + data[at + 1] + data[at + 2] > 90;
        if (lit && inCell(x, y)) ++inside;
        else if (lit) outside.push([x, y]);
      }
    }
    assert.ok(inside > 0, `${glyphs[i]} drawn`);
    assert.deepEqual(outside.slice(0, 5), [], `${glyphs[i]} outside its cell`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('each glyph of a run stands in the middle of its own cell, to the last column', async () => {
  // Three window sizes, so the cells' widths are not whole pixels.
  for (const viewport of [{ width: 1080, height: 640 }, { width: 997, height: 611 },
                          { width: 390, height: 844, isMobile: true, hasTouch: true }]) {
    const { page, errors } = await openPage(session.browser, { viewport });
    await waitForScreen(page, homeScreen, 5000);
    // Row 24, blank on the home screen: 80 letters, in runs of 40, 39 and 1 of three colours.
    const offCentre = await page.evaluate(() => {
      const words = new Uint32Array(160);
      for (let c = 0; c < 80; ++c) {
        words[2 * c] = (23 * 80 + c) | ((c < 40 ? 15 : c < 79 ? 14 : 11) << 12);
        words[2 * c + 1] = 65 + (c % 26);
      }
      orvelindPage.draw(words, 0, 80);
      const screen = document.getElementById('screen').getBoundingClientRect();
      const cellWidth = screen.width / 80;
      const s = window.orvelindScreen;
      const range = document.createRange();
      let worst = 0;
      const runs = new Set();
      for (let c = 1; c <= 80; ++c) {
        const run = s.cell(24, c);
        runs.add(run);
        const first = s.cells(24).findIndex((cell) => cell.run === run);
        range.setStart(run.firstChild, c - 1 - first);
        range.setEnd(run.firstChild, c - first);
        // A glyph's box is its advance and the spacing after it.
        const box = range.getBoundingClientRect();
        const spacing = parseFloat(getComputedStyle(run).letterSpacing) || 0;  // normal: none
        const glyphCentre = box.left + (box.width - spacing) / 2;
        const cellCentre = screen.left + (c - 0.5) * cellWidth;
        worst = Math.max(worst, Math.abs(glyphCentre - cellCentre));
      }
      return { worst, runs: runs.size, text: s.row(24) };
    });
    assert.equal(offCentre.runs, 3);
    assert.equal(offCentre.text, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.repeat(4).slice(0, 80));
    assert.ok(Number.isFinite(offCentre.worst) && offCentre.worst < 0.1, `${JSON.stringify(viewport)}: a glyph ${offCentre.worst} px ` +
                                      'off the middle of its cell');
    assert.deepEqual(errors, []);
    await page.close();
  }
});
