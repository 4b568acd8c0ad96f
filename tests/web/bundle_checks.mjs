// The page as a static bundle on a host: relative addresses only, its
// manifest and icons, its service worker, playing offline, a new release
// offered rather than swapped in, and how fast it starts and answers.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {command, decodePng, kLine, logText, median, openPage, toCommandPrompt, waits} from './support.mjs';

const kWarmStartBudgetMs = 300;
const kStarts = 5;
const kFrameMs = 1000 / 60;

// The width and height of a PNG file.
function pngSize(file) {
  const bytes = fs.readFileSync(file);
  assert.equal(bytes.toString('latin1', 1, 4), 'PNG', path.basename(file) + ' is a PNG file');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

// When the answer to a line is first drawn, and how many frames began
// between Enter and then.
function watchDrawing() {
  window.korvDrawing = {enterMs: 0, drawMs: 0, frames: []};
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (window.korvDrawing.enterMs && !window.korvDrawing.drawMs) window.korvDrawing.drawMs = performance.now();
    return put.apply(this, args);
  };
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    window.korvDrawing.enterMs = performance.now();
    window.korvDrawing.drawMs = 0;
  }, true);
}

export default async function ({persistentContext, url, site, server, check, failures}) {
  const context = await persistentContext({viewport: {width: 1280, height: 900}});
  await context.addInitScript(watchDrawing);
  try {
    let page = await openPage(context, url, failures);

    await check('the manifest names the page, its icons and its standalone display', async () => {
      const href = await page.getAttribute('link[rel="manifest"]', 'href');
      assert.ok(!href.startsWith('/') && !/^[a-z]+:/.test(href), 'a relative address: ' + href);
      const manifest = await page.evaluate(async (href) => (await fetch(href)).json(), href);
      assert.ok(manifest.name && manifest.short_name);
      assert.equal(manifest.display, 'standalone');
      assert.equal(new URL(manifest.start_url, url + href).href, url);
      assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
      assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
      const sizes = manifest.icons.map((icon) => {
        const [width, height] = pngSize(path.join(site, icon.src));
        assert.equal(icon.sizes, `${width}x${height}`, icon.src);
        return width;
      });
      assert.deepEqual(sizes.sort((a, b) => a - b), [192, 512]);
      // The title screen, 4:3 between black bars: many colours in the middle.
      const icon = decodePng(fs.readFileSync(path.join(site, 'icon-192.png')));
      const colours = new Set();
      for (let x = 0; x < 192; ++x) {
        assert.equal(icon.pixel(x, 0) | icon.pixel(x, 191), 0, 'black bars above and below');
        for (let y = 24; y < 168; y += 4) colours.add(icon.pixel(x, y));
      }
      assert.ok(colours.size >= 4, `${colours.size} colours in the picture`);
    });

    // The first visit installs the worker, which then takes the page over.
    const release = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
      return caches.keys();
    });
    await check('the browser finds the page installable', async () => {
      const browser = await context.newCDPSession(page);
      const {installabilityErrors} = await browser.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const {errors} = await browser.send('Page.getAppManifest');
      assert.deepEqual(errors, [], 'the manifest as the browser reads it');
    });

    await check('a service worker keeps the bundle under a cache named by its release', async () => {
      const scopeSeen = await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).scope);
      assert.equal(scopeSeen, url);
      assert.equal(release.length, 1);
      assert.match(release[0], new RegExp(`^korv ${url} \\d+\\.\\d+\\.\\d+-[0-9a-f]{12}$`));
      const cached = await page.evaluate(async (name) =>
          (await (await caches.open(name)).keys()).map((request) => request.url), release[0]);
      for (const file of ['', 'index.html', 'korv.wasm', 'korv.js', 'game/KRV01.DAT', 'icon-512.png'])
        assert.ok(cached.includes(url + file), 'cached: ' + file);
    });

    const startMs = [];
    for (let i = 0; i < kStarts; ++i) {
      await page.reload();
      await page.waitForFunction(() => window.korvPage && window.korvPage.waits >= 1);
      startMs.push(await page.evaluate(() => window.korvPage.firstPromptMs));
    }
    await check(`navigation to the first prompt, warm cache: median ${median(startMs).toFixed(0)} ms ` +
                `(${startMs.map((ms) => ms.toFixed(0)).join(', ')}; budget ${kWarmStartBudgetMs} ms)`,
                () => assert.ok(median(startMs) <= kWarmStartBudgetMs));

    await check('with the network cut off the page loads again and plays, asking the host nothing', async () => {
      const asked = server.requests.length;
      await context.setOffline(true);
      try {
        await page.reload();
        await page.waitForFunction(() => window.korvPage && window.korvPage.waits >= 1);
        await toCommandPrompt(page);
        await command(page, 'look');
        assert.match(await page.textContent('#log'), /garden gate/);
      } finally {
        await context.setOffline(false);
      }
      // The browser may still ask whether a new release is out.
      assert.deepEqual(server.requests.slice(asked).filter((request) => !request.endsWith('/service-worker.js')), []);
    });

    await check('a typed command\'s answer is drawn within one frame of Enter', async () => {
      await page.evaluate(() => {
        const frames = window.korvDrawing.frames;
        const tick = () => {
          frames.push(performance.now());
          if (frames.length < 600) requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      });
      const delays = [], framesBetween = [];
      for (let i = 0; i < 3; ++i) {
        // As a player types: after the prompt's snapshot is stored, which
        // takes a few milliseconds of the time they read.
        await page.waitForFunction(() => window.korvPage.idleMs >= window.korvPage.promptMs);
        const [count] = await waits(page);
        await page.focus('#input');
        await page.keyboard.type('look');
        await page.keyboard.press('Enter');
        await page.waitForFunction((count) => window.korvPage.waits > count, count);
        const {enterMs, drawMs, frames} = await page.evaluate(() => window.korvDrawing);
        assert.ok(drawMs >= enterMs && enterMs > 0, 'drawn after Enter');
        framesBetween.push(frames.filter((ms) => ms > enterMs && ms < drawMs).length);
        delays.push(drawMs - enterMs);
        await toCommandPrompt(page);
      }
      console.log(`     the answer drawn ${delays.map((ms) => ms.toFixed(1)).join(', ')} ms after Enter, ` +
                  `frames begun between: ${framesBetween.join(', ')}`);
      assert.ok(median(delays) <= kFrameMs, 'the median within a frame');
      assert.ok(framesBetween.every((count) => count <= 1), 'shown by the frame after Enter\'s');
    });

    await check('a new release is offered, not swapped in, and a reload takes it', async () => {
      const worker = path.join(site, 'service-worker.js');
      const original = fs.readFileSync(worker, 'utf8');
      const next = original.replace(/const kRelease\s*=\s*(['"])([^'"]*)\1/, 'const kRelease=$1$2-next$1');
      assert.notEqual(next, original, 'the worker names its release');
      fs.writeFileSync(worker, next);
      try {
        await toCommandPrompt(page);
        const [waitsBefore] = await waits(page);
        await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
        await page.waitForSelector('#update:not([hidden])');
        assert.match(await page.textContent('#update'), /A new version is ready/);
        assert.deepEqual(await waits(page), [waitsBefore, kLine], 'the game goes on meanwhile');
        assert.ok((await page.evaluate(() => caches.keys())).includes(release[0]), 'the old release still in use');
        await Promise.all([page.waitForEvent('load'), page.click('#update-reload')]);
        await page.waitForFunction(() => window.korvPage && window.korvPage.waits >= 1);
        const names = await page.evaluate(() => caches.keys());
        assert.deepEqual(names, [release[0] + '-next'], 'only the new release is kept');
        assert.match(await logText(page), /\[resumed\]/, 'the game goes on where it stood');
        assert.ok(await page.isHidden('#update'));
      } finally {
        fs.writeFileSync(worker, original);
      }
    });
  } finally {
    await context.close();
  }
}
