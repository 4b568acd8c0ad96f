// The page's own games and the running game's controls, in the browser: a
// game opened under the original games' database name joins the library
// with its cover and keeps its own resume point; the resume point goes to
// the native program and comes back from it; a game caught in an endless
// loop of automatic actions leaves the page responsive and is ended by
// Stop and by Ctrl+C; "Forget this game" removes its stored files.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {command, toCommandPrompt} from './support.mjs';

const kInterruptStatus = 130;
const kLine = 0, kKey = 2;
// The native program the build beside the page made (scripts/web builds it).
const kNative = process.env.KORV ||
    path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/korv');
// A game whose one command starts an automatic entry that restarts the
// scan for ever.
const kLoopSource = `game "LOOP"
version 1.0
prompt "FRIEND"
start hall
carry 3
verb SPIN
noun TOP
room hall "*You are in a bare hall"
flag spinning
auto
  if spinning
  restart
end
on spin top
  set spinning
  "The top spins."
end
`;

// The files of a directory as the file chooser gives them.
function chosenFiles(directory, rename = {}) {
  return fs.readdirSync(directory).filter((name) => /\.(DAT|PAK)$/i.test(name)).map((name) => (
    {name: rename[name] || name, mimeType: 'application/octet-stream',
     buffer: fs.readFileSync(path.join(directory, name))}));
}

// Runs the native program, headless, on a directory with the given input.
function native(args, input) {
  return execFileSync(kNative, ['--ui', 'plain', '--no-pause', ...args], {input, timeout: 30000})
      .toString('latin1');
}

const label = (page) => page.getAttribute('#screen', 'aria-label');
// Opens the map panel, waits for its picture and closes it again; gives the
// picture's text alternative.
async function mapShown(page) {
  await page.click('#map-button');
  await page.waitForFunction(() => {
    const image = document.getElementById('map-image');
    return image.complete && image.naturalWidth > 0 && image.alt;
  });
  const alt = await page.getAttribute('#map-image', 'alt');
  await page.click('#map-button');
  return alt;
}
const lastRoom = (text) => text.trimEnd().split('\n').filter((line) => /^I'm /.test(line)).pop();

export async function checkPlay({context, url, site, check, toCommandPrompt, command}) {
  for (const other of context.pages()) await other.close();
  const page = await context.newPage();
  const failures = [];
  page.on('pageerror', (error) => failures.push(error.message));
  const started = () => page.waitForFunction(() => window.korvPage && window.korvPage.waits >= 1);
  // Choosing game files reloads the page with the game chosen.
  const reloadedBy = async (action) => {
    await Promise.all([page.waitForEvent('load'), action()]);
    await started();
  };
  const stored = () => page.waitForFunction(() => window.korvPage.idleMs >= window.korvPage.promptMs)
      .then(() => page.evaluate(() => window.korvPage.stored()));
  const logText = () => page.evaluate(() => document.getElementById('log').innerText);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korv-web-play-'));
  const game = path.join(site, 'game');
  try {
    await page.goto(url);
    await started();

    await check('a game named as the original games name theirs (KRV01A.DAT) opens, keeps its own ' +
                'resume point and shows in the library with its cover', async () => {
      await page.setInputFiles('#game-files', chosenFiles(game).filter((f) => f.name === 'S000.PAK'));
      assert.match(await page.textContent('#status'), /No game database \(KRV\?\?\.DAT\)/);
      await reloadedBy(() => page.setInputFiles('#game-files', chosenFiles(game, {'KRV01.DAT': 'KRV01A.DAT'})));
      await toCommandPrompt(page);
      await command(page, 'east');
      assert.equal(await label(page), 'Picture of potting shed');
      assert.equal(await mapShown(page), 'Map of the rooms visited: garden gate, potting shed');
      await stored();
      await page.click('#library-button');
      await page.waitForSelector('#library-list li:nth-child(2) canvas.cover');
      const covers = await page.$$eval('#library-list canvas.cover', (canvases) => canvases.map((canvas) => {
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const colours = new Set();
        for (let i = 0; i < data.length; i += 4) colours.add(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
        // Each pixel as its colour's number of the adapter, a hex digit.
        const cga = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
        let digits = '';
        for (let i = 0; i < data.length; i += 4) {
          digits += cga.indexOf(data[i] << 16 | data[i + 1] << 8 | data[i + 2]).toString(16);
          if ((i / 4 + 1) % canvas.width === 0) digits += '\n';
        }
        return [canvas.toDataURL(), colours.size, digits.toUpperCase()];
      }));
      assert.equal(covers.length, 2, 'the demo and the game opened');
      assert.equal(covers[0][0], covers[1][0], 'the same title picture, the same cover');
      assert.ok(covers[0][1] >= 3, `the title picture in its colours (${covers[0][1]})`);
      // The desktop's library draws the same pixels (its own test's image).
      const desktop = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)),
                                                '../data/demo_cover.txt'), 'utf8');
      assert.equal(covers[0][2], desktop.toUpperCase(), 'the cover the desktop\'s library draws');
      // The demo, then the opened game again: each goes on from its own point.
      await reloadedBy(() => page.click('#library-list li[data-game="demo"] button'));
      await toCommandPrompt(page);
      await page.click('#library-button');
      await reloadedBy(() => page.click('#library-list li:nth-child(2) button'));
      assert.equal((await page.evaluate(() => window.korvPage.kind)), kLine, 'resumed at the prompt');
      assert.equal(await label(page), 'Picture of potting shed');
    });

    await check('the resume point goes on in the native program, and the native one in the page', async () => {
      await stored();
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#resume-download')]);
      const directory = path.join(scratch, 'native');
      fs.mkdirSync(directory);
      for (const name of fs.readdirSync(game)) fs.copyFileSync(path.join(game, name), path.join(directory, name));
      fs.copyFileSync(await download.path(), path.join(directory, 'korv-resume.dat'));
      assert.match(lastRoom(native(['--resume', directory], 'look\n')), /potting shed/);
      native(['--resume', '--autosave', directory], 'west\nnorth\n');
      const there = lastRoom(native(['--resume', directory], 'look\n'));
      assert.doesNotMatch(there, /potting shed|garden gate/, 'the native game went on');
      await reloadedBy(() => page.setInputFiles('#resume-file', path.join(directory, 'korv-resume.dat')));
      assert.match(await logText(page), /\[resumed\]/);
      await command(page, 'look');
      assert.equal(lastRoom(await logText(page)), there);
      // The map came along in the resume point, the native moves on it.
      assert.match(await mapShown(page), /^Map of the rooms visited: garden gate, potting shed, \w/);
    });

    await check('an endless loop of automatic actions leaves the page drawing; Stop and Ctrl+C end it', async () => {
      const source = path.join(scratch, 'loop.kvs');
      fs.writeFileSync(source, kLoopSource);
      execFileSync(kNative, ['compile', '-o', path.join(scratch, 'loop'), source]);
      // With the demo's database beside it as KRV02.DAT: the first in name
      // order is played, as natively.
      const demoDatabase = chosenFiles(game, {'KRV01.DAT': 'KRV02.DAT'}).filter((f) => f.name === 'KRV02.DAT');
      await reloadedBy(() => page.setInputFiles('#game-files', [...chosenFiles(path.join(scratch, 'loop')), ...demoDatabase]));
      await toCommandPrompt(page);
      assert.match(await logText(page), /Database version: 1 now loading/, "the loop game, not the demo (2.1)");
      await stored();
      for (const stop of [() => page.click('#stop'), () => page.keyboard.press('Control+c')]) {
        const [waits] = await page.evaluate(() => [window.korvPage.waits]);
        await page.focus('#input');
        await page.keyboard.type('spin top');
        await page.keyboard.press('Enter');
        // Frames keep coming while the game loops: the longest gap in half a second.
        const gapMs = await page.evaluate(() => new Promise((resolve) => {
          const times = [];
          const frame = (now) => {
            times.push(now);
            if (now - times[0] < 500) requestAnimationFrame(frame);
            else resolve(Math.max(...times.slice(1).map((t, i) => t - times[i])));
          };
          requestAnimationFrame(frame);
        }));
        console.log(`     looping: longest gap between frames ${gapMs.toFixed(0)} ms`);
        assert.ok(gapMs < 200, `the page drew again within ${gapMs} ms`);
        assert.equal(await page.evaluate(() => window.korvPage.waits), waits, 'still looping');
        await stop();
        await page.waitForFunction(() => window.korvPage.ended);
        assert.equal(await page.evaluate(() => window.korvPage.exitStatus), kInterruptStatus);
        assert.match(await page.textContent('#status'), /stopped\. Resume goes on from the last resume point/);
        await reloadedBy(() => page.click('#resume'));
        assert.equal(await page.evaluate(() => window.korvPage.kind), kLine, 'resumed at the prompt');
        assert.match(await logText(page), /\[resumed\]/);
      }
    });

    await check('"Forget this game" asks, then removes the game\'s stored files', async () => {
      const storedKeys = () => page.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.open('/persist');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const keys = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
          keys.onsuccess = () => resolve(keys.result);
        };
      }));
      const id = await page.evaluate(() => localStorage.getItem('korv.game'));
      const ofGame = (keys) => keys.filter((key) => key.includes('/' + id + '/') || key.endsWith('/' + id));
      assert.ok(ofGame(await storedKeys()).some((key) => key.endsWith('/KRV01.DAT')));
      await page.click('#library-button');
      const forget = `#library-list li[data-game="${id}"] button:text("Forget this game")`;
      page.once('dialog', (dialog) => dialog.dismiss());
      await page.click(forget);
      assert.ok(ofGame(await storedKeys()).length > 0, 'kept when the player says no');
      page.once('dialog', (dialog) => dialog.accept());
      await reloadedBy(() => page.click(forget));
      assert.deepEqual(ofGame(await storedKeys()), []);
      assert.equal(await page.evaluate(() => localStorage.getItem('korv.game')), null, 'the demo is played');
    });
    await check('at every wait of a playthrough the canvas is the native composed screen, and the ' +
                'screen reader\'s log holds each new text once, in order, without the typed commands', async () => {
      const lines = ['40', 'n', 'east', 'take lantern', 'west', 'north', 'look', 'w'];
      const directory = path.join(scratch, 'exact');
      const snapshots = path.join(scratch, 'exact-snapshots');
      fs.mkdirSync(directory);
      for (const name of fs.readdirSync(game)) fs.copyFileSync(path.join(game, name), path.join(directory, name));
      const played = native(['--seed', '7', '--snapshots', snapshots, directory], lines.join('\n') + '\n');
      const frames = fs.readdirSync(snapshots).sort();
      // Played afresh with the same chances.
      await page.goto(url + '?seed=7');
      await started();
      page.once('dialog', (dialog) => dialog.accept());
      await reloadedBy(() => page.click('#restart'));
      // The headless program ends a key wait (a full text window) by itself;
      // the page is given a key there, and each line at the others.
      const differences = [];
      let typed = 0;
      for (let i = 0; i < frames.length; ++i) {
        await page.waitForFunction((i) => window.korvPage.waits > i &&
                                       window.korvPage.idleMs >= window.korvPage.promptMs, i);
        const kind = await page.evaluate(() => window.korvPage.kind);
        const png = fs.readFileSync(path.join(snapshots, frames[i])).toString('base64');
        const differing = await page.evaluate(async (png) => {
          const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
          const frame = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
          const screen = document.getElementById('screen');
          if (frame.width !== screen.width || frame.height !== screen.height)
            return `${screen.width}x${screen.height} against ${frame.width}x${frame.height}`;
          const expected = new OffscreenCanvas(frame.width, frame.height).getContext('2d');
          expected.drawImage(frame, 0, 0);
          const want = expected.getImageData(0, 0, frame.width, frame.height).data;
          const got = screen.getContext('2d').getImageData(0, 0, frame.width, frame.height).data;
          let count = 0;
          for (let p = 0; p < want.length; p += 4)
            if (want[p] !== got[p] || want[p + 1] !== got[p + 1] || want[p + 2] !== got[p + 2]) ++count;
          return count ? count + ' pixels' : '';
        }, png);
        if (differing) differences.push(`wait ${i + 1}: ${differing}`);
        await page.focus('#input');
        if (kind === kKey) {
          await page.keyboard.press('Space');
        } else if (typed < lines.length) {
          await page.keyboard.type(lines[typed++]);
          await page.keyboard.press('Enter');
        }
      }
      assert.equal(typed, lines.length, 'every line typed at a wait for one');
      assert.deepEqual(differences, [], `${frames.length} waits compared`);
      // The log as the accessibility tree gives it to a screen reader.
      const tree = await page.locator('#log').ariaSnapshot();
      const heard = tree.split('\n').filter((line) => /^\s*- paragraph/.test(line)).join('\n');
      const rooms = (text) => text.split(/\n|(?<=\.) /).map((line) => line.replace(/^\s*- paragraph:\s*/, ''))
          .filter((line) => /^I'm /.test(line)).map((line) => line.slice(0, 24));
      const nativeRooms = played.replace(/\n(?!\n)/g, ' ').split(/\n+|(?<=\.) /).map((line) => line.trim())
          .filter((line) => /^I'm /.test(line)).map((line) => line.slice(0, 24));
      assert.ok(nativeRooms.length >= 5, 'rooms described: ' + nativeRooms.join(' | '));
      assert.deepEqual(rooms(heard.replace(/\n(?!\s*- paragraph)/g, ' ')), nativeRooms);
      for (const line of lines.slice(2))
        assert.ok(!heard.includes('YOU TO ' + line), 'the typed "' + line + '" is not read back');
    });
    await check('"?" at an empty command line opens the help and Tab the map, as in the window, ' +
                'and neither reaches the game', async () => {
      const screen = () => page.evaluate(() => document.getElementById('screen').toDataURL());
      const before = await screen();
      await page.focus('#input');
      await page.keyboard.type('?');
      await page.waitForFunction(() => !document.getElementById('help').hidden);
      assert.match(await page.textContent('#help-text'), /Ctrl\+C, Stop +stop; Resume goes on/);
      await page.keyboard.press('Escape');
      await page.keyboard.press('Tab');
      await page.waitForFunction(() => !document.getElementById('map').hidden &&
                                       document.getElementById('map-image').naturalWidth > 0);
      await page.keyboard.press('Tab');
      await page.waitForFunction(() => document.getElementById('map').hidden);
      assert.equal(await screen(), before, 'the game\'s screen untouched');
      await command(page, 'look');
      assert.match(lastRoom(await logText(page)), /^I'm /, 'the line typed after them is the game\'s');
    });
    assert.deepEqual(failures, [], 'no page errors');
  } finally {
    await page.close();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

export default async function ({browser, url, site, check}) {
  const context = await browser.newContext({acceptDownloads: true});
  try {
    await checkPlay({context, url, site, check, toCommandPrompt, command});
  } finally {
    await context.close();
  }
}
