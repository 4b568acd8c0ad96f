// End-to-end test of the browser page in headless Chromium: the page plays
// the bundled game, answers a typed command in the accessible log and on
// the canvas, shows the picture in the adapter's colours, keeps a save and
// the automatic snapshot over a reload (undo included), offers the
// transcript, and waits without using the processor. Prints the figures it
// measures.
//
// usage: node web_test.mjs SITE_DIRECTORY   (CHROMIUM: the browser, else chromium on PATH)
import {chromium} from 'playwright-core';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {checkPlayground} from './playground_checks.mjs';
import {wordsChecks} from './words_checks.mjs';
import {checkPlay} from './play_checks.mjs';

const site = path.resolve(process.argv[2] || 'build-web/site');
const kSizeBudgetBytes = 170 * 1024;
const kFirstPromptBudgetMs = 1000;
const kIdleMs = 1000;
// A turn with its snapshot takes about 55 ms here; the budget leaves room
// for a machine shared with other work.
const kTurnBudgetMs = 250;
// Kinds of input wait, as the page is told them.
const kLine = 0, kAnswer = 1, kKey = 2;

// The 16 colours of the adapter, as the screen shows them.
const kCgaColours = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500,
                     0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF,
                     0xFFFF55, 0xFFFFFF];

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

function serve(root) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                 '.wasm': 'application/wasm', '.json': 'application/json'};
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {'content-type': types[path.extname(file)] || 'application/octet-stream'});
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced).
function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = {2: 3, 6: 4}[body[9]];
      assert.ok(body[8] === 8 && channels && body[12] === 0, 'an 8-bit RGB(A) screenshot');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const paeth = () => {
        const p = left + up - corner;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        return a <= b && a <= c ? left : b <= c ? up : corner;
      };
      const predictor = [0, left, up, (left + up) >> 1, paeth()][filter];
      pixels[y * stride + x] = (value + predictor) & 0xFF;
    }
  }
  return {width, height, pixel: (x, y) => {
    const i = y * stride + x * channels;
    return pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2];
  }};
}

const chromiumPath = findChromium();
const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'korv-web-test-'));
// The browser's sound system keeps its runtime directory in the profile,
// which the test removes, rather than in the temporary directory.
const launch = () => chromium.launchPersistentContext(profile, {
  executablePath: chromiumPath, headless: true, acceptsDownloads: true,
  env: {...process.env, PULSE_RUNTIME_PATH: path.join(profile, 'pulse')},
  viewport: {width: 1280, height: 900},
  args: ['--disable-dev-shm-usage', '--disable-gpu', '--no-first-run', '--disable-quic',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const failures = [];
let context = null;

// Counts the timer and frame callbacks the page asks for.
function countTimers() {
  window.korvTimers = 0;
  for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
    const original = window[name].bind(window);
    window[name] = (...args) => {
      window.korvTimers++;
      return original(...args);
    };
  }
}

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
const waits = (page) => page.evaluate(() => [window.korvPage.waits, window.korvPage.kind]);
const logText = (page) => page.evaluate(() => document.getElementById('log').innerText);

// Answers every wait until the game waits for a command: a key for each
// page of text, 40 columns, "no" to the questions.
async function toCommandPrompt(page) {
  for (let step = 0; step < 20; ++step) {
    const [count, kind] = await waits(page);
    if (kind === kLine) return;
    await page.focus('#input');
    if (kind === kKey) {
      await page.keyboard.press('Space');
    } else {
      const question = (await logText(page)).trimEnd().split('\n').pop();
      await page.keyboard.type(/columns/.test(question) ? '40' : /AREA/.test(question) ? 'A' : 'n');
      await page.keyboard.press('Enter');
    }
    await page.waitForFunction((count) => window.korvPage.waits > count, count, {timeout: 5000})
        .catch(async () => {
          throw new Error('no answer to a wait of kind ' + kind + ' after: ' +
                          (await logText(page)).slice(-300));
        });
  }
  throw new Error('no command prompt reached');
}

// Types a command and plays on to the next command prompt; returns the
// canvas as the answer first showed it.
async function command(page, text) {
  const [count] = await waits(page);
  await page.focus('#input');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await page.waitForFunction((count) => window.korvPage.waits > count, count);
  const answer = await page.evaluate(() => document.getElementById('screen').toDataURL());
  await toCommandPrompt(page);
  return answer;
}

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
  // The page's own code: the module, its script and the page around it.
  const moduleBytes = ['korv.wasm', 'korv.js', 'index.html', 'korv.css', 'korv-page.js',
                       'korv-library.js', 'korv-play.js', 'korv-words.js'].reduce(
      (sum, name) => sum + zlib.gzipSync(fs.readFileSync(path.join(site, name)), {level: 9}).length, 0);
  await check(`code transferred, gzip-compressed: ${(moduleBytes / 1024).toFixed(1)} KB (budget 170 KB)`,
              () => assert.ok(moduleBytes <= kSizeBudgetBytes));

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
  const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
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
  await check('a clicked word is typed, a double-clicked direction entered', () => wordsChecks(context, url));

  await checkPlayground({page: await context.newPage(), url, check});
  await checkPlay({context, url, site, check, toCommandPrompt, command});
} finally {
  if (context) await context.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}

if (failures.length) {
  console.log(`web test: ${failures.length} failed\n  ` + failures.join('\n  '));
  process.exit(1);
}
console.log('web test: all passed');
