// The browser's storage is one page's at a time: a second tab of the page
// waits, saying so, until the first is closed, so that neither writes back
// a store that lacks what the other kept.
import assert from 'node:assert/strict';

export default async function ({browser, url, check}) {
  const context = await browser.newContext();
  try {
    await check('a second tab waits until the first is closed, then plays', async () => {
      const first = await context.newPage();
      await first.goto(url);
      await first.waitForFunction(() => window.korvPage && window.korvPage.waits >= 1);
      const second = await context.newPage();
      await second.goto(url);
      await second.waitForFunction(
          () => /open in another tab/.test(document.getElementById('status').textContent));
      assert.equal(await second.evaluate(() => window.korvPage.waits), 0, 'no game started yet');
      await first.close();
      await second.waitForFunction(() => window.korvPage.waits >= 1, null, {timeout: 10000});
      assert.equal(await second.textContent('#status'), '');
    });
  } finally {
    await context.close();
  }
}
