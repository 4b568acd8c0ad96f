// What the native program does, in the page: the printer's file, the
// transcript with pictures, a save taken to another browser, 80 columns,
// another game opened from its files, and the beep.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {logText, command, openPage, toCommandPrompt, waits} from './support.mjs';

// Records the frequency of every oscillator the page starts.
function countOscillators() {
  window.korvTones = [];
  const start = OscillatorNode.prototype.start;
  OscillatorNode.prototype.start = function (...args) {
    window.korvTones.push(this.frequency.value);
    return start.apply(this, args);
  };
}

const download = async (page, button) => {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return fs.readFileSync(await file.path());
};
const label = (page) => page.getAttribute('#screen', 'aria-label');

export default async function ({browser, url, root, scratch, korv, check, failures}) {
  const newContext = () => browser.newContext({viewport: {width: 1280, height: 900}, acceptsDownloads: true});
  let context = await newContext();
  let save = path.join(scratch, 'SAVEGA.DAT');
  try {
    const page = await openPage(context, url, failures);
    await toCommandPrompt(page);

    await check('the printer\'s file is downloaded as the game printed it', async () => {
      await command(page, 'pon');
      await command(page, 'look');
      await command(page, 'poff');
      const printed = (await download(page, '#printer')).toString('latin1');
      assert.match(printed, /I WANT YOU TO look ?\r\n/);
      assert.match(printed, /garden gate/);
      assert.doesNotMatch(printed, /poff/i, 'the echo ends with POFF');
    });

    await check('the transcript with pictures holds the text and each room\'s picture once', async () => {
      await command(page, 'east');
      await command(page, 'west');
      const html = (await download(page, '#transcript-pictures')).toString('utf8');
      assert.match(html, /I WANT YOU TO east\n/);
      const images = [...html.matchAll(/<img src="data:image\/png;base64,([^"]+)" alt="([^"]*)">/g)];
      // A room's picture and then its items drawn over it are two pictures.
      const rooms = images.map((image) => image[2]).filter((alt, i, alts) => alt !== alts[i - 1]);
      assert.deepEqual(rooms, ['Picture of garden gate', 'Picture of potting shed', 'Picture of garden gate']);
      assert.ok(images.every((image, i) => i === 0 || image[1] !== images[i - 1][1]), 'each picture once');
      const png = Buffer.from(images[1][1], 'base64');
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [320, 160], 'the picture area');
      // Each picture at the wait that first showed it, before that wait's
      // prompt: never between a prompt and the command typed at it.
      assert.match(html, /alt="Picture of potting shed">\n<pre>HEIR, I WANT YOU TO west\n/);
      assert.doesNotMatch(html, /[^\n]<\/pre>\n<img/, 'a picture begins a line');
    });

    await command(page, 'east');
    await command(page, 'save');  // to area A
    fs.writeFileSync(save, await download(page, '#save-download'));
  } finally {
    await context.close();
  }

  context = await newContext();
  try {
    const page = await openPage(context, url, failures);
    await check('a save uploaded from another browser is restored', async () => {
      await toCommandPrompt(page);
      assert.equal(await label(page), 'Picture of garden gate');
      await page.setInputFiles('#save-file', save);
      await page.waitForFunction(() => /holds SAVEGA.DAT/.test(document.getElementById('status').textContent));
      // "Want to use your old saved game ?" yes; "Which save game area (A-D) ?" A.
      for (const [line, question] of [['restore', /saved game \?\s*$/], ['y', /area \(A-D\) \?\s*$/], ['a', null]]) {
        const [count] = await waits(page);
        await page.focus('#input');
        await page.keyboard.type(line);
        await page.keyboard.press('Enter');
        await page.waitForFunction((count) => window.korvPage.waits > count, count);
        if (question) assert.match(await logText(page), question);
      }
      await toCommandPrompt(page);
      assert.equal(await label(page), 'Picture of potting shed');
    });
  } finally {
    await context.close();
  }

  context = await newContext();
  await context.addInitScript(countOscillators);
  try {
    const page = await openPage(context, url, failures);
    await check('80 columns: the screen twice as wide, and played', async () => {
      await toCommandPrompt(page, '80');
      const size = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        return [canvas.width, canvas.height];
      });
      assert.deepEqual(size, [640, 200]);
      await command(page, 'inventory');
      assert.match(await logText(page), /carrying/);
    });

    await check('another game opened from its files plays, and its bell sounds the beep at 800 Hz', async () => {
      const game = path.join(scratch, 'bell');
      execFileSync(korv, ['compile', path.join(root, 'tests/web/bell/bell.kvs'), '-o', game]);
      await Promise.all([page.waitForEvent('load'),
                         page.setInputFiles('#game-files', [path.join(game, 'KRV01.DAT')])]);
      await page.waitForFunction(() => window.korvPage && window.korvPage.waits >= 1);
      await toCommandPrompt(page, '80');  // text only: the game has no pictures
      assert.match(await logText(page), /bell tower/);
      assert.ok(await page.isVisible('#bundled'), 'the way back to the bundled game is offered');
      await command(page, 'look');  // a key: the browser lets the page sound from now on
      assert.deepEqual(await page.evaluate(() => window.korvTones), []);
      await command(page, 'ring');
      assert.match(await logText(page), /Ding!/);
      assert.deepEqual(await page.evaluate(() => window.korvTones), [800]);
    });
  } finally {
    await context.close();
  }
}
