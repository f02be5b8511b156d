// The site make web-site builds (index.html, its manifest, icons and service worker), in Chromium:
// served, it is installable as an app; after one visit it opens with the server gone, the whole
// home screen and the clock turning; opened from disk, where there is no worker, it runs as well.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchBrowser, openPage, pagePath, waitForScreen } from './browser.mjs';
import { homeDateRow, homeScreenRows, rowsMatch, shownRows } from './expected-rows.mjs';
import { homeScreen } from './screens.mjs';

// The site: ORVELIND_SITE, or where make web-site leaves it, beside the page.
const siteFolder = resolve(process.env.ORVELIND_SITE ?? join(dirname(pagePath), 'site'));

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The site's folder served on a free port of this machine, as any static server serves it.
async function serveSite() {
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    const file = normalize(join(siteFolder, path.endsWith('/') ? `${path}index.html` : path));
    try {
      if (!file.startsWith(siteFolder + sep)) throw new Error('outside the site');
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    async stop() {
      server.closeAllConnections();
      await new Promise((closed) => server.close(closed));
    },
  };
}

// Once the site's worker controls the page (it claims the page that installed it), within 5 s.
const workerInCharge = (page) => page.evaluate(() => Promise.race([
  (async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((claimed) => navigator.serviceWorker.addEventListener('controllerchange',
                                                                              claimed, { once: true }));
    }
    return navigator.serviceWorker.controller.scriptURL;
  })(),
  new Promise((_, late) => setTimeout(() => late(new Error('no service worker in charge in 5 s')), 5000)),
]));

const clockPattern = /\b\d{1,2}:\d{2}:\d{2} [AP]M\b/;

// The whole home screen: every row, in its colours (the date and clock rows as shown).
async function assertWholeHomeScreen(page) {
  const screen = await shownRows(page);
  const dateRow = screen[3].text;
  rowsMatch(screen, [...homeScreenRows(),
                    homeDateRow(dateRow.slice(2, 57).trim(), dateRow.slice(57).trim())]);
}

let session;

before(async () => {
  session = await launchBrowser();
});

after(async () => {
  await session?.close();
});

// In the browser's own profile: a context of its own is private, where nothing can be installed.
test('the served site is installable: Chromium finds no installability error', async () => {
  const site = await serveSite();
  let page;
  try {
    let errors;
    ({ page, errors } = await openPage(session.browser, { url: site.url }));
    await waitForScreen(page, homeScreen, 5000);
    assert.equal(await workerInCharge(page), `${site.url}sw.js`);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { errors: manifestErrors } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifestErrors, []);
    assert.deepEqual(errors, []);
  } finally {
    await page?.close();
    await site.stop();
  }
});

test('after one visit the site opens with its server stopped: the whole home screen, the clock turning',
     async () => {
  const site = await serveSite();
  const context = await session.browser.createBrowserContext();
  try {
    const { page, errors } = await openPage(context, { url: site.url });
    await waitForScreen(page, homeScreen, 5000);
    await workerInCharge(page);
    await site.stop();
    // Nothing answers at the address any more.
    await assert.rejects(fetch(site.url));

    await page.reload();
    await waitForScreen(page, homeScreen, 5000);
    await assertWholeHomeScreen(page);
    const shown = (await shownRows(page))[3].text.match(clockPattern)[0];
    await waitForScreen(page, (before) => {
      const now = window.orvelindScreen.row(4).match(/\b\d{1,2}:\d{2}:\d{2} [AP]M\b/);
      return now && now[0] !== before;
    }, 3000, shown);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await site.stop();
  }
});

test("the site's page opened from disk runs with no error, and registers no worker", async () => {
  const context = await session.browser.createBrowserContext();
  try {
    const { page, errors } = await openPage(context,
                                            { url: pathToFileURL(join(siteFolder, 'index.html')).href });
    await waitForScreen(page, homeScreen, 5000);
    await assertWholeHomeScreen(page);
    // A second of the running program: the clock turns, still with nothing thrown.
    const shown = (await shownRows(page))[3].text.match(clockPattern)[0];
    await waitForScreen(page, (before) => !window.orvelindScreen.row(4).includes(before), 3000, shown);
    const workers = await page.evaluate(async () => {
      try {
        return (await navigator.serviceWorker.getRegistrations()).length;
      } catch {
        return 0;  // no worker can be asked for here at all
      }
    });
    assert.equal(workers, 0);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
