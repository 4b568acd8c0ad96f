// End-to-end test of the browser page in headless Chromium, as a host
// serves it: the bundle unpacked into a sub-folder of a plain static server.
// Here the page plays the bundled game, answers a typed command in the
// accessible log and on the canvas, shows the picture in the adapter's
// colours, keeps a save and the automatic snapshot over a reload (undo
// included), offers the transcript, and waits without using the processor;
// the parts beside this file, NAME_checks.mjs, check the rest, each in
// contexts of its own.
// Prints the figures it measures.
//
// usage: node web_test.mjs BUNDLE.zip|SITE_DIRECTORY   (CHROMIUM: the browser,
// else chromium on PATH; KORV: the native program, else build/korv)
import {chromium} from 'playwright-core';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {command, countTimers, decodePng, findChromium, kChromiumArgs, kLine, logText, median,
        serve, toCommandPrompt, waits} from './support.mjs';

// The page's own code: wasm, JavaScript (the module's and the page's in one
// file), style sheet and HTML.
const kCodeFiles = ['korv.wasm', 'korv.js', 'service-worker.js', 'korv.css', 'index.html',
                    'manifest.webmanifest'];
const kSizeBudgetBytes = 170 * 1024;
const kFirstPromptBudgetMs = 1000;
const kIdleMs = 1000;
// A turn with its snapshot takes about 55 ms here; the budget leaves room
// for a machine shared with other work.
const kTurnBudgetMs = 250;
// The 16 colours of the adapter, as the screen shows them.
const kCgaColours = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500,
                     0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF,
                     0xFFFF55, 0xFFFFFF];
// Where the bundle is put on the server: any folder but the top.
const kHostedPath = '/games/korv/';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');
// The parts, in the order of their names: each module's default export is
// given the test's surroundings (see `surroundings`).
const parts = fs.readdirSync(here).filter((name) => name.endsWith('_checks.mjs')).sort();
const bundle = path.resolve(process.argv[2] || 'build-web/site');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korv-web-test-'));
const hostRoot = path.join(scratch, 'host');
const hosted = path.join(hostRoot, kHostedPath);
fs.mkdirSync(hosted, {recursive: true});
let site;
if (bundle.endsWith('.zip')) {
  execFileSync('unzip', ['-q', bundle, '-d', hosted]);
  const folders = fs.readdirSync(hosted);
  assert.equal(folders.length, 1, 'the bundle is one folder');
  site = path.join(hosted, folders[0]);
} else {
  site = path.join(hosted, 'site');
  fs.cpSync(bundle, site, {recursive: true});
}
const chromiumPath = findChromium();
const server = await serve(hostRoot);
const url = `http://127.0.0.1:${server.address().port}${kHostedPath}${path.basename(site)}/`;
const profile = path.join(scratch, 'profile');
// The browser's sound system keeps its runtime directory in the profile,
// which the test removes, rather than in the temporary directory.
const browserEnv = {...process.env, PULSE_RUNTIME_PATH: path.join(scratch, 'pulse')};
const launch = () => chromium.launchPersistentContext(profile, {
  executablePath: chromiumPath, headless: true, acceptsDownloads: true, env: browserEnv,
  viewport: {width: 1280, height: 900}, args: kChromiumArgs,
});
const failures = [];
let context = null;

async function open() {
  const page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (error) => failures.push('page error: ' + error.message));
  page.on('console', (message) => { if (message.type() === 'error' || message.type() === 'warning') console.log('page: ' + message.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.korvPage && window.korvPage.waits >= 1);
  return page;
}

// The canvas above its last row, where the program's own notices go
// ("[resumed]", what an undo took back), as a short fingerprint.
const screenAboveNotices = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const above = document.createElement('canvas');
  above.width = canvas.width;
  above.height = canvas.height * 24 / 25;
  above.getContext('2d').drawImage(canvas, 0, 0);
  let hash = 0;
  for (const c of above.toDataURL()) hash = (hash * 31 + c.charCodeAt(0)) >>> 0;
  return `${canvas.width}x${canvas.height} ${hash.toString(16)}`;
});
// Rewrites the automatic snapshots in the page's storage (IndexedDB, as
// the module's stored file system keeps it): edit(name, bytes) gives the
// new bytes of each. The page is reloaded afterwards.
async function editSnapshots(page, edit) {
  const inStore = (mode, body) => page.evaluate(([mode, body]) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/persist');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const transaction = request.result.transaction('FILE_DATA', mode);
      const store = transaction.objectStore('FILE_DATA');
      const found = [];
      store.openCursor().onsuccess = (event) => {
        const cursor = event.target.result;
        if (!cursor) return;
        if (/\/korv-resume(\.\d)?\.dat$/.test(cursor.key)) {
          if (body) {
            const contents = new Uint8Array(body[cursor.key]);
            cursor.update({timestamp: new Date(), mode: cursor.value.mode, contents});
          } else {
            found.push([cursor.key, Array.from(cursor.value.contents)]);
          }
        }
        cursor.continue();
      };
      transaction.oncomplete = () => resolve(found);
      transaction.onerror = () => reject(transaction.error);
    };
  }), [mode, body]);
  const files = await inStore('readonly', null);
  assert.equal(files.length, 3, 'the snapshot and its two backups are stored');
  const edited = {};
  for (const [key, bytes] of files) edited[key] = Array.from(edit(path.basename(key), Buffer.from(bytes)));
  await inStore('readwrite', edited);
}

async function reload() {
  await context.close();
  context = await launch();
  return open();
}

async function check(name, body) {
  try {
    await body();
    console.log('ok   ' + name);
  } catch (error) {
    failures.push(name + ': ' + error.message);
    console.log('FAIL ' + name + ': ' + error.message);
  }
}

try {
  const codeBytes = kCodeFiles.reduce(
      (sum, name) => sum + zlib.gzipSync(fs.readFileSync(path.join(site, name)), {level: 9}).length, 0);
  await check(`code transferred, gzip-compressed: ${(codeBytes / 1024).toFixed(1)} KB ` +
              `(budget ${kSizeBudgetBytes / 1024} KB)`,
              () => assert.ok(codeBytes <= kSizeBudgetBytes));

  context = await launch();
  await context.addInitScript(countTimers);
  let page = await open();
  const firstPromptMs = await page.evaluate(() => window.korvPage.firstPromptMs);
  await check(`navigation to the first prompt: ${firstPromptMs.toFixed(0)} ms (budget 1000 ms)`,
              () => assert.ok(firstPromptMs < kFirstPromptBudgetMs));
  await toCommandPrompt(page);

  await check('a typed command is answered in the log and on the canvas', async () => {
    const before = await page.evaluate(() => document.getElementById('screen').toDataURL());
    const entries = await page.evaluate(() => document.getElementById('log').childElementCount);
    const answer = await command(page, 'inventory');
    const added = await page.evaluate((entries) =>
        [...document.getElementById('log').children].slice(entries).map((p) => p.textContent).join('\n'), entries);
    assert.match(added, /carrying/);
    assert.doesNotMatch(added, /inventory/i, 'the typed command is not read back');
    assert.equal(await page.evaluate(() => document.getElementById('log').getAttribute('aria-busy')), 'false');
    assert.notEqual(answer, before, 'the canvas shows the answer');
  });

  // From the end of the typed line to the next prompt shown, and to the
  // game waiting idle for keys again (the snapshot written): medians of five.
  const turns = [], idles = [];
  for (let i = 0; i < 5; ++i) {
    await command(page, 'look');
    await page.waitForFunction(() => window.korvPage.idleMs >= window.korvPage.promptMs);
    const [line, prompt, idle] = await page.evaluate(
        () => [window.korvPage.lineMs, window.korvPage.promptMs, window.korvPage.idleMs]);
    turns.push(prompt - line);
    idles.push(idle - line);
  }
  await check(`a turn: ${median(turns).toFixed(1)} ms to the prompt, ${median(idles).toFixed(1)} ms ` +
              `to waiting idle (budget ${kTurnBudgetMs} ms)`,
              () => assert.ok(median(idles) < kTurnBudgetMs));

  await check('the picture area shows the adapter\'s colours', async () => {
    const shot = decodePng(await page.locator('#screen').screenshot());
    const seen = new Map();
    // The picture takes the top 20 of the 25 text rows.
    for (let y = 0; y < shot.height * 20 / 25 - 2; y += 3)
      for (let x = 0; x < shot.width; x += 3) seen.set(shot.pixel(x, y), (seen.get(shot.pixel(x, y)) || 0) + 1);
    const foreign = [...seen.keys()].filter((colour) => !kCgaColours.includes(colour));
    assert.deepEqual(foreign.map((c) => c.toString(16)), [], 'only the 16 colours');
    const palette = [0x00AA00, 0xAA0000, 0xAA5500].filter((colour) => seen.has(colour));
    assert.ok(palette.length >= 2, 'palette 0 colours in the picture: ' + [...seen.keys()].map((c) => c.toString(16)));
    const alt = await page.getAttribute('#screen', 'aria-label');
    assert.match(alt, /^Picture of /);
  });

  // KORV_WEB_SCREENSHOT=FILE keeps a picture of the page (docs/web-page.png, in docs/web.md).
  if (process.env.KORV_WEB_SCREENSHOT) await page.screenshot({path: process.env.KORV_WEB_SCREENSHOT});

  await check('the help panel opens and closes by its button, F1 and Escape, outside the game', async () => {
    const screen = () => page.evaluate(() => document.getElementById('screen').toDataURL());
    const shown = () => page.evaluate(() => !document.getElementById('help').hidden);
    const before = await screen();
    await page.click('#help-button');
    assert.ok(await shown());
    assert.equal(await page.getAttribute('#help-button', 'aria-expanded'), 'true');
    const text = await page.textContent('#help');
    for (const words of ['Ctrl+Z', 'earlier command lines', 'AGAIN', 'PON POFF', '\\undo'])
      assert.ok(text.includes(words), words);
    await page.keyboard.press('Escape');
    assert.ok(!(await shown()));
    await page.keyboard.press('F1');
    assert.ok(await shown());
    await page.keyboard.press('F1');
    assert.ok(!(await shown()));
    assert.equal(await screen(), before);
  });

  await check('waiting for a command uses no timers', async () => {
    const before = await page.evaluate(() => window.korvTimers);
    await page.waitForTimeout(kIdleMs);
    const after = await page.evaluate(() => window.korvTimers);
    assert.equal(after - before, 0, `${after - before} timer callbacks in ${kIdleMs} ms`);
  });

  await check('the transcript holds the typed command', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#transcript')]);
    const text = fs.readFileSync(await download.path(), 'utf8');
    assert.match(text, /I WANT YOU TO inventory\n/);
    assert.match(text, /carrying/);
  });

  await check('the picture\'s label names the room as the map does, without markers', async () => {
    const label = () => page.getAttribute('#screen', 'aria-label');
    // "*I'm at the garden gate of ..." and "potting shed that smells ...".
    assert.equal(await label(), 'Picture of garden gate');
    await command(page, 'east');
    assert.equal(await label(), 'Picture of potting shed');
    await command(page, 'west');
    assert.equal(await label(), 'Picture of garden gate');
  });

  await check('every pixel of the screen is a whole number of device pixels', async () => {
    // 1280 wide once gave 800 device pixels for 320, columns of 2 and 3.
    for (const [width, height] of [[1000, 700], [1900, 1400], [1280, 900]]) {
      await page.setViewportSize({width, height});
      const [cssWidth, cssHeight, dpr, whole] = await page.evaluate(() => new Promise((resolve) => {
        // The resize is handled before the frame after next.
        requestAnimationFrame(() => requestAnimationFrame(() => {
          const screen = document.getElementById('screen');
          const style = getComputedStyle(screen);
          resolve([parseFloat(style.width), parseFloat(style.height), devicePixelRatio,
                   screen.classList.contains('whole')]);
        }));
      }));
      const device = cssWidth * dpr;
      assert.ok(whole, `drawn sharp at ${width} by ${height}`);
      assert.ok(device > 0 && device % 320 === 0, `${device} device pixels wide at ${width} by ${height}`);
      assert.ok((cssHeight * dpr) % 200 === 0, `${cssHeight * dpr} device pixels high at ${width} by ${height}`);
    }
  });

  const screenBeforeSave = await screenAboveNotices(page);
  await command(page, 'save');
  // The save asks for the area: answered A.
  const screenBefore = await screenAboveNotices(page);
  await page.waitForFunction(() => window.korvPage.idleMs >= window.korvPage.promptMs);
  await page.evaluate(() => window.korvPage.stored());

  await check('a save and the autosave survive a reload, and undo works after it', async () => {
    page = await reload();
    const [count, kind] = await waits(page);
    assert.equal(kind, kLine, 'resumed at the command prompt');
    const resumedMs = await page.evaluate(() => window.korvPage.firstPromptMs);
    console.log(`     resumed: navigation to the prompt ${resumedMs.toFixed(0)} ms`);
    assert.ok(resumedMs < kFirstPromptBudgetMs, 'resumed within the start budget');
    assert.equal(await screenAboveNotices(page), screenBefore, 'the screen as it was');
    assert.match(await logText(page), /\[resumed\]/);
    await page.focus('#input');
    await page.keyboard.press('Control+z');
    await page.waitForFunction((count) => window.korvPage.waits > count, count);
    assert.equal(await screenAboveNotices(page), screenBeforeSave, 'the screen before the line undone');
    assert.match(await logText(page), /\[undone: save\]/);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-download')]);
    const save = fs.readFileSync(await download.path(), 'latin1');
    assert.match(save, /^( -?\d+ \r\n)+/);
    await command(page, 'inventory');
    assert.match(await logText(page), /carrying/);
  });

  await check('a damaged snapshot gives way to its backup', async () => {
    await page.waitForFunction(() => window.korvPage.idleMs >= window.korvPage.promptMs);
    await editSnapshots(page, (name, bytes) => name === 'korv-resume.dat' ? bytes.subarray(0, 20) : bytes);
    page = await reload();
    const [, kind] = await waits(page);
    assert.equal(kind, kLine, 'resumed at the command prompt');
    assert.match(await logText(page), /\[resumed\]/);
  });

  await check('a snapshot of another game is refused and the game starts afresh', async () => {
    await page.waitForFunction(() => window.korvPage.idleMs >= window.korvPage.promptMs);
    await editSnapshots(page, (name, bytes) => {
      // The file's form line, then its pieces (four bytes of packed size,
      // four of the record's, a zlib stream): the first is the whole
      // record, its form's line, then the database's identifier (four
      // bytes of length, then its letters); the entries after it stay.
      // The damaged one, a backup now, stays as it is.
      const form = Buffer.from('KORV RESUME 3\n');
      if (!bytes.subarray(0, form.length).equals(form)) return bytes;
      const stored = bytes.readUInt32LE(form.length);
      const first = form.length + 8;
      let record;
      try {
        record = zlib.inflateSync(bytes.subarray(first, first + stored));
      } catch {
        return bytes;
      }
      const at = 'KORV RESUME 2\n'.length;
      assert.ok(record.readUInt32LE(at) > 0, 'the record names its database');
      record[at + 4] ^= 0x01;
      const packed = zlib.deflateSync(record);
      const head = Buffer.alloc(8);
      head.writeUInt32LE(packed.length, 0);
      head.writeUInt32LE(record.length, 4);
      return Buffer.concat([form, head, packed, bytes.subarray(first + stored)]);
    });
    page = await reload();
    const [, kind] = await waits(page);
    assert.notEqual(kind, kLine, 'the start-up questions again');
    assert.match(await page.textContent('#status'), /the resume snapshot is of another game .*starts from its beginning/);
  });
  await context.close();
  context = null;

  // The other parts, in a browser of their own with contexts that start empty.
  const browser = await chromium.launch({executablePath: chromiumPath, headless: true,
                                         env: browserEnv, args: kChromiumArgs});
  // A context as a player's browser has it (not a private window), with a
  // profile of its own.
  let profiles = 0;
  const persistentContext = (options) => chromium.launchPersistentContext(
      path.join(scratch, `profile-${++profiles}`),
      {executablePath: chromiumPath, headless: true, env: browserEnv, args: kChromiumArgs, ...options});
  const surroundings = {browser, persistentContext, url, site, server, root, scratch, check, failures,
                        korv: process.env.KORV || path.join(root, 'build/korv')};
  try {
    for (const part of parts) await (await import(path.join(here, part))).default(surroundings);
  } finally {
    await browser.close();
  }
  await check('every address the page asked the host for lies in its folder', () => {
    const scope = new URL(url).pathname;
    assert.deepEqual(server.requests.filter((request) => !request.startsWith(scope)), []);
  });
} finally {
  if (context) await context.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}

if (failures.length) {
  console.log(`web test: ${failures.length} failed\n  ` + failures.join('\n  '));
  process.exit(1);
}
console.log('web test: all passed');
