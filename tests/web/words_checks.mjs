// Words that can be clicked, in the browser: a click on a word of the
// canvas types it into the command line at the cursor, a double click on
// a direction enters it, and the pointer is a link's over a word only.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {toCommandPrompt as answerToPrompt} from './support.mjs';

const kRows = 25;

// Plays on to the next command prompt in 80 columns (the text screen,
// where a room's whole description stays in sight).
const toCommandPrompt = (page) => answerToPrompt(page, '80');

// Every word on the screen's rows 1 to 24, with its cell.
const wordsOnScreen = (page) => page.evaluate((rows) => {
  const columns = document.getElementById('screen').width / 8;
  const found = [];
  for (let row = 1; row < rows; ++row) {
    for (let column = 1; column <= columns; ++column) {
      const word = window.korvWords.wordAt({row, column});
      if (word && !(found.length && found.at(-1).word === word && found.at(-1).row === row &&
                    found.at(-1).column + found.at(-1).length === column)) {
        found.push({row, column, word, length: 1});
      } else if (word) {
        found.at(-1).length++;
      }
    }
  }
  return found;
}, kRows);

// The middle of a cell, in the page's coordinates.
async function cellPoint(page, {row, column}) {
  const box = await page.locator('#screen').boundingBox();
  const columns = await page.evaluate(() => document.getElementById('screen').width / 8);
  return {x: box.x + (column - 0.5) * box.width / columns, y: box.y + (row - 0.5) * box.height / kRows};
}

// The last command line typed, as the transcript has it (the prompt
// waiting now has none yet).
async function lastTypedLine(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#transcript')]);
  const typed = fs.readFileSync(await download.path(), 'utf8').split('\n')
      .map((line) => line.split('I WANT YOU TO ')[1]).filter((line) => line);
  return typed.pop();
}

async function nextWait(page, act) {
  const count = await page.evaluate(() => window.korvPage.waits);
  await act();
  await page.waitForFunction((count) => window.korvPage.waits > count, count, {timeout: 5000});
}

// browser: where to open a page of its own (a browser or a context).
export async function wordsChecks(browser, siteUrl) {
  const page = await browser.newPage();
  try {
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.korvPage && window.korvPage.waits >= 1);
    await toCommandPrompt(page);
    await nextWait(page, async () => {
      await page.focus('#input');
      await page.keyboard.type('look');
      await page.keyboard.press('Enter');
    });
    await toCommandPrompt(page);

    assert.equal(await page.evaluate(() => document.getElementById('screen').width), 640,
                 'a new game in 80 columns');
    const words = await wordsOnScreen(page);
    const isDirection = (word) => /^(NORTH|SOUTH|EAST|WEST|UP|DOWN)$/.test(word);
    const plain = words.find((found) => found.length >= 3 && !isDirection(found.word));
    const direction = words.find((found) => isDirection(found.word));
    assert.ok(plain && direction, 'a word and a direction on the screen: ' +
              words.map((found) => found.word).join(' '));

    // The pointer of a link over a word, the text cursor elsewhere.
    const over = await cellPoint(page, plain);
    await page.mouse.move(over.x, over.y);
    assert.ok(await page.evaluate(() => document.getElementById('screen').classList.contains('word')));
    const blank = await cellPoint(page, {row: kRows, column: 1});
    await page.mouse.move(blank.x, blank.y);
    assert.ok(!(await page.evaluate(() => document.getElementById('screen').classList.contains('word'))));

    // A click on its last letter types the whole word after what is typed,
    // with the blank between.
    await nextWait(page, async () => {
      await page.focus('#input');
      await page.keyboard.type('examine');
      const last = await cellPoint(page, {row: plain.row, column: plain.column + plain.length - 1});
      await page.mouse.click(last.x, last.y);
      await page.keyboard.press('Enter');
    });
    assert.equal(await lastTypedLine(page), 'examine ' + plain.word);
    await toCommandPrompt(page);

    // A double click on a direction enters it: the game answers with no
    // Enter pressed.
    const seen = (await wordsOnScreen(page)).find((found) => found.word === direction.word) || direction;
    const point = await cellPoint(page, seen);
    await nextWait(page, () => page.mouse.dblclick(point.x, point.y));
    assert.equal(await lastTypedLine(page), seen.word);
  } finally {
    await page.close();
  }
}

// In a context of its own, so that the game starts afresh in 80 columns.
export default async function ({browser, url, check}) {
  const context = await browser.newContext();
  try {
    await check('a clicked word is typed, a double-clicked direction entered',
                () => wordsChecks(context, url));
  } finally {
    await context.close();
  }
}
