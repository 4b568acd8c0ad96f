// The page on a phone: touch only, a narrow screen. The screen at a whole
// scale above the command bar at the bottom, a tap ending a key wait, typing
// through the text field, and the word buttons.
import assert from 'node:assert/strict';
import {kKey, kLine, logText, openPage, waits} from './support.mjs';

// Where the screen and the command bar stand, and the screen's scale.
const layout = (page) => page.evaluate(() => new Promise((resolve) => {
  // A change of size is handled before the frame after next.
  requestAnimationFrame(() => requestAnimationFrame(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    const bar = document.getElementById('command-bar').getBoundingClientRect();
    const input = document.getElementById('input').getBoundingClientRect();
    resolve({screen: {top: screen.top, bottom: screen.bottom, width: screen.width},
             bar: {top: bar.top, bottom: bar.bottom}, input: {top: input.top, bottom: input.bottom},
             whole: document.getElementById('screen').classList.contains('whole'),
             touch: document.documentElement.classList.contains('touch'),
             dpr: devicePixelRatio, innerWidth, innerHeight});
  }));
}));

// A visible part of the window the test sets, as an on-screen keyboard
// leaves it: window.korvKeyboard(height) raises the keyboard.
function fakeKeyboard() {
  const view = new EventTarget();
  let keyboard = 0;
  Object.defineProperties(view, {
    width: {get: () => window.innerWidth},
    height: {get: () => window.innerHeight - keyboard},
    offsetLeft: {get: () => 0},
    offsetTop: {get: () => 0},
    scale: {get: () => 1},
  });
  Object.defineProperty(window, 'visualViewport', {value: view, configurable: true});
  window.korvKeyboard = (height) => {
    keyboard = height;
    view.dispatchEvent(new Event('resize'));
  };
}

async function nextWait(page, count) {
  await page.waitForFunction((count) => window.korvPage.waits > count, count, {timeout: 5000});
}

// Taps through the key waits (a full text window) to the command prompt.
async function tapToPrompt(page) {
  for (let step = 0; step < 10; ++step) {
    const [count, kind] = await waits(page);
    if (kind === kLine) return;
    assert.equal(kind, kKey, 'only key waits before the prompt');
    await page.touchscreen.tap(195, 100);
    await nextWait(page, count);
  }
  throw new Error('no command prompt reached');
}

export default async function ({browser, url, check, failures}) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 3,
                                            isMobile: true, hasTouch: true});
  await context.addInitScript(fakeKeyboard);
  try {
    const page = await openPage(context, url, failures);

    await check('on a phone the screen stands at the largest whole scale above the command bar', async () => {
      for (const [width, height] of [[390, 844], [390, 560], [844, 390]]) {
        await page.setViewportSize({width, height});
        const at = await layout(page);
        const where = ` at ${width} by ${height}`;
        assert.ok(at.touch, 'the touch layout' + where);
        assert.ok(at.whole, 'drawn sharp' + where);
        // Layout keeps sizes in 64ths of a CSS pixel.
        const device = Math.round(at.screen.width * at.dpr);
        assert.ok(Math.abs(device - at.screen.width * at.dpr) < 0.1 && device % 320 === 0,
                  `${at.screen.width * at.dpr} device pixels wide` + where);
        assert.ok(at.screen.bottom <= at.bar.top, 'the screen above the bar' + where);
        assert.ok(Math.abs(at.bar.bottom - at.innerHeight) < 1, 'the bar at the bottom' + where);
        assert.ok(at.input.top >= at.bar.top && at.input.bottom <= at.bar.bottom, 'the field in the bar' + where);
      }
      await page.setViewportSize({width: 390, height: 844});
    });

    await check('with the keyboard up the bar stands on it and the command line stays in sight', async () => {
      // [window, keyboard height, visible height above the keyboard]: a
      // system that makes the window smaller for the keyboard, and one that
      // only makes the visible part smaller; upright, and on its side, too
      // low for the whole screen above the bar.
      const cases = [[{width: 390, height: 544}, 0, 544], [{width: 390, height: 844}, 300, 544],
                     [{width: 844, height: 190}, 0, 190], [{width: 844, height: 390}, 200, 190]];
      try {
        for (const [size, keyboard, visible] of cases) {
          const where = ` at ${size.width} by ${size.height}, keyboard ${keyboard}`;
          await page.setViewportSize(size);
          await page.evaluate((keyboard) => window.korvKeyboard(keyboard), keyboard);
          await page.tap('#input');
          const at = await layout(page);
          assert.ok(Math.abs(at.bar.bottom - visible) < 1, `the bar's foot at ${at.bar.bottom}` + where);
          // The text window's five rows are the screen's last fifth.
          const textTop = at.screen.bottom - (at.screen.bottom - at.screen.top) / 5;
          assert.ok(textTop >= 0 && at.screen.bottom <= at.bar.top + 0.5,
                    `the text window (${textTop} to ${at.screen.bottom}) above the bar (${at.bar.top})` + where);
        }
      } finally {
        await page.evaluate(() => window.korvKeyboard(0));
        await page.setViewportSize({width: 390, height: 844});
      }
    });

    await check('a tap ends a key wait and the text field takes the answers', async () => {
      let tapped = 0;
      for (let step = 0; step < 20; ++step) {
        const [count, kind] = await waits(page);
        if (kind === kLine) break;
        if (kind === kKey) {
          // Anywhere: the screen, or the page's empty margin.
          await page.touchscreen.tap(tapped % 2 ? 5 : 195, tapped % 2 ? 5 : 100);
          ++tapped;
        } else {
          await page.tap('#input');
          const question = (await logText(page)).trimEnd().split('\n').pop();
          await page.keyboard.type(/columns/.test(question) ? '40' : 'n');
          await page.keyboard.press('Enter');
        }
        await nextWait(page, count);
      }
      assert.equal((await waits(page))[1], kLine, 'the command prompt reached');
      assert.ok(tapped >= 1, 'a key wait was met');
    });

    await check('the word buttons hold the common words and the game\'s verbs and type them', async () => {
      const words = await page.$$eval('#words button', (buttons) => buttons.map((b) => b.textContent));
      assert.deepEqual(words.slice(0, 10), ['N', 'S', 'E', 'W', 'U', 'D', 'LOOK', 'INVENTORY', 'TAKE', 'DROP']);
      for (const verb of ['EXAMINE', 'UNLOCK', 'WIND']) assert.ok(words.includes(verb), verb);
      assert.ok(!words.includes('GET'), 'a synonym of a word shown is not shown again');
      await page.tap('#input');
      const [count] = await waits(page);
      await page.tap('#words button:text-is("E")');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'input', 'the field keeps the focus');
      await page.keyboard.press('Enter');
      await nextWait(page, count);
      await tapToPrompt(page);
      assert.equal(await page.getAttribute('#screen', 'aria-label'), 'Picture of potting shed');
      const [again] = await waits(page);
      await page.tap('#words button:text-is("TAKE")');
      await page.keyboard.type('lantern');
      await page.keyboard.press('Enter');
      await nextWait(page, again);
      assert.match(await page.evaluate(() => window.korvShell.transcript()), /I WANT YOU TO take lantern\n/);
    });
  } finally {
    await context.close();
  }
}
