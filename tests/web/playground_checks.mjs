// The playground page in the browser: an example compiled by the compiler
// built to WebAssembly and played in the frame beside it, an error shown at
// its line, the source kept over a reload.
import assert from 'node:assert/strict';
import {toCommandPrompt as answerToPrompt} from './support.mjs';

// The game's page in the playground's frame, as the shared helpers take a
// page: the frame's document with the page's keyboard.
const inFrame = (page, frame) => ({
  evaluate: (...args) => frame.evaluate(...args),
  focus: (selector) => frame.focus(selector),
  waitForFunction: (...args) => frame.waitForFunction(...args),
  keyboard: page.keyboard,
});
const toCommandPrompt = (page, frame) => answerToPrompt(inFrame(page, frame));

async function typeCommand(page, frame, text) {
  const [count] = await frame.evaluate(() => [window.korvPage.waits]);
  await frame.focus('#input');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await frame.waitForFunction((count) => window.korvPage.waits > count, count);
  await toCommandPrompt(page, frame);
}

async function runAndPlay(page) {
  const runs = await page.evaluate(() => window.korvPlayground.runs);
  await page.click('#run');
  await page.waitForFunction((runs) => window.korvPlayground.runs > runs, runs, {timeout: 10000});
  const frame = page.frame({url: /\?embedded/});
  await frame.waitForFunction(() => window.korvPage && window.korvPage.waits >= 1, null, {timeout: 10000});
  await toCommandPrompt(page, frame);
  return frame;
}

export async function checkPlayground({page, url, check}) {
  await page.goto(url + 'playground.html?example=cellar');
  await page.waitForFunction(() => !document.getElementById('run').disabled, null, {timeout: 10000});

  await check('the playground compiles the guide\'s example and plays two commands', async () => {
    const frame = await runAndPlay(page);
    assert.deepEqual(await page.evaluate(() => window.korvPlayground.problems()), []);
    await typeCommand(page, frame, 'TAKE CANDLE');
    await typeCommand(page, frame, 'INVENTORY');
    const log = await frame.evaluate(() => document.getElementById('log').innerText);
    assert.match(log, /CANDLE/i, 'the inventory names the candle');
    assert.equal(await page.evaluate(() => document.getElementById('download').disabled), false);
  });

  await check('with Trace on, the action scan\'s trace comes in the source\'s lines', async () => {
    await page.check('#trace-on');
    const frame = await runAndPlay(page);
    // In the cellar the door's entries fail on where the player is.
    await typeCommand(page, frame, 'OPEN DOOR');
    const trace = await page.evaluate(() => window.korvPlayground.trace());
    assert.ok(trace.some((line) => /^command OPEN DOOR/.test(line)), trace.join(' | '));
    assert.ok(trace.some((line) => /^line (92|98): entry \d+: condition 1 false: at /.test(line)),
              trace.join(' | '));
    // The game's screen holds none of it.
    assert.doesNotMatch(await frame.evaluate(() => document.getElementById('log').innerText), /entry \d+:/);
    await page.uncheck('#trace-on');
  });

  await check('the demo compiled in the playground is the native compile, byte for byte', async () => {
    await page.goto(url + 'playground.html?example=hollin');
    await page.waitForFunction(() => !document.getElementById('run').disabled, null, {timeout: 10000});
    await runAndPlay(page);
    // The page's bundled game is the demo as the native build compiled it.
    const differing = await page.evaluate(async () => {
      const native = await (await fetch('game/files.json')).json();
      const made = new Map(window.korvPlayground.compiled());
      const differ = [];
      for (const name of native.files) {
        const bytes = new Uint8Array(await (await fetch('game/' + name)).arrayBuffer());
        const ours = made.get(name);
        if (!ours || ours.length !== bytes.length || ours.some((b, i) => b !== bytes[i])) differ.push(name);
      }
      return [native.files.length, differ];
    });
    assert.ok(differing[0] > 20, 'the demo has its database and pictures');
    assert.deepEqual(differing[1], []);
  });

  await check('the playground shows an error at its line, and keeps the source over a reload', async () => {
    await page.goto(url + 'playground.html?example=cellar');
    await page.waitForFunction(() => !document.getElementById('run').disabled, null, {timeout: 10000});
    const edited = await page.evaluate(() => {
      const source = document.getElementById('source');
      const lines = source.value.split('\n');
      lines.splice(2, 0, 'room nowhere-at-all "');
      source.value = lines.join('\n');
      source.dispatchEvent(new Event('input'));
      return source.value;
    });
    await page.click('#run');
    await page.waitForFunction(() => window.korvPlayground.problems().length > 0);
    const problems = await page.evaluate(() => window.korvPlayground.problems());
    assert.ok(problems.some((text) => /^line 3:\d+: error: /.test(text)), problems.join('\n'));
    assert.equal(await page.evaluate(() => document.querySelector('#gutter .error').textContent), '3');
    assert.match(await page.textContent('#state'), /error.*not built/);
    await page.reload();
    await page.waitForFunction(() => !document.getElementById('run').disabled);
    assert.equal(await page.evaluate(() => document.getElementById('source').value), edited);
  });
}

export default async function ({browser, url, check}) {
  const context = await browser.newContext();
  try {
    await checkPlayground({page: await context.newPage(), url, check});
  } finally {
    await context.close();
  }
}
